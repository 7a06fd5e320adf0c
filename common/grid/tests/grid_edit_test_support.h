#pragma once
// A grid in a window of its own for the editing, operation and print tests, which records the editing
// notifications and can refuse a finish.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/grid/cell_grid.h"
#include "gui_display/application.h"
#include "gui_display/input.h"
#include "win/interaction.h"

class EditingGrid : public CCellGrid {
 public:
  std::vector<std::string> log;
  bool refuse_finish = false;

  int OnBeginEdit(int column, int row, CWnd*) override {
    log.push_back("begin " + Pair(column, row));
    return 1;
  }
  int OnEditFinish(int column, int row, CWnd*) override {
    log.push_back("finish " + Pair(column, row));
    return refuse_finish ? 0 : 1;
  }
  void OnEditCancel() override { log.push_back("cancel"); }
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override {
    if (message == kCellEventListChosen) {
      log.push_back("chosen " + Pair(column, row) + " " + std::string(*reinterpret_cast<CString*>(parameter)));
      (void)type_id;
    }
  }

  static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
};

// The grid window is 366 x 136 pixels: with both scroll bars, the 50-pixel side heading and the 20-pixel
// top heading the cell area is 300 x 100.
class EditingGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    CGridEditor::SetCtrlDown(false);
    ASSERT_TRUE(parent_.CreateEx(0, "", "Formular", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, 0));
    ASSERT_TRUE(grid_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 366, 136}, &parent_, 100));
  }

  void Fill(int columns, int rows) {
    grid_.SetColumnCount(columns);
    grid_.SetRowCount(rows);
  }
  std::string Text(int column, int row) {
    CGridCell cell;
    grid_.GetCell(column, row, &cell);
    return std::string(cell.GetText());
  }

  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_sink_{sink_};
  CWnd parent_;
  EditingGrid grid_;
};
