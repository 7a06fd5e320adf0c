/*
 * Runs the modeless window that lists the entries found by a filter and hands chosen keys back to
 * it. m_descriptor holds the sorting, grouping and zoom; the methods that change it then call
 * FillList, which asks m_view for the matching list, keeps it in m_current and refills the visible
 * list box. A line number in the box is also the index into m_current. After a change of selection
 * UpdateStatus must run, because Take and the button texts rely on the m_zoomable it sets. The
 * window object deletes itself once its window is gone.
 */
#include "dialogs/result_dialog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "brunok/portions.h"
#include "common/filter/column_window.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/group_disabled.h"
#include "dialogs/recipe_list_dialog.h"
#include "dialogs/wait_cursor.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "gui_display/scroll_bar.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "pelgra/pelgra.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

// Windows virtual-key codes of plus and minus on the number pad and of F6 to F8.
constexpr UINT kVkAdd = 0x6B;
constexpr UINT kVkSubtract = 0x6D;
constexpr UINT kVkF6 = 0x75;
constexpr UINT kVkF7 = 0x76;
constexpr UINT kVkF8 = 0x77;
// A list of 128 lines is still filled without a progress bar; 129 lines show one.
constexpr int kProgressThreshold = 128;
// Sent as the wParam of WM_USER from the list boxes to the dialog; lParam 1 switches the tool tip
// on and 0 switches it off.
constexpr WPARAM kToolTipUpdate = 10200;

// The top bit of GetKeyState is set while the key is down; the lowest bit is a toggle state and is
// masked out.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The line's texts at its tabs: key column, name and everything behind the second tab.
struct LineParts {
  CString key, name, rest;
};

// "K1\tBrot\t12\t3" gives the key "K1", the name "Brot" and the rest "12\t3". A line without a tab
// is all key, and with a single tab the rest stays empty.
LineParts SplitLine(const CString& line) {
  LineParts parts;
  const int first = line.Find('\t');
  if (first < 0) {
    parts.key = line;
    return parts;
  }
  parts.key = line.Left(first);
  const int second = line.Find('\t', first + 1);
  if (second < 0) {
    parts.name = line.Mid(first + 1);
    return parts;
  }
  // The length leaves out both tabs: with tabs at 2 and 7 the name starts at 3 and is 4 characters
  // long.
  parts.name = line.Mid(first + 1, second - first - 1);
  parts.rest = line.Mid(second + 1);
  return parts;
}

// The name cut to the width and ended with "..." when it does not fit.
CString FitToWidth(CDC* dc, const CString& name, int width) {
  // Without a device context nothing can be measured, and the name is returned uncut.
  if (dc == nullptr || dc->GetTextExtent(name).cx <= width) return name;
  // Tries the longest cut first, so the first one that fits keeps the most of the name.
  for (int length = name.GetLength() - 1; length > 0; --length) {
    const CString cut = name.Left(length) + "...";
    if (dc->GetTextExtent(cut).cx <= width) return cut;
  }
  // Returned even when the width is too small for the dots themselves.
  return "...";
}

}  // namespace

// ---- The list boxes' keys ----

void CKDResultListBox::Post(int command) const {
  // The dialog's handlers check again whether their button would take the command.
  ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, WPARAM(command), 0);
}

// The key of the line under the mouse, shared by the list boxes and the dialog: HitTest writes it,
// and the dialog's WindowProc reads it when the posted message arrives. An empty key means there
// is no tip to show.
CString& ResultToolTipKey() {
  static CString key;
  return key;
}

void CKDResultListBox::HitTest(CPoint point) {
  BOOL outside = TRUE;
  const UINT item = ItemFromPoint(point, outside);
  // Below the last line the nearest line is not under the mouse.
  RECT rect{};
  if (!outside && (GetItemRect(int(item), &rect) == LB_ERR || !CRect(rect).PtInRect(point))) outside = TRUE;
  CString& key = ResultToolTipKey();
  if (outside || GetCount() <= 0) {
    // The key is emptied before the message is posted, so the dialog finds no text to show and
    // switches the tip off.
    key.Empty();
    ::PostMessage(::GetParent(m_hWnd), WM_USER, kToolTipUpdate, 0);
    return;
  }
  CString text;
  GetText(int(item), text);
  const int tab = text.Find('\t');
  key = tab < 0 ? text : text.Left(tab);
  // Only a name the list cut needs its tip: the key and name up to the next tab end in "..".
  CString shown = text;
  // Overwriting the first tab makes the next one found the end of the name. "K1\tBro...\t12"
  // becomes "K1 Bro..." and keeps its key because it ends in "..", which is how FitToWidth marks a
  // cut name.
  if (tab >= 0) shown.SetAt(tab, ' ');
  if (const int next = shown.Find('\t'); next >= 0) shown = shown.Left(next);
  if (shown.GetLength() < 3 || shown.Right(2) != "..") key.Empty();
  ::PostMessage(::GetParent(m_hWnd), WM_USER, kToolTipUpdate, 1);
}

// Passes mouse moves and button messages on to the dialog's tool tip before the list box handles
// them. The range runs from WM_MOUSEMOVE to WM_MBUTTONDBLCLK, so it depends on the numeric order
// of these messages.
LRESULT CKDResultListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    if (message == WM_MOUSEMOVE) HitTest(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
    // If the parent is not a result dialog the cast gives null and the relay is skipped.
    if (auto* owner = dynamic_cast<CKDSavenoResult*>(CWnd::FromHandle(::GetParent(m_hWnd))))
      owner->RelayToToolTip(m_hWnd, message, wparam, lparam);
  }
  return CListBox::WindowProc(message, wparam, lparam);
}

// Turns keys into button commands for the dialog. The commands are posted, not sent, so the list
// box is done with the key before a handler refills it or destroys the window. A case that returns
// swallows the key; one that breaks lets the list box handle it as well.
void CKDResultListBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const bool control = KeyHeld(VK_CONTROL);
  switch (key) {
    case VK_CONTROL:
      break;
    case VK_BACK:
      // Can be posted at any time, since ZoomOut returns at once when no group is open.
      Post(IDC_RESULT_ZOOM_OUT);
      break;
    case VK_RETURN:
      Post(IDC_RESULT_TAKE);
      return;
    case VK_ESCAPE:
      Post(IDCANCEL);
      return;
    case VK_INSERT:
      if (control) {
        Post(IDC_RESULT_TAKE);
        return;
      }
      break;
    case 65:
    case 97:
      if (control) Post(IDC_RESULT_TOGGLE_ALL);
      break;
    case kVkAdd:
      // m_zoomed is set by ZoomIn and cleared by ZoomOut, so the same key opens a group and closes
      // it again.
      Post(m_zoomed ? IDC_RESULT_ZOOM_OUT : IDC_RESULT_TAKE);
      return;
    case kVkSubtract:
      Post(IDC_RESULT_ZOOM_OUT);
      return;
    case VK_F1:
      MessageBeep(UINT(-1));
      break;
    case VK_F2:
      Post(IDC_RESULT_KEY_HEADING);
      return;
    case VK_F3:
      Post(IDC_RESULT_NAME_HEADING);
      return;
    case kVkF6:
      // The command for adding has a button of its own, which OnInitDialog hides; it is reached
      // through this key.
      Post(KeyHeld(VK_SHIFT) ? IDC_RESULT_ADD_NUTRIENTS : IDC_RESULT_NUTRIENTS);
      return;
    // F7 and F8 end here without effect and do not reach the list box.
    case kVkF7:
    case kVkF8:
      return;
    default:
      break;
  }
  CListBox::OnKeyDown(key, repeat, flags);
}

