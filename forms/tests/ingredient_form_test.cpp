// The ingredient form opened by the menu's button on fixture recipes: loading, the steps to other recipes,
// the edit permission, nested recipes, the pages, the keys and the column modes, and the amounts typed
// into the list.

#include "recipes/ingredient_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../filter/tests/filter_take_script.h"
#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/arrays/chunk_buffer.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_edit.h"
#include "common/picture/dib_file.h"
#include "forms_dialog_ids.h"
#include "forms_fixture.h"
#include "framework/file.h"
#include "gui/dib.h"
#include "gui/printing.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"
#include "ingredient_recipes.h"
#include "kulbra/kulbra.h"
#include "letter_people.h"
#include "library/form_app.h"
#include "library/km_codes.h"
#include "menu/menu_dlg.h"
#include "office_recorder.h"
#include "office_text.h"
#include "pdf_text.h"
#include "pelgra/pelgra.h"
#include "progress/progress.h"
#include "recipes/ingredient_persons.h"
#include "records/recipe_recs.h"
#include "refused_writes.h"
#include "shown_and_stored.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "temporary_folder.h"
#include "test_paths.h"
#include "undo/undo_steps.h"
#include "win/profile.h"
#include "window/window_model.h"

namespace {

using ingredient_fixture::Food;
using ingredient_fixture::Recipe;

// Takes the place of the visible progress display, so a test can tell whether a bar was shown by
// comparing opened before and after a step. Handles and texts are dropped, and Move answers false
// at once.
class CountingBars : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string&) override { ++opened; }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  int opened = 0;
};

// A test here starts on a fresh database with the standard recipes, the real menu dialog in the
// shell frame and the new features off. The form is reached through the menu's button, as a user
// reaches it. Checks compare three places that must agree: what the controls show, the row entries
// the list holds in memory, and the rows of the tables.
class IngredientFormTest : public ShellFormsTest {
 protected:
  // The order matters. The database must be open before recipes can be written, the frame must
  // exist before OpenMenu can pass its window handle, and menu_ can only be read from the forms
  // state once OpenMenu has run.
  void SetUp() override {
    ShellFormsTest::SetUp();
    // An ASSERT inside a helper leaves only that helper. The wrapper makes SetUp stop as well, so
    // nothing after it runs without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    // The setting is written to the ini file and so can outlast a test. It is put back here before
    // the menu and the form exist, and tests that need the new features switch them on before they
    // call Open.
    SetNewFeatures(false);
    InstallMenuDialog();
    InstallIngredientForm();
    TheFormApp().InitInstance();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1400, 900));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    // From here on opened bars are counted. The presenter that was active is kept, because bars_
    // is a member of the fixture and must not stay registered once the test is over.
    previous_ = progress::SetPresenter(&bars_);
    ASSERT_TRUE(ingredient_fixture::AddStandardRecipes());
    Pump();
  }
  // CloseShell already calls FormsTest::TearDown, between destroying the frame and ending the
  // database, so no base class call follows here. A second one would run after the database has
  // ended.
  void TearDown() override {
    progress::SetPresenter(previous_);
    CloseShell();
  }

  // Writing alone does not prove that the running program sees the value, so the ini files are
  // read again and the getter is compared. The ASSERT requires a function returning void, and
  // callers see its failure only as a failed test.
  static void SetNewFeatures(bool on) {
    KTWriteNewFeatures(on ? 1 : 0);
    KTReadIniFiles();
    ASSERT_EQ(on ? 1 : 0, KTGetNewFeatures());
  }

  // Opens the form as the menu does: the recipe is made the current one in the settings, and then
  // the menu dialog receives the click of its ingredients button. Returns null when the slot holds
  // no form or one of another class, which is why the tests assert on the result before using it.
  IngredientForm* Open(const CFK& recipe) {
    // The form is not told which recipe to load; it takes the current one from the settings. So
    // the three parts of the key have to be stored before the click is sent.
    KTSetIniRecipe2(CString(recipe.GetTypeChar()), recipe.GetProvider(), recipe.GetKeyTail());
    KTWriteIniRecipe();
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_INGREDIENTS, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_->m_hWnd, IDC_MENU_INGREDIENTS)));
    Pump();
    auto* form = dynamic_cast<IngredientForm*>(Slot(FormSlot::kIngredients).form);
    // The list takes the keys once its timer has run.
    if (form) form->SendMessage(WM_TIMER, 32, 0);
    // A second round, because handling the timer message can post further work, and the tests
    // expect focus and current row to be settled.
    Pump();
    return form;
  }
  // The form leaves its slot while the close is handled, so the pointer passed in must not be used
  // afterwards. Tests that go on call Open again and take the new pointer.
  static void Close(IngredientForm* form) {
    form->SendMessage(WM_CLOSE, 0, 0);
    Pump();
  }
  // A key down as the form's key handler gets it from its edits and its list.
  static void Press(IngredientForm& form, UINT key, UINT modifiers = 0) {
    // HandleKey takes the code by address and sets it to 0 when it swallows the key, so it needs a
    // variable of its own. The outcome is dropped here; tests that care about swallowing or about
    // the return value call HandleKey themselves.
    UINT code = key;
    form.HandleKey(&code, 0,
                   IngredientModifiers{.shift = (modifiers & MK_SHIFT) != 0, .ctrl = (modifiers & MK_CONTROL) != 0});
    Pump();
  }
  static CString Title(IngredientForm& form) {
    CString text;
    form.GetWindowText(text);
    return text;
  }
  static CString Text(IngredientForm& form, int id) { return form.Controls().Text(id); }
  static bool Enabled(IngredientForm& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)); }
  static bool Visible(IngredientForm& form, int id) { return ::IsWindowVisible(::GetDlgItem(form.m_hWnd, id)); }
  // Read-only is told from the edit's style bit and not from its enabled state: a protected
  // recipe's fields stay enabled windows that merely refuse typing.
  static bool ReadOnly(IngredientForm& form, int id) {
    return (::GetWindowStyle(::GetDlgItem(form.m_hWnd, id)) & ES_READONLY) != 0;
  }
  // Columns and rows count from 0, while row -1 is the heading. In the three-column layout column
  // 0 is the key or the portions, 1 the name and 2 the amount; with six columns the amount moves
  // to column 5.
  static CString Cell(IngredientForm& form, int column, int row) { return form.ListWindow()->GetCellText(column, row); }

  // The stored amount of the recipe's ingredient at the position (1-based).
  static double StoredAmount(const CFK& recipe, int position) {
    // Scans the ingredient table itself and not the form's data, so a value that was changed on
    // screen but never written is noticed. A row belongs to the recipe when the provider and the
    // joined Art, Gruppe and Ident match the key.
    CRezZutRec row(0);
    for (BOOL more = row.First(); more; more = row.Next())
      if (row.FKProvider == recipe.GetProvider() && row.Art + row.Gruppe + row.Ident == recipe.GetLastPart() &&
          row.Sequence == position)
        return row.Amount;
    // No expected amount is negative, so a missing row fails the comparison and cannot pass for a
    // stored 0.
    return -1;
  }
  struct StoredTexts {
    CString Text10, Preparation;
    double TotalAmount = 0;
  };
  // Reads the recipe's own row, as StoredAmount reads those of its ingredients. A recipe that is
  // not found gives empty texts and a total of 0, so a test that expects a real value fails on it.
  static StoredTexts StoredRecipe(const CFK& recipe) {
    CRezRezRec row(0);
    for (BOOL more = row.First(); more; more = row.Next())
      if (row.FKProvider == recipe.GetProvider() && row.Art + row.Gruppe + row.Ident == recipe.GetLastPart())
        return {row.Text10, row.Preparation, row.TotalAmount};
    return {};
  }

  // The amount typed into the row's editor and stored as the list's end of edit does.
  void TypeAmount(IngredientForm& form, int row, const char* text) {
    CIngList& list = *form.ListWindow();
    // StartEdit opens the editor on the current cell, so the cell has to be made current first.
    // AmountColumn is asked each time because the column depends on the layout: 2 with three
    // columns, 5 with six.
    list.MoveToCell(form.AmountColumn(), row);
    list.StartEdit();
    // Without an open editor the text below would go nowhere and the test would compare unchanged
    // amounts. The ASSERT leaves only this helper, so the caller still runs on after such a
    // failure.
    ASSERT_TRUE(list.IsEditing());
    list.Editor().SetWindowText(text);
    list.FinishEditFromForm(form.AmountColumn(), row);
    Pump();
  }

  // Points to the dialog that the forms state holds. It is for sending messages only and is not
  // deleted here.
  CMenuDlg* menu_ = nullptr;
  CountingBars bars_;
  progress::Presenter* previous_ = nullptr;
};

// Soup has 16 rows with a note at row 2, and stew has 17 rows of 10 to 170 g for 2 persons, which
// puts them on either side of the progress bar's threshold. Menu holds side at row 1, and side
// holds sauce at row 1, for the nested steps. Protected has provider DG and cannot be edited.
// Stepping runs from soup at the start to protected at the end.
const CFK kSoup = Recipe("A0", "0100001"), kStew = Recipe("A0", "0100002"), kMenu = Recipe("A0", "0100003"),
          kSide = Recipe("A0", "0100004"), kSauce = Recipe("A0", "0100005"), kProtected = Recipe("DG", "0100001");

}  // namespace

// Covers what loading alone has to produce, before any key or edit. The texts are compared as
// single-byte characters, so \xFC is the u umlaut, the same byte that the controls and tables
// hold.
TEST_F(IngredientFormTest, TheMenuButtonOpensTheCurrentRecipeWithItsTitleRowsAndNote) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(CString("Zutaten des Rezepts: ") + kSoup.GetDisplayText() + " - Gem\xFCsesuppe", Title(*form));
  CIngList& list = *form->ListWindow();
  // The note counts as a row, so 16 includes it. That is the highest number of rows that loads
  // without a bar.
  ASSERT_EQ(16, list.GetRowCount());
  EXPECT_EQ(0, bars_.opened) << "16 ingredients load without a bar";
  EXPECT_EQ(Food(1).GetDisplayText(), Cell(*form, 0, 0));
  EXPECT_EQ("10,0", Cell(*form, 2, 0));
  // The note: no key, no amount.
  EXPECT_EQ("", Cell(*form, 0, 2));
  EXPECT_EQ("", Cell(*form, 2, 2));
  EXPECT_EQ("Herzhaft", Text(*form, IDC_ING_DESCRIPTION));
  EXPECT_EQ("Waschen\r\nSchneiden", Text(*form, IDC_ING_PREPARATION));
  EXPECT_EQ("4", Text(*form, IDC_ING_PERSONS));
  // The position is counted from 1 for display, while the list's rows count from 0: row 0 current
  // gives 1 of 16.
  EXPECT_EQ("Zutaten:   1 / 16", Text(*form, IDC_ING_COUNT));
  // The list is the focus field, the form keeps editing on.
  EXPECT_EQ(IDC_ING_LIST, form->FocusId());
  EXPECT_TRUE(form->CanEdit());
  // The new features are off in this fixture's setup, so the undo controls must be hidden and not
  // merely disabled.
  for (const int id : {IDC_ING_UNDO, IDC_ING_REDO, IDC_ING_UNDO_INFO}) EXPECT_FALSE(Visible(*form, id)) << id;
}

// F2 steps back and F3 forward in the order of the recipe keys. A button must be off exactly where
// its key has nowhere left to go.
TEST_F(IngredientFormTest, F2AndF3StepThroughTheRecipesTheirButtonsOffAtTheEnds) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  EXPECT_FALSE(Enabled(*form, IDC_ING_PREV_RECIPE));
  EXPECT_TRUE(Enabled(*form, IDC_ING_NEXT_RECIPE));
  Press(*form, VK_F3);
  EXPECT_EQ(kStew, form->RecipeKeyRef());
  EXPECT_EQ(17, form->ListWindow()->GetRowCount());
  // The soup loaded before without a bar, so this one stems from the step to the stew. It shows
  // that stepping uses the same threshold as opening.
  EXPECT_EQ(1, bars_.opened) << "17 ingredients show the bar";
  EXPECT_TRUE(Enabled(*form, IDC_ING_PREV_RECIPE));
  // Starts as a key of type b, unlike any recipe, so the comparison holds only if the setting
  // really fills it.
  CFK current(nullptr, 'b');
  KTGetIniRecipe2(&current);
  EXPECT_EQ(kStew, current) << "the recipe stepped to is the current one";
  // The walk to the last recipe is capped at ten presses. If a step stopped moving on, the check
  // after the loop would fail instead of the test hanging.
  for (int i = 0; i < 10 && form->RecipeKeyRef() != kProtected; ++i) Press(*form, VK_F3);
  EXPECT_EQ(kProtected, form->RecipeKeyRef());
  EXPECT_FALSE(Enabled(*form, IDC_ING_NEXT_RECIPE));
  Press(*form, VK_F2);
  EXPECT_EQ(kSauce, form->RecipeKeyRef());
  EXPECT_TRUE(Enabled(*form, IDC_ING_NEXT_RECIPE));
}

// The position has to survive the form object, because the second Open builds a new form. Row 5,
// counted from 0, shows as 6 of 16.
TEST_F(IngredientFormTest, ReopenedTheFormSelectsTheIngredientCurrentAtClosing) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->ListWindow()->MoveToCell(1, 5);
  Close(form);
  form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(5, form->ListWindow()->GetCurrentRow());
  EXPECT_EQ("Zutaten:   6 / 16", Text(*form, IDC_ING_COUNT));
}

