// The recipe management form opened from the menu's button in a shell frame on a small database: its
// lists and counts, new and renumbered groups and recipes against the tables, deletions through the
// library's question, the category lock, the exchange files, the lists' editing and sorting, the item
// clipboard and the keyboard.

#include "recipes/recipe_management_form.h"

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/backup.h"
#include "brunok/clipboard.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/restore.h"
#include "brunok/search_tables.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/input.h"
#include "menu/menu_dlg.h"
#include "portion_fixture.h"
#include "progress/progress.h"
#include "refused_writes.h"
#include "registry/form_descriptor.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

using Texts = std::vector<std::string>;

// The input box that asks for a new identifier, and its edit field, as the dialog scripts address
// them.
constexpr int kInputBox = 112;
constexpr int kInputEdit = 1093;
// The recipes' table, whose file a test lets refuse new rows.
constexpr LONG kRecipeRowsTable = 100003;

CFK Key(const char* category, const char* ident) {
  CFK key;
  key.SetParts('R', category, ident, "    ");
  return key;
}
// The identifier part has seven characters in the three kinds of key: "0" for a category, "0" and
// the group letter for a group, and five more characters for a recipe, padded with blanks.
// Recipe("00", "0", "00009") thus has the part 0000009 and displays as R 00 0000009.
CFK Category(const char* c) { return Key(c, "0      "); }
CFK Group(const char* c, const char* g) { return Key(c, (std::string("0") + g + "     ").c_str()); }
// The recipe identifier must have its full five characters, since nothing pads it here.
CFK Recipe(const char* c, const char* g, const char* ident) { return Key(c, (std::string("0") + g + ident).c_str()); }

bool Exists(const CFK& recipe) { return BrunokDoesRecipeExist(&recipe) != 0; }

// The identifiers (column 0) the database lists below a key: a category's groups, a group's recipes.
Texts Listed(const CFK& key) {
  // Reads from the database, never from the form, so tests can compare what is stored with what
  // the lists show.
  CategoryListRequest request;
  request.mode = 2;
  request.own_tables = 1;
  KLGetLMListFK(&key, &request);
  Texts texts;
  for (int i = 0; i < request.list.GetCount(); ++i) {
    const CFK& entry = static_cast<const CategoryListEntry*>(request.list.GetAt(i))->key;
    // Character 10 of the raw key is where a recipe's five characters begin. A blank or the end of
    // the text there means the entry is a group, and its group letter is taken instead.
    const char tail = entry.RawText()[10];
    texts.emplace_back(tail && tail != ' ' ? std::string(entry.RawText() + 10, 5) : entry.GetGruppe().c_str());
  }
  KLRemoveLMList(&request);
  return texts;
}

// Replaces the progress bar: it notes the title and first text of each bar opened, joined by "|",
// and ignores the rest.
class BarRecorder : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string& title, const std::string& text) override {
    opened.push_back(title + "|" + text);
  }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  std::vector<std::string> opened;
};

// The dialogs by their scripts; the file dialogs answer the path set.
class FormSink : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // An empty answer stands for Cancel, so a test that sets none cannot write a file by accident. A
  // path that is set stays in force for later file dialogs until it is changed.
  int FileDialog(const gui::FileDialogRequest&, CString& path) override {
    if (answer.empty()) return IDCANCEL;
    path = answer.c_str();
    return IDOK;
  }
  std::string answer;
};

// The ingredient form as the registry sees it: the recipe it was opened for.
std::vector<std::string>& IngredientOpens() {
  // Static because the form is made by a plain function that has no access to the fixture. The
  // list outlives a test, so SetUp clears it.
  static std::vector<std::string> opens;
  return opens;
}
// Reads the recipe from the stored settings, which is how the recipe form hands it over, and notes
// its display text. Returning null creates no dialog, so the opening can be checked without an
// ingredient form.
CFormDlg* MakeIngredientProbe(const FormPlace&) {
  CFK key(nullptr, 'b');
  KTGetIniRecipe2(&key);
  IngredientOpens().push_back(key.GetDisplayText().c_str());
  return nullptr;
}

