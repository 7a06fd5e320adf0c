/*
 * Runs the dialog that shows one standard protocol as a grid and lets the user edit it. The
 * constructor creates the controls and the window, and OnInitDialog then builds the list, lays it
 * out and opens the stored protocol. OpenProtocol goes through LoadPositions, which fills the grid
 * rows and positions_ with the same indexes, so an edit of a row's item has to reach both. Button
 * clicks come in through OnCommand and PressButton, posted codes through HandleUserMessage. The
 * undo methods near the end read positions_, write to the stored protocol and load the list again.
 */
#include "standard/sp_form.h"

#include <cstdio>

#include "brunok/clipboard.h"
#include "brunok/headings.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "common/grid/grid_cell.h"
#include "consumption/con_record.h"
#include "controls/data_form_helpers.h"
#include "framework/ansi_literal.h"
#include "gui/system_metrics.h"
#include "gui_controls/button.h"
#include "gui_controls/static.h"
#include "library/form_colors.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lists/protocol_drop_lists.h"
#include "progress/progress.h"
#include "registry/form_descriptor.h"
#include "registry/placed_form.h"
#include "saveno/saveno.h"
#include "standard/sp_buttons.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"

namespace {

// The ini number that keeps show_min_max_ between two forms: the constructor reads it and the
// destructor writes it.
constexpr LONG kFormulaSetting = 10163;
constexpr int kListColumns = 8;
// The index is the grid column. The last two ids are out of numeric order on purpose of the
// columns: column 6, the unit, takes 15430018 and column 7, the amount, 15430017, so sorting them
// would swap two headings.
constexpr LONG kColumnHeadings[kListColumns] = {15430011, 15430012, 15430013, 15430014,
                                                15430015, 15430016, 15430018, 15430017};
// Layout stacks the buttons from top to bottom in this order.
constexpr int kMoveColumn[] = {IDC_SP_TOP, IDC_SP_FAST_UP, IDC_SP_UP, IDC_SP_DOWN, IDC_SP_FAST_DOWN, IDC_SP_BOTTOM};
// Layout places these from left to right in this order and leaves out the hidden ones.
constexpr int kBottomRow[] = {
    IDC_SP_CUT,       IDC_SP_COPY,    IDC_SP_PASTE,  IDC_SP_CHOOSE, IDC_SP_INSERT_BY_KEY, IDC_SP_INSERT_BY_FILTER,
    IDC_SP_NUTRIENTS, IDC_SP_MIN_MAX, IDC_SP_MODIFY, IDC_SP_DELETE, IDC_SP_PRINT,         IDC_SP_WORD};

// Paste stands apart from the editing group because the edit right alone does not enable it:
// OnInitDialog also asks for a fitting clipboard mode.
StandardProtocolControls ControlIds() {
  return {.undo = IDC_SP_UNDO,
          .redo = IDC_SP_REDO,
          .paste = IDC_SP_PASTE,
          .editing = {IDC_SP_MODIFY, IDC_SP_MIN_MAX, IDC_SP_INSERT_BY_KEY, IDC_SP_DELETE, IDC_SP_CUT, IDC_SP_TOP,
                      IDC_SP_FAST_UP, IDC_SP_UP, IDC_SP_DOWN, IDC_SP_FAST_DOWN, IDC_SP_BOTTOM}};
}

// Tells for which key types FillRow splits the key into columns 2 to 4; for other types these
// cells stay blank. The test is case-sensitive, and 'B' and 'b' are both listed.
bool ShowsKeyParts(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

}  // namespace

// What OnInitDialog and DoDataExchange use, the control maps, the placement and show_min_max_, has
// to be set before CreateModeless, which stands last for that reason.
StandardProtocolForm::StandardProtocolForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu,
                                           HWND hint)
    : CProtocolFormDlg(kTemplate, parent), CSPDlg(ControlIds()) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(FormSlot::kStandardProtocol));
  // Stays 1 until KM_SP_INITIALISED is handled; until then PressButton ignores Undo and Redo.
  initialising_ = 1;
  move_follow_ = 1;
  ComputePlacement(x, y, width, height, 0);
  for (const FormButtonRow& row : StandardProtocolButtons()) {
    // controls_ owns the button, while buttons_ keeps a plain pointer to it under the same id. An
    // entry must not leave controls_ while buttons_ still names it.
    auto button = std::make_unique<CFormButton>(static_cast<CFormDlg*>(this));
    buttons_[row.id] = button.get();
    controls_[row.id] = std::move(button);
  }
  controls_[IDC_SP_FORMULAS] = std::make_unique<CFormRadioButton>(static_cast<CFormDlg*>(this));
  controls_[IDC_SP_STATUS] = std::make_unique<CStatic>();
  // The Top button has no window yet; the layout sets the list's place from its width.
  list_left_ = 3 * kMargin + 2;
  show_min_max_ = KTGetIniIntegerSimple(kFormulaSetting) ? 1 : 0;
  CreateModeless(parent);
}

