#pragma once

#include "components/Image32.h"

class QPainter;
class QImage;

namespace vantreo {

// A copy of the 32-bit image for Qt. Qt's RGB32 has blue in the low byte too
// but wants the top byte set, where our pixels (and the BMP files) hold 0.
QImage ToQImage(const TBitmap32& Image);

// Stretches the image over Width x Height, nearest neighbour.
void PaintPolarImage(QPainter& Canvas, const TBitmap32& Image, int Width, int Height);

// The black scale beside a polar view: the colour bar and its dB labels.
void PaintColourScale(QPainter& Canvas, int Width, int Height);

} // namespace vantreo