// Runs the real form in a real shell. SetUp fills the database, installs the forms and opens the
// menu; Open then presses the menu button, and the helpers send keys or read the lists. Dialogs
// are answered by driver_ in the order the test scripts them, so an answer must be scripted before
// the key or button that brings up its dialog.
class RecipeManagementTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    gui::input::ResetState();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    // The item clipboard belongs to the process, not to the form. It is emptied here and again in
    // TearDown so that one test's cut does not offer a paste in the next.
    KLClipRemoveAll();
    KLClipSetMode(0);
    Fill();
    previous_bars_ = progress::SetPresenter(&bars_);
    IngredientOpens().clear();
    // Menu, recipe form and the ingredient probe are installed before the shell appears, and the
    // database is filled before that, so the menu finds its commands and data when it opens.
    InstallMenuDialog();
    InstallRecipeManagementForm();
    FormDescriptor ingredients;
    ingredients.slot = FormSlot::kIngredients;
    ingredients.menu_buttons = {{IDC_MENU_INGREDIENTS, 0}};
    ingredients.kind.make = MakeIngredientProbe;
    InstallForm(ingredients);
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
    OpenMenu();
    Pump();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  void TearDown() override {
    // These two checks apply to every test of the fixture: a dialog nobody scripted fails it, and
    // so does a scripted answer that was not used. The front() after the stream is evaluated only
    // on failure, when the list has an entry.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    EXPECT_TRUE(driver_.Unused().empty());
    SetMenuCommand(IDC_MENU_RECIPES, nullptr);
    SetMenuCommand(IDC_MENU_INGREDIENTS, nullptr);
    SetFormKind(FormSlot::kIngredients, FormKind{});
    // bars_ is destroyed with the fixture, so the progress code must get its former presenter back
    // first.
    progress::SetPresenter(previous_bars_);
    KLClipRemoveAll();
    KLClipSetMode(0);
    CloseShell();
  }
  static void AddCategory(const char* c, const char* name) {
    const CFK key = Category(c);
    ASSERT_EQ(1, KLNewProviderOrGroup(&key));
    // The category is created with the identifier "0" but named under a key whose identifier is
    // blank. A group, below, uses one key for both.
    const CFK named = Key(c, "       ");
    const CString text = name;
    ASSERT_EQ(1, BrunokRecipeChangeName(&named, &text));
  }
  static void AddGroup(const char* c, const char* g, const char* name) {
    const CFK key = Group(c, g);
    ASSERT_EQ(1, KLNewProviderOrGroup(&key));
    const CString text = name;
    ASSERT_EQ(1, BrunokRecipeChangeName(&key, &text));
  }
  static void AddRecipe(const char* c, const char* g, const char* ident, const char* name) {
    const CFK key = Recipe(c, g, ident);
    ASSERT_EQ(1, KLNewRecipe(&key));
    const CString text = name;
    ASSERT_EQ(1, BrunokRecipeChangeName(&key, &text));
  }
  // Categories "00", "01", the user provider "A0" and the protected "ZZ"; in "00" the groups 0 (recipes
  // 00001, 00009), 5 and Z (0000Z); a recipe used in a standard plan and one in a session.
  virtual void Fill() {
    AddCategory("00", "Eigene");
    AddCategory("01", "Praxis");
    AddCategory("A0", "Kurse");
    AddCategory("ZZ", "Vorgabe");
    AddGroup("00", "0", "Suppen");
    AddGroup("00", "5", "Salate");
    AddGroup("00", "Z", "Reste");
    AddGroup("01", "0", "Kurs");
    AddGroup("A0", "0", "Vorlagen");
    AddGroup("ZZ", "0", "Fest");
    AddRecipe("00", "0", "00001", "Br\xFChe");
    AddRecipe("00", "0", "00009", "Linsensuppe");
    AddRecipe("00", "Z", "0000Z", "Resteessen");
    AddRecipe("01", "0", "00001", "Kursrezept");
    AddRecipe("A0", "0", "00001", "Vorlage");
    AddRecipe("ZZ", "0", "00001", "Festes");
    // These two uses make 00001 and 00009 of group 0 undeletable, which the deletion tests rely
    // on. Recipe 0000Z is used nowhere.
    ASSERT_TRUE(portion_fixture::Position("A0", "Woche", 1, Recipe("00", "0", "00001"), 0, 0));
    ASSERT_TRUE(portion_fixture::Eats("00000001", 1, Recipe("00", "0", "00009"), 0, 0));
    // Sets the current recipe, so the form opens in category "00", group 0, on the row of 00009.
    KTSetIniRecipe2("R", "00", "0000009");
  }
  // Goes the user's way through the menu button's command rather than making the form directly, so
  // the menu wiring is tested as well.
  CRecDlg& Open() {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, IDC_MENU_RECIPES);
    EXPECT_TRUE(::IsWindowEnabled(button));
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_RECIPES, BN_CLICKED), static_cast<LPARAM>(button));
    Pump();
    CRecDlg* form = OpenRecipeManagement();
    EXPECT_NE(nullptr, form);
    return *form;
  }
  static void Press(CRecDlg& form, UINT key, UINT keys = 0) {
    // The key goes to the window with the focus, as real input would, so a list or editor sees it
    // before the form. The window is noted once, because the press may move the focus and the
    // release belongs to the same window.
    HWND focus = ::GetFocus();
    gui::input::KeyPress(focus ? focus : form.m_hWnd, key, keys);
    gui::input::KeyRelease(focus ? focus : form.m_hWnd, key, keys);
    Pump();
  }
  static Texts Column(CRecList* list, int column) {
    Texts texts;
    for (int row = 0; row < list->GetRowCount(); ++row) texts.emplace_back(list->GetCellText(column, row));
    return texts;
  }
  static std::string Static(CRecDlg& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return text.c_str();
  }
  static bool Enabled(CRecDlg& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)) != 0; }
  static std::string Caption(CRecDlg& form, int id) {
    std::string caption;
    // The lines are joined with a newline, so an expected caption reads "Rezept\nExport".
    for (const char* line : form.Button(id)->CaptionLines()) caption += (caption.empty() ? "" : "\n") + std::string(line);
    return caption;
  }
  static void Go(CRecList* list, int row) {
    list->MoveToCell(0, row);
    Pump();
  }
  void Focus(CRecDlg& form, int list_id) {
    form.SetFocusList(list_id, -1);
    Pump();
  }
  static void Screenshot(CRecDlg& form, const char* name) {
    std::filesystem::create_directories(quillar_test::kArtifacts);
    EXPECT_TRUE(gui::SaveWindowImage(form.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + name).c_str()));
  }

  FormSink driver_;
  // Declared after driver_ because it refers to it: it is built later and destroyed earlier, so
  // the sink is unhooked while the driver still exists.
  win::ScopedInteractionSink scoped_driver_{driver_};
  BarRecorder bars_;
  progress::Presenter* previous_bars_ = nullptr;
  CMenuDlg* menu_ = nullptr;
};

