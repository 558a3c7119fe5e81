#include "plots/PolarLayout.h"

#include "plots/SnrColour.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {
// The design of the bar, at zoom 1.
constexpr int FirstDb = 15;
constexpr int LastDb = 43;
constexpr int LabelEveryDb = 5;
constexpr double DesignPixelsPerDb = 3;
constexpr double BarLeft = 14;
constexpr double BarWidth = 3;
constexpr double TickLeft = 25;
constexpr double TickRight = 35;
constexpr double LabelLeft = 40;
constexpr double DesignWidth = 97;
} // namespace

std::vector<std::string> ColourBarLabels() {
    std::vector<std::string> Labels;
    for (int D = FirstDb; D <= LastDb; ++D)
        if (D % LabelEveryDb == 0)
            Labels.push_back(std::to_string(D) + " dB");
    return Labels;
}

TColourBarLayout ColourBarLayout(double Zoom, int TextHeight, int WidestLabel) {
    TColourBarLayout Bar;
    Bar.Zoom = Zoom;
    Bar.PixelsPerDb = std::max(DesignPixelsPerDb * Zoom, double(TextHeight) / LabelEveryDb);
    // Labels sit half a text line above their tick, in whole pixels.
    const int HalfTextHeight = TextHeight / 2;
    const double P = Bar.PixelsPerDb;
    // Black above and below the bands, as much as 15 dB take at design size.
    const double Border = FirstDb * DesignPixelsPerDb * Zoom;
    for (int D = FirstDb; D <= LastDb; ++D) {
        const double Top = Border + P * (D - FirstDb);
        Bar.Bands.push_back(
            {D, BarLeft * Zoom, Top, BarWidth * Zoom, P, SwapRedBlue(SnrColour(D)).Value});
        if (D % LabelEveryDb != 0)
            continue;
        // A tick a third of a band below the band's top, as at 3 pixels per dB.
        const double Y = Top + P / 3;
        Bar.Ticks.push_back({Y, TickLeft * Zoom, TickRight * Zoom, LabelLeft * Zoom,
                             Y - HalfTextHeight, std::to_string(D) + " dB"});
    }
    Bar.Width = static_cast<int>(
        std::ceil(std::max(DesignWidth * Zoom, LabelLeft * Zoom + WidestLabel + HalfTextHeight)));
    Bar.Height = static_cast<int>(std::ceil(2 * Border + P * (LastDb - FirstDb + 1)));
    return Bar;
}

TAntennaPageLayout AntennaPageLayout(int Width, int Height, int TextHeight, int WidestLabel) {
    const auto Place = [&](int Side) {
        TAntennaPageLayout Page;
        Page.Zoom = double(Side) / DesignMapSide;
        const TColourBarLayout Bar = ColourBarLayout(Page.Zoom, TextHeight, WidestLabel);
        Page.Map = {PageMargin, PageMargin, PageMargin + Side, PageMargin + Side};
        const int BarLeft = Page.Map.Right + MapToBarGap;
        Page.Bar = {BarLeft, PageMargin, BarLeft + Bar.Width, PageMargin + Bar.Height};
        return Page;
    };
    const auto Fits = [&](const TAntennaPageLayout& Page) {
        return Page.Bar.Right + PageMargin <= Width &&
               std::max(Page.Map.Bottom, Page.Bar.Bottom) + PageMargin <= Height;
    };
    const TAntennaPageLayout Smallest = Place(SmallestMapSide);
    TAntennaPageLayout Page = Smallest;
    // The bar grows with the map, so the largest map is found by trying.
    for (int Side = std::min(Width, Height) - 2 * PageMargin; Side > SmallestMapSide; --Side) {
        const TAntennaPageLayout Candidate = Place(Side);
        if (Fits(Candidate)) {
            Page = Candidate;
            break;
        }
    }
    Page.MinimumWidth = Smallest.Bar.Right + PageMargin;
    Page.MinimumHeight = std::max(Smallest.Map.Bottom, Smallest.Bar.Bottom) + PageMargin;
    return Page;
}

std::optional<int> PolarViewToImage(int V, int ViewSide, int ImageSize) {
    if (V < 0 || V >= ViewSide || ImageSize <= 0)
        return std::nullopt;
    // The centre of view pixel V, in image pixels.
    const std::int64_t Pixel = (2 * static_cast<std::int64_t>(V) + 1) * ImageSize /
                               (2 * static_cast<std::int64_t>(ViewSide));
    return static_cast<int>(std::min<std::int64_t>(Pixel, ImageSize - 1));
}

bool WholeNumberZoom(int ViewSide, double DevicePixelRatio, int ImageSize) {
    const double DevicePixels = ViewSide * DevicePixelRatio;
    const double Zoom = DevicePixels / ImageSize;
    return Zoom >= 1 && std::abs(Zoom - std::round(Zoom)) * ImageSize < 0.5;
}

} // namespace vantreo