StandardProtocolForm::~StandardProtocolForm() {
  list_style_.SaveFonts();
  // Only a form that came up has a protocol and a row to remember; one whose window could not be made
  // must not overwrite what the last form stored.
  if (list_) {
    // After a failed opening the current key is empty, and the key stored earlier is then kept.
    if (!ProtocolKey().IsIdentEmpty()) KTWriteIniStddRecord2(&ProtocolKey());
    // Has to run before the list is destroyed, since it reads the remembered row's key from the
    // grid.
    StoreRememberedFood();
    KTSetIniInteger(kFormulaSetting, show_min_max_);
    list_->DestroyWindow();
    list_.reset();
  }
  if (GetSafeHwnd()) DestroyWindow();
}

void StandardProtocolForm::StoreRememberedFood() {
  // A row of -1, or one past the end of a list that has become shorter, leaves the stored food as
  // it was.
  if (remembered_row_ < 0 || remembered_row_ >= list_->GetRowCount()) return;
  CFK owner(nullptr, 'b'), food(nullptr, 'b');
  const bool group = KTGetGV() != 0;
  // The read is made for the owner key it fills in; the old food is not used. Without an owner
  // nothing can be stored, so a failed read ends here.
  if (!(group ? KTGetGVFoodStuff(&owner, &food) : KTGetCostumerFoodStuff(&owner, &food))) return;
  const CFK row_key = list_->GetRowKey(remembered_row_);
  if (group)
    KTSetGVFoodStuff(&owner, &row_key);
  else
    KTSetCostumerFoodStuff(&owner, &row_key);
}

void StandardProtocolForm::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  // Ties each control object to the dialog item whose id is its map key, so an id in the map must
  // exist in the template.
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

void StandardProtocolForm::SetUpControls() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  SetUpButtons(
      StandardProtocolButtons(), [this](int id) { return buttons_[id]; }, hint);
  buttons_[IDC_SP_MIN_MAX]->SetTextLayout(12, 800);
  // Layout skips hidden buttons, so without the Word option the bottom row leaves no gap here.
  if (!KTGetWordOption()) Controls().Show(IDC_SP_WORD, false);
  Controls().SetText(IDC_SP_FORMULAS, " F");
  static_cast<CFormRadioButton*>(controls_[IDC_SP_FORMULAS].get())->SetHint(15204029, hint);
}

void StandardProtocolForm::CreateList() {
  list_ = std::make_unique<CSPList>(0, kListColumns, this, FormColor(5));
  // The rectangle is provisional, as Layout moves the list to its real place. Row -1 in the calls
  // below is the heading row.
  list_->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{200, 0, 600, 600}, this, CSPList::kId);
  for (int c = 0; c < kListColumns; ++c) list_->CCellGrid::SetCellText(c, -1, T(kColumnHeadings[c]));
  // The formula columns come after the eight fixed ones, hence the indexes 8 and 9.
  if (show_min_max_) {
    list_->AppendColumn();
    list_->AppendColumn();
    list_->CCellGrid::SetCellText(8, -1, "Minimum");
    list_->CCellGrid::SetCellText(9, -1, "Maximum");
  }
}

BOOL StandardProtocolForm::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  SetWindowText("Standardprotokoll");
  SetUpControls();
  // Read before Layout, which resizes the status field to this height. A field 16 high gives 48,
  // and the first move button then starts at 48 + 2 * 6 = 60.
  if (Controls().Has(IDC_SP_STATUS)) status_height_ = 3 * Controls().Place(IDC_SP_STATUS).Height();
  CreateList();
  Controls().Enable(IDC_SP_PASTE, false);
  const LONG clip_mode = KLClipGetMode();
  // Paste needs one of these three clipboard modes and also the edit right.
  if (clip_mode == 1 || clip_mode == 4 || clip_mode == 6) {
    paste_pending_ = 1;
    Controls().Enable(IDC_SP_PASTE, editable_ != 0);
  }
  Layout(x_, y_, width_, height_);
  portion_drop_lists_ = KTGetAllowNewPortSize() ? 1 : 0;
  portion_companion_ = 0;
  list_style_.InitFonts(list_.get());
  list_style_.BuildHeadingMenu(CheckEditable());
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  CFK last(nullptr, 'b');
  // The second test runs only if a stored key was read. The user is asked to choose both when no
  // key is stored and when the stored one can't be opened.
  if (!KTGetIniStddRecord2(&last) || !OpenProtocol(last, 1)) ChooseProtocol();
  Controls().SetChecked(IDC_SP_FORMULAS, show_min_max_ != 0);
  UpdateUndoRedoButtons();
  // Posted after the choice of a protocol, so the form still counts as initialising while the
  // records dialog is open.
  PostMessage(WM_USER, KM_SP_INITIALISED, 0);
  PostMessage(WM_USER, KM_SP_FOCUS_LIST, 0);
  // FALSE keeps Windows from giving the focus to the first control; KM_SP_FOCUS_LIST puts it on
  // the list.
  return FALSE;
}

// If the protocol no longer exists, OpenProtocol makes the empty key current, so a refresh can
// change which protocol the form holds.
int StandardProtocolForm::Refresh() { return OpenProtocol(ProtocolKey(), 1); }