// The same form on a database without categories, for what it does when there is nothing to
// select.
class EmptyRecipeManagementTest : public RecipeManagementTest {
 protected:
  void Fill() override {}
};

}  // namespace

// The counts follow from Fill: the group shows the current row and its 2 recipes, the category 3
// (two in group 0, one in group Z), the type 6 over the four categories.
TEST_F(RecipeManagementTest, OpensOnTheCurrentRecipeWithItsListsAndCounts) {
  CRecDlg& form = Open();
  CString title;
  form.GetWindowText(title);
  EXPECT_EQ(std::string(title.c_str()).rfind("Rezepte verwalten", 0), 0u) << title.c_str();
  EXPECT_EQ(Column(form.Categories(), 0), (Texts{"00", "01", "A0", "ZZ"}));
  EXPECT_EQ(Column(form.Groups(), 0), (Texts{"0", "5", "Z"}));
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"00001", "00009"}));
  EXPECT_EQ(Column(form.Recipes(), 1), (Texts{"Br\xFChe", "Linsensuppe"}));
  EXPECT_EQ(form.Recipes()->GetCurrentRow(), 1);
  EXPECT_EQ(Static(form, IDC_REC_GROUP_COUNT), "2 / 2");
  EXPECT_EQ(Static(form, IDC_REC_CATEGORY_COUNT), "3");
  EXPECT_EQ(Static(form, IDC_REC_TYPE_COUNT), "6");
  EXPECT_EQ(form.focus_list_, kRecRecipeListId);
  Go(form.Recipes(), 0);
  EXPECT_EQ(Static(form, IDC_REC_GROUP_COUNT), "1 / 2");
  // A group without recipes.
  Go(form.Groups(), 1);
  // Group 5 has no recipes, so the count loses its position part and the buttons that need a
  // recipe are off.
  EXPECT_EQ(form.Recipes()->GetRowCount(), 0);
  EXPECT_EQ(Static(form, IDC_REC_GROUP_COUNT), "0");
  EXPECT_FALSE(Enabled(form, IDC_REC_CHANGE_IDENT));
  EXPECT_FALSE(Enabled(form, IDC_REC_EXPORT));
}

TEST_F(RecipeManagementTest, NewRecipesCountTheHighestIdentifierUp) {
  CRecDlg& form = Open();
  Press(form, VK_F6);
  // One above the highest identifier, 00009, and not the first gap, which would be 00002.
  EXPECT_TRUE(Exists(Recipe("00", "0", "00010")));
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"00001", "00009", "00010"}));
  EXPECT_EQ(Column(form.Recipes(), 1).back(), "<Neues Rezept>");
  EXPECT_EQ(form.Recipes()->GetCurrentRow(), 2);
  EXPECT_EQ(Static(form, IDC_REC_GROUP_COUNT), "3 / 3");
  // Digits and letters count in their own ranges.
  Go(form.Groups(), 2);
  Focus(form, kRecRecipeListId);
  Press(form, VK_F6);
  // The last place of 0000Z is a letter at its end: it starts again at A and carries one into the
  // digit before it, which gives 0001A.
  EXPECT_TRUE(Exists(Recipe("00", "Z", "0001A")));
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"0000Z", "0001A"}));
}

TEST_F(RecipeManagementTest, ANewGroupAfterZTakesTheLowestFreeIdentifierAndNeedsTheDatabase) {
  CRecDlg& form = Open();
  Focus(form, kRecGroupListId);
  Press(form, VK_F3);
  // Z is the last group letter, so the search starts over: 0 is taken, 1 is free. The database
  // lists the new group in its order, while the form appends it as the last row and selects it
  // there.
  EXPECT_EQ(Listed(Category("00")), (Texts{"0", "1", "5", "Z"}));
  EXPECT_EQ(Column(form.Groups(), 0), (Texts{"0", "5", "Z", "1"}));
  EXPECT_EQ(Column(form.Groups(), 1).back(), "<Neue Rezeptgruppe>");
  EXPECT_EQ(form.Groups()->GetCurrentRow(), 3);
  EXPECT_EQ(form.Recipes()->GetRowCount(), 0);

  // Sorted by name, the last row is not the highest: the next is counted from "Z" all the same, and a group
  // the database refuses leaves no row.
  Go(form.Categories(), 1);
  Focus(form, kRecGroupListId);
  // Added behind the form's back: its list still shows group 0 alone, so the form picks 1 and the
  // database refuses it. The failed row must not stay in the list.
  AddGroup("01", "1", "Schon da");
  driver_.AnswerBox("konnte nicht angelegt werden", IDOK);
  Press(form, VK_F3);
  EXPECT_EQ(Column(form.Groups(), 0), (Texts{"0"})) << "the list shows what it read";
  EXPECT_EQ(driver_.boxes().back().text.c_str(), std::string("Die Gruppe 1 konnte nicht angelegt werden."));
  EXPECT_EQ(Listed(Category("01")), (Texts{"0", "1"}));
}

TEST_F(EmptyRecipeManagementTest, NewGroupWithoutACategoryMakesOneFirst) {
  CRecDlg& form = Open();
  EXPECT_EQ(form.Categories()->GetRowCount(), 0);
  EXPECT_TRUE(Enabled(form, IDC_REC_NEW_GROUP));
  EXPECT_FALSE(Enabled(form, IDC_REC_CHANGE_CATEGORY));
  Press(form, VK_F3);
  ASSERT_EQ(form.Categories()->GetRowCount(), 1);
  EXPECT_EQ(Column(form.Categories(), 1), (Texts{"<neue Kategorie>"}));
  // The identifier is read from the list, since the test does not depend on which one the form
  // chooses for the first category.
  const std::string category = form.Categories()->GetCellText(0, 0).c_str();
  EXPECT_EQ(Listed(Category(category.c_str())), (Texts{"0"}));
  EXPECT_EQ(Column(form.Groups(), 1), (Texts{"<Neue Rezeptgruppe>"}));
}

