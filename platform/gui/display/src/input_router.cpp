#include "input_router.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "display_host_internal.h"
#include "gui_display/application.h"
#include "gui_display/cursor.h"
#include "gui_display/input.h"
#include "key_codes.h"
#include "win/codepage.h"
#include "window/message_loop.h"

namespace {

struct InputState {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool left = false;
  bool right = false;
  bool middle = false;
  // The other keys by virtual-key code, for the handlers that test a letter key with Ctrl.
  std::bitset<256> keys;
  POINT cursor;
  DWORD message_pos = 0;
  QWidget* mouse_widget = nullptr;
  HWND leave_watched = 0;  // TrackMouseEvent's window
  std::vector<std::pair<int, gui::InputFilter>> filters;
  int next_filter = 1;
};

InputState& State() {
  static InputState state;
  return state;
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
  InputState& state = State();
  state.shift = modifiers & Qt::ShiftModifier;
  state.control = modifiers & Qt::ControlModifier;
  state.alt = modifiers & Qt::AltModifier;
}

void NoteButtons(Qt::MouseButtons buttons) {
  InputState& state = State();
  state.left = buttons & Qt::LeftButton;
  state.right = buttons & Qt::RightButton;
  state.middle = buttons & Qt::MiddleButton;
}

WPARAM MouseKeys() {
  const InputState& state = State();
  WPARAM keys = 0;
  if (state.left) keys |= MK_LBUTTON;
  if (state.right) keys |= MK_RBUTTON;
  if (state.middle) keys |= MK_MBUTTON;
  if (state.shift) keys |= MK_SHIFT;
  if (state.control) keys |= MK_CONTROL;
  return keys;
}

DWORD Now() { return static_cast<DWORD>(window::TheClock().NowMs()); }

// The filters, the one added last first; true when one took the message.
bool Filtered(MSG& message) {
  const auto filters = State().filters;  // a filter may add or remove filters
  for (auto it = filters.rbegin(); it != filters.rend(); ++it)
    if (it->second && it->second(message)) return true;
  return false;
}

void Deliver(MSG message) {
  if (!Filtered(message)) ::SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  msg.time = Now();
  msg.pt = State().cursor;
  return msg;
}

// The window under the point as the window system finds it: the topmost visible child, where one that
// answers WM_NCHITTEST with HTTRANSPARENT (a static that does not notify, a group box) lets the point
// through to the children below it and to its parent.
HWND WindowAt(HWND parent, POINT screen) {
  const std::vector<HWND> children = window::ChildrenOf(parent);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!(GetWindowStyle(*it) & WS_VISIBLE)) continue;
    RECT r{};
    GetWindowRect(*it, &r);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
    if (::SendMessage(*it, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
    return WindowAt(*it, screen);
  }
  return parent;
}

// A disabled child gives the mouse to its parent, as it does on the original system.
HWND EnabledWindowAt(HWND top, POINT client) {
  POINT screen = client;
  ClientToScreen(top, &screen);
  HWND window = WindowAt(top, screen);
  while (window && window != top && !IsWindowEnabled(window)) window = GetParent(window);
  return window && IsWindowEnabled(window) ? window : 0;
}

void SetCursorFor(HWND window, UINT mouse_message) {
  if (::SendMessage(window, WM_SETCURSOR, window,
                    MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(mouse_message))))
    return;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
  const int offset = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
  switch (button) {
    case Qt::LeftButton:
      return WM_LBUTTONDOWN + offset;
    case Qt::RightButton:
      return WM_RBUTTONDOWN + offset;
    case Qt::MiddleButton:
      // The middle button has no double click here: a second press is a press.
      return offset == 1 ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default:
      return 0;
  }
}

