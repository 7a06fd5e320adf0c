// Input fed through the display's own path: Qt events sent to the widget of the window's top-level window.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "display_host_internal.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "key_codes.h"
#include "win/codepage.h"

namespace gui::input {
namespace {

// VK_LBUTTON has no case of its own: it and other values, 0 included, come out as the left button.
Qt::MouseButton QtButton(UINT button) {
  switch (button) {
    case VK_RBUTTON:
      return Qt::RightButton;
    case VK_MBUTTON:
      return Qt::MiddleButton;
    default:
      return Qt::LeftButton;
  }
}

Qt::MouseButtons HeldButtons(UINT keys) {
  Qt::MouseButtons buttons;
  if (keys & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (keys & MK_RBUTTON) buttons |= Qt::RightButton;
  if (keys & MK_MBUTTON) buttons |= Qt::MiddleButton;
  return buttons;
}

// Reads the same word as HeldButtons but other bits of it, so one keys argument describes the
// whole held state: MK_LBUTTON | MK_SHIFT gives the left button there and Shift here.
Qt::KeyboardModifiers Modifiers(UINT keys) {
  Qt::KeyboardModifiers modifiers;
  if (keys & MK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) modifiers |= Qt::ControlModifier;
  if (keys & KEY_ALT) modifiers |= Qt::AltModifier;
  return modifiers;
}

// The widget of the window's top-level window and the point in its coordinates (and the screen's).
QWidget* Target(HWND window, POINT point, QPointF* local, QPointF* global) {
  // On the early returns local and global stay as the caller made them, so the callers test the
  // widget before they use the points.
  if (!Application::Exists()) return nullptr;
  // The sync comes before WidgetOf, so the widget is looked up in the display's state after it.
  SyncDisplay();
  QWidget* widget = WidgetOf(window);
  if (!widget) return nullptr;
  POINT screen = point;
  // The point arrives in the window's client coordinates, but the widget belongs to the top-level
  // window, so it goes by way of the screen. With the window's client area at (30, 40) inside the
  // top-level one, (5, 6) becomes local (35, 46).
  ClientToScreen(window, &screen);
  POINT top = screen;
  ScreenToClient(detail::TopLevelOf(window), &top);
  *local = QPointF(top.x, top.y);
  *global = QPointF(screen.x, screen.y);
  return widget;
}

// True means that a widget was found and the event sent, not that a window took the message.
// sendEvent delivers before it returns, so the event can live on the stack.
bool SendMouse(QEvent::Type type, HWND window, POINT point, Qt::MouseButton button, Qt::MouseButtons buttons,
               UINT keys) {
  QPointF local, global;
  QWidget* widget = Target(window, point, &local, &global);
  if (!widget) return false;
  QMouseEvent event(type, local, global, button, buttons, Modifiers(keys));
  QCoreApplication::sendEvent(widget, &event);
  return true;
}

}  // namespace

// Qt counts the button just pressed among the held ones, so it is added even if keys leaves it
// out: VK_RBUTTON with MK_LBUTTON gives left and right together.
bool MousePress(HWND window, POINT point, UINT button, UINT keys) {
  return SendMouse(QEvent::MouseButtonPress, window, point, QtButton(button), HeldButtons(keys) | QtButton(button),
                   keys);
}

// After a release Qt no longer lists the button as held, so it is taken out even if keys still
// names it.
bool MouseRelease(HWND window, POINT point, UINT button, UINT keys) {
  return SendMouse(QEvent::MouseButtonRelease, window, point, QtButton(button),
                   HeldButtons(keys) & ~Qt::MouseButtons(QtButton(button)), keys);
}

bool MouseDoubleClick(HWND window, POINT point, UINT button, UINT keys) {
  return SendMouse(QEvent::MouseButtonDblClick, window, point, QtButton(button), HeldButtons(keys) | QtButton(button),
                   keys);
}

// A move has no button of its own; a drag shows through the held buttons in keys.
bool MouseMove(HWND window, POINT point, UINT keys) {
  return SendMouse(QEvent::MouseMove, window, point, Qt::NoButton, HeldButtons(keys), keys);
}

bool MouseWheel(HWND window, POINT point, int delta, UINT keys) {
  QPointF local, global;
  QWidget* widget = Target(window, point, &local, &global);
  if (!widget) return false;
  // The pixel delta stays empty and the turn goes in as a vertical angle delta, where 120 is one
  // notch of a usual wheel.
  QWheelEvent event(local, global, QPoint(), QPoint(0, delta), HeldButtons(keys), Modifiers(keys), Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(widget, &event);
  return true;
}

// The release looks the widget up again, so a press whose handling closes the window can make the
// click answer false.
bool Click(HWND window, POINT point, UINT button, UINT keys) {
  return MousePress(window, point, button, keys) && MouseRelease(window, point, button, keys);
}

namespace {

bool SendKey(QEvent::Type type, HWND window, UINT virtual_key, UINT keys, const QString& text, int repeat,
             bool auto_repeat) {
  if (!Application::Exists()) return false;
  SyncDisplay();
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  bool keypad = false;
  const int key = detail::QtKeyOf(virtual_key, &keypad);
  Qt::KeyboardModifiers modifiers = Modifiers(keys);
  // The flag must go along: 0x61 becomes Qt::Key_1, which without it would translate back to the
  // '1' of the main row.
  if (keypad) modifiers |= Qt::KeypadModifier;
  QKeyEvent event(type, key, modifiers, text, auto_repeat, static_cast<quint16>(repeat));
  QCoreApplication::sendEvent(widget, &event);
  return true;
}

}  // namespace

bool KeyPress(HWND window, UINT virtual_key, UINT keys, const char* text, int repeat, bool auto_repeat) {
  const QString typed = text ? QString::fromStdString(win::AnsiToUtf8(text)) : QString();
  return SendKey(QEvent::KeyPress, window, virtual_key, keys, typed, repeat, auto_repeat);
}

bool KeyRelease(HWND window, UINT virtual_key, UINT keys) {
  return SendKey(QEvent::KeyRelease, window, virtual_key, keys, QString(), 1, false);
}

// Empty text answers true with nothing sent. A failure midway answers false, though the characters
// before it have been delivered.
bool TypeText(HWND window, const char* text) {
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    // Plain char may be signed; as an unsigned byte, characters from 0x80 up stay positive in the
    // range tests.
    const auto byte = static_cast<unsigned char>(*p);
    const char one[2] = {*p, '\0'};
    // The key of a letter or digit; other characters come as text alone, as from a key without a code.
    UINT key = 0;
    UINT keys = 0;
    // Letter keys have the code of the capital, so 'b' and 'B' both give key 'B', and MK_SHIFT
    // alone tells them apart.
    if (byte >= 'a' && byte <= 'z') key = byte - 'a' + 'A';
    if (byte >= 'A' && byte <= 'Z') {
      key = byte;
      keys = MK_SHIFT;
    }
    if (byte >= '0' && byte <= '9') key = byte;
    if (byte == ' ') key = VK_SPACE;
    if (!KeyPress(window, key, keys, one)) return false;
    KeyRelease(window, key);  // Shift counts as let go with the key
  }
  return true;
}

}  // namespace gui::input
