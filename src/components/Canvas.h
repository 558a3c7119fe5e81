#pragma once

#include "components/Image32.h"

#include <cstdint>

namespace vantreo {

// A colour as pens and brushes take it: red in bits 0-7, green in 8-15, blue
// in 16-23, zero above. Its own type, so that it is never stored into a
// bitmap row by mistake; the canvas turns it into the matching pixel value.
struct TCanvasColour {
    std::uint32_t Value = 0;
    friend bool operator==(TCanvasColour, TCanvasColour) = default;
};

// Bits 0-7 and 16-23 change places; the top byte is dropped.
constexpr std::uint32_t SwappedRedBlue(std::uint32_t Value) {
    return ((Value & 0xFFu) << 16) | (Value & 0xFF00u) | ((Value >> 16) & 0xFFu);
}

// The pixel value that shows the same colour as C: red and blue change places.
constexpr TPixel PixelOf(TCanvasColour C) {
    return TPixel{SwappedRedBlue(C.Value)};
}

// The canvas colour that looks like Pixel: red and blue change places, the top
// byte is dropped.
constexpr TCanvasColour SwapRedBlue(TPixel Pixel) {
    return TCanvasColour{SwappedRedBlue(Pixel.Value)};
}

// A rectangle given by its edges; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Drawing on a TBitmap32 with a 1-pixel solid pen, for grids and outlines.
// Everything is clipped to the bitmap, so coordinates may lie anywhere in the
// range of int. Bulk data goes straight into the rows, not through here.
class TCanvas {
public:
    explicit TCanvas(TBitmap32& Bitmap) : FBitmap(Bitmap) {}

    TCanvasColour PenColour() const { return FPenColour; }
    void SetPenColour(TCanvasColour Colour) { FPenColour = Colour; }

    // Fills Left..Right-1 by Top..Bottom-1; nothing when Right <= Left or
    // Bottom <= Top.
    void FillRect(const TRect& Rect, TCanvasColour Colour);

    // Outline of the ellipse inscribed in the box spanned by the two corners,
    // given in either order, whose right and bottom edges are excluded: the box
    // (0, 0)-(10, 10) lights columns and rows 0 to 9 only. A box without width
    // or height draws nothing. The inside is left as it is.
    void Ellipse(int X1, int Y1, int X2, int Y2);

    void MoveTo(int X, int Y);
    // Line from the current position to (X, Y), the end point itself not
    // drawn, so that joined lines light their shared corner once. (X, Y)
    // becomes the current position.
    void LineTo(int X, int Y);

private:
    void Plot(std::int64_t X, std::int64_t Y, TPixel Pixel);

    TBitmap32& FBitmap;
    TCanvasColour FPenColour{};
    int FPenX = 0;
    int FPenY = 0;
};

} // namespace vantreo
