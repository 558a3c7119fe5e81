/*
 * Joins the Qt painter to the layout code that does without Qt: it measures text with the
 * painter's font, lays the chart out for the painter's whole device, turns the layout into a scene
 * and draws that scene. The layout is computed again on every paint, so a resized device or a
 * changed font takes effect on the next paint. Grid and ticks are drawn first, then each antenna's
 * curve and its legend text.
 */
#include "plots/ChartPainter.h"

#include "plots/ChartGeometry.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace vantreo {

namespace {

// The whole paint device is the chart's box.
TChartLayout LayoutOf(TChartKind Kind, const QPainter& Canvas, const TAntennaList& Antennas,
                      int PlotMinDb, int PlotMaxDb) {
    return ChartLayoutFor(Kind, Canvas.font(), Canvas.device()->width(), Canvas.device()->height(),
                          Antennas, PlotMinDb, PlotMaxDb);
}

// Text with its top-left corner at (X, Y), as the charts place their labels.
void TextOut(QPainter& Canvas, int X, int Y, const QString& Text) {
    // drawText takes a baseline, so adding the ascent puts the text's top at Y.
    const QFontMetrics Metrics(Canvas.font());
    Canvas.drawText(X, Y + Metrics.ascent(), Text);
}

QColor TextColour(const QPainter& Canvas) {
    // A widget gives the window-text colour of its palette; any other device, such as an image,
    // gets black.
    const auto* Widget = dynamic_cast<const QWidget*>(Canvas.device());
    return Widget != nullptr ? Widget->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

void PaintScene(QPainter& Canvas, const TChartScene& Scene) {
    // Antialiasing is off for the lines here and for the text below.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    // Text in the antenna's colour exactly, as the curve beside it.
    QFont Font = Canvas.font();
    Font.setStyleStrategy(QFont::NoAntialias);
    Canvas.setFont(Font);
    const QColor Text = TextColour(Canvas);
    // Taken after setFont, so label widths are measured with the font that draws them.
    const QFontMetrics Metrics(Canvas.font());
    const QPen Black(Qt::black, 1, Qt::SolidLine);
    // Each grid line sets the pen twice: its label in the text colour, then the line itself in
    // black.
    for (const TGridLine& Line : Scene.Grid) {
        Canvas.setPen(Text);
        if (!Line.Label.empty())
            TextOut(Canvas, Line.LabelTopLeft.X, Line.LabelTopLeft.Y,
                    QString::fromStdString(Line.Label));
        Canvas.setPen(Black);
        Canvas.drawLine(Line.From.X, Line.From.Y, Line.To.X, Line.To.Y);
    }
    for (const TTick& Tick : Scene.Ticks) {
        const QString Label = QString::fromStdString(Tick.Label);
        Canvas.setPen(Text);
        if (!Label.isEmpty())
            TextOut(Canvas, CentredLeft(Tick.X, Metrics.horizontalAdvance(Label)), Tick.LabelTop,
                    Label);
        Canvas.setPen(Black);
        Canvas.drawLine(Tick.From.X, Tick.From.Y, Tick.To.X, Tick.To.Y);
    }
    for (const TChartSeries& Series : Scene.Series) {
        const QColor Colour(Series.Colour.R, Series.Colour.G, Series.Colour.B);
        Canvas.setPen(QPen(Colour, 1, Qt::SolidLine));
        // Segments join consecutive points, so a curve of zero or one point draws nothing.
        for (std::size_t I = 1; I < Series.Curve.size(); ++I)
            Canvas.drawLine(Series.Curve[I - 1].X, Series.Curve[I - 1].Y, Series.Curve[I].X,
                            Series.Curve[I].Y);
        // The legend text is drawn with the curve's pen, and so in its colour.
        TextOut(Canvas, Series.LegendTopLeft.X, Series.LegendTopLeft.Y,
                QString::fromStdString(Series.Name));
    }
}

} // namespace

TTextMetrics TextMetricsOf(const QFont& Font) {
    const QFontMetrics Metrics(Font);
    // The lambda holds its own copy of the metrics, so the result does not depend on Font living
    // on.
    return {[Metrics](const std::string& Text) {
                return Metrics.horizontalAdvance(QString::fromStdString(Text));
            },
            Metrics.height()};
}

TChartLayout ChartLayoutFor(TChartKind Kind, const QFont& Font, int Width, int Height,
                            const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb) {
    std::vector<std::string> Names;
    // The raw names are passed; ChartLayout makes them printable.
    for (int N = 0; N < Antennas.Count(); ++N)
        Names.push_back(Antennas.Items(N).Name);
    return ChartLayout(Kind, Width, Height, TextMetricsOf(Font), Names, PlotMinDb, PlotMaxDb);
}

void PaintDistanceChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                        int PlotMaxDb) {
    const TChartKind Kind = TChartKind::ckDistance;
    // The distance and elevation charts pass false, since their curves ignore smoothing.
    PaintScene(Canvas,
               ChartScene(Kind, Antennas, LayoutOf(Kind, Canvas, Antennas, PlotMinDb, PlotMaxDb),
                          false, PlotMinDb, PlotMaxDb));
}

void PaintElevationChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                         int PlotMaxDb) {
    const TChartKind Kind = TChartKind::ckElevation;
    PaintScene(Canvas,
               ChartScene(Kind, Antennas, LayoutOf(Kind, Canvas, Antennas, PlotMinDb, PlotMaxDb),
                          false, PlotMinDb, PlotMaxDb));
}

void PaintAzimuthChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb,
                       bool Smooth) {
    const TChartKind Kind = TChartKind::ckAzimuth;
    PaintScene(Canvas,
               ChartScene(Kind, Antennas, LayoutOf(Kind, Canvas, Antennas, PlotMinDb, PlotMaxDb),
                          Smooth, PlotMinDb, PlotMaxDb));
}

} // namespace vantreo
