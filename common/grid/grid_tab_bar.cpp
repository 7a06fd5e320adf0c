// The tab bar left of the horizontal scroll bar: up to 32 named tabs drawn as sheet tabs, a small scroll
// bar that moves them, the choice of a tab, and the bar's width dragged at its right edge.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_display/cursor.h"

namespace {

constexpr UINT kTabScrollBarId = 100;
// Pixels moved by one click on an arrow, and also the pixels that one scroll bar position stands
// for.
constexpr int kScrollStep = 5;
constexpr int kGripReach = 4;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

// The font is made here, not in OnCreate, because AddTab measures with it and may run before the
// window exists.
CGridTabBar::CGridTabBar() : font_(std::make_unique<CFont>()) {
  font_->CreateFont(14, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

CGridTabBar::~CGridTabBar() = default;

BOOL CGridTabBar::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridTabBarId, WS_VISIBLE);
}

// Room for the two arrow buttons and no track between them. The tabs begin at this x when nothing
// is scrolled.
int CGridTabBar::ScrollBarWidth() const { return 2 * GetSystemMetrics(SM_CXHSCROLL); }

int CGridTabBar::OnCreate() {
  CRect client;
  GetClientRect(&client);
  scroll_bar_.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, ScrollBarWidth(), client.Height()), this,
                     kTabScrollBarId);
  return 0;
}

void CGridTabBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (scroll_bar_.m_hWnd) scroll_bar_.MoveWindow(0, 0, std::min(ScrollBarWidth(), cx), cy);
  UpdateScrollRange();
}

// Answers 1 and changes nothing when the bar is full. Before the window exists the name is
// measured on a display context instead of the window's own. Neither names nor ids are checked for
// duplicates.
int CGridTabBar::AddTab(const char* text, int id) {
  if (TabCount() >= kMaxTabs) return 1;
  Tab tab;
  tab.name = text ? text : "";
  tab.id = id;
  CDC screen;
  CDC* dc = &screen;
  std::unique_ptr<CClientDC> client;
  if (m_hWnd) {
    client = std::make_unique<CClientDC>(this);
    dc = client.get();
  } else {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  }
  CFont* previous = dc->SelectObject(font_.get());
  tab.width = dc->GetTextExtent(tab.name).cx + 10;
  if (previous) dc->SelectObject(previous);
  tabs_.push_back(tab);
  UpdateScrollRange();
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

// Must run after each change of the tabs or of the window width. The offset is held in pixels, the
// scroll bar range in steps: with a scroll bar of 34, tabs of 300 and a client width of 200,
// overflow is 139, the range 37 and the largest offset 149.
void CGridTabBar::UpdateScrollRange() {
  int total = 0;
  for (const Tab& tab : tabs_) total += tab.width;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int overflow = ScrollBarWidth() + total - client.Width() + 5;
  int range = 0;
  if (overflow > 0) {
    range = overflow / kScrollStep + 10;
    max_scroll_offset_ = overflow + 10;
  } else {
    max_scroll_offset_ = 0;
  }
  // When the bar has grown, an old offset could lie beyond the new limit and keep the tabs shifted
  // left for no reason.
  scroll_offset_ = std::clamp(scroll_offset_, 0, max_scroll_offset_);
  if (scroll_bar_.m_hWnd) scroll_bar_.SetScrollRange(0, range, TRUE);
}

// The result can lie under the scroll bar or be negative once the tabs are scrolled.
int CGridTabBar::TabLeft(int index) const {
  int x = ScrollBarWidth() - scroll_offset_;
  for (int i = 0; i < index; ++i) x += tabs_[static_cast<std::size_t>(i)].width;
  return x;
}

// Neighbours overlap by two pixels and the left one wins: a tab at 34 with width 50 answers for 34
// to 85, though the next begins at 84. Answers -1 beside the tabs.
int CGridTabBar::TabAt(int x) const {
  for (int i = 0; i < TabCount(); ++i) {
    const int left = TabLeft(i);
    if (x >= left && x < left + tabs_[static_cast<std::size_t>(i)].width + 2) return i;
  }
  return -1;
}

void CGridTabBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(&client, face);
  CFont* previous_font = dc.SelectObject(font_.get());
  CGdiObject* previous_pen = dc.SelectStockObject(BLACK_PEN);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kBlack);
  const int bottom = client.bottom - 1;
  const auto draw_tab = [&](int i, bool current) {
    const Tab& tab = tabs_[static_cast<std::size_t>(i)];
    const int x = TabLeft(i);
    // Wider at the top than at the bottom; the upper right corner reaches nine pixels into the
    // next tab.
    const POINT shape[4] = {{x, 0}, {x + 7, bottom}, {x + tab.width + 2, bottom}, {x + tab.width + 9, 0}};
    CBrush brush(current ? kWhite : face);
    CBrush* previous_brush = dc.SelectObject(&brush);
    dc.Polygon(shape, 4);
    // The brush has to leave the device context before it is destroyed at the end of the lambda.
    dc.SelectObject(previous_brush);
    dc.TextOut(x + 10, 1, tab.name);
    // A white line over the black top edge leaves the current tab open upwards.
    if (current) {
      CPen white(PS_SOLID, 1, kWhite);
      CPen* pen = dc.SelectObject(&white);
      dc.MoveTo(x + 1, 0);
      dc.LineTo(x + tab.width + 9, 0);
      dc.SelectObject(pen);
    }
  };
  for (int i = 0; i < TabCount(); ++i) draw_tab(i, i == current_tab_);
  // Drawn a second time, after all the others, so that its slanted right side lies over its
  // neighbour.
  if (current_tab_ >= 0 && current_tab_ < TabCount()) draw_tab(current_tab_, true);
  const COLORREF grip[4] = {RGB(100, 100, 100), face, kWhite, kBlack};
  // Four one-pixel columns, from the right edge inwards, form the grip.
  for (int i = 0; i < 4; ++i) dc.FillSolidRect(client.right - 1 - i, 0, 1, client.Height(), grip[i]);
  if (previous_pen) dc.SelectObject(previous_pen);
  if (previous_font) dc.SelectObject(previous_font);
}

