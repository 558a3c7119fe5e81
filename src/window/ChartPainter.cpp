/*
 * Turns a chart kind, the antenna list and a dB range into pixels with QPainter. PaintChart
 * measures the painter's device and font through ChartLayoutFor, which collects the antenna names
 * and gives ChartLayout a text measure built from QFontMetrics. ChartScene then yields grid lines,
 * ticks and series in device coordinates, and PaintChartScene draws them. PaintChartScene fills no
 * background, so PaintChartPaper has to run first; PaintChartNotice is a separate call for a
 * centred message.
 */
#include "window/ChartPainter.h"

#include "plots/ChartGeometry.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace vantreo {

namespace {

// The layout takes the whole paint device's size, so the chart fills the widget or image it is
// painted on.
TChartLayout LayoutOf(TChartKind Kind, const QPainter& Canvas, const TAntennaList& Antennas,
                      int PlotMinDb, int PlotMaxDb) {
    return ChartLayoutFor(Kind, Canvas.font(), Canvas.device()->width(), Canvas.device()->height(),
                          Antennas, PlotMinDb, PlotMaxDb);
}

// Text with its top-left corner at (X, Y), as the charts place their labels.
void TextOut(QPainter& Canvas, int X, int Y, const QString& Text) {
    // QPainter::drawText(x, y) puts the baseline at y; adding the ascent moves the text down until
    // its top sits at Y.
    const QFontMetrics Metrics(Canvas.font());
    Canvas.drawText(X, Y + Metrics.ascent(), Text);
}

// A hidden curve's legend entry: struck through, in a grey no curve has.
constexpr QColor HiddenEntry(170, 170, 170);

// An index past the end of Hidden counts as shown, so the default empty vector shows every series.
bool IsHidden(const std::vector<bool>& Hidden, std::size_t N) {
    return N < Hidden.size() && Hidden[N];
}

} // namespace

void PaintChartScene(QPainter& Canvas, const TChartScene& Scene, const std::vector<bool>& Hidden) {
    // Lines are drawn without antialiasing, so each one-pixel pen covers whole pixels.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    // Text in the antenna's colour exactly, as the curve beside it.
    QFont Font = Canvas.font();
    Font.setStyleStrategy(QFont::NoAntialias);
    // The font change is not undone before returning, so the caller's painter keeps the
    // no-antialias font afterwards.
    Canvas.setFont(Font);
    // The paper is white on every desktop, so the text is black on it.
    const QColor Text(Qt::black);
    const QFontMetrics Metrics(Canvas.font());
    const QPen Black(Qt::black, 1, Qt::SolidLine);
    // Each label is drawn in the text colour before its line, then the pen turns black for the
    // line; an empty label leaves only the line.
    for (const TGridLine& Line : Scene.Grid) {
        Canvas.setPen(Text);
        if (!Line.Label.empty())
            TextOut(Canvas, Line.LabelTopLeft.X, Line.LabelTopLeft.Y,
                    QString::fromStdString(Line.Label));
        Canvas.setPen(Black);
        Canvas.drawLine(Line.From.X, Line.From.Y, Line.To.X, Line.To.Y);
    }
    // A tick label is centred on Tick.X by its advance width, with its top at Tick.LabelTop.
    for (const TTick& Tick : Scene.Ticks) {
        const QString Label = QString::fromStdString(Tick.Label);
        Canvas.setPen(Text);
        if (!Label.isEmpty())
            TextOut(Canvas, CentredLeft(Tick.X, Metrics.horizontalAdvance(Label)), Tick.LabelTop,
                    Label);
        Canvas.setPen(Black);
        Canvas.drawLine(Tick.From.X, Tick.From.Y, Tick.To.X, Tick.To.Y);
    }
    // Series N is matched with Hidden[N], so Hidden must be in the order of Scene.Series.
    for (std::size_t N = 0; N < Scene.Series.size(); ++N) {
        const TChartSeries& Series = Scene.Series[N];
        if (IsHidden(Hidden, N)) {
            QFont Struck = Canvas.font();
            Struck.setStrikeOut(true);
            // save and restore keep the struck font and grey pen to this one entry; the next
            // series starts from the normal font.
            Canvas.save();
            Canvas.setFont(Struck);
            Canvas.setPen(HiddenEntry);
            TextOut(Canvas, Series.LegendTopLeft.X, Series.LegendTopLeft.Y,
                    QString::fromStdString(Series.Name));
            Canvas.restore();
            continue;
        }
        const QColor Colour(Series.Colour.R, Series.Colour.G, Series.Colour.B);
        Canvas.setPen(QPen(Colour, 1, Qt::SolidLine));
        // Points are joined pairwise; a curve of fewer than two points draws no line but still
        // gets its legend entry.
        for (std::size_t I = 1; I < Series.Curve.size(); ++I)
            Canvas.drawLine(Series.Curve[I - 1].X, Series.Curve[I - 1].Y, Series.Curve[I].X,
                            Series.Curve[I].Y);
        TextOut(Canvas, Series.LegendTopLeft.X, Series.LegendTopLeft.Y,
                QString::fromStdString(Series.Name));
    }
}

