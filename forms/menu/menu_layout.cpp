// The menu's geometry and feel: where it sits on the shell frame, how its tabs and button row are laid
// out and coloured, how the mouse picks sections, drags the frame and shows hints, how the keyboard walks
// the buttons, and how frame and menu follow the plan window.

#include <algorithm>

#include "forms_dialog_ids.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui_display/input.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "menu/menu_buttons.h"
#include "menu/menu_dlg.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

// A move that keeps the button's size.
constexpr int kKeep = gui::ControlLayer::kKeepSize;

constexpr LONG kWindowsVersionSetting = 10066;
// SC_MOVE with the mouse: the frame follows the pointer until the button is released.
constexpr LPARAM kMoveByMouse = 0x006D0062;
// Indexed by the hovered section: 0 to 3 are the tabs, 4 is the background, the value
// hover_section_ starts with.
constexpr int kTabHints[5] = {15200211, 15200222, 15200213, 15200204, 15200200};

// The key is held: the high bit of its state.
bool Held(int virtual_key) { return GetKeyState(virtual_key) < 0; }

// The same keys as the cases of OnCtrlKeyDown. A key added to one place needs the other too, or
// the dialog's navigation takes it before the button sees it.
bool IsWalkKey(UINT key) { return key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_RETURN; }

}  // namespace

// Read from the settings on each call, not from Windows; the layout code just asks whether it is
// below 6.
int CMenuDlg::WindowsVersion() const { return static_cast<int>(KTGetIniIntegerSimple(kWindowsVersionSetting)); }

// Without a parent frame the answer is false, so the callers treat the menu as standing on a
// normal window.
bool CMenuDlg::IsParentZoomed() const {
  const HWND parent = ParentFrame();
  return parent && ::IsZoomed(parent);
}

// Sets the four placement fields and moves nothing; Layout does the moving. A value of kKeepValue
// is taken from the parent frame's window rectangle, which stays all zero when there is no frame.
void CMenuDlg::ComputePlacement(LONG left, LONG top, LONG width) {
  RECT parent{};
  if (const HWND window = ParentFrame()) ::GetWindowRect(window, &parent);
  left_ = left != kKeepValue ? left : parent.left;
  top_ = top != kKeepValue ? top : parent.top;
  // Applies to a top the caller passed as well as to a derived one.
  if (!IsParentZoomed()) top_ -= 2;
  width_ = (width != kKeepValue ? width : parent.right - parent.left - 2 * GetSystemMetrics(SM_CXFRAME)) + 2;
  // With an Exit button 36 high and a spacing of 6 the menu is 36 + 12 + 24 = 72 high.
  height_ = controls_.Size(IDC_MENU_EXIT).cy + 2 * spacing_ + 24;
}