// Protection has to hold in three separate ways: the editing buttons are off, the edits are
// read-only, and the list starts no editor on a typed character. The last part checks that this
// state is taken back when the same form moves to an editable recipe.
TEST_F(IngredientFormTest, AProtectedRecipeKeepsItsCommandsOffAndItsFieldsReadOnly) {
  IngredientForm* form = Open(kProtected);
  ASSERT_NE(nullptr, form);
  EXPECT_FALSE(form->CanEdit());
  for (const int id : {IDC_ING_INSERT_FILTER, IDC_ING_DELETE, IDC_ING_INSERT_KEY, IDC_ING_CUT, IDC_ING_PASTE,
                       IDC_ING_TOP, IDC_ING_UP, IDC_ING_BOTTOM})
    EXPECT_FALSE(Enabled(*form, id)) << id;
  for (const int id : {IDC_ING_PREPARATION, IDC_ING_DESCRIPTION, IDC_ING_TOTAL, IDC_ING_PERSONS, IDC_ING_PER_PERSON})
    EXPECT_TRUE(ReadOnly(*form, id)) << id;
  // Typing into the list starts no edit.
  form->ListWindow()->SetFocus();
  // Sent through the input queue to the list's window, so the character takes the same path as a
  // typed one and is not stopped by a check in a helper.
  gui::input::TypeText(form->ListWindow()->m_hWnd, "5");
  Pump();
  EXPECT_FALSE(form->ListWindow()->IsEditing());
  EXPECT_EQ(10.0, StoredAmount(kProtected, 1));
  // An editable recipe takes the fields back.
  Press(*form, VK_F2);
  // F2 has stepped from the protected recipe to the sauce before it, without closing the form. A
  // permission worked out only at opening would still refuse here.
  EXPECT_TRUE(form->CanEdit());
  EXPECT_FALSE(ReadOnly(*form, IDC_ING_PERSONS));
}

// Entering a nested recipe pushes a step and clicking the key heading takes one off. The heading
// shows the depth as (<-1) and (<-2), and the plain heading must be back once no step is left.
TEST_F(IngredientFormTest, TwoNestedRecipesEnteredAndLeftByTheKeyHeadingSelectTheFirstOnesRow) {
  IngredientForm* form = Open(kMenu);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  // The last argument is the row of the nested recipe: row 1 of the menu is the side dish, and
  // below, row 1 of the side dish is the sauce.
  list.SendMessage(WM_USER, CIngList::kEnterNested, 1);
  ASSERT_EQ(kSide, form->RecipeKeyRef());
  EXPECT_EQ(CString("(<-1) ") + T(kKeyHeadingText), list.GetCellText(0, -1));
  list.SendMessage(WM_USER, CIngList::kEnterNested, 1);
  ASSERT_EQ(kSauce, form->RecipeKeyRef());
  EXPECT_EQ(CString("(<-2) ") + T(kKeyHeadingText), list.GetCellText(0, -1));
  // A click on the heading reaches the list as two calls, with 1 and then with 0. One pair goes up
  // one level, so two pairs lead from the sauce back to the menu.
  for (int i = 0; i < 2; ++i) {
    list.OnTopHeadingClick(0, 1);
    list.OnTopHeadingClick(0, 0);
    Pump();
  }
  EXPECT_EQ(kMenu, form->RecipeKeyRef());
  EXPECT_TRUE(list.NestedSteps().empty());
  EXPECT_EQ(1, list.GetCurrentRow()) << "the row of the first nested recipe";
  EXPECT_EQ(CString(T(kKeyHeadingText)), list.GetCellText(0, -1));
}

// A recipe's code begins with 0. B101001 is a food's code, so the choice is refused with a box,
// and the caller's key keeps its old value.
TEST_F(IngredientFormTest, ASearchedCodeWithoutALeadingZeroIsNoRecipe) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CFK key = kSoup;
  EXPECT_FALSE(form->AcceptFilterChoice("B", "LS", "B101001 ", key));
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_EQ("Suchen", sink_.boxes()[0].caption);
  EXPECT_EQ("B101001 ist kein Rezept", sink_.boxes()[0].text);
  EXPECT_EQ(kSoup, key);
  // Codes from the filter may carry trailing white space: the tab is cut off here, as the blank
  // was in the text of the box above.
  EXPECT_TRUE(form->AcceptFilterChoice("R", "A0", "0100002\t", key));
  EXPECT_EQ(kStew, key);
  // AcceptFilterChoice only checks the choice and fills the key. Loading the recipe is a separate
  // call, so the form still shows the soup up to here.
  form->OpenRecipe(key);
  EXPECT_EQ(kStew, form->RecipeKeyRef());
}

TEST_F(IngredientFormTest, CtrlPageDownAndUpSwitchThePages) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->RestoreFocus(IDC_ING_LIST);
  Press(*form, VK_NEXT, MK_CONTROL);
  EXPECT_EQ(2, form->Page());
  EXPECT_FALSE(Visible(*form, IDC_ING_LIST));
  EXPECT_TRUE(Visible(*form, IDC_ING_PREV_PAGE));
  EXPECT_TRUE(Visible(*form, IDC_ING_PASTE_PICTURE));
  // The button depends on a setting of the installation, so the expected value is read from it and
  // the test holds either way.
  EXPECT_EQ(KTGetWordOption() != 0, Visible(*form, IDC_ING_WORD)) << "only with Word output";
  EXPECT_TRUE(Visible(*form, IDC_ING_DESCRIPTION));
  EXPECT_FALSE(Visible(*form, IDC_ING_UNDO));
  Press(*form, VK_PRIOR, MK_CONTROL);
  EXPECT_EQ(1, form->Page());
  EXPECT_TRUE(Visible(*form, IDC_ING_LIST));
  EXPECT_FALSE(Visible(*form, IDC_ING_PREV_PAGE));
  EXPECT_FALSE(Visible(*form, IDC_ING_UNDO)) << "without new features never";
}

// Back on the first page the list has the focus, and the cycle goes on from it: the total, the persons.
TEST_F(IngredientFormTest, AfterCtrlPageUpTheTabsGoOnFromTheList) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->RestoreFocus(IDC_ING_LIST);
  Press(*form, VK_NEXT, MK_CONTROL);
  Press(*form, VK_PRIOR, MK_CONTROL);
  ASSERT_EQ(1, form->Page());
  EXPECT_EQ(IDC_ING_LIST, form->FocusId());
  // The keys go straight to HandleKey, starting from the list without setting the focus again. If
  // the page switch had left the form's own record of the focus behind, the cycle would go on from
  // the wrong field.
  for (const int id : {IDC_ING_TOTAL, IDC_ING_PERSONS}) {
    UINT tab = VK_TAB;
    form->HandleKey(&tab, 0, IngredientModifiers{});
    Pump();
    EXPECT_EQ(id, form->FocusId());
    // The form remembers the focused field by id, apart from the window system. Both must name the
    // same control, otherwise the next Tab starts from one field while the characters go to
    // another.
    EXPECT_EQ(::GetDlgItem(form->m_hWnd, id), ::GetFocus()) << id;
  }
}

TEST_F(IngredientFormTest, TabAndShiftTabGoRoundTheCycle) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->RestoreFocus(IDC_ING_LIST);
  // Six steps in the order of the cycle, the last one back at the list. This proves that the cycle
  // closes and puts the list where the Shift+Tab test below starts.
  const int forward[] = {IDC_ING_TOTAL,       IDC_ING_PERSONS,     IDC_ING_PER_PERSON,
                         IDC_ING_PREPARATION, IDC_ING_DESCRIPTION, IDC_ING_LIST};
  for (const int id : forward) {
    UINT tab = VK_TAB;
    form->HandleKey(&tab, 0, IngredientModifiers{});
    Pump();
    EXPECT_EQ(id, form->FocusId());
    // HandleKey clears the code to tell the control not to handle the key as well. Otherwise the
    // edit or the list would also act on the Tab.
    EXPECT_EQ(0u, tab) << "swallowed";
  }
  UINT tab = VK_TAB;
  form->HandleKey(&tab, 0, IngredientModifiers{.shift = true});
  Pump();
  EXPECT_EQ(IDC_ING_DESCRIPTION, form->FocusId());
  // Ctrl+A in the list asks the form to select all, and the list still sees the key.
  form->RestoreFocus(IDC_ING_LIST);
  UINT a = 'A';
  // The return value alone does not show whether the request was made, so the list's selection
  // state is checked after the posted work has run.
  EXPECT_EQ(0, form->HandleKey(&a, 0, IngredientModifiers{.ctrl = true}));
  Pump();
  EXPECT_EQ(1, form->ListWindow()->select_all_state_);
}

// Kind 0 is a key going down, 1 a character.
TEST(IngredientKeysTest, TheNumericEditsTakeDigitsUpToTheirLimitAndThePoint) {
  // length is the number of characters already in the edit and selection whether some of them are
  // selected, which typing would replace.
  struct Case {
    UINT code;
    int kind;
    int length;
    bool selection;
    int limit;
    bool takes;
  };
  // The limits show at their edges: a digit is taken at 8, 4 and 5 characters and refused at 9, 5
  // and 6, unless a selection makes room. The kind is needed because codes overlap: the characters
  // #, % and ( have the numbers of the End, Left and Down keys, and the point that of Delete. As
  // keys these are let through even in a full edit; as characters only the point is.
  const Case cases[] = {
      {'5', 1, 8, false, kTotalDigits, true},     {'5', 1, 9, false, kTotalDigits, false},
      {'5', 1, 9, true, kTotalDigits, true},      {'1', 1, 4, false, kPersonsDigits, true},
      {'1', 1, 5, false, kPersonsDigits, false},  {'1', 1, 6, false, kPerPersonDigits, false},
      {'1', 1, 5, false, kPerPersonDigits, true}, {',', 1, 0, false, kTotalDigits, false},
      {'.', 1, 0, false, kTotalDigits, true},     {'a', 1, 0, false, kTotalDigits, false},
      {8, 1, 9, false, kTotalDigits, true},       {VK_LEFT, 0, 9, false, kTotalDigits, true},
      {VK_END, 0, 9, false, kTotalDigits, true},  {VK_DOWN, 0, 9, false, kTotalDigits, true},
      {'#', 1, 0, false, kTotalDigits, false},    {'%', 1, 0, false, kTotalDigits, false},
      {'(', 1, 0, false, kTotalDigits, false},    {VK_DELETE, 0, 9, false, kTotalDigits, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.takes, NumericEditTakes(c.code, c.kind, c.length, c.selection, c.limit))
        << c.code << " kind " << c.kind << " with " << c.length << (c.selection ? " selected" : "");
}

TEST(IngredientKeysTest, TheFormSeesItsKeysByKeyAndModifierWhateverTheScanCode) {
  // routed means that the form gets to see the message before the control does.
  struct Case {
    UINT code;
    int kind;
    IngredientModifiers modifiers;
    bool routed;
  };
  // As with the edits, a code alone is ambiguous: the character w has the number of F8 and s that
  // of F4, so typing them must not trigger the function keys. Tab is routed both as key and as
  // character. A and Page Down go to the form only with Ctrl, since without it they belong to the
  // control.
  const Case cases[] = {
      {VK_TAB, 0, {}, true},          {VK_TAB, 1, {}, true}, {VK_F3, 0, {}, true},
      {VK_F8, 0, {}, true},           {'w', 1, {}, false},   {'s', 1, {}, false},
      {'A', 0, {.ctrl = true}, true}, {'A', 0, {}, false},   {VK_NEXT, 0, {.ctrl = true}, true},
      {VK_NEXT, 0, {}, false},        {'5', 0, {}, false},   {VK_ESCAPE, 0, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.routed, RoutesToForm(c.code, c.kind, c.modifiers)) << c.code;
}

TEST(IngredientKeysTest, TheTabCycleRunsThroughTheFiveEditsAndTheList) {
  // The step function knows nothing of windows, so the ends of the cycle can be checked here
  // without opening a form.
  EXPECT_EQ(IDC_ING_TOTAL, NextFocusId(IDC_ING_LIST, false));
  EXPECT_EQ(IDC_ING_LIST, NextFocusId(IDC_ING_TOTAL, true)) << "Shift+Tab from the total goes to the list";
  EXPECT_EQ(IDC_ING_DESCRIPTION, NextFocusId(IDC_ING_PREPARATION, false));
}

TEST(IngredientColumnsTest, TheModeCycleGivesItsCaptionsAndHeadings) {
  // caption is a text id for the button and caption_text a literal used where there is no id, in
  // which case the id is 0. counted marks the heading that gets the number of rows added.
  struct Case {
    bool new_features;
    int from, to;
    LONG caption;
    const char* caption_text;
    LONG heading;
    bool counted;
    ColumnLayoutChange layout;
  };
  // Without the new features the cycle is 0, 1, 2 and back to 0, always in three columns. The
  // caption names what the next press will bring: going to mode 1 heads the column with the first
  // portions text and captions the button with the second. With the new features the cycle is 1,
  // 2, 3, 4 and back to 1. The columns change to six on entering mode 3 and back to three on
  // leaving mode 4.
  const Case cases[] = {
      {false, 0, 1, kPortions2Text, nullptr, kPortions1Text, false, ColumnLayoutChange::kNone},
      {false, 1, 2, kKeyHeadingText, nullptr, kPortions2Text, false, ColumnLayoutChange::kNone},
      {false, 2, 0, kPortions1Text, nullptr, kKeyHeadingText, false, ColumnLayoutChange::kNone},
      {true, 1, 2, kPortions2Text, nullptr, kPortions1Text, false, ColumnLayoutChange::kNone},
      {true, 2, 3, 0, "Portionen 3", kKeyHeadingText, false, ColumnLayoutChange::kToSixColumns},
      {true, 3, 4, kKeyHeadingText, nullptr, kKeyHeadingText, true, ColumnLayoutChange::kWidenKey},
      {true, 4, 1, kPortions1Text, nullptr, kKeyHeadingText, false, ColumnLayoutChange::kToThreeColumns},
  };
  for (const Case& c : cases) {
    const ColumnModeStep step = NextColumnMode(c.from, c.new_features);
    SCOPED_TRACE(std::to_string(c.from) + (c.new_features ? " with new features" : ""));
    EXPECT_EQ(c.to, step.next);
    EXPECT_EQ(c.caption, step.caption);
    // EXPECT_STREQ treats a null pointer and an empty string as different. For the button both
    // mean that no literal is given, so null is turned into an empty string on both sides.
    EXPECT_STREQ(c.caption_text ? c.caption_text : "", step.caption_text ? step.caption_text : "");
    EXPECT_EQ(c.heading, step.heading);
    EXPECT_EQ(c.counted, step.heading_counted);
    EXPECT_EQ(c.layout, step.layout);
  }
}

TEST(IngredientColumnsTest, TheFirstColumnShowsKeyOrPortionsByMode) {
  IngredientRowEntry entry;
  entry.key = Food(1);
  SetUnitNames(entry, "Scheibe", "Scheiben");
  struct Case {
    int mode;
    double amount, size;
    const char* shown;
  };
  // The count is the amount divided by the portion size: 100 / 50 gives 2,0. Mode 2 adds the unit
  // and chooses its number from the rounded count, so 50.75 / 50 = 1.015 is still one Scheibe. A
  // portion size of 0 counts as one portion whatever the amount, so there is no division by zero.
  const Case cases[] = {
      {1, 100, 50, "2,0"}, {2, 100, 50, "2,0 Scheiben"}, {2, 50.75, 50, "1 Scheibe"},
      {1, 30, 0, "1,0"},   {2, 30, 0, "1 Scheibe"},      {1, 101, 100, "1,0"},
  };
  for (const Case& c : cases) {
    entry.amount = c.amount;
    entry.portion_size = c.size;
    EXPECT_EQ(CString(c.shown), FirstColumnText(c.mode, entry, false, ',')) << c.mode << " " << c.amount;
  }
  EXPECT_EQ(Food(1).GetDisplayText(), FirstColumnText(4, entry, false, ','));
  // A note has no food behind it. Its key stays hidden unless the third argument asks for it.
  entry.key = ingredient_fixture::Note();
  EXPECT_EQ("", FirstColumnText(0, entry, false, ','));
  EXPECT_EQ(ingredient_fixture::Note().GetDisplayText(), FirstColumnText(0, entry, true, ','));
  EXPECT_EQ(CString("Scheibe"), UnitText(entry, PortionCount(50.9, 50)));
  // 75 / 50 = 1.5 already takes the plural, while 50.9 / 50 = 1.018 above still takes the
  // singular.
  EXPECT_EQ(CString("Scheiben"), UnitText(entry, PortionCount(75, 50)));
}

// The description takes no more than the recipe table keeps: 5,000 pasted characters leave the table's
// width in the edit, and that is what is stored when the edit is left.
TEST_F(IngredientFormTest, TheDescriptionTakesAsManyCharactersAsTheRecipeTableHolds) {
  const TableDefinition* table = FindTableDefinition(100003);
  ASSERT_NE(nullptr, table);
  // The width is looked up in the table's definition and not written here as a number, so the test
  // follows the table if the field is made wider. The ASSERT catches a renamed field, which would
  // leave 0.
  int width = 0;
  for (const dbengine::FieldDesc& field : table->def.fields)
    if (field.name == "Text10") width = field.width;
  ASSERT_GT(width, 0);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  const HWND edit = ::GetDlgItem(form->m_hWnd, IDC_ING_DESCRIPTION);
  EXPECT_EQ(width, static_cast<int>(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0)));
  form->RestoreFocus(IDC_ING_DESCRIPTION);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(5000, 'x').c_str()));
  EXPECT_EQ(std::string(static_cast<std::size_t>(width), 'x'), Text(*form, IDC_ING_DESCRIPTION).str());
  // Leaving the field is what stores the description. Before that, the cut text stands only in the
  // edit.
  form->RestoreFocus(IDC_ING_LIST);
  Pump();
  EXPECT_EQ(std::string(static_cast<std::size_t>(width), 'x'), StoredRecipe(kSoup).Text10.str());
}