// ---- Creation, opening and closing ----

CKDSavenoResult::CKDSavenoResult(CFK* context_key, const CKLFViewDescriptor& descriptor, CKLFResultView* view,
                                 const std::vector<CString>* description, CKDSavenoFilter* filter,
                                 CKDSavenoResult** owner_slot, CWnd* parent)
    : CDialog(IDD_SAVENO_RESULT, parent),
      m_context_key(context_key),
      m_descriptor(descriptor),
      m_view(view),
      m_description(description),
      m_filter(filter),
      m_owner_slot(owner_slot) {
  m_group_states[0] = m_descriptor.by_bls;
  m_group_states[1] = m_descriptor.by_name;
  // When everything is to be selected from the start, the grouping is switched off, so that the
  // selection covers single foodstuffs and not group lines.
  if (Multi() && ScopeChosen()) {
    m_select_all = 1;
    m_group_states[0] = m_group_states[1] = 0;
    m_descriptor.by_bls = m_descriptor.by_name = 0;
  }
  // Copied after the change above: in the select-all case both are 0, and DeselectAll later has no
  // grouping to bring back.
  m_saved_group_states[0] = m_group_states[0];
  m_saved_group_states[1] = m_group_states[1];
  // Has to be the last step, because OnInitDialog runs inside Create and reads the members set
  // above.
  Create(IDD_SAVENO_RESULT, parent);
}

BOOL CKDSavenoResult::Multi() const { return m_filter && m_filter->m_multi_selection; }
BOOL CKDSavenoResult::ScopeChosen() const { return m_filter && m_filter->ScopeChoice() == 1; }

// Sets the window up in a fixed order: the controls are placed first, because the name width is
// measured from the list box; then the list is filled through UpdateColumnBar; then lines are
// selected. Both list boxes are set up, and one of them stays hidden for the whole life of the
// window.
BOOL CKDSavenoResult::OnInitDialog() {
  CDialog::OnInitDialog();
  m_single.SubclassDlgItem(IDC_RESULT_SINGLE, this);
  m_multi.SubclassDlgItem(IDC_RESULT_MULTI, this);
  PlaceControls();
  SetTexts();
  CheckDlgButton(IDC_RESULT_BY_BLS, m_group_states[0] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_RESULT_BY_NAME, m_group_states[1] ? BST_CHECKED : BST_UNCHECKED);
  const bool select_all_box = Multi() && ScopeChosen();
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RESULT_SELECT_ALL), select_all_box ? SW_SHOW : SW_HIDE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_ZOOM_OUT), FALSE);
  if (m_tip.Create(this)) {
    // The tools start without text; WindowProc sets the name when the mouse is over a cut line.
    m_tip.AddTool(&m_single, "");
    m_tip.AddTool(&m_multi, "");
  }
  // These buttons are hidden, but OnCommand still carries out the commands of two of them when the
  // keyboard posts them.
  for (int id : {IDC_RESULT_TOGGLE_ALL, IDC_RESULT_SPARE, IDC_RESULT_ADD_NUTRIENTS})
    ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);

  // Without a filter, key format 2 is assumed.
  const LONG key_format = m_filter ? m_filter->KeyFormat() : 2;
  if (key_format == 1) {
    int stops[] = {35, 35, 35, 35};
    VisibleList().SetTabStops(4, stops);
    m_name_width = 170;
  } else {
    int stops[] = {56, 204, 254, 304};
    VisibleList().SetTabStops(4, stops);
    RECT client{};
    VisibleList().GetClientRect(&client);
    // The share of the client width that lies before the second tab stop, plus five percent. For a
    // width of 472 pixels this is 272 * 1.05, cut to 285, and the name width becomes 2 * (345 / 3)
    // = 230.
    const int w = int(double(client.right - client.left) * 204 / 354 * 1.05);
    m_name_width = 2 * ((w + 60) / 3);
    RECT key{}, name{};
    const HWND key_button = ::GetDlgItem(m_hWnd, IDC_RESULT_KEY_HEADING);
    const HWND name_button = ::GetDlgItem(m_hWnd, IDC_RESULT_NAME_HEADING);
    ::GetWindowRect(key_button, &key);
    ::GetWindowRect(name_button, &name);
    // GetWindowRect gives screen positions, while MoveWindow wants them relative to the dialog, so
    // the corners are converted first. The key heading grows by 28 pixels and the name heading
    // starts 28 later and is 28 narrower, which leaves its right edge in place.
    POINT key_corner{key.left, key.top}, name_corner{name.left, name.top};
    ::ScreenToClient(m_hWnd, &key_corner);
    ::ScreenToClient(m_hWnd, &name_corner);
    ::MoveWindow(key_button, key_corner.x, key_corner.y, key.right - key.left + 28, key.bottom - key.top, TRUE);
    ::MoveWindow(name_button, name_corner.x + 28, name_corner.y, name.right - name.left - 28, name.bottom - name.top,
                 TRUE);
  }
  ::ShowWindow(m_single.m_hWnd, Multi() ? SW_HIDE : SW_SHOW);
  ::ShowWindow(m_multi.m_hWnd, Multi() ? SW_SHOW : SW_HIDE);

  // The zoom has to be cleared before UpdateColumnBar, which fills the list from the descriptor.
  ZoomReset();
  UpdateColumnBar();
  if (Multi() && ScopeChosen()) {
    CheckDlgButton(IDC_RESULT_SELECT_ALL, BST_CHECKED);
    // Comes after the filling, since lines can be selected only once they exist.
    SelectAll(1);
  }
  UpdateStatus(1);
  if (Multi()) {
    if (!m_select_all) {
      // Index -1 addresses all lines: the whole selection is cleared, then the first line is
      // selected.
      m_multi.SetSel(-1, FALSE);
      m_multi.SetSel(0, TRUE);
    }
  } else {
    m_single.SetCurSel(0);
  }
  SyncSelectAll();
  // Repeated because SyncSelectAll may have changed the grouping boxes and the take button in the
  // meantime.
  UpdateStatus(1);
  ::SetFocus(VisibleList().m_hWnd);
  // Registers this window as the plan's dialog with the filter window as its sub window; OnDestroy
  // gives the first place back to the filter.
  KTSetDlgSubHwndForPlan(m_filter ? m_filter->m_hWnd : 0);
  KTSetDlgHwndForPlan(m_hWnd);
  return FALSE;
}

