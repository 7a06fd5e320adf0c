#pragma once
// A grid in a window of its own for the grid tests, a grid that records and vetoes its notifications,
// and a sparse data source that keeps only the cells written to it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_data_source.h"

class RecordingGrid : public CCellGrid {
 public:
  std::vector<std::string> log;
  bool refuse_cell_move = false;
  bool refuse_cursor_move = false;

  int OnQueryCellMove(int, int, int new_column, int new_row) override {
    log.push_back("query-cell " + Pair(new_column, new_row));
    return refuse_cell_move ? 0 : 1;
  }
  int OnQueryCursorMove(int, int, int new_left, int new_top) override {
    log.push_back("query-cursor " + Pair(new_left, new_top));
    return refuse_cursor_move ? 0 : 1;
  }
  void OnPastLastRow(int count, int missing, int added) override {
    log.push_back("past-last " + std::to_string(count) + " " + std::to_string(missing) + " " + std::to_string(added));
  }
  void OnBeforeFirstRow(int count, int row) override { log.push_back("before-first " + Pair(count, row)); }
  void OnRowChanged(int from, int to) override { log.push_back("row " + Pair(from, to)); }
  void OnColumnChanged(int from, int to) override { log.push_back("column " + Pair(from, to)); }
  void OnCellChanged(int, int column, int, int row) override { log.push_back("cell " + Pair(column, row)); }
  void OnTopRowChanged(int from, int to) override { log.push_back("top " + Pair(from, to)); }
  void OnLeftColumnChanged(int from, int to) override { log.push_back("left " + Pair(from, to)); }

  // Only the entries that start with the prefix.
  std::vector<std::string> Entries(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }

  static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
};

// Cells in a map: only what was written exists, so a source of a million rows costs nothing.
class SparseSource : public CGridDataSource {
 public:
  SparseSource(int rows, int columns) : rows_(rows), columns_(columns) {}

  int rows_offered = 0;  // what RequestMoreRows hands out
  std::vector<std::pair<int, int>> requests;

  int GetRowCount() override { return rows_; }
  int GetColumnCount() override { return columns_; }
  int GetColumnName(int column, CString& name) override {
    name = ("Spalte " + std::to_string(column + 1)).c_str();
    return 0;
  }
  int GetCell(int column, int row, CGridCell& cell) override {
    const auto it = cells_.find({column, row});
    if (it == cells_.end()) return 1;
    cell.MergeFrom(it->second);
    return 0;
  }
  int SetCell(int column, int row, const CGridCell& cell) override {
    cells_[{column, row}] = cell;
    return 0;
  }
  int RequestMoreRows(int count, int missing, int& added) override {
    requests.emplace_back(count, missing);
    added = rows_offered;
    rows_ += rows_offered;
    return 0;
  }

 private:
  int rows_;
  int columns_;
  std::map<std::pair<int, int>, CGridCell> cells_;
};

// The grid window is 366 x 136 pixels: with both scroll bars (16 pixels) shown, the 50-pixel side
// heading and the 20-pixel top heading, the cell area is 300 x 100 (three columns of 100, five rows of 20).
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, "", "Formular", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, 0));
    ASSERT_TRUE(grid_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 366, 136}, &parent_, 100));
  }

  // Columns x rows in the grid's own memory source.
  void Fill(int columns, int rows) {
    grid_.SetColumnCount(columns);
    grid_.SetRowCount(rows);
    grid_.log.clear();
  }

  const GridState& State() const { return grid_.State(); }

  CWnd parent_;
  RecordingGrid grid_;
};
