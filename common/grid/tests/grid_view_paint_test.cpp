// The grid's windows painted offscreen: every cell type, a joined range, the headings and the scroll
// bars, checked at known pixels and kept as a picture for a person to look at.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

#include "framework/ansi_literal.h"
#include "grid_view_test_support.h"
#include "gui_dialogs/find_replace_dialog.h"
#include "test_paths.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kJoinBack = RGB(0, 160, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool IsReddish(COLORREF c) { return GetRValue(c) > 120 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// How many pixels of the rectangle (in the image) satisfy the test.
template <typename Test>
int Count(const QImage& image, const CRect& rect, Test test) {
  int found = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (test(RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)))) ++found;
    }
  return found;
}

class GridPaint : public GridViewTest {
 protected:
  // Columns of 80 pixels, rows of 20: the cell area is 334 x 264 with the vertical bar shown.
  void Build() {
    Fill(6, 30);
    for (int c = 0; c < 6; ++c) grid_.SetColumnWidth(c, 80);
    CGridCell heading;
    grid_.GetCellRaw(0, -1, &heading);
    heading.SetText("XXXXXX");
    heading.SetTextColor(kRed);
    grid_.SetCell(0, -1, &heading);
    grid_.SetCellText(1, -1, "Menge");

    grid_.SetCellText(0, 0, "Apfelsaft"_ansi);
    grid_.SetCellTypeId(1, 0, kCellTypeCheckBox);
    grid_.SetCellNumber(1, 0, 1);
    grid_.SetCellChoiceList(1, 0, "ja");
    grid_.SetCellTypeId(2, 0, kCellTypeDropList);
    grid_.SetCellText(2, 0, "Liste");
    grid_.SetCellTypeId(3, 0, kCellTypeArrow);
    grid_.SetCellTypeStyle(3, 0, kArrowTwoRight);
    grid_.SetCellTypeId(0, 1, kCellTypeScaledText);
    grid_.SetCellText(0, 1, "Gro\xDF");
    grid_.SetCellTypeId(1, 1, kCellTypeProgress);
    grid_.SetCellText(1, 1, "60");
    grid_.SetCellTypeId(2, 1, kCellTypeButton);
    grid_.SetCellText(2, 1, "12");
    grid_.SetCellTypeId(3, 1, 77);  // no such type: drawn as a standard cell
    grid_.SetCellText(3, 1, "Standard");

    grid_.JoinCells(0, 3, 2, 4);
    grid_.SetCellBackColor(0, 3, kJoinBack);
    grid_.SetCellText(0, 3, "verbunden");
  }
};

TEST_F(GridPaint, EveryCellTypeAJoinedRangeTheHeadingsAndTheScrollBarsAreDrawn) {
  Build();
  grid_.SetTabBarWidth(140);
  grid_.LayoutChildren();
  grid_.AddTab("Montag", 1);
  grid_.AddTab("Dienstag", 2);
  grid_.SetFocus();
  grid_.MoveToCell(0, 2);
  const QImage image = Picture();
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(gui::SaveWindowImage(grid_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/grid_view.png").c_str()));

  // The check box of cell (1, 0): its middle is crossed in black.
  RECT cell;
  ASSERT_EQ(grid_.GetCellRect(1, 0, &cell), 0);
  const CRect box = CCheckBoxCellType::BoxRect(cell);
  const CPoint middle = InGrid(grid_.Area(), box.CenterPoint().x, box.CenterPoint().y);
  EXPECT_EQ(PixelAt(image, middle), RGB(0, 0, 0));
  // The box's inside away from the cross stays the window colour.
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), box.left + 2, box.bottom - 3)), GetSysColor(COLOR_WINDOW));

  // The focus frame of the current cell (0, 2): a dotted frame two pixels wide inside its border.
  ASSERT_NE(grid_.Area().FocusRect().left, -1);
  const CRect focus = grid_.Area().FocusRect();
  CRect top(InGrid(grid_.Area(), focus.left, focus.top), CSize(focus.Width(), 2));
  EXPECT_GT(Count(image, top, [](COLORREF c) { return c != kWhite; }), focus.Width() / 3);

  // The heading of column 0 writes its text in its own colour.
  CRect heading;
  ASSERT_EQ(grid_.TopHeading().GetColumnHeadingRect(0, &heading, FALSE), 0);
  const CRect in_grid(InGrid(grid_.TopHeading(), heading.left, heading.top), heading.Size());
  EXPECT_GT(Count(image, in_grid, IsReddish), 10);

  // The joined range is one green block over three columns and two rows, its borders inside only.
  ASSERT_EQ(grid_.GetCellRect(0, 3, &cell), 0);
  EXPECT_EQ(CRect(cell), CRect(0, 60, 240, 100));
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), 100, 70)), kJoinBack);  // where columns 0 and 1 meet
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), 230, 95)), kJoinBack);

  // The progress bar fills 60 percent in the highlight colour.
  ASSERT_EQ(grid_.GetCellRect(1, 1, &cell), 0);
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), cell.left + 40, cell.top + 17)), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), cell.left + 70, cell.top + 17)), GetSysColor(COLOR_WINDOW));

  // The vertical scroll bar is there (30 rows do not fit) and painted.
  EXPECT_TRUE(grid_.VScrollBar().IsWindowVisible());
  CRect bar;
  grid_.VScrollBar().GetWindowRect(&bar);
  EXPECT_EQ(bar.Width(), GetSystemMetrics(SM_CXVSCROLL));
}