// Places the window first, then the tabs, the window buttons, Help and Exit, and last the active
// section's row, which needs Exit's position as its right limit. Does nothing before the window
// exists.
void CMenuDlg::Layout(LONG left, LONG top, LONG width) {
  if (!GetSafeHwnd()) return;
  ComputePlacement(left, top, width);
  const int version = WindowsVersion();
  if (version >= 6) left_ += 4;
  const HWND plan = Forms().plan_window;
  // While the plan window is visible the move must not activate the menu, or each relayout would
  // take the activation from the plan.
  const bool plan_visible = plan && ::IsWindowVisible(plan);
  ::SetWindowPos(m_hWnd, 0, left_ + GetSystemMetrics(SM_CXDLGFRAME), top_ + GetSystemMetrics(SM_CYDLGFRAME), width_,
                 height_, SWP_NOZORDER | SWP_SHOWWINDOW | (plan_visible ? SWP_NOACTIVATE : 0));

  // c is the caption height of a tab, t the tab height, b how far the window buttons are raised, e
  // how far the tab pieces are lowered. From version 6 on, a normal frame with a menu bar under 20
  // pixels gives c 14, t 23, b 4, e 1.
  int c = version >= 6 ? 14 : 16;
  int t = 25;
  int b = 0;
  int e = 0;
  const HWND frame = frame_window_ ? frame_window_->GetSafeHwnd() : 0;
  const bool maximised = frame && ::IsZoomed(frame);
  // A minimised or missing frame is neither normal nor maximised and keeps the starting values.
  const bool normal = frame && !maximised && !::IsIconic(frame);
  if (normal) {
    b = 4;
    e = 1;
    t = 23;
  } else if (maximised) {
    e = 3;
  }
  // Has to come after the frame's state is evaluated, since it overrides e and corrects t: 22 for
  // a normal frame, 24 otherwise.
  if (version < 6) {
    e = 0;
    if (maximised) b = 4;
    t -= 1;
    c = GetSystemMetrics(SM_CYMENU) < 20 ? c - 1 : c + 1;
  } else if (GetSystemMetrics(SM_CYMENU) >= 20) {
    c += 3;
  }
  tab_height_ = t;

  const int y = spacing_ + t;
  const int w_min = controls_.Size(IDC_MENU_MINIMISE).cx;
  const int w_max = controls_.Size(IDC_MENU_MAXIMISE).cx;
  const int w_close = controls_.Size(IDC_MENU_CLOSE).cx;
  // A quarter of what the three window buttons leave, rounded down. With a width of 1028 and
  // buttons of 20 each, q is 960 / 4 = 240.
  const int q = (width_ - w_min - w_max - w_close - 8) / 4;
  for (int i = 0; i < 4; ++i) {
    const int x0 = spacing_ + i * q;
    controls_.Move(IDC_MENU_SECTION_0 + i, x0, 6, q, t);
    // The section buttons get the tab's rectangle but stay hidden; the tab a user sees and clicks
    // is made of the statics moved below.
    controls_.Show(IDC_MENU_SECTION_0 + i, false);
    const MenuTabStatics& tab = kMenuTabs[i];
    const bool active = i == active_section_;
    controls_.Move(tab.top, x0 + 5, 4 + e, q - 12, 2);
    // The active tab's pieces reach down to 8 + c + e, exactly where band_ starts, so tab and band
    // join. An inactive tab ends two pixels higher and its side line is hidden.
    if (active) {
      controls_.Move(tab.caption, x0 + 4, 6 + e, q - 10, c);
      controls_.Move(tab.bottom, x0 + 3, 5 + c + e, q - 8, 2);
      controls_.Move(tab.side, x0, 7 + c + e, q - 2, 1);
    } else {
      controls_.Move(tab.caption, x0 + 4, 5 + e, q - 10, c - 1);
      controls_.Move(tab.bottom, x0 + 5, 4 + c + e, q - 12, 2);
    }
    controls_.Show(tab.side, active);
  }
  band_ = CRect(0, 8 + c + e, width_, 28 + c + e);

  // The tab width's rounding can leave the close button up to 2 pixels past the menu's edge, where it
  // is cut; the three then move left together by that much.
  const int past = std::max(0, 4 * q + 10 + w_min + w_max + w_close - width_);
  // Each button overlaps the one before by a pixel. In the example of width 1028 the close button
  // would end at 960 + 70 = 1030, so past is 2 and all three shift left by 2; at width 1030 the
  // division's remainder of 2 makes past 0.
  controls_.Move(IDC_MENU_MINIMISE, 4 * q + 12 - past, 6 - b, kKeep, kKeep, true);
  controls_.Move(IDC_MENU_MAXIMISE, 4 * q + 11 + w_min - past, 6 - b, kKeep, kKeep, true);
  controls_.Move(IDC_MENU_CLOSE, 4 * q + 10 + w_min + w_max - past, 6 - b, kKeep, kKeep, true);
  for (const int id : {IDC_MENU_PREVIOUS, IDC_MENU_NEXT, IDC_MENU_FOLD}) controls_.Show(id, false);

  const int x_help = width_ - spacing_ - controls_.Size(IDC_MENU_HELP).cx;
  const int x_exit = x_help - controls_.Size(IDC_MENU_EXIT).cx - spacing_;
  controls_.Move(IDC_MENU_HELP, x_help, y, kKeep, kKeep, true);
  controls_.Move(IDC_MENU_EXIT, x_exit, y, kKeep, kKeep, true);

  // Each button right of the previous one with the gap between.
  auto row = [&](int x, std::initializer_list<int> ids) {
    for (const int id : ids) {
      controls_.Move(id, x, y, kKeep, kKeep, true);
      x += controls_.Size(id).cx + spacing_;
    }
  };
  auto sum = [&](std::initializer_list<int> ids) {
    int total = 0;
    for (const int id : ids) total += controls_.Size(id).cx;
    return total;
  };
  // Sections 0 and 1 share buttons but start them at different x, so a change of section needs a
  // new layout before their places are right.
  switch (active_section_) {
    case 0: {
      controls_.Move(IDC_MENU_CLIENTS, 6, y, kKeep, kKeep, true);
      const int x = 6 + controls_.Size(IDC_MENU_CLIENTS).cx + spacing_;
      controls_.Move(IDC_MENU_PLANS, x, y, kKeep, kKeep, true);
      row(x, {IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS, IDC_MENU_OPTIMISATION,
              IDC_MENU_OPTIMISATION_GROUP});
      break;
    }
    case 1: {
      const int w_plans = controls_.Size(IDC_MENU_PLANS).cx;
      // The room the row needs from the left edge to Exit: the indent of 12 plus one Plans width,
      // the seven buttons, and a gap after each.
      const int s = 6 + 2 * w_plans +
                    sum({IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
                         IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) +
                    8 * spacing_;
      // When Exit stands in the way the row moves left by just the shortfall, but not past the
      // margin of 6. With Plans 80 wide, s 750 and x_exit 700 it starts at 92 - 50 = 42 instead of
      // 92; a shortfall of 100 would give -8 and is held at 6.
      const int x = x_exit < s ? std::max(6, 12 + x_exit + w_plans - s) : 12 + w_plans;
      row(x, {IDC_MENU_PLANS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
              IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP});
      break;
    }
    case 2: {
      const int total =
          sum({IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION});
      // Centres the row on the third tab's caption, then shifts it left by half the last button's
      // width. With q 239, a total of 400 and a last button of 100: 602 - 212 - 50 = 340.
      int x = 6 + (q - 10) / 2 + 2 * q + 4 - (total + 24) / 2 - controls_.Size(IDC_MENU_BLS_EXTENSION).cx / 2;
      // If the centred row would run into Exit it is set against Exit instead. With x_exit 700 and
      // a total of 400, x becomes 270, so the row spans 276 to 694.
      if (x_exit < x + total + 24) x = x_exit - 6 - total - 4 * spacing_;
      // The gap comes before each button here, so the row ends a gap left of Exit.
      row(x + spacing_, {IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION});
      break;
    }
    default: {
      // Set against Exit from the right: the last button ends 6 pixels before it, whatever the
      // widths.
      const int x = x_exit - 6 - sum({IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE}) - 3 * spacing_;
      row(x + spacing_, {IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE});
      break;
    }
  }
  // The band may have moved with the tabs, so the whole window is repainted, and at once.
  Invalidate();
  UpdateWindow();
}

// Ignored while Exit is disabled. kKeepValue is passed on untouched, because subtracting the
// border would turn it into an ordinary number that ComputePlacement no longer recognises.
void CMenuDlg::SizeTo(LONG width) {
  // The width is the frame's client width. The frame's border lies outside its window here (the window
  // manager's), so that width is the window's; the menu stands inside a border of its own.
  if (controls_.IsEnabled(IDC_MENU_EXIT))
    Layout(kKeepValue, kKeepValue, width == kKeepValue ? width : width - 2 * GetSystemMetrics(SM_CXFRAME));
}

// The width is derived from the frame again, not kept from the last layout. The result is 1 even
// when Layout had no window to place.
LONG CMenuDlg::MoveTo(LONG x, LONG y) {
  Layout(x, y, kKeepValue);
  return 1;
}

void CMenuDlg::OnMove(int x, int y) {
  CFormDlg::OnMove(x, y);
  // Posted, not called: Layout moves this window itself, so a direct call would re-enter this
  // handler in the middle of a move.
  if (x == 0 || y == 0) PostMessage(WM_USER, KM_RELAYOUT, 0);
}

// The plan window leads here: frame and menu are set above its new corner without activation. The
// frame is told 0 before and 1 after the moves, so a return added in between would leave it at 0.
// From version 6 on, a plan at y 300, a menu 72 high, a caption of 23 and a frame border of 4 put
// both tops at 176.
void CMenuDlg::OnPlanMoved(int x, int y) {
  const HWND frame = ParentFrame();
  if (!frame) return;
  ::SendMessage(frame, WM_USER, KM_FRAME_FOLLOWS, 0);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int frame_x = GetSystemMetrics(SM_CXFRAME);
  const int frame_y = GetSystemMetrics(SM_CYFRAME);
  const UINT keep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (WindowsVersion() < 6) {
    ::SetWindowPos(frame, 0, x - frame_x - 4, y - height_ - 2 * caption + 6 - frame_y, 0, 0, keep);
    ::SetWindowPos(m_hWnd, 0, x - 4, y - height_ - 2 * caption + 6, 0, 0, keep);
  } else {
    ::SetWindowPos(frame, 0, x - frame_x - 8, y - height_ - 2 * caption - 2 - frame_y, 0, 0, keep);
    ::SetWindowPos(m_hWnd, 0, x - 8, y - height_ - 2 * caption - 6, 0, 0, keep);
  }
  ::SendMessage(frame, WM_USER, KM_FRAME_FOLLOWS, 1);
}

// Bracketed by the same 0 and 1 as OnPlanMoved. From version 6 on, a plan of 1000 by 500 under a
// menu 72 high asks for a frame of 1022 by 644; below 6 the frame keeps its height.
void CMenuDlg::OnPlanResized(int width, int height) {
  const HWND frame = ParentFrame();
  if (!frame) return;
  ::SendMessage(frame, WM_USER, KM_FRAME_FOLLOWS, 0);
  RECT rect{};
  ::GetWindowRect(frame, &rect);
  const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  const bool classic = WindowsVersion() < 6;
  // The widths count the plan window's borders as Windows draws them; a window manager's thinner ones
  // would leave frame and menu beyond the plan, at full width beyond the screen's edge.
  const RECT work = gui::WorkArea();
  RECT menu{};
  ::GetWindowRect(m_hWnd, &menu);
  const auto fitted = [&work](int width, LONG left) {
    // With a work area ending at 1024 and a window at 10, a wanted 1022 becomes 1014. A window
    // starting at or beyond the edge keeps its width, since the difference would be zero or
    // negative.
    return left < work.right ? std::min<int>(width, work.right - left) : width;
  };
  const int new_width = width + (classic ? 16 : 22);
  ::SetWindowPos(frame, 0, 0, 0, fitted(new_width, rect.left), classic ? rect.bottom - rect.top : height + 2 * height_,
                 keep);
  ::SetWindowPos(m_hWnd, 0, 0, 0, fitted(new_width, menu.left), height_, keep);
  // Must follow the frame's resize: everything is derived from the frame's rectangle, so an
  // earlier call would lay the menu out for the old width.
  Layout(kKeepValue, kKeepValue, kKeepValue);
  ::SendMessage(frame, WM_USER, KM_FRAME_FOLLOWS, 1);
}

int CMenuDlg::SectionOfStatic(int id) const {
  for (int section = 0; section < 4; ++section) {
    const MenuTabStatics& tab = kMenuTabs[section];
    if (id == tab.caption || id == tab.top || id == tab.bottom || id == tab.side) return section;
  }
  return -1;
}

HBRUSH CMenuDlg::OnCtlColor(CDC* dc, HWND control) {
  const int id = ::GetDlgCtrlID(control);
  // The id range is a quick first filter and relies on the tab statics being numbered together;
  // SectionOfStatic decides.
  const int section = id >= IDC_MENU_TAB_1_CAPTION && id <= IDC_MENU_TAB_3_BOTTOM ? SectionOfStatic(id) : -1;
  if (section < 0) return nullptr;
  CBrush* brush = &normal_brush_;
  COLORREF back = normal_back_;
  COLORREF text = normal_text_;
  // Active is tested before hovered, so the active tab keeps its colours under the mouse.
  if (section == active_section_) {
    brush = &active_brush_, back = active_back_, text = active_text_;
  } else if (section == hover_section_) {
    brush = &hover_brush_, back = hover_back_, text = hover_text_;
  }
  dc->SetBkColor(back);
  dc->SetTextColor(text);
  // The brush stays the dialog's own. Windows does not delete a brush returned here, so one
  // created per call would leak.
  return static_cast<HBRUSH>(brush->GetSafeHandle());
}

void CMenuDlg::OnPaint() {
  CPaintDC dc(this);
  // The active tab runs into the band under the tabs.
  dc.FillRect(&band_, &active_brush_);
}

int CMenuDlg::HitCaption(CPoint point, int static_id) const {
  const HWND control = ::GetDlgItem(m_hWnd, static_id);
  if (!control) return 0;
  RECT menu{};
  ::GetWindowRect(m_hWnd, &menu);
  RECT rect{};
  ::GetWindowRect(control, &rect);
  CRect relative(rect);
  relative.OffsetRect(-menu.left, -menu.top);
  // Takes in the tab's top strip, which lies just above the caption, so the tab reacts there too.
  relative.top -= 4;
  return relative.PtInRect(point) ? 1 : 0;
}

// In the plan state these two buttons are disabled, and Windows passes the mouse input of a
// disabled child to its parent. This test lets the menu tell such a click from one on its
// background, so that it neither drags nor maximises the frame.
int CMenuDlg::HitOptimizationButton(CPoint point) {
  if (!CheckPlanState()) return 0;
  for (const int id : {IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) {
    const HWND button = ::GetDlgItem(m_hWnd, id);
    if (!button) continue;
    RECT rect{};
    ::GetWindowRect(button, &rect);
    CRect relative(rect);
    ScreenToClient(&relative);
    if (relative.PtInRect(point)) return 1;
  }
  return 0;
}

void CMenuDlg::SendHint(int text_id) {
  if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->SendMessage(WM_USER, KM_HINT_TEXT, text_id);
  // An active plan window gets the hint in addition to the frame, not instead of it.
  if (Forms().plan_window && Forms().plan_active) ::SendMessage(Forms().plan_window, WM_USER, KM_PLAN_HINT, text_id);
}

// The repaint makes the statics ask OnCtlColor for their colours again, so hover_section_ has to
// be set before the call.
void CMenuDlg::RepaintTabs() {
  for (const MenuTabStatics& tab : kMenuTabs)
    for (const int id : {tab.caption, tab.top, tab.bottom, tab.side}) {
      if (const HWND control = ::GetDlgItem(m_hWnd, id)) {
        ::InvalidateRect(control, nullptr, TRUE);
        ::UpdateWindow(control);
      }
    }
}

// Called when mouse input arrives although enabled_ is 0, which means the window itself has been
// enabled meanwhile.
void CMenuDlg::ReassertDisabled() {
  if (!enabled_) ::EnableWindow(m_hWnd, FALSE);
}

void CMenuDlg::OnLButtonDown(UINT flags, CPoint point) {
  // The tabs are tested before enabled_, so a section can be chosen even while the menu is marked
  // disabled.
  for (int section = 0; section < 4; ++section) {
    if (HitCaption(point, kMenuTabs[section].caption)) {
      SelectSection(section);
      return;
    }
  }
  if (!enabled_) {
    ReassertDisabled();
    return;
  }
  // Just arms the drag; OnMouseMove starts it once the pointer has gone far enough. A maximised
  // frame is not dragged.
  if (!IsParentZoomed()) {
    drag_start_ = point;
    drag_ = 1;
  }
  CFormDlg::OnLButtonDown(flags, point);
}

void CMenuDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (!enabled_) {
    ReassertDisabled();
    return;
  }
  drag_ = 0;
  CFormDlg::OnLButtonUp(flags, point);
}

void CMenuDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!enabled_) {
    ReassertDisabled();
    return;
  }
  // The move starts beyond 4 pixels on either axis: from x 100, 104 is still a click and 105 a
  // drag. drag_ is cleared first so that one press posts one move; the system's move loop then
  // takes the mouse, and the button's release with it.
  if (drag_ && (std::abs(point.x - drag_start_.x) > 4 || std::abs(point.y - drag_start_.y) > 4)) {
    drag_ = 0;
    if (!HitOptimizationButton(point) && parent_) parent_->PostMessage(WM_SYSCOMMAND, SC_MOVE, kMoveByMouse);
  }
  int hovered = 4;
  for (int section = 0; section < 4; ++section)
    if (HitCaption(point, kMenuTabs[section].caption)) {
      hovered = section;
      break;
    }
  // Over the background the empty hint goes out on every move, a tab's hint only when it is entered.
  if (hovered != hover_section_ || hovered == 4) {
    hover_section_ = hovered;
    SendHint(kTabHints[hovered]);
    RepaintTabs();
  }
  CFormDlg::OnMouseMove(flags, point);
}

