/*
 * Tests TCanvas drawing into a TBitmap32: the conversion of pen colour to pixel value, FillRect,
 * Ellipse, and lines drawn with MoveTo and LineTo, including clipping and coordinates at the
 * limits of int. The helpers turn every non-zero pixel into a set of points, so a shape's
 * expectation is just a set. LitWindow lets a shape drawn shifted into a large bitmap be compared
 * with the same shape clipped by a small one, proving that clipping moves no pixel. LineTo draws
 * from the last end point, so a MoveTo sets the start before the first line.
 */
#include "components/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace vantreo {
namespace {

using TPoints = std::set<std::pair<int, int>>;

// Any non-zero colour would do, since Lit only tests pixels against 0.
constexpr TCanvasColour Red{0x0000FF};

// Every pixel that is not 0, as (x, y).
TPoints Lit(const TBitmap32& Bitmap) {
    TPoints Points;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        for (int X = 0; X < Bitmap.Width(); ++X)
            if (Bitmap.Pixel(X, Y).Value != 0)
                Points.insert({X, Y});
    return Points;
}

// The lit pixels of a Size x Size window at (Left, Top), in window coordinates.
TPoints LitWindow(const TBitmap32& Bitmap, int Left, int Top, int Size) {
    TPoints Points;
    for (const auto& [X, Y] : Lit(Bitmap))
        if (X >= Left && X < Left + Size && Y >= Top && Y < Top + Size)
            Points.insert({X - Left, Y - Top});
    return Points;
}

// The line runs from (X1, Y1) to (X2, Y2) in a blank Size x Size bitmap, and the result is every
// pixel it lit.
TPoints LineIn(int Size, int X1, int Y1, int X2, int Y2) {
    TBitmap32 Bitmap(Size, Size);
    TCanvas Canvas(Bitmap);
    Canvas.SetPenColour(Red);
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
    return Lit(Bitmap);
}

TPoints EllipseIn(int Size, int X1, int Y1, int X2, int Y2) {
    TBitmap32 Bitmap(Size, Size);
    TCanvas Canvas(Bitmap);
    Canvas.SetPenColour(Red);
    Canvas.Ellipse(X1, Y1, X2, Y2);
    return Lit(Bitmap);
}

TEST(Canvas, PenColourIsStoredAsTheMatchingPixelValue) {
    TBitmap32 Bitmap(4, 4);
    TCanvas Canvas(Bitmap);
    Canvas.SetPenColour(TCanvasColour{0x00563412});
    Canvas.MoveTo(0, 1);
    Canvas.LineTo(3, 1);
    // The canvas colour's byte order is reversed in the pixel: 0x00563412 is stored as 0x00123456.
    EXPECT_EQ(Bitmap.Pixel(0, 1).Value, 0x00123456u);
    Canvas.FillRect(TRect{0, 0, 1, 1}, TCanvasColour{0x00CCCC66});
    EXPECT_EQ(Bitmap.Pixel(0, 0).Value, 0x0066CCCCu);
}

// Right and Bottom are exclusive. For example, {2, 3, 5, 7} fills columns 2 to 4 and rows 3 to 6,
// which is 12 pixels. Negative edges clip to 0, and the full int range fills all 100 pixels.
TEST(Canvas, FillRectExcludesRightAndBottomAndClips) {
    const struct {
        TRect Rect;
        int Count;
        int Left, Top, Right, Bottom; // expected lit span, edges inclusive
    } Cases[] = {
        {{2, 3, 5, 7}, 12, 2, 3, 4, 6},
        {{-5, -5, 3, 2}, 6, 0, 0, 2, 1},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 100, 0, 0, 9, 9},
        {{5, 5, 5, 9}, 0, 0, 0, 0, 0},   // no width
        {{5, 5, 3, 9}, 0, 0, 0, 0, 0},   // Right before Left: empty, not swapped
        {{12, 0, 20, 5}, 0, 0, 0, 0, 0}, // wholly outside
    };
    for (const auto& C : Cases) {
        TBitmap32 Bitmap(10, 10);
        TCanvas(Bitmap).FillRect(C.Rect, Red);
        const TPoints Points = Lit(Bitmap);
        // ASSERT, because a wrong count makes the span checks below meaningless.
        ASSERT_EQ(static_cast<int>(Points.size()), C.Count) << C.Rect.Left << "," << C.Rect.Top;
        for (const auto& [X, Y] : Points) {
            EXPECT_TRUE(X >= C.Left && X <= C.Right && Y >= C.Top && Y <= C.Bottom)
                << X << "," << Y;
        }
    }
}

