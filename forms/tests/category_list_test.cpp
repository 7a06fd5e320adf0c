// The category lists on real tables in a test window: filling, what the current category allows, new
// categories with free identifiers, renames through the input box, deletions with their questions, the
// selection collected for deleting, the recipe form's buttons.

#include "lists/category_list.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "core/bde_database.h"
#include "forms_fixture.h"
#include "framework/cstring.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "lists/form_list.h"
#include "progress/progress.h"
#include "recipes/recipe_management_form.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "startup_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

// Table behind CProviderRec. The fixture and some tests create it anew with
// CreateTableFromDefinition whenever they need to start without category rows.
constexpr LONG kProviderTable = 100006;

// The switch is read with the settings files only.
void SetProtectedEditing(LONG on) {
  KTWriteEditProtCategorys(on);
  KTReadIniFiles();
  // ASSERT_EQ leaves this helper, not the test that called it, so after a failed check here the
  // test still runs on with the old value of the switch.
  ASSERT_EQ(KTEditProtCategorys(), on);
}

// Joins the provider table and a two-column grid that shows it: column 0 holds the identifier,
// column 1 the name. Helpers that read or write the table and helpers that read the grid are kept
// apart, so a test can compare the two sides with each other.
class CategoryListTest : public FormsTest {
 protected:
  // The database must be open before the table can be created, and the frame must exist before the
  // grid, which is its child. The switch starts at 0, so the expected rights do not depend on what
  // an earlier run wrote to the settings.
  void SetUp() override {
    FormsTest::SetUp();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    ASSERT_EQ(1, CreateTableFromDefinition(kProviderTable, true));
    SetProtectedEditing(0);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Kategorien", WS_POPUP | WS_VISIBLE, RECT{10, 10, 310, 210}, nullptr, 0));
    ASSERT_EQ(list_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame_, 100), TRUE);
    list_.SetColumnWidth(0, 60);
    list_.SetColumnWidth(1, 220);
  }
  // The switch is put back because it is written to the settings, where a 1 set by a test would
  // outlive the fixture.
  void TearDown() override {
    SetProtectedEditing(0);
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }
  // Writes to the table alone. The grid does not show the row until Fill is called.
  static void AddCategory(const char* type, const char* identifier, const char* name) {
    CProviderRec provider(1);
    provider.FKType = type;
    provider.FKProvider = identifier;
    provider.ProviderName = name;
    ASSERT_TRUE(provider.Insert());
  }
  // The categories of a type as the table holds them: identifier to name.
  static std::map<std::string, std::string> Stored(const char* type) {
    std::map<std::string, std::string> rows;
    CProviderRec providers;
    // The same text as lower and upper bound keeps the range to one type. If no range can be set
    // the map comes back empty, which a test then sees as a type without categories.
    if (!providers.SetRange1(type, type)) return rows;
    for (BOOL more = providers.First(); more; more = providers.Next())
      rows[providers.FKProvider.c_str()] = providers.ProviderName.c_str();
    return rows;
  }
  // A map drops the row order and merges rows with equal identifiers. Tests that care about the
  // order use Identifiers() instead.
  std::map<std::string, std::string> Shown() {
    std::map<std::string, std::string> rows;
    for (int row = 0; row < list_.GetRowCount(); ++row)
      rows[list_.GetCellText(0, row).c_str()] = list_.GetCellText(1, row).c_str();
    return rows;
  }
  std::vector<std::string> Identifiers() {
    std::vector<std::string> identifiers;
    for (int row = 0; row < list_.GetRowCount(); ++row) identifiers.emplace_back(list_.GetCellText(0, row));
    return identifiers;
  }
  // Key and flag are reset first, so what a test reads afterwards was set by this call and is not
  // left over from an earlier fill.
  void Fill(char type, const CFK* current = nullptr) {
    key_ = CFK();
    found_ = 0;
    FillCategoryList(&list_, type, &key_, &found_, current);
  }
  // An identifier that is not in the list leaves the current cell where it was, without an error.
  // Tests therefore have to add the category and fill the list before they call this.
  void MakeCurrent(const char* identifier) {
    for (int row = 0; row < list_.GetRowCount(); ++row)
      if (list_.GetCellText(0, row) == identifier) list_.MoveToCell(0, row);
  }

  // Declared before the list, so it is destroyed after it: members go in reverse order of
  // declaration, and the grid is a child of this window.
  CWnd frame_;
  CFormList list_{0, 2, RGB(255, 255, 224)};
  CFK key_;
  int found_ = 0;
};

