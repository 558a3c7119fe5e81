#pragma once

// An antenna page at any size: the polar map in the largest square that fits
// beside its colour bar, the colour bar scaled with the map, and the mapping
// from a view pixel to the image pixel it shows. Plain numbers, no Qt.

#include "components/Canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// The side of the map the colour bar was designed beside: at this side the
// bar has its design size, 97 x 177 pixels with 3 pixels per dB.
constexpr int DesignMapSide = 400;
// Room around the map and between the map and the bar.
constexpr int PageMargin = 8;
constexpr int MapToBarGap = 5;
// The smallest map a page offers; below it the page asks for more room.
constexpr int SmallestMapSide = 160;

// The colour bar: one band per dB from 15 to 43 (15 at the top), silver
// ticks and white labels every 5 dB, all in the bar's own pixels.
struct TColourBand {
    int Db = 0;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    std::uint32_t CanvasColour = 0; // red in the low byte
};

struct TColourBarTick {
    double Y = 0;
    double Left = 0, Right = 0;
    double LabelLeft = 0, LabelTop = 0;
    std::string Label; // "15 dB"
};

struct TColourBarLayout {
    double Zoom = 1; // map side / design side
    // At least a text height from label to label, which are 5 dB apart.
    double PixelsPerDb = 3;
    std::vector<TColourBand> Bands;
    std::vector<TColourBarTick> Ticks;
    int Width = 0, Height = 0; // the bar's box, black
};

// The colour bar beside a map of Zoom times the design side, with labels
// TextHeight tall and at most WidestLabel wide.
TColourBarLayout ColourBarLayout(double Zoom, int TextHeight, int WidestLabel);

// The labels the bar writes, for measuring.
std::vector<std::string> ColourBarLabels();

struct TAntennaPageLayout {
    TRect Map; // square
    TRect Bar;
    double Zoom = 1;
    // The page size that fits the smallest map.
    int MinimumWidth = 0, MinimumHeight = 0;
};

// The largest square map that leaves room for its colour bar on a page of
// Width x Height.
TAntennaPageLayout AntennaPageLayout(int Width, int Height, int TextHeight, int WidestLabel);

// The image pixel (row or column) that view pixel V shows, for an image of
// ImageSize pixels drawn over ViewSide pixels; none outside the view.
std::optional<int> PolarViewToImage(int V, int ViewSide, int ImageSize);

// Whether an image of ImageSize drawn over ViewSide logical pixels at the
// screen's DevicePixelRatio is zoomed by a whole number, and so is best drawn
// with sharp pixels; other zooms are drawn smooth.
bool WholeNumberZoom(int ViewSide, double DevicePixelRatio, int ImageSize);

} // namespace vantreo