// The watched window hears that the mouse is no longer over it.
void TellLeave() {
  InputState& state = State();
  if (const HWND left = std::exchange(state.leave_watched, 0); left && IsWindow(left))
    PostMessage(left, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

namespace gui::detail {

void MouseLeftWidget() {
  if (!GetCapture()) TellLeave();
}

bool RouteMouse(HWND top, QWidget* widget, const QMouseEvent& event) {
  InputState& state = State();
  state.mouse_widget = widget;
  NoteModifiers(event.modifiers());
  NoteButtons(event.buttons());
  const QPoint local = event.position().toPoint();
  POINT screen{local.x(), local.y()};
  ClientToScreen(top, &screen);
  state.cursor = screen;
  state.message_pos = static_cast<DWORD>(MAKELPARAM(screen.x, screen.y));

  UINT message = WM_MOUSEMOVE;
  if (event.type() != QEvent::MouseMove) {
    message = ButtonMessage(event.type(), event.button());
    if (message == 0) return false;
  }

  HWND target = GetCapture();
  if (!target) {
    RECT client;
    GetClientRect(top, &client);
    const POINT point{local.x(), local.y()};
    // Without capture the mouse beyond the window belongs to whatever lies there, not to this window.
    if (!CRect(client).PtInRect(point) || !IsWindowEnabled(top)) return false;
    target = EnabledWindowAt(top, point);
    if (!target) return false;
    SetCursorFor(target, message);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
      if (GetForegroundWindow() != top) SetForegroundWindow(top);
      if (GetFocus() != target) {
        const LRESULT answer = ::SendMessage(target, WM_MOUSEACTIVATE, top,
                                             MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(message)));
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
      }
    }
    if (!IsWindow(target)) return false;
  }
  if (state.leave_watched && state.leave_watched != target) TellLeave();
  POINT client = screen;
  ScreenToClient(target, &client);
  Deliver(MakeMessage(target, message, MouseKeys(), MAKELPARAM(client.x, client.y)));
  return true;
}

bool RouteWheel(HWND top, QWidget* widget, const QWheelEvent& event) {
  InputState& state = State();
  state.mouse_widget = widget;
  NoteModifiers(event.modifiers());
  NoteButtons(event.buttons());
  const QPoint local = event.position().toPoint();
  POINT screen{local.x(), local.y()};
  ClientToScreen(top, &screen);
  state.cursor = screen;
  HWND target = GetCapture();
  if (!target) {
    if (!IsWindowEnabled(top)) return false;
    target = EnabledWindowAt(top, POINT{local.x(), local.y()});
  }
  if (!target) return false;
  const int delta = event.angleDelta().y() != 0 ? event.angleDelta().y() : event.angleDelta().x();
  // The wheel carries screen coordinates; a window that leaves it to the default passes it to its parent.
  MSG message = MakeMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), delta),
                            MAKELPARAM(screen.x, screen.y));
  for (HWND window = target; window; window = GetParent(window)) {
    message.hwnd = window;
    if (Filtered(message) || ::SendMessage(window, message.message, message.wParam, message.lParam)) break;
  }
  return true;
}

