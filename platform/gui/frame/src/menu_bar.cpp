// The frame's menu bar.

#include "gui_frame/menu_bar.h"

#include <algorithm>

#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"

IMPLEMENT_DYNAMIC(CMenuBar, CWnd)

namespace {

constexpr int kItemPadding = 8;

// One font object, made on first use, serves Height, ItemRect and OnPaint, so the widths measured
// are those of the text drawn. The size is in tenths of a point: 80 is 8 points.
CFont* BarFont() {
  static CFont font;
  if (!font.GetSafeHandle()) font.CreatePointFont(80, "MS Sans Serif");
  return &font;
}

// The entry's text as shown: the mnemonic marks dropped ("&&" stays one "&").
CString Shown(HMENU menu, int position) {
  char text[256] = {};
  ::GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  CString shown;
  for (const char* p = text; *p; ++p) {
    // "&File" becomes "File". In "A && B" the first mark passes this test and the next line steps
    // onto the second, so "A & B" results. A lone mark at the end is dropped too.
    if (*p == '&' && p[1] != '&') continue;
    if (*p == '&') ++p;
    shown += *p;
  }
  return shown;
}

}  // namespace

CMenuBar::CMenuBar() = default;

CMenuBar::~CMenuBar() {
  if (menu_) ::DestroyMenu(menu_);
}

int CMenuBar::Height() const {
  CDC screen;
  // Measured on a display DC, because Create needs the height before the bar has a window.
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  CFont* old = screen.SelectObject(BarFont());
  const int line = screen.GetTextExtent("Xg", 2).cy;
  screen.SelectObject(old);
  return line + 6;
}

BOOL CMenuBar::Create(CWnd* parent, HMENU menu) {
  if (!parent || !parent->GetSafeHwnd() || !menu) return FALSE;
  CRect client;
  parent->GetClientRect(&client);
  const CRect rect(0, 0, client.Width(), Height());
  if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, AFX_IDW_MENU_BAR)) return FALSE;
  // The bar takes over the menu only here, once its window exists; after a FALSE return the caller
  // still owns it.
  if (menu_) ::DestroyMenu(menu_);
  menu_ = menu;
  return TRUE;
}

CRect CMenuBar::ItemRect(int position) const {
  const int count = menu_ ? ::GetMenuItemCount(menu_) : 0;
  // An empty rectangle holds no point, so a bad position can't be hit.
  if (position < 0 || position >= count || !m_hWnd) return CRect(0, 0, 0, 0);
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  CFont* old = screen.SelectObject(BarFont());
  CRect client;
  GetClientRect(&client);
  int left = 2;
  CRect rect(0, 0, 0, 0);
  for (int i = 0; i <= position; ++i) {
    const CString text = Shown(menu_, i);
    // Entries join without gaps from x = 2. Texts 30 and 40 pixels wide take 2 to 48 and 48 to
    // 104, padding included.
    const int width = screen.GetTextExtent(text.c_str(), text.GetLength()).cx + 2 * kItemPadding;
    rect = CRect(left, 0, left + width, client.bottom);
    left += width;
  }
  screen.SelectObject(old);
  return rect;
}

BOOL CMenuBar::OpenItem(int position) {
  if (!menu_ || !m_hWnd) return FALSE;
  if (::GetMenuState(menu_, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return FALSE;
  const HMENU popup = ::GetSubMenu(menu_, position);
  if (!popup) return FALSE;
  CRect rect = ItemRect(position);
  ClientToScreen(&rect);
  const HWND owner = ::GetParent(m_hWnd);
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rect.left, rect.bottom, 0, owner, nullptr));
  // TPM_RETURNCMD hands the choice back instead of sending it, with 0 for none. The command is
  // then posted, so it runs after the click's handler is done.
  if (command == 0) return FALSE;
  ::PostMessage(owner, WM_COMMAND, command, 0);
  return TRUE;
}

void CMenuBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CFont* old = dc.SelectObject(BarFont());
  dc.SetBkMode(TRANSPARENT);
  const int count = menu_ ? ::GetMenuItemCount(menu_) : 0;
  for (int i = 0; i < count; ++i) {
    const bool greyed = (::GetMenuState(menu_, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
    dc.SetTextColor(GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CRect rect = ItemRect(i);
    const CString text = Shown(menu_, i);
    // Shown has already resolved the marks; without DT_NOPREFIX a remaining "&" would be taken for
    // a mnemonic.
    dc.DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc.SelectObject(old);
}

void CMenuBar::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  const int count = menu_ ? ::GetMenuItemCount(menu_) : 0;
  for (int i = 0; i < count; ++i)
    if (ItemRect(i).PtInRect(point)) {
      OpenItem(i);
      return;
    }
}

void CMenuBar::PostNcDestroy() {
  // Nothing may touch the object after this; a bar not marked as on the heap is left to its owner.
  if (on_heap_) delete this;
}
