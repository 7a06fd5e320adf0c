/*
 * Shows one client's consumption protocol in a grid, with one row for each food or heading
 * position, and carries out the commands on it. The constructor makes the control objects and
 * starts the window; OnInitDialog then builds the list, places the controls and loads the data.
 * LoadProtocol is the centre: it replaces protocol_, refills the grid from it and sets the title
 * and command states. Position i of protocol_ and grid row i belong together, so a change to one
 * has to be carried to the other. Commands arrive as WM_USER codes, button clicks or timers, and
 * the undo stack works through the collect, insert, delete and reselect methods near the end.
 */
#include "consumption/con_form.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/consumption.h"
#include "brunok/headings.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "brunok/sessions.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "consumption/con_buttons.h"
#include "consumption/con_codes.h"
#include "consumption/con_layout.h"
#include "controls/data_form_helpers.h"
#include "forms_dialog_ids.h"
#include "framework/ansi_literal.h"
#include "gui/system_metrics.h"
#include "gui_controls/button.h"
#include "gui_controls/static.h"
#include "gui_display/menu.h"
#include "library/form_colors.h"
#include "library/km_codes.h"
#include "lists/protocol_drop_lists.h"
#include "menu/client_keys.h"
#include "progress/progress.h"
#include "registry/form_descriptor.h"
#include "registry/placed_form.h"
#include "tamsil/tamsil.h"

namespace {

// The constructor reads show_formulas_ from this setting and the destructor writes it back, so the
// choice outlives the form.
constexpr LONG kFormulaSetting = 10163;
// CreateList adds two to this. The resulting 12 columns are five for the key, four from name to
// unit, then amount, minimum and maximum.
constexpr int kInitialColumns = 10;
// Above this many positions the loading shows a progress bar.
constexpr int kQuietPositions = 16;

// These follow shift_mode_: rows can be moved only while the protocol's order is not fixed.
constexpr int kMoveButtons[] = {IDC_CON_TOP,  IDC_CON_FAST_UP,   IDC_CON_UP,
                                IDC_CON_DOWN, IDC_CON_FAST_DOWN, IDC_CON_BOTTOM};
// The three remove buttons and all six test buttons. They are shown and enabled as one group,
// depending on helper_functions_.
constexpr int kHelperButtons[] = {IDC_CON_REMOVE_MIN,   IDC_CON_REMOVE_MAX,   IDC_CON_REMOVE_UNUSED,
                                  IDC_CON_TEST_ALL_MIN, IDC_CON_TEST_ALL_MAX, IDC_CON_TEST_SEL_MIN,
                                  IDC_CON_TEST_SEL_MAX, IDC_CON_TEST_RECALC,  IDC_CON_TEST_ONLY_OPT};
// These are made as plain CButton objects and are not entered in buttons_, so OnCommand has to
// recognise their clicks separately through IsTestButton.
constexpr int kTestButtons[] = {IDC_CON_TEST_ONLY_OPT, IDC_CON_TEST_SEL_MIN, IDC_CON_TEST_SEL_MAX,
                                IDC_CON_TEST_ALL_MIN,  IDC_CON_TEST_ALL_MAX, IDC_CON_TEST_RECALC};
// Made as CFormRadioButton, which the cast in SetUpControls relies on when it sets their hints.
constexpr int kChecks[] = {IDC_CON_SHIFT, IDC_CON_MIN_MAX, IDC_CON_FORMULAS};

// Tells FillRow whether column 4 shows the raw key text from offset 10 on. For the other key types
// that cell stays empty.
bool ShowsKeyParts(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// The column headings by their text ids, from column 0 on, relative to the plot and portion columns.
constexpr LONG kKeyHeadings[] = {15430011, 15430012, 15403000, 15403001, 15403002};

}  // namespace

// Everything OnInitDialog needs has to be in place before the window is made: the control objects,
// the client key, the display flags and the placement. That is why CreateModeless comes last.
ConsumptionForm::ConsumptionForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint)
    : CProtocolFormDlg(kTemplate, parent) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(FormSlot::kConsumption));
  // Stays 1 until the KM_DRAW_FRAMES message posted by OnInitDialog is handled. Undo and redo
  // codes that arrive before then are dropped.
  initialising_ = 1;
  move_follow_ = 1;
  ComputePlacement(x, y, width, height, 0);

  // controls_ owns the buttons, while buttons_ keeps plain pointers to the same objects for calls
  // that need the CFormButton type. The pointer has to be taken before the move, since the local
  // unique_ptr is empty afterwards.
  for (const FormButtonRow& row : ConsumptionButtons()) {
    auto button = std::make_unique<CFormButton>(static_cast<CFormDlg*>(this));
    buttons_[row.id] = button.get();
    controls_[row.id] = std::move(button);
  }
  for (const int id : kChecks) controls_[id] = std::make_unique<CFormRadioButton>(static_cast<CFormDlg*>(this));
  for (const int id : kTestButtons) controls_[id] = std::make_unique<CButton>();
  controls_[IDC_CON_POSITION] = std::make_unique<CStatic>();
  // The Top button has no window yet; the layout sets the list's place.
  list_left_ = 3 * gap_ + 2;

  CFK current(nullptr, 'b');
  // The key is copied out of the returned pointer at once, so client_key_ does not depend on the
  // local key, which ends with the constructor.
  client_key_ = *GetCurrentClientKey(&current);
  show_formulas_ = KTGetIniIntegerSimple(kFormulaSetting) ? 1 : 0;
  // Minimum and maximum start out visible whatever the settings say; the formula columns are
  // filled only while these are shown too.
  show_min_max_ = 1;
  helper_functions_ = KTGetHelperFuncs() ? 1 : 0;

  CreateModeless(parent);
}

// Takes the form down from the inside out: first what has to be remembered is read from the list,
// then the list, the protocol and finally the form's own window go.
ConsumptionForm::~ConsumptionForm() {
  list_style_.SaveFonts();
  // Only a form that came up has rows and a position to remember; one whose window could not be made
  // must not overwrite what the last form stored.
  if (list_) {
    // The row count and the current row have to be read while the list still exists;
    // StoreLastPosition uses list_ without testing it.
    BrunokSetNumberVerzProtEntries(&client_key_, list_->GetRowCount());
    StoreLastPosition();
    KTSetIniInteger(kFormulaSetting, show_formulas_);
    list_->DestroyWindow();
    list_.reset();
  }
  // The form owns the protocol object and gives it back here or at the next load. With the pointer
  // cleared, RowRecord answers null to anything that still asks while the window is being
  // destroyed.
  BrunokDeleteVerzehr(protocol_);
  protocol_ = nullptr;
  if (GetSafeHwnd()) DestroyWindow();
}

