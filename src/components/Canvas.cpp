#include "components/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {

// Calls Visit for every index in Lo1..Hi1 and in Lo2..Hi2, once each, so that
// a shape far larger than the bitmap costs only what is visible.
template <typename TVisit>
void ForEachInUnion(std::int64_t Lo1, std::int64_t Hi1, std::int64_t Lo2, std::int64_t Hi2,
                    TVisit Visit) {
    for (std::int64_t I = Lo1; I <= Hi1; ++I)
        Visit(I);
    for (std::int64_t I = Lo2; I <= Hi2; ++I)
        if (I < Lo1 || I > Hi1)
            Visit(I);
}

// The first index in Lo..Hi for which Holds is true, Hi + 1 if none; Holds
// must be false up to some index and true from there on.
template <typename TPredicate>
std::int64_t FirstWhere(std::int64_t Lo, std::int64_t Hi, TPredicate Holds) {
    ++Hi;
    while (Lo < Hi) {
        const std::int64_t Mid = Lo + (Hi - Lo) / 2;
        if (Holds(Mid))
            Hi = Mid;
        else
            Lo = Mid + 1;
    }
    return Lo;
}

// Nearest whole pixel; a position exactly between two goes to the higher one.
std::int64_t NearestPixel(double V) {
    return static_cast<std::int64_t>(std::floor(V + 0.5));
}

// Half of the chord of an ellipse with semi-axes Along and Across, at Offset
// from its centre along the Across axis.
double HalfChord(double Along, double Across, double Offset) {
    if (Across == 0)
        return Along;
    const double T = Offset / Across;
    return Along * std::sqrt(std::max(0.0, 1 - T * T));
}

} // namespace

void TCanvas::Plot(std::int64_t X, std::int64_t Y, TPixel Pixel) {
    if (X >= 0 && Y >= 0 && X < FBitmap.Width() && Y < FBitmap.Height())
        FBitmap.GetScanline(static_cast<int>(Y))[X] = Pixel;
}

void TCanvas::FillRect(const TRect& Rect, TCanvasColour Colour) {
    const int Left = std::max(Rect.Left, 0);
    const int Right = std::min(Rect.Right, FBitmap.Width());
    const int Top = std::max(Rect.Top, 0);
    const int Bottom = std::min(Rect.Bottom, FBitmap.Height());
    if (Left >= Right)
        return;
    const TPixel Pixel = PixelOf(Colour);
    for (int Y = Top; Y < Bottom; ++Y) {
        TPixel* const Row = FBitmap.GetScanline(Y);
        std::fill(Row + Left, Row + Right, Pixel);
    }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const std::int64_t L = std::min(X1, X2);
    const std::int64_t R = std::max(X1, X2);
    const std::int64_t T = std::min(Y1, Y2);
    const std::int64_t B = std::max(Y1, Y2);
    if (L == R || T == B)
        return;
    const TPixel Pen = PixelOf(FPenColour);
    const std::int64_t W = FBitmap.Width();
    const std::int64_t H = FBitmap.Height();
    // The lit pixels span L..R-1 and T..B-1: the centre lies at half of these
    // sums, on a pixel or between two. The upper-left quarter is computed and
    // mirrored, so the outline is symmetric whatever the box.
    const std::int64_t Cx2 = L + R - 1;
    const std::int64_t Cy2 = T + B - 1;
    const std::int64_t LastColumn = L + (R - L - 1) / 2;
    const std::int64_t LastRow = T + (B - T - 1) / 2;
    const double A = static_cast<double>(R - L - 1) / 2;
    const double Bh = static_cast<double>(B - T - 1) / 2;
    const auto PlotFour = [&](std::int64_t X, std::int64_t Y) {
        Plot(X, Y, Pen);
        Plot(Cx2 - X, Y, Pen);
        Plot(X, Cy2 - Y, Pen);
        Plot(Cx2 - X, Cy2 - Y, Pen);
    };
    // One pixel per column where the outline is flat and one per row where it
    // is steep; together they leave no gap.
    ForEachInUnion(std::max(L, std::int64_t{0}), std::min(LastColumn, W - 1),
                   std::max(L, Cx2 - (W - 1)), std::min(LastColumn, Cx2), [&](std::int64_t X) {
                       const double Dx = static_cast<double>(Cx2 - 2 * X) / 2;
                       const std::int64_t Y =
                           NearestPixel(static_cast<double>(Cy2) / 2 - HalfChord(Bh, A, Dx));
                       PlotFour(X, std::clamp(Y, T, LastRow));
                   });
    ForEachInUnion(std::max(T, std::int64_t{0}), std::min(LastRow, H - 1),
                   std::max(T, Cy2 - (H - 1)), std::min(LastRow, Cy2), [&](std::int64_t Y) {
                       const double Dy = static_cast<double>(Cy2 - 2 * Y) / 2;
                       const std::int64_t X =
                           NearestPixel(static_cast<double>(Cx2) / 2 - HalfChord(A, Bh, Dy));
                       PlotFour(std::clamp(X, L, LastColumn), Y);
                   });
}