// ---- Layout and painting ----

void StandardProtocolForm::Layout(LONG left, LONG top, LONG width, LONG height) {
  ComputePlacement(left, top, width, height, 0);
  AdjustForWindowsVersion();
  move_follow_ = 1;
  // The placement's height does not count the title bar, so its height is added here.
  MoveWindow(x_, y_, width_, height_ + GetSystemMetrics(SM_CYCAPTION));
  ShowWindow(SW_SHOW);
  gui::ControlLayer& c = Controls();
  const int m = kMargin;
  const CSize area = LayoutSize();
  const CRect top_button = c.Place(IDC_SP_TOP), choose = c.Place(IDC_SP_CHOOSE);
  list_left_ = top_button.Width() + 3 * m + 2;
  if (list_ && list_->GetSafeHwnd()) {
    // The subtracted parts make the list end one margin and the dialog frame short of the right
    // edge, at area.cx - 6 - SM_CXDLGFRAME. Its bottom lies at area.cy - 12 - the Choose button's
    // height, which leaves room for the bottom row.
    list_->MoveWindow(list_left_, m + 1, area.cx - 4 * m - GetSystemMetrics(SM_CXDLGFRAME) - top_button.Width() - 2,
                      area.cy - 3 * m - choose.Height() - 1);
    list_->ShowWindow(SW_SHOW);
  }
  c.Move(IDC_SP_STATUS, m / 3, m + 1, top_button.Width() + 2 * m, status_height_);
  int y = status_height_ + 2 * m;
  for (const int id : kMoveColumn) {
    const CRect place = c.Place(id);
    c.Move(id, m - 1, y, place.Width(), place.Height());
    y += place.Height() + m;
  }
  // A second margin sets Undo and Redo 12 pixels below the move buttons instead of the usual 6.
  y += m;
  for (const int id : {IDC_SP_UNDO, IDC_SP_REDO}) {
    const CRect place = c.Place(id);
    c.Move(id, m - 1, y, place.Width(), place.Height());
    y += place.Height() + m;
  }
  // With its height of 20 the check box ends at area.cy - 2 * m - the Choose button's height,
  // level with the list's lower edge.
  c.Move(IDC_SP_FORMULAS, m - 1, area.cy - 2 * m - choose.Height() - 20, 36, 20);
  // The row stands on its tallest button, so that none is cut at the form's bottom.
  int row_height = 0;
  for (const int id : kBottomRow) row_height = std::max<int>(row_height, c.Place(id).Height());
  int x = top_button.Width() + 3 * m + 1;
  for (const int id : kBottomRow) {
    if (!c.IsVisible(id)) continue;
    const CRect place = c.Place(id);
    c.Move(id, x, area.cy - m - row_height, place.Width(), place.Height());
    x += place.Width() + m;
  }
  // Comes after the list has been moved, because the name column takes what the list's new width
  // leaves over.
  SetColumnWidths(show_min_max_);
  Invalidate();
}

LONG StandardProtocolForm::LayOut(int left, int top, int width, int height) {
  Layout(left, top, width, height);
  return 1;
}

void StandardProtocolForm::MoveWithShellFrame(int, int, int flag) { FollowShellFrame(flag); }

void StandardProtocolForm::OnMove(int x, int y) { MoveTakingShellFrame(x, y); }

void StandardProtocolForm::SetColumnWidths(int formula_columns) {
  if (!list_ || !list_->GetSafeHwnd()) return;
  for (int c = 0; c < 4; ++c) list_->SetColumnWidth(c, 30);
  list_->SetColumnWidth(4, 60);
  list_->SetColumnWidth(6, 110);
  list_->SetColumnWidth(7, 90);
  // The fixed columns take 4 * 30 + 60 + 110 + 90 = 380 pixels. Subtracting 370 and two margins of
  // 6 takes off 382, so 2 pixels stay free: a width of 700 gives a name column of 318.
  int name = list_->GetWidthWithoutScrollBar() - 370 - 2 * kMargin;
  if (formula_columns && list_->GetColumnCount() > kListColumns) {
    // The last column's width counts for both formula columns, which are taken to be equally wide.
    // At 80 each, a name column of 318 shrinks to 158.
    int last = 0;
    list_->CCellGrid::GetColumnWidth(list_->GetColumnCount() - 1, &last);
    name -= 2 * last;
  }
  // In a narrow window the remainder can be small or negative; the name column keeps 20 pixels,
  // and the columns together may then be wider than the list.
  list_->SetColumnWidth(5, std::max(name, 20));
}

void StandardProtocolForm::DrawListFrame(CDC* dc) {
  if (!dc || !list_ || !list_->GetSafeHwnd()) return;
  CRect rect;
  list_->GetWindowRect(&rect);
  // One pixel left of list_left_, as the top kMargin is one above the list's m + 1, so the frame
  // runs around the list and not under it.
  const int left = Controls().Place(IDC_SP_TOP).Width() + 3 * kMargin + 1;
  DrawFrame3DBySize(dc, left, kMargin, rect.Width() + 1, rect.Height() + 1, FALSE);
}

