// The frame window and its status bar.

#include "gui_frame/frame.h"

#include <algorithm>
#include <cstring>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui_controls/control_messages.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "window/message_loop.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

namespace {

constexpr int kPaneGap = 2;

// The texts of the standard indicators; the German keyboard's names of the three locks.
const char* IndicatorText(UINT id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return "UF";
    case ID_INDICATOR_NUM:
      return "NUM";
    case ID_INDICATOR_SCRL:
      return "RF";
    default:
      return "";
  }
}

// The toggle key behind an indicator, or 0 for a pane that shows free text; OnPaint tells the two
// kinds apart by this.
int IndicatorKey(UINT id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return VK_CAPITAL;
    case ID_INDICATOR_NUM:
      return VK_NUMLOCK;
    case ID_INDICATOR_SCRL:
      return VK_SCROLL;
    default:
      return 0;
  }
}

// One font shared by the status bars, made on first use; the size is in tenths of a point, so 80
// is 8 points. Measuring and painting both use it, which keeps the pane widths right for the drawn
// text.
CFont* StatusFont() {
  static CFont font;
  if (!font.GetSafeHandle()) font.CreatePointFont(80, "MS Sans Serif");
  return &font;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(DWORD&) { return TRUE; }

BOOL CFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent) {
  // PreCreateWindow takes the style by reference, so it can change it as well as refuse the
  // window.
  if (!PreCreateWindow(style)) return FALSE;
  const char* title = m_pApp && m_pApp->m_pszAppName ? m_pApp->m_pszAppName : "";
  const CString class_name = CString(kFrameClassPrefix) + "8";
  // The default place: from the first cascade position to the work area's right and bottom edges, so a
  // frame restored from maximised keeps room for the menu's row and its tab captions.
  const RECT work = gui::WorkArea();
  const int offset = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The size never falls below 640 by 480, even past the work area's edge: with the work area from
  // 0 to 500 downwards and an offset of 23, the bottom is max(503, 500) = 503.
  const CRect rect(work.left + offset, work.top + offset, std::max<LONG>(work.left + offset + 640, work.right),
                   std::max<LONG>(work.top + offset + 480, work.bottom));
  // The frame is created hidden whatever the style says; InitialUpdateFrame shows it once its
  // contents are laid out.
  if (!CreateEx(0, class_name, title, style & ~WS_VISIBLE, rect, parent, 0)) return FALSE;
  // Its place counts the caption and borders, and the menu and the forms are placed from it so.
  gui::CountFrameInRect(m_hWnd);
  if (const HICON icon = gui::LoadIcon(resource_id)) SetIcon(icon, TRUE);
  return TRUE;
}

// Cuts the bars off the client rectangle one after the other and gives the rest to the active
// view. With a client of 800 by 600, a menu bar of 20, a tool bar of 28 and a status bar of 20,
// the view starts at 48 and is 532 high.
void CFrameWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The menu bar and the tool bar across the top, in that order.
  for (const UINT id : {AFX_IDW_MENU_BAR, AFX_IDW_TOOLBAR}) {
    // Bars are found by their control id; one that is missing or hidden takes no room.
    const HWND bar = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (!bar || !(::GetWindowStyle(bar) & WS_VISIBLE)) continue;
    CRect bar_rect;
    ::GetWindowRect(bar, &bar_rect);
    ::MoveWindow(bar, 0, client.top, client.Width(), bar_rect.Height(), TRUE);
    client.top += bar_rect.Height();
  }
  // A bar counts by its own style: the frame itself may not be shown yet.
  if (const HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR); bar && (::GetWindowStyle(bar) & WS_VISIBLE)) {
    CRect bar_rect;
    ::GetWindowRect(bar, &bar_rect);
    const int height = bar_rect.Height();
    ::MoveWindow(bar, 0, client.bottom - height, client.Width(), height, TRUE);
    client.bottom -= height;
  }
  // In a frame too low for its bars the remaining height would be negative, so it is held at 0.
  if (active_view_ && active_view_->GetSafeHwnd())
    active_view_->MoveWindow(0, client.top, client.Width(), std::max<LONG>(0, client.Height()));
}

void CFrameWnd::InitialUpdateFrame(int show_command) {
  // The layout comes first so that the view has its final size in OnInitialUpdate, and both come
  // before the frame is shown.
  RecalcLayout();
  if (active_view_) active_view_->OnInitialUpdate();
  if (show_command != SW_HIDE) ShowWindow(show_command);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimised frame has no client area to share out, so the last layout is kept.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  // The document destroys its frames itself, this one among them, and then deletes itself; only a
  // frame without a document destroys its own window.
  if (CDocument* document = GetActiveDocument())
    document->OnCloseDocument();
  else
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // The end of the main frame ends the program's loop.
  if (m_pApp && m_pApp->m_pMainWnd == this) {
    // Cleared here because the frame deletes itself in PostNcDestroy and the application would
    // keep a dead pointer.
    m_pApp->m_pMainWnd = nullptr;
    window::PostQuitMessage(0);
  }
  CWnd::OnDestroy();
}

