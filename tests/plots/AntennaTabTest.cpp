#include "plots/AntennaTab.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

TEST(AntennaTab, LayoutFollowsThePolarMode) {
    EXPECT_EQ(AntennaTabLayout(false).PolarSize, 400);
    EXPECT_EQ(AntennaTabLayout(false).ScaleLeft, 413);
    EXPECT_EQ(AntennaTabLayout(true).PolarSize, 360);
    EXPECT_EQ(AntennaTabLayout(true).ScaleLeft, 373);
}

TEST(AntennaTab, HintsHaveThreeLines) {
    EXPECT_EQ(PolarHint(false), "Plot of SNR as colour versus azimuth angle and distance. \n"
                                "Radial grid lines are at 500km intervals.\n"
                                "Brighter is better, and yellow/white is \"noise free\".");
    EXPECT_EQ(PolarHint(true), "Plot of SNR as colour versus azimuth angle and elevation. \n"
                               "Radial grid lines are at 10\xC2\xB0 intervals.\n"
                               "Brighter is better, and yellow/white is \"noise free\".");
}

TEST(AntennaTab, ColourBarRunsFrom15To43DbInCanvasColours) {
    const auto Strokes = ColourBarStrokes();
    const struct {
        int Db, Top;
        std::uint32_t Colour;
    } Cases[] = {{15, 45, 0x00CC0000},  {19, 57, 0x00CC0000}, {20, 60, 0x00996600},
                 {25, 75, 0x00009900},  {30, 90, 0x0066CCCC}, {35, 105, 0x0099FFFF},
                 {40, 120, 0x00FFFFFF}, {43, 129, 0x00FFFFFF}};
    for (const auto& C : Cases) {
        const TColourBarStroke& S = Strokes[static_cast<std::size_t>(C.Db - 15)];
        EXPECT_EQ(S.Db, C.Db);
        EXPECT_EQ(S.Top, C.Top);
        EXPECT_EQ(S.Bottom, C.Top + 3);
        EXPECT_EQ(S.CanvasColour, C.Colour) << C.Db;
    }
    EXPECT_EQ(Strokes.back().Bottom, 132);
}

TEST(AntennaTab, TicksAndLabelsSitOnTheBands) {
    const auto Ticks = ScaleTicks(13); // half of 13 is 6
    const int Ys[] = {46, 61, 76, 91, 106, 121};
    const char* Labels[] = {"15 dB", "20 dB", "25 dB", "30 dB", "35 dB", "40 dB"};
    for (std::size_t I = 0; I < Ticks.size(); ++I) {
        EXPECT_EQ(Ticks[I].Y, Ys[I]);
        EXPECT_EQ(Ticks[I].LabelLeft, 40);
        EXPECT_EQ(Ticks[I].LabelTop, Ys[I] - 6);
        EXPECT_EQ(Ticks[I].Label, Labels[I]);
    }
    EXPECT_EQ(Ticks[0].LabelTop, 40);
}

} // namespace
} // namespace vantreo