// Only the arrows scroll; other codes are ignored.
void CGridTabBar::OnHScroll(UINT code, UINT, HWND) {
  if (code == SB_LINELEFT)
    scroll_offset_ = std::max(scroll_offset_ - kScrollStep, 0);
  else if (code == SB_LINERIGHT)
    scroll_offset_ = std::min(scroll_offset_ + kScrollStep, max_scroll_offset_);
  else
    return;
  if (scroll_bar_.m_hWnd) scroll_bar_.SetScrollPos(scroll_offset_ / kScrollStep);
  Invalidate(FALSE);
}

// The default handling would set the window's normal cursor again, so it is bypassed near the edge
// and during a drag.
BOOL CGridTabBar::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  if (over_edge_ || sizing_) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

// During a drag, x counts from the bar's left edge and so is the new width directly. With the
// mouse captured it can be negative, hence the limit at 0. LayoutChildren then applies the width.
// Otherwise the move only records whether the pointer is within four pixels of the right edge,
// which OnLButtonDown relies on.
void CGridTabBar::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    state_->tabBarWidth = std::max<int>(point.x, 0);
    grid_->LayoutChildren();
    return;
  }
  CRect client;
  GetClientRect(&client);
  const bool over = client.right - point.x <= kGripReach;
  if (over != over_edge_) SetCursor(LoadCursor(nullptr, over ? IDC_SIZEWE : IDC_ARROW));
  over_edge_ = over;
}

void CGridTabBar::OnLButtonDown(UINT, CPoint point) {
  if (over_edge_) {
    sizing_ = true;
    // Keeps the mouse messages coming when the pointer leaves the bar while it is dragged.
    SetCapture();
    return;
  }
  const int index = TabAt(point.x);
  if (index < 0) return;
  current_tab_ = index;
  CRect client;
  GetClientRect(&client);
  // Scrolls a partly hidden tab into view. With a scroll bar of 34 and a tab at 20, the offset
  // drops by 19 and the tab lands at 39. The 15 extra pixels on the right make room for the
  // slanted side.
  const int left = TabLeft(index);
  const int end = left + tabs_[static_cast<std::size_t>(index)].width + 15;
  if (left < ScrollBarWidth() + 5)
    scroll_offset_ -= ScrollBarWidth() + 5 - left;
  else if (end > client.right)
    scroll_offset_ += end - client.right;
  // For the first tab the step above can ask for an offset below 0.
  scroll_offset_ = std::clamp(scroll_offset_, 0, max_scroll_offset_);
  Invalidate(FALSE);
  // Told last, when the current tab and the offset are already settled. A click on the tab that is
  // already current is reported too.
  grid_->OnTabSelected(tabs_[static_cast<std::size_t>(index)].id);
}

void CGridTabBar::OnLButtonUp(UINT flags, CPoint point) {
  ReleaseCapture();
  sizing_ = false;
  CWnd::OnLButtonUp(flags, point);
}