// Frames must therefore be made with new, and a pointer to one is dead once its window is
// destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnSetFocus(HWND old_focus) {
  if (active_view_ && active_view_->GetSafeHwnd() && active_view_->IsWindowEnabled())
    active_view_->SetFocus();
  else
    CWnd::OnSetFocus(old_focus);
}

BOOL CFrameWnd::IsCommandEnabled(UINT) { return TRUE; }

BOOL CFrameWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  // Menu and accelerator commands come with lparam 0 and are swallowed when the rules forbid them;
  // TRUE marks them as handled. A control's notification carries its window handle in lparam and
  // is not checked here.
  if (lparam == 0 && !IsCommandEnabled(LOWORD(wparam))) return TRUE;
  if (LOWORD(wparam) != ID_APP_EXIT) return CWnd::OnCommand(wparam, lparam);
  // The application's command: without an application there is nothing to end.
  if (m_pApp && m_pApp->m_pMainWnd) m_pApp->m_pMainWnd->SendMessage(WM_CLOSE);
  // The WM_CLOSE may have destroyed and deleted this very frame, so no member is touched after it.
  return TRUE;
}

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

// The font's line height plus 8 for gaps and borders: a line of 13 makes a bar of 21.
int CStatusBar::Height() const {
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  CFont* old = screen.SelectObject(StatusFont());
  const int line = screen.GetTextExtent("Xg", 2).cy;
  // The shared font outlives this DC and must not stay selected in it.
  screen.SelectObject(old);
  return line + 2 * kPaneGap + 4;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  CRect client;
  parent->GetClientRect(&client);
  const int height = Height();
  const CRect rect(0, client.bottom - height, client.Width(), client.bottom);
  if (!CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id)) return FALSE;
  SetFont(static_cast<HFONT>(StatusFont()->GetSafeHandle()), FALSE);
  return TRUE;
}

// Replaces the panes, dropping texts set before. A width of 0 marks the stretching pane, which
// only a separator in first place gets; a later separator has an empty text and so is 8 wide.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  panes_.clear();
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  CFont* old = screen.SelectObject(StatusFont());
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    const char* text = IndicatorText(ids[i]);
    // The first separator stretches; the others are as wide as their text.
    if (ids[i] != ID_SEPARATOR || i > 0) pane.width = screen.GetTextExtent(text, static_cast<int>(strlen(text))).cx + 8;
    panes_.push_back(pane);
  }
  screen.SelectObject(old);
  Invalidate();
  return TRUE;
}

// The text is kept even before the bar has a window; only the redraw needs one.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  panes_[static_cast<std::size_t>(index)].text = text ? text : "";
  if (update && m_hWnd) {
    CRect rect;
    GetItemRect(index, &rect);
    InvalidateRect(&rect);
  }
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : CString();
}

// Works out the whole row on each call, so no rectangles have to be kept up to date. In a client
// 400 wide with pane widths 0, 30 and 30, the last pane spans 368 to 398, the middle one 336 to
// 366, and the first takes 2 to 334. A bad index leaves the rectangle empty.
void CStatusBar::GetItemRect(int index, RECT* rect) const {
  if (!rect) return;
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount() || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The fixed panes from the right edge, the stretching one takes what is left.
  int right = client.right - kPaneGap;
  std::vector<CRect> rects(panes_.size());
  for (int i = GetCount() - 1; i >= 0; --i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    if (pane.width == 0) continue;
    rects[static_cast<std::size_t>(i)] = CRect(right - pane.width, kPaneGap, right, client.bottom - 1);
    right -= pane.width + kPaneGap;
  }
  // When the fixed panes use up the width, the stretching pane shrinks to an empty rectangle
  // rather than an inverted one.
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[static_cast<std::size_t>(i)].width == 0)
      rects[static_cast<std::size_t>(i)] = CRect(kPaneGap, kPaneGap, std::max(kPaneGap, right), client.bottom - 1);
  *rect = rects[static_cast<std::size_t>(index)];
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CFont* old = dc.SelectObject(StatusFont());
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    CRect rect;
    GetItemRect(i, &rect);
    dc.Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect text = rect;
    text.DeflateRect(3, 1);
    // A lock pane draws its fixed name and ignores any text stored by SetPaneText; the low bit of
    // GetKeyState tells whether the lock is on.
    const int key = IndicatorKey(pane.id);
    const CString shown = key ? CString(IndicatorText(pane.id)) : pane.text;
    // An indicator shows its text while its key is toggled on, else grey.
    const bool on = key == 0 || (GetKeyState(key) & 1) != 0;
    dc.SetTextColor(on ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(shown, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc.SelectObject(old);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTEXT:
      // The window text is the text of the first pane, so this fails as long as there are no
      // panes.
      return SetPaneText(0, reinterpret_cast<LPCSTR>(lparam));
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || wparam == 0) return 0;
      const CString text = GetPaneText(0);
      // One byte is kept for the terminator: a buffer of 10 receives 9 characters of a
      // 15-character text, and 9 is returned.
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), wparam - 1);
      std::memcpy(buffer, text.c_str(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return GetPaneText(0).GetLength();
    default:
      return CWnd::WindowProc(message, wparam, lparam);
  }
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The panes are placed from the right edge, so a new width moves them and the whole bar is
  // redrawn.
  Invalidate();
}