TEST_F(RecipeManagementTest, ATakenIdentifierIsRefusedAndAskedAgainAndTheUnchangedOneEnds) {
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  CRecDlg& form = Open();
  // The answers are used up in this order: a taken identifier, the message about it, then the
  // second question with a free one. The form has to ask again after the refusal, or the last
  // script stays unused and fails the test.
  driver_.Expect(kInputBox).Type(kInputEdit, "00001").Click(IDOK);
  driver_.AnswerBox("schon vorhanden.", IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "00005").Click(IDOK);
  Press(form, VK_F5);
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(driver_.boxes().front().text.c_str(),
            std::string("Rezepte verwalten, Rezept Ident \xE4ndern:\n\nUnzul\xE4ssiger Rezept Ident: 00001 schon vorhanden."));
  EXPECT_FALSE(Exists(Recipe("00", "0", "00009")));
  EXPECT_TRUE(Exists(Recipe("00", "0", "00005")));
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"00001", "00005"}));
  EXPECT_EQ(form.Recipes()->GetCurrentRow(), 1);
  // The own identifier changes nothing and asks no more.
  driver_.Expect(kInputBox).Click(IDOK);
  Press(form, VK_F5);
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"00001", "00005"}));
  // A group renumbered the same way.
  Focus(form, kRecGroupListId);
  driver_.Expect(kInputBox).Type(kInputEdit, "5").Click(IDOK);
  driver_.AnswerBox("Gruppenbezeichner 5 schon vorhanden.", IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "3").Click(IDOK);
  Press(form, VK_F2);
  EXPECT_EQ(Listed(Category("00")), (Texts{"3", "5", "Z"}));
  EXPECT_EQ(Column(form.Groups(), 0), (Texts{"3", "5", "Z"}));

  // Closing after a renumbering has the plan module close its document.
  EXPECT_FALSE(plan.Got(WM_USER, KM_CLOSE_SUBWINDOW));
  CloseRecipeForm(1);
  EXPECT_TRUE(plan.Got(WM_USER, KM_CLOSE_SUBWINDOW));
  EXPECT_TRUE(plan.Got(WM_COMMAND, 3093));
  // The plan window is local to this test, so its handle must not stay in the shared form data.
  Forms().plan_window = 0;
}

// Ctrl+Delete on 00009, which a session uses, brings the refusal and no question. The unused 0000Z
// brings the question, and the yes empties its group.
TEST_F(RecipeManagementTest, AUsedRecipeGoesThroughTheLibrarysQuestionAndStays) {
  CRecDlg& form = Open();
  driver_.AnswerBox("kann nicht gel\xF6scht werden", IDOK);
  Press(form, VK_DELETE, MK_CONTROL);
  EXPECT_TRUE(Exists(Recipe("00", "0", "00009")));
  EXPECT_EQ(Column(form.Recipes(), 0), (Texts{"00001", "00009"}));
  // A free one is deleted after the yes.
  Go(form.Groups(), 2);
  Focus(form, kRecRecipeListId);
  driver_.AnswerBox("l\xF6schen?", IDYES);
  Press(form, VK_DELETE, MK_CONTROL);
  EXPECT_FALSE(Exists(Recipe("00", "Z", "0000Z")));
  EXPECT_EQ(form.Recipes()->GetRowCount(), 0);
}

TEST_F(RecipeManagementTest, ElevenGroupsDeletedShowTheBar) {
  // Eight more groups make eleven with the three from Fill, enough for the form to show its
  // progress bar.
  for (const char* g : {"1", "2", "3", "4", "6", "7", "8", "9"}) AddGroup("00", g, "Leer");
  CRecDlg& form = Open();
  Focus(form, kRecGroupListId);
  form.Groups()->SelectAll();
  // Both boxes come from one deletion: first the notice about what stays, then the question about
  // the rest.
  driver_.AnswerBox("nicht gel\xF6scht", IDOK);
  driver_.AnswerBox("l\xF6schen?", IDYES);
  Press(form, VK_F4, MK_CONTROL);
  ASSERT_FALSE(bars_.opened.empty());
  // The literal is split because a hex escape takes as many hex digits as follow: the "be" after
  // \xDC and the "fe" after \xFC would be read as part of the character codes.
  EXPECT_EQ(bars_.opened.front(), "Das L\xF6schen wird vorbereitet|\xDC" "berpr\xFC" "fe Gruppen:");
  // The groups with recipes in use stay.
  EXPECT_EQ(Listed(Category("00")), (Texts{"0"}));
  EXPECT_EQ(Column(form.Groups(), 0), (Texts{"0"}));
}