void CMenuDlg::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!enabled_) {
    ReassertDisabled();
    return;
  }
  if (HitOptimizationButton(point)) return;
  // The base handler runs just when there was no parent window to maximise.
  if (ToggleMaximize()) CFormDlg::OnLButtonDblClk(flags, point);
}

// FALSE lets the key be dispatched to the focused button instead of being used up by the dialog's
// navigation. This holds for direct children that are the menu's own form buttons; other controls
// keep the usual handling.
BOOL CMenuDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && IsWalkKey(static_cast<UINT>(message->wParam)) &&
      ::GetParent(message->hwnd) == m_hWnd && Button(::GetDlgCtrlID(message->hwnd)))
    return FALSE;
  return CFormDlg::PreTranslateMessage(message);
}

int CMenuDlg::OnCtrlKeyDown(int id, UINT* key, UINT*, UINT*) {
  // Control turns a step into a section change: Control+Right goes to the next section,
  // Control+Shift+Tab to the previous one.
  const BOOL jump = Held(VK_CONTROL) ? TRUE : FALSE;
  int used = 0;
  switch (*key) {
    case VK_RETURN:
      return ActivateButton(id);
    case VK_TAB:
      used = Held(VK_SHIFT) ? FocusPrevious(id, jump) : FocusNext(id, jump);
      break;
    case VK_RIGHT:
      used = FocusNext(id, jump);
      break;
    case VK_LEFT:
      used = FocusPrevious(id, jump);
      break;
    default:
      return 0;
  }
  // A section jump has focused the new section's first button; the dialog's own navigation must not move
  // the focus on from there.
  return jump ? 1 : used;
}

