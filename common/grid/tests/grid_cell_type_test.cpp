// The cell types of a grid: the table of registered types, the rules of the built-in types that need
// no window, and the calls that follow the current cell.

#include <vector>

#include "cell_grid_test_support.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"

namespace {

class NumberedType : public CCellType {
 public:
  explicit NumberedType(int id) { id_ = id; }
  int OnMessage(UINT message, LPARAM parameter) override { return static_cast<int>(message + parameter); }
};

TEST(CellTypeTable, TheBuiltInTypesAnswerTheirIdsAndAnUnknownIdGetsTheStandardType) {
  CCellGrid grid;
  const std::pair<int, int> types[] = {{kCellTypeCheckBox, 0},   {kCellTypeDropList, 1}, {kCellTypeArrow, 0},
                                       {kCellTypeScaledText, 1}, {kCellTypeProgress, 0}, {kCellTypeButton, 1}};
  for (const auto& [id, editable] : types) {
    EXPECT_EQ(grid.GetCellType(id)->GetId(), id);
    EXPECT_EQ(grid.GetCellType(id)->IsEditable(), editable) << id;
  }
  CCellType* standard = grid.GetCellType(0);
  EXPECT_EQ(standard->GetId(), 0);
  EXPECT_EQ(grid.GetCellType(77), standard);
  EXPECT_EQ(grid.GetCellType(-1), standard);
  CGridCell cell;
  EXPECT_EQ(grid.CellTypeOf(cell), standard);  // unset type
}

TEST(CellTypeTable, RegisteredTypesAreFoundByIdAndRemovedEntriesAreReused) {
  CCellGrid grid;
  NumberedType first(40);
  NumberedType second(41);
  EXPECT_EQ(grid.AddCellType(&first), 40);
  EXPECT_EQ(first.Grid(), &grid);
  EXPECT_EQ(grid.GetCellType(40), &first);
  EXPECT_EQ(grid.CellTypeMessage(40, 5, 7), 12);
  EXPECT_EQ(grid.CellTypeMessage(0, 5, 7), kCellTypeNotHandled);
  EXPECT_EQ(grid.RemoveCellType(40), 0);
  EXPECT_EQ(grid.RemoveCellType(40), 1);
  EXPECT_EQ(grid.GetCellType(40)->GetId(), 0);
  // A built-in type can be removed too; its cells fall back to the standard type.
  EXPECT_EQ(grid.RemoveCellType(kCellTypeArrow), 0);
  EXPECT_EQ(grid.GetCellType(kCellTypeArrow)->GetId(), 0);
  EXPECT_EQ(grid.AddCellType(&second), 41);
  EXPECT_EQ(grid.GetCellType(41), &second);
  EXPECT_EQ(grid.SetCellTypeEditable(41, 0), 0);
  EXPECT_EQ(second.IsEditable(), 0);
}

TEST(CellTypes, AButtonAndADropListLeaveTheirButtonOutOfTheEditor) {
  CCellGrid grid;
  for (int id : {kCellTypeButton, kCellTypeDropList}) {
    RECT rect{10, 10, 110, 30};
    EXPECT_EQ(grid.GetCellType(id)->AdjustEditRect(&rect), 1);
    EXPECT_EQ(rect.right, 110 - GetSystemMetrics(SM_CXVSCROLL) - 1) << id;
  }
  RECT rect{10, 10, 110, 30};
  EXPECT_EQ(grid.GetCellType(0)->AdjustEditRect(&rect), 1);
  EXPECT_EQ(rect.right, 110);
}

TEST(CellTypes, AChoiceTextSplitsIntoTheItemsThatEndWithALineFeed) {
  const std::pair<const char*, std::vector<CString>> cases[] = {
      {"Apfel\nBirne", {"Apfel"}},
      {"Apfel\nBirne\n", {"Apfel", "Birne"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& [text, items] : cases) EXPECT_EQ(CDropListCellType::SplitItems(text), items) << text;
}

TEST(CellTypes, TheDropListStaysInsideTheCellArea) {
  // 40 items are placed as if 16 rows high: 16 x 12 + 2 = 194 pixels.
  const CRect list = CDropListCellType::ListRect(CRect(0, 100, 80, 120), 12, 40, 400, 300);
  EXPECT_EQ(list, CRect(10, 106, 90, 300));
  // Few items below a cell with room: right under it, moved 10 pixels right.
  EXPECT_EQ(CDropListCellType::ListRect(CRect(0, 0, 80, 20), 12, 2, 400, 300), CRect(10, 20, 90, 58));
  // In the last row the list moves up over the cell; at the right edge it moves left.
  EXPECT_EQ(CDropListCellType::ListRect(CRect(320, 280, 400, 300), 12, 2, 400, 300), CRect(320, 262, 400, 300));
  // Never above or left of the area.
  EXPECT_EQ(CDropListCellType::ListRect(CRect(0, 0, 80, 20), 12, 40, 60, 100).TopLeft(), CPoint(0, 0));
}

TEST(CellTypes, AProgressCellHoldsItsValueToZeroToAHundredAndShowsTheNumberFirst) {
  struct Case {
    const char* text;
    int percent;
    const char* label;
  };
  const Case cases[] = {{"150", 100, "100 %"}, {"-5", 0, "0 %"}, {"42", 42, "42 %"}, {"abc", 0, "0 %"}, {"", 0, "0 %"}};
  for (const Case& c : cases) {
    CGridCell cell;
    cell.SetText(c.text);
    EXPECT_EQ(CProgressCellType::Percent(cell), c.percent) << c.text;
    EXPECT_EQ(CProgressCellType::Label(cell), CString(c.label)) << c.text;
  }
  // Type style 1 shows the choice list instead.
  CGridCell named;
  named.SetText("60");
  named.SetTypeStyle(1);
  named.SetChoiceList("fast fertig");
  EXPECT_EQ(CProgressCellType::Label(named), CString("fast fertig"));
}

TEST(CellTypes, TheCheckBoxIsTwelvePixelsAtMostAndAbsentInALowCell) {
  EXPECT_EQ(CCheckBoxCellType::BoxRect(RECT{0, 0, 80, 20}), CRect(3, 4, 15, 16));
  EXPECT_EQ(CCheckBoxCellType::BoxRect(RECT{0, 0, 80, 40}).Width(), 12);
  EXPECT_EQ(CCheckBoxCellType::BoxRect(RECT{0, 0, 80, 10}).Width(), 4);
}

TEST_F(GridTest, ACheckBoxTogglesOnSpaceAndACommaDecimalCountsAsZero) {
  Fill(3, 3);
  grid_.SetCellTypeId(0, 0, kCellTypeCheckBox);
  grid_.SetCellText(0, 0, "0,7");  // the conversion stops at the comma: 0
  CCellType* box = grid_.GetCellType(kCellTypeCheckBox);
  UINT key = VK_SPACE;
  EXPECT_EQ(box->OnKeyDown(&key), kCellTypeHandled);
  CGridCell cell;
  grid_.GetCellRaw(0, 0, &cell);
  EXPECT_EQ(cell.GetNumber(), 1);
  EXPECT_EQ(box->OnKeyDown(&key), kCellTypeHandled);
  grid_.GetCellRaw(0, 0, &cell);
  EXPECT_EQ(cell.GetNumber(), 0);
  key = 'A';
  EXPECT_EQ(box->OnKeyDown(&key), kCellTypeNothingDone);
  // A cell of 10 pixels shows no box but still toggles.
  grid_.SetRowHeight(0, 10);
  key = VK_SPACE;
  EXPECT_EQ(box->OnKeyDown(&key), kCellTypeHandled);
  grid_.GetCellRaw(0, 0, &cell);
  EXPECT_EQ(cell.GetNumber(), 1);
}

TEST_F(GridTest, TheTypesOfTheOldAndTheNewCurrentCellHearOfTheMove) {
  Fill(3, 3);
  grid_.SetCellTypeId(1, 1, kCellTypeButton);
  CCellType* button = grid_.GetCellType(kCellTypeButton);
  CCellType* standard = grid_.GetCellType(0);
  ASSERT_EQ(grid_.MoveToCell(1, 1), 0);
  EXPECT_EQ(button->IsActive(), 1);
  EXPECT_EQ(RecordingGrid::Pair(button->ActiveColumn(), button->ActiveRow()), "1,1");
  EXPECT_EQ(standard->IsActive(), 0);  // left cell (0, 0)
  ASSERT_EQ(grid_.MoveToCell(2, 1), 0);
  EXPECT_EQ(button->IsActive(), 0);
  EXPECT_EQ(standard->IsActive(), 1);
}

TEST_F(GridTest, TheSpinButtonsReportTheirPressAndShowItUntilTheRelease) {
  Fill(3, 3);
  grid_.SetCellTypeId(0, 0, kCellTypeButton);
  auto* button = static_cast<CButtonCellType*>(grid_.GetCellType(kCellTypeButton));
  RECT rect{0, 0, 100, 20};
  POINT upper{95, 3};
  POINT lower{95, 17};
  POINT beside{20, 10};
  EXPECT_EQ(button->OnLeftClick(0, 0, 1, &rect, &beside), kCellTypeNothingDone);
  EXPECT_EQ(button->OnLeftClick(0, 0, 1, &rect, &upper), kCellTypeHandled);
  EXPECT_EQ(button->PressedHalf(), 1);
  POINT away{20, 10};
  EXPECT_EQ(button->OnMouseMove(&away, 1), kCellTypeHandled);
  EXPECT_EQ(button->PressedHalf(), 0);  // shown released while the mouse is off the strip
  EXPECT_EQ(button->OnMouseMove(&upper, 1), kCellTypeHandled);
  EXPECT_EQ(button->PressedHalf(), 1);
  EXPECT_EQ(button->OnLeftClick(0, 0, 0, &rect, &upper), kCellTypeHandled);
  EXPECT_EQ(button->PressedHalf(), 0);
  EXPECT_EQ(button->OnDoubleClick(0, 0, &rect, &lower), kCellTypeHandled);
  EXPECT_EQ(button->PressedHalf(), 2);
}

// On the screen a drop-list cell shows its button with the list's triangle, a spin cell its two buttons
// with theirs; printed each holds its text only, the buttons' place as white as the page.
template <typename CellType>
int BlackInTheButtons(bool printed) {
  CDC screen;
  EXPECT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 120, 20);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 120, 20, RGB(255, 255, 255));
  CellType type;
  CGridCell cell;
  cell.SetText("Portion");
  cell.SetBackColor(RGB(255, 255, 255));
  RECT rect{0, 0, 120, 20};
  if (printed)
    type.Print(&dc, &rect, &cell, 0, 20, 1.0, 1.0);
  else
    type.Draw(&dc, &rect, &cell, 0, 1);
  int black = 0;
  for (int x = 120 - type.ButtonWidth(); x < 120; ++x)
    for (int y = 0; y < 20; ++y) black += dc.GetPixel(x, y) == RGB(0, 0, 0);
  dc.SelectObject(old);
  return black;
}

TEST(CellTypes, ADropListPrintsItsTextWithoutItsButton) {
  EXPECT_GT(BlackInTheButtons<CDropListCellType>(false), 3) << "the triangle on the screen";
  EXPECT_EQ(0, BlackInTheButtons<CDropListCellType>(true)) << "nothing of the button on the page";
}

// A headline's days and level in the plan are spin cells: the page shows their numbers alone.
TEST(CellTypes, ASpinPrintsItsTextWithoutItsButtons) {
  EXPECT_GT(BlackInTheButtons<CButtonCellType>(false), 3) << "the triangles on the screen";
  EXPECT_EQ(0, BlackInTheButtons<CButtonCellType>(true)) << "nothing of the buttons on the page";
}

TEST(CellTypes, ScaledTextFitsTheWidthAndSurvivesAnEmptyText) {
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
  const int height = CScaledTextCellType::FitHeight(&dc, "Arial", "Mittagessen", 120, 400);
  CFont font;
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  CFont* previous = dc.SelectObject(&font);
  EXPECT_LE(dc.GetTextExtent("Mittagessen").cx, 120);
  dc.SelectObject(previous);
  EXPECT_GT(height, 10);
  // Never above the cell's height, never below 2.
  EXPECT_EQ(CScaledTextCellType::FitHeight(&dc, "Arial", "Mittagessen", 120, 9), 9);
  EXPECT_EQ(CScaledTextCellType::FitHeight(&dc, "Arial", "Mittagessen", 120, 0), 2);
  // An empty text has no length to divide by: it takes the cell's height.
  EXPECT_EQ(CScaledTextCellType::FitHeight(&dc, "Arial", "", 120, 18), 18);
}

// A number wider than its room keeps every digit in a smaller size of the font, down to two thirds; one
// that does not fit even so shows "#" signs across the room, never its last digits alone.
TEST(CellTypes, ARightAlignedNumberFitsSmallerOrShowsSigns) {
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
  CFont font;
  font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  CFont* previous = dc.SelectObject(&font);
  const CString sum("3281739340000000");
  const int full = dc.GetTextExtent(sum).cx;
  struct Case {
    const char* what;
    int room;
    bool same;
    bool smaller;
  };
  const Case cases[] = {
      {"room enough", full, true, false},
      {"a tenth too little", full * 9 / 10, false, true},
      {"half the room", full / 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CCellType::FittedText fitted = CCellType::FitRightAligned(&dc, sum, c.room);
    if (c.same) {
      EXPECT_EQ(sum, fitted.text);
      EXPECT_EQ(0, fitted.height);
    } else if (c.smaller) {
      EXPECT_EQ(sum, fitted.text) << "every digit";
      ASSERT_LT(fitted.height, 0);
      EXPECT_GE(fitted.height, -16);
      EXPECT_GE(-fitted.height * 3, 16 * 2) << "two thirds of the font at least";
      CFont smaller;
      smaller.CreateFont(fitted.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
      CFont* normal = dc.SelectObject(&smaller);
      EXPECT_LE(dc.GetTextExtent(sum).cx, c.room);
      dc.SelectObject(normal);
    } else {
      EXPECT_EQ(0, fitted.height);
      ASSERT_FALSE(fitted.text.IsEmpty());
      EXPECT_EQ(std::string(static_cast<std::size_t>(fitted.text.GetLength()), '#'), fitted.text.str());
      EXPECT_LE(dc.GetTextExtent(fitted.text).cx, c.room);
    }
  }
  dc.SelectObject(previous);
}

}  // namespace

namespace {

class ColorCountingType : public CCellType {
 public:
  int changes = 0;
  int OnSysColorChange() override { return ++changes; }
};

TEST_F(GridTest, AChangeOfTheSystemColoursReachesEveryRegisteredType) {
  ColorCountingType type;
  grid_.AddCellType(&type);
  grid_.SendMessage(0x0015 /* WM_SYSCOLORCHANGE */);
  EXPECT_EQ(type.changes, 1);
  grid_.RemoveCellType(type.GetId());
  grid_.SendMessage(0x0015);
  EXPECT_EQ(type.changes, 1);
}

}  // namespace