// At the right edge of the screen beside the menu window, as high as the screen.
void CKDSavenoResult::PlaceControls() {
  RECT own{};
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left;
  RECT anchor{};
  // Without a menu window, or when its rectangle cannot be read, the position is derived from the
  // maximised position and the width of the dialog frame.
  if (const HWND menu = KTGetMenuHwnd(); !(menu && ::GetWindowRect(menu, &anchor))) {
    POINT maximised{};
    KTGetMaxPosition(&maximised);
    anchor.left = 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    anchor.top = maximised.y + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
  }
  const int height = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
  ::MoveWindow(m_hWnd, ::GetSystemMetrics(SM_CXFULLSCREEN) + anchor.left - width, anchor.top, width, height, TRUE);

  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The editor button sets the size of all buttons in the two bottom rows and the height of the
  // headings.
  RECT editor{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_RESULT_EDITOR), &editor);
  const int w = editor.right - editor.left;
  const int h = editor.bottom - editor.top;
  const auto place = [&](int id, int x, int y, int cx, int cy) {
    ::MoveWindow(::GetDlgItem(m_hWnd, id), x, y, cx, cy, TRUE);
  };
  const int bottom = client.bottom - h;
  const int row[] = {
      IDC_RESULT_EDITOR,    IDCANCEL,          IDC_RESULT_TAKE, IDC_RESULT_ZOOM_OUT, IDC_RESULT_CONDITIONS,
      IDC_RESULT_NUTRIENTS, IDC_RESULT_DIGITS, IDC_RESULT_HELP};
  for (int i = 0; i < 8; ++i) place(row[i], i * w, bottom, w, h);
  // Copy and print stand one row higher, directly above the seventh and eighth buttons of the
  // bottom row.
  place(IDC_RESULT_COPY, 6 * w, bottom - h, w, h);
  place(IDC_RESULT_PRINT, 7 * w, bottom - h, w, h);
  RECT box{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_RESULT_BY_BLS), &box);
  const int box_height = box.bottom - box.top;
  const int box_width = box.right - box.left;
  // From here the rows are stacked upwards, each placed from the one below it. With a client
  // height of 600, buttons 24 high and boxes 16 high, the bottom row is at 576, the name box at
  // 534, the BLS box at 514, select all at 494 and the column bar at 470.
  const int by_name_y = bottom - h - box_height - 2;
  const int by_bls_y = by_name_y - box_height - 4;
  place(IDC_RESULT_BY_NAME, 2, by_name_y, box_width, box_height);
  place(IDC_RESULT_BY_BLS, 2, by_bls_y, box_width, box_height);
  place(IDC_RESULT_SELECT_ALL, 2, by_bls_y - box_height - 4, box_width, box_height);
  const int bar_y = by_bls_y - box_height - 4 - h;
  // Both list boxes get the same place, since only one of them is visible. They fill the space
  // between the headings and the column bar; in the example above that is 24 to 470.
  place(IDC_RESULT_SINGLE, 0, h, client.right, bar_y - h);
  place(IDC_RESULT_MULTI, 0, h, client.right, bar_y - h);
  RECT bar{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_RESULT_COLUMNS), &bar);
  const int bar_width = bar.right - bar.left;
  place(IDC_RESULT_COLUMNS, client.right - bar_width, bar_y + 2, bar_width, h - 4);
  place(IDC_RESULT_COLUMN_RANGE, client.right - bar_width - 64, bar_y + 2, 60, h - 4);
  place(IDC_RESULT_SORT_TEXT, client.right / 2 - 120, bar_y + 2, 240, h - 4);
  place(IDC_RESULT_POSITION, client.right / 2 - 60, by_bls_y, 120, box_height);
  // The headings stand over the list's columns, the value headings over the three value stops.
  RECT heading{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_RESULT_KEY_HEADING), &heading);
  const int heading_height = h;
  const int unit = 6;  // pixels of a horizontal dialog unit at the template's font
  // Converts the tab stops of the list from dialog units to pixels: 56 becomes 56 * 6 / 4 = 84,
  // and 204 becomes 306. If the stops in OnInitDialog change, these have to change with them. The
  // last heading reaches to the right edge.
  const int stops[] = {0, 56 * unit / 4, 204 * unit / 4, 254 * unit / 4, 304 * unit / 4, client.right};
  const int headings[] = {IDC_RESULT_KEY_HEADING, IDC_RESULT_NAME_HEADING, IDC_RESULT_VALUE_HEADING1,
                          IDC_RESULT_VALUE_HEADING2, IDC_RESULT_VALUE_HEADING3};
  for (int i = 0; i < 5; ++i) place(headings[i], stops[i], 0, stops[i + 1] - stops[i], heading_height);
}

void CKDSavenoResult::SetTexts() {
  struct Text {
    int id;
    LONG text;
  };
  static constexpr Text kTexts[] = {
      {IDC_RESULT_KEY_HEADING, 5148202},
      {IDC_RESULT_NAME_HEADING, 5148203},
      {IDC_RESULT_BY_BLS, 5048200},
      {IDC_RESULT_BY_NAME, 5048201},
      {IDC_RESULT_SELECT_ALL, 5048202},
      {IDC_RESULT_EDITOR, 5148201},
      {IDCANCEL, 5148200},
      {IDC_RESULT_TAKE, 5148204},
      {IDC_RESULT_ZOOM_OUT, 5148209},
      {IDC_RESULT_CONDITIONS, 5148211},
      {IDC_RESULT_NUTRIENTS, 5148210},
      {IDC_RESULT_DIGITS, 5148212},
      {IDC_RESULT_HELP, 5148205},
      {IDC_RESULT_COPY, 5148207},
      {IDC_RESULT_PRINT, 5148206},
  };
  for (const Text& text : kTexts) SetDlgItemText(text.id, T(text.text));
  SetWindowText(T(5348200));
  // Search space 3 stands in when there is no filter, here as in UpdateStatus and SetTakeText.
  const LONG space = m_filter ? m_filter->SearchSpace() : 3;
  if ((space == 2 || space == 5) && ScopeChosen()) SetDlgItemText(IDC_RESULT_TAKE, T(5148214));
}

// OK takes the selection and does not itself close the window.
void CKDSavenoResult::OnOK() { Take(); }

void CKDSavenoResult::OnCancel() {
  if (m_filter) ::EnableWindow(::GetDlgItem(m_filter->m_hWnd, IDC_FILTER_RESULT), FALSE);
  // DestroyWindow leads to PostNcDestroy, which deletes this object. The filter is therefore kept
  // in a local variable, and no member may be used after that call.
  CKDSavenoFilter* filter = m_filter;
  DestroyWindow();
  if (filter) ::BringWindowToTop(filter->m_hWnd);
}

void CKDSavenoResult::OnDestroy() {
  CDialog::OnDestroy();
  // The recipe selection is built from m_current and the descriptor, so this has to happen while
  // the object still exists.
  if (m_filter && m_filter->SearchSpace() == 5) BuildRecipeSelection();
  KTSetDlgHwndForPlan(m_filter ? m_filter->m_hWnd : 0);
  KTSetDlgSubHwndForPlan(0);
}

void CKDSavenoResult::PostNcDestroy() {
  // Clears the owner's pointer before the object goes, so that it does not point to a deleted
  // window. Because of the delete the object must have been created with new.
  if (m_owner_slot) *m_owner_slot = nullptr;
  delete this;
}

