#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantreo {

// Layout of an antenna tab as the polar mode sets it.
struct TAntennaTabLayout {
    int PolarSize = 0; // the polar view is square
    int ScaleLeft = 0; // left edge of the scale view
};

constexpr int PolarViewLeft = 8;
constexpr int ScaleGap = 5;
constexpr int HintHidePause = 5000; // ms a hint stays visible

TAntennaTabLayout AntennaTabLayout(bool PolarByElevation);

// The polar view's hint: three lines, broken with '\n' as a tooltip shows it.
std::string PolarHint(bool PolarByElevation);

// One stroke of the colour bar: a 3-pixel wide vertical line at x = 15 from
// Top to Bottom (end excluded), in the canvas colour of one dB value.
struct TColourBarStroke {
    int Db = 0;
    int Top = 0;
    int Bottom = 0;
    std::uint32_t CanvasColour = 0; // red in the low byte
};

constexpr int ColourBarX = 15;
constexpr int ColourBarPen = 3;
constexpr int ColourBarFirstDb = 15;
constexpr int ColourBarLastDb = 43;

std::array<TColourBarStroke, ColourBarLastDb - ColourBarFirstDb + 1> ColourBarStrokes();

// A silver tick from (25, y) to (35, y) and the label "d dB" in white at
// (40, y - Half), Half being half the height of "0" in the scale's font.
struct TScaleTick {
    int Y = 0;
    int LabelLeft = 0;
    int LabelTop = 0;
    std::string Label;
};

constexpr int ScaleTickLeft = 25;
constexpr int ScaleTickRight = 35;

std::array<TScaleTick, 6> ScaleTicks(int DigitHeight);

} // namespace vantreo
