#pragma once
// The state record of a grid: sizes, the current cell, the visible origin, the defaults and the options.
// The grid and each of its child windows hold a pointer to it, so that the headings, the cell area and
// the scroll bars draw and measure from one record.

#include <memory>
#include <vector>

#include "common/grid/grid_cell.h"
#include "common/grid/grid_geometry.h"
#include "common/grid/grid_selection.h"
#include "framework/gdi_types.h"

// From this row count on every row has the default height and no per-row array exists.
inline constexpr int kUniformRowThreshold = 64000;

struct GridState {
  GridState();
  ~GridState();
  GridState(const GridState&) = delete;
  GridState& operator=(const GridState&) = delete;

  int columnCount = 0;
  int currentColumn = 0;
  int previousColumn = 0;
  int leftColumn = 0;
  int previousLeftColumn = 0;
  int maxLeftColumn = 0;
  GridAxis columnWidths{100};  // its default size is defaultColumnWidth
  int rowCount = 0;
  int currentRow = 0;
  int previousRow = 0;
  int topRow = 0;
  int previousTopRow = 0;
  int maxTopRow = 0;
  GridAxis rowHeights{20};         // its default size is defaultRowHeight
  GridAxis headingRowHeights{20};  // row -1 first; one entry of 20 at the start
  int uniformRowHeights = 0;
  int sizingMode = 2;
  std::unique_ptr<CGridCell> defaultCell;
  std::vector<std::unique_ptr<CGridCell>> columnDefaults;
  std::unique_ptr<CGridCell> headingDefault;
  // columnCount cells per heading row, heading row -1 first.
  std::vector<std::unique_ptr<CGridCell>> headingCells;
  std::unique_ptr<CGridCell> cornerCell;
  std::unique_ptr<CGridCell> currentCellRecord;
  int topHeadingHeight = 20;
  int sideHeadingWidth = 50;
  int vScrollWidth = 0;
  int hScrollHeight = 0;
  int cellAreaHeight = 0;
  int cellAreaWidth = 0;
  int hScrollShown = 0;
  int vScrollShown = 0;
  int highlightRow = 0;
  int multiSelect = 0;
  int drawMode = 1;
  // What moves the current cell right now (kGridMoveBy...); SyncCurrentCell lets the selection follow it.
  int moveSource = kGridMoveByProgram;
  // The MK_SHIFT and MK_CONTROL bits of the input that is moving the current cell (with moveSource).
  UINT move_modifiers = 0;
  int option_word1 = 1;
  int option_word2 = 0;
  int border3DWidth = 1;
  HFONT font = nullptr;
  int painting = 1;
  int popupMenuEnabled = 0;
  int on_off_option1 = 0;
  int vScrollHint = 0;
  int hScrollHint = 0;
  int vScrollMode = 0;
  int hScrollMode = 0;
  int editRow = 0;
  int editColumn = 0;
  int columnRouting = 1;
  int dragScrollMode = 0;
  int spare_value = 0;
  int keyRepeatDivisor = 0;
  int hook_delay = 50;
  int doubleBuffer = 0;
  int lockedColumns = 0;
  int stickyRowCount = 0;
  std::vector<int> stickyRows;  // stickyRowCount + 1 entries when the program fills it
  int tabBarWidth = 0;
  int headingRowCount = 1;

  int defaultColumnWidth() const { return columnWidths.DefaultSize(); }
  int defaultRowHeight() const { return rowHeights.DefaultSize(); }
  // The height of a data row, of a heading row (-1 and below) or, outside both, the default.
  int RowHeight(int row) const;
  int ColumnWidth(int column) const { return columnWidths.Size(column); }
  CGridCell* HeadingCell(int column, int heading_row) const {
    return headingCells[static_cast<std::size_t>(-heading_row - 1) * columnCount + column].get();
  }
};
