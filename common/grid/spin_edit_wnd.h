#pragma once
// CSpinEditWnd: a cell editor of the grid that steps through up to 32 texts with the arrows beside it;
// the arrows are its own scroll bar, and it writes in a medium Arial of height 14.

#include "framework/cstring.h"
#include "gui/gdi.h"
#include "gui/wnd.h"
#include "gui_display/scroll_bar.h"

class CSpinEditWnd : public CWnd {
 public:
  static constexpr int kTexts = 32;

  CSpinEditWnd();

  CString m_strTexts[kTexts];
  CScrollBar m_scrollBar;
  CFont m_font;
  WORD m_wState[4] = {};
  int m_nArrowWidth;  // two scroll-arrow widths
};