// The first step uses real key input to show that F8 arrives from the list. The other two call the
// function directly, and after three steps the form must be back in the key mode with its columns
// unchanged.
TEST_F(IngredientFormTest, F8AndButton1269CycleTheColumnModes) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  // F8 from the list, as typed.
  form->RestoreFocus(IDC_ING_LIST);
  gui::input::KeyPress(form->m_hWnd, VK_F8);
  gui::input::KeyRelease(form->m_hWnd, VK_F8);
  Pump();
  EXPECT_EQ(1, form->ColumnMode());
  EXPECT_EQ(CString(T(kPortions1Text)), list.GetCellText(0, -1));
  EXPECT_EQ("1,0", Cell(*form, 0, 0)) << "no portion size: one portion";
  // A copy of the entry, used to work out the expected text with the same function the list relies
  // on. It shows that the modes reach every kind of row and not just the first.
  const IngredientRowEntry fifth = *list.RowEntry(4);
  EXPECT_EQ(FirstColumnText(1, fifth, false, ','), Cell(*form, 0, 4));
  form->CycleColumnMode();
  EXPECT_EQ(2, form->ColumnMode());
  EXPECT_EQ(CString(T(kPortions2Text)), list.GetCellText(0, -1));
  form->CycleColumnMode();
  EXPECT_EQ(0, form->ColumnMode());
  EXPECT_EQ(Food(1).GetDisplayText(), Cell(*form, 0, 0));
  EXPECT_EQ(3, list.GetColumnCount());
}

// With the new features the form starts in mode 4, where the columns are key, name, count, unit,
// portion size and amount. The test goes once round to mode 3 and checks that the layout follows
// in both directions.
TEST_F(IngredientFormTest, WithNewFeaturesTheFormStartsInSixColumnsAndCyclesBack) {
  SetNewFeatures(true);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  EXPECT_EQ(4, form->ColumnMode());
  ASSERT_EQ(6, list.GetColumnCount());
  // Mode 4 adds (n) to the key heading and mode 3 has the plain one. Apart from the column widths
  // this is how the two six-column modes differ on screen.
  EXPECT_EQ(CString(T(kKeyHeadingText)) + " (n)", list.GetCellText(0, -1));
  EXPECT_EQ(5, form->AmountColumn());
  EXPECT_EQ("Anz.", list.GetCellText(2, -1));
  EXPECT_EQ("10,0", Cell(*form, 5, 0));
  // The stored portion size is 0. The size column shows 10 g for it and the count column one
  // portion, but showing this stores nothing.
  EXPECT_EQ("10,0", Cell(*form, 4, 0)) << "no portion size: 10 g shown";
  EXPECT_EQ("1,0", Cell(*form, 2, 0));
  EXPECT_TRUE(Visible(*form, IDC_ING_UNDO));
  form->CycleColumnMode();
  EXPECT_EQ(1, form->ColumnMode());
  EXPECT_EQ(3, list.GetColumnCount());
  EXPECT_EQ(CString(T(kKeyHeadingText)), list.GetCellText(0, -1));
  form->CycleColumnMode();
  form->CycleColumnMode();
  EXPECT_EQ(3, form->ColumnMode());
  EXPECT_EQ(6, list.GetColumnCount());
  EXPECT_EQ(CString(T(kKeyHeadingText)), list.GetCellText(0, -1));
  SetNewFeatures(false);
}

// Follows the amount through a refusal, a change and a repeat. After the change the cell, the
// table, the total in the edit and the flag for a changed recipe must all have moved together.
TEST_F(IngredientFormTest, AmountsTypedIntoTheListAreCheckedStoredAndRecalculated) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  // Below the smallest amount: the box names 0,1 and the editor opens again on the old amount.
  TypeAmount(*form, 0, "0,05");
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_NE(std::string::npos, std::string(sink_.boxes()[0].text).find("Die kleinste zul\xE4ssige Menge ist 0,1 g."))
      << sink_.boxes()[0].text;
  EXPECT_EQ(10.0, StoredAmount(kSoup, 1));
  EXPECT_EQ("10,0", Cell(*form, 2, 0));
  // The refusal has opened the editor again on the old amount. It is closed here so that the next
  // TypeAmount starts from a list that is not editing.
  form->ListWindow()->Editor().CancelEdit();
  Pump();
  // A point is read as the decimal character: 12.5 g.
  TypeAmount(*form, 0, "12.5");
  EXPECT_EQ(12.5, StoredAmount(kSoup, 1));
  EXPECT_EQ("12,5", Cell(*form, 2, 0));
  EXPECT_TRUE(form->RecipeChanged());
  // The total is read from the recipe's own row and compared with the edit. This shows that
  // storing an ingredient also recalculated and stored the total.
  const double total = StoredRecipe(kSoup).TotalAmount;
  EXPECT_EQ(CString(IngredientForm::FormatAmount(total)), Text(*form, IDC_ING_TOTAL));
  // The same amount again writes nothing but shows the cell formatted.
  TypeAmount(*form, 0, "12,50");
  EXPECT_EQ(12.5, StoredAmount(kSoup, 1));
  EXPECT_EQ("12,5", Cell(*form, 2, 0));
  EXPECT_EQ(1u, sink_.boxes().size());
}

// The list may show a new amount only when the table has taken it. After a refused write the cell
// and the row entry must both be back at 20 g, otherwise a later recalculation would start from an
// amount that was never stored.
TEST_F(IngredientFormTest, AFailedStoreOfAnAmountPutsTheOldAmountBackAndSaysSo) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  // The ingredient table refuses the write: the database keeps the old amount.
  records_test::RefuseWrites(100004, "UPDATE", "1");
  TypeAmount(*form, 1, "33");
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_NE(std::string::npos, std::string(sink_.boxes()[0].text).find("20,0 g bleibt erhalten"))
      << sink_.boxes()[0].text;
  EXPECT_EQ("20,0", Cell(*form, 2, 1));
  EXPECT_EQ(20.0, form->ListWindow()->RowEntry(1)->amount);
  records_test::AllowWrites(100004);
  EXPECT_EQ(20.0, StoredAmount(kSoup, 2));
}

TEST_F(IngredientFormTest, APortionCountAtPortionSizeZeroStoresTenGramsAPortion) {
  SetNewFeatures(true);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  // Column 2 is the count in the six-column layout. Typing 2 there for a food without a portion
  // size fixes the size at 10 g and stores 2 * 10 = 20 g as the amount.
  list.MoveToCell(2, 1);
  list.StartEdit();
  ASSERT_TRUE(list.IsEditing());
  list.Editor().SetWindowText("2");
  list.FinishEditFromForm(2, 1);
  Pump();
  EXPECT_EQ(20.0, StoredAmount(kSoup, 2));
  EXPECT_EQ(10.0, list.RowEntry(1)->portion_size);
  EXPECT_EQ("20,0", Cell(*form, 5, 1));
  SetNewFeatures(false);
}

TEST_F(IngredientFormTest, ResizingTheNameColumnMovesTheSplit) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  const int split = form->SplitX();
  const CRect before = form->Controls().Place(IDC_ING_PREPARATION);
  // 40 pixels are added to the name column. The preparation edit must start 40 further right and
  // be 40 narrower, so its right edge stays where it was. The width is handed over by address.
  int width = list.name_width_ + 40;
  list.OnColumnResized(1, &width);
  EXPECT_EQ(split + 40, form->SplitX());
  const CRect after = form->Controls().Place(IDC_ING_PREPARATION);
  EXPECT_EQ(before.left + 40, after.left);
  EXPECT_EQ(before.Width() - 40, after.Width());
}

// The two texts are stored at different moments: the preparation with each change while the focus
// is still in it, the description once when the field is left. The table holds line feeds alone,
// while the edit needs carriage return and line feed.
TEST_F(IngredientFormTest, TheDescriptionIsStoredWhenChangedThePreparationOnEveryChange) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->RestoreFocus(IDC_ING_PREPARATION);
  Pump();
  ::SetWindowText(::GetDlgItem(form->m_hWnd, IDC_ING_PREPARATION), "Kochen_und\truehren");
  Pump();
  // The form cleans the text as it comes in: the underscore becomes a blank and the tab is
  // dropped. The cleaned text is both put back into the edit and stored.
  EXPECT_EQ("Kochen undruehren", Text(*form, IDC_ING_PREPARATION));
  EXPECT_EQ("Kochen undruehren", StoredRecipe(kSoup).Preparation);
  ::SetWindowText(::GetDlgItem(form->m_hWnd, IDC_ING_PREPARATION), "Zeile 1\r\nZeile 2");
  Pump();
  EXPECT_EQ("Zeile 1\nZeile 2", StoredRecipe(kSoup).Preparation);
  // The description: once on leaving the field, only when it changed.
  form->RestoreFocus(IDC_ING_DESCRIPTION);
  Pump();
  form->OnEditKillFocus(IDC_ING_DESCRIPTION);
  EXPECT_EQ("Herzhaft", StoredRecipe(kSoup).Text10);
  ::SetWindowText(::GetDlgItem(form->m_hWnd, IDC_ING_DESCRIPTION), "Mild");
  // The edit already says Mild, but the field has not been left, so the table must still hold the
  // old text.
  EXPECT_EQ("Herzhaft", StoredRecipe(kSoup).Text10);
  form->RestoreFocus(IDC_ING_LIST);
  Pump();
  EXPECT_EQ("Mild", StoredRecipe(kSoup).Text10);
}

