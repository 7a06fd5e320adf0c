// Reading and writing cells through the grid: the defaults laid under a data cell, the heading cells the
// grid keeps itself, the routing of a column to a data-source slot, and the quick-set operations.

#include "common/grid/cell_grid.h"
#include "gui/gdi.h"

// Moves cells between callers and the places that hold them: the corner cell and heading cells in
// state_, and the data sources behind the data rows. Two routings run side by side. For a data
// column, GetCell and SetCellRouted take the source column and slot from the column default, while
// GetCellRaw, KeptCellRaw and SetCell go through RoutedSource, which takes them from the heading
// cells of row -1. GetCell lays defaults under what it reads and GetCellRaw does not, so the
// quick-set calls read raw, change one property and write back through SetCell, sharing
// scratch_cell_.
CGridDataSource* CCellGrid::RoutedSource(int column, int* sourceColumn, bool only_above_zero) const {
  *sourceColumn = column;
  int slot = current_source_;
  // A negative column, or a grid without heading rows, stays with the current slot.
  // only_above_zero, which SetCell passes, leaves column 0 unrouted and accepts only values above
  // 0, where the reads accept 0 as well.
  if (state_.columnRouting && column >= 0 && state_.headingRowCount > 0 && !(only_above_zero && column == 0)) {
    const int routed = state_.HeadingCell(column, -1)->GetSourceColumn();
    if (only_above_zero ? routed > 0 : routed >= 0) *sourceColumn = routed;
    // The slot comes from the heading of the routed column, not of the one asked for: if column 2
    // is routed to 5, the heading of column 5 names the slot. A routed column at or past
    // columnCount has no heading cell to ask, so the current slot stays.
    if (*sourceColumn < state_.columnCount) {
      const int index = state_.HeadingCell(*sourceColumn, -1)->GetSourceIndex();
      if (only_above_zero ? index > 0 : index >= 0) slot = index;
    }
  }
  return GetDataSource(slot);
}

int CCellGrid::GetCell(int column, int row, CGridCell* cell) {
  if (column >= state_.columnCount || row >= state_.rowCount) return 1;
  // Rows above the topmost heading row fall back to row -1: with two heading rows, -2 is kept and
  // -3 becomes -1.
  if (row < -state_.headingRowCount) row = -1;
  if (row < 0 && column >= 0 && state_.headingRowCount == 0) return 1;  // no heading row holds it
  int result = 1;
  if (row < 0) {
    cell->CopyFrom(*state_.headingDefault);
    cell->MergeFrom(column < 0 ? *state_.cornerCell : *state_.HeadingCell(column, row));
    result = 0;
  } else if (column < 0) {
    cell->CopyFrom(*state_.headingDefault);
    if (CGridDataSource* source = CurrentDataSource()) result = source->GetCell(column, row, *cell);
  } else {
    const CGridCell& column_default = *state_.columnDefaults[column];
    cell->CopyFrom(column_default);
    const int slot = column_default.GetSourceIndex() >= 0 ? column_default.GetSourceIndex() : current_source_;
    const int sourceColumn = column_default.GetSourceColumn() >= 0 ? column_default.GetSourceColumn() : column;
    // Without a source the result stays 1, yet the cell already holds the column default and still
    // goes through OnCellRead.
    if (CGridDataSource* source = GetDataSource(slot)) result = source->GetCell(sourceColumn, row, *cell);
  }
  OnCellRead(column, row, cell);
  return result;
}

int CCellGrid::GetCellRaw(int column, int row, CGridCell* cell) {
  // Reset comes before the range checks, so a refused read does not leave the last contents in a
  // reused cell such as scratch_cell_.
  cell->Reset();
  if (column >= state_.columnCount || row >= state_.rowCount) return 1;
  if (row < -state_.headingRowCount) row = -1;
  if (row < 0 && column >= 0 && state_.headingRowCount == 0) return 1;
  if (row < 0) {
    cell->CopyFrom(column < 0 ? *state_.cornerCell : *state_.HeadingCell(column, row));
    return 0;
  }
  int sourceColumn = column;
  CGridDataSource* source = RoutedSource(column, &sourceColumn, false);
  return source ? source->GetCell(sourceColumn, row, *cell) : 1;
}

const CGridCell* CCellGrid::KeptCellRaw(int column, int row) {
  // Heading rows give nullptr, since their cells are kept by the grid and not by a data source.
  if (column >= state_.columnCount || row < 0 || row >= state_.rowCount) return nullptr;
  int sourceColumn = column;
  CGridDataSource* source = RoutedSource(column, &sourceColumn, false);
  return source ? source->KeptCell(sourceColumn, row) : nullptr;
}

int CCellGrid::SetCell(int column, int row, CGridCell* cell) {
  if (column >= state_.columnCount || row >= state_.rowCount) return 1;
  if (row < -state_.headingRowCount) row = -1;
  if (row < 0 && column >= 0 && state_.headingRowCount == 0) return 1;
  // The hook gets the cell before it is stored, so whatever it changes there is what gets written.
  OnCellWrite(column, row, cell);
  if (row < 0) {
    (column < 0 ? *state_.cornerCell : *state_.HeadingCell(column, row)).CopyFrom(*cell);
    return 0;
  }
  int sourceColumn = column;
  CGridDataSource* source = RoutedSource(column, &sourceColumn, true);
  return source ? source->SetCell(sourceColumn, row, *cell) : 1;
}

