// The list window of the forms in a test window: keys of rows, whole-row selection, Ctrl+A from the key
// state, editing on double click, the collected selection and the common context menu.

#include "lists/form_list.h"

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "common/arrays/growable_arrays.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

// Overrides the list's hooks so that a test can set what they answer and read afterwards what the
// list called them with. The menu path runs from a right click, which builds the menu, over the
// query that lets it open, to the chosen command.
class ProbeList : public CFormList {
 public:
  ProbeList() : CFormList(4, 5, RGB(255, 255, 224)) {}
  void OnGridSetup() override {
    CFormList::OnGridSetup();
    SetOptionFlag(1);
  }
  void OnCellRightClick(int, int row, int down, RECT*, POINT*, int) override {
    // Acts on the press and ignores the release, so that one click builds the menu once.
    if (!down) return;
    const CString text = GetCellText(0, row);
    // The type is the first character of column 0. An empty cell has none, and a blank is passed
    // in its place.
    menu_result = BuildContextMenu(text.IsEmpty() ? ' ' : text[0], row, form_template, editable, 1);
  }
  // A build that answered 0 lets the menu open. Since menu_result starts at 1, no menu can open
  // before one has been built.
  int OnPopupMenuQuery(int, int, int) override { return menu_result == 0 ? 1 : 0; }
  void OnContextMenuCommand(int command) override { commands.push_back(command); }
  int GetRowItem(CClipItem& item, int row) override {
    // Stores the row number in the item so that a test can tell which row an item was made from.
    item.Value1 = row;
    return 0;
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Noted before the base class handles the message, so the order in posted is the order of
    // arrival.
    if (message == WM_USER) posted.push_back({wparam, lparam});
    return CFormList::WindowProc(message, wparam, lparam);
  }

  int form_template = 230;
  int editable = 1;
  int menu_result = 1;
  std::vector<int> commands;
  std::vector<std::pair<WPARAM, LPARAM>> posted;
};

class FormListTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    // A static flag shared by all grids; a value left over from an earlier test would swallow the
    // first mouse release of this one.
    CCellGrid::ignore_next_release = 0;
    // A Ctrl whose release an earlier test's editor never saw would keep Enter in its row.
    CGridEditor::SetCtrlDown(false);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Liste", WS_POPUP | WS_VISIBLE, RECT{10, 10, 460, 210}, nullptr, 0));
    ASSERT_EQ(list_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 450, 200}, &frame_, 100), TRUE);
    // Column 0 holds the type, column 1 the provider, and columns 2 to 4 together the rest of the
    // key: row 0 gives "0" + "1" + "ABCDE" = "01ABCDE". Row 3 is a heading with no key parts.
    const char* rows[4][5] = {{"R", "A0", "0", "1", "ABCDE"},
                              {"X", "A1", "2", "3", "XYZ12"},
                              {"B", "BL", "S", "1", "23456"},
                              {"U", "", "", "", ""}};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column) list_.SetCellText(column, row, rows[row][column]);
    list_.SetCellText(5, 0, "Apfelkuchen");
    // Five columns of 80 pixels make 400, which fits the 450-pixel window, so the clicks on cell
    // centres land on visible cells.
    for (int column = 0; column < 5; ++column) list_.SetColumnWidth(column, 80);
    Pump();
  }
  void TearDown() override {
    // Keys still held down belong to the simulated input and not to the window, and would
    // otherwise reach the next test.
    gui::input::ResetState();
    FormsTest::TearDown();
  }
  POINT CellCenter(int column, int row) {
    RECT rect{};
    list_.GetCellRect(column, row, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  HWND Area() { return list_.Area().m_hWnd; }
  std::vector<int> SelectedRows() {
    CPointerArray rows;
    int current = 0, first = 0;
    list_.GetSelectedRows(rows, &current, &first);
    std::vector<int> result;
    // The array carries row numbers cast to pointers. They are turned back into numbers and must
    // not be followed or deleted.
    for (int i = 0; i < rows.GetSize(); ++i) result.push_back(static_cast<int>(reinterpret_cast<INT_PTR>(rows[i])));
    return result;
  }

  CWnd frame_;
  ProbeList list_;
};

TEST_F(FormListTest, ReadsRowKeysFromOneColumnOrFromItsParts) {
  // Three parts make a key of the first part's type; one part a key of type b; none or two the empty key.
  struct Case {
    const char* column0;
    const char* provider;
    const char* ident;
  };
  const Case cases[] = {
      {"R  A0   0ABCDEF", "A0", "0ABCDEF"},  // runs of blanks separate once
      {"R A0 0ABCDEF extra", "A0", "0ABCDEF"},
      {"R A0 0ABCDEFGHIJKLM", "A0", "0ABCDEFGH"},  // a part beyond 9 characters is cut
      {"R A0", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"1234567", nullptr, "1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column0);
    list_.SetCellText(0, 0, c.column0);
    CFK key;
    // The key is delivered twice, through the pointer and as the return value, and both have to
    // agree.
    const CFK result = list_.GetRowKeyFromCells(&key, 0, 0);
    EXPECT_EQ(key, result);
    // Without a provider the expected key has type b, with the identifier or, where that is null
    // as well, with nothing in it. With a provider, SetParts then fills in a key of type R.
    CFK expected(c.provider ? nullptr : c.ident, 'b');
    if (c.provider) expected.SetParts('R', c.provider, c.ident, "    ");
    EXPECT_EQ(key, expected);
  }
  list_.SetCellText(0, 0, "R");
  // With one letter in column 0 the key is put together from the separate columns instead.
  CFK parts;
  list_.GetRowKey(&parts, 0, 1);
  CFK expected;
  expected.SetParts('R', "A0", "01ABCDE", "    ");
  EXPECT_EQ(parts, expected);
  list_.MoveToCell(0, 2);
  // Row -1 stands for the current row, which MoveToCell has just set to 2, hence the type B.
  list_.GetRowKey(&parts, -1, 1);
  EXPECT_EQ(parts.GetTypeChar(), 'B');
}

TEST_F(FormListTest, TellsHeadingRowsAndTwoDigitIdentifiers) {
  struct Case {
    const char* column0;
    int heading;
    int no_two_digit;
  };
  // A heading is exactly the capital "U", without a trailing blank. A two-digit identifier has two
  // characters and begins with a digit: "9A" counts, while "012" is too long and "A1" begins with
  // a letter.
  const Case cases[] = {{"U", 1, 1},  {"u", 0, 1},   {"U ", 0, 1}, {"01", 0, 0},
                        {"9A", 0, 0}, {"012", 0, 1}, {"A1", 0, 1}};
  // Gives the other rows a text that is neither kind, so that row 0 alone decides the answer.
  for (int row = 1; row < 4; ++row) list_.SetCellText(0, row, "XYZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column0);
    list_.SetCellText(0, 0, c.column0);
    EXPECT_EQ(list_.IsHeadingRow(0), c.heading);
    EXPECT_EQ(CFormList::HasNoTwoDigitRow(&list_), c.no_two_digit);
  }
  // No list, and a list without rows, both answer 1 like a list that has no such identifier.
  EXPECT_EQ(CFormList::HasNoTwoDigitRow(nullptr), 1);
  list_.DeleteAllRows();
  EXPECT_EQ(list_.GetRowCount(), 0);
  EXPECT_EQ(CFormList::HasNoTwoDigitRow(&list_), 1);
}

TEST_F(FormListTest, AnswersInputByKeysAndClicks) {
  enum Input { kCtrlAKeyDown, kCtrlAChar, kAAlone, kClickOneRow, kClickTwoRows, kDoubleClick0, kDoubleClick1 };
  struct Case {
    const char* name;
    Input input;
    std::vector<int> rows;
    int multi_row;
    bool editing;
  };
  const Case cases[] = {
      {"Ctrl+A key down selects every row", kCtrlAKeyDown, {0, 1, 2, 3}, 1, false},
      {"Ctrl+A character selects every row", kCtrlAChar, {0, 1, 2, 3}, 1, false},
      {"A alone changes nothing", kAAlone, {1}, 0, false},
      {"a click selects the whole row", kClickOneRow, {2}, 0, false},
      {"a Ctrl click adds a second row", kClickTwoRows, {1, 3}, 1, false},
      {"a double click in the first column edits nothing", kDoubleClick0, {1}, 0, false},
      {"a double click in the second column edits", kDoubleClick1, {1}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same state: row 1 selected by a click, and the focus in the list.
    // That is why "A alone" expects row 1 to remain.
    list_.ClearSelection();
    gui::input::Click(Area(), CellCenter(0, 1));
    Pump();
    list_.SetFocus();
    switch (c.input) {
      case kCtrlAKeyDown:
        gui::input::KeyPress(frame_.m_hWnd, 'A', MK_CONTROL);
        break;
      case kCtrlAChar:
        // The character alone, while both keys are down: the key-down handler plays no part.
        gui::input::KeyPress(frame_.m_hWnd, VK_CONTROL, MK_CONTROL);
        gui::input::KeyPress(frame_.m_hWnd, 'A', MK_CONTROL);
        // Undoes what the key press has just selected. The character 1, which Ctrl+A produces,
        // must then select all rows by itself.
        list_.ClearSelection();
        ::SendMessage(Area(), WM_CHAR, 1, 1);
        break;
      case kAAlone:
        gui::input::KeyPress(frame_.m_hWnd, 'A', 0, "a");
        break;
      case kClickOneRow:
        gui::input::Click(Area(), CellCenter(1, 2));
        break;
      case kClickTwoRows:
        // Row 1 is still selected from the start of the case, so adding row 3 with Ctrl gives the
        // rows 1 and 3.
        gui::input::Click(Area(), CellCenter(2, 3), VK_LBUTTON, MK_CONTROL);
        break;
      case kDoubleClick0:
      case kDoubleClick1: {
        const POINT point = CellCenter(c.input == kDoubleClick0 ? 0 : 1, 1);
        // The same order as a real double click: a full click, then the double-click message in
        // place of the second press, then the release.
        gui::input::Click(Area(), point);
        gui::input::MouseDoubleClick(Area(), point);
        gui::input::MouseRelease(Area(), point);
        break;
      }
    }
    // Released after every case, pressed or not, because a Ctrl still held would turn the next
    // case's first click into an added selection.
    gui::input::KeyRelease(frame_.m_hWnd, 'A');
    gui::input::KeyRelease(frame_.m_hWnd, VK_CONTROL);
    Pump();
    EXPECT_EQ(SelectedRows(), c.rows);
    EXPECT_EQ(list_.IsMultiRowSelection(), c.multi_row);
    EXPECT_EQ(list_.Editor().IsEditPending(), c.editing);
    // The editor has a window only while it is open. Closing it keeps the edit of one case out of
    // the next.
    if (list_.Editor().m_hWnd) list_.Editor().CancelEdit();
  }
  EXPECT_TRUE(sink_.boxes().empty());
}

TEST_F(FormListTest, DiscardsTheEditedTextWhenTheCurrentCellChanges) {
  list_.MoveToCell(1, 0);
  ASSERT_EQ(list_.StartEdit(), 0);
  list_.Editor().SetWindowText("B9");
  // Leaves the cell without Enter. The typed "B9" is dropped, the editor's window goes away and
  // the cell still reads "A0".
  list_.MoveToCell(1, 2);
  Pump();
  EXPECT_FALSE(list_.Editor().IsEditPending());
  EXPECT_EQ(list_.Editor().m_hWnd, HWND{0});
  EXPECT_EQ(list_.GetCellText(1, 0), "A0");

  // Enter stores the text and the edit moves on to the next row.
  list_.MoveToCell(1, 0);
  ASSERT_EQ(list_.StartEdit(), 0);
  list_.Editor().SetWindowText("B9");
  ::SendMessage(list_.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_EQ(list_.GetCellText(1, 0), "B9");
  // The edit began in row 0, and Enter moved the current cell one row down.
  EXPECT_EQ(list_.GetCurrentRow(), 1);
}

TEST_F(FormListTest, CollectsTheSelectedRowsAsClipboardItems) {
  list_.SelectRow(0);
  list_.SelectRow(1);
  list_.SelectRow(2);
  CPointerArray keys, items, rows;
  // The keys and items are objects on the heap that the caller has to delete, as the loop below
  // does. The rows are plain numbers in pointer form.
  EXPECT_EQ(list_.GetSelectedItems(keys, 5, &items, 1, &rows), 3);
  ASSERT_EQ(items.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* key = static_cast<CFK*>(keys[i]);
    auto* item = static_cast<CClipItem*>(items[i]);
    EXPECT_EQ(*key, item->Key);
    // The round trip: a key read from a row must lead back to that same row.
    EXPECT_EQ(list_.FindRowByKey(*key), i);
    EXPECT_EQ(item->Value1, i);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(rows[i]), i);
    delete key;
    delete item;
  }
  EXPECT_TRUE(sink_.boxes().empty());

  // A caller's array that was not empty makes the count differ: the message, the count all the same.
  CPointerArray texts;
  texts.Add(new CString("alt"));
  EXPECT_EQ(list_.GetSelectedTexts(texts, 0), 3);
  ASSERT_EQ(texts.GetSize(), 4);
  // Index 0 is still the old text "alt", so the three rows follow at 1 to 3, and the last of them
  // is row 2 with "B".
  EXPECT_EQ(*static_cast<CString*>(texts[3]), "B");
  for (int i = 0; i < texts.GetSize(); ++i) delete static_cast<CString*>(texts[i]);
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].text, "Fehler MultiSelect: 4 != 3");
}

TEST_F(FormListTest, FindsRowsOnlyForKeysThatCanStandInAList) {
  // Row 3 gets the same parts as row 0 and differs in its type alone, which prepares the last
  // check of this test.
  const char* question[5] = {"?", "A0", "0", "1", "ABCDE"};
  for (int column = 0; column < 5; ++column) list_.SetCellText(column, 3, question[column]);
  list_.SetCellText(0, 2, "r");  // the type is found without regard to case, the parts with it
  list_.SetCellText(1, 2, "A0");
  CFK recipe;
  recipe.SetParts('R', "A0", "01ABCDE", "    ");
  EXPECT_EQ(list_.FindRowByKey(recipe), 0);
  CFK second;
  // Row 2 now reads r, A0, S, 1, 23456, which makes the tail "S123456".
  second.SetParts('R', "A0", "S123456", "    ");
  EXPECT_EQ(list_.FindRowByKey(second), 2);
  CFK other;
  // Case is ignored for the type but not for the provider: "a0" does not find the row with "A0".
  other.SetParts('R', "a0", "01ABCDE", "    ");
  EXPECT_EQ(list_.FindRowByKey(other), -1);
  CFK unknown = recipe;
  unknown.m_type = '?';
  // Row 3 holds exactly these cells and is still not found, because a type of "?" cannot stand in
  // a list.
  EXPECT_EQ(list_.FindRowByKey(unknown), -1);
}

TEST_F(FormListTest, OffersTheContextMenuByTypeTemplateAndEditing) {
  struct Case {
    const char* name;
    int row;
    int form_template;
    int editable;
    std::vector<UINT> enabled;
  };
  const Case cases[] = {
      {"a recipe in the ingredient form, not editable", 0, 141, 0, {4000, 4005, 4012, 4013, 4014, 4015}},
      {"a BLS extension in the consumption form",
       1,
       230,
       1,
       {4001, 4004, 4005, 4006, 4007, 4010, 4009, 4012, 4013, 4014, 4015, 4016, 4017}},
      {"a food in another form, not editable", 2, 213, 0, {4005, 4010, 4012, 4013}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.form_template = c.form_template;
    list_.editable = c.editable;
    std::vector<UINT> offered;
    // Answers in place of a user: it notes the ids that are offered and chooses the first. An
    // answer of 0 chooses nothing.
    gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) -> UINT {
      for (const gui::PopupMenuItem& item : request.items) offered.push_back(item.id);
      return request.items.empty() ? 0 : request.items[0].id;
    });
    gui::input::Click(Area(), CellCenter(0, c.row), VK_RBUTTON);
    Pump();
    EXPECT_EQ(offered, c.enabled);
  }
  // The recipe case chose "Gehe zum Rezept": the recipe is current and the list was told its row.
  CMenu& menu = list_.PopupMenu();
  char text[80] = {};
  // Builds the recipe's menu once more without opening it, so that its texts, separators and
  // greyed entries can be read directly.
  list_.BuildContextMenu('R', 0, 141, 0, 1);
  menu.GetMenuString(0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, T(3000222));
  EXPECT_NE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_NE(menu.GetMenuState(kSearchAndInsert, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // GetMenuState answers -1, all bits set, for a command that is not in the menu. The heading
  // entry is thus left out, whereas search and insert is present but grey.
  EXPECT_EQ(menu.GetMenuState(kInsertHeading, MF_BYCOMMAND), 0xFFFFFFFFu);
  CFK current;
  // Choosing the first entry made the recipe of row 0 the current one; its provider and tail are
  // those of the cells.
  KTGetIniRecipe2(&current);
  EXPECT_EQ(current.GetProvider(), "A0");
  EXPECT_EQ(current.GetKeyTail(), "01ABCDE");
  ASSERT_FALSE(list_.posted.empty());
  EXPECT_EQ(list_.posted[0], (std::pair<WPARAM, LPARAM>{KM_GOTO_RECIPE, 0}));
  // The other two chose commands the derived list carries out.
  EXPECT_EQ(list_.commands, (std::vector<int>{4005}));

  std::filesystem::create_directories(quillar_test::kArtifacts);
  // Puts a sort marker on column 1 so that the saved picture shows one.
  list_.SetSortMarker(1, 0);
  Pump();
  EXPECT_TRUE(gui::SaveWindowImage(frame_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/form_list.png").c_str()));
}

}  // namespace