// An open plan is calculated from the recipe's amounts, so it has to be closed once one of them
// has changed. Looking at a recipe without changing it must not cost the user the open plan.
TEST_F(IngredientFormTest, ClosingLeavesAPlanOpenInThePlanModuleUnlessAnAmountChanged) {
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  Close(form);
  // The fake window keeps all messages it ever got, so the absence has to be checked before the
  // second half sends one.
  EXPECT_FALSE(plan.Got(WM_USER, KM_CLOSE_SUBWINDOW)) << "nothing changed: the plan stays";
  form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  TypeAmount(*form, 0, "15");
  Close(form);
  EXPECT_TRUE(plan.Got(WM_USER, KM_CLOSE_SUBWINDOW));
  // The fake window is destroyed at the end of this scope, before the fixture's teardown. The
  // handle is cleared first so that nothing sends to it afterwards.
  Forms().plan_window = 0;
}

// The window manager's close (WM_CLOSE) or the system menu's while an amount is being typed: the typed
// amount is taken as Return takes it, as the consumption and client data forms keep a typed value; one
// the list refuses leaves the stored amount and says so.
TEST_F(IngredientFormTest, ACloseDuringAnAmountEditKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
    const char* typed;
    double stored;
    std::size_t boxes;
  };
  // The rows build on each other because they share one recipe: the refused amount must leave the
  // 240 g that the row before it stored, not the original 10 g.
  const Case cases[] = {
      {"the window manager's close", WM_CLOSE, 0, "250", 250.0, 0},
      {"the system menu's close", WM_SYSCOMMAND, SC_CLOSE, "240", 240.0, 0},
      {"a refused amount", WM_CLOSE, 0, "0,05", 240.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IngredientForm* form = Open(kSoup);
    ASSERT_NE(nullptr, form);
    // The sink keeps the boxes of the earlier rows, so a row is judged by how many it adds.
    const std::size_t boxes = sink_.boxes().size();
    CIngList& list = *form->ListWindow();
    list.MoveToCell(form->AmountColumn(), 0);
    list.StartEdit();
    ASSERT_TRUE(list.IsEditing());
    list.Editor().SetWindowText(c.typed);
    // Sent while the editor is still open, without ending the edit first. The form has to fetch
    // the typed text itself before its windows go away.
    form->SendMessage(c.message, c.wparam, 0);
    Pump();
    // The form closes in the refused case too: the box reports the amount but does not hold the
    // form open. From here on form points to nothing usable.
    EXPECT_EQ(nullptr, Slot(FormSlot::kIngredients).form) << "the form closed";
    EXPECT_EQ(c.stored, StoredAmount(kSoup, 1));
    EXPECT_EQ(boxes + c.boxes, sink_.boxes().size());
  }
}

TEST(IngredientPersonsTest, TheOwnChecksOfANewNumberOfPersons) {
  // 0.4 g for 10 persons: 20 persons give 0.8 g, 1 person 0.04 g, below the smallest amount.
  EXPECT_EQ(0, CheckPersonsScaling({0.4, 10.0}, 20, 10));
  EXPECT_EQ(-5, CheckPersonsScaling({0.4, 10.0}, 1, 10));
  // Doubling gives 19980000000 g and 2 g, which is reported as -6. The next line doubles 200000 g
  // to 400000 g and gets -4.
  EXPECT_EQ(-6, CheckPersonsScaling({9990000000.0, 1}, 2, 1));
  EXPECT_EQ(-4, CheckPersonsScaling({200000.0}, 2, 1));
  // Without ingredients there is nothing to scale out of range, so any number of persons is
  // accepted. The sum is stricter: an empty recipe has no amount and gives -1 below.
  EXPECT_EQ(0, CheckPersonsScaling({}, 2, 1));
  EXPECT_EQ(-1, CheckAmountSum({}));
  EXPECT_EQ(-1, CheckAmountSum({0.05}));
  // 0.1 g itself is still allowed. The line above with 0.05 g and this one enclose the lower
  // limit.
  EXPECT_EQ(0, CheckAmountSum({0.1}));
  EXPECT_EQ(-2, CheckAmountSum({9999890000.0, 1.0}));
  EXPECT_EQ(CString("Rezepteditor, Anzahl von Personen \xE4ndern:\n\nUnzul\xE4ssige Eingabe: 1 Person.\n"
                    "Die kleinste zul\xE4ssige Menge einer Zutat von 0,1 g wird unterschritten."),
            PersonsErrorText(1, -5));
  EXPECT_NE(-1, PersonsErrorText(3, -2).Find(" Personen.\nDie gr\xF6\xDFte zul\xE4ssige Gesamtmenge von "));
  EXPECT_EQ(CString("Rezepteditor, Anzahl von Personen \xE4ndern:\n\nUnzul\xE4ssige Eingabe: 32001.\n"
                    "Die gr\xF6\xDFte zul\xE4ssige Anzahl von Personen ist 32000.\n\n"
                    "Die vorherige Anzahl von Personen 4 wird wieder eingesetzt."),
            PersonsPreTestText(32001, -7, 4));
  // 0 persons is caught before any amount is scaled, so there is no division by it and the text
  // names the smallest number instead of an amount.
  EXPECT_NE(-1, PersonsPreTestText(0, -8, 4).Find("Die kleinste Anzahl von Personen ist 1."));
}

// ApplyPersons returns 1 when the number was taken or was not different, and 0 when it was
// refused. The two check marks decide what stays the same: the amount per person, in which case
// the ingredients are scaled, or the total, in which case only the amount per person is worked out
// again.
TEST_F(IngredientFormTest, NewPersonsScaleTheAmountsOrWithCtrlKOnlyTheAmountPerPerson) {
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(2, form->Persons());
  EXPECT_TRUE(form->Controls().IsChecked(IDC_ING_KEEP_PORTION)) << "the amount per person stays by default";
  // 4 persons with the amount per person kept: every ingredient doubles.
  form->Controls().SetText(IDC_ING_PERSONS, "4");
  // From 2 to 4 persons is a factor of 2: the first ingredient goes from 10 to 20 g and the
  // seventeenth from 170 to 340 g. Checking both ends shows that the whole list was written.
  EXPECT_EQ(1, form->ApplyPersons());
  EXPECT_EQ(4, form->Persons());
  EXPECT_EQ(20.0, form->ListWindow()->RowEntry(0)->amount);
  EXPECT_EQ("20,0", Cell(*form, 2, 0));
  EXPECT_EQ(20.0, StoredAmount(kStew, 1));
  EXPECT_EQ(340.0, StoredAmount(kStew, 17));
  EXPECT_EQ(CString(IngredientForm::FormatAmount(StoredRecipe(kStew).TotalAmount)), Text(*form, IDC_ING_TOTAL));
  EXPECT_TRUE(form->RecipeChanged());
  // The same number changes nothing.
  EXPECT_EQ(1, form->ApplyPersons());
  EXPECT_EQ(20.0, StoredAmount(kStew, 1));
  // Beyond 32000: the box names the limit and the previous number comes back.
  form->Controls().SetText(IDC_ING_PERSONS, "32001");
  EXPECT_EQ(0, form->ApplyPersons());
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_NE(std::string::npos, std::string(sink_.boxes()[0].text).find("32000")) << sink_.boxes()[0].text;
  EXPECT_NE(std::string::npos,
            std::string(sink_.boxes()[0].text).find("Die vorherige Anzahl von Personen 4 wird wieder eingesetzt."));
  EXPECT_EQ("4", Text(*form, IDC_ING_PERSONS));
  EXPECT_EQ(4, form->Persons());
  // The focus change the box causes applies nothing.
  EXPECT_EQ(1, form->ApplyPersons());
  // Ctrl+K: the total stays, only the amount per person follows the persons.
  Press(*form, 'K', MK_CONTROL);
  EXPECT_TRUE(form->Controls().IsChecked(IDC_ING_KEEP_TOTAL));
  EXPECT_FALSE(form->Controls().IsChecked(IDC_ING_KEEP_PORTION));
  const CString total = Text(*form, IDC_ING_TOTAL);
  form->Controls().SetText(IDC_ING_PERSONS, "8");
  // Applying is also reachable through HandleKey, under a code of its own that is no key on the
  // keyboard. It must do the same as the direct call above.
  UINT apply = static_cast<UINT>(kApplyPersons);
  EXPECT_EQ(0, form->HandleKey(&apply, 0, IngredientModifiers{}));
  EXPECT_EQ(8, form->Persons());
  // The total stays at 3060 g and so does each ingredient. Only the share changes: 3060 / 8 =
  // 382.5 g a person.
  EXPECT_EQ(20.0, StoredAmount(kStew, 1));
  EXPECT_EQ(total, Text(*form, IDC_ING_TOTAL));
  EXPECT_EQ(CString(IngredientForm::FormatAmount(StoredRecipe(kStew).TotalAmount / 8)),
            Text(*form, IDC_ING_PER_PERSON));
  Press(*form, 'K', MK_CONTROL);
  EXPECT_TRUE(form->Controls().IsChecked(IDC_ING_KEEP_PORTION));
}

// Two different reasons to refuse with the same result. The edit, the form's own number, the list
// and the table must all stay at the previous value, whether the table declines the write or the
// recipe may not be edited.
TEST_F(IngredientFormTest, AFailedRecalculationOrAProtectedRecipeKeepsThePreviousPersons) {
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  records_test::RefuseWrites(100004, "UPDATE", "1");
  form->Controls().SetText(IDC_ING_PERSONS, "4");
  EXPECT_EQ(0, form->ApplyPersons());
  // Lifted before the checks, since an ASSERT that fails leaves the test at once and the table
  // would go on refusing writes.
  records_test::AllowWrites(100004);
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_EQ("2", Text(*form, IDC_ING_PERSONS));
  EXPECT_EQ(2, form->Persons());
  EXPECT_EQ(10.0, form->ListWindow()->RowEntry(0)->amount);
  EXPECT_EQ(10.0, StoredAmount(kStew, 1));
  Close(form);

  form = Open(kProtected);
  ASSERT_NE(nullptr, form);
  form->Controls().SetText(IDC_ING_PERSONS, "3");
  EXPECT_EQ(0, form->ApplyPersons());
  EXPECT_EQ("1", Text(*form, IDC_ING_PERSONS));
  EXPECT_EQ(1, form->Persons());
  EXPECT_EQ(10.0, StoredAmount(kProtected, 1));
}

TEST_F(IngredientFormTest, ANewTotalOrAmountPerPersonRescalesTheIngredients) {
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  // 17 ingredients of 10 to 170 g: 1530 g for 2 persons; 3060 g doubles every ingredient.
  ASSERT_EQ("1530,0", Text(*form, IDC_ING_TOTAL));
  // Typed without decimals, to show that the edit is rewritten with one decimal once the total is
  // taken.
  form->Controls().SetText(IDC_ING_TOTAL, "3060");
  UINT apply = static_cast<UINT>(kApplyTotal);
  EXPECT_EQ(0, form->HandleKey(&apply, 0, IngredientModifiers{}));
  EXPECT_EQ("3060,0", Text(*form, IDC_ING_TOTAL));
  // The amount per person follows from the total and the unchanged number of persons: 3060 / 2 =
  // 1530 g.
  EXPECT_EQ("1530,0", Text(*form, IDC_ING_PER_PERSON));
  EXPECT_EQ(20.0, StoredAmount(kStew, 1));
  EXPECT_EQ("20,0", Cell(*form, 2, 0));
  EXPECT_EQ(20.0, form->ListWindow()->RowEntry(0)->amount);
  EXPECT_TRUE(form->RecipeChanged());
  // 382,5 g a person halves them again.
  form->Controls().SetText(IDC_ING_PER_PERSON, "382,5");
  EXPECT_EQ(1, form->ApplyPerPerson());
  // 382.5 g for 2 persons makes 765 g, a quarter of the 3060 g before. So the first ingredient
  // goes from 20 g to 5 g.
  EXPECT_EQ("765,0", Text(*form, IDC_ING_TOTAL));
  EXPECT_EQ(5.0, StoredAmount(kStew, 1));
  EXPECT_EQ("5,0", Cell(*form, 2, 0));
  // A total of 0 is rejected: the box, and the previous total back.
  form->Controls().SetText(IDC_ING_TOTAL, "0");
  EXPECT_EQ(0, form->ApplyTotal());
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_NE(std::string::npos,
            std::string(sink_.boxes()[0].text).find("Die vorherige Gesamtmenge von 765,0 g wird wieder eingesetzt."))
      << sink_.boxes()[0].text;
  EXPECT_EQ("765,0", Text(*form, IDC_ING_TOTAL));
  EXPECT_EQ(1, form->ApplyTotal()) << "the focus change of the box applies nothing";
  // A failed recalculation keeps the previous amounts too.
  records_test::RefuseWrites(100004, "UPDATE", "1");
  form->Controls().SetText(IDC_ING_PER_PERSON, "1000");
  EXPECT_EQ(0, form->ApplyPerPerson());
  records_test::AllowWrites(100004);
  ASSERT_EQ(2u, sink_.boxes().size());
  // Here the amount per person was typed, so this is the edit that has to be put back, while the
  // list and the table keep the 5 g from before.
  EXPECT_EQ("382,5", Text(*form, IDC_ING_PER_PERSON));
  EXPECT_EQ(5.0, StoredAmount(kStew, 1));
  EXPECT_EQ(5.0, form->ListWindow()->RowEntry(0)->amount);
  // Ctrl+Shift+F9 says where the total is changed, and goes there.
  Press(*form, 120, MK_CONTROL | MK_SHIFT);
  ASSERT_EQ(3u, sink_.boxes().size());
  EXPECT_EQ("Gesamtmenge \xE4ndern", sink_.boxes()[2].caption);
  EXPECT_EQ(IDC_ING_TOTAL, form->Controls().Focused());
  Press(*form, 120, MK_CONTROL);
  EXPECT_EQ(3u, sink_.boxes().size()) << "Ctrl alone is no hint";
}