void TCanvas::MoveTo(int X, int Y) {
    FPenX = X;
    FPenY = Y;
}

void TCanvas::LineTo(int X, int Y) {
    const std::int64_t Dx = std::int64_t{X} - FPenX;
    const std::int64_t Dy = std::int64_t{Y} - FPenY;
    // The major axis advances one pixel per step, the minor one follows it.
    const bool XMajor = std::abs(Dx) >= std::abs(Dy);
    const std::int64_t J0 = XMajor ? FPenX : FPenY;
    const std::int64_t M0 = XMajor ? FPenY : FPenX;
    const std::int64_t DJ = XMajor ? Dx : Dy;
    const std::int64_t DM = XMajor ? Dy : Dx;
    const std::int64_t JSize = XMajor ? FBitmap.Width() : FBitmap.Height();
    const std::int64_t MSize = XMajor ? FBitmap.Height() : FBitmap.Width();
    FPenX = X;
    FPenY = Y;

    // Differences of two ints fit in 32 unsigned bits, so Step * Rise fits in
    // 64: the line is exact however far outside its ends lie.
    const auto Steps = static_cast<std::uint64_t>(std::abs(DJ));
    const auto Rise = static_cast<std::uint64_t>(std::abs(DM));
    if (Steps == 0)
        return;
    const std::int64_t Sj = DJ < 0 ? -1 : 1;
    const std::int64_t Sm = DM < 0 ? -1 : 1;
    // Minor offset after Step steps, Step * Rise / Steps to the nearest pixel
    // (halves away from the start), never decreasing with Step.
    const auto Minor = [&](std::int64_t Step) {
        const std::uint64_t P = static_cast<std::uint64_t>(Step) * Rise;
        return static_cast<std::int64_t>(P / Steps + (2 * (P % Steps) >= Steps ? 1 : 0));
    };

    // Steps 0 to Steps - 1 (the end point is not drawn) whose major coordinate
    // lies inside the bitmap.
    const std::int64_t Last = static_cast<std::int64_t>(Steps) - 1;
    const std::int64_t First = std::max<std::int64_t>(0, Sj > 0 ? -J0 : J0 - (JSize - 1));
    const std::int64_t Final = std::min(Last, Sj > 0 ? JSize - 1 - J0 : J0);
    // ...and whose minor coordinate does too: Minor(Step) in MinorLo..MinorHi.
    const std::int64_t MinorLo = std::max<std::int64_t>(0, Sm > 0 ? -M0 : M0 - (MSize - 1));
    const std::int64_t MinorHi = Sm > 0 ? MSize - 1 - M0 : M0;
    if (First > Final || MinorHi < 0)
        return;
    // Minor never decreases, so the visible steps are found by bisection.
    const std::int64_t Begin =
        FirstWhere(First, Final, [&](std::int64_t S) { return Minor(S) >= MinorLo; });
    const std::int64_t End =
        FirstWhere(Begin, Final, [&](std::int64_t S) { return Minor(S) > MinorHi; });

    const TPixel Pen = PixelOf(FPenColour);
    for (std::int64_t Step = Begin; Step < End; ++Step) {
        const std::int64_t J = J0 + Sj * Step;
        const std::int64_t M = M0 + Sm * Minor(Step);
        if (XMajor)
            Plot(J, M, Pen);
        else
            Plot(M, J, Pen);
    }
}

} // namespace vantreo