int CMenuDlg::ActivateButton(int id) {
  if (id == IDC_MENU_FOLD) {
    Minimize();
    return 1;
  }
  // A range test that relies on the numbering of the button ids. Outside it Enter counts as
  // unused; inside, the result is 1 whatever the command does.
  if (id < IDC_MENU_CLIENT_DATA || id > IDC_MENU_OPTIMISATION_GROUP) return 0;
  RunCommand(id);
  return 1;
}

// Returns 0 for a jump as well as for a button outside the active section's order; OnCtrlKeyDown
// turns the jump's 0 into 1.
int CMenuDlg::FocusNext(int id, BOOL jump) {
  if (jump) {
    NextSection();
    return 0;
  }
  const std::vector<int>& order = kFocusOrders[active_section_];
  const auto at = std::find(order.begin(), order.end(), id);
  if (at == order.end()) return 0;
  // Help has to be the last entry of each focus order: this branch returns before the entry after
  // it is read, and another last entry would read past the end.
  if (id == IDC_MENU_HELP) {
    NextSection();
    // Indexed after NextSection, so the row is that of the section now active.
    controls_.Focus(kSectionRows[active_section_].front());
    return 1;
  }
  int next = *(at + 1);
  // An optimisation button that is hidden or disabled cannot take the focus, so the walk goes
  // straight on to Exit.
  if (id == IDC_MENU_ANALYSIS) {
    const HWND optimisation = ::GetDlgItem(m_hWnd, IDC_MENU_OPTIMISATION);
    if (!optimisation || !::IsWindowVisible(optimisation) || !::IsWindowEnabled(optimisation)) {
      next = IDC_MENU_EXIT;
      last_button_ = IDC_MENU_EXIT;
    }
  }
  controls_.Focus(next);
  return 1;
}

int CMenuDlg::FocusPrevious(int id, BOOL jump) {
  if (jump) {
    PreviousSection();
    return 0;
  }
  const std::vector<int>& order = kFocusOrders[active_section_];
  const auto at = std::find(order.begin(), order.end(), id);
  if (at == order.end()) return 0;
  // Stepping back from the first button wraps to Help in the previous section, and also keeps the
  // entry before it from being read.
  if (at == order.begin()) {
    PreviousSection();
    controls_.Focus(IDC_MENU_HELP);
    return 1;
  }
  int previous = *(at - 1);
  // The counterpart of the skip in FocusNext. Sections 0 and 1 ignore the table here: the walk
  // goes from Exit to Optimisation if it can take the focus, else to Analysis.
  if (id == IDC_MENU_EXIT && active_section_ <= 1) {
    const HWND optimisation = ::GetDlgItem(m_hWnd, IDC_MENU_OPTIMISATION);
    previous = optimisation && ::IsWindowVisible(optimisation) && ::IsWindowEnabled(optimisation)
                   ? IDC_MENU_OPTIMISATION
                   : IDC_MENU_ANALYSIS;
  }
  controls_.Focus(previous);
  return 1;
}