TEST_F(IngredientFormTest, CtrlCInTheListCopiesTheCurrentRowToTheSharedClipboard) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  // The shared clipboard belongs to the process and not to the form, so what an earlier test left
  // in it is removed and its mode reset before anything is counted.
  KLClipRemoveAll();
  KLClipSetMode(0);
  form->RestoreFocus(IDC_ING_LIST);
  form->ListWindow()->MoveToRow(1);
  Press(*form, 'C', MK_CONTROL);
  EXPECT_EQ(1, KLClipGetSize());
  EXPECT_EQ(6, KLClipGetMode());
  // Foods of type b are pasted as well, so they make the clipboard's mode too.
  CPointerArray keys, items;
  CFK lower;
  lower.SetParts('b', "A0", "B910001", "    ");
  // The array holds pointers and not copies, so lower has to live until the copying is done.
  keys.Add(&lower);
  form->CopyToSharedClipboard(keys, items);
  // The clipboard already held the soup's row. The size is still 1 because copying replaces the
  // content and does not add to it.
  EXPECT_EQ(1, KLClipGetSize());
  EXPECT_EQ(6, KLClipGetMode());
}

// ---- The editing commands, undo and output ----

namespace {

// The recipe's ingredients as REZ_ZUT holds them, in order: key text and amount.
std::vector<std::pair<std::string, double>> StoredIngredients(const CFK& recipe) {
  // The sequence number stands first in the tuple so that sorting puts the rows in the recipe's
  // order, whatever order the table returns them in. It is left out of the result, so two states
  // compare equal when the same foods and amounts follow each other.
  std::vector<std::tuple<int, std::string, double>> rows;
  CRezZutRec row(0);
  for (BOOL more = row.First(); more; more = row.Next())
    if (row.FKProvider == recipe.GetProvider() && row.Art + row.Gruppe + row.Ident == recipe.GetLastPart())
      // A note has no amount; the table's filler for it is not compared.
      rows.emplace_back(row.Sequence, std::string(row.ZFKType + row.ZFKProvider + row.ZArt + row.ZGruppe + row.ZIdent),
                        row.ZArt == "4" && row.ZGruppe == "9" ? 0.0 : row.Amount);
  std::sort(rows.begin(), rows.end());
  std::vector<std::pair<std::string, double>> result;
  for (const auto& [sequence, key, amount] : rows) result.emplace_back(key, amount);
  return result;
}

// The array points into the vector. The vector is taken by reference so that it belongs to the
// caller, and it must neither grow nor go out of scope while the array is in use.
CPointerArray KeysOf(std::vector<CFK>& keys) {
  CPointerArray array;
  for (CFK& key : keys) array.Add(&key);
  return array;
}

}  // namespace

// A total that the tables refuse to take: the edits, the list and the tables keep the previous values.
TEST_F(IngredientFormTest, AFailedTotalRecalculationKeepsThePreviousValuesOnScreenAndInTheTables) {
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  ASSERT_EQ("1530,0", Text(*form, IDC_ING_TOTAL));
  ASSERT_EQ("765,0", Text(*form, IDC_ING_PER_PERSON));
  records_test::RefuseWrites(100004, "UPDATE", "1");
  form->Controls().SetText(IDC_ING_TOTAL, "3060");
  EXPECT_EQ(0, form->ApplyTotal());
  records_test::AllowWrites(100004);
  EXPECT_EQ("1530,0", Text(*form, IDC_ING_TOTAL));
  EXPECT_EQ("765,0", Text(*form, IDC_ING_PER_PERSON));
  // The first and the last of the 17 rows, with 10 and 170 g, are enough to notice a recalculation
  // that stopped part of the way. Each is compared in the list's memory, on screen and in the
  // table.
  for (const int row : {0, 16}) {
    const double grams = 10.0 * (row + 1);
    EXPECT_EQ(grams, form->ListWindow()->RowEntry(row)->amount) << row;
    EXPECT_EQ(CString(IngredientForm::FormatAmount(grams)), Cell(*form, 2, row)) << row;
    EXPECT_EQ(grams, StoredAmount(kStew, row + 1)) << row;
  }
  EXPECT_EQ(1530.0, StoredRecipe(kStew).TotalAmount);
  ASSERT_EQ(1u, sink_.boxes().size()) << "the failure is reported";
  EXPECT_EQ(1, form->ApplyTotal()) << "the focus change of the box applies nothing";
  // The next total is taken from the previous one.
  form->Controls().SetText(IDC_ING_TOTAL, "3060");
  // The stored total must still be 1530 g as the base. Then 3060 g gives the factor 2 and 20 g;
  // had the failed attempt left its total behind, the factor would be 1 and the amount 10 g.
  EXPECT_EQ(1, form->ApplyTotal());
  EXPECT_EQ(20.0, StoredAmount(kStew, 1));
}

// The same total again rewrites every amount and shows the input with one decimal; a note keeps its
// empty amount through every recalculation.
TEST_F(IngredientFormTest, TheSameTotalAgainRewritesTheAmountsAndANoteStaysEmpty) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  ASSERT_EQ(ingredient_fixture::Note(), list.GetRowKey(2));
  const CString total = Text(*form, IDC_ING_TOTAL);
  // Cutting off the last two characters below is only right when the total ends in a comma and a
  // zero.
  ASSERT_EQ(",0", std::string(total).substr(std::string(total).size() - 2));
  // A mark put into the cell on screen. It is gone after the recalculation only if the row was
  // really written again, which the amount alone could not show because it stays the same.
  list.SetCellText(2, 0, "x");
  form->Controls().SetText(IDC_ING_TOTAL, total.Left(total.GetLength() - 2));
  EXPECT_EQ(1, form->ApplyTotal());
  EXPECT_EQ(total, Text(*form, IDC_ING_TOTAL)) << "the input with one decimal";
  EXPECT_EQ("10,0", Cell(*form, 2, 0)) << "rewritten";
  EXPECT_EQ("", Cell(*form, 2, 2)) << "the note";
  EXPECT_EQ(10.0, StoredAmount(kSoup, 1));
  // Doubled: every amount doubles, the note stays empty, on screen and in the table.
  const double grams = std::atof(std::string(total).c_str()) * 2;
  form->Controls().SetText(IDC_ING_TOTAL, IngredientForm::FormatAmount(grams));
  EXPECT_EQ(1, form->ApplyTotal());
  EXPECT_EQ("20,0", Cell(*form, 2, 0));
  EXPECT_EQ("", Cell(*form, 2, 2)) << "the note";
  EXPECT_EQ(20.0, StoredAmount(kSoup, 1));
  EXPECT_EQ(0.0, StoredIngredients(kSoup)[2].second);
  // The amount per person as well.
  form->Controls().SetText(IDC_ING_PER_PERSON, Text(*form, IDC_ING_PER_PERSON));
  EXPECT_EQ(1, form->ApplyPerPerson());
  EXPECT_EQ("", Cell(*form, 2, 2)) << "the note";
}

TEST_F(IngredientFormTest, ChosenFoodsGoInAfterTheCurrentRowAndAPresentOneIsSelected) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  KulbraResetExtraInfo();
  // The insertion goes in after the current row, so the two foods are expected at rows 2 and 3 and
  // the rows behind them move down.
  form->ListWindow()->MoveToRow(1);
  std::vector<CFK> chosen = {Food(18), Food(19)};
  CPointerArray keys = KeysOf(chosen);
  form->OnInsertChoice(&keys);
  CIngList& list = *form->ListWindow();
  ASSERT_EQ(18, list.GetRowCount());
  EXPECT_EQ(Food(18), list.GetRowKey(2));
  EXPECT_EQ(Food(19), list.GetRowKey(3));
  EXPECT_EQ(3, list.GetCurrentRow()) << "the last inserted row";
  EXPECT_EQ(18u, StoredIngredients(kSoup).size());
  // Pasted, a food the recipe holds is selected and named.
  KLClipRemoveAll();
  KLClipAddI(&chosen[0], nullptr);
  KLClipSetMode(6);
  // The current row is moved away from the food that is already there. That way the later check
  // for row 2 shows that pasting selected it and that it was not simply still current.
  list.MoveToRow(10);
  form->PasteIngredients();
  EXPECT_EQ(18, list.GetRowCount());
  EXPECT_EQ(2, list.GetCurrentRow());
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_EQ("Lebensmittel bereits vorhanden!", sink_.boxes()[0].text);
}

// The same number of rows decides about the bar when deleting as when loading. The last part adds
// the rule that a recipe used by another one must keep at least one ingredient.
TEST_F(IngredientFormTest, DeletingSixteenShowsNoBarSeventeenOneAndARecipeInUseKeepsOne) {
  sink_.AnswerBox("wirklich", IDYES);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  // The argument 0 selects all rows, and 1, used further down, just the current one.
  form->ListWindow()->SelectCurrentOrAll(0);
  const int bars = bars_.opened;
  form->DeleteSelected();
  EXPECT_EQ(bars, bars_.opened);
  EXPECT_EQ(0, form->ListWindow()->GetRowCount());
  EXPECT_TRUE(StoredIngredients(kSoup).empty());
  Press(*form, VK_F3);
  ASSERT_EQ(kStew, form->RecipeKeyRef());
  form->ListWindow()->SelectCurrentOrAll(0);
  // Taken after the step to the stew, because loading its 17 rows has already shown a bar of its
  // own.
  const int loaded = bars_.opened;
  form->DeleteSelected();
  EXPECT_EQ(loaded + 1, bars_.opened) << "17 show the bar";
  EXPECT_EQ(0, form->ListWindow()->GetRowCount());
  // The side dish is an ingredient of the menu: not all of its ingredients may go.
  form->OpenRecipe(kSide);
  ASSERT_EQ(2, form->ListWindow()->GetRowCount());
  form->ListWindow()->SelectCurrentOrAll(0);
  form->DeleteSelected();
  EXPECT_EQ(2, form->ListWindow()->GetRowCount());
  ASSERT_FALSE(sink_.boxes().empty());
  const std::string refused(sink_.boxes().back().text);
  EXPECT_EQ(0u, refused.find("Es k\xF6nnen nicht alle Zutaten gel\xF6scht werden, da das Rezept in Gebrauch ist"))
      << refused;
  form->ListWindow()->MoveToRow(0);
  form->ListWindow()->SelectCurrentOrAll(1);
  form->DeleteSelected();
  // Deleting one of the two rows is allowed, since the recipe in use still has an ingredient left.
  EXPECT_EQ(1, form->ListWindow()->GetRowCount());
  EXPECT_EQ(1u, StoredIngredients(kSide).size());
}

// A recipe in a client's stored plan is in use as well: deleting all its ingredients is refused and names
// the plan, deleting all but one is done.
TEST_F(IngredientFormTest, ARecipeInAStoredPlanKeepsOneIngredientAndTheRefusalNamesThePlan) {
  sink_.AnswerBox("wirklich", IDYES);
  CFK client;
  // The key goes in without an identifier and is passed by address to BrunokNewClient. The
  // identifier and version that the refusal has to name are read from it afterwards.
  client.SetParts('C', "A0", "", nullptr);
  ASSERT_EQ(1, BrunokNewClient(&client, 1));
  ASSERT_EQ(1, StorePlanOf(client, kSoup));
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  const int rows = list.GetRowCount();
  ASSERT_EQ(16, rows);
  list.SelectAll();
  form->DeleteSelected();
  EXPECT_EQ(rows, list.GetRowCount());
  EXPECT_EQ(16u, StoredIngredients(kSoup).size());
  ASSERT_FALSE(sink_.boxes().empty());
  const std::string refused(sink_.boxes().back().text);
  EXPECT_EQ(0u, refused.find("Es k\xF6nnen nicht alle Zutaten gel\xF6scht werden, da das Rezept in Gebrauch ist, z.B. "
                             "hier:\n"))
      << refused;
  const std::string plan_text =
      std::string(" im Plan von Klient C A0 ") + client.GetIdentTrimmed().str() + " " + client.GetVersion().str();
  EXPECT_NE(std::string::npos, refused.find(plan_text)) << refused;
  const std::size_t boxes = sink_.boxes().size();
  list.ClearSelection();
  // Rows 0 to 14 of 16 in all columns, so exactly the last row is left over. The earlier selection
  // of everything has to be cleared first, or it would still count.
  list.SelectRange(0, 0, list.GetColumnCount() - 1, rows - 2);
  form->DeleteSelected();
  EXPECT_EQ(1, list.GetRowCount());
  EXPECT_EQ(1u, StoredIngredients(kSoup).size());
  // Only the boxes shown since the refusal are searched, because that one is still in the sink and
  // contains the same words.
  for (std::size_t i = boxes; i < sink_.boxes().size(); ++i)
    EXPECT_EQ(std::string::npos, std::string(sink_.boxes()[i].text).find("in Gebrauch")) << "all but one may go";
}

TEST_F(IngredientFormTest, ACutRowPastesIntoAnotherRecipe) {
  sink_.AnswerBox("wirklich", IDYES);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->RestoreFocus(IDC_ING_LIST);
  form->ListWindow()->MoveToRow(3);
  form->ListWindow()->SelectRow(3);
  // A copy taken before the cut, since afterwards row 3 holds the next ingredient.
  const CFK cut = form->ListWindow()->GetRowKey(3);
  Press(*form, 'X', MK_CONTROL);
  EXPECT_EQ(15, form->ListWindow()->GetRowCount());
  EXPECT_EQ(2, form->ListWindow()->GetCurrentRow()) << "the row before the cut one";
  EXPECT_EQ(1, KLGetCutMode());
  EXPECT_TRUE(Enabled(*form, IDC_ING_PASTE));
  form->OpenRecipe(kSauce);
  form->RestoreFocus(IDC_ING_LIST);
  Press(*form, 'V', MK_CONTROL);
  ASSERT_EQ(2, form->ListWindow()->GetRowCount());
  // The sauce has one ingredient, at row 0, and the pasted one goes in behind it. The table is
  // counted too, so the row is not merely shown.
  EXPECT_EQ(cut, form->ListWindow()->GetRowKey(1));
  EXPECT_EQ(2u, StoredIngredients(kSauce).size());
}