// Remembers the current row's key so that LoadProtocol can return to it. With no valid current
// row, as in an empty list, an empty key of type 'b' is stored instead. Client type 'F' and type
// 'C' have separate stores; for other types nothing is kept.
void ConsumptionForm::StoreLastPosition() {
  const int row = list_->GetCurrentRow();
  const CFK key = row >= 0 && row < list_->GetRowCount() ? list_->GetRowRecordKey(row) : CFK(nullptr, 'b');
  if (client_key_.GetTypeChar() == 'F')
    KTSetGVFoodStuff(&client_key_, &key);
  else if (client_key_.GetTypeChar() == 'C')
    KTSetCostumerFoodStuff(&client_key_, &key);
}

// Binds each object in controls_ to the dialog item with the same id, so every id in the map must
// exist in the dialog template. DDX_Control attaches an object on the first pass and leaves it
// attached on later ones.
void ConsumptionForm::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

void ConsumptionForm::EnableControl(int id, bool on) { Controls().Enable(id, on); }

// Needs the controls bound to their windows already, so it runs after the base class's
// OnInitDialog.
void ConsumptionForm::SetUpControls() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  // The ids come from the same table that filled buttons_ in the constructor, so the lookup finds
  // an existing button and does not add an empty entry.
  SetUpButtons(
      ConsumptionButtons(), [this](int id) { return buttons_[id]; }, hint);
  // Three lines fill the face: a cell of 13 pixels comes out 14 in our fonts, so 12, as the other forms'
  // bold captions.
  buttons_[IDC_CON_STDD_ALL]->SetTextLayout(12, 800);
  buttons_[IDC_CON_STDD_SINGLE]->SetTextLayout(12, 800);
  for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{{IDC_CON_SHIFT, ""},
                                                                                   {IDC_CON_MIN_MAX, " M"},
                                                                                   {IDC_CON_FORMULAS, " F"},
                                                                                   {IDC_CON_TEST_ONLY_OPT, "ON opt"},
                                                                                   {IDC_CON_TEST_SEL_MIN, "NP on"},
                                                                                   {IDC_CON_TEST_SEL_MAX, "on opt"},
                                                                                   {IDC_CON_TEST_ALL_MIN, "NP off"},
                                                                                   {IDC_CON_TEST_ALL_MAX, "off opt"},
                                                                                   {IDC_CON_TEST_RECALC, "NP ON"}})
    Controls().SetText(id, text);
  for (const auto& [id, text] : std::initializer_list<std::pair<int, int>>{
           {IDC_CON_SHIFT, 15203043}, {IDC_CON_FORMULAS, 15203044}, {IDC_CON_MIN_MAX, 15203045}})
    static_cast<CFormRadioButton*>(controls_[id].get())->SetHint(text, hint);
}

// The two remove buttons are toggles: caption and hint depend on whether the values are removed at
// present. With min_removed_ at 1 the minimum button takes text 15103022 and hint 15203062, at 0
// it takes 15103021 and 15203061. LoadProtocol calls this after reading both flags from the
// protocol.
void ConsumptionForm::SetHelperCaptions() {
  if (!helper_functions_) return;
  const bool min_removed = min_removed_ != 0, max_removed = max_removed_ != 0;
  buttons_[IDC_CON_REMOVE_MIN]->SetCaption(T(min_removed ? 15103022 : 15103021), 2, 0);
  buttons_[IDC_CON_REMOVE_MIN]->SetHint(min_removed ? 15203062 : 15203061,
                                        hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr);
  buttons_[IDC_CON_REMOVE_MAX]->SetCaption(T(max_removed ? 15103024 : 15103023), 2, 0);
  buttons_[IDC_CON_REMOVE_MAX]->SetHint(max_removed ? 15203064 : 15203063,
                                        hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr);
}

// Decides the column order for the form's whole life: key columns 0 to 4, two optional plot
// columns, name to unit, an optional portion size, amount, minimum, maximum, and two optional
// formula columns. plot_columns_ and portion_columns_ have to be set before SetHeadings, which
// computes its positions from them.
void ConsumptionForm::CreateList() {
  // With portion size, plot marks and formulas all on, the count grows from 12 to 13, 15 and at
  // last 17.
  int columns = kInitialColumns + 2;
  if (KTGetAllowNewPortSize()) {
    ++columns;
    portion_column_ = 1;
    portion_columns_ = 1;
  }
  list_ = std::make_unique<CConList>(0, columns, this, FormColor(5));
  // The rectangle is provisional; LayoutControls moves the list to its place before the form is
  // used.
  list_->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{200, 0, 600, 600}, this, CConList::kId);
  if (KTGetAllowFSVariationMode()) {
    plot_columns_ = 2;
    list_->AppendColumn();
    list_->AppendColumn();
    // One template cell serves both plot columns. As it is the column default, FillRow only has to
    // write "1" or "0" into the cell to set or clear the tick.
    CGridCell check;
    check.SetCellType(kCellTypeCheckBox);
    check.SetTypeStyle(kCheckBoxTick);
    list_->SetColumnDefault(5, &check);
    list_->SetColumnDefault(6, &check);
  }
  if (show_formulas_) {
    list_->AppendColumn();
    list_->AppendColumn();
  }
  SetHeadings();
}