// Gives an open window a new result instead of creating another. A null view or description keeps
// the present one. The remembered lines are dropped first, since they belong to the old result and
// FillList would look for them in the new one.
void CKDSavenoResult::Reinit(const CKLFViewDescriptor& descriptor, CKLFResultView* view,
                             const std::vector<CString>* description) {
  m_remembered.clear();
  m_zoom_out_selection.clear();
  m_descriptor = descriptor;
  m_group_states[0] = descriptor.by_bls;
  m_group_states[1] = descriptor.by_name;
  CheckDlgButton(IDC_RESULT_BY_BLS, m_group_states[0] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_RESULT_BY_NAME, m_group_states[1] ? BST_CHECKED : BST_UNCHECKED);
  if (view) m_view = view;
  if (description) m_description = description;
  // The old list may not outlast the change of view; UpdateColumnBar below fetches the new one
  // through FillList.
  m_current = nullptr;
  const bool select_all_box = Multi() && ScopeChosen();
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RESULT_SELECT_ALL), select_all_box ? SW_SHOW : SW_HIDE);
  if (select_all_box) SetDlgItemText(IDC_RESULT_SELECT_ALL, T(5048202));
  ZoomReset();
  UpdateColumnBar();
}

// ---- The list ----

CKLFResultListEntry* CKDSavenoResult::EntryAt(int line) const {
  // Any line number may be passed, also the -1 of a list box without a selection; out of range
  // gives null.
  if (m_current == nullptr || line < 0 || line >= m_current->GetCount()) return nullptr;
  return static_cast<CKLFResultListEntry*>(m_current->GetAt(line));
}

// A group with a single member counts as a plain foodstuff: it is not opened but taken directly.
bool CKDSavenoResult::IsZoomableEntry(const CKLFResultListEntry* entry) const {
  return entry != nullptr && entry->IsGroup() && entry->GetMemberCount() > 1;
}

// Gives the selected line numbers for either kind of list box; an empty vector means that nothing
// is selected.
std::vector<int> CKDSavenoResult::SelectedLines() {
  std::vector<int> lines;
  if (Multi()) {
    const int count = m_multi.GetSelCount();
    if (count > 0) {
      lines.resize(std::size_t(count));
      m_multi.GetSelItems(count, lines.data());
    }
  } else if (const int line = m_single.GetCurSel(); line >= 0) {
    lines.push_back(line);
  }
  return lines;
}

// Fetches the list that fits the descriptor, refills the visible box and selects the remembered
// lines again. With restore set, the selection stored by ZoomIn is used if there is one, otherwise
// the one last noted by UpdateStatus. It changes neither the sorting nor the grouping; callers set
// these in m_descriptor beforehand.
void CKDSavenoResult::FillList(BOOL restore) {
  const WaitCursor wait;
  CDC* dc = GetDC();
  if (m_view) m_current = m_view->GetList(int(m_view->ApplyDescriptor(m_descriptor)));
  const int count = m_current ? m_current->GetCount() : 0;
  const bool progress = count > kProgressThreshold;
  const std::time_t start = std::time(nullptr);
  // -1 differs from every elapsed time, so the progress text appears with the first line and after
  // that changes at most once a second.
  std::time_t shown = -1;
  if (progress) KDProgressBarInit(m_hWnd, 0, "Ergebnisliste", "Lebensmittel auflisten:");
  CKDResultListBox& list = VisibleList();
  list.ResetContent();
  for (int i = 0; i < count; ++i) {
    const CKLFResultListEntry* entry = EntryAt(i);
    const LineParts parts = SplitLine(entry ? entry->m_display_line : CString());
    // Only the text in the box is cut. The entry keeps its full display line, which the tool tip
    // and the printout use.
    CString line = parts.key + "\t" + FitToWidth(dc, parts.name, m_name_width);
    if (!parts.rest.IsEmpty()) line += "\t" + parts.rest;
    list.AddString(line);
    if (progress) {
      const std::time_t elapsed = std::time(nullptr) - start;
      if (elapsed != shown) {
        shown = elapsed;
        char text[80] = {};
        // From one minute on the time is split up: 75 seconds are shown as "1:15 m".
        if (elapsed >= 60)
          std::snprintf(text, sizeof text, "%05d / %d - %d:%02d m", i, count, int(elapsed / 60), int(elapsed % 60));
        else
          std::snprintf(text, sizeof text, "%05d / %d - %d s", i, count, int(elapsed));
        // Calculated in floating point, because i / count in whole numbers would be 0 throughout.
        KDProgressBarSet(LONG(double(i) / count * 100), text);
      }
    }
  }
  ReleaseDC(dc);
  // The remembered lines are selected again where they still are.
  std::vector<Remembered>& pairs = restore && !m_zoom_out_selection.empty() ? m_zoom_out_selection : m_remembered;
  // Finds a remembered line by its key text and name together, since its number may have changed
  // with sorting or grouping. The first match wins, and -1 means the line is no longer in the
  // list.
  const auto line_of = [&](const Remembered& pair) {
    for (int i = 0; i < count; ++i)
      if (const CKLFResultListEntry* entry = EntryAt(i);
          entry && entry->GetKeyText() + entry->m_name == pair.first + pair.second)
        return i;
    return -1;
  };
  bool any = false;
  if (Multi()) {
    for (const Remembered& pair : pairs)
      if (const int line = line_of(pair); line >= 0) {
        m_multi.SetSel(line, TRUE);
        any = true;
      }
    // If none of the remembered lines is left, the first line is selected, so that a filled list
    // does not stay without a selection.
    if (!any && count > 0) m_multi.SetSel(0, TRUE);
  } else {
    if (!pairs.empty())
      if (const int line = line_of(pairs.front()); line >= 0) {
        m_single.SetCurSel(line);
        any = true;
      }
    if (!any && count > 0) m_single.SetCurSel(0);
  }
  // Used up now; UpdateStatus notes the new selection in m_remembered right after. Since pairs is
  // a reference, the member it stands for is cleared.
  pairs.clear();
  // Selecting by program sends no notification, so the buttons and the position are updated here.
  // The 0 leaves the select-all state alone.
  UpdateStatus(0);
  UpdateSortText();
  ::SetFocus(list.m_hWnd);
  if (progress) KDProgressBarDestroy();
}

bool CKDSavenoResult::TakeAllowed() {
  const std::vector<int> lines = SelectedLines();
  // A single line may always be taken, because a group is then opened. Among several lines no
  // group may be left, since only one can be opened at a time.
  if (lines.empty()) return false;
  if (lines.size() == 1) return true;
  return std::none_of(lines.begin(), lines.end(), [&](int line) { return IsZoomableEntry(EntryAt(line)); });
}

bool CKDSavenoResult::NutrientsAllowed() {
  const std::vector<int> lines = SelectedLines();
  if (lines.empty()) return false;
  // The display needs plain foodstuff keys.
  return std::none_of(lines.begin(), lines.end(), [&](int line) { return IsZoomableEntry(EntryAt(line)); });
}