TEST_F(CategoryListTest, FillsTheListAndMakesTheCurrentObjectsCategoryCurrent) {
  AddCategory("C", "00", "Allgemein");
  AddCategory("C", "01", "Sport");
  AddCategory("R", "A0", "Rezepte");
  CFK client;
  // The object passed in is a whole client, number 00000042 in category 01. The fill takes the
  // category from it: row 1 becomes current, and the key that comes back has blanks where the
  // client number was.
  client.SetParts('C', "01", "00000042", "    ");
  Fill('C', &client);
  EXPECT_EQ(Shown(), (std::map<std::string, std::string>{{"00", "Allgemein"}, {"01", "Sport"}}));
  EXPECT_EQ(list_.GetCurrentRow(), 1);
  EXPECT_EQ(found_, 1);
  CFK expected;
  expected.SetParts('C', "01", "        ", "    ");
  EXPECT_EQ(key_, expected);

  // Without a current object the first row becomes current. For type R the expected key also
  // differs in shape: its number part begins with a 0, where the client key above has blanks.
  Fill('R');
  EXPECT_EQ(Identifiers(), (std::vector<std::string>{"A0"}));
  EXPECT_EQ(list_.GetCurrentRow(), 0);
  expected.SetParts('R', "A0", "0      ", "    ");
  EXPECT_EQ(key_, expected);

  // No category of type F was added, so the list is emptied of the R row and the found flag stays
  // at the 0 that Fill gave it.
  Fill('F');
  EXPECT_EQ(list_.GetRowCount(), 0);
  EXPECT_EQ(found_, 0);
}

