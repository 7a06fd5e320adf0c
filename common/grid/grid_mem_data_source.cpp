/*
 * Keeps a grid's cells in memory as a list of rows, each holding separately allocated cells, and
 * moves one cursor (row, column) over them. Reads, searches and changes all share that cursor:
 * most lookups go through GotoRow and GotoColumn, and a change to the rows clears has_cursor_row_
 * before placing the cursor again, because PutCursorOnRow otherwise keeps the old column. Methods
 * returning int mostly give 0 for success and 1 when the place is not there. FindNext continues
 * from search_row_, which the last search left behind.
 */
#include <new>

#include "common/grid/grid_data_source.h"
#include "framework/exceptions.h"

// One row: its cell positions from column 0 on, and those before column 0 (index 0 is column -1). A
// position without a cell exists but holds nothing.
struct CGridMemDataSource::Row {
  // Column 2 is cells[2], while column -3 is before[2]. Both vectors grow away from the border
  // between columns -1 and 0.
  std::vector<Slot> cells;
  std::vector<Slot> before;
};

CGridMemDataSource::CGridMemDataSource() = default;

// Defined here, where Row is a complete type, because destroying the owned rows needs its
// definition.
CGridMemDataSource::~CGridMemDataSource() { CGridMemDataSource::DeleteAll(); }

// Relies on cursor_row_ being a valid index whenever has_cursor_row_ is set, so code that removes
// or reorders rows must clear the flag first.
CGridMemDataSource::Row* CGridMemDataSource::CurrentRow() const {
  return has_cursor_row_ ? rows_[std::size_t(cursor_row_)].get() : nullptr;
}

// Tells only whether the position exists; the slot there may still be empty, so callers test the
// slot as well.
bool CGridMemDataSource::HasSlot(const Row& row, int column) const {
  return column >= 0 ? std::size_t(column) < row.cells.size() : std::size_t(-column - 1) < row.before.size();
}

CGridMemDataSource::Slot* CGridMemDataSource::SlotAt(Row& row, int column) const {
  if (!HasSlot(row, column)) return nullptr;
  return column >= 0 ? &row.cells[std::size_t(column)] : &row.before[std::size_t(-column - 1)];
}

// The row must exist, as nothing is checked here. A cursor already on that row keeps its column;
// otherwise it starts at column 0, and has_cursor_cell_ stays false if the row has nothing from
// column 0 on, even when it has cells before it.
void CGridMemDataSource::PutCursorOnRow(int row) {
  if (has_cursor_row_ && cursor_row_ == row) return;
  has_cursor_row_ = true;
  cursor_row_ = row;
  cursor_column_ = 0;
  has_cursor_cell_ = !rows_[std::size_t(row)]->cells.empty();
}

int CGridMemDataSource::GetCursorRow() const { return has_cursor_row_ ? cursor_row_ : -1; }

int CGridMemDataSource::GetCursorColumn() const { return cursor_column_; }

int CGridMemDataSource::GetStoredRowCount() const { return static_cast<int>(rows_.size()); }

// A row out of range moves the cursor to the nearest end and still returns 1: with 3 rows, row 7
// lands on row 2 and row -1 on row 0. Without rows the cursor is left alone.
int CGridMemDataSource::GotoRow(int row) {
  if (rows_.empty()) return 1;
  const int last = static_cast<int>(rows_.size()) - 1;
  if (row < 0) {
    PutCursorOnRow(0);
    return 1;
  }
  if (row > last) {
    PutCursorOnRow(last);
    return 1;
  }
  PutCursorOnRow(row);
  return 0;
}

// Returns 0 for a position that exists, filled or not. With 4 cells, column 9 puts the cursor on
// column 3 and returns 1; if the wanted side of column 0 is empty, the cursor stays where it was.
int CGridMemDataSource::GotoColumn(int column) {
  Row* row = CurrentRow();
  if (row == nullptr || (row->cells.empty() && row->before.empty())) return 1;
  if (HasSlot(*row, column)) {
    cursor_column_ = column;
    has_cursor_cell_ = true;
    return 0;
  }
  // The walk ends on the outermost position in the direction of the wanted column.
  if (column >= 0 && !row->cells.empty()) {
    cursor_column_ = static_cast<int>(row->cells.size()) - 1;
    has_cursor_cell_ = true;
  } else if (column < 0 && !row->before.empty()) {
    cursor_column_ = -static_cast<int>(row->before.size());
    has_cursor_cell_ = true;
  }
  return 1;
}

int CGridMemDataSource::MoveToPreviousRow() {
  if (!has_cursor_row_) return 1;
  // On the first row the column is reset by hand, since PutCursorOnRow would return early for the
  // same row.
  if (cursor_row_ == 0) {
    cursor_column_ = 0;
    has_cursor_cell_ = !rows_[0]->cells.empty();
    return 1;
  }
  PutCursorOnRow(cursor_row_ - 1);
  return 0;
}