// Three kinds of category give three patterns. A user provider keeps its own code and groups but
// lets its recipes be changed; a protected category allows copying and nothing else of the five.
TEST_F(RecipeManagementTest, TheCategoryLockDecidesTheButtons) {
  CRecDlg& form = Open();
  struct Case {
    int row;
    bool change_category, new_group, change_ident, cut, copy;
  };
  // "00" and "01" the user's; "A0" a user provider (editable, its code fixed); "ZZ" protected.
  for (const Case& c : {Case{0, true, true, true, true, true}, Case{2, false, false, true, true, true},
                        Case{3, false, false, false, false, true}}) {
    Go(form.Categories(), c.row);
    EXPECT_EQ(Enabled(form, IDC_REC_CHANGE_CATEGORY), c.change_category) << c.row;
    EXPECT_EQ(Enabled(form, IDC_REC_NEW_GROUP), c.new_group) << c.row;
    EXPECT_EQ(Enabled(form, IDC_REC_CHANGE_IDENT), c.change_ident) << c.row;
    EXPECT_EQ(Enabled(form, IDC_REC_CUT_RECIPES), c.cut) << c.row;
    EXPECT_EQ(Enabled(form, IDC_REC_COPY_RECIPES), c.copy) << c.row;
  }
  // The protected category refuses F6 silently.
  Focus(form, kRecRecipeListId);
  Press(form, VK_F6);
  // No box was scripted, so a message would fail the test in TearDown: the key has to be ignored
  // without a word.
  EXPECT_EQ(Listed(Group("ZZ", "0")), (Texts{"00001"}));
}

TEST_F(RecipeManagementTest, F12WritesExchangeFilesThatTheRestoreReadsBack) {
  // Added before the form opens so that its lists contain it. It must be unused, because the test
  // deletes it and restores it from the file.
  AddRecipe("00", "5", "00002", "Gurkensalat");
  CRecDlg& form = Open();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "recipe_export";
  std::filesystem::create_directories(folder);
  struct Case {
    int list;
    const char* file;
    CFK gone;
  };
  // Group 5 and its recipe, which nothing uses.
  Go(form.Groups(), 1);
  // The first round exports the recipe, the second the group that contains it. Both delete the
  // same recipe, so the second round depends on the first having restored it.
  for (const Case& c : {Case{kRecRecipeListId, "rezept.ql2", Recipe("00", "5", "00002")},
                        Case{kRecGroupListId, "gruppe.ql3", Recipe("00", "5", "00002")}}) {
    const std::string path = (folder / c.file).string();
    driver_.answer = path;
    driver_.AnswerBox("Bilder auch exportiert", IDNO);
    driver_.AnswerBox("Sicherung erfolgreich", IDOK);
    Focus(form, c.list);
    Press(form, VK_F12);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // Gone from the database, back from the file.
    CPointerArray keys;
    keys.Add(const_cast<CFK*>(&c.gone));
    // Deletes through the library in its three stages, prepare, ask and do, without the form. The
    // scripted yes must stand before the asking stage.
    KLDeleteRecipeOrBLSExtPrepare(0, &keys, nullptr, nullptr);
    driver_.AnswerBox("", IDYES);
    KLDeleteRecipeOrBLSExtAsk(0);
    KLDeleteRecipeDoIt(0);
    // Without this check a failed deletion would make the restore look successful.
    ASSERT_FALSE(Exists(c.gone));
    LONG version = 0;
    EXPECT_EQ(1, RestoreAll(0, 1, path.c_str(), 0, 0, 100, &version)) << path;
    EXPECT_TRUE(Exists(c.gone)) << path;
  }
}

// ---- The lists ----

TEST_F(RecipeManagementTest, NamesEditInPlaceUpToSixtyCharacters) {
  CRecDlg& form = Open();
  CRecList* recipes = form.Recipes();
  recipes->MoveToCell(1, 1);
  recipes->StartEdit();
  Pump();
  // The editor may be known to the list or be just the focused window, so both are tried.
  CWnd* editor = recipes->active_edit_ ? recipes->active_edit_ : CWnd::FromHandle(::GetFocus());
  ASSERT_NE(nullptr, editor);
  // Pasted, 5,000 characters leave as many as a name holds.
  ::SendMessage(editor->m_hWnd, EM_SETSEL, 0, -1);
  ::SendMessage(editor->m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(5000, 'x').c_str()));
  CString pasted;
  editor->GetWindowText(pasted);
  // The paste of 5,000 characters is cut by the editor itself, before the finished name reaches
  // the database.
  EXPECT_EQ(60, pasted.GetLength());
  editor->SetWindowText(std::string(60, 'x').c_str());
  struct Case {
    UINT character;
    int accepted;
    UINT after;
  };
  // The editor holds 60 characters here. A further letter is refused unchanged, Backspace (8)
  // still passes, and an underscore is turned into a blank before it is refused for length.
  for (const Case& c : {Case{'y', 0, 'y'}, Case{8, 1, 8}, Case{'_', 0, ' '}}) {
    UINT character = c.character;
    EXPECT_EQ(recipes->OnEditInput(1, 1, editor, &character) != 0, c.accepted != 0) << c.character;
    EXPECT_EQ(character, c.after) << c.character;
  }
  editor->SetWindowText("Linsensuppe mit Speck");
  // Finishing the edit stores the name. It is checked by reading the group again from the
  // database, where 00009 is the second entry, and not from the list, which might show a text that
  // was not written.
  EXPECT_EQ(1, recipes->OnEditFinish(1, 1, editor));
  CategoryListRequest request;
  request.mode = 2;
  request.own_tables = 1;
  const CFK group = Group("00", "0");
  KLGetLMListFK(&group, &request);
  ASSERT_EQ(request.list.GetCount(), 2);
  EXPECT_EQ(std::string(static_cast<const CategoryListEntry*>(request.list.GetAt(1))->name.c_str()),
            "Linsensuppe mit Speck");
  KLRemoveLMList(&request);
  EXPECT_EQ(1, form.plan_refresh_);
  // Enter in the recipe name stores it and opens the ingredient form.
  EXPECT_EQ(0, recipes->OnEditEndKey(VK_RETURN));
  Pump();
  EXPECT_EQ(IngredientOpens(), (Texts{"R 00 0000009"}));
}

