#pragma once
// A dialog that centres itself on its parent window when it is made: its position only, its size stays.

#include "framework/types.h"
#include "gui/wnd.h"

inline void CentreOnParent(HWND window, const CWnd* parent) {
  if (!parent || !parent->m_hWnd) return;
  RECT outer{}, own{};
  ::GetWindowRect(parent->m_hWnd, &outer);
  ::GetWindowRect(window, &own);
  ::SetWindowPos(window, 0, (outer.left + outer.right - (own.right - own.left)) / 2,
                 (outer.top + outer.bottom - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
