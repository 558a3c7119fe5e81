/*
 * Tests the pure geometry behind the polar view: the colour bar for a given zoom and font, the
 * placement of map and bar on the antenna page, the mapping of view pixels onto image pixels, and
 * the check for a whole-number zoom that decides whether the image is drawn sharp. Each result is
 * compared with the design size, which is zoom 1, a 13-pixel font and a widest label of 35 pixels,
 * or with properties that must hold at any size.
 */
#include "plots/PolarLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace vantreo {
namespace {

// At the design size the bar is the one the window was drawn with: 97 x 177
// pixels, 3 pixels per dB from y = 45, ticks at 3d + 1 and labels centred on
// them for a 13-pixel font.
TEST(ColourBar, DesignSizeKeepsTheDesignGeometry) {
    // The arguments are zoom, text height and widest label width. The bar has 29 bands, one per dB
    // from 15 to 43.
    const TColourBarLayout Bar = ColourBarLayout(1, 13, 35);
    EXPECT_EQ(Bar.Width, 97);
    EXPECT_EQ(Bar.Height, 177);
    ASSERT_EQ(Bar.Bands.size(), 29u);
    const struct {
        int Db;
        double Top;
        std::uint32_t Colour;
    } Bands[] = {{15, 45, 0x00CC0000},  {19, 57, 0x00CC0000}, {20, 60, 0x00996600},
                 {25, 75, 0x00009900},  {30, 90, 0x0066CCCC}, {35, 105, 0x0099FFFF},
                 {40, 120, 0x00FFFFFF}, {43, 129, 0x00FFFFFF}};
    for (const auto& B : Bands) {
        // Band index is Db − 15, and its top is 45 + 3 × (Db − 15); for example, 19 dB gives 45 +
        // 12 = 57.
        const TColourBand& Band = Bar.Bands[static_cast<std::size_t>(B.Db - 15)];
        EXPECT_EQ(Band.Db, B.Db);
        EXPECT_DOUBLE_EQ(Band.Top, B.Top);
        EXPECT_DOUBLE_EQ(Band.Height, 3);
        EXPECT_DOUBLE_EQ(Band.Left, 14);
        EXPECT_DOUBLE_EQ(Band.Width, 3);
        EXPECT_EQ(Band.CanvasColour, B.Colour) << B.Db;
    }
    // Ticks fall every 5 dB at 3 × d + 1 from the first band's top: 15 dB at 46, then every 15
    // pixels.
    const double Ys[] = {46, 61, 76, 91, 106, 121};
    const char* Labels[] = {"15 dB", "20 dB", "25 dB", "30 dB", "35 dB", "40 dB"};
    ASSERT_EQ(Bar.Ticks.size(), 6u);
    for (std::size_t I = 0; I < 6; ++I) {
        EXPECT_DOUBLE_EQ(Bar.Ticks[I].Y, Ys[I]);
        EXPECT_DOUBLE_EQ(Bar.Ticks[I].Left, 25);
        EXPECT_DOUBLE_EQ(Bar.Ticks[I].Right, 35);
        EXPECT_DOUBLE_EQ(Bar.Ticks[I].LabelLeft, 40);
        EXPECT_DOUBLE_EQ(Bar.Ticks[I].LabelTop, Ys[I] - 6); // half of 13, truncated
        EXPECT_EQ(Bar.Ticks[I].Label, Labels[I]);
    }
    // The standalone label list must match the tick labels.
    EXPECT_EQ(ColourBarLabels(),
              (std::vector<std::string>{"15 dB", "20 dB", "25 dB", "30 dB", "35 dB", "40 dB"}));
}

// Whatever the zoom and the font, the bands stay in order and touching, the
// labels stand apart and inside the bar, and the bar grows with the map.
TEST(ColourBar, ScalesWithTheMapAndKeepsLabelsApart) {
    const struct {
        double Zoom;
        int TextHeight, WidestLabel;
    } Cases[] = {{1, 13, 35},   {2, 13, 35},   {0.4, 13, 35},  {1, 22, 60},
                 {0.4, 22, 60}, {2.5, 30, 80}, {1.015, 15, 40}};
    for (const auto& C : Cases) {
        const TColourBarLayout Bar = ColourBarLayout(C.Zoom, C.TextHeight, C.WidestLabel);
        // The scale may grow beyond 3 × zoom. A 22-pixel font at zoom 0.4 needs labels at least 22
        // pixels apart, but 5 dB at 1.2 pixels per dB gives only 6.
        EXPECT_GE(Bar.PixelsPerDb, 3 * C.Zoom);
        for (std::size_t I = 1; I < Bar.Bands.size(); ++I)
            EXPECT_DOUBLE_EQ(Bar.Bands[I].Top, Bar.Bands[I - 1].Top + Bar.Bands[I - 1].Height);
        for (std::size_t I = 1; I < Bar.Ticks.size(); ++I)
            EXPECT_GE(Bar.Ticks[I].LabelTop - Bar.Ticks[I - 1].LabelTop + 1e-9, C.TextHeight)
                << C.Zoom << " " << C.TextHeight;
        EXPECT_GE(Bar.Ticks.front().LabelTop, 0);
        EXPECT_LE(Bar.Ticks.back().LabelTop + C.TextHeight, Bar.Height);
        EXPECT_LE(Bar.Ticks.front().LabelLeft + C.WidestLabel, Bar.Width);
        EXPECT_LE(Bar.Bands.back().Top + Bar.Bands.back().Height, Bar.Height);
        // The bar is never narrower than the design width scaled and truncated, e.g. floor(97 ×
        // 0.4) = 38.
        EXPECT_GE(Bar.Width, std::floor(97 * C.Zoom));
    }
}

TEST(AntennaPage, MapTakesTheLargestSquareBesideItsBar) {
    const struct {
        int Width, Height;
    } Pages[] = {{537, 423}, {537, 900}, {1250, 880}, {900, 300}, {400, 400}, {100, 100}};
    for (const auto& P : Pages) {
        // For each page size the map is square, sits at the margin, and the bar follows it after
        // MapToBarGap at the bar size for the page's zoom.
        const TAntennaPageLayout Page = AntennaPageLayout(P.Width, P.Height, 13, 35);
        const int Side = Page.Map.Right - Page.Map.Left;
        EXPECT_EQ(Page.Map.Bottom - Page.Map.Top, Side);
        EXPECT_EQ(Page.Map.Left, PageMargin);
        EXPECT_EQ(Page.Map.Top, PageMargin);
        EXPECT_DOUBLE_EQ(Page.Zoom, double(Side) / DesignMapSide);
        EXPECT_EQ(Page.Bar.Left, Page.Map.Right + MapToBarGap);
        const TColourBarLayout Bar = ColourBarLayout(Page.Zoom, 13, 35);
        EXPECT_EQ(Page.Bar.Right - Page.Bar.Left, Bar.Width);
        EXPECT_EQ(Page.Bar.Bottom - Page.Bar.Top, Bar.Height);
        EXPECT_GE(Side, SmallestMapSide);
        // When the page is large enough the layout must fit and be maximal; otherwise the map
        // stays at SmallestMapSide and overflows.
        if (P.Width >= Page.MinimumWidth && P.Height >= Page.MinimumHeight) {
            EXPECT_LE(Page.Bar.Right + PageMargin, P.Width) << P.Width << "x" << P.Height;
            EXPECT_LE(std::max(Page.Map.Bottom, Page.Bar.Bottom) + PageMargin, P.Height);
            // A map one pixel larger would not fit: its bar grows by less
            // than a pixel.
            const bool WidthBound = Page.Bar.Right + 2 + PageMargin > P.Width;
            const bool HeightBound =
                std::max(Page.Map.Bottom, Page.Bar.Bottom) + 1 + PageMargin > P.Height;
            EXPECT_TRUE(WidthBound || HeightBound) << P.Width << "x" << P.Height;
        } else {
            EXPECT_EQ(Side, SmallestMapSide);
        }
    }
    const TAntennaPageLayout Small = AntennaPageLayout(0, 0, 13, 35);
    // With a 13-pixel font, the minimum height is just the margins plus the smallest map, so the
    // bar is not taller than that map.
    EXPECT_EQ(Small.MinimumHeight, 2 * PageMargin + SmallestMapSide);
    // A large font makes the bar, and so the page, ask for more.
    EXPECT_GT(AntennaPageLayout(0, 0, 30, 90).MinimumHeight, Small.MinimumHeight);
    EXPECT_GT(AntennaPageLayout(0, 0, 30, 90).MinimumWidth, Small.MinimumWidth);
}

// The result is the image pixel under the centre of view pixel V, or nothing outside the view or
// for an empty image. For example, 400 over 401: (200 + 0.5) × 401 / 400 ≈ 201.0 gives 201. For 1
// over 360: 0.5 × 360 = 180.
TEST(PolarView, ViewPixelsMapOntoImagePixels) {
    const struct {
        int V, Side, Image;
        std::optional<int> Pixel;
    } Cases[] = {
        {0, 401, 401, 0},
        {400, 401, 401, 400},
        {401, 401, 401, std::nullopt},
        {-1, 401, 401, std::nullopt},
        {0, 802, 401, 0},
        {1, 802, 401, 0},
        {2, 802, 401, 1},
        {801, 802, 401, 400},
        {180, 360, 360, 180},
        {539, 1080, 360, 179},
        {540, 1080, 360, 180},
        // Shrunk and stretched by a fraction: the pixel under the centre.
        {199, 400, 401, 199},
        {200, 400, 401, 201},
        {399, 400, 401, 400},
        {0, 405, 401, 0},
        {404, 405, 401, 400},
        {0, 1, 360, 180},
        {0, 10, 0, std::nullopt},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(PolarViewToImage(C.V, C.Side, C.Image), C.Pixel)
            << C.V << " of " << C.Side << " over " << C.Image;
}

// An image is sharp only when side × ratio is a whole multiple of the image size. For example, 240
// × 1.5 = 360 over 360 is sharp, while 401 × 1.5 = 601.5 is not.
TEST(PolarView, SharpOnlyAtWholeNumberZoomInScreenPixels) {
    const struct {
        int Side;
        double Ratio;
        int Image;
        bool Sharp;
    } Cases[] = {
        {401, 1, 401, true},  {802, 1, 401, true},  {401, 2, 401, true},   {240, 1.5, 360, true},
        {360, 1, 360, true},  {400, 1, 401, false}, {405, 1, 401, false},  {401, 1.5, 401, false},
        {200, 1, 401, false}, {1080, 1, 360, true}, {1081, 1, 360, false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(WholeNumberZoom(C.Side, C.Ratio, C.Image), C.Sharp)
            << C.Side << " at " << C.Ratio << " over " << C.Image;
}

} // namespace
} // namespace vantreo