// A food of key type b copied in the list pastes into another recipe.
TEST_F(IngredientFormTest, ACopiedFoodOfTypeBPastesIntoAnotherRecipe) {
  CFK lower;
  lower.SetParts('b', "LS", "B910001", "    ");
  // A recipe made for this test alone, so that the standard recipes keep their contents and no
  // other test depends on it.
  const CFK kept = ingredient_fixture::Recipe("A0", "0100012");
  ASSERT_TRUE(ingredient_fixture::AddRecipe(kept, "Kleine Zutat", 1, {{lower, 30}, {Food(2), 20}}));
  IngredientForm* form = Open(kept);
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(lower, form->ListWindow()->GetRowKey(0));
  KLClipRemoveAll();
  form->RestoreFocus(IDC_ING_LIST);
  form->ListWindow()->MoveToRow(0);
  Press(*form, 'C', MK_CONTROL);
  EXPECT_EQ(6, KLClipGetMode());
  // Copying must not leave the cut mode on, or pasting would treat the source row as one to be
  // moved.
  EXPECT_EQ(0, KLGetCutMode());
  form->OpenRecipe(kSauce);
  EXPECT_TRUE(Enabled(*form, IDC_ING_PASTE));
  form->RestoreFocus(IDC_ING_LIST);
  Press(*form, 'V', MK_CONTROL);
  ASSERT_EQ(2, form->ListWindow()->GetRowCount());
  EXPECT_EQ(lower, form->ListWindow()->GetRowKey(1));
  const auto stored = StoredIngredients(kSauce);
  ASSERT_EQ(2u, stored.size());
  EXPECT_GT(stored[1].second, 0) << "a new ingredient starts with a portion";
  EXPECT_EQ(2u, StoredIngredients(kept).size()) << "copied, not cut";
  // Opening the same recipe again loads the rows anew. The key is compared once more because upper
  // and lower case b are different food types and the table has to keep them apart.
  form->OpenRecipe(kSauce);
  EXPECT_EQ(lower, form->ListWindow()->GetRowKey(1)) << "read back from the table";
}

TEST_F(IngredientFormTest, F11CopiesTheListAsTextAsTheGoldenFileHasIt) {
  IngredientForm* form = Open(kMenu);
  ASSERT_NE(nullptr, form);
  const std::string golden = std::string(quillar_test::kFixtures) + "/ingredient_list_menu.txt";
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function. The file is opened in binary mode so that its line ends are compared as
  // they are.
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(expected, std::string(form->ListAsText()));
  Press(*form, VK_F11);
  EXPECT_TRUE(sink_.boxes().empty()) << "copied without a box";
  CString copied;
  ASSERT_EQ(0, form->ListWindow()->GetClipboardText(&copied));
  EXPECT_EQ(expected, std::string(copied));
}

TEST_F(IngredientFormTest, TheSixMovesAndTopOnTheFirstRowRecordingNothing) {
  SetNewFeatures(true);
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  list.MoveToRow(0);
  form->OnCommand(MAKEWPARAM(IDC_ING_TOP, BN_CLICKED), 0);
  // Top has nothing to move here. Recording a step would give the user an undo that does nothing
  // visible, and would drop what could still be redone.
  EXPECT_EQ(0, form->UndoSteps().Count()) << "Top on the first row";
  const CFK first = list.GetRowKey(0);
  // The rows follow from one another, each move starting where the last one ended: 0 down to 1,
  // ten further to 11, to the last of 17 rows at 16, up to 15, ten back to 5 and to the top at 0.
  const struct {
    int button, row;
  } cases[] = {{IDC_ING_DOWN, 1}, {IDC_ING_FAST_DOWN, 11}, {IDC_ING_BOTTOM, 16},
               {IDC_ING_UP, 15},  {IDC_ING_FAST_UP, 5},    {IDC_ING_TOP, 0}};
  for (const auto& c : cases) {
    form->OnCommand(MAKEWPARAM(c.button, BN_CLICKED), 0);
    EXPECT_EQ(c.row, list.GetCurrentRow()) << c.button;
    EXPECT_EQ(first, list.GetRowKey(c.row)) << c.button;
    // The table's order must follow the move at once, so the moved food is looked up at the same
    // place among the stored ingredients.
    EXPECT_EQ(std::string(CString(first.GetTypeChar()) + first.GetProvider() + first.GetLastPart()),
              StoredIngredients(kStew)[static_cast<std::size_t>(c.row)].first)
        << c.button;
  }
  EXPECT_EQ(6, form->UndoSteps().Count());
  // Ctrl+Down in the list moves by one.
  form->RestoreFocus(IDC_ING_LIST);
  Press(*form, VK_DOWN, MK_CONTROL);
  EXPECT_EQ(first, list.GetRowKey(1));
}

// Ctrl+Down and Ctrl+Up on a cell with a choice list move the row, as on every other cell; the list of the
// cell stays closed.
TEST_F(IngredientFormTest, CtrlDownAndUpOnAChoiceListCellMoveTheRow) {
  SetNewFeatures(true);
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  // The form starts in mode 4 and reaches mode 3 after three steps. The limit of five ends the
  // loop if the cycle should change, and the ASSERT then reports it.
  for (int i = 0; i < 5 && form->ColumnMode() != 3; ++i) form->CycleColumnMode();
  ASSERT_EQ(3, form->ColumnMode());
  CIngList& list = *form->ListWindow();
  const CFK first = list.GetRowKey(0);
  for (const int column : {1, 3}) {
    // The way over row 1 makes row 0 newly current. A cell gets its choice list when its row
    // becomes the current one, so moving only within row 0 would not be enough.
    list.MoveToCell(column, 1);
    list.MoveToCell(column, 0);
    Pump();
    CGridCell cell;
    list.GetCell(column, 0, &cell);
    ASSERT_EQ(2, cell.GetCellType()) << "column " << column << " has its choice list";
    form->RestoreFocus(IDC_ING_LIST);
    list.Area().SetFocus();
    Pump();
    // Down first and then Up, so the food is back in row 0 when the next column is tried. Ctrl is
    // pressed as a key of its own and also given as a flag, as a keyboard would deliver it.
    for (const auto& [key, row] : {std::pair{VK_DOWN, 1}, std::pair{VK_UP, 0}}) {
      gui::input::KeyPress(form->m_hWnd, VK_CONTROL, MK_CONTROL);
      gui::input::KeyPress(form->m_hWnd, key, MK_CONTROL);
      gui::input::KeyRelease(form->m_hWnd, key, MK_CONTROL);
      gui::input::KeyRelease(form->m_hWnd, VK_CONTROL, 0);
      Pump();
      EXPECT_EQ(first, list.GetRowKey(row)) << "column " << column << ", key " << key;
      EXPECT_EQ(row, list.GetCurrentRow()) << "column " << column << ", key " << key;
      // The drop list's window may not have been created at all if it was never opened, so its
      // handle is looked at before its visibility.
      EXPECT_FALSE(list.DropList().m_hWnd && ::IsWindowVisible(list.DropList().m_hWnd))
          << "column " << column << ", key " << key;
    }
  }
}

TEST_F(IngredientFormTest, UndoneToTheStartTheTablesAreAsAtTheStartAndRedoneAsAtTheEnd) {
  SetNewFeatures(true);
  sink_.AnswerBox("wirklich", IDYES);
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  // The starting state is taken from the tables and not from the list, since undo has to restore
  // what is stored. The end state is taken in the same way once the four steps are done.
  const auto start = StoredIngredients(kSoup);
  const CString start_text = StoredRecipe(kSoup).Preparation;
  // Focusing and leaving the preparation records nothing.
  for (const UINT code : {EN_SETFOCUS, EN_KILLFOCUS})
    form->OnCommand(MAKEWPARAM(IDC_ING_PREPARATION, code),
                    static_cast<LPARAM>(::GetDlgItem(form->m_hWnd, IDC_ING_PREPARATION)));
  EXPECT_EQ(0, form->UndoSteps().Count());
  EXPECT_FALSE(Enabled(*form, IDC_ING_UNDO));
  // Insert, delete, move, type.
  KulbraResetExtraInfo();
  list.MoveToRow(0);
  std::vector<CFK> chosen = {Food(20)};
  CPointerArray keys = KeysOf(chosen);
  form->OnInsertChoice(&keys);
  EXPECT_EQ(1, form->UndoSteps().Count());
  list.MoveToRow(4);
  list.SelectCurrentOrAll(1);
  form->DeleteSelected();
  EXPECT_EQ(2, form->UndoSteps().Count());
  list.MoveToRow(5);
  form->MoveSelected(1, 1);
  EXPECT_EQ(3, form->UndoSteps().Count());
  // SetText stands for the typing, and the three notifications are sent by hand in the order an
  // edit sends them: focus gained, text changed, focus lost. The form records the text as one undo
  // step over this whole span and not for each change.
  const auto notify = [&](UINT code) {
    form->OnCommand(MAKEWPARAM(IDC_ING_PREPARATION, code),
                    static_cast<LPARAM>(::GetDlgItem(form->m_hWnd, IDC_ING_PREPARATION)));
  };
  notify(EN_SETFOCUS);
  form->Controls().SetText(IDC_ING_PREPARATION, "Waschen\r\nSchneiden\r\nKochen");
  notify(EN_CHANGE);
  notify(EN_KILLFOCUS);
  form->RestoreFocus(IDC_ING_LIST);
  Pump();
  EXPECT_EQ(4, form->UndoSteps().Count());
  const auto end = StoredIngredients(kSoup);
  const CString end_text = StoredRecipe(kSoup).Preparation;
  // Makes sure that the steps really changed something. Otherwise the comparisons after undo and
  // redo would hold without either of them doing anything.
  EXPECT_NE(start, end);
  EXPECT_NE(start_text, end_text);
  EXPECT_TRUE(Enabled(*form, IDC_ING_UNDO));
  // Undo is repeated for as long as its button is on, which also shows that the button goes off at
  // the beginning of the steps. Four steps are recorded, and eight is the bound against an endless
  // loop.
  for (int i = 0; i < 8 && Enabled(*form, IDC_ING_UNDO); ++i) Press(*form, 'Z', MK_CONTROL);
  EXPECT_EQ(start, StoredIngredients(kSoup));
  EXPECT_EQ(start_text, StoredRecipe(kSoup).Preparation);
  EXPECT_TRUE(Enabled(*form, IDC_ING_REDO));
  for (int i = 0; i < 8 && Enabled(*form, IDC_ING_REDO); ++i) Press(*form, 'Y', MK_CONTROL);
  EXPECT_EQ(end, StoredIngredients(kSoup));
  EXPECT_EQ(end_text, StoredRecipe(kSoup).Preparation);
  // An insertion after an undo drops what could be redone.
  Press(*form, 'Z', MK_CONTROL);
  EXPECT_TRUE(Enabled(*form, IDC_ING_REDO));
  std::vector<CFK> more = {Food(17)};
  CPointerArray more_keys = KeysOf(more);
  form->OnInsertChoice(&more_keys);
  // The undone step led on from a state that no longer exists after a new insertion, so it must
  // not be offered any more.
  EXPECT_FALSE(Enabled(*form, IDC_ING_REDO));
  // The counters of the info field.
  form->ShowUndoCounters();
  EXPECT_EQ(0u, std::string(sink_.boxes().back().text).find("Akt. / Num Steps: ")) << sink_.boxes().back().text;
}

TEST_F(IngredientFormTest, ASearchMarksRowsAndCtrlF11TogglesTheirHighlight) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  std::vector<CFK> found = {Food(5), Food(9)};
  CPointerArray keys = KeysOf(found);
  // Food 5 stands at row 4 and food 9 at row 8. The result is the row of the first hit, which the
  // next call takes as the row to select; it is not the number of rows marked.
  EXPECT_EQ(4, form->MarkRows(keys));
  form->HighlightMarkedRows(true, 4);
  CIngList& list = *form->ListWindow();
  EXPECT_EQ(4, list.GetCurrentRow());
  EXPECT_EQ(1, list.RowEntry(4)->mark);
  EXPECT_EQ(1, list.RowEntry(8)->mark);
  EXPECT_EQ(0, list.RowEntry(5)->mark);
  // Marks and highlighting are kept apart. The marks stay with the rows while Ctrl+F11 switches
  // their colour on and off.
  EXPECT_FALSE(form->Highlighting());
  Press(*form, VK_F11, MK_CONTROL);
  EXPECT_TRUE(form->Highlighting());
  Press(*form, VK_F11, MK_CONTROL);
  EXPECT_FALSE(form->Highlighting());
}

