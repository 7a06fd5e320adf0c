#include "dialogs/dialog_placement.h"

#include "gui/wnd.h"
#include "window/window_model.h"

namespace morvax {

void CenterOver(HWND dialog, HWND over) {
  CWnd* const window = CWnd::FromHandle(dialog);
  if (!over || !window) return;
  // A dialog opened over a list belongs to the list's form: centred on that, as the owner's other dialogs
  // (on its owner where the form has no object).
  while (::GetParent(over)) over = ::GetParent(over);
  window->CenterWindow(CWnd::FromHandle(over));
}

}  // namespace morvax
