#pragma once
// The way from the widgets' Qt input to the window messages: the target window (capture, the child under
// the mouse, the focus window), the message with its flags, the tracked key and button state, the filters.

#include "framework/types.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace gui::detail {

// Each answers true when a message was delivered. top is the top-level window the widget shows.
bool RouteMouse(HWND top, QWidget* widget, const QMouseEvent& event);
bool RouteWheel(HWND top, QWidget* widget, const QWheelEvent& event);
bool RouteKey(HWND top, const QKeyEvent& event);

// The mouse left the program's widget: a window watching for the mouse's leave hears of it.
void MouseLeftWidget();

// The widget that had the mouse last, which takes the cursor SetCursor sets; cleared when it goes.
QWidget* MouseWidget();
void ForgetWidget(const QWidget* widget);

}  // namespace gui::detail