// The box may be given by either pair of opposite corners. The lit span runs from Left to Right-1
// and from Top to Bottom-1.
TEST(Canvas, EllipseStaysInsideItsBoxWithoutRightAndBottomEdges) {
    const struct {
        int X1, Y1, X2, Y2;
    } Boxes[] = {
        {0, 0, 10, 10}, {10, 10, 0, 0}, {0, 10, 10, 0}, {10, 0, 0, 10}, // either corner order
        {3, 2, 14, 9},  {1, 1, 3, 3},   {4, 4, 5, 12},  {2, 6, 15, 7},  // odd, tiny, one pixel wide
    };
    for (const auto& B : Boxes) {
        const TPoints Points = EllipseIn(20, B.X1, B.Y1, B.X2, B.Y2);
        const int Left = std::min(B.X1, B.X2), Right = std::max(B.X1, B.X2);
        const int Top = std::min(B.Y1, B.Y2), Bottom = std::max(B.Y1, B.Y2);
        ASSERT_FALSE(Points.empty());
        int MinX = INT_MAX, MaxX = INT_MIN, MinY = INT_MAX, MaxY = INT_MIN;
        for (const auto& [X, Y] : Points) {
            MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
            MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
            // Symmetric about the centre of the lit span.
            EXPECT_TRUE(Points.count({Left + Right - 1 - X, Y})) << X << "," << Y;
            EXPECT_TRUE(Points.count({X, Top + Bottom - 1 - Y})) << X << "," << Y;
        }
        EXPECT_EQ(MinX, Left);
        EXPECT_EQ(MaxX, Right - 1);
        EXPECT_EQ(MinY, Top);
        EXPECT_EQ(MaxY, Bottom - 1);
    }
    // Swapping corners must give exactly the same pixels, not just the same span.
    EXPECT_EQ(EllipseIn(20, 0, 0, 10, 10), EllipseIn(20, 10, 10, 0, 0));
    EXPECT_EQ(EllipseIn(20, 0, 0, 10, 10), EllipseIn(20, 0, 10, 10, 0));
}

// The number of 8-connected pieces the points fall into.
int Pieces(const TPoints& Points) {
    TPoints Left = Points;
    int Count = 0;
    while (!Left.empty()) {
        ++Count;
        std::vector<std::pair<int, int>> Stack{*Left.begin()};
        Left.erase(Left.begin());
        while (!Stack.empty()) {
            const auto [X, Y] = Stack.back();
            Stack.pop_back();
            for (int Dy = -1; Dy <= 1; ++Dy)
                for (int Dx = -1; Dx <= 1; ++Dx)
                    if (Left.erase({X + Dx, Y + Dy}) != 0)
                        Stack.push_back({X + Dx, Y + Dy});
        }
    }
    return Count;
}

