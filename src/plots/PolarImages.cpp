#include "plots/PolarImages.h"

#include "components/Canvas.h"
#include "components/Text.h"
#include "plots/SnrColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vantreo {

namespace {

constexpr TCanvasColour Black{0x000000};
constexpr TCanvasColour GridGrey{0x808080};
// With only low-noise data asked for, the two top bands alone are drawn.
constexpr std::int32_t LowNoiseMinSnr = 35;
constexpr int SpokeCount = 6;

// Black background and the grey outline pen, ready for the grid.
TCanvas PrepareCanvas(TBitmap32& Image) {
    TCanvas Canvas(Image);
    Canvas.FillRect(TRect{0, 0, Image.Width(), Image.Height()}, Black);
    Canvas.SetPenColour(GridGrey);
    return Canvas;
}

void DrawRing(TCanvas& Canvas, int Centre, int Radius) {
    Canvas.Ellipse(Centre + Radius, Centre + Radius, Centre - Radius, Centre - Radius);
}

// Six lines through the centre, twelve rays 30 degrees apart from north
// clockwise. Angle and length are held in single precision: that fixes the
// end points, e.g. (200, -29) for north on the distance image.
void DrawSpokes(TCanvas& Canvas, int Centre, float Length) {
    for (int K = 0; K < SpokeCount; ++K) {
        const auto Angle = static_cast<float>(K * 60 * std::numbers::pi / 360);
        const auto Dx = static_cast<int>(RoundHalfEven(std::sin(double{Angle}) * Length));
        const auto Dy = static_cast<int>(RoundHalfEven(std::cos(double{Angle}) * Length));
        Canvas.MoveTo(Centre + Dx, Centre - Dy);
        Canvas.LineTo(Centre - Dx, Centre + Dy);
    }
}

// One pixel per cell, straight into the rows. Cells without a colour leave
// the background and the grid visible. The grid is held column by column and
// the image row by row: both are walked in strips of rows, so that each is
// read and written in short runs instead of a whole row apart.
template <typename TGrid>
void PaintCells(TBitmap32& Image, bool LowNoiseOnly, const TGrid& Grid) {
    // The colour of every value a cell can hold, looked up once.
    std::array<TPixel, 256> Colours{};
    for (std::int32_t Snr = 0; Snr < 256; ++Snr)
        Colours[static_cast<std::size_t>(Snr)] =
            LowNoiseOnly && Snr < LowNoiseMinSnr ? TPixel{} : SnrColour(Snr);
    constexpr int Strip = 8;
    const int Height = Image.Height();
    for (int Top = 0; Top < Height; Top += Strip) {
        const int Rows = std::min(Strip, Height - Top);
        std::array<TPixel*, Strip> Row{};
        for (int R = 0; R < Rows; ++R)
            Row[static_cast<std::size_t>(R)] = Image.GetScanline(Top + R);
        for (int X = 0; X < Image.Width(); ++X) {
            const auto& Column = Grid[static_cast<std::size_t>(X)];
            // Most of a map is sky no pass crossed: cells of 0, no colour.
            const auto Cells = Column.begin() + Top;
            if (Colours[0].Value == 0 &&
                std::all_of(Cells, Cells + Rows, [](std::uint8_t Snr) { return Snr == 0; }))
                continue;
            for (int R = 0; R < Rows; ++R) {
                const TPixel Colour =
                    Colours[Column[static_cast<std::size_t>(Top) + static_cast<std::size_t>(R)]];
                if (Colour.Value != 0)
                    Row[static_cast<std::size_t>(R)][X] = Colour;
            }
        }
    }
}

} // namespace

TBitmap32 PolarGridImage(bool ByElevation) {
    TBitmap32 Image = ByElevation ? TBitmap32(ElevationGridSize, ElevationGridSize)
                                  : TBitmap32(DistanceGridSize, DistanceGridSize);
    TCanvas Canvas = PrepareCanvas(Image);
    if (ByElevation) {
        // Rings at elevations 0, 10, ..., 80 degrees; elevation e lies at
        // (1 - e / 90) * 180 pixels from the zenith, as the grid is filled.
        constexpr int RingCount = 9;
        constexpr double HorizonRadius = ElevationGridRadius;
        for (int I = 0; I < RingCount; ++I)
            DrawRing(Canvas, ElevationGridRadius,
                     static_cast<int>(RoundHalfEven((1 - I / 9.0) * HorizonRadius)));
        DrawSpokes(Canvas, ElevationGridRadius, static_cast<float>(HorizonRadius));
    } else {
        // Rings every 500 km: cells are 15 km, so ring i lies at i * 500 / 15
        // pixels, the seventh just beyond the 3000 km edge of the grid.
        constexpr int RingCount = 7;
        constexpr double RingStepKm = 500;
        constexpr float SpokeLength = 8.0f * DistanceGridRadius / 7;
        for (int I = 1; I <= RingCount; ++I)
            DrawRing(Canvas, DistanceGridRadius,
                     static_cast<int>(RoundHalfEven(I * RingStepKm / KmPerDistanceCell)));
        DrawSpokes(Canvas, DistanceGridRadius, SpokeLength);
    }
    return Image;
}

TBitmap32 RenderDistanceImage(const TAntennaData& Antenna, bool LowNoiseOnly) {
    TBitmap32 Image = PolarGridImage(false);
    PaintCells(Image, LowNoiseOnly, Antenna.DistanceGrid);
    return Image;
}

TBitmap32 RenderElevationImage(const TAntennaData& Antenna, bool LowNoiseOnly) {
    TBitmap32 Image = PolarGridImage(true);
    PaintCells(Image, LowNoiseOnly, Antenna.ElevationGrid);
    return Image;
}

TPolarImages RenderPolarImages(const TAntennaData& Antenna, bool LowNoiseOnly) {
    return {RenderDistanceImage(Antenna, LowNoiseOnly),
            RenderElevationImage(Antenna, LowNoiseOnly)};
}

} // namespace vantreo
