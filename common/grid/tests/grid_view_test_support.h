/*
 * Gives grid tests a live grid window and a readable record of what it reports. ViewGrid turns the
 * notifications it overrides into text lines in the log, while GridViewTest creates the window,
 * works off pending messages and composes the result into an image. A test normally calls Fill
 * first, then acts on the grid, and then compares log lines or takes a Picture and looks up pixels
 * through InGrid and PixelAt.
 */
#pragma once
// A grid shown in a top-level window for the tests of its windows: painted offscreen, driven through the
// display's input path, with the notifications of the headings and the cell area recorded.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "cell_grid_test_support.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "window/message_loop.h"

class ViewGrid : public RecordingGrid {
 public:
  // Set this to a column to have its resizing refused; the default of -1 matches no data column.
  int refuse_column_resize = -1;
  int menu_query_answer = 1;

  void OnTopHeadingClick(int column, int down) override { log.push_back("top-click " + Pair(column, down)); }
  void OnTopHeadingDoubleClick(int column) override { log.push_back("top-double " + std::to_string(column)); }
  void OnSideHeadingClick(int row, int down) override { log.push_back("side-click " + Pair(row, down)); }
  void OnCornerClick(int down) override { log.push_back("corner-click " + std::to_string(down)); }
  int OnQueryColumnResize(int column) override { return column == refuse_column_resize ? 0 : 1; }
  // The width is only read for the log, so the value the grid proposes stands.
  void OnColumnResizing(int column, int* width) override { log.push_back("resizing " + Pair(column, *width)); }
  void OnColumnResized(int column, int* width) override { log.push_back("resized " + Pair(column, *width)); }
  void OnCellClick(int column, int row, int down, RECT*, POINT*, int type_result) override {
    log.push_back("click " + Pair(column, row) + " " + Pair(down, type_result));
  }
  void OnCellRightClick(int column, int row, int down, RECT*, POINT*, int) override {
    log.push_back("right " + Pair(column, row) + " " + std::to_string(down));
  }
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM) override {
    log.push_back("type-event " + Pair(type_id, message) + " " + Pair(column, row));
  }
  int OnPopupMenuQuery(int column, int row, int section) override {
    log.push_back("menu-query " + Pair(column, row) + " " + std::to_string(section));
    return menu_query_answer;
  }
  void OnPopupMenuCommand(int column, int row, int section, int id) override {
    log.push_back("menu " + Pair(column, row) + " " + Pair(section, id));
  }
};

// The grid window is 400 x 300 at (0, 0) of a frame; the headings take 50 (side) and 20 (top) pixels.
class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    ReleaseCapture();
    // This flag and the input state are shared by all grids, so leftovers of an earlier test would
    // otherwise swallow or distort this test's mouse events.
    CCellGrid::ignore_next_release = 0;
    ASSERT_TRUE(frame_.CreateEx(0, "", "Tabelle", WS_POPUP | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr, 0));
    ASSERT_TRUE(grid_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &frame_, 100));
  }
  void TearDown() override {
    ReleaseCapture();
    gui::input::ResetState();
  }

  void Fill(int columns, int rows) {
    grid_.SetColumnCount(columns);
    grid_.SetRowCount(rows);
    Pump();
    // Cleared after pumping, so that notifications caused by the setup itself do not show up in
    // the test's log.
    grid_.log.clear();
  }
  static void Pump() {
    // Handling work can queue more work; the limit of ten rounds keeps a window that repaints
    // endlessly from hanging the test.
    for (int i = 0; i < 10 && window::ProcessPendingWork() > 0; ++i) {
    }
    gui::SyncDisplay();
  }
  // The picture of the grid window with its children.
  QImage Picture() {
    Pump();
    return gui::ComposeWindow(grid_.m_hWnd);
  }
  // A point of a child window in the grid window's coordinates.
  CPoint InGrid(CWnd& child, int x, int y) const {
    CRect rect;
    child.GetWindowRect(&rect);
    CRect grid;
    grid_.GetWindowRect(&grid);
    return CPoint(rect.left - grid.left + x, rect.top - grid.top + y);
  }
  static COLORREF PixelAt(const QImage& image, CPoint point) {
    // QRgb and COLORREF keep red and blue in opposite order, so the channels are repacked one by
    // one and alpha is dropped.
    const QRgb rgb = image.pixel(point.x, point.y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
  }
  const GridState& State() const { return grid_.State(); }

  CWnd frame_;
  // Declared after its parent frame_, so it is destroyed before it.
  ViewGrid grid_;
};