// Brings the position text, the buttons, m_zoomable and the remembered lines in line with the
// present selection. It has to be called after each change of selection made by program.
void CKDSavenoResult::UpdateStatus(BOOL with_select_all) {
  const std::vector<int> lines = SelectedLines();
  const int count = VisibleList().GetCount();
  const LONG space = m_filter ? m_filter->SearchSpace() : 3;
  const HWND take = ::GetDlgItem(m_hWnd, IDC_RESULT_TAKE);
  const HWND nutrients = ::GetDlgItem(m_hWnd, IDC_RESULT_NUTRIENTS);
  CString position;
  if (Multi()) {
    const int caret = m_multi.GetCaretIndex();
    position = CString(std::to_string(caret + 1)) + " / ";
    // Ungrouped or zoomed, the text is line and count, such as "3 / 50". Grouped, it is the line,
    // the members of that group, the number of lines and the number of ungrouped entries, such as
    // "3 / 4 / 12 / 50".
    if (m_descriptor.zoom || (!m_descriptor.by_bls && !m_descriptor.by_name)) {
      position += CString(std::to_string(count));
    } else {
      const CKLFResultListEntry* entry = EntryAt(caret);
      const int members = entry && entry->IsGroup() ? entry->GetMemberCount() : 0;
      // Asks the view for the ungrouped list with the same sorting, just to count it; m_current
      // stays on the list that is shown.
      const CPointerArray* plain =
          m_view ? m_view->GetList(
                       int(m_view->ApplyDescriptor(CKLFViewDescriptor{.sort_kind = m_descriptor.sort_kind,
                                                                      .value_column = m_descriptor.value_column,
                                                                      .descending = m_descriptor.descending})))
                 : nullptr;
      position += CString(std::to_string(members)) + " / " + CString(std::to_string(count)) + " / " +
                  CString(std::to_string(plain ? plain->GetCount() : 0));
    }
    if (lines.size() == 1) {
      m_zoomable = IsZoomableEntry(EntryAt(lines[0]));
    } else {
      m_zoomable = 0;
    }
    ::EnableWindow(take, TakeAllowed());
    ::EnableWindow(nutrients, NutrientsAllowed() && !m_zoomable);
    // In an ungrouped list the box follows the selection: it is checked when the selected lines
    // are as many as the list has. An empty list leaves it unchecked.
    if (with_select_all && !m_descriptor.by_bls && !m_descriptor.by_name && ScopeChosen()) {
      m_select_all = count > 0 && int(lines.size()) == count;
      CheckDlgButton(IDC_RESULT_SELECT_ALL, m_select_all ? BST_CHECKED : BST_UNCHECKED);
    }
  } else {
    position = lines.empty() ? CString(std::to_string(count))
                             : CString(std::to_string(lines[0] + 1)) + " / " + CString(std::to_string(count));
    ::EnableWindow(take, !lines.empty());
    m_zoomable = !lines.empty() && IsZoomableEntry(EntryAt(lines[0]));
    ::EnableWindow(nutrients, !lines.empty() && !m_zoomable);
  }
  SetDlgItemText(IDC_RESULT_POSITION, position);
  // Depends on m_zoomable, so it has to come after the branches above.
  SetTakeText();
  if (Multi()) {
    // With multiple selection an empty selection leaves the last noted lines in place; with single
    // selection they are dropped.
    if (!lines.empty()) {
      m_remembered.clear();
      for (int line : lines)
        if (const CKLFResultListEntry* entry = EntryAt(line))
          m_remembered.emplace_back(entry->GetKeyText(), entry->m_name);
    }
  } else {
    m_remembered.clear();
    if (const CKLFResultListEntry* entry = lines.empty() ? nullptr : EntryAt(lines[0]))
      m_remembered.emplace_back(entry->GetKeyText(), entry->m_name);
  }
  (void)space;
}

void CKDSavenoResult::SetTakeText() {
  const LONG space = m_filter ? m_filter->SearchSpace() : 3;
  LONG text = 5148204;
  // A group goes before everything else, because the button then opens it instead of taking it.
  if (m_zoomable) {
    text = 5148208;
  } else if (Multi()) {
    if (ScopeChosen()) {
      if (space <= 2) text = SelectedLines().size() == 1 ? 5148214 : 5148213;
      if (space == 4) text = 5148213;
      if (space == 5) text = 5148214;
    }
  } else if ((space == 2 && ScopeChosen()) || space == 5) {
    text = 5148214;
  }
  SetDlgItemText(IDC_RESULT_TAKE, T(text));
}

// ---- Columns, sorting and grouping ----

CString CKDSavenoResult::ShortCaption(int column) const {
  // The column is an index into all column conditions, not a place among the three shown. Out of
  // range or without a filter the caption is empty.
  const CPointerArray* conditions = m_filter ? &m_filter->ColumnConditions() : nullptr;
  if (conditions == nullptr || column < 0 || column >= conditions->GetCount()) return CString();
  const auto* condition = static_cast<const CKLFCompareValue*>(conditions->GetAt(column));
  return condition ? condition->GetShortLabel() : CString();
}

CString CKDSavenoResult::LongCaption(int column) const {
  const CPointerArray* conditions = m_filter ? &m_filter->ColumnConditions() : nullptr;
  if (conditions == nullptr || column < 0 || column >= conditions->GetCount()) return CString();
  const auto* condition = static_cast<const CKLFCompareValue*>(conditions->GetAt(column));
  if (condition == nullptr) return CString();
  const auto name = [](const CString& code) {
    const char* text = KNutName(code);
    return text ? CString(text) : CString();
  };
  // The reference decides what follows the nutrient's name: empty gives "/100g", "GP" and "*" have
  // texts of their own, and any other code is a nutrient whose name follows a slash.
  const CString reference = condition->GetReference();
  if (reference.IsEmpty()) return name(condition->GetNutrient()) + "/100g";
  if (reference == "GP") return name(condition->GetNutrient()) + T(8900200);
  if (reference == "*") return name(condition->GetNutrient()) + T(8900201);
  return name(condition->GetNutrient()) + "/" + name(reference);
}

void CKDSavenoResult::UpdateSortText() {
  CString text = CString(T(8900223)) + " ";
  switch (SortKind(m_descriptor.sort_kind)) {
    case SortKind::key:
      text += T(5148202);
      break;
    case SortKind::name:
      text += T(5148203);
      break;
    case SortKind::value:
      // value_column counts over all columns, so the text stays right when the sorted column is
      // scrolled out of sight.
      text += GetUnitCaption(ShortCaption(m_descriptor.value_column));
      break;
    case SortKind::none:
      break;
  }
  text += " ";
  text += T(m_descriptor.descending ? 8900222 : 8900221);
  SetDlgItemText(IDC_RESULT_SORT_TEXT, text);
}

