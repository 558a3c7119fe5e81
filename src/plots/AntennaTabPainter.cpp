/*
 * Paints a polar view and its colour scale with Qt. The image is copied into a QImage and
 * stretched over the given size. The scale is filled black, then the bar's strokes are laid down,
 * then each tick's line and label, sized from the painter's font.
 */
#include "plots/AntennaTabPainter.h"

#include "plots/AntennaTab.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace vantreo {

namespace {
// Canvas colours hold red in the low byte and blue in bits 16 to 23, so 0x0000FF is pure red.
QColor FromCanvasColour(std::uint32_t Colour) {
    return QColor(int(Colour & 0xFF), int((Colour >> 8) & 0xFF), int((Colour >> 16) & 0xFF));
}
} // namespace

QImage ToQImage(const TBitmap32& Image) {
    QImage Copy(Image.Width(), Image.Height(), QImage::Format_RGB32);
    for (int Y = 0; Y < Image.Height(); ++Y) {
        const TPixel* Source = Image.GetScanline(Y);
        auto* Target = reinterpret_cast<QRgb*>(Copy.scanLine(Y));
        for (int X = 0; X < Image.Width(); ++X)
            Target[X] = Source[X].Value | 0xFF000000u;
    }
    return Copy;
}

void PaintPolarImage(QPainter& Canvas, const TBitmap32& Image, int Width, int Height) {
    // Smoothing is off so each cell stays a sharp block of its own colour when stretched.
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Canvas.drawImage(QRect(0, 0, Width, Height), ToQImage(Image));
}

void PaintColourScale(QPainter& Canvas, int Width, int Height) {
    Canvas.fillRect(0, 0, Width, Height, Qt::black);
    for (const TColourBarStroke& Stroke : ColourBarStrokes())
        Canvas.fillRect(ColourBarX - ColourBarPen / 2, Stroke.Top, ColourBarPen,
                        Stroke.Bottom - Stroke.Top, FromCanvasColour(Stroke.CanvasColour));
    Canvas.setPen(QPen(QColor(192, 192, 192), 1));
    const QFontMetrics Metrics(Canvas.font());
    // ScaleTicks is given the font's line height, and each label is drawn in a box that tall,
    // starting at its tick's label corner and Width wide.
    for (const TScaleTick& Tick : ScaleTicks(Metrics.height())) {
        Canvas.setPen(QColor(192, 192, 192));
        Canvas.drawLine(ScaleTickLeft, Tick.Y, ScaleTickRight - 1, Tick.Y);
        Canvas.setPen(Qt::white);
        Canvas.drawText(QRect(Tick.LabelLeft, Tick.LabelTop, Width, Metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Tick.Label));
    }
}

} // namespace vantreo
