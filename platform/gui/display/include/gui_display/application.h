#pragma once
// The display part of the window layer: the display installed over the process's Qt application (which
// EnsureQtApplication of the drawing core alone makes) and the event loop that lets the window model's
// loops (RunMessageLoop, DoModal) wait in Qt's. Above the drawing core (platform/gui),
// below the controls and dialogs; the host of the windows, input, cursors, menus and scroll bars sit beside
// it in this folder.

#include "gui_display/api.h"
#include "window/message_loop.h"

class QApplication;

namespace gui {

class GUI_DISPLAY_API Application {
 public:
  // The process's display, installed on first call over EnsureQtApplication's application: the Qt event
  // loop and the window host.
  static Application& Instance();
  static bool Exists();

  // The Qt application; only while HasWidgets().
  QApplication& qt() const { return *qt_; }
  // False when a plain Qt application without widgets was there first: windows then stay without widgets.
  bool HasWidgets() const { return qt_ != nullptr; }
  // A platform a person sees (not "offscreen" or "minimal").
  bool HasDisplay() const;

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  explicit Application(QApplication* qt);
  QApplication* qt_;
};

// Makes the application when there is none; the spelling the rest of the layer uses.
inline Application& EnsureApplication() { return Application::Instance(); }
// The end of the desktop session: every top-level window of the process is asked with WM_QUERYENDSESSION,
// topmost first, until one refuses; then each is told with WM_ENDSESSION whether the session ends. True when
// none refused. The window system's request (QGuiApplication::commitDataRequest) comes here.
GUI_DISPLAY_API bool QueryEndSession();
// False before the application exists, and on the offscreen and minimal platforms.
GUI_DISPLAY_API bool HasDisplay();

// Waits in Qt's event loop: the work sources' sockets wake it (QSocketNotifier), a timer ends the wait at the
// model's next window timer, and Qt's events (input, window-system requests) are handled in every pass.
class GUI_DISPLAY_API QtEventLoop : public window::EventLoop {
 public:
  void Wait(int timeout_ms) override;
};

}  // namespace gui