TEST_F(RecipeManagementTest, HeadingsSortAndTheSelectionSurvives) {
  AddRecipe("00", "0", "00003", "Aal");
  CRecDlg& form = Open();
  CRecList* recipes = form.Recipes();
  // Chosen so that text order and number order differ: as text 12 comes before 3, as numbers the
  // order is 3, 7*, 12. The asterisk must not disturb the number.
  recipes->SetCellText(2, 0, "12");
  recipes->SetCellText(2, 1, "3");
  recipes->SetCellText(2, 2, "7*");
  struct Case {
    int column;
    Texts idents;
  };
  // "Z" ascending as a number, then descending; "Ident" starts ascending, so its first click is descending.
  for (const Case& c : {Case{2, {"00003", "00009", "00001"}}, Case{2, {"00001", "00009", "00003"}},
                        Case{0, {"00009", "00003", "00001"}}, Case{1, {"00003", "00001", "00009"}}}) {
    // A second sort on the same column turns the direction, while another column starts ascending.
    // The cases therefore depend on their order.
    recipes->SortByColumn(c.column);
    Pump();
    EXPECT_EQ(Column(recipes, 0), c.idents) << c.column;
  }
  // Two rows selected: both again after the sort, the last collected current.
  recipes->ClearSelection();
  // Rows are found by identifier because the sorting above has changed their places. After the
  // next sort the same two recipes must be selected, now at rows 0 and 2.
  recipes->SelectRow(recipes->RowOfIdent("00001"));
  recipes->SelectRow(recipes->RowOfIdent("00009"));
  form.focus_list_ = kRecRecipeListId;
  recipes->SortByColumn(0);
  Pump();
  EXPECT_EQ(Column(recipes, 0), (Texts{"00001", "00003", "00009"}));
  EXPECT_EQ(recipes->ForEachSelectedRow([](int, int) {}), 2);
  EXPECT_EQ(recipes->GetCurrentRow(), 2);
}

TEST_F(RecipeManagementTest, ADoubleClickOnAnIdentifierOpensTheIngredientForm) {
  CRecDlg& form = Open();
  // The arguments name column 0, row 0, but the current row is 1, and it is that row's recipe
  // which opens.
  form.Recipes()->OnCellDoubleClick(0, 0, nullptr, nullptr, 0);
  Pump();
  EXPECT_EQ(IngredientOpens(), (Texts{"R 00 0000009"})) << "the current row's recipe";
}

TEST_F(RecipeManagementTest, TheFocusedListSetsTheCaptionsAndHints) {
  CRecDlg& form = Open();
  struct Case {
    int list;
    bool several;
    int id;
    const char* caption;
    const char* hint;
  };
  // Captions and hints depend on two things: the list that has the focus and whether one or
  // several rows are selected, which switches singular and plural. The export button is shared by
  // the three lists, so its text shows which of them it would export.
  for (const Case& c : {
           Case{kRecRecipeListId, false, IDC_REC_EXPORT, "Rezept\nExport", "Exportieren des aktuellen Rezepts in eine QL2-Datei."},
           Case{kRecRecipeListId, true, IDC_REC_CUT_RECIPES, "Rezepte\nAusschneiden",
                "Verschieben der ausgew\xE4hlten Rezepte (in eine beliebige Gruppe)."},
           Case{kRecGroupListId, false, IDC_REC_COPY_GROUPS, "Gruppe\nKopieren",
                "Kopieren der aktuellen Gruppe (in eine beliebige Kategorie)."},
           Case{kRecGroupListId, true, IDC_REC_EXPORT, "Gruppen\nExport",
                "Exportieren der ausgew\xE4hlten Rezeptgruppen in eine QL3-Datei."},
           Case{kRecCategoryListId, false, IDC_REC_EXPORT, "Kategorie\nExport",
                "Exportieren der aktuellen Rezeptkategorie in eine QLx-Datei."},
       }) {
    CRecList* list = form.GetListById(c.list);
    list->ClearSelection();
    if (c.several) {
      list->SelectRow(0);
      list->SelectRow(1);
    }
    list->UpdateButtonsForList(1);
    Pump();
    EXPECT_EQ(Caption(form, c.id), c.caption) << c.list << c.several;
    EXPECT_EQ(std::string(form.Button(c.id)->HintText().c_str()), c.hint) << c.list << c.several;
    EXPECT_EQ(form.focus_list_, c.list);
  }
}

// ---- The clipboard ----

TEST_F(RecipeManagementTest, ACutRecipeMovesAndASecondPasteCopies) {
  CRecDlg& form = Open();
  // Shift+Delete marks the recipe for moving and leaves the table alone: the clipboard is in mode
  // 1 for recipes, and copy_mode_ 0 tells the paste to move.
  Press(form, VK_DELETE, MK_SHIFT);
  EXPECT_EQ(KLClipGetMode(), 1);
  EXPECT_EQ(form.copy_mode_, 0);
  Screenshot(form, "recipe_management_cut.png");
  Go(form.Groups(), 1);
  Focus(form, kRecRecipeListId);
  EXPECT_TRUE(Enabled(form, IDC_REC_PASTE_RECIPES));
  Press(form, VK_INSERT, MK_SHIFT);
  EXPECT_FALSE(Exists(Recipe("00", "0", "00009")));
  EXPECT_EQ(Listed(Group("00", "5")), (Texts{"00009"}));
  ASSERT_NE(nullptr, KLClipFindFirstItem());
  // After the move the clipboard item has to name the recipe's new place, since the old key no
  // longer exists. With copy_mode_ now 1, a further paste copies from there and leaves the source.
  EXPECT_EQ(std::string(KLClipFindFirstItem()->Key.GetDisplayText().c_str()), "R 00 0500009");
  EXPECT_EQ(form.copy_mode_, 1);
  // The second paste copies, into the group's first free identifier.
  Go(form.Groups(), 2);
  Focus(form, kRecRecipeListId);
  Press(form, VK_INSERT, MK_SHIFT);
  EXPECT_TRUE(Exists(Recipe("00", "5", "00009")));
  EXPECT_EQ(Listed(Group("00", "Z")).size(), 2u);
  // Enter on the pasted recipe opens it in the ingredient form (which closes this one).
  IngredientOpens().clear();
  Press(form, VK_RETURN);
  // The copy kept the identifier 00009, which was free in group Z.
  EXPECT_EQ(IngredientOpens(), (Texts{"R 00 0Z00009"}));
}

