/*
 * Paints the widget by handing OnPaint a QPainter with antialiasing off; without a handler nothing
 * is drawn.
 */
#include "window/PaintBox.h"

#include <QPainter>

namespace vantreo {

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint)
        return;
    QPainter Canvas(this);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    OnPaint(*this, Canvas);
}

} // namespace vantreo
