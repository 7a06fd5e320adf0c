#pragma once
// CGridDataSource: what the grid control asks of the place that keeps its data cells (reads, writes,
// structural changes, search, sort). Results: 0 success, 1 failure (nothing there, end reached, invalid
// position), -1 the source does not offer the operation; the base answers -1 to everything, so a source
// implements only what it supports. The grid reaches back into a source's owner only through
// CGridDataSourceOwner, so that sources know nothing of windows.

#include <memory>
#include <vector>

#include "common/grid/grid_cell.h"
#include "framework/cstring.h"

// What a data source may ask of the grid that owns it.
class CGridDataSourceOwner {
 public:
  // The grid's row count: a search hit at or beyond it is no hit for FindFirst.
  virtual int GetOwnerRowCount() = 0;
  // The grid's sort comparison of two rows' key cells (either may be null): below 0, 0 or above 0.
  virtual int CompareCellsForSort(const CGridCell* a, const CGridCell* b) = 0;

 protected:
  ~CGridDataSourceOwner() = default;
};

class CGridDataSource {
 public:
  CGridDataSource() = default;
  CGridDataSource(const CGridDataSource&) = delete;
  CGridDataSource& operator=(const CGridDataSource&) = delete;
  virtual ~CGridDataSource() = default;

  virtual int GetRowCount() { return -1; }
  virtual int GetColumnCount() { return -1; }
  virtual int GetColumnName(int column, CString& name) {
    (void)column, (void)name;
    return -1;
  }
  virtual int AppendRow() { return -1; }
  virtual int InsertRow(int row) {
    (void)row;
    return -1;
  }
  virtual int AppendColumn() { return -1; }
  virtual int InsertColumn(int column) {
    (void)column;
    return -1;
  }
  virtual int DeleteRow(int row) {
    (void)row;
    return -1;
  }
  virtual int DeleteColumn(int column) {
    (void)column;
    return -1;
  }
  virtual int DeleteCell(int column, int row) {
    (void)column, (void)row;
    return -1;
  }
  virtual int DeleteAll() { return -1; }
  // Lays the set properties of the stored cell over the caller's record (which holds the defaults).
  virtual int GetCell(int column, int row, CGridCell& cell) {
    (void)column, (void)row, (void)cell;
    return -1;
  }
  // The stored cell itself, to look at without copying it (moving the cursor as GetCell does); null
  // when nothing is stored there or the source keeps no cells.
  virtual const CGridCell* KeptCell(int column, int row) {
    (void)column, (void)row;
    return nullptr;
  }
  // Stores the whole record.
  virtual int SetCell(int column, int row, const CGridCell& cell) {
    (void)column, (void)row, (void)cell;
    return -1;
  }
  virtual int FindFirst(int column, const CString& text, int& row) {
    (void)column, (void)text, (void)row;
    return -1;
  }
  virtual int FindNext(int column, const CString& text, int& row) {
    (void)column, (void)text, (void)row;
    return -1;
  }
  virtual int SortByColumns(const int* columns, int count) {
    (void)columns, (void)count;
    return -1;
  }
  virtual int SortByColumn(int column) {
    (void)column;
    return -1;
  }
  virtual int RequestMoreRows(int rowCount, int rows_missing, int& rows_added) {
    (void)rowCount, (void)rows_missing, (void)rows_added;
    return -1;
  }
  // The grid hands itself over when it takes the source into a slot; a source may ignore it.
  virtual void SetOwner(CGridDataSourceOwner* owner) { (void)owner; }
};

// The grid's own in-memory source: rows of cells, created only where a cell is stored. Column -1 of a
// row holds its side heading; negative columns lie before column 0. A cursor (row and column) remembers
// where the last operation stopped, and the cursor helpers move it; reads move it as well.
class CGridMemDataSource : public CGridDataSource {
 public:
  CGridMemDataSource();
  ~CGridMemDataSource() override;

  int AppendRow() override;
  int InsertRow(int row) override;
  int AppendColumn() override;
  int InsertColumn(int column) override;
  int DeleteRow(int row) override;
  int DeleteColumn(int column) override;
  int DeleteCell(int column, int row) override;
  int DeleteAll() override;
  int GetCell(int column, int row, CGridCell& cell) override;
  const CGridCell* KeptCell(int column, int row) override;
  int SetCell(int column, int row, const CGridCell& cell) override;
  int FindFirst(int column, const CString& text, int& row) override;
  int FindNext(int column, const CString& text, int& row) override;
  int SortByColumns(const int* columns, int count) override;
  int SortByColumn(int column) override;
  void SetOwner(CGridDataSourceOwner* owner) override { owner_ = owner; }
  CGridDataSourceOwner* GetOwner() const { return owner_; }

  // Cursor helpers: 0 reached or moved, 1 not. A failed row move stops on the last row reached; every
  // row change puts the column cursor on column 0 of the row it stops on.
  int GotoRow(int row);
  int GotoColumn(int column);
  int MoveToPreviousRow();
  int MoveToNextRow();
  int MoveToPreviousColumn();
  // The cursor: GetCursorRow is -1 while there is no current row; GetCursorColumn means something only
  // while HasCursorCell (column -1 is a cell of its own).
  int GetCursorRow() const;
  int GetCursorColumn() const;
  bool HasCursorCell() const { return has_cursor_cell_; }
  // The number of stored rows (row records), for tests and for callers that fill a grid from the source.
  int GetStoredRowCount() const;

  // The grid's default sort comparison: the texts in byte order, case-sensitive; 1 when either is missing.
  static int CompareCellTexts(const CGridCell* a, const CGridCell* b);

 private:
  struct Row;
  using Slot = std::unique_ptr<CGridCell>;

  Row* CurrentRow() const;
  Slot* SlotAt(Row& row, int column) const;
  bool HasSlot(const Row& row, int column) const;
  int Search(int first_row, int column, const CString& text, int& row, bool bound_by_owner);
  int CompareRows(const Row& a, const Row& b, const int* columns, int count);
  void PutCursorOnRow(int row);

  CGridDataSourceOwner* owner_ = nullptr;
  std::vector<std::unique_ptr<Row>> rows_;
  int cursor_row_ = 0;
  bool has_cursor_row_ = false;
  int cursor_column_ = 0;
  bool has_cursor_cell_ = false;
  int search_row_ = 0;
};