// Sets the scroll bar, the range text and the three value headings from the filter's column
// window, then fills the list anew. The entries' lines must already be refreshed when the window
// has moved.
void CKDSavenoResult::UpdateColumnBar() {
  CKLFColumnWindow* window = m_filter ? &m_filter->ColumnWindow() : nullptr;
  const int n = window ? window->m_column_count : 0;
  const int f = window ? window->m_first : 0;
  const int largest = window ? window->m_last_first : 0;
  const HWND bar = ::GetDlgItem(m_hWnd, IDC_RESULT_COLUMNS);
  SetScrollRange(bar, SB_CTL, 0, largest, TRUE);
  ::ShowWindow(bar, largest > 0 ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RESULT_COLUMN_RANGE), largest > 0 ? SW_SHOW : SW_HIDE);
  SetScrollPos(bar, SB_CTL, f, TRUE);
  // With the first column at 2 and four columns in all this reads "3 - 4 / 4": columns are counted
  // from 1 and the end is held to the count.
  SetDlgItemText(IDC_RESULT_COLUMN_RANGE, CString(std::to_string(f + 1)) + " - " +
                                              CString(std::to_string(std::min(n, f + 3))) + " / " +
                                              CString(std::to_string(n)));
  const int headings[] = {IDC_RESULT_VALUE_HEADING1, IDC_RESULT_VALUE_HEADING2, IDC_RESULT_VALUE_HEADING3};
  for (int k = 0; k < 3; ++k) {
    // Headings beyond the last column are emptied and disabled, so that no sort can be asked for a
    // column that does not exist.
    const bool exists = f + k < n;
    SetDlgItemText(headings[k], exists ? GetUnitCaption(ShortCaption(f + k)) : CString());
    ::EnableWindow(::GetDlgItem(m_hWnd, headings[k]), exists);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_DIGITS), f < n);
  FillList(0);
}

LRESULT CKDSavenoResult::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Other WM_USER messages have a different wParam and go on to the base class.
  if (message == WM_USER && wparam == kToolTipUpdate) {
    // The full name of the line under the mouse, when the list shows it cut.
    m_tip_text.Empty();
    const CString& key = ResultToolTipKey();
    // The box holds the cut name, so the full one is looked up in the entries by its key. With an
    // empty key the loop does not run, and the tip gets an empty text.
    for (int i = 0; !key.IsEmpty() && m_current && i < m_current->GetCount(); ++i)
      if (const CKLFResultListEntry* entry = EntryAt(i)) {
        const LineParts parts = SplitLine(entry->m_display_line);
        if (parts.key == key) {
          m_tip_text = parts.name;
          break;
        }
      }
    if (::IsWindow(m_tip.m_hWnd)) {
      m_tip.Activate(BOOL(lparam));
      m_tip.UpdateTipText(m_tip_text, &VisibleList());
    }
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CKDSavenoResult::RelayToToolTip(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  // Mouse messages can reach a list box before the tool tip has been created, or when its creation
  // failed.
  if (!::IsWindow(m_tip.m_hWnd)) return;
  MSG relayed;
  relayed.hwnd = list;
  relayed.message = message;
  relayed.wParam = wparam;
  relayed.lParam = lparam;
  m_tip.RelayEvent(&relayed);
}

void CKDSavenoResult::OnHScroll(UINT code, UINT position, HWND scroll_bar) {
  CKLFColumnWindow* window = m_filter ? &m_filter->ColumnWindow() : nullptr;
  // Messages of other scroll bars are ignored, and without a filter there are no columns to move.
  if (window == nullptr || scroll_bar != ::GetDlgItem(m_hWnd, IDC_RESULT_COLUMNS)) return;
  LONG first = window->m_first;
  switch (code) {
    case SB_LINELEFT:
      --first;
      break;
    case SB_LINERIGHT:
      ++first;
      break;
    case SB_PAGELEFT:
      first -= 3;
      break;
    case SB_PAGERIGHT:
      first += 3;
      break;
    case SB_THUMBPOSITION:
      first = LONG(position);
      break;
    // Other codes, such as those sent while the thumb is being dragged, change nothing; the list
    // follows when the thumb is released.
    default:
      return;
  }
  const WaitCursor wait;
  // Keeps the first column within the bar's range: with m_last_first 4, a page to the right from 3
  // asks for 6 and stops at 4.
  window->m_first = std::clamp<LONG>(first, 0, window->m_last_first);
  if (window->Apply()) {
    // The display lines hold the values of the shown columns, so they are renewed before
    // UpdateColumnBar refills the list.
    if (m_view) m_view->RefreshLines();
    UpdateColumnBar();
  }
}

void CKDSavenoResult::Sort(int heading) {
  LONG kind = 0;
  LONG column = 0;
  if (heading == IDC_RESULT_KEY_HEADING) {
    kind = LONG(SortKind::key);
  } else if (heading == IDC_RESULT_NAME_HEADING) {
    kind = LONG(SortKind::name);
  } else {
    kind = LONG(SortKind::value);
    // The ids of the three value headings have to follow each other without a gap. With the first
    // shown column at 2, the second heading stands for column 3.
    column = (m_filter ? m_filter->ColumnWindow().m_first : 0) + (heading - IDC_RESULT_VALUE_HEADING1);
  }
  // The same heading again turns the order round; a different one keeps the direction that was
  // set.
  if (m_descriptor.sort_kind == kind && (kind != LONG(SortKind::value) || m_descriptor.value_column == column)) {
    m_descriptor.descending = !m_descriptor.descending;
  } else {
    m_descriptor.sort_kind = kind;
    m_descriptor.value_column = column;
  }
  FillList(0);
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::Regroup() {
  m_group_states[0] = IsDlgButtonChecked(IDC_RESULT_BY_BLS) == BST_CHECKED;
  m_group_states[1] = IsDlgButtonChecked(IDC_RESULT_BY_NAME) == BST_CHECKED;
  // The view reads the grouping from the descriptor; m_group_states keeps the state of the boxes
  // beside it, for SelectAll and the code that restores it.
  m_descriptor.by_bls = m_group_states[0];
  m_descriptor.by_name = m_group_states[1];
  FillList(0);
  ::SetFocus(VisibleList().m_hWnd);
}

// ---- Select all ----

void CKDSavenoResult::SelectAll(BOOL refill) {
  if (m_group_states[0] || m_group_states[1]) {
    // Noted so that DeselectAll can bring the grouping back. The list is then ungrouped and
    // refilled before the lines are selected, otherwise the selection would hold group lines and
    // not their members.
    m_saved_group_states[0] = m_group_states[0];
    m_saved_group_states[1] = m_group_states[1];
    m_descriptor.by_bls = m_descriptor.by_name = 0;
    if (refill) FillList(0);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_BLS), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_NAME), FALSE);
  // With refill 0 neither the list nor the selection is touched, just the grouping boxes are
  // disabled.
  if (refill && Multi()) {
    m_multi.SetSel(-1, TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_TAKE), TRUE);
  }
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::DeselectAll(BOOL refill) {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_TAKE), FALSE);
  // Brings back the grouping that SelectAll put away, in the descriptor, the states and the boxes
  // alike. Without a saved grouping the list stays as it is.
  if (m_saved_group_states[0] || m_saved_group_states[1]) {
    m_group_states[0] = m_descriptor.by_bls = m_saved_group_states[0];
    m_group_states[1] = m_descriptor.by_name = m_saved_group_states[1];
    CheckDlgButton(IDC_RESULT_BY_BLS, m_group_states[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RESULT_BY_NAME, m_group_states[1] ? BST_CHECKED : BST_UNCHECKED);
    if (refill) FillList(0);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_BLS), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_NAME), TRUE);
  if (refill && Multi()) m_multi.SetSel(-1, FALSE);
  ::SetFocus(VisibleList().m_hWnd);
}