// Row -1 is the heading row. The CCellGrid:: prefix calls the grid's own method directly, even if
// CConList has one of the same name.
void ConsumptionForm::SetHeadings() {
  for (int c = 0; c < 5; ++c) list_->CCellGrid::SetCellText(c, -1, T(kKeyHeadings[c]));
  if (plot_columns_) {
    list_->CCellGrid::SetCellText(5, -1, "2D");
    list_->CCellGrid::SetCellText(6, -1, "3D");
  }
  // Without plot columns the name stands in column 5 and the unit in column 8; with them they move
  // to 7 and 10. The four texts have consecutive ids, 15403003 to 15403006.
  const int p = plot_columns_;
  for (int k = 0; k < 4; ++k) list_->CCellGrid::SetCellText(p + 5 + k, -1, T(15403003 + k));
  if (portion_column_ && portion_columns_ >= 1) list_->CCellGrid::SetCellText(p + 9, -1, "P.G. [ g ]");
  list_->CCellGrid::SetCellText(AmountColumn(), -1, T(15403007));
  if (show_min_max_) {
    list_->CCellGrid::SetCellText(MinimumColumn(), -1, T(15403008));
    list_->CCellGrid::SetCellText(MaximumColumn(), -1, T(15403009));
  }
  if (show_formulas_) {
    list_->CCellGrid::SetCellText(MaximumColumn() + 1, -1, "Minimum");
    list_->CCellGrid::SetCellText(MaximumColumn() + 2, -1, "Maximum");
  }
}

// Works from the outside in: the placement is computed and adjusted, the form's window is moved,
// and after that the controls and the list are fitted into it.
void ConsumptionForm::LayoutControls(LONG x, LONG y, LONG width, LONG height) {
  ComputePlacement(x, y, width, height, 0);
  AdjustForWindowsVersion();
  move_follow_ = 1;
  MoveWindow(x_, y_, width_, height_ + GetSystemMetrics(SM_CYCAPTION));
  ShowWindow(SW_SHOW);
  CRect frame;
  if (shell_frame_) ::GetWindowRect(shell_frame_, &frame);
  // Asked for after MoveWindow, so that the controls are laid out for the form's new size and not
  // for the one before.
  const CSize area = LayoutSize();
  const ConsumptionLayout layout =
      LayOutConsumptionControls(Controls(), {.width = area.cx,
                                             .height = area.cy,
                                             .frame_width = frame.Width(),
                                             .gap = gap_,
                                             .position_height = position_height_,
                                             .dialog_frame = GetSystemMetrics(SM_CXDLGFRAME)});
  // Replaces the provisional value the constructor set while the Top button had no window.
  list_left_ = layout.list_left;
  if (list_ && list_->GetSafeHwnd()) {
    list_->MoveWindow(layout.list);
    list_->ShowWindow(SW_SHOW);
  }
  // Has to follow the list's move, because the widths are computed from the list's present width
  // without its scroll bar.
  SetColumnWidths(show_min_max_, show_formulas_);
  // The paint follows from the message loop: a resize of the shell frame comes in bursts.
  Invalidate();
}

LONG ConsumptionForm::LayOut(int left, int top, int width, int height) {
  LayoutControls(left, top, width, height);
  return 1;
}

void ConsumptionForm::MoveWithShellFrame(int, int, int flag) { FollowShellFrame(flag); }

void ConsumptionForm::OnMove(int x, int y) { MoveTakingShellFrame(x, y); }

// Does nothing until the list has a window. The widths are computed elsewhere from the column
// groups in use, and the scaling passed along adapts them to the list's font.
void ConsumptionForm::SetColumnWidths(int min_max, int formulas) {
  if (!list_ || !list_->GetSafeHwnd()) return;
  const std::vector<int> widths = ConsumptionColumnWidths({.plot_columns = plot_columns_,
                                                           .portion_columns = portion_columns_,
                                                           .min_max = min_max != 0,
                                                           .formulas = formulas != 0,
                                                           .column_count = list_->GetColumnCount(),
                                                           .list_width = list_->GetWidthWithoutScrollBar()},
                                                          [this](int width) { return list_style_.ScaleWidth(width); });
  for (std::size_t column = 0; column < widths.size(); ++column)
    list_->SetColumnWidth(static_cast<int>(column), widths[column]);
}

// Answers 0 while there is no list, so a caller can ask at any time.
int ConsumptionForm::GetNameColumnWidth() {
  if (!list_) return 0;
  int width = 0;
  list_->CCellGrid::GetColumnWidth(NameColumn(), &width);
  return width;
}

// GetWindowRect gives screen coordinates, so only the list's width and height are used and the
// corner is worked out from the layout. With a Top button 40 wide, a gap of 4 and a list 500 wide,
// the left edge is 40 + 12 + 1 = 53 and the right edge 53 + 500 + 1 = 554.
void ConsumptionForm::DrawListFrame(CDC* dc) {
  if (!dc || !list_ || !list_->GetSafeHwnd()) return;
  CRect rect;
  list_->GetWindowRect(&rect);
  const int left = Controls().Size(IDC_CON_TOP).cx + 3 * gap_ + 1;
  DrawFrame3D(dc, left, gap_, left + rect.Width() + 1, gap_ + rect.Height() + 1, FALSE);
}

// The steps depend on each other: the controls' sizes feed the layout, the list must exist before
// it can be placed, and fonts and check boxes are set before the rows are loaded. The return value
// is LoadProtocol's: 0 tells the dialog manager to leave the focus alone, 1 lets it choose the
// first control.
BOOL ConsumptionForm::OnInitDialog() {
  // 1 to 6: base, title, bitmaps, labels, captions, hints.
  CDataFormDlg::OnInitDialog();
  SetWindowText("Verzehr");
  SetUpControls();
  // 7.
  if (Controls().Has(IDC_CON_POSITION)) position_height_ = 3 * Controls().Size(IDC_CON_POSITION).cy;
  // 8 to 12: the list with its columns and headings.
  CreateList();
  // 13: the form in its placement, its controls from their sizes, the list beside and above them.
  LayoutControls(x_, y_, width_, height_);
  // 14.
  Controls().Enable(IDC_CON_PASTE, false);
  // Paste is possible only in clipboard modes 1, 4 and 6. The button stays disabled until
  // EnableEditControls, reached through LoadProtocol below, combines this with the edit
  // permission.
  const LONG clip_mode = KLClipGetMode();
  paste_allowed_ = clip_mode == 1 || clip_mode == 4 || clip_mode == 6 ? 1 : 0;
  // 15.
  Controls().SetChecked(IDC_CON_FORMULAS, show_formulas_);
  // Formulas belong to the minimum and maximum, so their box can be used only while those columns
  // are shown.
  Controls().Enable(IDC_CON_FORMULAS, show_min_max_);
  if (helper_functions_) Controls().SetChecked(IDC_CON_MIN_MAX, show_min_max_);
  Controls().Show(IDC_CON_MIN_MAX, helper_functions_);
  for (const int id : kHelperButtons) Controls().Show(id, helper_functions_);
  // 16.
  list_style_.InitFonts(list_.get());
  // 17.
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  EnableMoveButtons(shift_mode_);
  const int result = LoadProtocol(nullptr, nullptr, 1);
  UpdateUndoRedoButtons();
  // Posted and not called, so it runs once the dialog is up. It arrives after KM_DRAW_FRAMES,
  // which was posted first, and finds editable_ already set by the load, as the heading menu
  // needs.
  PostMessage(WM_USER, KM_FOCUS_PROTOCOL_LIST, 0);
  return result;
}

