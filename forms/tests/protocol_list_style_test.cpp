// The protocol lists' style on a list in a test window: row heights from the stored grid and heading
// fonts, heading rows formatted and joined, the width scaling, the font messages, and the heading menu.

#include "lists/protocol_list_style.h"

#include <vector>

#include "common/grid/grid_cell.h"
#include "forms_fixture.h"
#include "gui_display/menu.h"
#include "lists/form_list.h"
#include "tamsil/tamsil.h"

namespace {

// The height is negative, which in a LOGFONT means character height rather than cell height.
// snprintf cuts a face name that is too long and still terminates it.
LOGFONT Font(LONG height, const char* face = "Arial") {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = 400;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return font;
}

// Row 1 carries "U" in column 0 and stands for a heading, while rows 0 and 2 carry "B" and stand
// for items. The default row height is read before any style can change it. Stored fonts outlast a
// test, so they are reset both before and after each one.
class ProtocolListStyleTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(frame_.CreateEx(0, "", "Liste", WS_POPUP | WS_VISIBLE, RECT{10, 10, 610, 310}, nullptr, 0));
    ASSERT_EQ(TRUE, list_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 300}, &frame_, 1408));
    for (int row = 0; row < 3; ++row) list_.CCellGrid::SetCellText(0, row, row == 1 ? "U" : "B");
    default_height_ = list_.GetDefaultRowHeight();
    StoreFonts(nullptr, nullptr);
  }
  void TearDown() override {
    StoreFonts(nullptr, nullptr);
    list_.DestroyWindow();
    frame_.DestroyWindow();
    FormsTest::TearDown();
  }
  // Null: the standard font and nothing stored.
  static void StoreFonts(const LOGFONT* grid, const LOGFONT* heading) {
    // With a null argument the setters still get a valid pointer, to a zeroed font.
    const LOGFONT none{};
    KTSetFontVerzStddGridUse(grid ? 0 : 1, grid ? grid : &none);
    KTSetFontVerzStddUetrUse(heading ? 0 : 1, heading ? heading : &none);
  }
  int RowHeight(int row) {
    int height = 0;
    list_.CCellGrid::GetRowHeight(row, &height);
    return height;
  }

  CWnd frame_;
  CFormList list_{3, 13, 0xFFE4E4};
  int default_height_ = 0;
};

// Heading height grows with the heading font: 34 against the base of 17 doubles 30 to 60. The grid
// font leaves headings alone. Courier New at 17 keeps the default item height, so the size decides
// and not the face, yet it no longer counts as the default font.
TEST_F(ProtocolListStyleTest, RowHeightsFollowTheStoredFonts) {
  const LOGFONT heading34 = Font(-34), grid17 = Font(-17, "Courier New"), grid20 = Font(-20);
  const struct {
    const LOGFONT* grid;
    const LOGFONT* heading;
    int heading_height;
    bool scaled_items;
  } cases[] = {
      {nullptr, nullptr, 30, false},
      {nullptr, &heading34, 60, false},
      {&grid17, nullptr, 30, false},
      {&grid20, nullptr, 30, true},
  };
  for (const auto& c : cases) {
    StoreFonts(c.grid, c.heading);
    CUeTrListStyle style;
    // InitFonts writes its item height into the list as the new default, so without this reset a
    // scaled height would become the base of a later case.
    list_.SetDefaultRowHeight(default_height_);
    EXPECT_EQ(c.heading_height, style.InitFonts(&list_));
    // With a default height of 17, for example, this is 20 * 17 / 17 * 1.3 = 26. The cast drops
    // any fraction.
    const int items = c.scaled_items ? static_cast<int>(20.0 * default_height_ / 17 * 1.3) : default_height_;
    EXPECT_EQ(items, style.ItemRowHeight());
    EXPECT_EQ(items, list_.GetDefaultRowHeight());
    style.ApplyRowHeights(&list_);
    EXPECT_EQ(items, RowHeight(0));
    EXPECT_EQ(c.heading_height, RowHeight(1));
    EXPECT_EQ(c.grid == nullptr, style.IsGridFontDefault());
    EXPECT_EQ(c.heading == nullptr, style.IsHeadingFontDefault());
  }
}

// InitFonts has to run after the font is stored, hence a second style object. For size 34 the
// width is 34 * 68 / 17 * 1.15 = 156.4, cut to 156; the factor differs from the 1.3 used for row
// heights.
TEST_F(ProtocolListStyleTest, ColumnWidthsScaleOnlyForAnotherGridFont) {
  CUeTrListStyle plain;
  plain.InitFonts(&list_);
  EXPECT_EQ(68, plain.ScaleWidth(68));
  const LOGFONT grid = Font(-34);
  StoreFonts(&grid, nullptr);
  CUeTrListStyle scaled;
  scaled.InitFonts(&list_);
  EXPECT_EQ(static_cast<int>(34.0 * 68 / 17 * 1.15), scaled.ScaleWidth(68));
}

