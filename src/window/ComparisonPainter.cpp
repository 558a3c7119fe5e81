/*
 * Turns difference-bar and comparison-chart layouts into Qt drawing calls. The layouts are
 * computed elsewhere from text metrics. DifferenceBarLayoutFor measures the font and hands it,
 * with the map height, to DifferenceBarLayout. PaintDifferenceBar then draws that layout as bands,
 * caption, ticks and two swatches. PaintCompareChart paints the paper, lays the chart out for the
 * device's size, builds the scene from both antennas, paints it, and then adds the difference
 * scale's labels on top.
 */
#include "window/ComparisonPainter.h"

#include "window/ChartPainter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace vantreo {

namespace {
QColor FromPixel(TPixel Pixel) {
    // Reads the low three bytes of the packed value as red, green and blue, high byte first; bits
    // above 23 are dropped, so 0x12345678 gives (0x34, 0x56, 0x78).
    return QColor(int((Pixel.Value >> 16) & 0xFF), int((Pixel.Value >> 8) & 0xFF),
                  int(Pixel.Value & 0xFF));
}

QRect ToQRect(const TRect& R) {
    // Right and Bottom lie just past the box, so Left 10 and Right 30 give width 20, which covers
    // columns 10 to 29.
    return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

void TextAt(QPainter& Canvas, const TDiffBarLabel& Label) {
    const QFontMetrics Metrics(Canvas.font());
    // The layout gives the label's top edge, but drawText places text by its baseline, so the
    // font's ascent is added.
    Canvas.drawText(Label.Left, Label.Top + Metrics.ascent(), QString::fromStdString(Label.Text));
}
} // namespace

TDiffBarLayout DifferenceBarLayoutFor(const QFont& Font, int Height) {
    return DifferenceBarLayout(Height, TextMetricsOf(Font));
}

void PaintDifferenceBar(QPainter& Canvas, const TDiffBarLayout& Bar, const QColor& Text) {
    // Without antialiasing, band edges fill whole pixels and do not blend into their neighbours.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    for (const TDiffBarBand& Band : Bar.Bands)
        Canvas.fillRect(ToQRect(Band.Box), FromPixel(Band.Colour));
    Canvas.setPen(Text);
    TextAt(Canvas, Bar.Caption);
    for (const TDiffBarTick& Tick : Bar.Ticks) {
        Canvas.drawLine(Tick.Left, Tick.Y, Tick.Right, Tick.Y);
        TextAt(Canvas, Tick.Label);
    }
    // Both swatches go through one loop by taking their addresses in a braced list.
    for (const TDiffBarSwatch* Swatch : {&Bar.OnlyA, &Bar.OnlyB}) {
        Canvas.fillRect(ToQRect(Swatch->Box), FromPixel(Swatch->Colour));
        TextAt(Canvas, Swatch->Label);
    }
}

void PaintCompareChart(QPainter& Canvas, TChartKind Kind, const TAntennaData& A,
                       const TAntennaData& B, const std::string& NameA, const std::string& NameB) {
    PaintChartPaper(Canvas);
    const TChartLayout Layout =
        CompareChartLayout(Kind, Canvas.device()->width(), Canvas.device()->height(),
                           TextMetricsOf(Canvas.font()), NameA, NameB);
    const TCompareChart Chart = CompareChartScene(Kind, A, B, Layout);
    PaintChartScene(Canvas, Chart.Scene);
    // The difference's own scale, in its curve's colour.
    Canvas.setPen(
        QColor(CompareColourDifference.R, CompareColourDifference.G, CompareColourDifference.B));
    // The labels come after the scene so that they sit on top of it, in the pen set just above.
    for (const TDiffBarLabel& Label : Chart.DifferenceLabels)
        TextAt(Canvas, Label);
}

} // namespace vantreo