TEST(Canvas, EllipseIsAClosedOutline) {
    const std::pair<int, int> Sizes[] = {{2, 2},   {3, 3},   {7, 7},  {10, 10}, {11, 11},
                                         {40, 40}, {57, 57}, {58, 9}, {5, 40},  {3, 50}};
    for (const auto& [Width, Height] : Sizes) {
        // The box starts at 1 so that even the 58-wide case fits inside the 60x60 bitmap.
        const TPoints Points = EllipseIn(60, 1, 1, 1 + Width, 1 + Height);
        EXPECT_EQ(Pieces(Points), 1) << Width << "x" << Height;
        // Away from the pointed ends of very narrow ellipses, every pixel of
        // the outline has a neighbour on either side.
        for (const auto& [X, Y] : Points) {
            int Neighbours = 0;
            for (int Dy = -1; Dy <= 1; ++Dy)
                for (int Dx = -1; Dx <= 1; ++Dx)
                    Neighbours += (Dx != 0 || Dy != 0) && Points.count({X + Dx, Y + Dy});
            // Ellipses narrower than 4 pixels may leave an end pixel with one neighbour, so the
            // check is limited to the others.
            if (std::min(Width, Height) >= 4) {
                EXPECT_GE(Neighbours, 2)
                    << "gap at " << X << "," << Y << " in " << Width << "x" << Height;
            }
        }
        // For boxes wider and taller than 2, the pixel at the centre of the box must stay dark.
        if (Width > 2 && Height > 2) {
            // Only the outline: the centre stays untouched.
            EXPECT_FALSE(Points.count({1 + Width / 2, 1 + Height / 2})) << Width << "x" << Height;
        }
    }
    // A wide flat ellipse lights its top and bottom rows across the middle.
    const TPoints Flat = EllipseIn(60, 0, 20, 60, 30);
    for (const int X : {20, 30, 39}) {
        EXPECT_TRUE(Flat.count({X, 20})) << X;
        EXPECT_TRUE(Flat.count({X, 29})) << X;
    }
}

TEST(Canvas, EllipseWithoutWidthOrHeightDrawsNothing) {
    // A box with no width, no height or neither lights nothing.
    EXPECT_TRUE(EllipseIn(10, 5, 5, 5, 5).empty());
    EXPECT_TRUE(EllipseIn(10, 2, 3, 2, 9).empty());
    EXPECT_TRUE(EllipseIn(10, 2, 3, 8, 3).empty());
}

TEST(Canvas, EllipseIsClippedToTheBitmap) {
    // The same ellipse drawn into a bitmap large enough to hold it, seen
    // through a window: clipping must not move a single pixel.
    const struct {
        int X1, Y1, X2, Y2;
    } Boxes[] = {{-8, -8, 28, 28}, {-30, 5, 15, 12}, {5, -40, 18, 41}, {-28, -28, 428, 428}};
    // Every box sticks out of the 20x20 bitmap on at least one side. Shift 100 moves the whole box
    // inside the 700x700 bitmap, and the comparison window is shifted by the same amount.
    for (const auto& B : Boxes) {
        constexpr int Shift = 100;
        TBitmap32 Large(700, 700);
        TCanvas Canvas(Large);
        Canvas.SetPenColour(Red);
        Canvas.Ellipse(B.X1 + Shift, B.Y1 + Shift, B.X2 + Shift, B.Y2 + Shift);
        EXPECT_EQ(EllipseIn(20, B.X1, B.Y1, B.X2, B.Y2), LitWindow(Large, Shift, Shift, 20))
            << B.X1;
    }
    // A box far beyond the range of the bitmap costs only its visible part.
    const TPoints Huge = EllipseIn(20, -1000000000, 0, 1000000000, 20);
    EXPECT_TRUE(Huge.count({0, 0}) && Huge.count({19, 0}) && Huge.count({10, 19}));
    EXPECT_FALSE(Huge.count({10, 10}));
    // With the full int range as its box, the outline passes wholly outside the 20x20 bitmap and
    // lights nothing.
    EXPECT_TRUE(EllipseIn(20, INT_MIN, INT_MIN, INT_MAX, INT_MAX).empty());
}

