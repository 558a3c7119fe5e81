/*
 * A tab page for one chart kind: a paint box that draws the chart, and below it a wrapped caption
 * plus a Smooth check box for rows that name one. Rows is the fixed table of the three kinds with
 * their object names and captions. The page reads the shared TShown through a reference each time
 * it paints or answers a pointer query. It rebuilds the chart layout from the box's current font
 * and size on each call, so read-outs, legend hits and tooltips follow what the present size would
 * paint. The minimum sizes are set only when FitToFont runs, from the line height at that time.
 */
#include "window/ChartPage.h"

#include "plots/ChartKinds.h"
#include "plots/ChartLayout.h"
#include "plots/Readout.h"
#include "window/ChartPainter.h"
#include "window/PaintBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QToolTip>

namespace vantreo {

namespace {
// The page's margins and the room between chart and caption, as designed.
constexpr int PageMargin = 16;
constexpr int PageSpacing = 12;
// The caption starts under the plot, not under the axis labels.
constexpr int CaptionIndent = 48;
// The smallest chart that stays readable, in text heights.
constexpr int ChartMinimumWidthInLines = 24;
// With a line height of 16 the chart is at least 384 x 96 pixels.
constexpr int ChartMinimumHeightInLines = 6;

constexpr TChartPageRow Rows[] = {
    {TChartKind::ckDistance, "Distance", " Distance ", "Label3",
     "Plot of weighted average signal-to-noise ratio (SNR) in dB versus satellite ground "
     "distance in km.",
     nullptr},
    {TChartKind::ckElevation, "Elevation", "Elevation ", "Label1",
     "Plot of weighted average signal-to-noise ratio (SNR) in dB versus satellite elevation in "
     "degrees.",
     nullptr},
    {TChartKind::ckAzimuth, "Azimuth", " Azimuth ", "Label2",
     "Plot of weighted average signal-to-noise ratio (SNR) in dB versus satellite azimuth angle "
     "in degrees, where elevation is in the range 5 to 20 degrees.",
     "CheckBoxSmoothAz"},
};

QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

QRect LegendArea(const TLegendEntry& Entry, const TChartLayout& Layout) {
    // An entry's hit area starts at its top left corner, is as wide as the entry, and is as tall
    // as the whole frame.
    return {Entry.TopLeft.X, Entry.TopLeft.Y, Entry.Width, Layout.Frame.H};
}
} // namespace

std::span<const TChartPageRow> ChartPageRows() {
    return Rows;
}

TChartPage::TChartPage(const TChartPageRow& Row, const TShown& Shown, QWidget* Parent)
    : QWidget(Parent), FRow(Row), FShown(Shown), FBox(new TPaintBox(this)),
      FCaption(new QLabel(QString::fromUtf8(Row.Caption), this)) {
    setObjectName(QStringLiteral("TabSheet") + Row.Name);
    FBox->setObjectName(QStringLiteral("PaintBox") + Row.Name);
    QSizePolicy BoxPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only the box stretches vertically, so extra height goes to the chart and the caption keeps
    // its minimum.
    BoxPolicy.setVerticalStretch(1);
    FBox->setSizePolicy(BoxPolicy);
    FBox->OnPaint = [this](TPaintBox&, QPainter& Canvas) { Paint(Canvas); };
    FCaption->setObjectName(Row.CaptionName);
    FCaption->setWordWrap(true);
    FCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy CaptionPolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    CaptionPolicy.setHorizontalStretch(1);
    FCaption->setSizePolicy(CaptionPolicy);

    auto* Page = new QVBoxLayout(this);
    Page->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    Page->setSpacing(PageSpacing);
    Page->addWidget(FBox);
    auto* CaptionRow = new QHBoxLayout;
    CaptionRow->addSpacing(CaptionIndent);
    CaptionRow->addWidget(FCaption);
    // Only a row that names a check box gets one, placed at the top of the caption row.
    if (Row.SmoothName != nullptr) {
        FSmooth = new QCheckBox("Smooth", this);
        FSmooth->setObjectName(Row.SmoothName);
        CaptionRow->addWidget(FSmooth, 0, Qt::AlignTop);
    }
    Page->addLayout(CaptionRow);
}

void TChartPage::FitToFont() {
    const int Line = fontMetrics().height();
    const int Width = ChartMinimumWidthInLines * Line;
    FBox->setMinimumSize(Width, ChartMinimumHeightInLines * Line);
    // A tab page does not pass on how tall a wrapped caption grows as it
    // narrows: the caption asks for the lines it needs beside the narrowest
    // chart.
    const QLayout* Row = FCaption->parentWidget()->layout()->itemAt(1)->layout();
    int Beside = 0;
    for (int I = 0; I < Row->count(); ++I)
        if (const QWidget* Other = Row->itemAt(I)->widget(); Other != FCaption)
            Beside += (Other != nullptr ? Other->sizeHint() : Row->itemAt(I)->sizeHint()).width() +
                      Row->spacing();
    // The caption is measured at the chart's minimum width less everything beside it.
    FCaption->setMinimumHeight(FCaption->heightForWidth(Width - Beside));
}

TChartLayout TChartPage::CurrentLayout() const {
    return ChartLayoutFor(FRow.Kind, FBox->font(), FBox->width(), FBox->height(),
                          *FShown.Antennas, FShown.PlotMinDb, FShown.PlotMaxDb);
}

void TChartPage::Paint(QPainter& Canvas) const {
    // Paper, then curves, then any notice, so the notice is drawn over the chart.
    PaintChartPaper(Canvas);
    PaintChart(Canvas, FRow.Kind, *FShown.Antennas, FShown.PlotMinDb, FShown.PlotMaxDb,
               FShown.Smooth, FShown.HiddenCurves());
    if (!FShown.Notice.empty())
        PaintChartNotice(Canvas, FShown.Notice);
}

std::string TChartPage::ReadoutAt(QPoint At) const {
    const auto Readout = ChartReadoutAt(FRow.Kind, *FShown.Antennas, CurrentLayout().Frame, FShown.Smooth,
                                        FShown.PlotMinDb, FShown.PlotMaxDb, At.x(), At.y());
    return Readout ? ChartReadoutText(*Readout) : std::string();
}

QString TChartPage::ValuesTip(QPoint At) const {
    const std::optional<TChartValues> Values =
        ChartValuesAt(FRow.Kind, *FShown.Antennas, CurrentLayout().Frame, FShown.Smooth, At.x(), At.y(),
                      FShown.HiddenCurves());
    // Nothing is shown outside the plot box or when every curve is hidden.
    if (!Values || Values->Readings.empty())
        return {};
    // On white whatever the tooltip's colours, as the curves are drawn.
    QString Tip = "<table bgcolor=\"#ffffff\" cellspacing=\"0\" cellpadding=\"1\">"
                  "<tr><td><font color=\"#000000\"><b>" +
                  ToQt(ChartValuesHeading(*Values)).toHtmlEscaped() + "</b></font></td></tr>";
    for (const TCurveReading& Reading : Values->Readings) {
        const QColor Colour(Reading.Colour.R, Reading.Colour.G, Reading.Colour.B);
        // Names are escaped because the text goes into HTML, where < or & would break the markup.
        Tip += "<tr><td><font color=\"" + Colour.name() + "\">\u25A0 " +
               ToQt(CurveReadingText(Reading)).toHtmlEscaped() + "</font></td></tr>";
    }
    return Tip + "</table>";
}

std::optional<std::string> TChartPage::LegendNameAt(QPoint At) const {
    const TChartLayout Chart = CurrentLayout();
    for (const TLegendEntry& Entry : Chart.Legend)
        if (LegendArea(Entry, Chart).contains(At))
            return Entry.Name;
    return std::nullopt;
}

void TChartPage::ShowTip(QPoint At, QPoint GlobalAt) {
    const TChartLayout Chart = CurrentLayout();
    for (const TLegendEntry& Entry : Chart.Legend) {
        const QRect Area = LegendArea(Entry, Chart);
        // The full name is shown only for elided entries; passing Area lets Qt hide the tip once
        // the pointer leaves it.
        if (Entry.Elided() && Area.contains(At)) {
            QToolTip::showText(GlobalAt, ToQt(Entry.Name), FBox, Area);
            return;
        }
    }
    // Elsewhere over the plot: every curve's value under the pointer.
    if (const QString Values = ValuesTip(At); !Values.isEmpty())
        QToolTip::showText(GlobalAt, Values, FBox);
    else
        QToolTip::hideText();
}

} // namespace vantreo