// A right-aligned number wider than its cell is never drawn with its first digits cut off at the cell's
// left edge: a little too wide it is drawn smaller, far too wide the cell shows "#" signs; either way the
// cell's left margin stays its background and the cell shows something.
TEST_F(GridPaint, ANumberWiderThanItsCellIsNeverDrawnCutAtTheLeft) {
  Fill(3, 3);
  for (int c = 0; c < 3; ++c) grid_.SetColumnWidth(c, 80);
  const char* texts[] = {"1234567890123", "3281739340000000000000000"};
  for (int row = 0; row < 2; ++row) {
    grid_.SetCellText(1, row, texts[row]);
    grid_.SetCellAlignment(1, row, kGridAlignRight | kGridAlignVCenter);
  }
  const QImage image = Picture();
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(texts[row]);
    RECT cell;
    ASSERT_EQ(grid_.GetCellRect(1, row, &cell), 0);
    const COLORREF back = PixelAt(image, InGrid(grid_.Area(), cell.left + 40, cell.top + 1));
    const CRect left_margin(InGrid(grid_.Area(), cell.left + 1, cell.top + 2), CSize(2, cell.bottom - cell.top - 4));
    EXPECT_EQ(0, Count(image, left_margin, [&](COLORREF c) { return c != back; })) << "ink at the left edge";
    const CRect inside(InGrid(grid_.Area(), cell.left + 3, cell.top + 2), CSize(74, cell.bottom - cell.top - 4));
    EXPECT_GT(Count(image, inside, [&](COLORREF c) { return c != back; }), 20) << "the cell shows its value";
  }
}

TEST_F(GridPaint, TheFocusFrameStaysWhileTheFindDialogHasTheFocus) {
  Build();
  grid_.MoveToCell(0, 2);
  ::SetFocus(0);
  grid_.Area().Invalidate();
  Picture();
  EXPECT_EQ(grid_.Area().FocusRect().left, -1);  // without the focus the cell shows no frame

  ASSERT_EQ(grid_.FindDialog(), 0);
  ASSERT_TRUE(grid_.IsFindDialogOpen());
  grid_.Area().Invalidate();
  Picture();
  EXPECT_NE(grid_.Area().FocusRect().left, -1);
  grid_.GetFindDialog()->DestroyWindow();
}

TEST_F(GridPaint, AJoinedRangeIsDrawnOnceWithItsOriginsLookWhenOnlyItsRightPartIsQueued) {
  Build();
  Picture();
  grid_.SetCellBackColor(0, 3, RGB(0, 0, 200));
  // Only the right column of the range is asked for; the whole range takes the origin's new colour.
  grid_.RedrawRange(2, 3, 2, 4);
  const QImage image = Picture();
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), 20, 95)), RGB(0, 0, 200));
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), 230, 90)), RGB(0, 0, 200));
}

TEST_F(GridPaint, AGridWithoutRowsShowsOnlyTheDefaultBackColour) {
  grid_.SetColumnCount(3);
  const QImage image = Picture();
  CRect area;
  grid_.Area().GetClientRect(&area);
  const COLORREF back = State().defaultCell->GetBackColor();
  const CRect in_grid(InGrid(grid_.Area(), 0, 0), area.Size());
  EXPECT_EQ(Count(image, in_grid, [&](COLORREF c) { return c != back; }), 0);
}

TEST_F(GridPaint, DoubleBufferingPaintsTheSamePicture) {
  Build();
  grid_.SetFocus();
  const QImage direct = Picture();
  ASSERT_EQ(grid_.SetDoubleBuffer(1), 0);
  grid_.Area().Invalidate(FALSE);
  const QImage buffered = Picture();
  EXPECT_EQ(direct, buffered);
}

