/*
 * Translates key codes between Qt and the virtual-key numbering. Runs of letters, digits and
 * function keys are computed by offset in both directions, and the rest is searched in two
 * constant tables that both functions share. The keypad has its own table because its keys share
 * Qt codes with the main keyboard and differ by a modifier alone. Where several Qt keys share one
 * virtual key, the way back has to settle on one of them, so not each key survives the round trip.
 */
#include "key_codes.h"

#include <array>

#include "gui_display/input.h"

namespace gui::detail {
namespace {

// The extended mark serves the way from Qt; QtKeyOf does not look at it.
struct KeyPair {
  int qt;
  UINT vk;
  bool extended;
};

// Keys outside the letter, digit and function-key runs. The keypad's own codes come from its modifier.
constexpr std::array kKeys = {
    KeyPair{Qt::Key_Left, VK_LEFT, true},        KeyPair{Qt::Key_Up, VK_UP, true},
    KeyPair{Qt::Key_Right, VK_RIGHT, true},      KeyPair{Qt::Key_Down, VK_DOWN, true},
    KeyPair{Qt::Key_Home, VK_HOME, true},        KeyPair{Qt::Key_End, VK_END, true},
    KeyPair{Qt::Key_PageUp, VK_PRIOR, true},     KeyPair{Qt::Key_PageDown, VK_NEXT, true},
    KeyPair{Qt::Key_Insert, VK_INSERT, true},    KeyPair{Qt::Key_Delete, VK_DELETE, true},
    KeyPair{Qt::Key_Return, VK_RETURN, false},   KeyPair{Qt::Key_Enter, VK_RETURN, true},
    KeyPair{Qt::Key_Escape, VK_ESCAPE, false},   KeyPair{Qt::Key_Tab, VK_TAB, false},
    KeyPair{Qt::Key_Backtab, VK_TAB, false},     KeyPair{Qt::Key_Backspace, VK_BACK, false},
    KeyPair{Qt::Key_Space, VK_SPACE, false},     KeyPair{Qt::Key_Shift, VK_SHIFT, false},
    KeyPair{Qt::Key_Control, VK_CONTROL, false}, KeyPair{Qt::Key_Alt, VK_MENU, false},
    KeyPair{Qt::Key_Udiaeresis, 0xBA, false},    KeyPair{Qt::Key_Plus, 0xBB, false},
    KeyPair{Qt::Key_Comma, 0xBC, false},         KeyPair{Qt::Key_Minus, 0xBD, false},
    KeyPair{Qt::Key_Period, 0xBE, false},        KeyPair{Qt::Key_NumberSign, 0xBF, false},
    KeyPair{Qt::Key_Odiaeresis, 0xC0, false},    KeyPair{Qt::Key_ssharp, 0xDB, false},
    KeyPair{Qt::Key_AsciiCircum, 0xDC, false},   KeyPair{Qt::Key_Adiaeresis, 0xDE, false},
    KeyPair{Qt::Key_Less, 0xE2, false},
};

struct KeypadPair {
  int qt;
  UINT vk;
};

// Comma and period share 0x6E, so both work from Qt, while the way back takes the first match,
// Qt::Key_Comma. Reordering the two changes that answer.
constexpr std::array kKeypad = {
    KeypadPair{Qt::Key_Asterisk, 0x6A}, KeypadPair{Qt::Key_Plus, 0x6B},   KeypadPair{Qt::Key_Minus, 0x6D},
    KeypadPair{Qt::Key_Comma, 0x6E},    KeypadPair{Qt::Key_Period, 0x6E}, KeypadPair{Qt::Key_Slash, 0x6F},
};

}  // namespace

VirtualKey VirtualKeyOf(int qt_key, Qt::KeyboardModifiers modifiers) {
  // The keypad is tried first, or its digits would match the main row: Qt::Key_5 gives 0x65 here
  // and 0x35 below. A keypad key without an entry, such as Qt::Key_Enter, falls through to the
  // general table.
  if (modifiers & Qt::KeypadModifier) {
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return {static_cast<UINT>(0x60 + qt_key - Qt::Key_0), false};
    for (const KeypadPair& pair : kKeypad)
      if (pair.qt == qt_key) return {pair.vk, pair.vk == 0x6F};
  }
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return {static_cast<UINT>('A' + qt_key - Qt::Key_A), false};
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return {static_cast<UINT>('0' + qt_key - Qt::Key_0), false};
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return {static_cast<UINT>(VK_F1 + qt_key - Qt::Key_F1), false};
  for (const KeyPair& pair : kKeys)
    if (pair.qt == qt_key) return {pair.vk, pair.extended};
  return {};
}

// keypad must point to a bool; it is written on each path, so the caller need not set it.
int QtKeyOf(UINT virtual_key, bool* keypad) {
  *keypad = false;
  if (virtual_key >= 'A' && virtual_key <= 'Z') return Qt::Key_A + static_cast<int>(virtual_key - 'A');
  if (virtual_key >= '0' && virtual_key <= '9') return Qt::Key_0 + static_cast<int>(virtual_key - '0');
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return Qt::Key_F1 + static_cast<int>(virtual_key - VK_F1);
  if (virtual_key >= 0x60 && virtual_key <= 0x69) {
    *keypad = true;
    return Qt::Key_0 + static_cast<int>(virtual_key - 0x60);
  }
  for (const KeypadPair& pair : kKeypad) {
    if (pair.vk != virtual_key) continue;
    *keypad = true;
    return pair.qt;
  }
  // VK_RETURN and VK_TAB stand in the table twice. Skipping Enter and Backtab makes the answer
  // Return and Tab whatever the order of the entries.
  for (const KeyPair& pair : kKeys)
    if (pair.vk == virtual_key && pair.qt != Qt::Key_Enter && pair.qt != Qt::Key_Backtab) return pair.qt;
  return Qt::Key_unknown;
}

}  // namespace gui::detail
