#pragma once
// The window manager's frame around a shown top-level widget, as the manager last announced it, and the
// state it gave the widget.

#include <xcb/xcb.h>

#include <QMargins>
#include <QRect>
#include <cstdint>
#include <vector>

#include "gui_display/api.h"

class QWidget;

namespace gui::detail {

// The frame's margins (left, top, right, bottom) around the widget's client area. On X they are read from
// the window's _NET_FRAME_EXTENTS whenever the manager changed it; elsewhere they are Qt's.
QMargins FrameExtentsOf(const QWidget& widget);

// The window manager has the shown widget maximised or full-screen, though Qt may not know it yet.
bool MaximisedOnScreen(const QWidget& widget);

// Asks the window system to put the shown widget at the place, whatever place Qt believes it holds (Qt
// takes its place from the configures it hears of, and a late one of an earlier place misleads it).
// False where there is no X server to ask.
bool PlaceOnScreen(const QWidget& widget, const QRect& rect);

// The shown widget's client area on screen as the X server has it now: Qt's place may still wait for
// configures on their way. Qt's place where there is no X server to ask.
QRect PlaceShown(const QWidget& widget);

// Sends what the program asked of the window system so far at once (a raise another program's request is
// to follow), rather than when its loop waits next.
void FlushRequests();

// A window manager put some window of the program into a frame of its own, whether or not it announces
// the frame's extents (weston's X window manager announces none).
bool FramedByWindowManager();
// The X event tells of such a framing: a window of the program put into a window that is none of the
// screens' roots.
GUI_DISPLAY_API bool IsFraming(const xcb_generic_event_t& event, const std::vector<std::uint32_t>& roots);

// The X server mapped the shown widget. A window manager frames a window before it maps it, so once the
// server has it mapped, a framing has been heard of. Off X: shown.
bool MappedOnScreen(const QWidget& widget);

// How often the manager announced the shown widget's frame anew (0 where nothing is announced).
unsigned FrameAnnouncementsOf(const QWidget& widget);

}  // namespace gui::detail