// ---- Opening and loading ----

int StandardProtocolForm::OpenProtocol(const CFK& key, int select) {
  // LoadPositions empties the list before it knows whether the protocol exists, so the failure
  // branch below already has an empty grid and only sets the title and the key.
  if (LoadPositions(key, select)) {
    SetProtocol(key);
    SetWindowText(ShortenTo78(CString("Standardprotokoll ") + key.GetKeyText()));
    CheckEditable();
    return 1;
  }
  SetWindowText("Standardprotokoll - kein Protokoll vorhanden");
  SetProtocol(CFK(nullptr, 'b'));
  CheckEditable();
  return 0;
}

// Expects i to be the index AppendRow is about to create, so rows must be filled in ascending
// order without gaps. SetRowItem stores the numbers and formulas behind the row; the cell texts
// are only what is shown. The CCellGrid:: prefix calls the base class's setter directly, past any
// override in CSPList.
void StandardProtocolForm::FillRow(int i, const StddPosEntry& position, bool font_differs) {
  CSPList& list = *list_;
  const CFK& key = position.FoodKey;
  list.AppendRow();
  list.SetRowItem(i, key, position.ServingNumber, position.UnitNumber, position.NameNumber, position.MinimumFormula,
                  position.MaximumFormula, position.Order, 0);
  list.CCellGrid::SetCellText(0, i, MakeCharString(key.RawText()));
  list.CCellGrid::SetCellText(1, i, key.GetProvider());
  const bool parts = ShowsKeyParts(key.GetTypeChar());
  list.CCellGrid::SetCellText(2, i, parts ? key.GetArt() : CString());
  list.CCellGrid::SetCellText(3, i, parts ? key.GetGruppe() : CString());
  // Shows the key's raw text from its eleventh character on, so the types in ShowsKeyParts must
  // have at least ten before it.
  list.CCellGrid::SetCellText(4, i, parts ? CString(key.RawText() + 10) : CString());
  const bool changed_name = position.NameChanged && !position.ChangedName.IsEmpty();
  // A type 'U' row is a heading and shows ChangedName even when it is empty. Other rows need both
  // the flag and a text, else they show the food's own name.
  list.CCellGrid::SetCellText(5, i, changed_name || key.GetTypeChar() == 'U' ? position.ChangedName : position.Name);
  if (key.GetTypeChar() == 'U') {
    list_style_.FormatHeadingRow(&list, i, 0);
    list_style_.SetRowHeight(&list, i);
  } else if (font_differs) {
    list_style_.ApplyGridFontToRow(&list, i);
    list_style_.SetRowHeight(&list, i);
  }
  if (key.GetTypeChar() != 'U') {
    list.CCellGrid::SetCellText(
        7, i, StandardAmountText(position.PortionChanged ? position.ChangedPortion : position.Portion));
    list.CCellGrid::SetCellText(6, i, position.UnitName);
  }
  list.CCellGrid::SetCellAlignment(7, i, 2);
  // Runs last so that a chosen designation replaces the name written above. If the lookup fails,
  // that earlier text stays.
  if (KTGetNewFeatures() && position.NameNumber > 0) {
    CString designation;
    if (KLGetBezFromBezList(&key, position.NameNumber, &designation)) list.CCellGrid::SetCellText(5, i, designation);
  }
}

