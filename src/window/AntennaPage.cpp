/*
 * A page for one antenna: a paint box that draws the polar image with its labels, and a colour bar
 * beside it. Arrange takes the layout from AntennaPageLayout with the font's text height and
 * widest label, then sets the map's geometry and the bar's zoom and position. It runs at
 * construction, on every resize and on every font change. Painting and read-outs read the shared
 * TShown through a reference, so it has to outlive the page.
 */
#include "window/AntennaPage.h"

#include "plots/AntennaTab.h"
#include "plots/PolarLayout.h"
#include "plots/Readout.h"
#include "window/AntennaTabPainter.h"
#include "window/ColourBar.h"
#include "window/PaintBox.h"
#include "window/PolarLabelsPainter.h"

#include <QEvent>

namespace vantreo {

namespace {
TAntennaPageLayout LayoutFor(const QWidget& Page, int Width, int Height) {
    return AntennaPageLayout(Width, Height, TColourBar::TextHeight(Page.font()),
                             TColourBar::WidestLabel(Page.font()));
}

QRect ToQt(const TRect& R) {
    // TRect's right and bottom lie outside it, while QRect's two-point form includes both corners:
    // Left 8, Right 408 gives a QRect 400 pixels wide.
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}
} // namespace

TAntennaPage::TAntennaPage(int N, std::string Name, const TShown& Shown, QWidget* Parent)
    : QWidget(Parent), FNumber(N), FShown(Shown), FName(std::move(Name)),
      FMap(new TPaintBox(this)), FBar(new TColourBar(this)) {
    setObjectName(QStringLiteral("TabSheetAnt%1").arg(N));
    FMap->setObjectName(QStringLiteral("PaintBoxAnt%1").arg(N));
    FMap->SetTag(N);
    FMap->OnPaint = [this](TPaintBox&, QPainter& Canvas) { PaintMap(Canvas); };
    FBar->setObjectName(QStringLiteral("PaintBoxAntScale%1").arg(N));
    FBar->SetTag(N);
    ShowMode();
    Arrange();
}

void TAntennaPage::ShowMode() {
    FMap->setToolTip(QString::fromStdString(PolarHint(FShown.ByElevation)));
    FMap->setToolTipDuration(HintHidePause);
    FMap->update();
}

void TAntennaPage::PaintMap(QPainter& Canvas) const {
    // An antenna number past the images paints nothing.
    if (static_cast<std::size_t>(FNumber) >= FShown.Images.size())
        return;
    // The smaller side is used in case the map box is not square, so the map stays square.
    const int Side = std::min(FMap->width(), FMap->height());
    PaintPolarImage(Canvas, FShown.Images[static_cast<std::size_t>(FNumber)].Shown(FShown.ByElevation),
                    Side);
    PaintMapLabels(Canvas, FShown.ByElevation, Side);
}

std::string TAntennaPage::ReadoutAt(QPoint At) const {
    if (FNumber >= FShown.Antennas->Count())
        return {};
    const int Side = std::min(FMap->width(), FMap->height());
    const auto Readout =
        PolarReadoutAt(FShown.Antennas->Items(FNumber), FShown.ByElevation, At.x(), At.y(), Side);
    return Readout ? PolarReadoutText(*Readout) : std::string();
}

QSize TAntennaPage::minimumSizeHint() const {
    // A page of 0 x 0 fits no map; only the minimums, taken from the smallest map, are used here.
    const TAntennaPageLayout Layout = LayoutFor(*this, 0, 0);
    return {Layout.MinimumWidth, Layout.MinimumHeight};
}

// As much room as a map at its design side wants.
QSize TAntennaPage::sizeHint() const {
    const TColourBarLayout Bar =
        ColourBarLayout(1, TColourBar::TextHeight(font()), TColourBar::WidestLabel(font()));
    return {2 * PageMargin + DesignMapSide + MapToBarGap + Bar.Width,
            2 * PageMargin + std::max(DesignMapSide, Bar.Height)};
}

void TAntennaPage::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Arrange();
}

void TAntennaPage::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // Both size hints depend on the font, so the parent layout must query them again.
        updateGeometry();
        Arrange();
    }
}

void TAntennaPage::Arrange() {
    const TAntennaPageLayout Layout = LayoutFor(*this, width(), height());
    FMap->setGeometry(ToQt(Layout.Map));
    FBar->SetZoom(Layout.Zoom);
    FBar->move(Layout.Bar.Left, Layout.Bar.Top);
}

} // namespace vantreo