// Three shapes of identifier stand for three kinds of category: digits (01), a letter with a digit
// (B3) and two letters (AB). With the switch at 0 the first may be edited and changed, the second
// changed but not edited, the third neither. With the switch at 1 both are allowed for the two
// cases tried. Being an A0 provider depends on the shape alone: B3 is one under either setting.
TEST_F(CategoryListTest, TellsWhatTheCurrentCategoryAllows) {
  AddCategory("C", "01", "Sport");
  AddCategory("C", "B3", "Praxis");
  AddCategory("C", "AB", "Vorgabe");
  Fill('C');
  struct Case {
    int setting;
    const char* current;
    int editable;
    int changeable;
    int a0_provider;
  };
  const Case cases[] = {
      {0, "01", 1, 1, 0}, {0, "B3", 0, 1, 1}, {0, "AB", 0, 0, 0}, {1, "AB", 1, 1, 0}, {1, "B3", 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // The list was filled once, before the loop, so the answers have to follow the switch as it is
    // when they are asked for, without a refill.
    SetProtectedEditing(c.setting);
    MakeCurrent(c.current);
    EXPECT_EQ(list_.IsCurrentCategoryEditable(), c.editable);
    EXPECT_EQ(list_.IsCurrentCategoryChangeable(), c.changeable);
    EXPECT_EQ(list_.IsCurrentA0Provider(), c.a0_provider);
  }
  SetProtectedEditing(0);
  // An empty list has no current category, and both questions must then be answered with 0.
  Fill('F');
  EXPECT_EQ(list_.IsCurrentCategoryEditable(), 0);
  EXPECT_EQ(list_.IsCurrentCategoryChangeable(), 0);
}

TEST_F(CategoryListTest, GivesANewCategoryAFreeIdentifier) {
  struct Case {
    const char* name;
    int setting;
    std::vector<const char*> identifiers;
    const char* current;
    const char* expected;
  };
  // Worked through: {00, 01, 03} has its first gap at 02. With the switch at 1 and AB current, the
  // largest of {01, AB, B3} is B3, which gives B4. With B3 current its letter and an A give BA; if
  // BA is taken the search falls back to the first unused, here 00. An empty list starts at 01,
  // not at 00.
  const Case cases[] = {
      {"setting off: the first unused", 0, {"00", "01", "03"}, "01", "02"},
      {"a user category current: the first unused too", 1, {"00", "01", "03"}, "01", "02"},
      {"a protected one current: the largest counted up", 1, {"01", "AB", "B3"}, "AB", "B4"},
      {"a user provider current: its letter and A", 1, {"01", "AB", "B3"}, "B3", "BA"},
      {"a counted-up identifier in use: the first unused", 1, {"BA", "B3"}, "B3", "00"},
      {"an empty list", 0, {}, nullptr, "01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, as the free identifier depends on every row of the type,
    // including those the previous case left behind.
    ASSERT_EQ(1, CreateTableFromDefinition(kProviderTable, true));
    for (const char* identifier : c.identifiers) AddCategory("C", identifier, "alt");
    // The list is filled and its current row chosen with the switch at 0. The case's own setting
    // comes afterwards, so that it acts on NewCategory and not on the preparation.
    SetProtectedEditing(0);
    Fill('C');
    if (c.current) MakeCurrent(c.current);
    SetProtectedEditing(c.setting);
    int flag = 0;
    CFK key;
    NewCategory(&list_, 'C', &flag, &key);
    EXPECT_EQ(flag, 1);
    CFK expected;
    expected.SetParts('C', c.expected, "       ", "    ");
    EXPECT_EQ(key, expected);
    // The new row has to be the current one too, since a rename that follows straight away works
    // on it.
    EXPECT_EQ(list_.GetCellText(0, list_.GetCurrentRow()), c.expected);
    EXPECT_EQ(list_.GetCellText(1, list_.GetCurrentRow()), "<Neue Kategorie f\xFCr Klienten>");
    // The list stays sorted and shows exactly the table's rows.
    std::vector<std::string> sorted = Identifiers();
    // The new row must be put in at its sorted place; an appended one would fail here for 02 in
    // {00, 01, 03}. The comparison with the table then shows that the same row was also stored.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(Shown(), Stored("C"));
  }
  // Outside the loop on purpose: none of the six cases may have warned the user.
  EXPECT_TRUE(sink_.boxes().empty());
}

TEST_F(CategoryListTest, NamesNewPlanAndRecipeCategoriesAndWarnsWhenNoneIsLeft) {
  int flag = 0;
  CFK key;
  Fill('F');
  NewCategory(&list_, 'F', &flag, &key);
  // The refill reads the rows from the table again, so the check shows that the name was stored
  // and not merely written into a cell.
  Fill('F');
  EXPECT_EQ(Shown(), (std::map<std::string, std::string>{{"01", "<Neue Kategorie f\xFCr Pl\xE4ne>"}}));
  Fill('R');
  NewCategory(&list_, 'R', &flag, &key);
  // The type R text begins with a small letter and names no kind of object, unlike the texts for
  // clients and plans.
  EXPECT_EQ(list_.GetCellText(1, 0), "<neue Kategorie>");

  // Every identifier of digits and capitals taken: the warning, no row, no flag.
  ASSERT_EQ(1, CreateTableFromDefinition(kProviderTable, true));
  const char* symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // 36 symbols in two places give 1296 rows, which is every identifier NewCategory can hand out.
  for (const char* a = symbols; *a; ++a)
    for (const char* b = symbols; *b; ++b) AddCategory("C", (std::string(1, *a) + *b).c_str(), "");
  Fill('C');
  const int rows = list_.GetRowCount();
  // The successful calls above raised the flag. Without this reset the check below could not tell
  // a new signal from an old one.
  flag = 0;
  NewCategory(&list_, 'C', &flag, &key);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(list_.GetRowCount(), rows);
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].text, "Keine weiteren Schl\xFCssel f\xFCr einen neue Kategorie verf\xFCgbar");
  EXPECT_EQ(sink_.boxes()[0].caption, "Warnung");
}

