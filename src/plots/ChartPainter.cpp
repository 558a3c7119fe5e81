#include "plots/ChartPainter.h"

#include "plots/ChartGeometry.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace vantreo {

namespace {

TChartFrame FrameOf(const QPainter& Canvas) {
    return ChartFrameFor(Canvas.font(), Canvas.device()->width(), Canvas.device()->height());
}

// Text with its top-left corner at (X, Y), as the charts place their labels.
void TextOut(QPainter& Canvas, int X, int Y, const QString& Text) {
    const QFontMetrics Metrics(Canvas.font());
    Canvas.drawText(X, Y + Metrics.ascent(), Text);
}

QColor TextColour(const QPainter& Canvas) {
    const auto* Widget = dynamic_cast<const QWidget*>(Canvas.device());
    return Widget != nullptr ? Widget->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

void PaintScene(QPainter& Canvas, const TChartScene& Scene) {
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    // Text in the antenna's colour exactly, as the curve beside it.
    QFont Font = Canvas.font();
    Font.setStyleStrategy(QFont::NoAntialias);
    Canvas.setFont(Font);
    const QColor Text = TextColour(Canvas);
    const QFontMetrics Metrics(Canvas.font());
    const QPen Black(Qt::black, 1, Qt::SolidLine);
    for (const TGridLine& Line : Scene.Grid) {
        Canvas.setPen(Text);
        TextOut(Canvas, Line.LabelTopLeft.X, Line.LabelTopLeft.Y,
                QString::fromStdString(Line.Label));
        Canvas.setPen(Black);
        Canvas.drawLine(Line.From.X, Line.From.Y, Line.To.X, Line.To.Y);
    }
    for (const TTick& Tick : Scene.Ticks) {
        const QString Label = QString::fromStdString(Tick.Label);
        Canvas.setPen(Text);
        TextOut(Canvas, CentredLeft(Tick.X, Metrics.horizontalAdvance(Label)), Tick.LabelTop,
                Label);
        Canvas.setPen(Black);
        Canvas.drawLine(Tick.From.X, Tick.From.Y, Tick.To.X, Tick.To.Y);
    }
    for (const TChartSeries& Series : Scene.Series) {
        const QColor Colour(Series.Colour.R, Series.Colour.G, Series.Colour.B);
        Canvas.setPen(QPen(Colour, 1, Qt::SolidLine));
        for (std::size_t I = 1; I < Series.Curve.size(); ++I)
            Canvas.drawLine(Series.Curve[I - 1].X, Series.Curve[I - 1].Y, Series.Curve[I].X,
                            Series.Curve[I].Y);
        TextOut(Canvas, Series.LegendTopLeft.X, Series.LegendTopLeft.Y,
                QString::fromStdString(Series.Name));
    }
}

} // namespace

TChartFrame ChartFrameFor(const QFont& Font, int Width, int Height) {
    const QFontMetrics Metrics(Font);
    return ChartFrame(Width, Height, Metrics.horizontalAdvance(QStringLiteral("40 dB ")),
                      Metrics.height());
}

void PaintDistanceChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                        int PlotMaxDb) {
    PaintScene(Canvas, DistanceChart(Antennas, FrameOf(Canvas), PlotMinDb, PlotMaxDb));
}

void PaintElevationChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                         int PlotMaxDb) {
    PaintScene(Canvas, ElevationChart(Antennas, FrameOf(Canvas), PlotMinDb, PlotMaxDb));
}

void PaintAzimuthChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb,
                       bool Smooth) {
    PaintScene(Canvas, AzimuthChart(Antennas, FrameOf(Canvas), Smooth, PlotMinDb, PlotMaxDb));
}

} // namespace vantreo