TEST_F(RecipeManagementTest, ACutGroupGoesToTheNextFreeIdentifierWithItsNameAndTheSourceGoes) {
  CRecDlg& form = Open();
  Focus(form, kRecGroupListId);
  Go(form.Groups(), 2);
  form.RunButton(IDC_REC_CUT_GROUPS);
  Pump();
  // Mode 2 marks groups on the clipboard, where 1 marks recipes.
  EXPECT_EQ(KLClipGetMode(), 2);
  Go(form.Categories(), 1);
  EXPECT_TRUE(Enabled(form, IDC_REC_PASTE_GROUPS));
  form.RunButton(IDC_REC_PASTE_GROUPS);
  Pump();
  // "01" has a group 0 already: the cut group Z becomes ... its own identifier "Z" is free there.
  EXPECT_EQ(Listed(Category("00")), (Texts{"0", "5"}));
  EXPECT_EQ(Listed(Category("01")), (Texts{"0", "Z"}));
  EXPECT_EQ(Listed(Group("01", "Z")), (Texts{"0000Z"}));

  // Group 0 of "00" into "01", which holds a 0: the next free identifier, with the name.
  Go(form.Categories(), 0);
  Focus(form, kRecGroupListId);
  Go(form.Groups(), 0);
  form.RunButton(IDC_REC_CUT_GROUPS);
  Go(form.Categories(), 1);
  form.RunButton(IDC_REC_PASTE_GROUPS);
  Pump();
  // The pasted 0 finds its letter taken in "01" and gets 1, while Z came over under its own
  // letter. The order of the two pastes matters for this list.
  EXPECT_EQ(Listed(Category("01")), (Texts{"0", "1", "Z"}));
  // A pasted group need not stand in letter order in the form, so its row is looked up.
  const int row = form.Groups()->RowOfIdent("1");
  ASSERT_GE(row, 0);
  EXPECT_EQ(form.Groups()->GetCellText(1, row), CString("Suppen"));
  // Its recipes are in use: moved with their uses, the emptied source group is gone.
  EXPECT_EQ(Listed(Group("01", "1")), (Texts{"00001", "00009"}));
  EXPECT_EQ(Listed(Category("00")), (Texts{"5"}));
}

TEST_F(RecipeManagementTest, PastesRefusedAtTheirOwnPlaceAndFailuresKeepTheSource) {
  AddRecipe("00", "5", "00002", "Gurkensalat");
  CRecDlg& form = Open();
  // Three copied recipes.
  form.Recipes()->SelectAll();
  AddRecipe("00", "0", "00004", "Dritte");
  form.RunButton(IDC_REC_COPY_RECIPES);
  Pump();
  EXPECT_EQ(Caption(form, IDC_REC_PASTE_RECIPES), "Rezepte\nEinf\xFCgen");

  // Cut 00009 here and 00002 of group 5; pasted into group 5 the second is at its own place: it is named,
  // the first moves.
  KLClipRemoveAll();
  const CFK first = Recipe("00", "0", "00009"), second = Recipe("00", "5", "00002");
  // Fills the clipboard directly to get a mix that a cut in one group cannot give: recipes from
  // two groups. Mode, copy_mode_ and recipe_paste_ must be set along with it, as a cut through the
  // form would do.
  KLClipAdd2(&first, "Linsensuppe", 0);
  KLClipAdd2(&second, "Gurkensalat", 0);
  KLClipSetMode(1);
  form.copy_mode_ = 0;
  form.recipe_paste_ = 1;
  Go(form.Groups(), 1);
  Focus(form, kRecRecipeListId);
  driver_.AnswerBox("identisch", IDOK);
  form.RunButton(IDC_REC_PASTE_RECIPES);
  Pump();
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(driver_.boxes().back().text.c_str(),
            std::string("Rezept R 00 0500002 kann nicht verschoben werden: Quell- und Zielrezept sind identisch"));
  // One refused item does not stop the others: 00002 stays where it was and 00009 has arrived.
  EXPECT_EQ(Listed(Group("00", "5")), (Texts{"00002", "00009"}));

  // A cut group whose recipe cannot move keeps its group and the recipe.
  AddGroup("00", "7", "Kuchen");
  AddRecipe("00", "7", "00001", "Apfelkuchen");
  KLClipRemoveAll();
  const CFK cake = Group("00", "7");
  KLClipAdd(&cake, "Kuchen");
  KLClipSetMode(2);
  form.copy_mode_ = 0;
  form.group_paste_ = 1;
  // The recipe table refuses every change: the move cannot write the recipe at its new place.
  ASSERT_NO_FATAL_FAILURE(records_test::RefuseWrites(kRecipeRowsTable, "UPDATE", "1"));
  Go(form.Categories(), 1);
  Focus(form, kRecGroupListId);
  driver_.AnswerBox("Fehler bei folgenden Rezepten", IDOK);
  form.RunButton(IDC_REC_PASTE_GROUPS);
  Pump();
  // Lifted before the final check so that the table is usable again however that check ends.
  ASSERT_NO_FATAL_FAILURE(records_test::AllowWrites(kRecipeRowsTable));
  // The cut may delete the source group only when its recipes have moved. Here the move failed, so
  // the group must still hold its recipe.
  EXPECT_EQ(Listed(Group("00", "7")), (Texts{"00001"}));
}