// Reads the protocol's positions and rebuilds the grid and positions_ from them. Returns 1 also
// for a protocol that exists without positions. With select 0 the list's painting is still off on
// return, and the caller must turn it on again, as LoadProtocol does.
int StandardProtocolForm::LoadPositions(const CFK& key, int select) {
  CSPList& list = *list_;
  CPointerArray* loaded = KLCreateStddPosList(&key);
  list.SetPainting(0);
  emptying_list_ = true;
  list.DeleteAllRows();
  emptying_list_ = false;
  positions_.clear();
  progress_shown_ = false;
  int result = 0;
  CFK owner(nullptr, 'b'), remembered(nullptr, 'b');
  const bool has_remembered =
      (KTGetGV() ? KTGetGVFoodStuff(&owner, &remembered) : KTGetCostumerFoodStuff(&owner, &remembered)) != 0;
  if (loaded) {
    result = 1;
    remembered_row_ = -1;
    const int count = loaded->GetCount();
    ProgressHolder progress;
    // 32 positions load without a progress bar, 33 with one.
    if (count >= kProgressPositions) {
      KDProgressBarInit(m_hWnd, 0, "Standardprotokoll laden", "Lebensmittel einf\xFCgen:");
      progress.open = 1;
      progress_shown_ = true;
    }
    const bool font_differs = !list_style_.IsGridFontDefault();
    if (KTGetAllowFSVariationMode() && count > 0) BrunokGetSetAOVDZPEClientMenu(&key);
    positions_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const StddPosEntry& position = *static_cast<const StddPosEntry*>(loaded->GetAt(i));
      // Copied, because the loaded array is freed after the loop while the undo methods go on
      // reading positions_.
      positions_.push_back(position);
      FillRow(i, position, font_differs);
      // The loop doesn't stop at a match, so if a food occurs twice the later row is remembered.
      if (has_remembered && position.FoodKey == remembered) remembered_row_ = i;
      progress.ShowItem(i, count);
    }
    if (list.GetRowCount() > 0) {
      const CFK first = list.GetRowKey(0);
      // Drop lists are built here for row 0 alone and not for each row loaded.
      SetPortionDropList(&list, portion_drop_lists_, -2, -1, 0, first, &list.sizing_);
      if (KTGetNewFeatures()) SetNameDropList(&list, portion_drop_lists_, -3, -1, 0, first, &list.naming_);
    }
    KLDeleteStddPosList(&loaded);
    if (select) {
      // Three cases: the stored food is in this protocol and its row is selected; a food is stored
      // but isn't here, and row 0 takes its place; or none is stored, and no row is selected.
      if (remembered_row_ >= 0) {
        list.MoveToCell(1, remembered_row_);
        list.SelectRow(remembered_row_);
      } else if (has_remembered) {
        remembered_row_ = 0;
        if (list.GetRowCount() > 0) list.SelectRow(0);
      }
    }
    FillMinMaxColumns(show_min_max_);
    progress.Close();
  } else if (KLTestStddEmptyExist(&key)) {
    result = 1;
  }
  // On failure the previous key stays current here; OpenProtocol then replaces it with the empty
  // one. CheckEditable follows so that it judges the new protocol.
  if (result) SetProtocol(key);
  CheckEditable();
  if (list_style_.MenuBuilt()) list_style_.EnableHeadingInserts(editable_);
  if (select) {
    list.SetPainting(1);
    list.RepaintAll();
    FocusList();
  }
  ShowRowStatus();
  return result;
}

void StandardProtocolForm::FillMinMaxColumns(int formula_columns) {
  // Ten columns are the least with which the last two can be the formula columns; with fewer, the
  // unit and amount cells would be overwritten.
  if (!formula_columns || !list_ || list_->GetColumnCount() < kListColumns + 2) return;
  const int minimum = list_->GetColumnCount() - 2, maximum = minimum + 1;
  list_->CCellGrid::SetCellText(minimum, -1, "Minimum");
  list_->CCellGrid::SetCellText(maximum, -1, "Maximum");
  for (int row = 0; row < list_->GetRowCount(); ++row) {
    SPRowItem item;
    // The texts come from the items behind the rows, so a changed formula must be stored there
    // before this is called. Rows without an item are passed over.
    if (!list_->RowItem(row, item)) continue;
    list_->CCellGrid::SetCellText(minimum, row, item.minimum);
    list_->CCellGrid::SetCellText(maximum, row, item.maximum);
  }
}

void StandardProtocolForm::OnToggleMinMax() {
  show_min_max_ = show_min_max_ ? 0 : 1;
  Controls().SetChecked(IDC_SP_FORMULAS, show_min_max_ != 0);
  if (show_min_max_) {
    for (int i = 0; i < 2; ++i) {
      list_->AppendColumn();
      list_style_.ApplyGridFontToColumn(list_.get());
    }
    FillMinMaxColumns(1);
  } else {
    while (list_->GetColumnCount() > kListColumns) list_->DeleteColumn(list_->GetColumnCount() - 1);
  }
  // Both calls depend on the column count, so they have to follow the adding or deleting of
  // columns.
  list_style_.JoinAllHeadingRows(list_.get(), 0);
  SetColumnWidths(show_min_max_);
  list_->RepaintAll();
  FocusList();
}

void StandardProtocolForm::ChooseProtocol() {
  EnableAllWindows(FALSE);
  Forms().list_click_lock = 1;
  // The records dialog takes these buffers as its starting values and returns the choice in them.
  // With no current protocol they hold type S, provider A0 and a blank name; snprintf cuts longer
  // texts to fit.
  char type[4] = "S", provider[5] = "A0", ident[16] = "        ";
  if (!ProtocolKey().IsIdentEmpty()) {
    const CString current_provider = ProtocolKey().GetProvider();
    std::snprintf(provider, sizeof provider, "%s", current_provider.c_str());
    const CString name = ProtocolKey().GetNameSuffix();
    std::snprintf(ident, sizeof ident, "%s", name.c_str());
  }
  KTSetMenuHwnd(menu_dialog_);
  SavenoStddRecords(type, provider, ident, m_hWnd);
  const CFK chosen = StandardProtocolKeyOf(type, provider, ident);
  // If the key comes back unchanged the list isn't loaded again, and its selected row stays.
  if (chosen != ProtocolKey()) {
    SetProtocol(chosen);
    OpenProtocol(chosen, 1);
  }
  // Undoes the disabling at the top. An early return added in between would leave the windows
  // disabled.
  EnableAllWindows(TRUE);
  if (menu_dialog_) ::PostMessage(menu_dialog_, WM_USER, KM_RELEASE_LIST_CLICKS, 0);
  FocusList();
}

