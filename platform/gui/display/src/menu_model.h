#pragma once
// The menus behind the handles: items with their flags, texts and pop-ups, and the handles that exist.

#include <vector>

#include "framework/cstring.h"
#include "gui_display/menu.h"

struct MenuItem {
  UINT flags = 0;  // MF_ type and state bits
  UINT id = 0;
  CString text;
  HMENU popup = nullptr;
};

struct MenuHandle {
  bool popup = false;
  std::vector<MenuItem> items;
};

namespace gui::detail {

// The menu of a handle that exists, else nullptr.
MenuHandle* MenuOf(HMENU menu);

}  // namespace gui::detail
