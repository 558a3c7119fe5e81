#pragma once

#include "components/Image32.h"

class QPainter;
class QImage;

namespace vantreo {

// The 32-bit image as Qt sees it, sharing its pixel memory (blue in the low
// byte, as Qt's RGB32 stores it too).
QImage ImageView(const TBitmap32& Image);

// Stretches the image over Width x Height, nearest neighbour.
void PaintPolarImage(QPainter& Canvas, const TBitmap32& Image, int Width, int Height);

// The black scale beside a polar view: the colour bar and its dB labels.
void PaintColourScale(QPainter& Canvas, int Width, int Height);

} // namespace vantreo