TEST_F(ProtocolListStyleTest, AHeadingRowHidesItsKeyAndJoinsItsText) {
  CUeTrListStyle style;
  style.InitFonts(&list_);
  style.FormatHeadingRow(&list_, 1, 0);
  CGridCell key, text;
  list_.GetCell(0, 1, &key);
  list_.GetCell(5, 1, &text);
  // The key's text has the same grey that the heading text has as its background, which is what
  // hides the key while it stays in the cell.
  EXPECT_EQ(0xC0C0C0u, key.GetTextColor());
  EXPECT_EQ(0xFF00FFu, key.GetHighlightTextColor());
  EXPECT_EQ(0x60420Bu, text.GetTextColor());
  EXPECT_EQ(0xC0C0C0u, text.GetBackColor());
  // Column and row go in as a cell of the range and come back as its start, so the join must begin
  // at 5 itself and run through 12.
  int column = 5, row = 1, last_column = 0, last_row = 0;
  list_.GetJoinRange(&column, &row, &last_column, &last_row);
  EXPECT_EQ(5, column);
  EXPECT_EQ(12, last_column);
}

TEST_F(ProtocolListStyleTest, AFontMessageChangesTheCurrentFontAndTheHeights) {
  CUeTrListStyle style;
  style.InitFonts(&list_);
  const LOGFONT heading = Font(-34);
  // The message alone must bring row 1 to its new height; no ApplyRowHeights call follows.
  style.OnFontMessage(&list_, 2021, &heading);
  EXPECT_FALSE(style.IsHeadingFontDefault());
  EXPECT_EQ(60, style.HeadingRowHeight());
  EXPECT_EQ(60, RowHeight(1));
  // Stored as the user's heading choice.
  style.SaveFonts();
  // Reading back through the library call checks the stored font and not just the style's own
  // copy.
  LONG stored = 0;
  LOGFONT read;
  EXPECT_EQ(0, KTGetFontVerzStddUetrUse(&stored, &read));
  EXPECT_EQ(1, stored);
  EXPECT_EQ(-34, read.lfHeight);
}

TEST_F(ProtocolListStyleTest, TheHeadingInsertIsGreyedWithoutHeadingsAlsoWhenEditable) {
  std::vector<UINT> offered;
  // The chooser notes the offered ids and picks nothing by returning 0. It holds a reference to
  // the vector, which therefore has to be declared first.
  gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) {
    for (const gui::PopupMenuItem& item : request.items) offered.push_back(item.id);
    return 0u;
  });
  for (const int editable : {1, 0}) {
    CUeTrListStyle style;
    style.BuildHeadingMenu(editable);
    offered.clear();
    // Both calls add to the same vector, so the expected ids are those of the two together: a
    // single edit id when editable, none otherwise. The results 0 and 1 follow the fourth
    // argument.
    EXPECT_EQ(0, style.TrackHeadingMenu(CFK(nullptr, 'b'), RECT{0, 0, 10, 10}, POINT{1, 1}, 0, &frame_));
    EXPECT_EQ(1, style.TrackHeadingMenu(CFK(nullptr, 'b'), RECT{0, 0, 10, 10}, POINT{1, 1}, 1, &frame_));
    const std::vector<UINT> expected = editable ? std::vector<UINT>{kHeadingMenuEdit} : std::vector<UINT>{};
    EXPECT_EQ(expected, offered) << editable;
  }
}

TEST_F(ProtocolListStyleTest, WithoutTheHeadingDialogsNothingIsChosen) {
  CUeTrListStyle style;
  CPointerArray keys;
  EXPECT_EQ(2, style.SelectHeadings(&frame_, CFK(nullptr, 'b'), keys, 0));
  EXPECT_EQ(2, style.EditHeadings(&frame_, CFK(nullptr, 'b'), CFK(nullptr, 'b'), keys, 0));
  // One key must give exactly one insert item, with position 1 and a record. The key is allocated
  // with new and goes to FreeKeyList at the end, which must leave the list empty.
  keys.Add(new CFK("UA0     U000001", 'U'));
  UndoEntries items;
  CUeTrListStyle::MakeInsertItems(keys, items);
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(1, items[0]->position);
  EXPECT_NE(nullptr, items[0]->record);
  CUeTrListStyle::FreeKeyList(keys);
  EXPECT_EQ(0, keys.GetCount());
}

}  // namespace