// Data rows go to the slot and column that GetCell reads from. Heading rows follow the routed
// column too: with column 2 routed to 5, a heading record for 2 lands in the heading of 5, and
// OnCellWrite is told 5.
int CCellGrid::SetCellRouted(int column, int row, CGridCell* cell) {
  if (column >= state_.columnCount || row >= state_.rowCount) return 1;
  if (row < -state_.headingRowCount) row = -1;
  int routed = column;
  int slot = current_source_;
  if (column >= 0) {
    const CGridCell& column_default = *state_.columnDefaults[column];
    if (column_default.GetSourceColumn() >= 0) routed = column_default.GetSourceColumn();
    if (column_default.GetSourceIndex() >= 0) slot = column_default.GetSourceIndex();
  }
  // A routed column beyond the grid has no heading cell to take the record.
  if (row < 0 && routed >= 0 && (routed >= state_.columnCount || state_.headingRowCount == 0)) return 1;
  OnCellWrite(routed, row, cell);
  if (row < 0) {
    (routed < 0 ? *state_.cornerCell : *state_.HeadingCell(routed, row)).CopyFrom(*cell);
    return 0;
  }
  CGridDataSource* source = GetDataSource(slot);
  return source ? source->SetCell(routed, row, *cell) : 1;
}

// Follows the column default as GetCell does, so a source column of 0 counts as routed and only a
// negative one means the column itself. -1 stands for a column outside the grid.
int CCellGrid::GetSourceColumnOf(int column) const {
  if (column < 0 || column >= state_.columnCount) return -1;
  const int routed = state_.columnDefaults[column]->GetSourceColumn();
  return routed >= 0 ? routed : column;
}

int CCellGrid::GetDefaultCell(CGridCell* cell) const {
  cell->Reset();
  cell->CopyFrom(*state_.defaultCell);
  return 0;
}

int CCellGrid::GetColumnDefault(int column, CGridCell* cell) const {
  cell->Reset();
  if (column < 0 || column >= state_.columnCount) return 1;
  cell->CopyFrom(*state_.columnDefaults[column]);
  return 0;
}

int CCellGrid::GetHeadingDefault(CGridCell* cell) const {
  cell->Reset();
  cell->CopyFrom(*state_.headingDefault);
  return 0;
}

int CCellGrid::SetDefaultCell(const CGridCell* cell) {
  state_.defaultCell->CopyFrom(*cell);
  return 0;
}

// GetCell, SetCellRouted and GetSourceColumnOf take their routing from this cell, so a new default
// can redirect the column as well as change its look.
int CCellGrid::SetColumnDefault(int column, const CGridCell* cell) {
  if (column < 0 || column >= state_.columnCount) return 1;
  state_.columnDefaults[column]->CopyFrom(*cell);
  return 0;
}

int CCellGrid::SetHeadingDefault(const CGridCell* cell) {
  state_.headingDefault->CopyFrom(*cell);
  return 0;
}

// Quick-set: only the stored properties are read and written back, so the defaults stay defaults.
namespace {
// The scratch cell is the grid's scratch_cell_, which the join lookups overwrite too, so an
// OnCellWrite hook must not rely on it after calling those or another quick-set. Outside the grid
// SetCell refuses the write and nothing is stored, but the result is still 0.
template <class Change>
int QuickSet(CCellGrid& grid, CGridCell& scratch, int column, int row, Change change) {
  grid.GetCellRaw(column, row, &scratch);
  change(scratch);
  grid.SetCell(column, row, &scratch);
  return 0;
}
}  // namespace

int CCellGrid::SetCellText(int column, int row, const char* text) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetText(text); });
}
int CCellGrid::SetCellMask(int column, int row, const char* mask) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetMask(mask); });
}
int CCellGrid::SetCellChoiceList(int column, int row, const char* list) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetChoiceList(list); });
}
int CCellGrid::SetCellTextColor(int column, int row, COLORREF color) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetTextColor(color); });
}
int CCellGrid::SetCellHighlightTextColor(int column, int row, COLORREF color) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetHighlightTextColor(color); });
}
int CCellGrid::SetCellBackColor(int column, int row, COLORREF color) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetBackColor(color); });
}
int CCellGrid::SetCellHighlightBackColor(int column, int row, COLORREF color) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetHighlightBackColor(color); });
}
int CCellGrid::SetCellAlignment(int column, int row, int flags) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetAlignment(flags); });
}
int CCellGrid::SetCellBorderStyle(int column, int row, int flags) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetBorderStyle(flags); });
}
int CCellGrid::SetCellFont(int column, int row, const CFont* font, int flags) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetFont(font, flags); });
}
int CCellGrid::SetCellBitmap(int column, int row, const CBitmap* bitmap) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetBitmap(bitmap); });
}
int CCellGrid::SetCellTypeId(int column, int row, int id) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetCellType(id); });
}
int CCellGrid::SetCellTypeStyle(int column, int row, int flags) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetTypeStyle(flags); });
}
int CCellGrid::SetCellNumber(int column, int row, double value) {
  return QuickSet(*this, scratch_cell_, column, row, [&](CGridCell& c) { c.SetNumber(value); });
}