TEST_F(IngredientFormTest, APrintOnPer100GramsPrintsThoseValuesAndNamesOnThreeLines) {
  // Line breaks take the place of the first two blanks, and the rest stays together on the third
  // line. A name that already has its breaks is left alone, and a single word gets none.
  EXPECT_EQ("Vitamin\nB12\ngesamt in \xB5g", std::string(IngredientForm::ThreeLineName("Vitamin B12 gesamt in \xB5g")));
  EXPECT_EQ("A\nB\nC D", std::string(IngredientForm::ThreeLineName("A\nB\nC D")));
  EXPECT_EQ("Fett", std::string(IngredientForm::ThreeLineName("Fett")));
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->ShowPicturePage();
  RecipeEditPer100g();
  ASSERT_EQ(1, KDIsRelationRecipeDlgPer100g());
  const std::string folder = gui::PrintFolder().str();
  const auto pdfs = [&] {
    std::vector<std::string> found;
    // The folder need not exist before the first print, and iterating over a missing one would
    // throw.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
    return found;
  };
  // Other prints may already lie in the folder. One file more than before shows that this command
  // printed, and the newest of them is then taken as its result.
  const std::size_t before = pdfs().size();
  Press(*form, 'D', MK_CONTROL);
  const std::vector<std::string> after = pdfs();
  ASSERT_EQ(before + 1, after.size());
  std::string pdf;
  for (const std::string& p : after)
    if (pdf.empty() || std::filesystem::last_write_time(p) > std::filesystem::last_write_time(pdf)) pdf = p;
  std::filesystem::create_directories(quillar_test::kArtifacts);
  std::filesystem::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/ingredient_print.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  // The skip comes after the checks that need no tool, so a machine without it still proves that a
  // file was printed. The text is UTF-8, which is why the umlauts below are two bytes.
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  for (const char* part : {"Inhaltsstoffe f\xC3\xBCr 100 g", "Rezept: ", "Gesamtmenge:", "Zubereitung:", "Schneiden"})
    EXPECT_NE(std::string::npos, text.find(part)) << part << "\n" << text;
  // Printing needs the list's contents but must not switch back to the first page or bring the
  // list up over the second.
  EXPECT_FALSE(form->ListWindow()->IsWindowVisible()) << "page 2 keeps the list hidden";
}

// F5 opens the filter: a food found in the table goes in after the current row; a search in the recipe
// marks and highlights the rows it found.
TEST_F(IngredientFormTest, F5InsertsAFoundFoodAndASearchInTheRecipeMarksItsRows) {
  // From here on boxes and dialogs go to this driver instead of the fixture's sink. It answers
  // dialogs from a script and keeps those that nobody expected.
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  // The filter searches the names of the food table's search table.
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  CFK barley;
  barley.SetParts('B', "LS", "C100100", "    ");
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  form->RestoreFocus(IDC_ING_LIST);
  list.MoveToRow(1);
  // The script has to be in place before the key is pressed, because the filter runs inside that
  // call and does not return until it is closed.
  filter_test::SearchAndTakeTheFirstHit(driver, "Gerste", false);
  Press(*form, VK_F5);
  ASSERT_EQ(17, list.GetRowCount());
  EXPECT_EQ(barley, list.GetRowKey(2));
  EXPECT_EQ(2, list.GetCurrentRow());
  EXPECT_EQ(17u, StoredIngredients(kSoup).size());
  EXPECT_EQ(1, form->UndoSteps().Count());

  // The current row is moved off the barley, so that row 2 being current afterwards can only come
  // from the search.
  list.MoveToRow(10);
  filter_test::SearchAndTakeTheFirstHit(driver, "Gerste", true);
  Press(*form, VK_F5);
  EXPECT_EQ(17, list.GetRowCount()) << "a search in the recipe takes nothing in";
  const int marked = list.GetCurrentRow();
  EXPECT_EQ(2, marked) << "the found row";
  EXPECT_EQ(1, list.RowEntry(marked)->mark);
  EXPECT_EQ(0, list.RowEntry(0)->mark);
  EXPECT_TRUE(form->Highlighting());
  CGridCell cell;
  list.GetCell(1, marked, &cell);
  EXPECT_EQ(RGB(0xE1, 0xFF, 0x64), cell.GetBackColor()) << "the highlight";
  // Both directions are needed: an unused entry means that an expected dialog never came, an
  // unexpected one that a dialog appeared for which there was no script.
  EXPECT_TRUE(driver.Unused().empty());
  EXPECT_TRUE(driver.unexpected().empty());
}

// Printed with the relation panel on 100 g: a recipe of two foods of the table, 200 g for one person,
// prints its nutrients for 100 g, and the four words of a nutrient's name on three lines.
TEST_F(IngredientFormTest, APrintFor100GramsHoldsThoseValuesAndAFourWordNameOnThreeLines) {
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  CFK barley, quinoa;
  barley.SetParts('B', "LS", "C100100", "    ");
  quinoa.SetParts('B', "LS", "C100200", "    ");
  const CFK grains = ingredient_fixture::Recipe("A0", "0100011");
  ASSERT_TRUE(ingredient_fixture::AddRecipe(grains, "Getreide", 1, {{barley, 150}, {quinoa, 50}}));
  // The recipe's nutrient list: protein, sodium and the ratio of the unsaturated fatty acids.
  KNutSetFlagGlobal(4, 0);
  for (const char* code : {"ZE", "MNA", "FAUP"}) KNutSetFlagAt(code, 4, 1);
  IngredientForm* form = Open(grains);
  ASSERT_NE(nullptr, form);
  form->ShowPicturePage();
  RecipeEditPer100g();
  ASSERT_EQ(1, KDIsRelationRecipeDlgPer100g());
  const std::string folder = gui::PrintFolder().str();
  // With the folder removed, the one file found afterwards is this print, and no comparison of
  // times is needed.
  std::filesystem::remove_all(folder);
  Press(*form, 'D', MK_CONTROL);
  std::string pdf;
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty()) << "printed";
  std::filesystem::create_directories(quillar_test::kArtifacts);
  std::filesystem::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/ingredient_print_100g.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Compares whole lines. A search in the full text would also find a value as part of a longer
  // one, and could not tell whether the name was split.
  const auto has_line = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  // 150 g of 10,94 g and 50 g of 13,11 g protein in 200 g; 7,56 and 4,5 mg of sodium per 100 g.
  EXPECT_TRUE(has_line("11,5 g")) << text;
  EXPECT_FALSE(has_line("23,0 g")) << "not the 200 g a person eats";
  // (150 * 7.56 + 50 * 4.5) / 200 = 6.795 mg lies exactly between two rounded values, so either of
  // them is accepted.
  EXPECT_TRUE(has_line("6,79 mg") || has_line("6,80 mg")) << text;
  for (const char* part : {"Anteil-Verh\xC3\xA4ltnis", "MUFA", "+ PUFA"}) EXPECT_TRUE(has_line(part)) << part;
  EXPECT_EQ(std::string::npos, text.find("MUFA + PUFA")) << "the name on three lines";
}

TEST_F(IngredientFormTest, KilogramsFromTheUnitsMenuAreKeptInTheSettingAtClosing) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(1, form->WordUnits());
  form->OnCommand(IngredientForm::kUnitsKg, 0);
  Pump();
  EXPECT_EQ(2, form->WordUnits());
  Close(form);
  // The choice lives in the form while it is open and reaches the setting when the form closes,
  // which is why the setting is read only after Close.
  EXPECT_EQ(2, KTGetIniIntegerFromIniSimple(10158));
}

TEST_F(IngredientFormTest, TenPersonsWithFourTenthsOfAGramTakeTwentyAndRefuseOne) {
  const CFK tiny = Recipe("A0", "0100009");
  ASSERT_TRUE(ingredient_fixture::AddRecipe(tiny, "Gew\xFCrz", 10, {{Food(1), 0.4}, {Food(2), 100}}));
  IngredientForm* form = Open(tiny);
  ASSERT_NE(nullptr, form);
  ASSERT_TRUE(form->Controls().IsChecked(IDC_ING_KEEP_PORTION));
  form->Controls().SetText(IDC_ING_PERSONS, "1");
  // One person instead of ten would leave 0.04 g of the first food, below the smallest amount of
  // 0.1 g. One such ingredient is enough to refuse the whole change, although the other would
  // still have 10 g.
  EXPECT_EQ(0, form->ApplyPersons());
  ASSERT_EQ(1u, sink_.boxes().size());
  const std::string refused(sink_.boxes()[0].text);
  EXPECT_NE(std::string::npos, refused.find("\n\nDie vorherige Anzahl von Personen 10 wird wieder eingesetzt."))
      << refused;
  EXPECT_NE(0u, refused.find("\n\nDie vorherige")) << "the library's text comes first";
  EXPECT_EQ("10", Text(*form, IDC_ING_PERSONS));
  EXPECT_EQ(0.4, StoredAmount(tiny, 1));
  EXPECT_EQ(1, form->ApplyPersons()) << "the box's focus change applies nothing";
  form->Controls().SetText(IDC_ING_PERSONS, "20");
  EXPECT_EQ(1, form->ApplyPersons());
  // 0.4 * 20 / 10 need not come out as exactly the same floating-point number as 0.8, so a small
  // tolerance is allowed. The cell is rounded and can be compared as text.
  EXPECT_NEAR(0.8, StoredAmount(tiny, 1), 1e-9);
  EXPECT_EQ("0,8", Cell(*form, 2, 0));
  EXPECT_EQ(20, form->Persons());
}

TEST_F(IngredientFormTest, AChosenPortionOrNameChangesTheRowAndAPortionOfNothingIsRefused) {
  SetNewFeatures(true);
  IngredientForm* form = Open(kStew);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  list.MoveToRow(0);
  ASSERT_EQ(6, list.GetColumnCount());
  const double before = list.RowEntry(0)->portion_size;
  // The chosen entry travels as an address in the message. SendMessage returns only after the form
  // has handled it, so a local variable lives long enough.
  SizingListEntry nothing;
  nothing.m_grams = 0;
  form->SendMessage(WM_USER, IngredientForm::kPortionChosen, reinterpret_cast<LPARAM>(&nothing));
  ASSERT_EQ(1u, sink_.boxes().size());
  // The text is split because a hexadecimal escape takes in all hex digits that follow, and the e
  // after \xDF is one. The same holds for the f after \xF6 in the names below.
  EXPECT_EQ(
      "Fehler, neue Portionsgr\xF6\xDF"
      "e = 0",
      std::string(sink_.boxes()[0].text));
  EXPECT_EQ(before, list.RowEntry(0)->portion_size);
  SizingListEntry spoon;
  spoon.m_grams = 25;
  spoon.m_serving = 1;
  spoon.m_singular =
      "L\xF6"
      "ffel";
  spoon.m_plural =
      "L\xF6"
      "ffel voll";
  form->SendMessage(WM_USER, IngredientForm::kPortionChosen, reinterpret_cast<LPARAM>(&spoon));
  // The first ingredient has 10 g. With 25 g a portion that is 10 / 25 = 0.4 portions, and the
  // unit of this count is shown in the plural.
  EXPECT_EQ(25.0, list.RowEntry(0)->portion_size);
  EXPECT_EQ("0,4", Cell(*form, 2, 0));
  EXPECT_EQ(
      "L\xF6"
      "ffel voll",
      Cell(*form, 3, 0));
  EXPECT_EQ("25,0", Cell(*form, 4, 0));
  NamingListEntry name;
  name.m_name = "Hafer";
  name.m_number = 0;
  form->SendMessage(WM_USER, IngredientForm::kNameChosen, reinterpret_cast<LPARAM>(&name));
  EXPECT_EQ("Hafer", Cell(*form, 1, 0));
}

// The unit cell of the current row drops down the portions of that row's food, also right after a recipe
// was loaded or stepped to with the first row current; a row left goes back to a text cell.
TEST_F(IngredientFormTest, TheCurrentRowsUnitCellOffersItsFoodsPortionsAfterEveryLoad) {
  SetNewFeatures(true);
  // Reads the unit cell, column 3, as the list keeps it. The made-up text for a cell without a
  // choice list makes a failed comparison readable.
  const auto choices = [](IngredientForm& form, int row) {
    CGridCell cell;
    form.ListWindow()->GetCellRaw(3, row, &cell);
    return cell.GetCellType() == kCellTypeDropList ? std::string(cell.GetChoiceList()) : std::string("<text>");
  };
  IngredientForm* form = Open(kMenu);
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(6, form->ListWindow()->GetColumnCount());
  ASSERT_EQ(0, form->ListWindow()->GetCurrentRow());
  // One choice stands on each line, its weight after a tab, and the entry for other portions is
  // always the last. A food without servings offers that entry alone.
  EXPECT_EQ("Portion\t50 g\nAndere...\n", choices(*form, 0)) << "food 1 and its serving";
  EXPECT_EQ("<text>", choices(*form, 1));
  Press(*form, VK_F3);
  ASSERT_EQ(kSide, form->RecipeKeyRef());
  // The first row is current before and after the step, so no change of row takes place that could
  // set up the cell. Loading has to do it.
  ASSERT_EQ(0, form->ListWindow()->GetCurrentRow());
  EXPECT_EQ("Andere...\n", choices(*form, 0)) << "food 2 has no serving";
  form->ListWindow()->MoveToCell(1, 1);
  Pump();
  EXPECT_EQ("<text>", choices(*form, 0));
  EXPECT_EQ("Andere...\n", choices(*form, 1)) << "the nested recipe";
  Press(*form, VK_F3);
  ASSERT_EQ(kSauce, form->RecipeKeyRef());
  EXPECT_EQ("Portion\t50 g\nAndere...\n", choices(*form, form->ListWindow()->GetCurrentRow())) << "food 3";
  Close(form);
}