// Makes the select-all box agree with the selection after lines were chosen some other way. It
// first leaves the select-all state if the box is checked, then enters it again when all lines are
// selected.
void CKDSavenoResult::SyncSelectAll() {
  if (IsDlgButtonChecked(IDC_RESULT_SELECT_ALL) == BST_CHECKED) {
    for (int i = 0; i < 2; ++i)
      if (m_saved_group_states[i]) {
        // The saved grouping is dropped before DeselectAll, which would otherwise group the list
        // again beneath a selection the user has just made.
        m_saved_group_states[i] = 0;
        CheckDlgButton(i == 0 ? IDC_RESULT_BY_BLS : IDC_RESULT_BY_NAME, BST_UNCHECKED);
        m_select_all = 0;
      }
    DeselectAll(0);
    CheckDlgButton(IDC_RESULT_SELECT_ALL, BST_UNCHECKED);
  }
  if (Multi()) {
    const int count = m_multi.GetCount();
    // An empty list has as many selected lines as lines, so the count is tested first.
    if (count > 0 && m_multi.GetSelCount() == count) {
      // Refills only if a grouping is on; in an ungrouped list all lines are selected already.
      SelectAll(m_group_states[0] || m_group_states[1]);
      CheckDlgButton(IDC_RESULT_SELECT_ALL, BST_CHECKED);
    }
  }
  ::SetFocus(VisibleList().m_hWnd);
}

// ---- Zoom ----

void CKDSavenoResult::ZoomIn() {
  CKDResultListBox& list = VisibleList();
  // ZoomOut scrolls back to this line, so that the group list looks as it did before.
  m_top_before_zoom = list.GetTopIndex();
  list.m_zoomed = 1;
  const std::vector<int> lines = SelectedLines();
  if (lines.size() == 1) {
    CKLFResultListEntry* entry = EntryAt(lines[0]);
    // Stored apart from m_remembered, which the filling below uses up. ZoomOut finds the group
    // again by this key and name.
    m_zoom_out_selection.assign(1, Remembered(entry->GetKeyText(), entry->m_name));
    m_descriptor.zoom = 1;
    // The descriptor holds the entry only as a pointer, so the group must stay alive until
    // ZoomReset clears it.
    m_descriptor.zoom_entry = entry;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_ZOOM_OUT), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_BLS), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_NAME), FALSE);
    SetWindowText(CString(T(5348201)) + entry->GetKeyText());
    SetDlgItemText(IDC_RESULT_TAKE, T(5148204));
  }
  // The zoom list is built anew for the group.
  if (m_view) m_view->DeleteZoomList();
  // Otherwise FillList would look for the group line among its own members.
  m_remembered.clear();
  FillList(0);
  if (Multi()) {
    m_multi.SetSel(-1, FALSE);
    m_multi.SetCaretIndex(m_member_line);
    // m_member_line is the line the user stood on when last leaving a group. Opening the same
    // group again returns there; choosing another line in between sets it to 0.
    m_multi.SetSel(m_member_line, TRUE);
  } else {
    m_single.SetCurSel(m_member_line);
  }
  SyncSelectAll();
  UpdateStatus(1);
  ::SetFocus(list.m_hWnd);
}

void CKDSavenoResult::ZoomOut() {
  if (!m_descriptor.zoom) return;
  const int line = Multi() ? m_multi.GetCaretIndex() : m_single.GetCurSel();
  // An empty selection gives -1, which is raised to the first line.
  m_member_line = std::max(line, 0);
  // The descriptor has to be free of the zoom before FillList asks for the list. The 1 makes
  // FillList select the group that was opened.
  ZoomReset();
  FillList(1);
  SyncSelectAll();
  UpdateStatus(1);
  CKDResultListBox& list = VisibleList();
  list.m_zoomed = 0;
  ::SetFocus(list.m_hWnd);
  // Has to follow the filling, because an emptied and refilled box starts from the top again.
  list.SetTopIndex(m_top_before_zoom);
}

// Clears the zoom in the view and the descriptor and puts title and buttons back, but does not
// refill; the callers do that next.
void CKDSavenoResult::ZoomReset() {
  if (m_view) m_view->DeleteZoomList();
  m_descriptor.zoom = 0;
  m_descriptor.zoom_entry = nullptr;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_ZOOM_OUT), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_BLS), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESULT_BY_NAME), TRUE);
  SetWindowText(T(5348200));
}

// ---- Take, nutrients, conditions ----

std::vector<CFK> CKDSavenoResult::KeysOf(const std::vector<int>& lines, std::vector<CString>* texts) {
  // Keys and texts are added in pairs, so they stay parallel. Lines without an entry are skipped,
  // and the result can be shorter than the lines passed in.
  std::vector<CFK> keys;
  const LONG key_format = m_filter ? m_filter->KeyFormat() : 2;
  for (int line : lines) {
    const CKLFResultListEntry* entry = EntryAt(line);
    if (entry == nullptr) continue;
    // In key format 1 the key is made from the shown key text; otherwise the entry's own key is
    // used, with 15 characters of its text.
    if (key_format == 1) {
      const CString text = entry->GetKeyText();
      keys.emplace_back(text, 'b');
      if (texts) texts->push_back(text);
    } else {
      keys.push_back(entry->m_key);
      if (texts) texts->push_back(CString(entry->m_key.m_text, 15));
    }
  }
  return keys;
}

void CKDSavenoResult::Take() {
  if (!TakeAllowed()) return;
  // With one group selected the button opens it, and nothing is handed over yet.
  if (m_zoomable) {
    ZoomIn();
    return;
  }
  const std::vector<int> lines = SelectedLines();
  if (lines.empty() || m_filter == nullptr) return;
  std::vector<CString> texts;
  std::vector<CFK> keys = KeysOf(lines, &texts);
  CPointerArray list;
  // The list holds pointers into keys, so that vector must not grow or go away while the filter
  // works with the list.
  for (CFK& key : keys) list.Add(&key);
  if (Multi()) {
    m_filter->StoreCallerKeyTexts(texts);
    m_filter->PassToCaller(&list);
    // With multiple selection the keys travel in the list, and the single key passed beside it is
    // blank. With single selection it is the other way round: the entry's key and no list.
    CFK blank;
    blank.SetFromText(nullptr, 'b');
    m_filter->Take(blank, &list);
  } else {
    m_filter->PassToCaller(&list);
    // The recipe selection is made before the filter gets the key, and from the list as it is
    // shown now.
    if (m_filter->SearchSpace() == 5) BuildRecipeSelection();
    m_filter->Take(EntryAt(lines[0])->m_key, nullptr);
  }
}