int CGridMemDataSource::MoveToNextRow() {
  if (!has_cursor_row_) return 1;
  if (std::size_t(cursor_row_) + 1 >= rows_.size()) {
    cursor_column_ = 0;
    has_cursor_cell_ = !rows_[std::size_t(cursor_row_)]->cells.empty();
    return 1;
  }
  PutCursorOnRow(cursor_row_ + 1);
  return 0;
}

int CGridMemDataSource::MoveToPreviousColumn() {
  Row* row = CurrentRow();
  // The step may cross from column 0 to column -1 when the row has a cell position there.
  if (row == nullptr || !has_cursor_cell_ || !HasSlot(*row, cursor_column_ - 1)) return 1;
  --cursor_column_;
  return 0;
}

// Stores nothing and reports success: SetCell creates missing rows and positions when a cell is
// written.
int CGridMemDataSource::AppendRow() { return 0; }

int CGridMemDataSource::AppendColumn() { return 0; }

int CGridMemDataSource::InsertRow(int row) {
  // Inserting at or past the end changes nothing and still counts as success, as rows there do not
  // exist until SetCell writes to them.
  if (row < 0 || std::size_t(row) >= rows_.size()) return 0;
  try {
    rows_.insert(rows_.begin() + row, std::make_unique<Row>());
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
  // The index may equal the old cursor row but now names a new, empty row, so the cursor must be
  // placed afresh.
  has_cursor_row_ = false;
  PutCursorOnRow(row);
  return 0;
}

// Shifts only rows that reach the column: a row with cells 0 to 2 gets an empty position at 1, but
// stays as it is for column 3. The cursor ends on the last row.
int CGridMemDataSource::InsertColumn(int column) {
  if (rows_.empty() || column < 0) return 1;
  try {
    for (auto& row : rows_)
      if (std::size_t(column) < row->cells.size()) row->cells.insert(row->cells.begin() + column, Slot());
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
  // The cells of the cursor's row may have moved under it.
  has_cursor_row_ = false;
  PutCursorOnRow(static_cast<int>(rows_.size()) - 1);
  return 0;
}

int CGridMemDataSource::DeleteRow(int row) {
  if (row < 0 || std::size_t(row) >= rows_.size()) return 0;
  rows_.erase(rows_.begin() + row);
  has_cursor_row_ = false;
  has_cursor_cell_ = false;
  // The cursor goes to the row that moved up into the gap, or to the new last row if the end was
  // deleted. With no row left it stays unset.
  if (std::size_t(row) < rows_.size())
    PutCursorOnRow(row);
  else if (row > 0)
    PutCursorOnRow(row - 1);
  return 0;
}

int CGridMemDataSource::DeleteColumn(int column) {
  if (rows_.empty() || column < 0) return 1;
  for (auto& row : rows_) {
    auto& cells = row->cells;
    if (std::size_t(column) >= cells.size()) continue;
    // Deleting the last position empties it but keeps the row's length: 4 cells less column 3
    // remain 4 positions, less column 1 they become 3.
    if (std::size_t(column) + 1 == cells.size())
      cells[std::size_t(column)].reset();
    else
      cells.erase(cells.begin() + column);
  }
  has_cursor_row_ = false;
  PutCursorOnRow(static_cast<int>(rows_.size()) - 1);
  return 0;
}

// Closes the gap within this one row, so its cells no longer line up with the other rows. On the
// left side the cells move towards column 0: after deleting column -1, the old column -2 takes its
// place.
int CGridMemDataSource::DeleteCell(int column, int row) {
  if (GotoRow(row) != 0) return 1;
  Row& stored = *CurrentRow();
  if (!HasSlot(stored, column)) return 1;
  if (column >= 0)
    stored.cells.erase(stored.cells.begin() + column);
  else
    stored.before.erase(stored.before.begin() + (-column - 1));
  has_cursor_row_ = false;
  PutCursorOnRow(row);
  return 0;
}

int CGridMemDataSource::DeleteAll() {
  rows_.clear();
  has_cursor_row_ = false;
  has_cursor_cell_ = false;
  cursor_row_ = 0;
  cursor_column_ = 0;
  search_row_ = 0;
  return 0;
}

// Merges the stored cell into the caller's. On failure the caller's cell is untouched, but the
// cursor may have moved.
int CGridMemDataSource::GetCell(int column, int row, CGridCell& cell) {
  if (GotoRow(row) != 0 || GotoColumn(column) != 0) return 1;
  const Slot* slot = SlotAt(*CurrentRow(), column);
  if (!*slot) return 1;
  cell.MergeFrom(**slot);
  return 0;
}

// The source keeps ownership. The cell is a separate heap object, so the pointer survives sorting
// and growth of the rows, but not deletion of the cell or its row.
const CGridCell* CGridMemDataSource::KeptCell(int column, int row) {
  if (GotoRow(row) != 0 || GotoColumn(column) != 0) return nullptr;
  const Slot* slot = SlotAt(*CurrentRow(), column);
  return slot && *slot ? slot->get() : nullptr;
}

// Rows above the data rows are the grid's heading rows, which the grid keeps itself.
int CGridMemDataSource::SetCell(int column, int row, const CGridCell& cell) {
  if (row < 0) return 1;
  // Writing row 5 into a source of 2 rows adds rows 2 to 5, those in between without positions.
  try {
    while (rows_.size() <= std::size_t(row)) rows_.push_back(std::make_unique<Row>());
    Row& stored = *rows_[std::size_t(row)];
    auto& positions = column >= 0 ? stored.cells : stored.before;
    const std::size_t index = column >= 0 ? std::size_t(column) : std::size_t(-column - 1);
    // Column -3 gives index 2, so before grows to 3 positions and the new ones in between stay
    // empty.
    if (positions.size() <= index) positions.resize(index + 1);
    // A cell already stored is overwritten in place, which keeps pointers from KeptCell valid.
    if (!positions[index]) positions[index] = std::make_unique<CGridCell>();
    positions[index]->CopyFrom(cell);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
  has_cursor_row_ = false;
  PutCursorOnRow(row);
  GotoColumn(column);
  return 0;
}

int CGridMemDataSource::Search(int first_row, int column, const CString& text, int& row, bool bound_by_owner) {
  for (int r = first_row; r >= 0 && std::size_t(r) < rows_.size(); ++r) {
    // Recorded for each row visited, match or not, so after a failed search that ran to the end
    // FindNext finds no row to start on.
    search_row_ = r;
    PutCursorOnRow(r);
    const Slot* slot = SlotAt(*rows_[std::size_t(r)], column);
    if (slot == nullptr || !*slot || (*slot)->GetText().CompareNoCase(text) != 0) continue;
    // Only FindFirst is bound this way: a first match at or beyond the owner's row count ends the
    // search as not found.
    if (bound_by_owner && owner_ != nullptr && r >= owner_->GetOwnerRowCount()) return 1;
    GotoColumn(column);
    row = r;
    return 0;
  }
  return 1;
}

int CGridMemDataSource::FindFirst(int column, const CString& text, int& row) {
  return Search(0, column, text, row, true);
}

int CGridMemDataSource::FindNext(int column, const CString& text, int& row) {
  return Search(search_row_ + 1, column, text, row, false);
}

// An empty position on either side gives 1, so it never counts as a tie. Unlike Search, this
// comparison respects case.
int CGridMemDataSource::CompareCellTexts(const CGridCell* a, const CGridCell* b) {
  if (a == nullptr || b == nullptr) return 1;
  return a->GetText().Compare(b->GetText());
}

// Below 0 when a sorts before b. Rows without the key cell come first; ties after the last key keep a
// (the row being placed) behind b, which keeps the sort stable.
int CGridMemDataSource::CompareRows(const Row& a, const Row& b, const int* columns, int count) {
  // A later key is looked at only when the earlier ones tie.
  for (int k = 0; k < count; ++k) {
    const int column = columns[k];
    const bool has_a = HasSlot(a, column);
    const bool has_b = HasSlot(b, column);
    if (!has_a && has_b) return -1;
    if (!has_b) return 1;
    const CGridCell* cell_a =
        column >= 0 ? a.cells[std::size_t(column)].get() : a.before[std::size_t(-column - 1)].get();
    const CGridCell* cell_b =
        column >= 0 ? b.cells[std::size_t(column)].get() : b.before[std::size_t(-column - 1)].get();
    const int result = owner_ ? owner_->CompareCellsForSort(cell_a, cell_b) : CompareCellTexts(cell_a, cell_b);
    if (result != 0) return result;
  }
  return 1;
}

int CGridMemDataSource::SortByColumns(const int* columns, int count) {
  if (rows_.empty()) return 1;
  // Without keys CompareRows returns 1 for each pair, so the order stays as it is and only the
  // cursor moves to row 0.
  if (columns == nullptr || count < 0) count = 0;
  // Insertion into the sorted rows: before the first row that the new one is less than. The order is
  // found on indexes first, so that a comparison that throws leaves the rows as they were.
  std::vector<std::size_t> order{0};
  order.reserve(rows_.size());
  // For the texts b, a, b the order goes from {0} to {1, 0}, then row 2 passes a and the equal b
  // and ends at {1, 0, 2}.
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    auto place = order.begin();
    while (place != order.end() && CompareRows(*rows_[i], *rows_[*place], columns, count) >= 0) ++place;
    order.insert(place, i);
  }
  std::vector<std::unique_ptr<Row>> sorted;
  sorted.reserve(rows_.size());
  // Moves only the owning pointers; rows and cells stay at their addresses.
  for (std::size_t index : order) sorted.push_back(std::move(rows_[index]));
  rows_ = std::move(sorted);
  has_cursor_row_ = false;
  PutCursorOnRow(0);
  return 0;
}

int CGridMemDataSource::SortByColumn(int column) { return SortByColumns(&column, 1); }
