#pragma once
// The standard protocol form (IDD_SP): the positions of one standard protocol, one a row of its list, with
// their portions and the minimum and maximum formulas the optimisation uses. The form opens the protocol
// stored as the last one (or one the user chooses in the standard records dialog), keeps its editing
// buttons in step with the provider's edit right and its undo stack, and remembers the client's food and
// the formula columns when it closes. Its undo side is CSPDlg (undo/undo_forms.h).

#include <map>
#include <memory>
#include <vector>

#include "brunok/protocols.h"
#include "consumption/con_moves.h"
#include "controls/form_button.h"
#include "controls/protocol_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"
#include "lists/protocol_list_style.h"
#include "standard/sp_list.h"
#include "undo/undo_forms.h"

struct NamingListEntry;
struct SizingListEntry;

// The WM_USER codes of the form (wParam).
inline constexpr WPARAM KM_SP_INITIALISED = 0;
inline constexpr WPARAM KM_SP_FOCUS_LIST = 2;
inline constexpr WPARAM KM_SP_COMPARE_NUTRIENTS = 1201;
inline constexpr WPARAM KM_SP_RELOAD = 2001;
// lParam a heading dialog that asks to be told, two timer ticks later, with WM_USER 2003.
inline constexpr WPARAM KM_SP_TIMER_TARGET = 2002;
inline constexpr WPARAM KM_SP_TIMER_FIRED = 2003;
inline constexpr UINT_PTR kSPDialogTimer = 2003;

class StandardProtocolForm : public CProtocolFormDlg, public CSPDlg {
 public:
  static constexpr UINT kTemplate = IDD_SP;
  static constexpr int kMargin = 6;
  // From so many positions on the loading shows a progress bar.
  static constexpr int kProgressPositions = 33;

