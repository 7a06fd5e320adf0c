#pragma once
// Qt's keys and the framework's virtual-key codes, both ways, as the German keyboard gives them.

#include <Qt>

#include "framework/types.h"

namespace gui::detail {

struct VirtualKey {
  UINT code = 0;  // 0: the key has no virtual-key code
  bool extended = false;
};

VirtualKey VirtualKeyOf(int qt_key, Qt::KeyboardModifiers modifiers);
// The Qt key and whether it is a keypad key; Qt::Key_unknown for a code without a key.
int QtKeyOf(UINT virtual_key, bool* keypad);

}  // namespace gui::detail