TEST_F(CategoryListTest, CollectsTheSelectedCategoriesThatMayBeDeleted) {
  AddCategory("X", "01", "Eigene");
  AddCategory("X", "AB", "Vorgabe");
  AddCategory("X", "B3", "Praxis");
  Fill('X');
  list_.ClearSelection();
  // Selected from the last row to the first, while the keys are expected in row order. The result
  // must follow the list and not the order in which the user clicked.
  for (int row = 2; row >= 0; --row) list_.SelectRow(row);
  CPointerArray keys, names;
  // Of the rows 01, AB and B3 the middle one is left out, because with the switch at 0 a
  // two-letter category may not be changed. Names run parallel to keys: index 1 is B3 in the one
  // and Praxis in the other.
  CollectSelectedCategories(&list_, 'X', keys, &names);
  ASSERT_EQ(keys.GetSize(), 2);
  CFK first, second;
  first.SetParts('X', "01", "       ", "    ");
  second.SetParts('X', "B3", "       ", "    ");
  EXPECT_EQ(*static_cast<CFK*>(keys[0]), first);
  EXPECT_EQ(*static_cast<CFK*>(keys[1]), second);
  EXPECT_EQ(*static_cast<CString*>(names[1]), "Praxis");
  // The arrays hold bare pointers to keys and strings, so the caller has to hand both back here
  // once it has read them. Afterwards both are empty.
  FreeCategoryArrays(keys, &names);
  EXPECT_EQ(keys.GetSize(), 0);
  EXPECT_EQ(names.GetSize(), 0);

  list_.SelectRow(2);
  // Lets the pending paint messages run, so that the saved picture shows the row just selected.
  Pump();
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(
      gui::SaveWindowImage(frame_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/category_list.png").c_str()));
}

TEST(CategoryKeys, CompareAsUnsignedBytesAndTestTheirIdent) {
  EXPECT_EQ(CompareKeyTexts("A", "B"), -1);
  // As unsigned bytes 0xE4 is 228 and z is 122, so the umlaut sorts last. Compared as signed chars
  // it would be -28 and the order would turn round.
  EXPECT_EQ(CompareKeyTexts("\xE4", "z"), 1);
  EXPECT_EQ(CompareKeyTexts("AB", "AB"), 0);
  // When one text is the beginning of the other, the longer one is the greater.
  EXPECT_EQ(CompareKeyTexts("AB", "A"), 1);
  CFK client;
  // The test looks at the last part of the key: 0001 counts as an ident, four blanks do not,
  // whatever the client number says.
  client.SetParts('C', "01", "00000042", "0001");
  EXPECT_EQ(IsIdentAlnum(client), 1);
  client.SetParts('C', "01", "00000042", "    ");
  EXPECT_EQ(IsIdentAlnum(client), 0);
}

// Stands in for the recipe form. The counts are plain fields a test can set, and each button
// change is written down by its id, so no real dialog is needed.
class RecipeForm : public RecipeFormButtons {
 public:
  explicit RecipeForm(CFormList* list) : list_(list) {}
  const RecipeButtonIds& ButtonIds() const override {
    // Static, because the function returns a reference that must stay valid after the call.
    static constexpr RecipeButtonIds kIds = {1018, 1068, 1007, 1009, 1008, 1013, 1011, 1012,
                                             1020, 1016, 1019, 1015, 1021, 1017, 1010};
    return kIds;
  }
  CFormList* CategoryList() override { return list_; }
  int GroupRows() override { return groups; }
  int RecipeRows() override { return recipes; }
  int GroupsCopied() override { return groups_copied; }
  int RecipesCopied() override { return recipes_copied; }
  // A later call for the same id overwrites the earlier one, so the map holds the final state of
  // each button that was touched.
  void EnableButton(int id, int on) override { buttons[id] = on; }
  CFormList* list_;
  int groups = 0, recipes = 0, groups_copied = 0, recipes_copied = 0;
  std::map<int, int> buttons;
};

TEST_F(CategoryListTest, EnablesTheRecipeFormsButtonsFromTheCategoryLock) {
  AddCategory("R", "01", "Eigene");
  AddCategory("R", "A0", "Praxis");
  AddCategory("R", "ZZ", "Vorgabe");
  Fill('R');
  RecipeForm form(&list_);
  // Groups are there and one is on the clipboard, recipes are neither there nor copied. Hence the
  // recipe buttons for delete, move, copy and paste stay off in every case, and differences
  // between the cases come from the category.
  form.groups = 2;
  form.recipes = 0;
  form.groups_copied = 1;
  struct Case {
    const char* current;
    // Expected both as the return value of UpdateCategoryLock and in the form's
    // category_changeable_ field.
    int e;
    std::map<int, int> buttons;
  };
  // 1018 change, 1068 delete, 1007/1009 group change/delete, 1008/1013 new group/recipe, 1011/1012 ident
  // and recipe delete, 1020/1016 move, 1019/1015 copy, 1021/1017 paste, 1010 export.
  const Case cases[] = {
      {"01",
       1,
       {{1018, 1},
        {1068, 1},
        {1007, 1},
        {1009, 1},
        {1008, 1},
        {1013, 1},
        {1011, 0},
        {1012, 0},
        {1020, 1},
        {1016, 0},
        {1019, 1},
        {1015, 0},
        {1021, 1},
        {1017, 0},
        {1010, 0}}},
      {"A0",
       1,
       {{1018, 0},
        {1068, 1},
        {1007, 1},
        {1009, 1},
        {1008, 0},
        {1013, 0},
        {1011, 0},
        {1012, 0},
        {1020, 1},
        {1016, 0},
        {1019, 1},
        {1015, 0},
        {1021, 0},
        {1017, 0},
        {1010, 0}}},
      {"ZZ",
       0,
       {{1018, 0},
        {1068, 0},
        {1007, 0},
        {1009, 0},
        {1008, 0},
        {1013, 0},
        {1011, 0},
        {1012, 0},
        {1020, 0},
        {1016, 0},
        {1019, 1},
        {1015, 0},
        {1021, 0},
        {1017, 0},
        {1010, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    MakeCurrent(c.current);
    EXPECT_EQ(CRecDlg::UpdateCategoryLock(form), c.e);
    EXPECT_EQ(form.category_changeable_, c.e);
    // Comparing the whole map also fails for a button that was never set or that is not in the
    // list. The map is not cleared between the cases, so this holds most strictly for the first
    // one.
    EXPECT_EQ(form.buttons, c.buttons);
  }
}

}  // namespace

namespace {

// Ids of the rename dialog and of its edit field, by which the driver finds them.
constexpr int kInputBox = 112;
constexpr int kInputEdit = 1093;

// The bars opened, title and first text.
class BarRecorder : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string& title, const std::string& text) override {
    // Title and text are joined by a bar sign, so one comparison covers both.
    opened.push_back(title + "|" + text);
  }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  std::vector<std::string> opened;
};

// Renames and deletions on the client tables, answered through the dialog driver.
class CategoryEditTest : public CategoryListTest {
 protected:
  // Categories of type C have clients, sessions and more beneath them. Renames and deletions reach
  // into these tables, so they have to exist, and they start empty like the provider table.
  void SetUp() override {
    CategoryListTest::SetUp();
    for (LONG id : {kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    previous_bars_ = progress::SetPresenter(&bars_);
  }
  void TearDown() override {
    // The recorder is a member of the fixture and dies with it, so the earlier presenter must be
    // back before that.
    progress::SetPresenter(previous_bars_);
    // The two checks together make each script exact: a question nobody expected fails the first,
    // an expected one that never came fails the second. The text after << is evaluated on failure
    // alone, so front() is not called on an empty list.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    EXPECT_TRUE(driver_.Unused().empty());
    CategoryListTest::TearDown();
  }
  static void AddClient(const char* provider, const char* number, const char* name) {
    CKundeRec row(1);
    row.InitNew("C", provider, number);
    row.Name = name;
    ASSERT_TRUE(row.Insert());
  }
  // The clients in KUNDE as provider and number.
  static std::vector<std::string> Clients() {
    // Reads the whole table without a range, so a client that ended up under a wrong category
    // shows up as well.
    std::vector<std::string> clients;
    CKundeRec rows;
    for (BOOL more = rows.First(); more; more = rows.Next())
      clients.push_back(std::string(rows.FKProvider.c_str()) + " " + rows.Kunden_Nr.c_str());
    return clients;
  }
  void Select(std::initializer_list<const char*> identifiers) {
    list_.ClearSelection();
    for (const char* identifier : identifiers)
      for (int row = 0; row < list_.GetRowCount(); ++row)
        if (list_.GetCellText(0, row) == identifier) list_.SelectRow(row);
  }
  // The flag is reset before each call, so a test may delete several times and still see what the
  // last call did.
  int Delete() {
    flag_ = 0;
    return DeleteCategories(&list_, frame_.m_hWnd, 'C', nullptr, &flag_, &key_);
  }
  // Holds every box since the test began, not just those of the last call.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : driver_.boxes()) texts.push_back(std::string(box.caption) + ": " + box.text.c_str());
    return texts;
  }

  // Declared before the scope that installs it, so the scope ends first and nothing refers to a
  // destroyed driver.
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_driver_{driver_};
  BarRecorder bars_;
  progress::Presenter* previous_bars_ = nullptr;
  int flag_ = 0;
};

TEST_F(CategoryEditTest, RenamesThroughTheInputBoxAndRefusesAnIdentifierInUse) {
  AddCategory("C", "00", "Allgemein");
  AddCategory("C", "01", "Sport");
  AddClient("00", "00000001", "Muster");
  Fill('C');
  MakeCurrent("00");

  // The same identifier changes nothing.
  driver_.Expect(kInputBox).Type(kInputEdit, "00").Click(IDOK);
  int flag = 0, row = -1;
  EXPECT_EQ(RenameCategory(&list_, 'C', &key_, &flag, &row), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(driver_.boxes().empty());

  // Another row's identifier is refused and asked again; with the setting off letters cannot be typed, which
  // a box says.
  std::string typed;
  // 01 belongs to Sport, so this entry leads to the error box and then to a second dialog, for
  // which the next script is already waiting.
  driver_.Expect(kInputBox).Type(kInputEdit, "01").Click(IDOK);
  driver_.AnswerBox("schon vorhanden", IDOK);
  driver_.AnswerBox("Hier sind nur diese Zeichen erlaubt: 0 bis 9.", IDOK);
  driver_.Expect(kInputBox)
      .Type(kInputEdit, "A7")
      .Then([&](HWND dialog) {
        // Reads the field after A7 was typed: the letter was refused with a box and the digit went
        // in, leaving 7. The field is then emptied, as otherwise 07 would be added to that 7.
        char text[8] = {};
        ::SendMessage(::GetDlgItem(dialog, kInputEdit), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        typed = text;
        ::SendMessage(::GetDlgItem(dialog, kInputEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      })
      .Type(kInputEdit, "07")
      .Click(IDOK);
  EXPECT_EQ(RenameCategory(&list_, 'C', &key_, &flag, &row), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Fehler: Kategoriebezeichner 01 schon vorhanden.",
                                               "Hinweis: Hier sind nur diese Zeichen erlaubt: 0 bis 9."}));
  EXPECT_EQ(typed, "7");
  EXPECT_EQ(flag, 1);
  // The row handed back is where the category stands after the rename. 07 sorts behind 01, so it
  // is no longer the row it was renamed in.
  EXPECT_EQ(list_.GetCellText(0, row), "07");
  CFK expected;
  expected.SetParts('C', "07", "        ", "    ");
  EXPECT_EQ(key_, expected);
  EXPECT_EQ(Stored("C"), (std::map<std::string, std::string>{{"01", "Sport"}, {"07", "Allgemein"}}));
  EXPECT_EQ(Shown(), Stored("C"));
  // The rename must carry the clients along: the one entered under 00 is now found under 07 with
  // its number unchanged.
  EXPECT_EQ(Clients(), (std::vector<std::string>{"07 00000001"}));
}

TEST_F(CategoryEditTest, AnEmptyCategoryIsDeletedAfterItsOneQuestion) {
  AddCategory("C", "00", "Allgemein");
  AddCategory("C", "01", "Leer");
  AddClient("00", "00000001", "Muster");
  Fill('C');
  Select({"01"});
  // The driver is given a part of the text to look for; the full wording is checked below through
  // Boxes().
  driver_.AnswerBox("Diese Kategorie ", IDYES);
  EXPECT_EQ(Delete(), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Frage: Diese Kategorie  l\xF6schen?"}));
  EXPECT_EQ(Stored("C"), (std::map<std::string, std::string>{{"00", "Allgemein"}}));
  EXPECT_EQ(Shown(), Stored("C"));
  EXPECT_EQ(Clients(), (std::vector<std::string>{"00 00000001"}));
  EXPECT_EQ(flag_, 1);
  EXPECT_TRUE(bars_.opened.empty());
}

TEST_F(CategoryEditTest, ElevenCategoriesShowTheirCheckOnABar) {
  // Counts from 10 to 20, which gives eleven identifiers of two digits without any padding.
  for (int i = 10; i < 21; ++i) AddCategory("C", std::to_string(i).c_str(), "Leer");
  Fill('C');
  list_.ClearSelection();
  for (int row = 0; row < list_.GetRowCount(); ++row) list_.SelectRow(row);
  driver_.AnswerBox("Die ausgew\xE4hlten Kategorien ", IDYES);
  EXPECT_EQ(Delete(), 1);
  ASSERT_FALSE(bars_.opened.empty());
  // The literal is cut after each hex escape because an escape takes in every hex digit that
  // follows: written in one piece, the b after \xDC and the f after \xFC would become part of the
  // character code.
  EXPECT_EQ(bars_.opened.front(),
            "Das L\xF6schen wird vorbereitet|\xDC"
            "berpr\xFC"
            "fe Kategorien:");
  EXPECT_TRUE(Stored("C").empty());
  EXPECT_EQ(list_.GetRowCount(), 0);
}

TEST_F(CategoryEditTest, DeletesOnlyWhatWasConfirmed) {
  AddCategory("C", "01", "Sport");
  AddCategory("C", "02", "Leer");
  AddCategory("C", "03", "Praxis");
  AddClient("01", "00000001", "Muster");
  AddClient("01", "00000002", "Beispiel");
  // Client numbers repeat between categories: 00000001 is in 01 and in 03. A deletion that went by
  // the number alone would take the wrong client and fail the checks below.
  AddClient("03", "00000001", "Probe");
  Fill('C');
  Select({"01", "02", "03"});
  // No to the clients, yes to the other categories: only the empty one goes.
  driver_.AnswerBox("Die Klienten\n", IDNO);
  driver_.AnswerBox("Die weiteren Kategorien ", IDYES);
  // Still 1 although the first question was answered with No, because 02 was deleted. 0 is
  // returned when nothing went at all, as at the end of this test.
  EXPECT_EQ(Delete(), 1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], "Frage: Die weiteren Kategorien  l\xF6schen?");
  EXPECT_EQ(Stored("C"), (std::map<std::string, std::string>{{"01", "Sport"}, {"03", "Praxis"}}));
  EXPECT_EQ(Clients(), (std::vector<std::string>{"01 00000001", "01 00000002", "03 00000001"}));
  EXPECT_EQ(Shown(), Stored("C"));

  // Yes to the clients takes them with their category.
  Select({"03"});
  driver_.AnswerBox("Den Klienten ", IDYES);
  EXPECT_EQ(Delete(), 1);
  EXPECT_EQ(Stored("C"), (std::map<std::string, std::string>{{"01", "Sport"}}));
  EXPECT_EQ(Clients(), (std::vector<std::string>{"01 00000001", "01 00000002"}));
  EXPECT_EQ(Shown(), Stored("C"));

  // No with a single category deletes nothing.
  Select({"01"});
  driver_.AnswerBox("Die Klienten\n", IDNO);
  EXPECT_EQ(Delete(), 0);
  EXPECT_EQ(Stored("C").size(), 1u);
  EXPECT_EQ(Clients().size(), 2u);
}

TEST_F(CategoryEditTest, NewRenameAndDeleteLeaveTheListAsTheTablesAreAfterARefill) {
  AddCategory("C", "00", "Allgemein");
  Fill('C');
  // The identifiers run 00, then 01 as the new one, which is renamed to 07. That frees 01 for the
  // second new category. Once 00 is deleted, 01 and 07 are left.
  int flag = 0;
  NewCategory(&list_, 'C', &flag, &key_);
  driver_.Expect(kInputBox).Type(kInputEdit, "07").Click(IDOK);
  EXPECT_EQ(RenameCategory(&list_, 'C', &key_, &flag, nullptr), 1);
  NewCategory(&list_, 'C', &flag, &key_);
  Select({"00"});
  driver_.AnswerBox("Diese Kategorie ", IDYES);
  EXPECT_EQ(Delete(), 1);
  // Taken before the refill: if an operation had left the list differing from the table, the
  // refill would change it and the comparison would fail.
  const auto before = Shown();
  Fill('C');
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Shown(), (std::map<std::string, std::string>{{"01", "<Neue Kategorie f\xFCr Klienten>"},
                                                         {"07", "<Neue Kategorie f\xFCr Klienten>"}}));
  EXPECT_EQ(Shown(), Stored("C"));

  Fill('F');
  NewCategory(&list_, 'F', &flag, &key_);
  Fill('F');
  EXPECT_EQ(Shown(), (std::map<std::string, std::string>{{"01", "<Neue Kategorie f\xFCr Pl\xE4ne>"}}));
  EXPECT_EQ(Shown(), Stored("F"));
}

// Recipe and own-food categories on a data root set up as at a first start: after the database library's
// questions each goes with everything under it, and a second category of its type stays.
class FirstStartCategoryTest : public FormsTest {
 protected:
  // The engine is started first, then the first-start data is set up, and the window comes last,
  // after headless mode has been turned off.
  void SetUp() override {
    FormsTest::SetUp();
    startup_test::StartEngine();
    startup_test::FirstStartWithRecipes();
    win::SetHeadless(false);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Kategorien", WS_POPUP | WS_VISIBLE, RECT{10, 10, 310, 210}, nullptr, 0));
    ASSERT_EQ(list_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame_, 100), TRUE);
  }
  void TearDown() override {
    EXPECT_TRUE(driver_.unexpected().empty());
    // The window goes while the engine is still running, which KLBDEExit then ends.
    frame_.DestroyWindow();
    KLBDEExit();
    FormsTest::TearDown();
  }
  static void AddProvider(const char* type, const char* provider) {
    CProviderRec row(1);
    row.FKType = type, row.FKProvider = provider, row.ProviderName = "Kategorie";
    ASSERT_EQ(1, row.Insert());
  }
  // Deletes the category after Yes to every question; the categories of the type that are left.
  std::vector<std::string> DeleteAnswered(char type, const char* provider) {
    CFK key;
    int found = 0, flag = 0;
    // Fills the list anew for the type asked for, so the helper does not depend on what the list
    // showed before.
    FillCategoryList(&list_, type, &key, &found, nullptr);
    for (int row = 0; row < list_.GetRowCount(); ++row)
      if (list_.GetCellText(0, row) == provider) list_.SelectRow(row);
    driver_.AnswerBox("l\xF6schen", IDYES);
    EXPECT_EQ(DeleteCategories(&list_, frame_.m_hWnd, type, nullptr, &flag, &key), 1);
    // The list is checked here and the table is read for the result, so a deletion that reached
    // just one of them is noticed.
    for (int row = 0; row < list_.GetRowCount(); ++row) EXPECT_NE(list_.GetCellText(0, row), provider);
    std::vector<std::string> left;
    CProviderRec providers;
    const CString type_text(type);
    if (providers.SetRange1(type_text.c_str(), type_text.c_str()))
      for (BOOL more = providers.First(); more; more = providers.Next())
        left.emplace_back(providers.FKProvider.c_str());
    return left;
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
  CWnd frame_;
  CFormList list_{0, 2, RGB(255, 255, 224)};
};

TEST_F(FirstStartCategoryTest, ARecipeCategoryTakesItsGroupsAndRecipesAlong) {
  AddProvider("R", "A1");
  EXPECT_EQ(DeleteAnswered('R', "A0"), (std::vector<std::string>{"A1"}));
  CRezRezRec recipes;
  // First() runs without a range, so this says that no recipe is left in the table at all, not
  // merely none under A0.
  EXPECT_FALSE(recipes.First()) << "the recipe went with its category";
  CRezGrpRec groups;
  EXPECT_FALSE(groups.First()) << "and so did its group";
}

TEST_F(FirstStartCategoryTest, AnOwnFoodCategoryTakesItsKindsGroupsAndFoodsAlong) {
  AddProvider("X", "A0");
  AddProvider("X", "A1");
  {
    // The three rows hang together by their codes: kind 2, group 1 within it, and a food that
    // names both. The block ends the records' lifetime before the deletion starts.
    CArtenRec kind(1);
    kind.FKType = "X", kind.FKProvider = "A0", kind.Art = "2", kind.Name = "Breie";
    ASSERT_EQ(1, kind.Insert());
    CGruppenRec group(1);
    group.FKType = "X", group.FKProvider = "A0", group.Art = "2", group.Gruppe = "1", group.Name = "Hafer";
    ASSERT_EQ(1, group.Insert());
    CBlsExtSRec food(1);
    food.FKType = "X", food.FKProvider = "A0", food.Code = "2100001", food.FoodName = "Haferbrei";
    food.Kind = "2", food.Group = "1";
    ASSERT_EQ(1, food.Insert());
  }
  EXPECT_EQ(DeleteAnswered('X', "A0"), (std::vector<std::string>{"A1"}));
  CBlsExtSRec foods;
  EXPECT_FALSE(foods.First()) << "the own food went with its category";
  CArtenRec kinds;
  // Limited to X and A0, so kinds of other categories do not matter. A range that cannot be set
  // counts as no kind found.
  EXPECT_FALSE(kinds.SetRange2("X", "A0", "A0") && kinds.First()) << "and so did its kind";
}

}  // namespace
