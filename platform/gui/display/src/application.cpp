#include "gui_display/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <vector>

#include "display_host_internal.h"
#include "gui/qt_application.h"
#include "gui/system_metrics.h"
#include "gui_display/scroll_bar.h"
#include "win/trace.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

constexpr int kIdleWaitMs = 50;

gui::Application* g_application = nullptr;

RECT ToRect(const QRect& rect) { return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

// A real screen's size and work area, so that the maximised frame fills it; without a display the
// classic screen stays, which the pictures of the tests rely on.
void TakeScreenMetrics(const gui::Application& application) {
  if (!application.HasDisplay()) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    gui::SetScreenMetrics(ToRect(screen->geometry()), ToRect(screen->availableGeometry()));
}

}  // namespace

namespace gui {

Application::Application(QApplication* qt) : qt_(qt) {}

Application& Application::Instance() {
  if (!g_application) {
    static Application application(EnsureQtApplication());
    g_application = &application;
    static QtEventLoop loop;
    window::SetEventLoop(&loop);
    TakeScreenMetrics(application);
    RegisterScrollBarClass();
    detail::StartHost();
    // The window system's end of the session becomes WM_QUERYENDSESSION and WM_ENDSESSION.
    if (QApplication* qt = application.HasWidgets() ? &application.qt() : nullptr) {
      QObject::connect(qt, &QGuiApplication::commitDataRequest, qt, [](QSessionManager& manager) {
        if (!manager.allowsInteraction() || !QueryEndSession()) manager.cancel();
      });
    }
  }
  return *g_application;
}

bool Application::Exists() { return g_application != nullptr; }

bool Application::HasDisplay() const {
  if (!qt_) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

bool QueryEndSession() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  bool ending = true;
  for (const HWND window : windows)
    if (ending && IsWindow(window) && !::SendMessage(window, WM_QUERYENDSESSION, 0, 0)) ending = false;
  for (const HWND window : windows)
    if (IsWindow(window)) ::SendMessage(window, WM_ENDSESSION, ending ? TRUE : FALSE, 0);
  return ending;
}

bool HasDisplay() { return Application::Exists() && Application::Instance().HasDisplay(); }

void QtEventLoop::Wait(int timeout_ms) {
  detail::SyncHost();
  if (timeout_ms < 0) timeout_ms = kIdleWaitMs;
  window::Clock& clock = window::TheClock();
  if (!clock.IsReal()) {
    // Time moves only when told: handle what Qt has and let the wait pass at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    clock.Idle(timeout_ms);
    return;
  }
  // The notifiers live only for this wait, so that a socket left readable does not spin a nested Qt loop.
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
  for (const window::WorkSource& source : window::WorkSources())
    if (source.fd >= 0) notifiers.push_back(std::make_unique<QSocketNotifier>(source.fd, QSocketNotifier::Read));
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(timeout_ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace gui
