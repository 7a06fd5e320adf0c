/*
 * Shows a flat row of buttons under a frame and turns clicks into the parent's commands. The row
 * is a list of command ids in which 0 is a separator, and painting, hit testing and tooltips all
 * take their places from GetItemRect. WindowProc tracks the mouse in hot_ and pressed_, which
 * OnPaint shows as edges, and a finished click goes through PressButton as a posted WM_COMMAND.
 * Whether a button is usable depends on the bar's own flag and on the frame. The window has to be
 * created before SetButtons, or no tooltips are registered.
 */
#include "gui_frame/tool_bar.h"

#include <algorithm>

#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "win/interaction.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {
constexpr int kBorder = 3;
}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  RECT client{};
  parent->GetClientRect(&client);
  // The CBRS_ flags describe the bar, not the window; left in, their bits would be read as window
  // styles.
  if (!CWnd::CreateEx(0, "ToolbarWindow32", "", (style & ~(CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_FIXED)) | WS_CHILD,
                      RECT{0, 0, client.right, Height()}, parent, id))
    return FALSE;
  tips_.Create(this);
  return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT resource_id) {
  // After a failed load the buttons still work and show their edges, only without images.
  has_strip_ = strip_.LoadBitmap(resource_id);
  return has_strip_;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  // Stored before the loop, because GetCount and GetItemRect read the new list.
  ids_.assign(ids, ids + count);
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

UINT CToolBar::GetItemID(int index) const {
  // An index out of range gives 0 like a separator, so callers need one test for both.
  return index >= 0 && index < GetCount() ? ids_[static_cast<std::size_t>(index)] : 0;
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  // Sums the widths before the button: for ids 5, 0, 7 the last starts at border + button +
  // separator.
  int x = kBorder;
  for (int i = 0; i < index && i < GetCount(); ++i)
    x += ids_[static_cast<std::size_t>(i)] ? kButtonWidth : kSeparatorWidth;
  const int width = GetItemID(index) ? kButtonWidth : kSeparatorWidth;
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
  // Sent, not posted: the structure lives on this stack and must be filled on return. The owner
  // may set the pointer or fill the buffer; the pointer goes first.
  owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&text));
  return text.lpszText ? CString(text.lpszText) : CString(text.szText);
}

CString CToolBar::TipText(int index) const { return AskTip(GetItemID(index)); }

void CToolBar::EnableButton(UINT id, BOOL enabled) {
  // Runs through the whole list, as an id may occur twice, and repaints only on a real change.
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id && enabled_[i] != enabled) {
      enabled_[i] = enabled;
      Invalidate();
    }
}

BOOL CToolBar::IsButtonEnabled(UINT id) const {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  // Refuses separators and unknown ids, which also covers PressButton with a bad index.
  if (id == 0 || at == ids_.end() || !enabled_[static_cast<std::size_t>(at - ids_.begin())]) return FALSE;
  auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
  // The frame has the last word; under another kind of parent the bar's own flag is enough.
  return !frame || frame->IsCommandEnabled(id);
}

BOOL CToolBar::PressButton(int index) {
  const UINT id = GetItemID(index);
  if (!IsButtonEnabled(id)) return FALSE;
  // Without the bar as sender, as a menu command comes: the frame's rules decide again when it arrives.
  ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, id, 0);
  return TRUE;
}

int CToolBar::HitButton(POINT point) const {
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    // Right and bottom edges are outside, so a point between two neighbours belongs to just one.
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
  // Counts buttons only, as the strip has no picture for separators: for ids 5, 0, 7 the last uses
  // image 1.
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    const UINT id = ids_[static_cast<std::size_t>(i)];
    if (!id) {
      // A dark line beside a light one gives the look of a groove.
      const int x = (rect.left + rect.right) / 2;
      dc.FillSolidRect(x - 1, rect.top + 2, 1, kButtonHeight - 4, GetSysColor(COLOR_3DSHADOW));
      dc.FillSolidRect(x, rect.top + 2, 1, kButtonHeight - 4, GetSysColor(COLOR_3DHILIGHT));
      continue;
    }
    const bool enabled = IsButtonEnabled(id);
    // Flat: an edge only while the mouse is over the button or it is held.
    if (enabled && i == pressed_)
      dc.DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
    else if (enabled && i == hot_)
      dc.DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
    if (has_strip_) {
      const int left = rect.left + (kButtonWidth - kImageWidth) / 2;
      const int top = rect.top + (kButtonHeight - kImageHeight) / 2;
      dc.BitBlt(left, top, kImageWidth, kImageHeight, &images, image * kImageWidth, 0, SRCCOPY);
      // A button that is not usable has its image veiled in the face colour.
      if (!enabled)
        for (int y = 0; y < kImageHeight; y += 2)
          dc.FillSolidRect(left, top + y, kImageWidth, 1, GetSysColor(COLOR_BTNFACE));
    }
    ++image;
  }
  // The strip outlives this DC and must not stay selected in it.
  if (previous) images.SelectObject(previous);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The casts keep the sign: with the mouse captured, a point left of the bar arrives as 0xFFFF
  // and must read as -1, not 65535.
  const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  // Relayed before the switch, since the mouse cases return without reaching the base class.
  if (tips_.m_hWnd && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    MSG relayed{m_hWnd, message, wparam, lparam, 0, point};
    tips_.RelayEvent(&relayed);
  }
  switch (message) {
    case WM_MOUSEMOVE: {
      const int hot = HitButton(point);
      // Acts only when the button under the mouse changes, which avoids a repaint on each move.
      if (hot != hot_) {
        hot_ = hot;
        Invalidate();
        // The owner's status line shows the button's prompt while the mouse is over it, as its menu item's.
        ::SendMessage(::GetParent(m_hWnd), WM_SETMESSAGESTRING, hot >= 0 ? GetItemID(hot) : 0, 0);
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        // A leave request is used up once it is answered, so it is made again on entering a
        // button.
        if (hot >= 0) ::TrackMouseEvent(&track);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (hot_ >= 0) {
        hot_ = -1;
        Invalidate();
        ::SendMessage(::GetParent(m_hWnd), WM_SETMESSAGESTRING, 0, 0);
      }
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = HitButton(point);
      if (pressed_ >= 0 && !IsButtonEnabled(ids_[static_cast<std::size_t>(pressed_)])) pressed_ = -1;
      // Capture brings the release here even when the mouse has left the bar.
      if (pressed_ >= 0) SetCapture();
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      // Kept in a local, as pressed_ is reset before the capture goes and the command is posted.
      const int pressed = pressed_;
      pressed_ = -1;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      Invalidate();
      // Letting go anywhere else cancels the click.
      if (pressed >= 0 && HitButton(point) == pressed) PressButton(pressed);
      return 0;
    }
    default:
      return CWnd::WindowProc(message, wparam, lparam);
  }
}