// Holds initialising_ at 1 during the load, so an undo or redo code handled meanwhile is ignored.
int ConsumptionForm::Refresh() {
  initialising_ = 1;
  const int result = LoadProtocol(nullptr, nullptr, 1);
  initialising_ = 0;
  return result;
}

void ConsumptionForm::EnableMoveButtons(int on) {
  for (const int id : kMoveButtons) Controls().Enable(id, on != 0);
}

// Distributes the codes that come with WM_USER. For some of them the argument is a window handle
// or a pointer to a list entry or a LOGFONT; such an object must still exist when the message is
// handled, which matters to a sender that posts.
void ConsumptionForm::HandleUserMessage(WPARAM code, LPARAM argument) {
  switch (code) {
    case KM_DRAW_FRAMES: {
      // The end of the initialisation: the shell frame may follow the form's moves again.
      initialising_ = 0;
      CClientDC dc(this);
      DrawListFrame(&dc);
      break;
    }
    case KM_CON_RESTORE_FOCUS:
      RestoreFocus();
      break;
    case KM_CON_SELECT_ALL:
      ToggleSelectAll();
      break;
    case KM_FOCUS_PROTOCOL_LIST:
      // The menu depends on the edit permission, so it is built anew here and not once for the
      // form's life.
      list_style_.BuildHeadingMenu(editable_);
      if (list_) list_->RepaintAll();
      RestoreFocus();
      break;
    case KM_CON_COPY:
      OnCopy();
      break;
    case KM_CON_CUT:
      OnCut();
      break;
    case KM_CON_PASTE:
      PasteFromClipboard();
      break;
    case KM_CON_DELETE:
      DeleteSelected(0);
      RestoreFocus();
      break;
    case KM_CON_INSERT_FROM_STDD:
      OnInsertFromStdd();
      break;
    case KM_CON_TAKE_OVER_STDD:
      OnTakeOverStdd();
      break;
    case KM_CON_INSERT_BY_KEY:
      OnInsertByKey();
      break;
    case KM_CON_UNDO:
    case KM_CON_REDO:
      // Not while the form is still being placed; the stack disables the shell windows around a step.
      if (initialising_) break;
      if (code == KM_CON_UNDO)
        RunUndo();
      else
        RunRedo();
      break;
    case KM_CON_ITEM_NUTRIENTS:
      // The shift state picks the variant here, while the two COMPARE codes below pass a fixed 1
      // whatever the keyboard says.
      ShowItemNutrients(IsShiftDown());
      break;
    case KM_CON_PROTOCOL_NUTRIENTS:
      ShowProtocolNutrients(IsShiftDown());
      break;
    case KM_CON_COMPARE_ITEM_NUTRIENTS:
      RedrawCurrentRow();
      ShowItemNutrients(1);
      break;
    case KM_CON_COMPARE_PROTOCOL_NUTRIENTS:
      RedrawCurrentRow();
      ShowProtocolNutrients(1);
      break;
    case KM_CON_PRINT:
      OnPrint();
      break;
    case KM_CON_HEADING_CHANGED:
      LoadProtocol(nullptr, nullptr, 1);
      break;
    case KM_CON_CLOSE_DIALOG:
      // The dialog's window, not its object: one gone before the second tick gets no message.
      close_dialog_ = static_cast<HWND>(argument);
      // A new request starts the count again and replaces a window that was still waiting.
      close_ticks_ = 0;
      break;
    case KM_REFRESH:
      Refresh();
      break;
    case KM_PORTION_CHOSEN:
      OnPortionChosen(reinterpret_cast<const SizingListEntry*>(argument));
      break;
    case KM_NAME_CHOSEN:
    case KM_NAME_DELETED:
      OnNameChosen(reinterpret_cast<const NamingListEntry*>(argument));
      break;
    case KM_CON_INSERT_BY_FILTER:
      OnInsertByFilter();
      break;
    default:
      // The codes from 2011 to 2023 are the font messages; they go to list_style_ together, with
      // the argument read as a LOGFONT.
      if (code >= 2011 && code <= 2023)
        list_style_.OnFontMessage(list_.get(), static_cast<int>(code), reinterpret_cast<const LOGFONT*>(argument));
      break;
  }
}

// The two plot timers are one-shot and are killed before their work starts, so they cannot fire
// again if that work runs a message loop of its own.
void ConsumptionForm::HandleTimer(UINT_PTR id) {
  switch (id) {
    case kPlotDialogTimer:
      KillTimer(kPlotDialogTimer);
      // A limit message is still waiting when the plot dialog is asked for, so it is cancelled.
      // Its timer branch will not run any more, and the hold on the windows has to be given back
      // here instead.
      if (plot_timer_pending_) {
        KillTimer(kPlotLimitTimer);
        plot_timer_pending_ = plot_timer_skip_ = 0;
        // The refused click's hold on the shell windows ends with the timer it started.
        EnableAllWindows(TRUE);
      }
      EditPlot(1);
      break;
    case kPlotLimitTimer:
      KillTimer(kPlotLimitTimer);
      plot_timer_pending_ = 0;
      // Skipping suppresses the message only; the windows are released below in both cases, which
      // keeps the count balanced.
      if (plot_timer_skip_) {
        plot_timer_skip_ = 0;
      } else {
        ShowPlotLimitMessage();
        RestoreFocus();
        // A value of -1 in either field means that there is no cell to go back to.
        if (restore_column_ != -1 && restore_row_ != -1 && list_) list_->MoveToCell(restore_column_, restore_row_);
      }
      // The windows are held disabled by count: the refused click took the hold this gives back.
      EnableAllWindows(TRUE);
      break;
    case kCloseDialogTimer:
      // The first tick raises the count to 1 and leaves; the second raises it to 2, stops the
      // timer and asks the dialog to close. This leaves the dialog at least one full interval.
      if (++close_ticks_ < 2) break;
      KillTimer(kCloseDialogTimer);
      if (close_dialog_ && ::IsWindow(close_dialog_)) ::PostMessage(close_dialog_, WM_USER, KM_CON_CLOSE_NOW, 0);
      close_dialog_ = 0;
      close_ticks_ = 0;
      break;
    default:
      break;
  }
}

