#include "gui_frame/tool_bar.h"

#include <algorithm>

#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_frame/frame.h"
#include "win/interaction.h"

namespace {
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kBorder = 3;
}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  if (!parent) return FALSE;
  RECT client{};
  parent->GetClientRect(&client);
  if (!CWnd::CreateEx(0, "ToolbarWindow32", "", (style & ~(CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_FIXED)) | WS_CHILD,
                      RECT{0, 0, client.right, Height()}, parent, id))
    return FALSE;
  tips_.Create(this);
  return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT resource_id) {
  has_strip_ = strip_.LoadBitmap(resource_id);
  return has_strip_;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  ids_.assign(ids, ids + std::max(0, count));
  enabled_.assign(ids_.size(), TRUE);
  for (int i = 0; i < GetCount(); ++i) {
    if (!ids_[static_cast<std::size_t>(i)] || !tips_.m_hWnd) continue;
    TOOLINFO tool;
    tool.hwnd = m_hWnd;
    tool.uId = ids_[static_cast<std::size_t>(i)];
    GetItemRect(i, &tool.rect);
    const CString text = AskTip(ids_[static_cast<std::size_t>(i)]);
    tool.lpszText = const_cast<LPSTR>(text.c_str());
    tips_.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  }
  Invalidate();
  return TRUE;
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  int x = kBorder;
  for (int i = 0; i < index && i < GetCount(); ++i)
    x += ids_[static_cast<std::size_t>(i)] ? kButtonWidth : kSeparatorWidth;
  const int width = index < GetCount() && ids_[static_cast<std::size_t>(index)] ? kButtonWidth : kSeparatorWidth;
  *rect = RECT{x, kBorder, x + width, kBorder + kButtonHeight};
}

void CToolBar::PlaceAtTop() {
  CWnd* parent = GetParent();
  if (!parent) return;
  RECT client{};
  parent->GetClientRect(&client);
  MoveWindow(CRect(0, 0, client.right, Height()));
}

CString CToolBar::AskTip(UINT id) const {
  CWnd* owner = GetParent();
  if (!owner) return CString();
  TOOLTIPTEXT text;
  text.hdr.hwndFrom = m_hWnd;
  text.hdr.idFrom = id;
  text.hdr.code = static_cast<UINT>(TTN_NEEDTEXT);
  owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&text));
  return text.lpszText ? CString(text.lpszText) : CString(text.szText);
}

CString CToolBar::TipText(int index) const {
  return index >= 0 && index < GetCount() ? AskTip(ids_[static_cast<std::size_t>(index)]) : CString();
}

void CToolBar::EnableButton(UINT id, BOOL enabled) {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id && enabled_[i] != enabled) {
      enabled_[i] = enabled;
      Invalidate();
    }
}

BOOL CToolBar::IsButtonEnabled(UINT id) const {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return enabled_[i];
  return FALSE;
}

int CToolBar::HitButton(POINT point) const {
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    if (ids_[static_cast<std::size_t>(i)] && point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
        point.y < rect.bottom)
      return i;
  }
  return -1;
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CDC images;
  images.CreateCompatibleDC(&dc);
  CBitmap* previous = has_strip_ ? images.SelectObject(&strip_) : nullptr;
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    if (!ids_[static_cast<std::size_t>(i)]) {
      const int x = (rect.left + rect.right) / 2;
      dc.FillSolidRect(x - 1, rect.top + 2, 1, kButtonHeight - 4, GetSysColor(COLOR_3DSHADOW));
      dc.FillSolidRect(x, rect.top + 2, 1, kButtonHeight - 4, GetSysColor(COLOR_3DHILIGHT));
      continue;
    }
    // Flat: an edge only while the mouse is over the button or it is held.
    if (i == pressed_)
      dc.DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
    else if (i == hot_)
      dc.DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
    if (has_strip_)
      dc.BitBlt(rect.left + (kButtonWidth - kImageWidth) / 2, rect.top + (kButtonHeight - kImageHeight) / 2,
                kImageWidth, kImageHeight, &images, image * kImageWidth, 0, SRCCOPY);
    ++image;
  }
  if (previous) images.SelectObject(previous);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (tips_.m_hWnd && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    MSG relayed{m_hWnd, message, wparam, lparam, 0, point};
    tips_.RelayEvent(&relayed);
  }
  switch (message) {
    case WM_MOUSEMOVE: {
      const int hot = HitButton(point);
      if (hot != hot_) {
        hot_ = hot;
        Invalidate();
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      pressed_ = HitButton(point);
      if (pressed_ >= 0 && !enabled_[static_cast<std::size_t>(pressed_)]) pressed_ = -1;
      if (pressed_ >= 0) SetCapture();
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      const int pressed = pressed_;
      pressed_ = -1;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      Invalidate();
      if (pressed >= 0 && HitButton(point) == pressed)
        if (CWnd* owner = GetParent())
          owner->PostMessage(WM_COMMAND, ids_[static_cast<std::size_t>(pressed)], static_cast<LPARAM>(m_hWnd));
      return 0;
    }
    default:
      return CWnd::WindowProc(message, wparam, lparam);
  }
}