void StandardProtocolForm::ShowRowStatus() {
  if (!list_) return;
  const int rows = list_->GetRowCount();
  CString text;
  // Rows count from 0 but are shown from 1: the first of 12 rows reads "1 / 12", an empty list "0
  // / 0".
  text.Format("%d / %d", rows > 0 ? list_->GetCurrentRow() + 1 : 0, rows);
  Controls().SetText(IDC_SP_STATUS, text);
}

CFK StandardProtocolForm::GetRowKey(int row) { return list_ ? list_->GetRowKey(row) : CFK(nullptr, 'b'); }

void StandardProtocolForm::FocusList() {
  focused_list_ = static_cast<int>(CSPList::kId);
  if (list_ && list_->GetSafeHwnd()) {
    list_->SetFocus();
    list_->ShowFocusColours();
  }
  ShowRowStatus();
}

// ---- Commands, keys and messages ----

void StandardProtocolForm::PressButton(int id) {
  // The six move buttons are handled through their table first, so they have no case in the
  // switch.
  if (const auto move = StandardProtocolMoveOf(id)) {
    MoveCurrentRow(*move);
    return;
  }
  switch (id) {
    case IDC_SP_CHOOSE:
      ChooseProtocol();
      break;
    case IDC_SP_FORMULAS:
      OnToggleMinMax();
      break;
    case IDC_SP_UNDO:
      if (!initialising_) RunUndo();
      break;
    case IDC_SP_REDO:
      if (!initialising_) RunRedo();
      break;
    case IDC_SP_INSERT_BY_KEY:
      OnInsertByKey();
      break;
    case IDC_SP_INSERT_BY_FILTER:
      OnInsertByFilter();
      break;
    case IDC_SP_NUTRIENTS:
      // The high byte of GetKeyState tells whether Shift is held down; the mask drops the low
      // toggle bit, so a key state of 1 alone counts as not pressed.
      ShowNutrients((GetKeyState(VK_SHIFT) & 0xFF00) != 0);
      break;
    case IDC_SP_MIN_MAX:
      OnMinMaxFormula();
      break;
    case IDC_SP_MODIFY:
      OnModifyPosition();
      break;
    case IDC_SP_DELETE:
      DeletePositions(0);
      break;
    case IDC_SP_PRINT:
      OnPrint();
      break;
    case IDC_SP_WORD:
      OnWordExport();
      break;
    case IDC_SP_COPY:
      OnCopy();
      break;
    case IDC_SP_CUT:
      OnCut();
      break;
    case IDC_SP_PASTE:
      OnPaste();
      break;
    default:
      FocusList();
      break;
  }
}

