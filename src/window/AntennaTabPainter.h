#pragma once

#include "components/Image32.h"

class QPainter;
class QImage;

namespace vantreo {

struct TColourBarLayout;

// A copy of the 32-bit image for Qt. Qt's RGB32 has blue in the low byte too
// but wants the top byte set, where our pixels (and the BMP files) hold 0.
QImage ToQImage(const TBitmap32& Image);

// Stretches the image over a Side x Side square at the origin: sharp pixels
// when the screen's pixels make that a whole-number zoom, smooth otherwise.
void PaintPolarImage(QPainter& Canvas, const TBitmap32& Image, int Side);

// The black colour bar beside a polar view: bands, ticks and dB labels in the
// painter's font.
void PaintColourBar(QPainter& Canvas, const TColourBarLayout& Bar);

} // namespace vantreo