TEST_F(RecipeManagementTest, APasteIntoItsOwnGroupIsRefusedAndTheFormStaysUsable) {
  CRecDlg& form = Open();
  Press(form, VK_DELETE, MK_SHIFT);
  driver_.AnswerBox("identisch", IDOK);
  Press(form, VK_INSERT, MK_SHIFT);
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(driver_.boxes().back().text.c_str(),
            std::string("Rezept R 00 0000009 kann nicht verschoben werden: Quell- und Zielrezept sind identisch"));
  EXPECT_TRUE(Exists(Recipe("00", "0", "00009")));
  // A new recipe after the refusal shows that the failed paste left no state behind that blocks
  // further commands.
  Press(form, VK_F6);
  EXPECT_TRUE(Exists(Recipe("00", "0", "00010")));
}

// ---- Keys ----

TEST_F(RecipeManagementTest, TabCyclesTheListsAndCtrlADisablesTheChangeButton) {
  CRecDlg& form = Open();
  Focus(form, kRecCategoryListId);
  // Runs through the lists in both directions and over the ends: Tab leads from the recipes back
  // to the categories, Shift+Tab from the categories to the recipes.
  for (const auto& [keys, expected] :
       std::vector<std::pair<UINT, int>>{{0, kRecGroupListId}, {0, kRecRecipeListId}, {0, kRecCategoryListId},
                                         {MK_SHIFT, kRecRecipeListId}, {MK_SHIFT, kRecGroupListId}}) {
    Press(form, VK_TAB, keys);
    EXPECT_EQ(form.focus_list_, expected) << keys;
  }
  Focus(form, kRecRecipeListId);
  EXPECT_TRUE(Enabled(form, IDC_REC_CHANGE_IDENT));
  Press(form, 'A', MK_CONTROL);
  // The empty callback is passed for the return value, the number of selected rows. Changing an
  // identifier needs a single recipe, so the button goes off with two.
  EXPECT_EQ(form.Recipes()->ForEachSelectedRow([](int, int) {}), 2);
  EXPECT_FALSE(Enabled(form, IDC_REC_CHANGE_IDENT));
}

// Key codes and characters share numbers: VK_F6 is 0x75, which is also the letter u. The character
// argument tells them apart, so F6 is routed as a key and left to the editor as a character.
// Ctrl+A is routed but Ctrl+Alt+A is not, since that combination is how AltGr arrives.
TEST(RecipeManagementKeys, TheEditorRoutesTheFormsKeysWhateverTheScanCode) {
  struct Case {
    UINT key;
    int character;
    bool shift, ctrl, alt;
    bool routed;
  };
  for (const Case& c : {
           Case{VK_TAB, 0, false, false, false, true},     Case{VK_TAB, 1, true, false, false, true},
           Case{VK_F6, 0, false, false, false, true},      Case{VK_F6, 1, false, false, false, false},
           Case{VK_F4, 0, false, false, false, false},     Case{VK_F4, 0, false, true, false, true},
           Case{VK_F5, 0, false, true, false, true},       Case{VK_F9, 0, false, true, false, true},
           Case{VK_INSERT, 0, false, true, false, true},   Case{VK_INSERT, 0, true, false, false, true},
           Case{VK_INSERT, 0, false, false, false, false}, Case{VK_DELETE, 0, true, false, false, true},
           Case{VK_DELETE, 0, false, false, false, false}, Case{'A', 0, false, true, false, true},
           Case{'A', 0, false, false, false, false},       Case{'A', 0, false, true, true, false},
           Case{VK_RETURN, 0, false, false, false, false}, Case{'x', 1, false, false, false, false},
       }) {
    EXPECT_EQ(RecRoutesKey(c.key, c.character, c.shift, c.ctrl, c.alt), c.routed)
        << c.key << " " << c.character << c.shift << c.ctrl << c.alt;
  }
  // Without an open form the callback takes nothing, whatever the flags.
  UINT key = VK_F6;
  EXPECT_EQ(MyTRecEditControl(&key, 1, 0x20, 0), 0);
}

TEST_F(RecipeManagementTest, TheEditorsFunctionKeysRunTheFormsCommands) {
  CRecDlg& form = Open();
  // The flags stand for different scan codes of the same key, and each of them must run the
  // command. The three rounds add 00010, 00011 and 00012.
  for (const LONG flags : {0x00, 0x20, 0x2C}) {
    UINT key = VK_F6;
    EXPECT_EQ(MyTRecEditControl(&key, 1, flags, 0), 1) << flags;
    Pump();
  }
  EXPECT_EQ(Listed(Group("00", "0")), (Texts{"00001", "00009", "00010", "00011", "00012"}));
  UINT letter = 'x';
  EXPECT_EQ(MyTRecEditControl(&letter, 1, 0x20, 1), 0) << "a character stays the editor's";
  (void)form;
}
