#pragma once
// The host of the model's windows on the screen: every visible top-level window of the process gets one
// QWidget that shows the window composed with its children, its title and geometry; the widget's input
// becomes the window messages (see gui_display/input.h). The host follows the model after every pass of the loop;
// SyncDisplay brings it up to date at once.

#include <vector>

#include "framework/types.h"
#include "gui_display/api.h"
#include "window/window_model.h"

class QWidget;
class QEvent;

namespace gui {

// Makes widgets for the visible top-level windows and drops those of hidden or destroyed ones, updates
// titles, geometry, enabled state and pixels (of the windows painted since the last sync).
GUI_DISPLAY_API void SyncDisplay();
// The widget showing the top-level window (or the top-level window above a child); nullptr when none is
// shown. The widget belongs to the host.
GUI_DISPLAY_API QWidget* WidgetOf(HWND window);
// The top-level window a widget of the host shows, 0 for any other widget.
GUI_DISPLAY_API HWND WindowOfWidget(const QWidget* widget);
// Windows of the class are the window system's pop-ups (drop lists, tips): shown above the others,
// never framed, placed or focused by a window manager. Class names compare without case.
GUI_DISPLAY_API void RegisterPopupClass(const char* class_name);
// The window's place counts the window manager's frame (window::CountFrameInRect), with the frame the
// manager gave the program's windows so far, so that its first layout already has its real client area.
GUI_DISPLAY_API void CountFrameInRect(HWND window);
// Delivers a Qt event to the widget of the window's top-level window, as the window system would; false
// when that window has no widget (it is hidden, or the application does not exist).
GUI_DISPLAY_API bool SendQtEvent(HWND window, QEvent& event);
// The shown top-level widgets that show no window of the model and are dialogs to the window system (not
// its pop-ups and tips): the message boxes and the common dialogs, topmost first, the modal one in front
// leading.
GUI_DISPLAY_API std::vector<QWidget*> ShownSystemDialogs();
// One of those or a pop-up menu is shown: Qt runs a loop of its own, in which the program's loop makes no
// passes. Meanwhile the host paints the windows and follows the model from a timer of that loop.
GUI_DISPLAY_API bool InSystemLoop();

}  // namespace gui
