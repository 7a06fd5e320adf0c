/*
 * These tests check the grid as a window: attaching to a dialog control, passing on the focus,
 * painting from the change queue, the off-screen bitmap and the state without a current cell.
 * Apart from the dialog test they use the shared fixture, whose cell area measures 300 x 100.
 */
#include <gtest/gtest.h>

#include "cell_grid_test_support.h"
#include "gui/gdi.h"
#include "window/message_loop.h"

namespace {

// Counts the setup notifications, which shows whether attaching really made a grid and that setup
// ran just once.
class SetupCountingGrid : public CCellGrid {
 public:
  int setups = 0;
  void OnGridSetup() override { ++setups; }
};

TEST(CellGridWindow, ADialogControlOfTheGridClassBecomesAGridWithItsChildren) {
  EXPECT_EQ(CCellGrid::RegisterGridClass(), 1);
  EXPECT_EQ(CCellGrid::RegisterGridClass(), 1);
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "", "Dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  // The control exists as a bare window of the grid class before any grid object does; attaching
  // then takes it over.
  WindowDescription control;
  control.class_name = "CUG30";
  control.parent = dialog.m_hWnd;
  control.style = WS_CHILD | WS_VISIBLE;
  control.rect = RECT{10, 10, 310, 210};
  control.id = 1001;
  ASSERT_NE(gui::CreateWindowOfClass(control), 0u);

  SetupCountingGrid grid;
  EXPECT_EQ(grid.AttachToDialogItem(&dialog, 1001), 0);
  EXPECT_EQ(grid.setups, 1);
  // The control was created without these three styles, so they must come from the attach.
  const DWORD added = WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP;
  EXPECT_EQ(grid.GetStyle() & added, added);
  // The loop relies on the child ids being consecutive from the cell area to the tab bar.
  for (UINT id = kGridAreaId; id <= kGridTabBarId; ++id) EXPECT_NE(grid.GetDlgItem(id), nullptr) << id;
  EXPECT_FALSE(grid.Hint().IsWindowVisible());
  EXPECT_TRUE(grid.Area().IsWindowVisible());

  SetupCountingGrid missing;
  // An id with no control also answers 0, so only the setup count tells the two cases apart.
  EXPECT_EQ(missing.AttachToDialogItem(&dialog, 4711), 0);
  EXPECT_EQ(missing.setups, 0);
}

TEST_F(GridTest, TheFocusGoesOnToTheCellArea) {
  Fill(5, 10);
  grid_.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &grid_.Area());
  EXPECT_TRUE(grid_.Area().HasFocus());
}

TEST_F(GridTest, APaintPassEmptiesTheQueueOfTheCellArea) {
  Fill(5, 10);
  // The redraw only queues the range; painting waits until pending work is processed, which must
  // also leave no invalid area behind.
  grid_.RedrawRange(0, 0, 2, 3);
  EXPECT_FALSE(grid_.Area().ChangeList().IsEmpty());
  window::ProcessPendingWork();
  EXPECT_TRUE(grid_.Area().ChangeList().IsEmpty());
  RECT update{};
  EXPECT_FALSE(::GetUpdateRect(grid_.Area(), &update, FALSE));
}

TEST_F(GridTest, DoubleBufferingKeepsABitmapOfTheCellAreasSize) {
  Fill(5, 10);
  ASSERT_EQ(grid_.SetDoubleBuffer(1), 0);
  ASSERT_NE(grid_.Area().OffscreenBitmap(), nullptr);
  EXPECT_EQ(grid_.Area().OffscreenBitmap()->GetBitmapDimension(), CSize(300, 100));
  grid_.SetSideHeadingWidth(20);
  // Narrowing the side heading from 50 to 20 gives the cell area 30 more pixels, and the bitmap
  // follows without double buffering being set again.
  EXPECT_EQ(grid_.Area().OffscreenBitmap()->GetBitmapDimension(), CSize(330, 100));
  ASSERT_EQ(grid_.SetDoubleBuffer(0), 0);
  EXPECT_EQ(grid_.Area().OffscreenBitmap(), nullptr);
  EXPECT_EQ(State().doubleBuffer, 0);
}

TEST_F(GridTest, WithoutACurrentCellTheNextMoveSetsOneAgain) {
  Fill(5, 10);
  grid_.SetMultiSelect(1);
  grid_.SelectRange(0, 0, 2, 2);
  ASSERT_EQ(grid_.ClearCurrentCell(), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), -1);
  EXPECT_EQ(grid_.GetCurrentRow(), -1);
  int column = 0, row = 0;
  // Clearing the current cell dropped the selected block too. The enumeration still succeeds once,
  // so callers must be ready for -1,-1.
  EXPECT_EQ(grid_.EnumFirstSelected(&column, &row), 0);
  EXPECT_EQ(RecordingGrid::Pair(column, row), "-1,-1");  // nothing selected: the (absent) current cell
  EXPECT_EQ(grid_.EnumNextSelected(&column, &row), 1);
  // A new row count puts a cleared current row back to 0.
  grid_.SetRowCount(12);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  EXPECT_EQ(grid_.MoveToCell(3, 4), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), 3);
}

}  // namespace
