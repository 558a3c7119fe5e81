#pragma once

// Where the windows open: on the screen they are on (before that, the one
// under the pointer), never larger than it, with room kept for the frame a
// window manager adds.

#include <QRect>

class QWidget;

namespace vantreo {

// Room for a window manager's title bar and borders, in logical pixels of
// Window: a frame does not grow with the application's scale factor.
QSize FrameAllowanceOf(const QWidget& Window);

// The available area of Window's screen once shown, before that of the
// screen under the pointer; Fallback's size without a screen.
QRect AvailableAreaOf(const QWidget& Window, QSize Fallback);

// Window over Owner, as large as it wants where Available allows and never
// smaller than its minimum, kept on the screen with its frame.
QRect PlacementOver(const QWidget& Owner, const QWidget& Window, const QRect& Available);

} // namespace vantreo