BOOL StandardProtocolForm::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // The buttons are taken with any notification code, but the check box only with BN_CLICKED, so
  // its other notifications don't toggle the columns.
  if (buttons_.count(id) || (id == IDC_SP_FORMULAS && HIWORD(wparam) == BN_CLICKED)) {
    PressButton(id);
    return TRUE;
  }
  if (id == static_cast<int>(kHeadingMenuTitle)) {
    FocusList();
    return TRUE;
  }
  if (id == static_cast<int>(kHeadingMenuInsert) || id == static_cast<int>(kHeadingMenuEdit)) {
    // Without the edit right the command is still reported as handled, but no dialog opens.
    if (editable_) RunHeadingDialog(id == static_cast<int>(kHeadingMenuEdit));
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

int StandardProtocolForm::OnCtrlRButtonUp(int id, UINT*, CPoint* point) {
  // The heading menu belongs to the two insert buttons; 0 tells the caller that the click was not
  // used here.
  if ((id != IDC_SP_INSERT_BY_KEY && id != IDC_SP_INSERT_BY_FILTER) || !point) return 0;
  CWnd* button = GetDlgItem(id);
  if (!button) return 0;
  CRect rect;
  button->GetWindowRect(&rect);
  list_style_.TrackHeadingMenu(ProtocolKey(), rect, *point, 1, this);
  return 1;
}

// What the argument means depends on the code: a drop list entry, a window handle or a LOGFONT. A
// sender must match the two, since the casts check nothing.
void StandardProtocolForm::HandleUserMessage(WPARAM code, LPARAM argument) {
  switch (code) {
    case KM_SP_INITIALISED:
      initialising_ = 0;
      // After the records dialog of the opening the menu may stand above the new form.
      ::BringWindowToTop(m_hWnd);
      ActivateShellForm();
      break;
    case KM_DRAW_FRAMES: {
      CClientDC dc(this);
      DrawListFrame(&dc);
      break;
    }
    case KM_SP_FOCUS_LIST:
      FocusList();
      break;
    case KM_PORTION_CHOSEN:
      OnPortionChosen(reinterpret_cast<const SizingListEntry*>(argument));
      break;
    case KM_NAME_CHOSEN:
    case KM_NAME_DELETED:
      if (KTGetNewFeatures()) OnNameChosen(reinterpret_cast<const NamingListEntry*>(argument));
      break;
    case KM_SP_COMPARE_NUTRIENTS:
      ShowNutrients(true);
      break;
    case KM_SP_RELOAD:
      OpenProtocol(ProtocolKey(), 1);
      break;
    case KM_SP_TIMER_TARGET:
      // The dialog's window, not its object: one gone before the second tick is told nothing.
      timer_target_ = static_cast<HWND>(argument);
      // Starts the count anew, so that a new target waits its full two ticks even if an earlier
      // count was under way.
      timer_ticks_ = 0;
      break;
    case KM_REFRESH:
      Refresh();
      break;
    default:
      if (code >= 2011 && code <= 2023)
        list_style_.OnFontMessage(list_.get(), static_cast<int>(code), reinterpret_cast<const LOGFONT*>(argument));
      break;
  }
}

void StandardProtocolForm::HandleTimer(UINT_PTR id) {
  if (id != kSPDialogTimer) return;
  // The first tick raises the count to 1 and returns; the second makes it 2, stops the timer and
  // posts the message.
  if (++timer_ticks_ < 2) return;
  KillTimer(kSPDialogTimer);
  if (timer_target_ && ::IsWindow(timer_target_)) ::PostMessage(timer_target_, WM_USER, KM_SP_TIMER_FIRED, 0);
  timer_target_ = 0;
  timer_ticks_ = 0;
}

// ---- The drop lists' choices ----

void StandardProtocolForm::OnPortionChosen(const SizingListEntry* entry) {
  if (!entry || !list_) return;
  const int row = list_->GetCurrentRow();
  SPRowItem item;
  const bool has_item = list_->RowItem(row, item);
  if (!has_item || entry->m_grams <= 0) return;
  // The old amount, serving and unit are read before anything is changed, since the undo step
  // needs them.
  const CString old_amount = list_->GetCellText(CSPList::kAmountColumn, row);
  const double old_grams = ReadAmountText(old_amount);
  const LONG old_serving = item.serving, old_unit = item.unit;
  // The entry lives in the row's sizing list, which the rebuild below frees.
  const double grams = entry->m_grams;
  // Above 20000000 the unit's id also serves as the serving number: 20000005 gives serving and
  // unit 20000005, while unit 12 with m_serving 3 gives serving 3 and unit 12.
  const LONG serving = entry->m_unit_id > 20000000 ? entry->m_unit_id : entry->m_serving;
  const LONG unit = entry->m_unit_id;
  const CString designation = entry->m_singular;
  KLModifySVLBezNum(&ProtocolKey(), &item.key, serving, item.designation);
  item.serving = serving;
  item.unit = unit;
  item.mark = 0;
  list_->StoreRowItem(row, item);
  // Keeps the undo methods' record in step with the row's item; without it CollectRows would hand
  // out the old numbers.
  if (row < static_cast<int>(positions_.size())) {
    positions_[static_cast<std::size_t>(row)].ServingNumber = serving;
    positions_[static_cast<std::size_t>(row)].UnitNumber = unit;
  }
  SetPortionDropList(list_.get(), portion_drop_lists_, -2, -1, row, item.key, &list_->sizing_);
  list_->CCellGrid::SetCellText(CSPList::kUnitColumn, row, designation);
  list_->CCellGrid::SetCellText(CSPList::kAmountColumn, row, StandardAmountText(grams));
  list_->RedrawRow(row);
  // Choosing the portion the row already has records no step. item.unit holds the new unit by now,
  // so it is compared with the saved old one.
  if (UndoSteps().IsRecording() && (old_serving != serving || old_unit != item.unit)) {
    CUndoStep step;
    step.portion = std::make_shared<CUndoPortionEdit>();
    CUndoPortionEdit& part = *step.portion;
    part.owner = ProtocolKey();
    part.food = item.key;
    part.row = row;
    part.offset = 6;
    part.old_serving = old_serving;
    part.new_serving = serving;
    part.old_unit = old_unit;
    part.new_unit = item.unit;
    part.old_portion = old_grams;
    part.new_portion = grams;
    UndoSteps().Record(std::move(step));
  }
}

void StandardProtocolForm::OnNameChosen(const NamingListEntry* entry) {
  if (!entry || !list_) return;
  const int row = list_->GetCurrentRow();
  SPRowItem item;
  if (!list_->RowItem(row, item)) return;
  // The number is taken out first; the entry is not read again once SetNameDropList has rebuilt
  // the list.
  item.designation = entry->m_number;
  KLModifySVLBezNum(&ProtocolKey(), &item.key, StoredServingNumber(item.serving, item.unit), item.designation);
  CString name;
  // With a designation of 0 or less the name stays empty, and the cell then keeps the text it has.
  if (item.designation > 0) KLGetBezFromBezList(&item.key, item.designation, &name);
  SetNameDropList(list_.get(), portion_drop_lists_, -3, -1, row, item.key, &list_->naming_);
  // Leaves the row and comes back so that the cell is entered anew with its rebuilt list: row 5
  // goes by way of row 4, row 0 by way of row 1.
  list_->MoveToCell(CSPList::kNameColumn, row > 0 ? row - 1 : 1);
  list_->MoveToCell(CSPList::kNameColumn, row);
  if (item.designation >= 0 && !name.IsEmpty()) list_->CCellGrid::SetCellText(CSPList::kNameColumn, row, name);
  list_->StoreRowItem(row, item);
  if (row < static_cast<int>(positions_.size()))
    positions_[static_cast<std::size_t>(row)].NameNumber = item.designation;
  list_->CCellGrid::RedrawCell(0, row);
  list_->CCellGrid::RedrawCell(CSPList::kNameColumn, row);
}

// ---- The undo stack's side ----

StddPosEntry* StandardProtocolForm::RowRecord(int row) {
  // The pointer leads into positions_ and is no longer valid after the next load, so callers must
  // fetch it again. A row out of range gives null.
  return row >= 0 && row < static_cast<int>(positions_.size()) ? &positions_[static_cast<std::size_t>(row)] : nullptr;
}

void StandardProtocolForm::ShowRowValues(int row) {
  const StddPosEntry* position = RowRecord(row);
  if (!position || !list_) return;
  list_->SetRowItem(row, position->FoodKey, position->ServingNumber, position->UnitNumber, position->NameNumber,
                    position->MinimumFormula, position->MaximumFormula, position->Order, 0);
  FillMinMaxColumns(show_min_max_);
}

// Loads without selecting a row or taking the focus, which is left to ReselectRows and the caller.
// Painting is turned on here because LoadPositions with select 0 leaves it off.
void StandardProtocolForm::LoadProtocol() {
  LoadPositions(ProtocolKey(), 0);
  if (list_) {
    list_->SetPainting(1);
    list_->RepaintAll();
  }
}

CollectedRows StandardProtocolForm::CollectRows(bool sorted) {
  CollectedRows rows;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    const StddPosEntry& p = positions_[i];
    VerzehrDatenSatz values;
    values.Key = p.FoodKey;
    values.ServingNumber = p.ServingNumber;
    values.UnitNumber = p.UnitNumber;
    values.NameNumber = p.NameNumber;
    CopyText20(values.MinimumFormula, p.MinimumFormula, kFormulaTextLength);
    CopyText20(values.MaximumFormula, p.MaximumFormula, kFormulaTextLength);
    // Each entry keeps its list index from before the sorting. Foods C and A in rows 0 and 1 come
    // out sorted as A with 1 and C with 0, so the list's order can still be told.
    rows.entries.push_back(std::make_unique<CUndoKeyItem>(p.FoodKey, static_cast<LONG>(i), &values));
  }
  if (sorted)
    std::sort(rows.entries.begin(), rows.entries.end(),
              [](const auto& a, const auto& b) { return CompareKeyTexts(a->key, b->key) < 0; });
  rows.selected_row = list_ ? list_->GetCurrentRow() : -1;
  if (list_ && rows.selected_row >= 0) rows.selected_key = list_->GetRowKey(rows.selected_row);
  return rows;
}

