#include "gui_display/display_host.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display_host_internal.h"
#include "gui/qt_interaction.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_display/application.h"
#include "host_widget.h"
#include "win/codepage.h"
#include "window/message_loop.h"
#include "window/messages.h"

namespace {

constexpr DWORD kCaptionStyle = 0x00C00000u;  // WS_CAPTION

struct HostState {
  std::map<HWND, QPointer<gui::detail::HostWidget>> widgets;
  HWND foreground = 0;
  bool syncing = false;
  int source = 0;
};

HostState& State() {
  static HostState state;
  return state;
}

bool IsTopLevel(HWND window) { return IsWindow(window) && GetParent(window) == 0; }

std::set<std::string>& PopupClasses() {
  static std::set<std::string> classes;
  return classes;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A pop-up without a caption (a border alone is no caption) shows without frame and does not take the
// activation. Drop lists and tips bypass the window manager (override-redirect), which would otherwise
// frame, place and focus them.
void ApplyFrame(gui::detail::HostWidget& widget, HWND window) {
  const DWORD style = GetWindowStyle(window);
  if ((style & WS_POPUP) && (style & kCaptionStyle) != kCaptionStyle) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (PopupClasses().count(Lowered(GetWindowClassName(window)))) flags |= Qt::BypassWindowManagerHint;
    widget.setWindowFlags(flags);
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
  }
}

// The window's limits of the user's sizing.
void ApplyLimits(gui::detail::HostWidget& widget, HWND window) {
  MINMAXINFO limits{};
  ::SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
    widget.setMinimumSize(std::max<LONG>(0, limits.ptMinTrackSize.x), std::max<LONG>(0, limits.ptMinTrackSize.y));
  if (limits.ptMaxTrackSize.x > 0 && limits.ptMaxTrackSize.y > 0)
    widget.setMaximumSize(limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y);
}

gui::detail::HostWidget* MakeWidget(HWND window) {
  // The host owns its widgets; they are parentless top-level widgets, removed with deleteLater.
  auto* widget = new gui::detail::HostWidget(window);
  // Boxes and dialogs of the layers below find the widget of their owner by it.
  widget->setProperty(gui::kWindowProperty, QVariant::fromValue<qulonglong>(window));
  ApplyFrame(*widget, window);
  ApplyLimits(*widget, window);
  State().widgets[window] = widget;
  return widget;
}

void Drop(HWND window) {
  auto& widgets = State().widgets;
  const auto it = widgets.find(window);
  if (it == widgets.end()) return;
  if (it->second) {
    it->second->hide();
    // The widget may be inside one of its own event handlers.
    it->second->deleteLater();
  }
  widgets.erase(it);
}

void Update(gui::detail::HostWidget& widget, HWND window) {
  const QString title = QString::fromStdString(win::AnsiToUtf8(GetWindowTitle(window)));
  if (widget.windowTitle() != title) widget.setWindowTitle(title);
  RECT rect;
  GetWindowRect(window, &rect);
  widget.ApplyGeometry(
      QRect(rect.left, rect.top, std::max<LONG>(1, rect.right - rect.left), std::max<LONG>(1, rect.bottom - rect.top)));
  const bool enabled = IsWindowEnabled(window);
  if (widget.isEnabled() != enabled) widget.setEnabled(enabled);
  const auto icon = reinterpret_cast<HICON>(::SendMessage(window, WM_GETICON, ICON_BIG, 0));
  if (icon != widget.property("quillar_icon").value<void*>()) {
    widget.setProperty("quillar_icon", QVariant::fromValue<void*>(icon));
    widget.setWindowIcon(icon ? QIcon(QPixmap::fromImage(gui::IconImage(icon))) : QIcon());
  }
  widget.ShowChanges();
  if (!widget.isVisible()) {
    // The owner is the transient parent before the window is mapped: the window system reads it then
    // and keeps the window above its owner.
    const auto it = State().widgets.find(GetOwner(window));
    if (it != State().widgets.end() && it->second) {
      widget.winId();
      it->second->winId();
      if (widget.windowHandle() && it->second->windowHandle())
        widget.windowHandle()->setTransientParent(it->second->windowHandle());
    }
    widget.show();
  }
  const bool minimized = IsIconic(window);
  if (minimized != widget.isMinimized()) {
    if (minimized)
      widget.showMinimized();
    else
      widget.showNormal();
  }
  // The user's drag of the window by its system menu's "Verschieben" is the window system's.
  if (gui::TakeSystemMoveRequest(window) && widget.windowHandle()) widget.windowHandle()->startSystemMove();
}

bool OwnedBy(HWND window, HWND owner) {
  for (HWND above = GetOwner(window); above; above = GetOwner(above))
    if (above == owner) return true;
  return false;
}

// Owned windows stay above their owner, as the original system keeps them: after the owner is raised
// (without a window manager nothing else would), its owned windows follow in the model's order.
void RaiseOwnedWindows(HWND owner) {
  std::vector<HWND> order;  // topmost first
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&order));
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!OwnedBy(*it, owner)) continue;
    const auto widget = State().widgets.find(*it);
    if (widget != State().widgets.end() && widget->second && widget->second->isVisible()) widget->second->raise();
  }
}

}  // namespace

namespace gui {
namespace detail {

void StartHost() {
  HostState& state = State();
  if (state.source) return;
  state.source = window::AddWorkSource(-1, [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    SyncHost();
    return 0;
  });
}

void SyncHost() {
  HostState& state = State();
  if (!Application::Exists() || !Application::Instance().HasWidgets() || state.syncing) return;
  state.syncing = true;
  std::vector<HWND> gone;
  for (const auto& [window, widget] : state.widgets)
    if (!widget || !IsTopLevel(window)) gone.push_back(window);
  for (const HWND window : gone) Drop(window);
  for (const HWND window : window::WindowsOfProcess()) {
    if (!IsTopLevel(window)) continue;
    const auto it = state.widgets.find(window);
    if (!IsWindowVisible(window)) {
      if (it != state.widgets.end() && it->second && it->second->isVisible()) it->second->hide();
      continue;
    }
    HostWidget* widget = it != state.widgets.end() ? it->second.data() : MakeWidget(window);
    Update(*widget, window);
  }
  const HWND foreground = GetForegroundWindow();
  if (foreground != state.foreground) {
    state.foreground = foreground;
    const auto it = state.widgets.find(foreground);
    // The off-screen platforms have no stacking to change.
    if (it != state.widgets.end() && it->second && it->second->isVisible() && HasDisplay()) {
      it->second->raise();
      RaiseOwnedWindows(foreground);
      if (!it->second->testAttribute(Qt::WA_ShowWithoutActivating)) it->second->activateWindow();
    }
  }
  state.syncing = false;
}

HWND TopLevelOf(HWND window) {
  while (window && GetParent(window)) window = GetParent(window);
  return window;
}

}  // namespace detail

void SyncDisplay() { detail::SyncHost(); }

void RegisterPopupClass(const char* class_name) {
  if (class_name) PopupClasses().insert(Lowered(class_name));
}

QWidget* WidgetOf(HWND window) {
  const auto& widgets = State().widgets;
  const auto it = widgets.find(detail::TopLevelOf(window));
  if (it == widgets.end() || !it->second || !it->second->isVisible()) return nullptr;
  return it->second.data();
}

HWND WindowOfWidget(const QWidget* widget) {
  for (const auto& [window, host] : State().widgets)
    if (host && host.data() == widget) return window;
  return 0;
}

bool SendQtEvent(HWND window, QEvent& event) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  QCoreApplication::sendEvent(widget, &event);
  return true;
}

}  // namespace gui
