#include "window/PolarLabelsPainter.h"

#include "plots/PolarLabels.h"

#include <QFontMetrics>
#include <QPainter>

namespace vantreo {

namespace {
// Dark enough under white text on a white cell, light enough to let the
// rings show through.
constexpr QColor Backing(0, 0, 0, 170);
constexpr int Padding = 2;
} // namespace

void PaintMapLabels(QPainter& Canvas, bool ByElevation, int Side) {
    const QFontMetrics Metrics(Canvas.font());
    Canvas.save();
    Canvas.setPen(Qt::white);
    for (const TMapLabel& Label : PolarMapLabels(ByElevation, Side, Metrics.height())) {
        const QString Text = QString::fromStdString(Label.Text);
        QRectF Box(0, 0, Metrics.horizontalAdvance(Text) + 2 * Padding, Metrics.height());
        Box.moveCenter(QPointF(Label.X, Label.Y));
        Canvas.fillRect(Box, Backing);
        Canvas.drawText(Box, Qt::AlignCenter, Text);
    }
    Canvas.restore();
}

} // namespace vantreo
