#pragma once
// CConList: the list of the consumption form, one position a row, each row's record kept with its first
// cell. It moves the portion and name drop lists with the current row, hands the drop-list cells' events
// to them, forwards their choices to the form and is the list the form's undo stack works on. Popularity,
// portions, grams, minimum and maximum are edited in place: each store writes the position at once and
// records an undo step (con_edit.cpp).

#include <memory>

#include "brunok/clipboard.h"
#include "common/arrays/growable_arrays.h"
#include "common/numbers/test_string.h"
#include "consumption/con_record.h"
#include "forms_dialog_ids.h"
#include "lists/undo_form_list.h"
#include "undo/undo_forms.h"

class ConsumptionForm;

// The number in a window's text, the settings' decimal character read as the point; 0 without a window.
double GetWindowNumber(CWnd* window);
// The same of a text.
double NumberOfText(const CString& text);
// The grams of one food above which a protocol of so many days and persons asks before taking them.
double PlausibleGramsOf(LONG days, LONG persons);

class CConList : public UndoFormList {
 public:
  static constexpr UINT kId = IDC_CON_LIST;

  CConList(int row_count, int column_count, ConsumptionForm* form, COLORREF background);
  ~CConList() override;

  // The record of a row, null without one (cell is the caller's copy of cell 0).
  ConsumptionRecord* GetRowRecord(int row, CGridCell* cell);
  CFK GetRowRecordKey(int row);
  // Copies the record into the row's block (made when missing).
  void StoreRowBlock(int row, const ConsumptionRecord& record);
  void SetRowRecord(int row, const ConsumptionRecord& record);
  // A row's record from its parts; null texts stay empty, formulas are cut to 15 and designations to 20
  // characters, no change flag is set.
  void SetRowItem(int row, const CFK& key, LONG serving, LONG unit, LONG name_number, LONG popularity, double portions,
                  double grams, double portion_size, LONG minimum_blank, double minimum, LONG maximum_blank,
                  double maximum, const char* minimum_formula, const char* maximum_formula, const char* singular,
                  const char* plural);
  int GetRowItem(CClipItem& item, int row) override;
  // The form's client key.
  const CFK* OwnerKey() const;

  void OnGridSetup() override;
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  bool MovesRowsByCtrlArrows() override;
  void OnGridChar(UINT* character, int type_result) override;
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  void OnEditCancel() override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnPopupMenuQuery(int column, int row, int section) override;
  void OnContextMenuCommand(int command_id) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Editing in place. StoreEdit writes the editor's value of the cell: 1 when stored. CommitEdit stores a
  // running edit from outside the grid and closes its editor. EditCurrentCell starts the edit of the current
  // cell, with a first key when one is given.
  int StoreEdit(int column, int row, CWnd* editor);
  int CommitEdit(int column, int row);
  void EditCurrentCell(UINT key = 0);
  bool IsEditing() const { return editing_ != 0; }
  void StopEditing() { editing_ = 0; }
  double EditStartValue() const { return edit_start_value_; }
  // Which column an in-place edit writes; kNone for the others.
  enum class EditKind { kNone, kPopularity, kPortions, kGrams, kMinimum, kMaximum };
  EditKind KindOfColumn(int column) const;

  // The focused selection in the colour the form gives it while the list holds the focus.
  void PaintSelection();
  // The plot marks of a row from the client's menu record, and back into it; false when a third 3-D mark
  // was refused.
  void RememberPlotMarks(int row);
  bool StorePlotMarks(int column, int row);

  // What the undo stack asks of the list beside the grid's own operations.
  void SetRowKey(int row, const CFK& key) override;

  CPointerArray* sizing_ = nullptr;
  CPointerArray* naming_ = nullptr;

 private:
  CTestString& CheckerOf(EditKind kind) { return kind == EditKind::kPortions ? *count_checker_ : *amount_checker_; }
  // Code 9: the stored cell shown again from the row's record.
  void ReformatCell(int column, int row);

  ConsumptionForm* form_;
  CWnd* editor_ = nullptr;
  int editing_ = 0;
  double edit_start_value_ = -1.0;
  std::unique_ptr<CTestString> count_checker_;
  std::unique_ptr<CTestString> amount_checker_;
  int plot_pressed_ = 0;
  int plot_double_click_ = 0;
  LONG remembered_2d_ = -2, remembered_3d_ = -2;
};
