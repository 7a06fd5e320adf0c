#pragma once
// The window manager's frame around a shown top-level widget, as the manager last announced it.

#include <QMargins>

class QWidget;

namespace gui::detail {

// The frame's margins (left, top, right, bottom) around the widget's client area. On X they are read from
// the window's _NET_FRAME_EXTENTS whenever the manager changed it; elsewhere they are Qt's.
QMargins FrameExtentsOf(const QWidget& widget);

}  // namespace gui::detail