bool RouteKey(HWND top, const QKeyEvent& event) {
  InputState& state = State();
  const bool press = event.type() == QEvent::KeyPress;
  // Windows sends no key-up between the repeats of a key held down.
  if (!press && event.isAutoRepeat()) return false;
  NoteModifiers(event.modifiers());
  switch (event.key()) {
    case Qt::Key_Shift:
      state.shift = press;
      break;
    case Qt::Key_Control:
      state.control = press;
      break;
    case Qt::Key_Alt:
      state.alt = press;
      break;
    default:
      break;
  }
  // Keys go to the focus window wherever the window system had its focus: a modal dialog that has just
  // opened holds the keyboard before the window manager has moved the focus from its disabled owner, and
  // what is typed ahead meanwhile is the dialog's.
  HWND target = GetFocus();
  if (!target || !IsWindowEnabled(target) || !IsWindowEnabled(TopLevelOf(target))) {
    if (!IsWindowEnabled(top)) return false;
    target = top;
  }

  const VirtualKey key = VirtualKeyOf(event.key(), event.modifiers());
  if (key.code != 0 && key.code < state.keys.size()) state.keys[key.code] = press;
  // Alt without Ctrl (Ctrl+Alt is AltGr) and F10 are the system keys.
  const bool system = (state.alt && !state.control) || key.code == VK_F10 || key.code == VK_MENU;
  const int repeat = std::max(1, event.count());
  LPARAM flags = static_cast<LPARAM>(repeat & 0xFFFF);
  if (key.extended) flags |= KF_EXTENDED_BIT;
  if (state.alt && !state.control) flags |= KF_ALTDOWN_BIT;
  bool delivered = false;
  if (key.code != 0) {
    if (press) {
      if (event.isAutoRepeat()) flags |= KF_REPEAT_BIT;
      Deliver(MakeMessage(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key.code, flags));
    } else {
      flags = (flags & ~LPARAM{0xFFFF}) | 1 | KF_REPEAT_BIT | KF_UP_BIT;
      Deliver(MakeMessage(target, system ? WM_SYSKEYUP : WM_KEYUP, key.code, flags));
    }
    delivered = true;
  }
  if (!press || event.text().isEmpty() || !IsWindow(target)) return delivered;
  const std::string bytes = win::Utf8ToAnsi(event.text().toStdString());
  for (const char byte : bytes) {
    const auto character = static_cast<unsigned char>(byte);
    if (character == 0x7F) continue;  // Delete types nothing
    Deliver(MakeMessage(target, system ? WM_SYSCHAR : WM_CHAR, character, flags));
    delivered = true;
  }
  return delivered;
}

QWidget* MouseWidget() { return State().mouse_widget; }

void ForgetWidget(const QWidget* widget) {
  if (State().mouse_widget == widget) State().mouse_widget = nullptr;
}

}  // namespace gui::detail

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || !(track->dwFlags & TME_LEAVE)) return FALSE;
  InputState& state = State();
  if (track->dwFlags & TME_CANCEL) {
    if (state.leave_watched == track->hwndTrack) state.leave_watched = 0;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  if (state.leave_watched != track->hwndTrack) TellLeave();
  state.leave_watched = track->hwndTrack;
  return TRUE;
}

SHORT GetKeyState(int virtual_key) {
  const InputState& state = State();
  bool down = false;
  switch (static_cast<UINT>(virtual_key)) {
    case VK_SHIFT:
      down = state.shift;
      break;
    case VK_CONTROL:
      down = state.control;
      break;
    case VK_MENU:
      down = state.alt;
      break;
    case VK_LBUTTON:
      down = state.left;
      break;
    case VK_RBUTTON:
      down = state.right;
      break;
    case VK_MBUTTON:
      down = state.middle;
      break;
    default:
      down = static_cast<UINT>(virtual_key) < state.keys.size() && state.keys[static_cast<UINT>(virtual_key)];
      break;
  }
  return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtual_key) { return GetKeyState(virtual_key); }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = State().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State().cursor = POINT{x, y};
  if (gui::HasDisplay()) QCursor::setPos(x, y);
  return TRUE;
}

DWORD GetMessagePos() { return State().message_pos; }

namespace {
int beeps = 0;
}  // namespace

BOOL MessageBeep(UINT) {
  ++beeps;
  // Window-less callers (a dialog run without its window) beep before any application exists.
  if (qApp != nullptr) QApplication::beep();
  return TRUE;
}

int gui::BeepCount() { return beeps; }

namespace gui {

int AddInputFilter(InputFilter filter) {
  InputState& state = State();
  const int id = state.next_filter++;
  state.filters.emplace_back(id, std::move(filter));
  return id;
}

void RemoveInputFilter(int id) {
  auto& filters = State().filters;
  filters.erase(std::remove_if(filters.begin(), filters.end(), [&](const auto& f) { return f.first == id; }),
                filters.end());
}

namespace input {

void ResetState() {
  InputState& state = State();
  state.shift = state.control = state.alt = false;
  state.left = state.right = state.middle = false;
  state.keys.reset();
  state.cursor = POINT{};
  state.message_pos = 0;
}

}  // namespace input
}  // namespace gui
