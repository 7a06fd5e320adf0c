#pragma once
// CConList: the list of the consumption form, one position a row, each row's record kept with its first
// cell. It moves the portion and name drop lists with the current row, hands the drop-list cells' events
// to them, forwards their choices to the form and is the list the form's undo stack works on.

#include "common/arrays/growable_arrays.h"
#include "consumption/con_record.h"
#include "lists/form_list.h"
#include "undo/undo_forms.h"

class ConsumptionForm;

class CConList : public CFormList, public UndoListView {
 public:
  static constexpr UINT kId = 1408;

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

  void OnRowChanged(int old_row, int new_row) override;
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // What the undo stack asks of the list.
  int FindRowByKey(const CFK& key) override { return CFormList::FindRowByKey(key); }
  void SelectRow(int row) override { CFormList::SelectRow(row); }
  void GotoCell(int column, int row) override { MoveToCell(column, row); }
  void SetRedraw(bool on) override { SetPainting(on ? 1 : 0); }
  void RedrawAll() override { RepaintAll(); }
  void RedrawCell(int column, int row) override { CCellGrid::RedrawCell(column, row); }
  void SetCellText(int column, int row, const char* text) override { CCellGrid::SetCellText(column, row, text); }
  void SetCellAlignment(int column, int row, int alignment) override {
    CCellGrid::SetCellAlignment(column, row, alignment);
  }
  void SetRowKey(int row, const CFK& key) override;
  void Focus() override { SetFocus(); }

  CPointerArray* sizing_ = nullptr;
  CPointerArray* naming_ = nullptr;

 private:
  ConsumptionForm* form_;
};
