#pragma once

class QPainter;

namespace vantreo {

// Writes N, E, S, W and the ring values over a polar map drawn at (0, 0) over
// Side x Side pixels, in the painter's font: white on a dark backing, so that
// they read over the black ground and over the brightest cells alike.
void PaintMapLabels(QPainter& Canvas, bool ByElevation, int Side);

} // namespace vantreo
