/*
 * Works out where a window opens: the usable area of its screen, and a rectangle centred over its
 * owner that is shrunk and shifted so the window and its frame stay on that area.
 */
#include "window/Placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vantreo {

namespace {
// In screen pixels.
constexpr QSize FrameAllowance(8, 32);
} // namespace

// Dividing by the device pixel ratio keeps the frame's size on screen fixed: at a ratio of 2, the
// 8 x 32 screen pixels become 4 x 16 logical pixels.
QSize FrameAllowanceOf(const QWidget& Window) {
    return (QSizeF(FrameAllowance) / Window.devicePixelRatioF()).toSize();
}

QRect AvailableAreaOf(const QWidget& Window, QSize Fallback) {
    QScreen* Screen =
        Window.isVisible() ? Window.screen() : QGuiApplication::screenAt(QCursor::pos());
    if (Screen == nullptr)
        Screen = QGuiApplication::primaryScreen();
    return Screen != nullptr ? Screen->availableGeometry() : QRect(QPoint(0, 0), Fallback);
}

QRect PlacementOver(const QWidget& Owner, const QWidget& Window, const QRect& Available) {
    const QSize Frame = FrameAllowanceOf(Owner);
    // The minimum size hint is applied last, so it wins over the screen bound: a window whose
    // minimum exceeds the available area comes out larger than that area.
    QRect Placed(QPoint(0, 0), Window.size()
                                   .boundedTo(Available.size() - Frame)
                                   .expandedTo(Window.minimumSizeHint()));
    Placed.moveCenter(Owner.geometry().center());
    // Right and bottom are clamped before left and top, so when the window cannot fit, its left
    // edge and its top, below the title bar room, are the edges kept on the screen.
    Placed.moveRight(std::min(Placed.right(), Available.right() - Frame.width()));
    Placed.moveBottom(std::min(Placed.bottom(), Available.bottom() - Frame.height()));
    Placed.moveLeft(std::max(Placed.left(), Available.left()));
    Placed.moveTop(std::max(Placed.top(), Available.top() + Frame.height()));
    return Placed;
}

} // namespace vantreo
