#include "window/AntennaPage.h"

#include "window/ColourBar.h"
#include "plots/PolarLayout.h"

#include <QEvent>

namespace vantreo {

namespace {
TAntennaPageLayout LayoutFor(const QWidget& Page, int Width, int Height) {
    return AntennaPageLayout(Width, Height, TColourBar::TextHeight(Page.font()),
                             TColourBar::WidestLabel(Page.font()));
}

QRect ToQt(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}
} // namespace

TAntennaPage::TAntennaPage(int N, std::string Name, QWidget* Parent)
    : QWidget(Parent), FName(std::move(Name)), FMap(new TPaintBox(this)),
      FBar(new TColourBar(this)) {
    setObjectName(QStringLiteral("TabSheetAnt%1").arg(N));
    FMap->setObjectName(QStringLiteral("PaintBoxAnt%1").arg(N));
    FMap->SetTag(N);
    FBar->setObjectName(QStringLiteral("PaintBoxAntScale%1").arg(N));
    FBar->SetTag(N);
    Arrange();
}

QSize TAntennaPage::minimumSizeHint() const {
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