void CKDSavenoResult::ShowNutrients(BOOL adding) {
  if (!NutrientsAllowed()) return;
  std::vector<CFK> keys = KeysOf(SelectedLines(), nullptr);
  if (keys.empty()) return;
  // The type of the context key decides where the serving number is looked up. Without a context
  // key, or for a type not listed below, the number stays 0.
  const char type = m_context_key ? m_context_key->GetTypeChar() : '\0';
  std::vector<LONG> servings;
  for (const CFK& key : keys) {
    LONG number = 0;
    if (type == 'C' || type == 'F') number = KLGetSVLNummerFromVerzehr(m_context_key, &key);
    if (type == 'E' || type == 'H') number = KLGetSVLNummerFromPlan(m_context_key, &key, -1);
    if (type == 'R') number = KLGetSVLNummerFromRez(m_context_key, &key);
    if (type == 'S') number = KLGetSVLNummerFromStdd(m_context_key, &key);
    servings.push_back(number);
  }
  {
    const GroupDisabled disabled(m_filter);
    if (keys.size() == 1) {
      if (adding)
        KDNutrientDisplayAdd(m_hWnd, &keys[0], servings[0], 1);
      else
        KDNutrientDisplay(m_hWnd, &keys[0], servings[0], 1, 0, 0);
    } else {
      CPointerArray key_list, serving_list;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        // Both lists point into the vectors above, which live until the method ends; the entries
        // at the same place belong together.
        key_list.Add(&keys[i]);
        serving_list.Add(&servings[i]);
      }
      KDNutrientDisplayMultiAdd(m_hWnd, &key_list, &serving_list, 1, adding);
    }
  }
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::ShowConditions() {
  // Static, because the dialog keeps a reference to the lines it is given and needs a vector that
  // outlives it when there is no description.
  static const std::vector<CString> kNone;
  {
    const GroupDisabled disabled(m_filter);
    CKDSavenoConditions dialog(m_description ? *m_description : kNone, this);
    dialog.DoModal();
  }
  ::SetFocus(VisibleList().m_hWnd);
}

void CKDSavenoResult::BuildRecipeSelection() {
  RecipeSelection& selection = Globals().recipes;
  // This method can run twice, on taking and again on closing, so the old entries are removed
  // first.
  selection.entries.clear();
  const bool by_value = m_descriptor.sort_kind == LONG(SortKind::value);
  // -1 marks a sort without a value; the entries then get -1 as their value, and the recipe list
  // shows none.
  const int column = by_value ? m_descriptor.value_column : -1;
  const auto add = [&](const CKLFResultListEntry& entry) {
    // Entries whose key has no ident text are left out of the selection.
    if (entry.m_key.GetIdentText().IsEmpty()) return;
    const double value = column >= 0 && column < entry.m_value_count && entry.m_values ? entry.m_values[column] : -1.0;
    selection.entries.push_back({entry.m_key, entry.m_name, value});
  };
  for (int i = 0; m_current && i < m_current->GetCount(); ++i) {
    const CKLFResultListEntry* entry = EntryAt(i);
    if (entry == nullptr) continue;
    if (!entry->IsGroup()) {
      add(*entry);
      continue;
    }
    // The members of a group are added in its place, so the selection follows the order of the
    // shown list but holds no group lines.
    for (int m = 0; m < entry->GetMemberCount(); ++m) {
      const CKLFResultListEntry* member = entry->GetMember(m);
      if (member == nullptr) continue;
      if (member->IsGroup()) {
        for (int k = 0; k < member->GetMemberCount(); ++k) MessageBeep(UINT(-1));
        continue;
      }
      add(*member);
    }
  }
  CString description = "Sortiert nach ";
  if (m_descriptor.sort_kind == LONG(SortKind::key)) description += T(5148202);
  if (m_descriptor.sort_kind == LONG(SortKind::name)) description += T(5148203);
  if (by_value) description += LongCaption(column);
  // The recipe list shows this text in its title.
  selection.sort_description = description;
  selection.value_nutrient = -1;
  if (by_value && m_filter && column < m_filter->ColumnConditions().GetCount())
    if (const auto* condition = static_cast<const CKLFCompareValue*>(m_filter->ColumnConditions().GetAt(column)))
      selection.value_nutrient = LONG(KNutMakeId(condition->GetNutrient()));
}

// ---- Commands ----

BOOL CKDSavenoResult::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // BN_CLICKED is 0, the code the list boxes post with their commands, so a key press counts as a
  // click on the button.
  const bool clicked = code == BN_CLICKED;
  switch (id) {
    case IDC_RESULT_KEY_HEADING:
    case IDC_RESULT_NAME_HEADING:
    case IDC_RESULT_VALUE_HEADING1:
    case IDC_RESULT_VALUE_HEADING2:
    case IDC_RESULT_VALUE_HEADING3:
      if (clicked) Sort(id);
      return TRUE;
    case IDC_RESULT_BY_BLS:
    case IDC_RESULT_BY_NAME:
      if (clicked) Regroup();
      return TRUE;
    case IDC_RESULT_SINGLE:
    case IDC_RESULT_MULTI:
      if (code == LBN_SELCHANGE) {
        // m_zoomable still describes the selection before this change, as UpdateStatus runs
        // further down. Leaving a group line thus forgets the member line kept for it.
        if (m_zoomable) m_member_line = 0;
        SyncSelectAll();
        UpdateStatus(1);
      } else if (code == LBN_DBLCLK) {
        if (id == IDC_RESULT_MULTI && m_filter) m_filter->PassToCaller(nullptr);
        Take();
      }
      return TRUE;
    case IDC_RESULT_TAKE:
      if (clicked) Take();
      return TRUE;
    case IDC_RESULT_ZOOM_OUT:
      if (clicked) ZoomOut();
      return TRUE;
    case IDC_RESULT_CONDITIONS:
      if (clicked) ShowConditions();
      return TRUE;
    case IDC_RESULT_NUTRIENTS:
      // Shift held during the click adds to the nutrient display instead of opening it anew.
      if (clicked) ShowNutrients(KeyHeld(VK_SHIFT));
      return TRUE;
    case IDC_RESULT_ADD_NUTRIENTS:
      if (clicked) ShowNutrients(1);
      return TRUE;
    case IDC_RESULT_SELECT_ALL:
      if (clicked) {
        // A click has already changed the box, so its state is read.
        m_select_all = IsDlgButtonChecked(IDC_RESULT_SELECT_ALL) == BST_CHECKED;
        if (m_select_all)
          SelectAll(1);
        else
          DeselectAll(1);
        UpdateStatus(0);
      }
      return TRUE;
    case IDC_RESULT_TOGGLE_ALL:
      if (clicked && Multi()) {
        // This command comes from the keyboard and leaves the box untouched, so the flag is turned
        // round here and the box set to match afterwards.
        m_select_all = !m_select_all;
        if (m_select_all)
          SelectAll(1);
        else
          DeselectAll(1);
        CheckDlgButton(IDC_RESULT_SELECT_ALL, m_select_all ? BST_CHECKED : BST_UNCHECKED);
        UpdateStatus(0);
      }
      return TRUE;
    case IDC_RESULT_EDITOR:
      if (clicked && m_filter) ::BringWindowToTop(m_filter->m_hWnd);
      return TRUE;
    case IDC_RESULT_HELP:
      if (clicked) KTAufrufHilfe(m_hWnd, 110);
      return TRUE;
    case IDC_RESULT_COPY:
      if (clicked) OnButtonCopy();
      return TRUE;
    case IDC_RESULT_PRINT:
      if (clicked) OnButtonPrint();
      return TRUE;
    case IDC_RESULT_DIGITS:
      if (clicked) OnButtonDigits();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}
