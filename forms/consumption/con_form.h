#pragma once
// The consumption form (IDD_CONSUMPTION): the consumption protocol of the current client, or in group-catering
// mode the helper list of the current catering group, one position a row of its list. It loads the session's
// protocol into the list (amounts, portions, minimum and maximum), keeps its command buttons in step with
// the edit permission, the shift mode and its undo stack, and remembers the last position when it closes.
// Its undo side is CConDlg (undo/undo_forms.h).

#include <map>
#include <memory>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "consumption/con_keys.h"
#include "consumption/con_list.h"
#include "consumption/con_moves.h"
#include "consumption/con_record.h"
#include "controls/form_button.h"
#include "controls/protocol_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lists/protocol_list_style.h"
#include "undo/undo_forms.h"

class CPrintDialog;

class ConsumptionForm : public CProtocolFormDlg, public CConDlg {
 public:
  static constexpr UINT kTemplate = IDD_CONSUMPTION;

  // parent: the shell frame; hint: the window that shows the controls' hints and status texts.
  ConsumptionForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint);
  ~ConsumptionForm() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // The shell frame was resized.
  LONG LayOut(int left, int top, int width, int height) override;
  // The shell frame moved: the form keeps its size and takes its place again.
  void MoveWithShellFrame(int x, int y, int flag) override;
  void OnMove(int x, int y) override;
  // The widths of every list column; the name column takes what the others leave.
  void SetColumnWidths(int min_max, int formulas);
  int GetNameColumnWidth();

  // The keys of the list and of its editor: 1 when the form took the key, which it may set to 0.
  int OnKey(UINT* key, int unused, int character);
  int OnKey(UINT* key, int character, ConModifiers modifiers);
  // A command button's action: the current row repainted, its code posted to the form; a move button
  // moves the current row at once.
  void PressButton(int id);
  // The current row moved in the table and the list, with its shift step; only while the form may be edited.
  void MoveCurrentRow(RowMoveButton button);
  // The check boxes and the value commands of the helper functions; false for any other id.
  bool RunSwitch(int id);
  void OnToggleShift();
  void OnToggleMinMax();
  void OnToggleFormulas();
  // The columns appended (with the grid font) and filled, or deleted; the widths follow.
  void ShowMinMaxColumns(int on);
  void ShowFormulaColumns(int on);
  void FillMinMaxColumns();
  void FillFormulaColumns(bool headings_only);
  // Only with the helper functions on: every minimum (maximum) removed or computed again by turns, and the
  // positions without amount removed; the session keeps the marks.
  void OnRemoveMin();
  void OnRemoveMax();
  void OnRemoveUnused();
  // The list with the focus, its focused selection painted and the position shown.
  void RestoreFocus();
  // Raised by its menu button: the list takes the keys again.
  void TakeFocusBack() override { RestoreFocus(); }
  void RedrawCurrentRow();
  // Stores a running in-place edit of the current cell, then gives the list the focus.
  void CommitCellEdit();

  // The food's name and equivalent portion size of the current row in the change dialog; only while the
  // form may be edited.
  void EditPosition();
  // The drop lists' choices (1711, 1713 and 1714) for the current row.
  void OnPortionChosen(const SizingListEntry* entry);
  void OnNameChosen(const NamingListEntry* entry);
  LONG WriteItem(const ConsumptionRecord& record);
  // After a heading insertion or one that met a present position: that row current, with the notice.
  void ReselectAfterHeading(int heading);

  // The search marks: FindAndMarkRows marks the rows whose food is in the found list (sorted in place) and
  // answers the first (kNoMarkedRow for none); MarkFoundRows colours the marked rows or takes the colour off
  // and makes the row current (kNoMarkedRow: the current one). GotoMarkedRow steps to the next or previous
  // mark while the marks are shown; ToggleMarks shows or hides them.
  static constexpr int kNoMarkedRow = 0x7FFFFFFF;
  static int FindAndMarkRows(CPointerArray* found, ConsumptionForm* form);
  static void MarkFoundRows(ConsumptionForm* form, int show, int row);
  void GotoMarkedRow(bool forward);
  void ToggleMarks();
  int MarksShown() const { return marks_shown_; }
  // The plot mode's ranges from the protocol, edited in the plot values dialog and stored when confirmed;
  // always 1.
  int EditPlot(int focus);
  void PreparePlotValues(PlotValues* values);
  int ShowPlotDialog(PlotValues* values);
  void ShowPlotLimitMessage();

  // The nutrients of the selected positions (the current one without a selection) or of the whole protocol;
  // compare adds them to the display's list.
  void ShowItemNutrients(int compare);
  void ShowProtocolNutrients(int compare);
  // The protocol printed with its two heading lines, the name column at least 300 pixels wide.
  void OnPrint();
  CString PrintHeading() const;
  CString PrintSubheading() const;
  int PrintedNameWidth() const { return printed_name_width_; }
  // A right click on the key or term search button opens the heading menu.
  int OnCtrlRButtonUp(int id, UINT* flags, CPoint* point) override;
  void OnInsertHeading();
  void OnEditHeadings();

  // The commands of the codes 181 to 199.
  void OnInsertFromStdd();
  void OnTakeOverStdd();
  void OnInsertByKey();
  // The foodstuff filter over the session: its foods go in while the form is editable; a search over this
  // protocol marks its hits.
  void OnInsertByFilter();
  // 1 when positions were deleted.
  int DeleteSelected(int cut);
  void OnCut();
  void OnCopy();
  void PasteFromClipboard();
  // The test buttons 1401 to 1406 of the branded line: the customer's minimum and maximum settings with
  // the two values (their result), or the line's first step (flag 1 fixes the other rows at their
  // amount); 1402, 1404 and 1406 then ask the menu for the optimisation.
  LONG ApplySpecialMinMax(LONG first, LONG second);
  void PrepareNuvessaFirstStep(LONG flag);
  void OnTestButton(int id);
  static bool IsTestButton(int id);
  // The standard protocol of an insertion (insertion: the one chosen last, else the session's); the empty
  // key after the stop box when the session has none.
  CFK ChooseStandardProtocol(bool insertion);
  // After a reload one row current: the inserted key's, the present key's, the previous key's, else row 0
  // (answered 0).
  int SelectAfterChange(const CFK& previous, const CFK& present, const CFK& inserted, int notify);
  // The clipboard filled with the keys and their items; its mode by the kinds of keys.
  void FillClipboard(const CPointerArray& keys, const CPointerArray& items);

  // The workers: each writes through the protocol exports and records its undo step while the stack records.
  LONG InsertFoodstuffs(const CFK* standard_protocol, const CFK* position, CollectedRows& rows,
                        const UndoEntries& items, CFK* present, CFK* inserted, LONG report);
  LONG InsertSomeFromStdd(const CFK& standard_protocol, CollectedRows& rows, const UndoEntries* items, CFK* present,
                          CFK* inserted);
  LONG InsertAllFromStdd(const CFK& standard_protocol);
  LONG DeleteItems(const CFK& current, CollectedRows& rows, const UndoEntries& items, int row);
  void InsertItems(const UndoEntries& items, int select_mode, LONG report);
  void InsertFoundItems(const CPointerArray& keys, int select_mode);
  // The receiver of the search dialogs' foods; user is the form.
  static void InsertCallback(CPointerArray* keys, LPARAM user);
  // Every position's record with its order number.
  std::vector<OrderedVerzehrDatenSatz> CollectItems() override;

  // The minimum and maximum of a record whose formulas are set follow its grams (into the write as well).
  void FollowFormulas(ConsumptionRecord& record, ConsumptionRecord& write);
  void FollowPositionFormulas(int row, VerzehrDatenSatz& write) override;
  // The loaded position of a row takes the record's values, so that snapshots and undo see them.
  void SyncPosition(int row, const ConsumptionRecord& record);
  // The same with the portion, its serving and designations.
  void SyncPortion(int row, const ConsumptionRecord& record);

  // Loading: with a key to find, found_row gets the last row holding it; with focus a row becomes current.
  // 0 when a cell was made current, else 1.
  int LoadProtocol(const CFK* find, int* found_row, int focus);
  // Both formulas of the record; a value whose formula is empty keeps what it holds. The write's result,
  // or 1 when nothing changed.
  LONG RecalcRowFormulas(ConsumptionRecord& record);
  void ShowMinMaxCells(int row, const ConsumptionRecord& record);
  int RecalcAllFormulas();
  void UpdatePositionText();

  // The command states.
  int CheckEditable();
  void EnableEditControls(int on);
  LONG HasHeadings() const;

  // The undo stack's side.
  UndoListView* List() override { return list_.get(); }
  ConsumptionPosition* RowRecord(int row) override;
  void StoreRow(int row) override;
  CFK ClientKey() const override { return client_key_; }
  int BaseColumn() const override { return plot_columns_; }
  int ExtraColumnFlag() const override { return portion_column_; }
  int ExtraColumnCount() const override { return portion_columns_; }
  void LoadProtocol(int first, int second, int third) override;
  CollectedRows CollectRows(bool sorted) override;
  LONG InsertPositions(const CFK* standard_protocol, const CFK* position, CollectedRows& current,
                       const UndoEntries& entries, CFK* already_present, CFK* last_inserted, LONG flag) override;
  LONG DeletePositions(const CFK& selected, CollectedRows& current, const UndoEntries& entries, LONG code) override;
  void MoveListRow(int from, int to) override;
  LONG WritePosition(const VerzehrDatenSatz& row) override;
  void ReselectRows(const CFK* position, const CFK* present, const CFK* last) override;
  void FocusList() override;
  void EnableControl(int id, bool on) override;

  // The form's own controls by id.
  gui::ControlLayer& Controls() const { return window_controls_; }

  // What the list and the tests read.
  CConList* ListWindow() const { return list_.get(); }
  CUeTrListStyle& ListStyle() { return list_style_; }
  const CFK& ClientKeyRef() const { return client_key_; }
  int PlotColumns() const { return plot_columns_; }
  int PortionColumns() const { return portion_columns_; }
  int PortionColumn() const { return portion_column_; }
  int ShowMinMax() const { return show_min_max_; }
  int ShowFormulas() const { return show_formulas_; }
  int Editable() const { return editable_; }
  int ShiftMode() const { return shift_mode_; }
  int PasteAllowed() const { return paste_allowed_; }
  int FormulaDistance() const { return formula_distance_; }
  const CString& Title() const { return title_; }
  const CFK& StandardProtocolKey() const { return stdd_key_; }
  ConsumptionProtocol* Protocol() const { return protocol_; }
  // The grams of one food above which an edited amount is asked about: a day's and person's share.
  double PlausibleGrams() const;
  // The column of a value relative to the plot and portion-size columns.
  int NameColumn() const { return plot_columns_ + 5; }
  int CountColumn() const { return plot_columns_ + 7; }
  int UnitColumn() const { return plot_columns_ + 8; }
  int AmountColumn() const { return plot_columns_ + portion_columns_ + 9; }
  int MinimumColumn() const { return plot_columns_ + portion_columns_ + 10; }
  int MaximumColumn() const { return plot_columns_ + portion_columns_ + 11; }

  int focus_id_ = -1;
  int last_focus_id_ = -1;
  // The cell a plot timer makes current again, and the timers' flags.
  int restore_column_ = -1, restore_row_ = -1;
  int plot_timer_pending_ = 0, plot_timer_skip_ = 0;
  // 1 while no insertion from a standard protocol runs.
  int stdd_guard_ = 1;
  // The heading dialog that asked to be closed, and the ticks counted since.
  HWND close_dialog_ = 0;
  int close_ticks_ = 0;
  const char* insert_message_ = nullptr;

 private:
  // The buttons from their table (faces, captions, shortcut labels, hints), the check boxes and test buttons.
  void SetUpControls();
  void CreateList();
  // The form in the placement (0x80000000 keeps a value), its controls, the list and its column widths.
  void LayoutControls(LONG x, LONG y, LONG width, LONG height);
  void DrawListFrame(CDC* dc) override;
  void AppendValueColumns();
  void DeleteLastColumns(int count);
  void ReloadKeepingRow();
  // The mark turned over, the table's values removed or computed again by it, the session told.
  void ToggleRemoval(int& mark, LONG (*remove_or_recalc)(HWND, const CFK*, LONG));
  void SetHeadings();
  void SetHelperCaptions();
  void FillRow(int row, ConsumptionPosition& position, bool font_differs);
  void BuildTitle();
  void EnableMoveButtons(int on);
  void StoreLastPosition();
  void HandleUserMessage(WPARAM code, LPARAM argument) override;
  void HandleTimer(UINT_PTR id) override;
  void ToggleSelectAll();
  void StartEditByKey(UINT* key);
  void TabToNextCell(bool backwards);
  bool FocusMenuSection();
  void PrintProtocol(CPrintDialog* dialog);
  void RunHeadingDialog(bool edit);
  void PushInsertion(const CollectedRows& rows, const CFK* standard_protocol, const CFK* position,
                     const UndoEntries& items, const CFK& inserted);

  std::map<int, std::unique_ptr<CWnd>> controls_;
  std::map<int, CFormButton*> buttons_;
  mutable gui::WindowControls window_controls_{*this};
  CUeTrListStyle list_style_;
  int heading_notice_ = 1;
  int all_selected_ = 0;
  int portion_column_ = 0;
  int plot_columns_ = 0;
  int portion_columns_ = 0;
  int reselect_row_ = -1;
  std::unique_ptr<CConList> list_;
  int gap_ = 6;
  int list_left_ = 0;
  int position_height_ = 16;
  CFK client_key_{nullptr, 'b'};
  CFK stdd_key_{nullptr, 'b'};
  CFK stdd_chosen_{nullptr, 'b'};
  ConsumptionProtocol* protocol_ = nullptr;
  int shift_mode_ = 0;
  int marks_shown_ = 0;
  int show_min_max_ = 1;
  int show_formulas_ = 0;
  int paste_allowed_ = 0;
  int editable_ = 0;
  int min_removed_ = 0, max_removed_ = 0;
  CString title_;
  int formula_distance_ = 7;
  int helper_functions_ = 0;
  int printed_name_width_ = 0;
};

// Empties the names and frees the two food blocks the database library put into the record.
void FreePlotValues(PlotValues& values);

// The session's marks that the minimum and maximum values were removed; without a key, or when the record
// cannot be read or written, a message and 0, else the write's result.
LONG SetMinMaxRemoved(const CFK* key, LONG min_removed, LONG max_removed);

// The registry's consumption slot and the menu's button 1235.
void InstallConsumptionForm();