// The end point is never lit. For example, (0,0) to (5,2) lights 5 pixels, and the reversed line
// lights its own start (5,2) instead. A line of zero length lights nothing.
TEST(Canvas, LineLeavesOutItsEndPoint) {
    const struct {
        int X1, Y1, X2, Y2;
        TPoints Expected;
    } Cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {2, 1, 2, 5, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {6, 6, 3, 3, {{6, 6}, {5, 5}, {4, 4}}},
        {1, 0, 3, 6, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}}},
        {4, 4, 5, 4, {{4, 4}}},
        {4, 4, 4, 4, {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(LineIn(10, C.X1, C.Y1, C.X2, C.Y2), C.Expected)
            << C.X1 << "," << C.Y1 << " to " << C.X2 << "," << C.Y2;
}

TEST(Canvas, LineToContinuesFromTheLastEndPoint) {
    TBitmap32 Bitmap(10, 10);
    TCanvas Canvas(Bitmap);
    Canvas.SetPenColour(Red);
    Canvas.MoveTo(1, 1);
    Canvas.LineTo(4, 1);
    Canvas.LineTo(4, 3);
    // The last segment from (4,3) back to (1,1) lights (3,2) and (2,2) but not its end point,
    // which the first segment already lit.
    Canvas.LineTo(1, 1);
    EXPECT_EQ(Lit(Bitmap),
              (TPoints{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 2}, {2, 2}}));
}

// Each line crosses or passes beside the 20x20 window. Shift 250 keeps the whole line inside the
// 600x600 bitmap, so clipping is checked pixel for pixel against the unclipped drawing.
TEST(Canvas, LineIsClippedWithoutMovingItsPixels) {
    const struct {
        int X1, Y1, X2, Y2;
    } Cases[] = {
        {-30, -29, 50, 70}, {45, -3, -20, 31}, {10, -200, 11, 300},
        {-100, 19, 100, 0}, {-5, 25, 25, -5},  {-40, -5, -1, 30}, // passes beside the window
    };
    for (const auto& C : Cases) {
        constexpr int Shift = 250;
        TBitmap32 Large(600, 600);
        TCanvas Canvas(Large);
        Canvas.SetPenColour(Red);
        Canvas.MoveTo(C.X1 + Shift, C.Y1 + Shift);
        Canvas.LineTo(C.X2 + Shift, C.Y2 + Shift);
        EXPECT_EQ(LineIn(20, C.X1, C.Y1, C.X2, C.Y2), LitWindow(Large, Shift, Shift, 20))
            << C.X1 << "," << C.Y1 << " to " << C.X2 << "," << C.Y2;
    }
}

TEST(Canvas, LineFromFarOutsideLightsOnlyItsVisiblePart) {
    TPoints Row5, Diagonal, AntiDiagonal;
    for (int I = 0; I < 20; ++I) {
        Row5.insert({I, 5});
        Diagonal.insert({I, I});
        AntiDiagonal.insert({I, 19 - I});
    }
    // Ends near the limits of int must give the same visible row as a short line.
    EXPECT_EQ(LineIn(20, -2000000000, 5, 2000000000, 5), Row5);
    EXPECT_EQ(LineIn(20, INT_MAX, 5, INT_MIN, 5), Row5);
    EXPECT_EQ(LineIn(20, INT_MIN, INT_MIN, INT_MAX, INT_MAX), Diagonal);
    // From (INT_MAX, INT_MIN+20) to (INT_MIN+20, INT_MAX) the slope is exactly -1, and through the
    // window it runs from (0,19) to (19,0).
    EXPECT_EQ(LineIn(20, INT_MAX, INT_MIN + 20, INT_MIN + 20, INT_MAX), AntiDiagonal);
    EXPECT_TRUE(LineIn(20, INT_MIN, 30, INT_MAX, 30).empty());
    EXPECT_TRUE(LineIn(20, -5, INT_MIN, -5, INT_MAX).empty());
    // Ending exactly on the bitmap's corner leaves that pixel out.
    const TPoints ToCorner = LineIn(20, -1000, 0, 0, 0);
    EXPECT_TRUE(ToCorner.empty());
}

} // namespace
} // namespace vantreo
