#pragma once
// The consumption form (template 230): the consumption protocol of the current client, or in group-catering
// mode the helper list of the current catering group, one position a row of its list. It loads the session's
// protocol into the list (amounts, portions, minimum and maximum), keeps its command buttons in step with
// the edit permission, the shift mode and its undo stack, and remembers the last position when it closes.
// Its undo side is CConDlg (undo/undo_forms.h).

#include <map>
#include <memory>

#include "brunok/brunok.h"
#include "consumption/con_list.h"
#include "consumption/con_record.h"
#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "lists/protocol_list_style.h"
#include "undo/undo_forms.h"

class ConsumptionForm : public CDataFormDlg, public CConDlg {
 public:
  static constexpr UINT kTemplate = 230;

  // parent: the shell frame; hint: the window that shows the controls' hints and status texts.
  ConsumptionForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint);
  ~ConsumptionForm() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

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
  // The column of a value relative to the plot and portion-size columns.
  int NameColumn() const { return plot_columns_ + 5; }
  int CountColumn() const { return plot_columns_ + 7; }
  int UnitColumn() const { return plot_columns_ + 8; }
  int AmountColumn() const { return plot_columns_ + portion_columns_ + 9; }
  int MinimumColumn() const { return plot_columns_ + portion_columns_ + 10; }
  int MaximumColumn() const { return plot_columns_ + portion_columns_ + 11; }

  int focus_id_ = -1;
  int last_focus_id_ = -1;

 private:
  CWnd* Item(int id) const;
  void Show(int id, bool show);
  void Enable(int id, bool on);
  void Check(int id, bool on);
  // The buttons from their table (faces, captions, shortcut labels, hints), the check boxes and test buttons.
  void SetUpControls();
  void CreateList();
  void PlaceList();
  void SetHeadings();
  void SetHelperCaptions();
  void FillRow(int row, ConsumptionPosition& position, bool font_differs);
  void BuildTitle();
  void EnableMoveButtons(int on);
  void StoreLastPosition();
  void HandleUserMessage(WPARAM code, LPARAM argument);

  std::map<int, std::unique_ptr<CWnd>> controls_;
  std::map<int, CFormButton*> buttons_;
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
  int restore_column_ = -1, restore_row_ = -1;
  CString title_;
  int formula_distance_ = 7;
  int helper_functions_ = 0;
};

// The registry's consumption slot and the menu's button 1235.
void InstallConsumptionForm();