// Form buttons are taken with any notification code, check boxes and test buttons only with
// BN_CLICKED, so their other notifications pass on to the base class. Looking up with count,
// unlike the index operator, adds no empty entry for a foreign id.
BOOL ConsumptionForm::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const bool check = id == IDC_CON_SHIFT || id == IDC_CON_MIN_MAX || id == IDC_CON_FORMULAS;
  if (buttons_.count(id) || (check && HIWORD(wparam) == BN_CLICKED)) {
    PressButton(id);
    return TRUE;
  }
  if (IsTestButton(id) && HIWORD(wparam) == BN_CLICKED) {
    OnTestButton(id);
    return TRUE;
  }
  switch (static_cast<UINT>(id)) {
    case kHeadingMenuTitle:
      // The greyed title of the heading menu: nothing to do.
      RestoreFocus();
      return TRUE;
    case kHeadingMenuInsert:
      OnInsertHeading();
      return TRUE;
    case kHeadingMenuEdit:
      OnEditHeadings();
      return TRUE;
    default:
      break;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// ---- Loading ----

void ConsumptionForm::FillRow(int i, ConsumptionPosition& position, bool font_differs) {
  // Rows are appended at the end, so i must equal the present row count; LoadProtocol ensures this
  // by emptying the list and filling it in order. The cells hold the texts, while SetRowItem
  // stores the values behind them.
  CConList& list = *list_;
  // The offsets for the optional columns: with plot columns p is 2, so the name goes to column 7
  // and the count to column 9.
  const int p = plot_columns_, q = portion_columns_;
  const CFK& key = position.Key;
  const bool heading = key.GetTypeChar() == 'U';
  list.AppendRow();
  list.CCellGrid::SetCellText(0, i, MakeCharString(key.RawText()));
  list.CCellGrid::SetCellText(1, i, key.GetProvider());
  list.CCellGrid::SetCellText(2, i, key.GetArt());
  list.CCellGrid::SetCellText(3, i, key.GetGruppe());
  list.CCellGrid::SetCellText(4, i, ShowsKeyParts(key.GetTypeChar()) ? CString(key.RawText() + 10) : CString());
  if (heading) {
    // A heading carries no amounts: the protocol object is normalised, the table stays as it is.
    position.Popularity = 0;
    position.Count = position.Amount = position.Minimum = position.Maximum = 0;
    // Only the stored portion becomes 0.1; the portion size cell of a heading stays empty, because
    // the test for a heading comes before the value is formatted.
    position.Portion = 0.1;
    position.MinimumBlank = position.MaximumBlank = 1;
    position.MinimumFormula.Empty();
    position.MaximumFormula.Empty();
    position.UnitSingular.Empty();
    position.UnitPlural.Empty();
  }
  // The unit is singular for a count of exactly 1; 0.5 and 2 both take the plural.
  list.CCellGrid::SetCellText(p + 5, i, position.Name);
  CString popularity;
  popularity.Format("%d", position.Popularity);
  list.CCellGrid::SetCellText(p + 6, i, heading ? CString() : popularity);
  list.CCellGrid::SetCellText(p + 8, i,
                              heading                 ? CString()
                              : position.Count == 1.0 ? position.UnitSingular
                                                      : position.UnitPlural);
  // Collects the number columns that exist in the present display, so that no alignment is set for
  // a column that is switched off.
  std::vector<int> right = {p + 7, AmountColumn()};
  if (q) right.push_back(p + 9);
  if (show_min_max_) right.insert(right.end(), {MinimumColumn(), MaximumColumn()});
  if (show_formulas_) right.insert(right.end(), {MaximumColumn() + 1, MaximumColumn() + 2});
  for (const int column : right) list.CCellGrid::SetCellAlignment(column, i, kGridAlignRight);

  // Has to come before GetRowRecord, which reads back the record stored here for the conversions
  // between count and amount.
  list.SetRowItem(i, key, position.ServingNumber, position.UnitNumber, position.NameNumber, position.Popularity,
                  position.Count, position.Amount, position.Portion, position.MinimumBlank, position.Minimum,
                  position.MaximumBlank, position.Maximum, position.MinimumFormula, position.MaximumFormula,
                  position.UnitSingular, position.UnitPlural);
  CGridCell cell;
  ConsumptionRecord* item = list.GetRowRecord(i, &cell);
  CString count_text, amount_text;
  // Amount leads unless only a count is given. Count 2 with amount 0 shows 2 and derives the
  // amount text; count 2 with amount 300 shows 300 and derives the count text from it, not from
  // the stored 2. If no record comes back, the stored count is shown in either case.
  if (position.Count != 0 && position.Amount == 0) {
    count_text = FormatGrams(position.Count);
    if (item) amount_text = AmountFromPortions(*item);
  } else {
    amount_text = position.Amount == 0 ? CString() : FormatGrams(position.Amount);
    count_text = item ? PortionsFromAmount(*item) : FormatGrams(position.Count);
  }
  list.CCellGrid::SetCellText(p + 7, i, count_text);
  if (q) {
    const CString size = heading || position.Portion == 0 ? CString() : FormatGrams(position.Portion);
    list.CCellGrid::SetCellText(p + 9, i, size);
  }
  list.CCellGrid::SetCellText(AmountColumn(), i, amount_text);
  ShowMinMaxCells(i, RecordOfPosition(position));

  if (plot_columns_) {
    // The marks are looked up by food key for the client that LoadProtocol selected before its
    // loop. A food without an entry, and each heading, shows both boxes clear.
    const AOVDZPEFoodstuff* plot = heading ? nullptr : BrunokGetAOVDZPEClientMenu(&key);
    list.CCellGrid::SetCellText(5, i, plot && plot->Mark2D ? "1" : "0");
    list.CCellGrid::SetCellText(6, i, plot && plot->Mark3D ? "1" : "0");
  }
  // Headings are formatted on every load; other rows only if the font was changed, which spares
  // the work per row in the usual case.
  if (heading) {
    list_style_.FormatHeadingRow(&list, i, p);
    list_style_.SetRowHeight(&list, i);
  } else if (font_differs) {
    list_style_.ApplyGridFontToRow(&list, i);
    list_style_.SetRowHeight(&list, i);
  }
}

// Reads the protocol again and rebuilds all rows. To look for a key, pass both find and found_row;
// found_row is written only on a match, so the caller must preset it, and with duplicate keys the
// last row wins. The result is 0 if a row was made current and 1 otherwise.
int ConsumptionForm::LoadProtocol(const CFK* find, int* found_row, int focus) {
  CConList& list = *list_;
  // The old object goes first, so every position pointer obtained from RowRecord before this call
  // is invalid afterwards.
  BrunokDeleteVerzehr(protocol_);
  protocol_ = BrunokGetVerzehrPtr();
  int result = 1;
  const bool group = client_key_.GetTypeChar() == 'F';
  if (!BrunokGetVerzehr(&client_key_, protocol_)) {
    if (list.GetRowCount() > 0) {
      list.SetPainting(0);
      list.DeleteAllRows();
      list.SetPainting(1);
    }
    // The position box must not keep the numbers of the protocol shown before.
    UpdatePositionText();
  } else {
    // The order flag stored with the protocol decides whether the check box is set and the move
    // buttons can be used.
    shift_mode_ = protocol_->OrderNotFixed ? 1 : 0;
    Controls().SetChecked(IDC_CON_SHIFT, shift_mode_);
    EnableMoveButtons(shift_mode_);
    min_removed_ = protocol_->MinRemoved ? 1 : 0;
    max_removed_ = protocol_->MaxRemoved ? 1 : 0;
    SetHelperCaptions();

    const int count = protocol_->Positions.GetCount();
    ProgressHolder progress;
    // A protocol with 16 positions loads without a bar, one with 17 shows it.
    if (count > kQuietPositions) {
      KDProgressBarInit(m_hWnd, 0, group ? "GV-LM-Hilfsliste laden" : "Verzehrsprotokoll laden",
                        "Lebensmittel einf\xFCgen:");
      progress.open = 1;
    }
    CFK owner(nullptr, 'b'), remembered(nullptr, 'b');
    const LONG read = group ? KTGetGVFoodStuff(&owner, &remembered) : KTGetCostumerFoodStuff(&owner, &remembered);
    // The remembered row counts only if it was stored for this same client. Comparing the raw key
    // texts keeps a food remembered for another client from being selected here.
    const bool restore = read && CString(owner.RawText()) == CString(client_key_.RawText());
    int restore_row = -1;

    // Painting is off while rows are removed and added, so the grid does not redraw for each of
    // them.
    list.SetPainting(0);
    list.DeleteAllRows();
    if (plot_columns_ && count > 0) BrunokGetSetAOVDZPEClientMenu(&client_key_);
    const bool font_differs = !list_style_.IsGridFontDefault();
    for (int i = 0; i < count; ++i) {
      ConsumptionPosition& position = *static_cast<ConsumptionPosition*>(protocol_->Positions.GetAt(i));
      FillRow(i, position, font_differs);
      if (position.Key == remembered) restore_row = i;
      if (find && found_row && position.Key == *find) *found_row = i;
      progress.ShowItem(i, count);
    }
    // The drop lists are prepared from the first row's key, so an empty protocol has to skip them.
    if (list.GetRowCount() > 0) {
      const CFK first = list.GetRowRecordKey(0);
      SetPortionDropList(&list, portion_column_, plot_columns_, -1, 0, first, &list.sizing_);
      if (KTGetNewFeatures()) SetPortionDropListText(&list, 1, plot_columns_ - 3, -1, 0, first, &list.naming_);
    }
    if (show_formulas_ && show_min_max_) FillFormulaColumns(false);
    UpdatePositionText();
    progress.Close();
    // There are three outcomes. A remembered row of this client is selected again; for a client
    // without one the first row is selected; if the remembered food is no longer in the protocol,
    // no row is made current and the result stays 1.
    if (focus) {
      if (restore && restore_row >= 0) {
        list.SelectRow(restore_row);
        list.MoveToCell(1, restore_row);
        result = 0;
      } else if (!restore && list.GetRowCount() > 0) {
        list.SelectRow(0);
        list.MoveToCell(CountColumn(), 0);
        result = 0;
      }
      // The text was already set after the rows came in, but selecting a row has changed the
      // current number since.
      UpdatePositionText();
    }
    // Painting comes back also when no row was made current: a reload after a change shows its rows.
    list.SetPainting(1);
    list.RepaintAll();
  }
  // Runs after a failed read as well: protocol_ then holds the fresh object, and title and
  // commands still have to match the client.
  stdd_key_ = protocol_->StandardProtocolKey;
  BuildTitle();
  CheckEditable();
  return result;
}

// The limit grows out of the protocol's days and persons; before a protocol is loaded, one day and
// one person are assumed.
double ConsumptionForm::PlausibleGrams() const {
  return protocol_ ? PlausibleGramsOf(protocol_->Days, protocol_->Persons) : PlausibleGramsOf(1, 1);
}

// Needs protocol_ to be set. Singular and plural are chosen separately: 1 day and 4 persons take
// texts 15303003 and 15303006. title_ keeps the full text, while the window shows a shortened one.
void ConsumptionForm::BuildTitle() {
  const bool group = client_key_.GetTypeChar() == 'F';
  CString days, persons;
  days.Format("%d", protocol_->Days);
  persons.Format("%d", protocol_->Persons);
  title_ = CString(T(group ? 15303008 : 15303007)) + T(group ? 15303009 : 15303001) +
           client_key_.GetDisplayTextWithIdent() + " " + protocol_->Title + "   " + days +
           T(protocol_->Days == 1 ? 15303003 : 15303004) + persons + T(protocol_->Persons == 1 ? 15303005 : 15303006);
  SetWindowText(ShortenTo78(title_));
}

// Grid rows count from 0 and the display from 1: the third of 12 rows gives "3 / 12", and an empty
// list gives "0 / 0".
void ConsumptionForm::UpdatePositionText() {
  if (!list_) return;
  const int rows = list_->GetRowCount();
  CString text;
  text.Format("%d / %d", rows > 0 ? list_->GetCurrentRow() + 1 : 0, rows);
  Controls().SetText(IDC_CON_POSITION, text);
}

// The blank flags separate a missing value from a real zero: a blank minimum leaves the cell
// empty, while a minimum of 0 that is not blank is formatted as a number.
void ConsumptionForm::ShowMinMaxCells(int row, const ConsumptionRecord& record) {
  if (!show_min_max_ || !list_) return;
  list_->CCellGrid::SetCellText(MinimumColumn(), row, record.MinimumBlank ? CString() : FormatGrams(record.Minimum));
  list_->CCellGrid::SetCellText(MaximumColumn(), row, record.MaximumBlank ? CString() : FormatGrams(record.Maximum));
}

// Evaluates both formulas against the row's amount and writes the row to the table only if
// something changed. The result is that of the write, or 1 if none was needed. Grid and protocol
// are left to the caller.
LONG ConsumptionForm::RecalcRowFormulas(ConsumptionRecord& record) {
  // A value typed by hand has no formula: it stays as it is.
  const bool minimum_formula = record.MinimumFormula[0] != '\0';
  const bool maximum_formula = record.MaximumFormula[0] != '\0';
  const double minimum = minimum_formula
                             ? EvalFormulaText(nullptr, record.Amount, formula_distance_, record.MinimumFormula)
                             : record.Minimum;
  const double maximum = maximum_formula
                             ? EvalFormulaText(nullptr, record.Amount, formula_distance_, record.MaximumFormula)
                             : record.Maximum;
  // A formula always yields a value, so its result clears the blank flag; without a formula the
  // flag stays as it was.
  const LONG minimum_blank = minimum_formula ? 0 : record.MinimumBlank;
  const LONG maximum_blank = maximum_formula ? 0 : record.MaximumBlank;
  // Has to be worked out before the new values are assigned below, or every comparison would find
  // them equal.
  const bool changed = minimum != record.Minimum || maximum != record.Maximum || minimum_blank != record.MinimumBlank ||
                       maximum_blank != record.MaximumBlank;
  record.Minimum = minimum;
  record.Maximum = maximum;
  record.MinimumBlank = minimum_blank;
  record.MaximumBlank = maximum_blank;
  record.MinimumChanged = record.MaximumChanged = 1;
  return changed ? KLWriteVerzehrDatenSatz(&client_key_, &record) : 1;
}

// Brings the minimum and maximum in line with record.Amount, which must already hold the new
// amount. Results go into both records, so that the caller's pending write carries them along. A
// side without a formula is left alone in both, and nothing is written to the table here.
void ConsumptionForm::FollowFormulas(ConsumptionRecord& record, ConsumptionRecord& write) {
  if (record.MinimumFormula[0] != '\0') {
    record.Minimum = write.Minimum = EvalFormulaText(nullptr, record.Amount, formula_distance_, record.MinimumFormula);
    record.MinimumBlank = write.MinimumBlank = 0;
    record.MinimumChanged = write.MinimumChanged = 1;
  }
  if (record.MaximumFormula[0] != '\0') {
    record.Maximum = write.Maximum = EvalFormulaText(nullptr, record.Amount, formula_distance_, record.MaximumFormula);
    record.MaximumBlank = write.MaximumBlank = 0;
    record.MaximumChanged = write.MaximumChanged = 1;
  }
}

// Evaluates with the amount held in the protocol's position, so a new amount must be stored there
// first. The position and the visible cells are brought up to date; the values go into write for
// the caller to save. A row outside the protocol is ignored.
void ConsumptionForm::FollowPositionFormulas(int row, VerzehrDatenSatz& write) {
  ConsumptionPosition* position = RowRecord(row);
  if (!position) return;
  ConsumptionRecord record = RecordOfPosition(*position);
  FollowFormulas(record, write);
  position->Minimum = record.Minimum;
  position->Maximum = record.Maximum;
  position->MinimumBlank = record.MinimumBlank;
  position->MaximumBlank = record.MaximumBlank;
  ShowMinMaxCells(row, record);
  if (list_) list_->RedrawRow(row);
}

// Carries an edited grid record back into the protocol. The keys are compared because a row number
// alone may meanwhile stand for another food; on a mismatch nothing is copied. Formulas, names and
// units are not part of this.
void ConsumptionForm::SyncPosition(int row, const ConsumptionRecord& record) {
  ConsumptionPosition* position = RowRecord(row);
  if (!position || position->Key != record.Key) return;
  position->Count = record.Count;
  position->Amount = record.Amount;
  position->Popularity = static_cast<SHORT>(record.Popularity);
  position->Minimum = record.Minimum;
  position->Maximum = record.Maximum;
  position->MinimumBlank = record.MinimumBlank;
  position->MaximumBlank = record.MaximumBlank;
}

// Goes through every position and carries the results to all places that hold them: the table
// through RecalcRowFormulas, the protocol's position, the visible cells and the grid's row record.
int ConsumptionForm::RecalcAllFormulas() {
  if (!protocol_) return 1;
  const int count = protocol_->Positions.GetCount();
  for (int i = 0; i < count; ++i) {
    ConsumptionPosition& position = *static_cast<ConsumptionPosition*>(protocol_->Positions.GetAt(i));
    CString status;
    status.Format(
        "Min- und Maxwerte pr\xFC"
        "fen %04d - %s",
        i, static_cast<const char*>(position.Key.GetDisplayText()));
    SendStatusText(status);
    ConsumptionRecord record = RecordOfPosition(position);
    RecalcRowFormulas(record);
    position.Minimum = record.Minimum;
    position.Maximum = record.Maximum;
    position.MinimumBlank = record.MinimumBlank;
    position.MaximumBlank = record.MaximumBlank;
    ShowMinMaxCells(i, record);
    // The grid may have fewer rows than the protocol has positions, so the row is checked before
    // its record is fetched.
    if (list_ && i < list_->GetRowCount()) {
      CGridCell cell;
      if (ConsumptionRecord* row = list_->GetRowRecord(i, &cell)) {
        row->Minimum = record.Minimum;
        row->Maximum = record.Maximum;
        row->MinimumBlank = record.MinimumBlank;
        row->MaximumBlank = record.MaximumBlank;
        // The record was changed through the local cell, so the cell is put back into column 0.
        list_->SetCell(0, i, &cell);
      }
    }
  }
  CString done;
  done.Format(
      "Min- und Maxwerte pr\xFC"
      "fen beendent. Es wurden %d Formeln gepr\xFC"
      "ft.",
      count);
  SendStatusText(done);
  return 1;
}

// ---- Command states ----

int ConsumptionForm::CheckEditable() {
  // The permission hangs on the provider part of the client's key, so it has to be asked again
  // after each load.
  editable_ = KTTestIfCanEdit(client_key_.GetProvider()) ? 1 : 0;
  // A protected protocol keeps its commands; the permission decides paste, the shift mode and the helpers.
  EnableEditControls(1);
  return editable_;
}

// Sets all edit commands at once. Switching on does not mean that each one becomes usable: paste
// also needs a fitting clipboard and the permission, the shift box and helpers need the
// permission, and the move buttons need shift mode.
void ConsumptionForm::EnableEditControls(int on) {
  for (const int id : {IDC_CON_CUT, IDC_CON_STDD_ALL, IDC_CON_STDD_SINGLE, IDC_CON_KEY_SEARCH, IDC_CON_DELETE,
                       IDC_CON_UNDO, IDC_CON_REDO})
    Controls().Enable(id, on != 0);
  Controls().Enable(IDC_CON_PASTE, on && paste_allowed_ && editable_);
  // Has to come after the loop above, which enables undo and redo without regard to the stack;
  // this sets them to what it really offers.
  if (on) UpdateUndoRedoButtons();
  EnableMoveButtons(on && shift_mode_);
  Controls().Enable(IDC_CON_SHIFT, on && editable_);
  if (helper_functions_)
    for (const int id : kHelperButtons) Controls().Enable(id, on && editable_);
}

LONG ConsumptionForm::HasHeadings() const { return BrunokUeTrHasSome(&client_key_); }

// ---- The undo stack's side ----

ConsumptionPosition* ConsumptionForm::RowRecord(int row) {
  // Null for a missing protocol or a row out of range, so callers test the result. The pointer
  // belongs to protocol_ and is good only until the next load.
  if (!protocol_ || row < 0 || row >= protocol_->Positions.GetCount()) return nullptr;
  return static_cast<ConsumptionPosition*>(protocol_->Positions.GetAt(row));
}

// Copies in the direction opposite to SyncPosition: from the protocol's position into the grid's
// row record. A row that does not exist is left out.
void ConsumptionForm::StoreRow(int row) {
  if (const ConsumptionPosition* position = RowRecord(row)) list_->SetRowRecord(row, RecordOfPosition(*position));
}

// Only the third value counts, as the focus flag. The call reaches the other overload and not this
// one again, because nullptr does not convert to int.
void ConsumptionForm::LoadProtocol(int, int, int third) { LoadProtocol(nullptr, nullptr, third); }

// Takes a picture of the whole protocol for the undo stack, with key, order number and record for
// each position, plus the selected row. Without a list the selected row is -1, and selected_key is
// filled only when a row is current.
CollectedRows ConsumptionForm::CollectRows(bool sorted) {
  CollectedRows rows;
  for (int i = 0; protocol_ && i < protocol_->Positions.GetCount(); ++i) {
    const ConsumptionPosition& position = *static_cast<ConsumptionPosition*>(protocol_->Positions.GetAt(i));
    const ConsumptionRecord record = RecordOfPosition(position);
    rows.entries.push_back(std::make_unique<CUndoKeyItem>(position.Key, position.Order, &record));
  }
  // Sorting by key text changes only the snapshot; protocol and grid keep their order, and each
  // entry still carries its order number.
  if (sorted)
    std::sort(rows.entries.begin(), rows.entries.end(),
              [](const auto& a, const auto& b) { return CompareKeyTexts(a->key, b->key) < 0; });
  rows.selected_row = list_ ? list_->GetCurrentRow() : -1;
  if (list_ && rows.selected_row >= 0) rows.selected_key = list_->GetRowRecordKey(rows.selected_row);
  return rows;
}

// The undo entries are wrapped into the arrays the library call expects; both wrappers must live
// until it returns. The call changes the table, so the grid shows the new rows only after a load.
// The last argument is not used.
LONG ConsumptionForm::InsertPositions(const CFK* standard_protocol, const CFK* position, CollectedRows& current,
                                      const UndoEntries& entries, CFK* already_present, CFK* last_inserted, LONG) {
  LMEntryList rows(current.entries, false), added(entries, false);
  return KLInsertSomeFoodstuffC(m_hWnd, &client_key_, standard_protocol, position, &rows.array, &added.array,
                                already_present, last_inserted, 1);
}

// The counterpart of InsertPositions, with the same wrapping. The client comes from client_key_;
// the key and the number passed in are not used.
LONG ConsumptionForm::DeletePositions(const CFK&, CollectedRows& current, const UndoEntries& entries, LONG) {
  LMEntryList rows(current.entries, true), deleted(entries, true);
  return KLDeleteSomeLMC(m_hWnd, &client_key_, 0, &rows.array, &deleted.array);
}

void ConsumptionForm::MoveListRow(int, int) {
  // The table holds the order: the list shows it anew.
  LoadProtocol(nullptr, nullptr, 1);
}

LONG ConsumptionForm::WritePosition(const VerzehrDatenSatz& row) { return KLWriteVerzehrDatenSatz(&client_key_, &row); }

// Tries the keys in the order last inserted, already present, then target position, and selects
// the first one found in the list. Null keys and keys without a row are passed over; if none is
// found, the selection stays as it is.
void ConsumptionForm::ReselectRows(const CFK* position, const CFK* present, const CFK* last) {
  if (!list_) return;
  for (const CFK* key : {last, present, position}) {
    if (!key) continue;
    const int row = list_->FindRowByKey(*key);
    if (row >= 0) {
      list_->SelectRow(row);
      list_->MoveToCell(CountColumn(), row);
      return;
    }
  }
}

void ConsumptionForm::FocusList() {
  if (list_ && list_->GetSafeHwnd()) list_->SetFocus();
}

// ---- The registry ----

void InstallConsumptionForm() {
  // Ties the form's slot to its menu button and to the function that makes it. Only the function
  // is handed over, so no form is created here; it is built later through the constructor above.
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kConsumption;
  descriptor.menu_buttons = {{IDC_MENU_CONSUMPTION}};
  descriptor.kind.make = MakePlacedForm<ConsumptionForm>;
  InstallForm(descriptor);
}