LONG StandardProtocolForm::InsertPositions(const CFK* position, CollectedRows&, const UndoEntries& entries,
                                           CFK* already_present, CFK* last_inserted) {
  // The entry list must live until the call below returns, as its array is passed on by address. A
  // null position is replaced by the empty key.
  LMEntryList added(entries, true);
  const CFK top(nullptr, 'b');
  return KLInsertSomeFoodstuff(m_hWnd, &ProtocolKey(), position ? position : &top, &added.array, already_present,
                               last_inserted);
}

LONG StandardProtocolForm::DeletePositions(const CFK&, CollectedRows&, const UndoEntries& entries, LONG) {
  // Takes its foods from entries alone; the selected key, the current rows and the code play no
  // part. Like InsertPositions it leaves positions_ alone, so a load has to follow before rows are
  // read again.
  LMEntryList deleted(entries, true);
  CFK selection(nullptr, 'b');
  return KLDeleteSomeLM(m_hWnd, &ProtocolKey(), 0, &deleted.array, &selection);
}

void StandardProtocolForm::MoveListRow(int, int) {
  // The table holds the order: the list shows it anew.
  LoadProtocol();
}

void StandardProtocolForm::ReselectRows(const CFK* position, const CFK* present, const CFK* last) {
  if (!list_) return;
  // Tries the last inserted food first, then the one already present, then the position. A key
  // that is null or not in the list gives way to the next; if none is found the selection stays as
  // it is.
  for (const CFK* key : {last, present, position}) {
    if (!key) continue;
    const int row = list_->FindRowByKey(*key);
    if (row >= 0) {
      list_->SelectRow(row);
      list_->MoveToCell(1, row);
      return;
    }
  }
}

// ---- The registry ----

void InstallStandardProtocolForm() {
  // Only describes the form to the registry: its slot, its menu button and the function that makes
  // it. No form is created here.
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kStandardProtocol;
  descriptor.menu_buttons = {{IDC_MENU_STANDARD_PROTOCOL}};
  descriptor.kind.make = MakePlacedForm<StandardProtocolForm>;
  InstallForm(descriptor);
}
