/*
 * Draws the polar image and the colour bar with Qt from plain-number layouts. ToQImage copies the
 * pixel rows so that Qt can draw them, and PaintColourBar turns a TColourBarLayout into filled
 * bands, ticks and labels.
 */
#include "window/AntennaTabPainter.h"

#include "plots/PolarLayout.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {
QColor FromCanvasColour(std::uint32_t Colour) {
    // Canvas colours hold red in the low byte, so bits 0-7, 8-15 and 16-23 are red, green and
    // blue.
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

void PaintPolarImage(QPainter& Canvas, const TBitmap32& Image, int Side) {
    // The image's width stands for its size, as the polar images are square.
    const bool Sharp = WholeNumberZoom(Side, Canvas.device()->devicePixelRatioF(), Image.Width());
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, !Sharp);
    Canvas.drawImage(QRect(0, 0, Side, Side), ToQImage(Image));
}

void PaintColourBar(QPainter& Canvas, const TColourBarLayout& Bar) {
    Canvas.fillRect(0, 0, Bar.Width, Bar.Height, Qt::black);
    for (const TColourBand& Band : Bar.Bands)
        Canvas.fillRect(QRectF(Band.Left, Band.Top, Band.Width, Band.Height),
                        FromCanvasColour(Band.CanvasColour));
    const QFontMetrics Metrics(Canvas.font());
    const QColor Silver(192, 192, 192);
    // Every tick equally thick: whole pixels, one per zoom step.
    const int Thickness = std::max(1, static_cast<int>(std::lround(Bar.Zoom)));
    for (const TColourBarTick& Tick : Bar.Ticks) {
        // Centres the tick on Y: at zoom 2.6 the thickness is 3 and the tick starts one pixel
        // above Y.
        const int Top = static_cast<int>(std::lround(Tick.Y - (Thickness - 1) / 2.0));
        const int Left = static_cast<int>(std::lround(Tick.Left));
        Canvas.fillRect(Left, Top, static_cast<int>(std::lround(Tick.Right)) - Left, Thickness,
                        Silver);
        Canvas.setPen(Qt::white);
        // LabelTop is the top of the text box, while drawText places the baseline, hence the
        // ascent.
        Canvas.drawText(QPointF(Tick.LabelLeft, Tick.LabelTop + Metrics.ascent()),
                        QString::fromStdString(Tick.Label));
    }
}

} // namespace vantreo