  // parent: the shell frame; hint: the window that shows the controls' hints and status texts.
  StandardProtocolForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint);
  ~StandardProtocolForm() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LONG LayOut(int left, int top, int width, int height) override;
  void MoveWithShellFrame(int x, int y, int flag) override;
  void OnMove(int x, int y) override;
  int OnCtrlRButtonUp(int id, UINT* flags, CPoint* point) override;
  void TakeFocusBack() override { FocusList(); }

  // 1 when the protocol exists (also without positions), else 0 with the empty key current. With select
  // the list is redrawn, the remembered row current and the list focused.
  int OpenProtocol(const CFK& key, int select);
  int LoadPositions(const CFK& key, int select);
  void ChooseProtocol();
  void Layout(LONG left, LONG top, LONG width, LONG height);
  void SetColumnWidths(int formula_columns);
  void FillMinMaxColumns(int formula_columns);
  void ShowRowStatus();
  CFK GetRowKey(int row);
  // The check box: the two formula columns shown or taken away.
  void OnToggleMinMax();
  // The keys of the list and its editor: 1 lets the list go on with the (possibly cleared) key.
  int OnKey(UINT* key, int processed, int in_edit);
  // The position editor (F8, button 1164, a double click on the key or name columns).
  void OnModifyPosition();

  // Insertion: by key, through the filter, from the clipboard and as headings; the foods' dialogs call
  // InsertCallback for every confirmed choice (a marking search marks instead of inserting).
  void OnInsertByKey();
  void OnInsertByFilter();
  static void InsertCallback(CPointerArray* keys, LPARAM form);
  void InsertItems(const UndoEntries& items, int report);
  void SelectAfterInsert(const CFK& current, const CFK& present, const CFK& inserted, int report);
  void ShowFoundRow();
  // The current row (-1 without rows) and the key its cells name.
  int GetCurrentRowKey(CFK& key);
  void OnInsertHeading() { RunHeadingDialog(false); }
  void OnEditHeadings() { RunHeadingDialog(true); }
  // Deletion and the clipboard; 1 when the positions were deleted.
  int DeletePositions(int cut);
  void OnCut();
  void OnCopy();
  void FillClipboard(const CPointerArray& keys, const CPointerArray& items);
  void OnPaste();
  // The six moves; MoveRow shows the table's order with the moved position at row to.
  void MoveCurrentRow(RowMoveButton button);
  void MoveRow(int from, int to);
  // The marks of a filter search.
  int FindAndMarkRows(CPointerArray* keys);
  void MarkFoundRows(int on, int row);
  void GotoMarkedRow(bool forward);
  void ToggleMarks();
  // The keys of the marked rows, and their marks back after a reload of the list.
  std::vector<CFK> MarkedKeys();
  void RestoreMarks(const std::vector<CFK>& keys);
  // The minimum and maximum formulas of the current position in their editor.
  void OnMinMaxFormula();
  void ShowNutrients(bool add);
  void OnPrint();
  void OnWordExport();
  // The name column's width and the print scale of a printable width: the other columns' widths and the
  // name column's least width decide.
  struct PrintWidths {
    int name = 0;
    double scale = 1.0;
  };
  static PrintWidths PrintNameWidth(int printable, int others, int formula_columns, int minimum_width);
  // The drop lists' choices for the current row.
  void OnPortionChosen(const SizingListEntry* entry);
  void OnNameChosen(const NamingListEntry* entry);

  // The undo stack's side.
  UndoListView* List() override { return list_.get(); }
  StddPosEntry* RowRecord(int row) override;
  void ShowRowValues(int row) override;
  void LoadProtocol() override;
  CollectedRows CollectRows(bool sorted) override;
  LONG InsertPositions(const CFK* position, CollectedRows& current, const UndoEntries& entries, CFK* already_present,
                       CFK* last_inserted) override;
  LONG DeletePositions(const CFK& selected, CollectedRows& current, const UndoEntries& entries, LONG code) override;
  void MoveListRow(int from, int to) override;
  void ReselectRows(const CFK* position, const CFK* present, const CFK* last) override;
  void FocusList() override;
  void EnableControl(int id, bool on) override { Controls().Enable(id, on); }

  gui::ControlLayer& Controls() const { return window_controls_; }
  CSPList* ListWindow() const { return list_.get(); }
  CUeTrListStyle& ListStyle() { return list_style_; }
  const CFK& CurrentKey() const { return ProtocolKey(); }
  int ShowMinMax() const { return show_min_max_; }
  int Editable() { return CheckEditable(); }
  int ListLeft() const { return list_left_; }
  int PortionDropListFlag() const { return portion_drop_lists_; }
  bool ProgressShown() const { return progress_shown_; }

  int focused_list_ = -1;
  int remembered_row_ = -1;
  // While a load empties the list: the rows the current row passes on its way up are no choice of the
  // user, so their portion lists are not built.
  bool emptying_list_ = false;
  int found_row_ = -1;
  int insert_result_ = 0;
  int marking_ = 0;
  // Ctrl+Enter was pressed (the cell editor ends its edit on it).
  int ctrl_enter_ = 0;
  // The name column's width of the last printout.
  int printed_name_width_ = 0;
  const char* hint_text_ = nullptr;
  // The dialog told by timer 2003 (its window: one gone before the second tick gets nothing).
  HWND timer_target_ = 0;
  int timer_ticks_ = 0;

 private:
  void SetUpControls();
  void CreateList();
  void DrawListFrame(CDC* dc) override;
  void HandleUserMessage(WPARAM code, LPARAM argument) override;
  void HandleTimer(UINT_PTR id) override;
  void FillRow(int row, const StddPosEntry& position, bool font_differs);
  void StoreRememberedFood();
  void PressButton(int id);
  void RunHeadingDialog(bool edit);
  void PrintProtocol(CPrintDialog* dialog);

  std::map<int, std::unique_ptr<CWnd>> controls_;
  std::map<int, CFormButton*> buttons_;
  mutable gui::WindowControls window_controls_{*this};
  CUeTrListStyle list_style_;
  std::unique_ptr<CSPList> list_;
  // The loaded positions in the list's order, the rows' records for the undo stack.
  std::vector<StddPosEntry> positions_;
  int list_left_ = 0;
  int status_height_ = 16;
  int show_min_max_ = 0;
  int portion_drop_lists_ = 0;
  int portion_companion_ = 0;
  bool progress_shown_ = false;
};

// The move of a move button's id, nothing for any other id.
std::optional<RowMoveButton> StandardProtocolMoveOf(int id);

// The registry's standard protocol slot and the menu's button 1241.
void InstallStandardProtocolForm();