// A paint pass keeps one painter for all its cells; a pass for every cell must leave the same bytes.
TEST_F(GridPaint, OnePassAndAPassForEveryCellPaintTheSameBytes) {
  Build();
  CFont decorated;
  decorated.CreateFont(-15, 0, 0, 0, FW_BOLD, TRUE, TRUE, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  grid_.SetCellFont(0, 2, &decorated, 0);
  grid_.SetCellText(0, 2, "unterstrichen");
  grid_.SetFocus();
  grid_.Area().Invalidate(FALSE);
  const QImage one_pass = Picture();

  CRect area;
  grid_.Area().GetClientRect(&area);
  CClientDC(&grid_.Area()).FillSolidRect(&area, RGB(1, 2, 3));
  int last_column = 0, last_row = 0;
  ASSERT_EQ(grid_.HitTestCell(area.right - 1, area.bottom - 1, &last_column, &last_row), 0);
  for (int row = State().topRow; row <= last_row; ++row)
    for (int column = State().leftColumn; column <= last_column; ++column) {
      grid_.RedrawCell(column, row);
      grid_.Area().UpdateWindow();
    }
  const QImage cell_by_cell = Picture();
  ASSERT_EQ(one_pass.size(), cell_by_cell.size());
  EXPECT_EQ(0, std::memcmp(one_pass.constBits(), cell_by_cell.constBits(), one_pass.sizeInBytes()));
}

// A scroll moves the drawn cells and paints only what came into view: the picture must be the one a
// full repaint of the new position gives, with and without the off-screen bitmap.
TEST_F(GridPaint, AScrolledPictureIsTheFullRepaintOfTheNewPosition) {
  Build();
  grid_.SetFocus();
  grid_.MoveToCell(1, 2);
  struct Step {
    const char* what;
    std::function<void()> scroll;
  };
  const Step steps[] = {
      {"a row down", [&] { grid_.ScrollRows(kMoveLineDown); }},
      {"a page down", [&] { grid_.ScrollRows(kMovePageDown); }},
      {"three rows up", [&] { grid_.ScrollRowsBy(-3); }},
      {"a column right", [&] { grid_.ScrollColumns(kMoveLineDown); }},
      {"the current cell down", [&] { grid_.MoveByKey(VK_DOWN, 0, 1); }},
      {"a row up", [&] { grid_.ScrollRows(kMoveLineUp); }},
      {"a column left", [&] { grid_.ScrollColumns(kMoveLineUp); }},
  };
  for (const int double_buffer : {0, 1}) {
    int scrolls = 0;
    ASSERT_EQ(grid_.SetDoubleBuffer(double_buffer), 0);
    grid_.SetTopRow(0);
    grid_.InvalidateAll();
    Picture();
    for (const Step& step : steps) {
      const int top = State().topRow, left = State().leftColumn;
      step.scroll();
      const QImage scrolled = Picture();
      grid_.InvalidateAll();
      const QImage repainted = Picture();
      if (top != State().topRow || left != State().leftColumn) ++scrolls;
      EXPECT_EQ(repainted, scrolled) << step.what << (double_buffer ? " (double-buffered)" : "");
    }
    EXPECT_GE(scrolls, 5);
  }
}

TEST_F(GridPaint, ACellOfAProgramsDrawHookIsDrawnByTheHookAlone) {
  Build();
  int calls = 0;
  grid_.GetCellType(kCellTypeStandard)->SetDrawHook([&](CDC* dc, const RECT& rect, CGridCell&, int, int, CCellType&) {
    ++calls;
    dc->FillSolidRect(&rect, RGB(255, 0, 255));
  });
  CGridCell cell;
  grid_.GetCellRaw(4, 0, &cell);
  auto* words = static_cast<std::uint32_t*>(cell.AllocExtraData(20));
  std::fill(words, words + 5, 0u);
  words[1] = 1;
  grid_.SetCell(4, 0, &cell);
  grid_.Area().Invalidate(FALSE);
  const QImage image = Picture();
  EXPECT_GE(calls, 1);
  RECT rect;
  grid_.GetCellRect(4, 0, &rect);
  EXPECT_EQ(PixelAt(image, InGrid(grid_.Area(), rect.left + 10, rect.top + 5)), RGB(255, 0, 255));
  // A cell without the mark keeps the standard drawing.
  grid_.GetCellRect(3, 2, &rect);
  EXPECT_NE(PixelAt(image, InGrid(grid_.Area(), rect.left + 10, rect.top + 5)), RGB(255, 0, 255));
  grid_.GetCellType(kCellTypeStandard)->SetDrawHook(nullptr);
}

}  // namespace
