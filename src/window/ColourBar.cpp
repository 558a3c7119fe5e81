/*
 * Sizes and paints the polar maps' colour bar: SetZoom computes the layout from the zoom, the
 * font's text height and its widest label, resizes the widget to fit and schedules a repaint, and
 * paintEvent draws from that stored layout.
 */
#include "window/ColourBar.h"

#include "window/AntennaTabPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vantreo {

TColourBar::TColourBar(QWidget* Parent) : TPaintBox(Parent) {
    // Zoom 1 gives the bar a size before anything else sets it.
    SetZoom(1);
}

void TColourBar::SetZoom(double Zoom) {
    FLayout = ColourBarLayout(Zoom, TextHeight(font()), WidestLabel(font()));
    resize(FLayout.Width, FLayout.Height);
    update();
}

int TColourBar::TextHeight(const QFont& Font) {
    return QFontMetrics(Font).height();
}

int TColourBar::WidestLabel(const QFont& Font) {
    const QFontMetrics Metrics(Font);
    int Widest = 0;
    for (const std::string& Label : ColourBarLabels())
        Widest = std::max(Widest, Metrics.horizontalAdvance(QString::fromStdString(Label)));
    return Widest;
}

void TColourBar::paintEvent(QPaintEvent*) {
    QPainter Canvas(this);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    PaintColourBar(Canvas, FLayout);
}

} // namespace vantreo