namespace {

// Sets each command's state from IsCommandEnabled, going down into submenus. The depth limit ends
// the recursion even if a menu were nested in itself.
void GreyByRules(CFrameWnd& frame, HMENU menu, int depth) {
  if (!menu || depth > 16) return;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (const HMENU popup = ::GetSubMenu(menu, i)) {
      GreyByRules(frame, popup, depth + 1);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    // Neither value is a command: separators have the id 0, and GetMenuItemID gives 0xFFFFFFFF
    // where there is no id.
    if (id == 0 || id == 0xFFFFFFFFu) continue;
    ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (frame.IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
  }
}

}  // namespace

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      // Done each time a pop-up is about to open, so its greyed items follow the rules as they
      // stand at that moment.
      GreyByRules(*this, reinterpret_cast<HMENU>(wparam), 0);
      break;
    case WM_MENUSELECT: {
      const UINT flags = HIWORD(wparam);
      // The system reports a closed menu by flags of 0xFFFF together with a null menu handle.
      const bool closed = flags == 0xFFFF && lparam == 0;
      // For an entry that opens a pop-up the low word is a position, not a command id, so the
      // message line is cleared as it is on closing.
      SetMessageText(closed || (flags & MF_POPUP) ? 0 : LOWORD(wparam));
      return 0;
    }
    case WM_SETMESSAGESTRING:
      SetMessageText(static_cast<UINT>(wparam));
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

CString CFrameWnd::GetMessageString(UINT /*id*/) const { return CString(); }

// Writes to the first pane, id 0 clearing it; a frame without a status bar ignores the call.
void CFrameWnd::SetMessageText(UINT id) {
  if (!m_hWnd) return;
  auto* status =
      dynamic_cast<CStatusBar*>(CWnd::FromHandle(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_STATUS_BAR))));
  if (status) status->SetPaneText(0, id ? GetMessageString(id) : CString());
}

BOOL CFrameWnd::SetMenuBar(HMENU menu) {
  if (!m_hWnd || !menu) return FALSE;
  // The old bar goes first because GetMenuBar finds a bar by its id and two would share it. If
  // creating the new one then fails, the frame is left without a bar.
  if (CMenuBar* old = GetMenuBar()) old->DestroyWindow();
  auto* bar = new CMenuBar;
  if (!bar->Create(this, menu)) {
    delete bar;
    return FALSE;
  }
  // Set only once Create has succeeded; until then the bar is deleted by hand above, and doing
  // both could delete it twice.
  bar->DeleteWithWindow();
  RecalcLayout();
  return TRUE;
}

CMenuBar* CFrameWnd::GetMenuBar() const {
  if (!m_hWnd) return nullptr;
  // Looked up afresh each time, so no pointer is left behind when the bar's window goes.
  return dynamic_cast<CMenuBar*>(CWnd::FromHandle(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_MENU_BAR))));
}

HMENU CFrameWnd::GetMenu() const {
  const CMenuBar* bar = GetMenuBar();
  return bar ? bar->GetMenu() : nullptr;
}

void CFrameWnd::DrawMenuBar() {
  if (CMenuBar* bar = GetMenuBar()) bar->DrawMenuBar();
}

// The held modifiers must match exactly: Ctrl+Shift gives 0x0C and does not fire an entry for Ctrl
// alone, 0x08. The first matching entry wins.
BOOL CFrameWnd::TranslateAccelerator(UINT key) {
  BYTE held = 0;
  if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) held |= FALT;
  if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
  for (const Accelerator& accelerator : accelerators_) {
    if (accelerator.key != key || accelerator.modifiers != held) continue;
    // Sent with lparam 0, so OnCommand applies the update rules; a forbidden command does nothing,
    // yet the key still counts as used.
    SendMessage(WM_COMMAND, accelerator.command, 0);
    return TRUE;
  }
  return FALSE;
}