TTextMetrics TextMetricsOf(const QFont& Font) {
    const QFontMetrics Metrics(Font);
    // The lambda holds its own copy of the metrics, so the measure stays usable after Font is
    // gone.
    return {[Metrics](const std::string& Text) {
                return Metrics.horizontalAdvance(QString::fromStdString(Text));
            },
            Metrics.height()};
}

TChartLayout ChartLayoutFor(TChartKind Kind, const QFont& Font, int Width, int Height,
                            const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb) {
    std::vector<std::string> Names;
    // Names are collected in list order, so ChartLayout sees them indexed as the antennas are.
    Names.reserve(static_cast<std::size_t>(Antennas.Count()));
    for (int N = 0; N < Antennas.Count(); ++N)
        Names.push_back(Antennas.Items(N).Name);
    return ChartLayout(Kind, Width, Height, TextMetricsOf(Font), Names, PlotMinDb, PlotMaxDb);
}

void PaintChart(QPainter& Canvas, TChartKind Kind, const TAntennaList& Antennas, int PlotMinDb,
                int PlotMaxDb, bool Smooth, const std::vector<bool>& Hidden) {
    // Layout, scene and painting are recomputed on every call, so each paint fits the device's
    // current size.
    PaintChartScene(Canvas,
                    ChartScene(Kind, Antennas,
                               LayoutOf(Kind, Canvas, Antennas, PlotMinDb, PlotMaxDb), Smooth,
                               PlotMinDb, PlotMaxDb),
                    Hidden);
}

void PaintChartPaper(QPainter& Canvas) {
    Canvas.fillRect(QRect(0, 0, Canvas.device()->width(), Canvas.device()->height()), Qt::white);
}

void PaintChartNotice(QPainter& Canvas, const std::string& Text) {
    const int Width = Canvas.device()->width();
    const int Height = Canvas.device()->height();
    // Room is the middle three quarters of the width and the middle half of the height; on 800 x
    // 400 the margin is 100 and Room is 600 x 200 at (100, 100).
    const int Margin = Width / 8;
    const QRect Room(Margin, Height / 4, Width - 2 * Margin, Height / 2);
    const QString Notice = QString::fromStdString(Text);
    constexpr int Flags = Qt::AlignCenter | Qt::TextWordWrap;
    // On white over the grid, so that the lines do not run through the words.
    const QRect Used = Canvas.boundingRect(Room, Flags, Notice).intersected(Room);
    Canvas.fillRect(Used.adjusted(-4, -4, 4, 4), Qt::white);
    Canvas.setPen(Qt::black);
    Canvas.drawText(Room, Flags, Notice);
}

} // namespace vantreo
