#pragma once

#include "plots/ComparisonView.h"

class QColor;
class QFont;
class QPainter;

namespace vantreo {

// The difference colour bar laid out for a map Height pixels tall in Font.
TDiffBarLayout DifferenceBarLayoutFor(const QFont& Font, int Height);

// The bar on the window's face: bands, ticks and labels in the text colour
// the painter's pen has, the two swatches with their words.
void PaintDifferenceBar(QPainter& Canvas, const TDiffBarLayout& Bar, const QColor& Text);

// A comparison chart on white paper, laid out for the painter's device and font.
void PaintCompareChart(QPainter& Canvas, TChartKind Kind, const TAntennaData& A,
                       const TAntennaData& B, const std::string& NameA, const std::string& NameB);

} // namespace vantreo