// A double click on the name in the portion column modes opens the name and portion change dialog: its OK
// stores the chosen name for the food and leaves the row with the amount the recipe holds, its Cancel
// changes nothing; in the key column mode the double click opens nothing.
TEST_F(IngredientFormTest, TheChangeDialogOfANameKeepsTheRowsAmountAndItsCancelChangesNothing) {
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  const CFK dough = ingredient_fixture::Recipe("A0", "0100010");
  // 12.34 g has more decimals than the dialog shows. An amount that went through the dialog's text
  // would come back as 12.3 and be noticed.
  ASSERT_TRUE(ingredient_fixture::AddRecipe(dough, "Teig", 1, {{Food(2), 20}, {Food(1), 12.34}}));
  IngredientForm* form = Open(dough);
  ASSERT_NE(nullptr, form);
  CIngList& list = *form->ListWindow();
  list.MoveToRow(1);
  const CFK flour = Food(1);
  // Reads the stored name for this food in this recipe, which may have no such entry yet. The name
  // is copied out before the position is given up, since the string belongs to it.
  const auto changed_name = [&] {
    SingleRecipePos* position = KLGetSingleRecipePos(&dough, &flour);
    const std::string name = position ? position->ChangedName.str() : "<none>";
    KLDeleteSingleRecipePos(position);
    return name;
  };
  const std::string name_before = changed_name();
  list.OnCellDoubleClick(1, 1, nullptr, nullptr, 0);
  Pump();
  EXPECT_TRUE(driver.unexpected().empty()) << "no dialog in the key column mode";

  form->CycleColumnMode();
  ASSERT_EQ(1, form->ColumnMode());
  const std::string cell = Cell(*form, 0, 1).str();
  // Selects the whole text of the name edit so that the typed characters replace the old name
  // instead of being added to it.
  const auto select_name = [](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, 1053), EM_SETSEL, 0, -1); };
  std::string shown;
  driver.Expect(109)
      .Then([&](HWND dialog) {
        CString text;
        CWnd::FromHandle(dialog)->GetWindowText(text);
        shown = text.str();
      })
      .Click(1050)
      .Then(select_name)
      .Type(1053, "Mehl fein")
      .Click(IDCANCEL);
  // The script is queued first and the double click then runs the dialog to its end within this
  // call. The title is noted while the dialog is open, because its window is gone afterwards.
  list.OnCellDoubleClick(1, 1, nullptr, nullptr, 0);
  Pump();
  EXPECT_NE(std::string::npos, shown.find(flour.GetKeyText().str())) << shown;
  EXPECT_DOUBLE_EQ(12.34, list.RowEntry(1)->amount);
  EXPECT_EQ(cell, Cell(*form, 0, 1).str());
  EXPECT_EQ(name_before, changed_name()) << "cancelled";

  // The same script as before except for the last button, so whatever differs afterwards comes
  // from OK alone.
  driver.Expect(109).Click(1050).Then(select_name).Type(1053, "Mehl fein").Click(IDOK);
  list.OnCellDoubleClick(1, 1, nullptr, nullptr, 0);
  Pump();
  EXPECT_EQ("Mehl fein", changed_name());
  // The dialog shows the amount with one decimal; the row keeps the stored 12.34 g, not 12.3.
  const IngredientRowEntry entry = *list.RowEntry(1);
  EXPECT_DOUBLE_EQ(12.34, entry.amount);
  EXPECT_EQ(12.34, StoredAmount(dough, 2));
  EXPECT_EQ(FirstColumnText(1, entry, false, ','), Cell(*form, 0, 1));
  EXPECT_DOUBLE_EQ(20.0, list.RowEntry(0)->amount) << "the other row untouched";
  EXPECT_TRUE(driver.Unused().empty());
  EXPECT_TRUE(driver.unexpected().empty());
}

namespace {

// A 24-bit picture of one colour as a DIB block.
HGLOBAL SolidPicture(int width, int height) {
  // Each row of a DIB is padded to a multiple of 4 bytes: 8 pixels take 24 bytes as they are, 6
  // pixels take 18 and are filled up to 20.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(pixels);
  // The block is movable, as the clipboard requires, and filled with zeros. At 24 bits there is no
  // colour table, so the pixels start right behind the header.
  const HGLOBAL block = GlobalAlloc(GHND, sizeof header + pixels);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  std::memset(bytes + sizeof header, 0x80, pixels);
  GlobalUnlock(block);
  // The block passes to the caller, who either hands it to the clipboard or frees it.
  return block;
}

// A deleted picture leaves its record with an empty block.
bool HasPicture(const CFK& recipe) {
  CChunkBuffer* picture = KLGetRecipePicture(&recipe);
  // A record may exist without a picture in it, so the size decides and not whether a buffer came
  // back.
  const bool held = picture && picture->GetSize() > 0;
  // Gives back the buffer and leaves the stored picture alone: the test below copies the picture
  // after having asked here.
  if (picture) KLRemoveRecipePictureBlob(picture);
  return held;
}

}  // namespace

TEST_F(IngredientFormTest, Page2PastesCopiesDeletesAndLoadsTheRecipesPicture) {
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->ShowPicturePage();
  const auto click = [&](int id) { form->OnCommand(MAKEWPARAM(id, BN_CLICKED), 0); };
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // The clipboard owns the block once this has succeeded, so it is not freed here, unlike the one
  // written to the file below.
  ASSERT_NE(nullptr, SetClipboardData(CF_DIB, SolidPicture(8, 4)));
  CloseClipboard();
  ASSERT_FALSE(HasPicture(kSoup));
  click(IDC_ING_PASTE_PICTURE);
  EXPECT_TRUE(HasPicture(kSoup));
  ASSERT_TRUE(OpenClipboard(0));
  // Empties the clipboard after the pasting. The picture found in it later must therefore come
  // from the copy button and cannot be the one put there at the start.
  EmptyClipboard();
  CloseClipboard();
  click(IDC_ING_COPY_PICTURE);
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_NE(nullptr, GetClipboardData(CF_DIB)) << "the recipe's picture copied";
  CloseClipboard();
  click(IDC_ING_DELETE_PICTURE);
  EXPECT_FALSE(HasPicture(kSoup));

  // From a BMP file the dialog answers.
  const std::string path = (quillar_test::TemporaryFolder() / "ingredient_picture.bmp").string();
  {
    const HGLOBAL block = SolidPicture(6, 6);
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(1, DibWriteFile(block, file));
    file.Close();
    GlobalFree(block);
  }
  gui::ScriptedSink files;
  // Put in place after the clipboard part, because only the loading from a file asks for a name.
  win::ScopedInteractionSink scoped(files);
  files.AnswerFileDialog(path.c_str());
  click(IDC_ING_PICTURE_FILE);
  EXPECT_EQ(1u, files.file_dialogs().size());
  EXPECT_TRUE(HasPicture(kSoup));
}

// F6 shows the current ingredient in the nutrient display, Shift+F6 adds it to the foods shown before, F7
// shows the whole recipe; the ingredients button shows every chosen row side by side.
TEST_F(IngredientFormTest, TheNutrientDisplaysShowTheCurrentIngredientTheRecipeOrTheChosenRows) {
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  // The display's nutrient list, which a new data root leaves empty.
  KNutSetFlagGlobal(3, 0);
  for (const char* code : {"ZE", "ZF"}) KNutSetFlagAt(code, 3, 1);
  const auto food = [](const char* code) {
    CFK key;
    key.SetParts('B', "LS", code, "    ");
    return key;
  };
  const CFK grains = ingredient_fixture::Recipe("A0", "0100009");
  ASSERT_TRUE(ingredient_fixture::AddRecipe(grains, "Getreide", 2, {{food("C100100"), 100}, {food("C100200"), 50}}));
  IngredientForm* form = Open(grains);
  ASSERT_NE(nullptr, form);
  std::vector<std::string> shown;
  // Runs while a display is open, because its window can no longer be read after it has closed.
  // The four texts are collected in order and compared together at the end.
  const auto record = [&](HWND display) { shown.push_back(DisplayTitleAndFirstLine(display)); };
  form->ListWindow()->MoveToRow(1);
  driver.Expect(101).Then(record);
  Press(*form, VK_F6);
  // With Shift the display keeps the food it had and adds the current one.
  form->ListWindow()->MoveToRow(0);
  driver.Expect(101).Then(record);
  Press(*form, VK_F6, MK_SHIFT);
  driver.Expect(101).Then(record);
  UINT f7 = VK_F7;
  // F7 is passed with its own flag, which Press does not set, so HandleKey is called directly.
  form->HandleKey(&f7, 0, IngredientModifiers{.f7_down = true});
  Pump();
  form->ListWindow()->SelectAll();
  driver.Expect(101).Then(record);
  form->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ING_NUTRIENTS_INGREDIENT, BN_CLICKED), 0);
  Pump();
  // The title and the first line are joined by a bar. For a single food or recipe the first line
  // is already a nutrient with its value, while for two foods it is the heading with a column for
  // each. The Shift+F6 display and the one for all chosen rows come out the same, since both hold
  // the same two foods.
  EXPECT_EQ((std::vector<std::string>{
                "B LS C100200 - Quinoa|Fett\t5,5 g", "B LS C100200 - Quinoa|BLS\tBLSC100100\tBLSC100200",
                "R A0 0100009 - Getreide|Fett\t2,7 g", "B LS C100200 - Quinoa|BLS\tBLSC100100\tBLSC100200"}),
            shown);
  EXPECT_TRUE(driver.Unused().empty());
  EXPECT_TRUE(driver.unexpected().empty());
}

// "Ausgabe in kg" from the office button's units menu starts the office output at once: the recipe
// document's ingredient file holds the amounts in kilograms and the office program gets the letter.
TEST_F(IngredientFormTest, KilogramsFromTheUnitsMenuStartTheRecipeDocumentInKilograms) {
  // Created before the command, because the output starts within it. The recorder notes which
  // documents would be opened.
  const quillar_test::OfficeRecorder recorder;
  IngredientForm* form = Open(kSoup);
  ASSERT_NE(nullptr, form);
  form->OnCommand(IngredientForm::kUnitsKg, 0);
  Pump();
  const std::string starts = recorder.Starts();
  // The ingredient file is named after the recipe's key, while the document itself carries the
  // recipe's name.
  const std::filesystem::path ingredients =
      std::filesystem::path(quillar_test::AliasFolder(":WORD:")) / (kSoup.GetKeyText().str() + ".ING");
  std::ifstream in(ingredients, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("K1REZ Gem\xC3\xBCsesuppe.docx\n", starts);
  // 10 g become 0,010 and 160 g become 0,160: three decimals, so that single grams are kept. The
  // unit in the heading has to change together with the numbers.
  for (const char* part : {"Menge [ kg ]", "Zutat 1\t0,010", "Zutat 16\t0,160"})
    EXPECT_NE(std::string::npos, text.find(part)) << part << "\n" << text;
}

// The office button's recipe as the reader gets it: the practice's letterhead, the recipe's name, description
// and figures, every ingredient with its count, serving and amount, the preparation and the nutrients of a
// serving, in German numbers and with no field left.
TEST_F(IngredientFormTest, TheRecipeLetterShowsEveryIngredientWithItsAmount) {
  // Checked before anything is set up, since without these tools the finished document cannot be
  // read back at all.
  if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing;
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  quillar_test::EnterOwnerData();
  const auto food = [](const char* code) {
    CFK key;
    key.SetParts('B', "LS", code, "    ");
    return key;
  };
  const CFK porridge = ingredient_fixture::Recipe("A0", "0100012");
  // 120 + 1500 + 250 + 12 = 1882 g, which the letter shows as 1,88 kg. For 4 persons that is 470.5
  // g each, shown as 470 g.
  ASSERT_TRUE(ingredient_fixture::AddRecipe(
      porridge, "Getreidebrei", 4,
      {{food("F400100"), 120}, {food("C100100"), 1500}, {food("C100200"), 250}, {food("C100300"), 12}},
      "Warm und s\xE4ttigend", "Alles in Wasser aufkochen.\nQuellen lassen."));
  KNutSetFlagGlobal(4, 0);
  for (const char* code : {"ZE", "ZF", "MNA"}) KNutSetFlagAt(code, 4, 1);
  const quillar_test::OfficeRecorder recorder;
  IngredientForm* form = Open(porridge);
  ASSERT_NE(nullptr, form);
  form->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ING_WORD, BN_CLICKED), 0);
  Pump();
  std::string started = recorder.Starts();
  ASSERT_EQ("K1REZ Getreidebrei.docx\n", started);
  // The recorder ends each start with a line feed. It is taken off so that the rest can be used as
  // the file name.
  started.pop_back();
  const quillar_test::ReadDocument letter = quillar_test::ReadBack(
      (std::filesystem::path(quillar_test::AliasFolder(":EXPORT:")) / started).string(), "K1REZ");
  using quillar_test::LineWith;
  using quillar_test::ReadsAs;
  // The first text of a row finds the line, and the others must stand on that same line, so an
  // amount printed beside the wrong food does not pass. Amounts of a kilogram and more change to
  // kg while smaller ones stay in grams: 1500 g reads 1,5 kg and 250 g stays as it is.
  const std::vector<std::vector<std::string>> rows = {
      {"Praxis am Rhein"},   {"Rheinufer 3 \xC2\xB7 53111 Bonn"},
      {"Getreidebrei"},      {"Warm und s\xC3\xA4ttigend"},
      {"Portion", "470 g"},  {"Gesamtmenge", "1,88 kg"},
      {"Personen", "4"},     {"Weintrauben, kernlos, rund, gr\xC3\xBCn", "120 g"},
      {"Gerste", "1,5 kg"},  {"Quinoa", "250 g"},
      {"Perlhirse", "12 g"}, {"Alles in Wasser aufkochen."},
      {"Quellen lassen."},
  };
  for (const std::vector<std::string>& row : rows)
    EXPECT_TRUE(ReadsAs(LineWith(letter.text, row[0]), row)) << row[0] << "\n" << letter.text;
  // The first two are the angle quotes around a merge field's name, in UTF-8. One of them in the
  // letter would mean that a field was never filled in.
  for (const char* absent : {"\xC2\xAB", "\xC2\xBB", "Musterstadt"})
    EXPECT_EQ(std::string::npos, letter.text.find(absent)) << absent << "\n" << letter.text;
  EXPECT_EQ(1, letter.pages) << letter.text;
}
