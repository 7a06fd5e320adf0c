#include "dialogs/dialog_placement.h"

#include "window/window_model.h"

namespace morvax {

void CenterOver(HWND dialog, HWND over) {
  RECT outer{};
  RECT own{};
  if (!over || !::GetWindowRect(over, &outer) || !::GetWindowRect(dialog, &own)) return;
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  ::MoveWindow(dialog, (outer.left + outer.right - width) / 2, (outer.top + outer.bottom - height) / 2, width, height,
               TRUE);
}

}  // namespace morvax
