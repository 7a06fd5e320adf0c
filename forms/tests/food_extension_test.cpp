// The food extension form opened from the menu's button in a shell frame on a small database: its four
// lists and counts on the saved food, the edit rules of user, provider and empty category lists, the
// button set that follows the active list, and the number texts.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "brunok/restore.h"
#include "extensions/extension_form.h"
#include "extensions/extension_parts.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/input.h"
#include "menu/menu_dlg.h"
#include "portion_fixture.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "registry/form_descriptor.h"
#include "searchable_food_table.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

using Texts = std::vector<std::string>;

// Runs the food extension form inside a shell frame much as a user would, with key presses, button
// commands and heading clicks, while its dialogs are answered from a script. SetUp builds the
// database through Fill and opens the menu, and Open then presses the menu's button; the derived
// fixtures override Fill or NutrientCodes. An answer has to be scripted before the key press that
// raises its dialog, because the dialog runs while the press is still being handled. Results are
// checked in the form's lists and, through Stored and Amount, in the database.
constexpr DWORD kOwnFoodList = 2;
// The same input box, with its edit control 1093, asks for a new food key and for a nutrient
// amount, so the tests script both through these two ids.
constexpr int kInputBox = 112;
constexpr int kInputEdit = 1093;

// Takes the place of the progress display and keeps each opened bar as "title|text". A test can so
// check that a bar came up, or that none did, without a window.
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

// Builds the key of an own food from the type 'X', the category, the seven-character code and four
// blanks. The category is part of what identifies a food: "2000000" exists in both "00" and "A0".
CFK Food(const char* category, const char* code) {
  CFK key;
  key.SetParts('X', category, code, "    ");
  return key;
}

class FoodExtensionTest : public ShellFormsTest {
 protected:
  // The input state, the clipboard, the nutrient flags and the progress presenter outlive a single
  // test, so each is put into a known state here. Fill runs before the form can be opened, which
  // lets the form find its saved food and its lists.
  void SetUp() override {
    ShellFormsTest::SetUp();
    gui::input::ResetState();
    // A failed ASSERT inside a helper only leaves that helper; this wrapper makes SetUp stop too.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    KLClipRemoveAll();
    KLClipSetMode(0);
    // The flag is cleared for the whole nutrient table and then set for the listed codes only. The
    // contained and the available list therefore add up to NutrientCodes(): with three codes, a
    // food holding two leaves one available.
    KNutSetFlagGlobal(kOwnFoodList | 1, 0);
    for (const std::string& code : NutrientCodes()) KNutSetFlagAt(code.c_str(), kOwnFoodList | 1, 1);
    previous_bars_ = progress::SetPresenter(&bars_);
    Fill();
    InstallMenuDialog();
    InstallFoodExtensionForm();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
    OpenMenu();
    Pump();
    // The cast gives null if the open menu is not a CMenuDlg, and the check below then stops the
    // test before anything uses it.
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  void TearDown() override {
    // The streamed part is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    // A scripted answer that no dialog used fails the test as well, which is how a box that should
    // have come up but did not is noticed.
    EXPECT_TRUE(driver_.Unused().empty());
    SetMenuCommand(IDC_MENU_BLS_EXTENSION, nullptr);
    // bars_ is a member of the fixture and dies with it, so the earlier presenter has to be back
    // in place before that.
    progress::SetPresenter(previous_bars_);
    KLClipRemoveAll();
    KLClipSetMode(0);
    CloseShell();
  }
  // A category is stored as a provider record of type "X"; the two-character code is the one
  // Food() puts into its keys.
  static void AddCategory(const char* code, const char* name) {
    CProviderRec provider(1);
    provider.FKType = "X";
    provider.FKProvider = code;
    provider.ProviderName = name;
    ASSERT_TRUE(provider.Insert());
  }
  // Stores a food in three steps: the key with its text, then the name, then the portion. Each
  // call must return 1, otherwise the helper stops with a failure.
  static void AddFood(const char* category, const char* code, const char* name, double portion) {
    const CFK key = Food(category, code);
    char text[82] = {};
    // The call gets its own character buffer; a name of more than 81 characters would be cut to
    // leave room for the terminating null.
    std::snprintf(text, sizeof text, "%s", name);
    double made = 0;
    ASSERT_EQ(1, KLAddFoodstuff("", &key, &made, text, nullptr));
    ASSERT_EQ(1, KLEditFoodName(&key, name));
    ASSERT_EQ(1, KLEditFoodPortion(&key, portion));
  }
  // Categories "00", "17" and the provider "A0"; "17" holds three foods, the second with two nutrients
  // and the saved one.
  virtual void Fill() {
    AddCategory("00", "Eigene");
    AddCategory("17", "Praxis");
    AddCategory("A0", "Anbieter");
    AddFood("00", "2000000", "Brot", 50);
    AddFood("17", "2000001", "Apfelmus", 100);
    AddFood("17", "2000002", "Quark", 150);
    AddFood("17", "2000003", "Zwieback", 10);
    AddFood("A0", "2000000", "Riegel", 25);
    const CFK quark = Food("17", "2000002");
    ASSERT_EQ(1, KLAddBLSExtIList(&quark, "ZE"));
    ASSERT_EQ(1, KLSetIngredientAmount(&quark, "ZE", "12,5 g"));
    // Energy is added without an amount, yet it counts as contained: the form later shows two
    // nutrient rows for this food.
    ASSERT_EQ(1, KLAddBLSExtIList(&quark, "GJ"));
    // The form opens on the food saved here, so tests using this data start with category "17" and
    // "Quark" current, which is row 1 in both lists.
    KTSetIniBLSExt(&quark);
    KTWriteIniBLSExt();
  }
  // Overriding this works because it is called from SetUp; called from the fixture's constructor,
  // it would still reach this base version.
  virtual Texts NutrientCodes() { return {"ZE", "ZK", "GJ"}; }
  // Opens the form through the menu's own button and command, so the button must be enabled and
  // wired up. Pump() handles the pending messages before the form is looked up.
  CExtDlg& Open() {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, IDC_MENU_BLS_EXTENSION);
    EXPECT_TRUE(::IsWindowEnabled(button));
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_BLS_EXTENSION, BN_CLICKED),
                  static_cast<LPARAM>(button));
    Pump();
    CExtDlg* form = OpenFoodExtension();
    // An ASSERT_ macro returns without a value and would not compile in a function that returns a
    // reference, hence the EXPECT_.
    EXPECT_NE(nullptr, form);
    return *form;
  }
  static Texts Column(CExtList* list, int column) {
    Texts texts;
    for (int row = 0; row < list->GetRowCount(); ++row) texts.emplace_back(list->GetCellText(column, row));
    return texts;
  }
  static std::string Static(CExtDlg& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return text.c_str();
  }
  static bool Enabled(CExtDlg& form, int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)) != 0; }
  static bool Shown(CExtDlg& form, int id) { return ::IsWindowVisible(::GetDlgItem(form.m_hWnd, id)) != 0; }
  // Makes the row whose first column matches the text current. The Pump() at the end matters: the
  // lists that depend on this row are reloaded by then, and the tests read them straight
  // afterwards.
  static void Select(CExtList* list, const char* text) {
    int row = -1;
    ASSERT_EQ(0, list->FindFirstMatch(0, text, &row));
    ASSERT_GE(row, 0);
    list->GotoRow(0, row);
    Pump();
  }

  // The key goes to whatever window has the focus, so the active list decides what it does. The
  // handle is taken once: the release goes to the window that got the press, even if the press
  // moved the focus.
  static void Press(UINT key, UINT keys = 0) {
    const HWND focus = ::GetFocus();
    gui::input::KeyPress(focus, key, keys);
    gui::input::KeyRelease(focus, key, keys);
    Pump();
  }
  // The box texts recorded so far, in order.
  Texts Boxes() const {
    Texts texts;
    for (const auto& box : driver_.boxes()) texts.emplace_back(box.text.c_str());
    return texts;
  }
  // Reads the codes of a category from the database, independent of what the form shows. A code of
  // seven blanks asks for the whole category, and the code is cut out of the raw key as seven
  // characters from position 8.
  static Texts Stored(const char* category) {
    Texts keys;
    const CFK key = Food(category, "       ");
    CPointerArray* list = KLGetBLSExtSList(&key);
    // A null list is treated as a category without foods and gives an empty result.
    for (int i = 0; list && i < list->GetCount(); ++i)
      keys.emplace_back(static_cast<const BLSExtSEntry*>(list->GetAt(i))->m_key.RawText() + 8, 7);
    // The list belongs to the caller, who has to give it back through this call.
    if (list) KLRemoveBLSExtSList(&list);
    return keys;
  }
  // Gives "-" when there is no entry for the nutrient, "unused" when there is one that is not in
  // use, and otherwise the stored amount text. The difference matters because taking a nutrient
  // out leaves its entry behind as unused.
  static std::string Amount(const CFK& key, const char* code) {
    BLSExtIEntry entry;
    if (!KLGetBLSExtIEntry(&key, code, &entry)) return "-";
    return entry.m_in_use ? entry.m_value.c_str() : "unused";
  }

  // The dialogs by their scripts; the file dialogs answer the path set.
  class FormSink : public gui::DialogDriver, public gui::FileDialogAnswers {
   public:
    int FileDialog(const gui::FileDialogRequest&, CString& path) override {
      // Without a path set by the test the file dialog counts as cancelled.
      if (answer.empty()) return IDCANCEL;
      path = answer.c_str();
      return IDOK;
    }
    std::string answer;
  };
  FormSink driver_;
  // Declared after driver_ on purpose: members are built in order and destroyed in reverse, so the
  // sink is removed while the driver it refers to still exists.
  win::ScopedInteractionSink scoped_driver_{driver_};
  BarRecorder bars_;
  progress::Presenter* previous_bars_ = nullptr;
  CMenuDlg* menu_ = nullptr;
};

TEST_F(FoodExtensionTest, OpensOnTheSavedFoodWithItsFourListsAndCounts) {
  CExtDlg& form = Open();
  CString title;
  form.GetWindowText(title);
  EXPECT_EQ(title, "BLS Erweiterung");
  EXPECT_EQ(Column(form.Categories(), 0), (Texts{"00", "17", "A0"}));
  EXPECT_EQ(Column(form.Categories(), 1), (Texts{"Eigene", "Praxis", "Anbieter"}));
  // Row 1 is "17", the category of the food that Fill saved, and not simply the first row.
  EXPECT_EQ(form.Categories()->GetCurrentRow(), 1);
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000001", "2000002", "2000003"}));
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"Apfelmus", "Quark", "Zwieback"}));
  EXPECT_EQ(Column(form.Foods(), 2), (Texts{"100", "150", "10"}));
  EXPECT_EQ(form.Foods()->GetCurrentRow(), 1);
  ASSERT_EQ(form.Nutrients()->GetRowCount(), 2);
  EXPECT_EQ(std::string(form.Nutrients()->Record(0)->amount), "12,5 g") << "stored per 100 g";
  EXPECT_EQ(form.Available()->GetRowCount(), 1);
  EXPECT_EQ(std::string(form.Available()->Record(0)->code), "ZK");
  // The five foods are one in "00", three in "17" and one in "A0". The category count gives the
  // current food's position, counted from one, and the number of foods in the category.
  EXPECT_EQ(Static(form, IDC_EXT_TOTAL_COUNT), "5");
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "2 / 3");

  // Another food reloads both nutrient lists and the position.
  Select(form.Foods(), "2000003");
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 0);
  EXPECT_EQ(form.Available()->GetRowCount(), 3);
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "3 / 3");
  // Another category loads its foods.
  Select(form.Categories(), "00");
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"Brot"}));
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "1 / 1");

  // Closing stores the current food as the saved one.
  ::SendMessage(form.m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  CFK saved(nullptr, 'b');
  KTReadIniBLSExt(&saved);
  // Selecting "00" made its only food, "Brot", current, so that one is saved in place of the
  // "Quark" the form opened on.
  EXPECT_EQ(saved, Food("00", "2000000"));
}

TEST_F(FoodExtensionTest, TheCategoryDecidesWhichCommandsAreEnabled) {
  CExtDlg& form = Open();
  struct Case {
    const char* category;
    bool change_category, delete_category, new_food, food_commands, nutrient_commands;
  };
  // A user category allows everything; a provider "A0" allows deleting, re-keying, cutting and the
  // allergy flags, not renaming it nor changing nutrients.
  const Case cases[] = {{"17", true, true, true, true, true}, {"A0", false, true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    Select(form.Categories(), c.category);
    EXPECT_EQ(Enabled(form, IDC_EXT_CHANGE_CATEGORY), c.change_category);
    EXPECT_EQ(Enabled(form, IDC_EXT_DELETE_CATEGORY), c.delete_category);
    EXPECT_EQ(Enabled(form, IDC_EXT_NEW_FOOD), c.new_food);
    for (const int id : {IDC_EXT_CHANGE_KEY, IDC_EXT_DELETE_FOOD, IDC_EXT_CUT, IDC_EXT_ALLERGY_FLAGS})
      EXPECT_EQ(Enabled(form, id), c.food_commands) << id;
    for (const int id : {IDC_EXT_INSERT_NUTRIENT, IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT})
      EXPECT_EQ(Enabled(form, id), c.nutrient_commands) << id;
    for (const int id : {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_COPY, IDC_EXT_NUTRIENTS})
      EXPECT_TRUE(Enabled(form, id)) << id;
  }
}

TEST_F(FoodExtensionTest, TheActiveListShowsItsButtonSet) {
  CExtDlg& form = Open();
  struct Case {
    CExtList* list;
    bool food_set, amount_set, insert_set;
    const char* shot;
  };
  // The category and food lists share one button set, so only the food list asks for a picture of
  // it; a null name skips the picture.
  const Case cases[] = {{form.Nutrients(), false, true, false, "food_extension_amount_buttons.png"},
                        {form.Available(), false, false, true, "food_extension_insert_buttons.png"},
                        {form.Categories(), true, false, false, nullptr},
                        {form.Foods(), true, false, false, "food_extension_food_buttons.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->list_id_);
    form.SetActiveList(c.list->list_id_);
    // The buttons are compared by their visibility, so the switch has to be finished before they
    // are read.
    Pump();
    EXPECT_EQ(form.m_iActiveList, c.list->list_id_);
    for (const int id : {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS})
      EXPECT_EQ(Shown(form, id), c.food_set) << id;
    for (const int id : {IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT})
      EXPECT_EQ(Shown(form, id), c.amount_set) << id;
    EXPECT_EQ(Shown(form, IDC_EXT_INSERT_NUTRIENT), c.insert_set);
    if (c.shot) {
      std::filesystem::create_directories(quillar_test::kArtifacts);
      EXPECT_TRUE(gui::SaveWindowImage(form.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + c.shot).c_str()));
    }
  }
}

// An empty database: no category, no food and no saved food. SetUp still sets the nutrient flags,
// so a food made later has nutrients on offer.
class FoodExtensionWithoutCategories : public FoodExtensionTest {
 protected:
  void Fill() override {}
};

TEST_F(FoodExtensionWithoutCategories, OpensEmptyWithOnlyTheNewCommands) {
  CExtDlg& form = Open();
  EXPECT_EQ(form.Categories()->GetRowCount(), 0);
  EXPECT_EQ(form.Foods()->GetRowCount(), 0);
  EXPECT_EQ(form.m_iActiveList, kExtCategoryListId);
  EXPECT_TRUE(Enabled(form, IDC_EXT_NEW_FOOD)) << "a new food makes its category first";
  for (const int id : {IDC_EXT_CHANGE_CATEGORY, IDC_EXT_DELETE_CATEGORY, IDC_EXT_CHANGE_KEY, IDC_EXT_EXPORT,
                       IDC_EXT_COPY, IDC_EXT_PASTE})
    EXPECT_FALSE(Enabled(form, id)) << id;
  // With no food at all the text is a plain "0", not a position such as "0 / 0".
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "0");
}

TEST(FoodExtensionNumbers, TrimsNumberTexts) {
  struct Case {
    const char* text;
    int number;
    const char* trimmed;
  };
  // Zeros that carry no value go on both sides and a missing leading one is added: "0012,500"
  // becomes "12,5", ",5" becomes "0,5", and "12.0" loses its decimal sign as well. A text that is
  // not a number, such as "1.2.3" with two signs or "12 g", gives 0 and stays as it was.
  const Case cases[] = {{"0012,500", 1, "12,5"}, {",5", 1, "0,5"},      {"12.0", 1, "12"}, {"000", 1, "0"},
                        {"0,0", 1, "0"},         {"1.2.3", 0, "1.2.3"}, {"", 0, ""},       {"12 g", 0, "12 g"},
                        {"150", 1, "150"},       {"0,05", 1, "0,05"}};
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_EQ(TrimNumberText(text), c.number) << c.text;
    EXPECT_EQ(std::string(text.c_str()), c.trimmed) << c.text;
  }
}

// ---- Foods ----

TEST_F(FoodExtensionTest, ANewEmptyFoodTakesItsSortedPlaceAndTheFocusGoesToTheAvailableNutrients) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDNO);
  Press(VK_INSERT, MK_CONTROL);
  // The new food takes "2000000", which is free in "17" although "00" and "A0" use the same code.
  // It sorts before "2000001", so the food lands in row 0 and the position below reads "1 / 4".
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000000", "2000001", "2000002", "2000003"}));
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"<Neues Lebensmittel>", "Apfelmus", "Quark", "Zwieback"}));
  EXPECT_EQ(form.Foods()->GetCellText(2, 0), "10");
  EXPECT_EQ(form.Foods()->GetCurrentRow(), 0);
  EXPECT_EQ(form.m_iActiveList, kExtAvailableListId);
  EXPECT_TRUE(Shown(form, IDC_EXT_INSERT_NUTRIENT));
  EXPECT_EQ(Stored("17"), (Texts{"2000000", "2000001", "2000002", "2000003"}));
  EXPECT_EQ(Static(form, IDC_EXT_TOTAL_COUNT), "6");
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "1 / 4");
}

TEST_F(FoodExtensionTest, TheKeyDialogCopiesAFood) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDYES);
  driver_.AnswerBox("Lebensmittelfilter benutzen?", IDNO);
  // The key dialog (template 103) cancelled.
  driver_.Expect(103).Click(IDCANCEL);
  Press(VK_INSERT, MK_CONTROL);
  // Cancelled: nothing is made.
  EXPECT_EQ(Stored("17"), (Texts{"2000001", "2000002", "2000003"}));
  // A copy made by AddFood from a source has the source's name, portion and nutrients.
  const CFK quark = Food("17", "2000002");
  // AddFood puts the copy into the category that is current, so "00" has to be selected first.
  Select(form.Categories(), "00");
  const int row = form.AddFood(&quark);
  ASSERT_GE(row, 0);
  EXPECT_EQ(form.Foods()->GetCellText(1, row), "Quark");
  EXPECT_EQ(form.Foods()->GetCellText(2, row), "150");
  // The copy's code is read from the list because the form chooses it; "2000000" is already taken
  // by "Brot" in this category.
  EXPECT_EQ(Amount(Food("00", form.Foods()->GetCellText(0, row).c_str()), "ZE"), "12,5 g");
}

TEST_F(FoodExtensionTest, APortionBelowOneTenthIsRefusedAndTheOldOneComesBack) {
  CExtDlg& form = Open();
  CExtList* foods = form.Foods();
  foods->MoveToCell(2, 1);
  foods->StartEdit();
  Pump();
  // StartEdit leaves the focus in the cell's editor, which is how the test gets hold of it.
  CWnd* editor = CWnd::FromHandle(::GetFocus());
  ASSERT_NE(nullptr, editor);
  driver_.AnswerBox(
      "Portionsgr\xF6\xDF"
      "e darf nicht Null sein!",
      IDOK);
  editor->SetWindowText("0,05");
  // OnEditFinish returns 0 to refuse the text and 1 to accept it. 0,05 lies below the smallest
  // portion of 0,1, so the old 150 has to be back in the editor afterwards.
  EXPECT_EQ(0, foods->OnEditFinish(2, 1, editor));
  ASSERT_EQ(Boxes(), (Texts{"Portionsgr\xF6\xDF"
                            "e darf nicht Null sein!"}));
  CString text;
  editor->GetWindowText(text);
  EXPECT_EQ(text, "150");
  editor->SetWindowText("0,1");
  EXPECT_EQ(1, foods->OnEditFinish(2, 1, editor));
  const CFK quark = Food("17", "2000002");
  // Asked with the key of "Quark", this gives its category's foods in key order, so entry 1 is
  // "Quark", after "Apfelmus".
  CPointerArray* list = KLGetBLSExtSList(&quark);
  ASSERT_NE(nullptr, list);
  EXPECT_DOUBLE_EQ(static_cast<const BLSExtSEntry*>(list->GetAt(1))->m_portion, 0.1);
  KLRemoveBLSExtSList(&list);
  EXPECT_EQ(1, form.m_bDataChanged);
  // Names keep to sixty characters; an underscore is a blank.
  foods->MoveToCell(1, 1);
  ASSERT_EQ(0, foods->StartEdit());
  // Pasted, 5,000 characters leave as many as a name holds.
  {
    CWnd& name_editor = foods->Editor();
    ::SendMessage(name_editor.m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessage(name_editor.m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(5000, 'x').c_str()));
    name_editor.GetWindowText(text);
    EXPECT_EQ(60, text.GetLength());
  }
  Pump();
  editor = CWnd::FromHandle(::GetFocus());
  editor->SetWindowText(std::string(60, 'x').c_str());
  // With sixty characters in the editor a further letter is refused, while a backspace (8) has to
  // pass, or a full name could not be shortened.
  for (const auto& [typed, accepted, after] : {std::tuple<UINT, int, UINT>{'y', 0, 'y'}, {8, 1, 8}}) {
    UINT character = typed;
    EXPECT_EQ(foods->OnEditInput(1, 1, editor, &character) != 0, accepted != 0) << typed;
    EXPECT_EQ(character, after);
  }
  editor->SetWindowText("Magerquark");
  UINT underscore = '_';
  // The character is passed by address, so the handler can replace it before the editor gets it.
  foods->OnEditInput(1, 1, editor, &underscore);
  EXPECT_EQ(underscore, UINT{' '});
  EXPECT_EQ(1, foods->OnEditFinish(1, 1, editor));
  list = KLGetBLSExtSList(&quark);
  EXPECT_EQ(std::string(static_cast<const BLSExtSEntry*>(list->GetAt(1))->m_name.c_str()), "Magerquark");
  KLRemoveBLSExtSList(&list);
}

TEST_F(FoodExtensionTest, AKeyChangeNeedsSevenDigitsFromTwoToFourAndAFreeKey) {
  CExtDlg& form = Open();
  // Each text breaks one rule: "1234567" starts with the wrong digit, "25" starts well but is too
  // short, and "2000003" belongs to "Zwieback". The box asks again after each message, so four
  // inputs but only three messages are scripted.
  for (const char* typed : {"1234567", "25", "2000003"}) driver_.Expect(kInputBox).Type(kInputEdit, typed).Click(IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "3000000").Click(IDOK);
  for (const char* part : {"(Art) 2, 3 oder 4", "genau 7 Ziffern", "schon vorhanden."}) driver_.AnswerBox(part, IDOK);
  Press(VK_F2);
  EXPECT_EQ(
      Boxes(),
      (Texts{"Der Schl\xFCssel muss mit der Ziffer (Art) 2, 3 oder 4 beginnen.",
             "Der Schl\xFCssel muss aus genau 7 Ziffern bestehen.",
             "Rezepte verwalten, Rezept Ident \xE4ndern:\n\nUnzul\xE4ssiger Rezept Ident: 2000003 schon vorhanden."}));
  EXPECT_EQ(Stored("17"), (Texts{"2000001", "2000003", "3000000"}));
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000001", "2000003", "3000000"}));
  // The new key sorts last, so the food moves from row 1 to row 2 and stays the current one.
  EXPECT_EQ(form.Foods()->GetCurrentRow(), 2);
  // The nutrients go with the food to its new key.
  EXPECT_EQ(Amount(Food("17", "3000000"), "ZE"), "12,5 g");
  EXPECT_EQ(1, form.m_bDataChanged);
}

TEST(FoodExtensionRules, NewKeysAndPortionOrder) {
  struct KeyCase {
    const char* text;
    bool valid;
  };
  // The keys already in use are passed in, so the rule can be checked without a database or a
  // form.
  const std::vector<CString> taken = {"2000001", "2000002"};
  // Naming KeyCase in the first element lets the list's type be deduced; the other elements are
  // plain braces. "20000011" has eight digits and "2a00000" a letter in an otherwise fitting
  // length.
  for (const KeyCase& c : {KeyCase{"3000000", true},
                           {"4999999", true},
                           {"1234567", false},
                           {"", false},
                           {"25", false},
                           {"2000001", false},
                           {"20000011", false},
                           {"2a00000", false}}) {
    CString message;
    EXPECT_EQ(CheckNewFoodKey(c.text, taken, &message) == 0, c.valid) << c.text;
  }
  struct PortionCase {
    const char *a, *b;
    int order;
  };
  // "9,5" against "10" is the telling case: compared as text the 9 would come after the 1, while
  // as numbers 9,5 is the smaller and the result is -1.
  for (const PortionCase& c : {PortionCase{"9,5", "9,2", 1}, {"9,5", "10", -1}, {"10", "10", 0}, {"0,1", "0,05", 1}}) {
    EXPECT_EQ(ComparePortionTexts(c.a, c.b), c.order) << c.a << " " << c.b;
  }
}

TEST_F(FoodExtensionTest, PortionsSortAsNumbersAndTheKeyColumnFirstDescending) {
  CExtDlg& form = Open();
  const CFK apple = Food("17", "2000001");
  ASSERT_EQ(1, KLEditFoodPortion(&apple, 9.5));
  const CFK rusk = Food("17", "2000003");
  ASSERT_EQ(1, KLEditFoodPortion(&rusk, 9.2));
  // The portions were changed in the database behind the form's back, so the lists have to be
  // loaded again before sorting.
  form.Refresh();
  Pump();
  form.Foods()->OnTopHeadingClick(2, 1);
  form.Foods()->OnTopHeadingClick(2, 0);
  Pump();
  // Sorted as text "150" would stand first; as numbers it comes last. The sign in the heading
  // shows the direction, "<" for ascending.
  EXPECT_EQ(Column(form.Foods(), 2), (Texts{"9,2", "9,5", "150"}));
  EXPECT_EQ(std::string(form.Foods()->GetCellText(2, -1).c_str()), "Portion [ g ] <");
  form.Foods()->OnTopHeadingClick(0, 1);
  form.Foods()->OnTopHeadingClick(0, 0);
  Pump();
  // The list opens in ascending key order, so the first click on this heading already turns it
  // round.
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000003", "2000002", "2000001"}));
  EXPECT_EQ(std::string(form.Foods()->GetCellText(0, -1).c_str()), "Schl\xFCssel >");
}

TEST_F(FoodExtensionTest, DeletingAFoodAsksAndRebuildsTheListFromTheDatabase) {
  CExtDlg& form = Open();
  Select(form.Foods(), "2000001");
  // The scripted part is the food's name, so the question has to name the food that is about to be
  // deleted.
  driver_.AnswerBox("Apfelmus", IDNO);
  Press(VK_DELETE, MK_CONTROL);
  EXPECT_EQ(Stored("17").size(), 3u);
  EXPECT_EQ(form.Foods()->GetRowCount(), 3);
  Select(form.Foods(), "2000002");
  driver_.AnswerBox("Quark", IDYES);
  Press(VK_DELETE, MK_CONTROL);
  EXPECT_EQ(Stored("17"), (Texts{"2000001", "2000003"}));
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000001", "2000003"}));
  EXPECT_EQ(Static(form, IDC_EXT_TOTAL_COUNT), "4");
}

// ---- Nutrient amounts ----

class FoodExtensionAmounts : public FoodExtensionTest {
 protected:
  Texts NutrientCodes() override { return {"ZE", "ZK", "GJ", "GKB", "KM", "KMD"}; }
  void Fill() override {
    FoodExtensionTest::Fill();
    // A plan position that uses "Quark" makes it a food in use, which the test on deleting all its
    // nutrients depends on.
    ASSERT_TRUE(portion_fixture::Position("A0", "Woche", 1, Food("17", "2000002"), 0, 0));
  }
  // The contained nutrient's row made current.
  static void Current(CExtList* list, const char* code) {
    // Rows are found by the nutrient code in the record, so the tests do not depend on the order
    // of the list. An unknown code fails the test.
    for (int row = 0; row < list->GetRowCount(); ++row)
      if (std::string(list->Record(row)->code) == code) {
        list->GotoRow(0, row);
        return;
      }
    FAIL() << code;
  }
};

TEST_F(FoodExtensionAmounts, AmountsOutsideTheirLimitsAreRefusedWithTheirTexts) {
  CExtDlg& form = Open();
  const CFK quark = Food("17", "2000002");
  Current(form.Nutrients(), "ZE");
  // 150 is over the limit of 100 g per 100 g, and 0 is refused too, so the lower limit itself is
  // not allowed. Each refusal brings the input box back, which is why a cancel has to follow as
  // the third answer.
  for (const char* typed : {"150", "0"}) driver_.Expect(kInputBox).Type(kInputEdit, typed).Click(IDOK);
  driver_.Expect(kInputBox).Click(IDCANCEL);
  const char* limit =
      "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe liegt\n\nzwischen 0 g und 100 g pro 100 g.";
  driver_.AnswerBox("zwischen 0 g und 100 g", IDOK);
  driver_.AnswerBox("zwischen 0 g und 100 g", IDOK);
  form.SetActiveList(kExtNutrientListId);
  Press(VK_F3);
  EXPECT_EQ(Boxes(), (Texts{limit, limit}));
  EXPECT_EQ(Amount(quark, "ZE"), "12,5 g");
  // Bread units to 10 BE.
  Current(form.Available(), "GKB");
  driver_.Expect(kInputBox).Type(kInputEdit, "12").Click(IDOK);
  driver_.AnswerBox("Broteinheiten", IDOK);
  // The first entry of 12 is over the 10 BE allowed; the 2 typed into the repeated box is taken
  // and stored with the unit as "2 BE".
  driver_.Expect(kInputBox).Type(kInputEdit, "2").Click(IDOK);
  form.SetActiveList(kExtAvailableListId);
  Press(VK_INSERT);
  EXPECT_EQ(Boxes().back(),
            "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe f\xFCr Broteinheiten liegt\n\nzwischen 0 BE "
            "und 10 BE pro 100 g.");
  EXPECT_EQ(Amount(quark, "GKB"), "2 BE");
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 3);
  // The food's row keeps its own nutrient count, which has to follow the insertion: two before,
  // three now.
  EXPECT_EQ(form.Foods()->GetNutrientCount(1), 3);
}

TEST_F(FoodExtensionAmounts, PerPortionTheLimitHoldsForTheAmountPerHundredGrams) {
  CExtDlg& form = Open();
  const CFK quark = Food("17", "2000002");
  // A click on the amount heading switches between amounts per 100 g and per portion, and the
  // heading text names the quantity in force.
  form.Nutrients()->OnTopHeadingClick(1, 1);
  EXPECT_EQ(form.m_bPer100g, 0);
  EXPECT_EQ(std::string(form.Nutrients()->GetCellText(1, -1).c_str()), "Menge / 150 g");
  Current(form.Nutrients(), "ZE");
  // The stored 12,5 g per 100 g make 12,5 * 150 / 100 = 18,75 g in the portion.
  EXPECT_EQ(form.Nutrients()->GetCellText(1, form.Nutrients()->GetCurrentRow()), "18,75 g");
  // 120 g in 150 g are 80 g per 100 g: allowed; 160 g are 106,7 g per 100 g: refused.
  driver_.Expect(kInputBox).Type(kInputEdit, "160").Click(IDOK);
  driver_.AnswerBox(" g pro 150 g.", IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "15").Click(IDOK);
  form.ChangeAmount();
  EXPECT_EQ(
      Boxes(),
      (Texts{
          "Unzul\xE4ssige Mengenangabe!\nDie zul\xE4ssige Mengenangabe liegt\n\nzwischen 0 g und 150 g pro 150 g."}));
  // The typed 15 g belong to the 150 g portion and are stored as 15 * 100 / 150 = 10 g. Storage
  // stays per 100 g whichever view is active.
  EXPECT_EQ(Amount(quark, "ZE"), "10 g");
  EXPECT_EQ(form.Nutrients()->GetCellText(1, form.Nutrients()->GetCurrentRow()), "15 g");
  form.Nutrients()->OnTopHeadingClick(1, 1);
  EXPECT_EQ(std::string(form.Nutrients()->GetCellText(1, -1).c_str()), "Menge / 100 g");
  EXPECT_EQ(form.Nutrients()->GetCellText(1, form.Nutrients()->GetCurrentRow()), "10 g");
}

TEST_F(FoodExtensionAmounts, TotalSugarBesideItsPartsShowsTheNoticeAndAUsedFoodKeepsANutrient) {
  CExtDlg& form = Open();
  const CFK quark = Food("17", "2000002");
  Current(form.Available(), "KM");
  driver_.Expect(kInputBox).Type(kInputEdit, "3").Click(IDOK);
  form.InsertNutrient();
  Current(form.Available(), "KMD");
  driver_.Expect(kInputBox).Type(kInputEdit, "4").Click(IDOK);
  // The notice only informs: it is answered with OK, and both amounts are stored as typed.
  driver_.AnswerBox("Der Gesamtzucker", IDOK);
  form.InsertNutrient();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Amount(quark, "KMD"), "4 g");
  EXPECT_EQ(Amount(quark, "KM"), "3 g");
  // All nutrients of a food a plan uses: refused.
  form.Nutrients()->SelectAll();
  driver_.AnswerBox("in Gebrauch ist", IDOK);
  form.DeleteNutrients();
  // Four rows are two from Fill and the two just inserted; the refusal leaves them all.
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 4);
  EXPECT_EQ(Amount(quark, "ZE"), "12,5 g");
  // All but one: allowed.
  form.Nutrients()->ClearSelection();
  // The range covers columns 0 to 1 and rows 1 to 3, so three of the four rows are selected and
  // one nutrient remains.
  form.Nutrients()->SelectRange(0, 1, 1, 3);
  form.DeleteNutrients();
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 1);
  // Of the six codes in NutrientCodes() one is still contained, so the other five are available.
  EXPECT_EQ(form.Available()->GetRowCount(), 5);
  EXPECT_EQ(form.Foods()->GetNutrientCount(1), 1);
}

// An amount is entered in the unit the box names ("Basiseinheit"), kcal for an energy, the next greater
// unit for a mass the table gives in mg or µg; a typed unit is converted (kcal, kJ, J; g, mg, µg) or refused
// with a box, never dropped. An energy is stored in the table's kJ and shown in kcal and kJ.
class FoodExtensionUnits : public FoodExtensionAmounts {
 protected:
  Texts NutrientCodes() override { return {"ZE", "ZK", "GJ", "GKB", "KM", "KMD", "VC"}; }
  // The box's prompt as it comes up, then the typed text and OK.
  void Answer(const char* typed) {
    // The prompt is read before the text is typed and OK is clicked, while the box still exists.
    driver_.Expect(kInputBox)
        .Then([this](HWND box) { prompts_.push_back(GetWindowTitle(::GetDlgItem(box, 1092))); })
        .Type(kInputEdit, typed)
        .Click(IDOK);
  }
  Texts prompts_;
};

TEST_F(FoodExtensionUnits, ATypedUnitIsConvertedOrRefusedAndABareNumberIsInTheUnitTheBoxNames) {
  CExtDlg& form = Open();
  const CFK quark = Food("17", "2000002");
  struct Case {
    const char* code;
    const char* typed;
    const char* stored;
    const char* shown;
  };
  // One kcal is 4,1868 kJ: 120 kcal are stored as 502,416 kJ and the bare 60 as 251,208 kJ. The
  // list rounds what it shows, so 83,736 kJ appear as 83,7 kJ. A mass keeps the unit it was typed
  // in: "20 mg" is not turned into grams.
  const Case cases[] = {
      {"GJ", "120 kcal", "502,416 kJ", "120 kcal / 502 kJ"},
      {"GJ", "502 kJ", "502 kJ", "120 kcal / 502 kJ"},
      {"GJ", "502000 J", "502 kJ", "120 kcal / 502 kJ"},
      {"GJ", "60", "251,208 kJ", "60 kcal / 251 kJ"},
      {"GJ", "20 kcal", "83,736 kJ", "20 kcal / 83,7 kJ"},
      {"ZE", "20", "20 g", "20 g"},
      {"ZE", "20 mg", "20 mg", "20 mg"},
      {"ZE", "500 ug", "500 \xB5g", "500 \xB5g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Current(form.Nutrients(), c.code);
    Answer(c.typed);
    form.ChangeAmount();
    EXPECT_EQ(Amount(quark, c.code), c.stored);
    EXPECT_EQ(std::string(form.Nutrients()->GetCellText(1, form.Nutrients()->GetCurrentRow()).c_str()), c.shown);
  }
  // The first case was an energy and the last a mass, so these two prompts show both kinds of base
  // unit.
  EXPECT_EQ(prompts_.front(), "Energie ohne Ballaststoffe\n\nBasiseinheit: kcal");
  EXPECT_EQ(prompts_.back(), "Eiwei\xDF\n\nBasiseinheit: g");
  EXPECT_TRUE(Boxes().empty());

  // A unit of the other kind is refused with its box, and the box asks again.
  for (const auto& [code, typed, allowed] :
       {std::tuple{"GJ", "120 g", "kcal, kJ und J."}, std::tuple{"ZE", "20 kcal", "g, mg und \xB5g."}}) {
    SCOPED_TRACE(typed);
    const std::string before = Amount(quark, code);
    Current(form.Nutrients(), code);
    Answer(typed);
    driver_.AnswerBox("passt nicht zu", IDOK);
    driver_.Expect(kInputBox).Click(IDCANCEL);
    form.ChangeAmount();
    EXPECT_EQ(Amount(quark, code), before);
    // Takes what follows the blank: "20 kcal" gives "kcal", the unit the message has to quote.
    const std::string unit = std::string(typed).substr(std::string(typed).find(' ') + 1);
    EXPECT_NE(Boxes().back().find("Die Einheit \"" + unit + "\" passt nicht zu"), std::string::npos) << Boxes().back();
    EXPECT_NE(Boxes().back().find(allowed), std::string::npos) << Boxes().back();
  }

  // Vitamin C, which the table gives in µg, takes a bare number in mg.
  prompts_.clear();
  Current(form.Available(), "VC");
  Answer("20");
  form.InsertNutrient();
  EXPECT_EQ(Amount(quark, "VC"), "20 mg");
  EXPECT_EQ(prompts_, (Texts{"Vitamin C (Ascorbins\xE4ure)\n\nBasiseinheit: mg"}));

  // Per portion of 150 g the energy typed is the portion's, stored per 100 g.
  form.Nutrients()->OnTopHeadingClick(1, 1);
  Current(form.Nutrients(), "GJ");
  Answer("30 kcal");
  form.ChangeAmount();
  // 30 kcal in a portion of 150 g are 20 kcal per 100 g, and 20 * 4,1868 = 83,736 kJ. Shown for
  // the portion it is 125,604 kJ, rounded to 126.
  EXPECT_EQ(Amount(quark, "GJ"), "83,736 kJ");
  EXPECT_EQ(std::string(form.Nutrients()->GetCellText(1, form.Nutrients()->GetCurrentRow()).c_str()),
            "30 kcal / 126 kJ");
}

// ---- Clipboard ----

TEST_F(FoodExtensionTest, CopiedFoodsGetNewKeysInAnotherCategoryAndCutOnesMove) {
  CExtDlg& form = Open();
  form.SetActiveList(kExtFoodListId);
  form.Foods()->SelectAll();
  Press('C', MK_CONTROL);
  // A cut in the food list sets the same mode 4 as a copy; the form's m_bCutMode tells the two
  // apart.
  EXPECT_EQ(KLClipGetMode(), 4);
  EXPECT_EQ(KLClipGetSize(), 3);
  Select(form.Categories(), "00");
  form.SetActiveList(kExtFoodListId);
  EXPECT_TRUE(Enabled(form, IDC_EXT_PASTE));
  Press('V', MK_CONTROL);
  // "2000000" is taken by "Brot" in "00", so the three copies get the next free codes.
  EXPECT_EQ(Stored("00"), (Texts{"2000000", "2000001", "2000002", "2000003"}));
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"Brot", "Apfelmus", "Quark", "Zwieback"}));
  EXPECT_EQ(Stored("17").size(), 3u) << "the originals stay";
  // Cut: the cut colours, then moved with new keys; a second paste copies.
  Select(form.Categories(), "17");
  form.SetActiveList(kExtFoodListId);
  form.Foods()->ClearSelection();
  form.Foods()->GotoRow(0, 0);
  Press('X', MK_CONTROL);
  CGridCell cell;
  form.Foods()->GetCell(0, 0, &cell);
  // The colour is read from the grid's cell, which shows that the cut food is marked in the list
  // before it is pasted.
  EXPECT_EQ(cell.GetTextColor(), ext_form::kCutText);
  Select(form.Categories(), "00");
  form.SetActiveList(kExtFoodListId);
  Press(VK_INSERT, MK_SHIFT);
  EXPECT_EQ(Stored("17"), (Texts{"2000002", "2000003"}));
  EXPECT_EQ(Stored("00").size(), 5u);
  // The moved food has a new key, and the clipboard entry now holds that one, so a second paste
  // still finds a food to copy.
  EXPECT_EQ(std::string(KLClipFindFirst()->Key.GetProvider().c_str()), "00");
  EXPECT_EQ(form.m_bCutMode, 0);
  Press('V', MK_CONTROL);
  // "Brot" and the three copies make four, the moved food five and the second paste six.
  EXPECT_EQ(Stored("00").size(), 6u);
}

TEST_F(FoodExtensionTest, AKeyChangeClearsTheClipboardAndItsColours) {
  CExtDlg& form = Open();
  form.SetActiveList(kExtFoodListId);
  Press('X', MK_CONTROL);
  ASSERT_EQ(KLClipGetSize(), 1);
  driver_.Expect(kInputBox).Type(kInputEdit, "3000000").Click(IDOK);
  Press(VK_F2);
  // The clipboard held the key that has just been changed and would no longer name a food, so it
  // is emptied along with the cut marks.
  EXPECT_EQ(KLClipGetSize(), 0);
  EXPECT_FALSE(Enabled(form, IDC_EXT_PASTE));
  for (int row = 0; row < form.Foods()->GetRowCount(); ++row) {
    CGridCell cell;
    form.Foods()->GetCell(0, row, &cell);
    EXPECT_EQ(cell.GetTextColor(), COLORREF{0}) << row;
  }
}

TEST_F(FoodExtensionTest, PlanFoodsAreCopiedEvenAfterACutHereAndManyShowTheBar) {
  CExtDlg& form = Open();
  form.SetActiveList(kExtFoodListId);
  Press('X', MK_CONTROL);
  // The plan module replaced the clipboard with its foods, own ones among them.
  KLClipRemoveAll();
  const CFK quark = Food("17", "2000002");
  const CFK rusk = Food("17", "2000003");
  KLClipAdd2(&quark, "Quark", 2);
  KLClipAdd2(&rusk, "Zwieback", 0);
  // Mode 6 marks the contents as coming from a plan. The cut made in this form just before must
  // not turn the paste into a move that takes foods out of "17".
  KLClipSetMode(6);
  Select(form.Categories(), "00");
  form.SetActiveList(kExtFoodListId);
  form.Paste();
  EXPECT_EQ(Stored("17"), (Texts{"2000001", "2000002", "2000003"})) << "nothing moved";
  EXPECT_EQ(Stored("00"), (Texts{"2000000", "2000001", "2000002"}));
  // With no sessions stored yet the product of items and records is 0, too little for a bar.
  EXPECT_TRUE(bars_.opened.empty());
  // 3 items and 5 counselling sessions (no cached plan items): e = 15 shows the bar.
  for (const char* number : {"0001", "0002", "0003", "0004", "0005"}) {
    CSitzungRec session(1);
    CFK client;
    client.SetParts('C', "00", "00000001", "    ");
    session.InitNew(client);
    session.Sitzungs_Nr = number;
    ASSERT_TRUE(session.Insert());
  }
  const CFK apple = Food("17", "2000001");
  KLClipAdd2(&apple, "Apfelmus", 0);
  // The expected load is three clipboard items times the number of records: 3 * (0 + 5) = 15.
  const LONG e = 3 * (BrunokGetRBPAllItemNumber() + BrunokGetAllSitzungNumber());
  form.Paste();
  ASSERT_EQ(e, 15);
  EXPECT_EQ(bars_.opened, (std::vector<std::string>{"Einf\xFCgen von Lebensmitteln|Kopieren von"}));
}

// ---- Keys ----

TEST_F(FoodExtensionTest, TabCyclesTheListsWithTheirButtonSets) {
  CExtDlg& form = Open();
  form.SetActiveList(kExtCategoryListId);
  struct Step {
    UINT keys;
    int list;
    int shown;
  };
  // Tab goes from categories to foods, contained and available nutrients and back to the
  // categories. The last two steps go backwards with Shift, so the wrap at the ends is checked
  // both ways.
  for (const Step& step : {Step{0, kExtFoodListId, IDC_EXT_EXPORT},
                           {0, kExtNutrientListId, IDC_EXT_CHANGE_AMOUNT},
                           {0, kExtAvailableListId, IDC_EXT_INSERT_NUTRIENT},
                           {0, kExtCategoryListId, IDC_EXT_EXPORT},
                           {MK_SHIFT, kExtAvailableListId, IDC_EXT_INSERT_NUTRIENT},
                           {MK_SHIFT, kExtNutrientListId, IDC_EXT_DELETE_NUTRIENT}}) {
    Press(VK_TAB, step.keys);
    EXPECT_EQ(form.m_iActiveList, step.list);
    EXPECT_TRUE(Shown(form, step.shown)) << step.list;
  }
  // Ctrl+A twice: all rows, then the current one.
  form.SetActiveList(kExtFoodListId);
  Press('A', MK_CONTROL);
  EXPECT_EQ(form.Foods()->IsMultiRowSelection(), 1);
  // When all rows are already selected, the same key takes the selection back to the current row.
  Press('A', MK_CONTROL);
  EXPECT_EQ(form.Foods()->IsMultiRowSelection(), 0);
  // Ins in the food list does nothing; in the available list it inserts.
  Press(VK_INSERT);
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 2);
  form.SetActiveList(kExtAvailableListId);
  driver_.Expect(kInputBox).Type(kInputEdit, "5").Click(IDOK);
  Press(VK_INSERT);
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 3);
}

TEST(FoodExtensionKeys, EditorsPassTheFormsKeysWhateverTheirScanCode) {
  struct Case {
    UINT key;
    int kind;
    bool shift, ctrl, alt, keeps_tab;
    bool routed;
  };
  // The last value says whether the form takes the key from the editor. Tab stays with an editor
  // that keeps it, Ctrl+C is taken but not with Alt held as well, and plain Del, Return and Esc
  // remain editing keys.
  const Case cases[] = {
      {VK_TAB, 0, false, false, false, false, true},   {VK_TAB, 0, false, false, false, true, false},
      {VK_F2, 0, false, false, false, true, true},     {VK_F9, 0, false, true, false, true, true},
      {VK_INSERT, 0, false, true, false, true, true},  {VK_INSERT, 0, true, false, false, true, false},
      {VK_DELETE, 0, false, true, false, true, true},  {VK_DELETE, 0, false, false, false, true, false},
      {'C', 0, false, true, false, true, true},        {'C', 0, false, true, true, true, false},
      {'C', 0, false, false, false, true, false},      {'a', 1, false, false, false, true, true},
      {'z', 1, false, false, false, true, false},      {VK_RETURN, 0, false, false, false, true, false},
      {VK_ESCAPE, 0, false, false, false, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ExtRoutesKey(c.key, c.kind, c.shift, c.ctrl, c.alt, c.keeps_tab), c.routed) << c.key << " " << c.kind;
  // Without an open form the callbacks take nothing, whatever the flags.
  for (const LONG flags : {0x00, 0x20, 0x3B, 0xFF}) {
    // The key is set anew in each pass, since a callback may overwrite it when it takes the key.
    UINT key = VK_F2;
    EXPECT_EQ(MyTExtPEditControl(&key, 1, flags, 0), 0);
    EXPECT_EQ(MyTExtCEditControl(&key, 1, flags, 0), 0);
  }
}

TEST_F(FoodExtensionTest, ALetterInANameEditorStaysTheEditorsWhateverTheFlags) {
  Open();
  for (const LONG flags : {0x00, 0x20, 0x1E}) {
    UINT key = 'a';
    EXPECT_EQ(MyTExtPEditControl(&key, 1, flags, 1), 0) << flags;
    key = 'A';
    EXPECT_EQ(MyTExtAEditControl(&key, 1, flags, 1), 0) << flags;
  }
  // A command key reaches the form from an editor whatever its scan code: F12 on a category with foods
  // runs "Export alle", which asks for its file.
  UINT tab = VK_TAB;
  // A callback that takes the key returns 1 and sets it to 0, so nothing is left for the editor to
  // act on.
  EXPECT_EQ(MyTExtEEditControl(&tab, 1, 0x0F, 1), 1);
  EXPECT_EQ(tab, 0u);
}

TEST_F(FoodExtensionWithoutCategories, ANewFoodMakesItsCategoryFirst) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDNO);
  form.RunButton(IDC_EXT_NEW_FOOD);
  ASSERT_EQ(form.Categories()->GetRowCount(), 1);
  // The form picks the code of the new category itself, so the test reads it from the list instead
  // of expecting a fixed one.
  const std::string category = form.Categories()->GetCellText(0, 0).c_str();
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"<Neues Lebensmittel>"}));
  EXPECT_EQ(Stored(category.c_str()).size(), 1u);
  EXPECT_EQ(form.m_iActiveList, kExtAvailableListId);
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "1 / 1");
  EXPECT_TRUE(Enabled(form, IDC_EXT_CHANGE_KEY));
}

TEST_F(FoodExtensionTest, TheFilterAnsweredWithCancelMakesNothingAndTheMenusTimerFreesTheLists) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDYES);
  driver_.AnswerBox("Lebensmittelfilter benutzen?", IDYES);
  driver_.Expect(104).Click(IDCANCEL);
  Press(VK_INSERT, MK_CONTROL);
  EXPECT_EQ(Stored("17").size(), 3u);
  // The lists remain disabled after the filter has closed. The test sends the menu its timer
  // message 97 directly and so does not have to wait for it.
  EXPECT_FALSE(::IsWindowEnabled(form.Foods()->m_hWnd)) << "until the menu's timer";
  ::SendMessage(menu_->m_hWnd, WM_TIMER, 97, 0);
  Pump();
  for (CExtList* list : {form.Categories(), form.Foods(), form.Nutrients(), form.Available()})
    EXPECT_TRUE(::IsWindowEnabled(list->m_hWnd)) << list->list_id_;
}

TEST_F(FoodExtensionTest, F9EditsTheFlagsInTheAllergenDialog) {
  CExtDlg& form = Open();
  const CFK quark = Food("17", "2000002");
  DWORD before[8] = {};
  KLGetFoodAllergy(&quark, before);
  // The low four bits are masked out here and in the check after "Alle aus", so only the other
  // bits must be set before and cleared after.
  ASSERT_NE(before[0] & ~DWORD{0xF}, 0u) << "a new food starts with every allergen";
  // "Alle aus", then OK.
  driver_.Expect(105).Click(1305).Click(IDOK);
  form.SetActiveList(kExtFoodListId);
  Press(VK_F9);
  DWORD after[8] = {};
  KLGetFoodAllergy(&quark, after);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(after[i] & ~DWORD{0xF}, 0u) << i;
  // Cancelled, nothing is written.
  const CFK rusk = Food("17", "2000003");
  KLGetFoodAllergy(&rusk, before);
  Select(form.Foods(), "2000003");
  driver_.Expect(105).Click(1305).Click(IDCANCEL);
  form.SetActiveList(kExtFoodListId);
  Press(VK_F9);
  KLGetFoodAllergy(&rusk, after);
  // After a cancel all eight words are compared in full, including the four bits masked out above.
  EXPECT_EQ(std::vector<DWORD>(before, before + 8), std::vector<DWORD>(after, after + 8));
}

TEST_F(FoodExtensionTest, AProvidersCategoryRefusesRenamingAndNutrientChanges) {
  CExtDlg& form = Open();
  Select(form.Categories(), "A0");
  const CFK bar = Food("A0", "2000000");
  // Neither asks anything nor writes (a dialog would be unexpected).
  form.RunButton(IDC_EXT_CHANGE_CATEGORY);
  form.SetActiveList(kExtAvailableListId);
  Press(VK_INSERT);
  // The provider's food has an entry for this nutrient, but the refused key press must not put it
  // in use.
  EXPECT_EQ(Amount(bar, "ZE"), "unused");
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 0);
  // The allergy flags may be edited there.
  driver_.Expect(105).Click(IDOK);
  form.SetActiveList(kExtFoodListId);
  Press(VK_F9);
}

// The foods an exchange archive holds: "provider code" from its "PR" and "ER" lines.
Texts Exported(const std::string& path) {
  Texts foods;
  std::ifstream in(path, std::ios::binary);
  std::string line, provider;
  while (std::getline(in, line)) {
    // The file is read in binary, so a line may still end in a carriage return, which would
    // otherwise become part of the code.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A "PR" line holds for the "ER" lines after it: "PR X17" followed by "ER 2000001" gives "X17
    // 2000001".
    if (line.rfind("PR ", 0) == 0) provider = line.substr(3);
    if (line.rfind("ER ", 0) == 0) foods.push_back(provider + " " + line.substr(3));
  }
  return foods;
}

TEST_F(FoodExtensionTest, F11WritesTheSelectedFoodsOrCategoriesAndF12All) {
  CExtDlg& form = Open();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "food_export";
  std::filesystem::create_directories(folder);
  // Sets the path the file dialog will answer and the expected success box, presses the key, and
  // reads the archive back as a list of foods.
  const auto run = [&](const char* file, UINT key) {
    driver_.answer = (folder / file).string();
    driver_.AnswerBox("Sicherung erfolgreich", IDOK);
    Press(key);
    EXPECT_TRUE(std::filesystem::exists(driver_.answer)) << file;
    return Exported(driver_.answer);
  };
  // Two of the three foods of "17".
  form.SetActiveList(kExtFoodListId);
  form.Foods()->ClearSelection();
  form.Foods()->SelectRow(0);
  form.Foods()->SelectRow(2);
  Texts foods = run("foods.ql1", VK_F11);
  std::sort(foods.begin(), foods.end());
  EXPECT_EQ(foods, (Texts{"X17 2000001", "X17 2000003"}));
  // Two categories selected in the category list: their foods.
  form.SetActiveList(kExtCategoryListId);
  form.Categories()->ClearSelection();
  form.Categories()->SelectRow(0);
  form.Categories()->SelectRow(1);
  Texts categories = run("categories.ql1", VK_F11);
  std::sort(categories.begin(), categories.end());
  EXPECT_EQ(categories, (Texts{"X00 2000000", "X17 2000001", "X17 2000002", "X17 2000003"}));
  // "Export alle": every extension.
  form.SetActiveList(kExtFoodListId);
  EXPECT_EQ(run("all.ql1", VK_F12).size(), 5u);
  EXPECT_EQ(Boxes().size(), 3u);
  // "Export alle" on an empty category does nothing.
  Select(form.Categories(), "00");
  // Only the grid is emptied; "Brot" is still in the database. The export goes by the rows shown,
  // so it ends without a file dialog or a box.
  form.Foods()->DeleteAllRows();
  form.ExportCategory();
  EXPECT_EQ(Boxes().size(), 3u);
}

// The own foods' rows of a category, each field as text: the master rows and the nutrient rows.
Texts OwnFoodRows(const char* category) {
  Texts rows;
  CBlsExtSRec foods;
  // Both loops walk the whole table and pick out the category's rows by the provider field.
  for (BOOL more = foods.First(); more; more = foods.Next())
    if (foods.FKProvider == category)
      rows.push_back(std::string("S ") + foods.Code.c_str() + "|" + foods.FoodName.c_str() + "|" +
                     std::to_string(foods.PortionAmount) + "|" + foods.Flags.m_contains_text.c_str());
  CBlsExtIRec values;
  for (BOOL more = values.First(); more; more = values.Next())
    if (values.FKProvider == category)
      rows.push_back(std::string("I ") + values.Code.c_str() + "|" + values.NutrientCode.c_str() + "|" +
                     std::to_string(values.InUse) + "|" + values.ValueText.c_str());
  // Records read back from an archive may come in another order, so sorting makes the comparison
  // depend on the contents only.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The nutrient list of a fresh installation holds the two fatty acids the restore gives every own food.
class FoodExtensionWithFattyAcids : public FoodExtensionTest {
 protected:
  Texts NutrientCodes() override { return {"ZE", "ZK", "GJ", "F182", "F183"}; }
};

// The foods F11 exported, deleted and read back from the archive: each with its name, portion, flags and
// every nutrient row as it was.
TEST_F(FoodExtensionWithFattyAcids, F11sArchiveBringsItsFoodsBackWithEveryNutrient) {
  const CFK quark = Food("17", "2000002");
  ASSERT_EQ(1, KLSetIngredientAmount(&quark, "GJ", "300000 J"));
  CExtDlg& form = Open();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "food_export_back";
  std::filesystem::create_directories(folder);
  const Texts before = OwnFoodRows("17");
  // Makes sure the snapshot really holds the three foods; two empty lists would compare equal
  // later and prove nothing.
  ASSERT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& row) { return row[0] == 'S'; }), 3);
  form.SetActiveList(kExtFoodListId);
  form.Foods()->ClearSelection();
  for (const int row : {0, 1, 2}) form.Foods()->SelectRow(row);
  driver_.answer = (folder / "three.ql1").string();
  driver_.AnswerBox("Sicherung erfolgreich", IDOK);
  Press(VK_F11);
  ASSERT_TRUE(std::filesystem::exists(driver_.answer));
  ::SendMessage(form.m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  CPointerArray keys;
  // The pointer array refers to these local keys, so they have to live until the deletion has been
  // carried out.
  const CFK foods[] = {Food("17", "2000001"), Food("17", "2000002"), Food("17", "2000003")};
  for (const CFK& food : foods) keys.Add(const_cast<CFK*>(&food));
  // The deletion runs in three steps that need this order: prepare with the keys, ask the user,
  // then carry it out.
  KLDeleteRecipeOrBLSExtPrepare(0, &keys, nullptr, nullptr);
  driver_.AnswerBox("", IDYES);
  KLDeleteRecipeOrBLSExtAsk(0);
  KLDeleteBLSExtDoIt(0);
  // The category has to be empty here, or foods found after the restore might simply never have
  // been deleted.
  ASSERT_EQ(Stored("17"), Texts{});
  LONG version = 0;
  EXPECT_EQ(1, RestoreAll(0, 1, driver_.answer.c_str(), 0, 0, 100, &version)) << KTGetLastErrText();
  EXPECT_EQ(Stored("17"), (Texts{"2000001", "2000002", "2000003"}));
  // Names, portions, flag texts and each nutrient row with its amount text must match the snapshot
  // taken before the export.
  EXPECT_EQ(OwnFoodRows("17"), before);
  EXPECT_EQ(Amount(Food("17", "2000002"), "ZE"), "12,5 g");
}

TEST_F(FoodExtensionTest, ShiftDelCutsFoodsAndDeletesNutrients) {
  CExtDlg& form = Open();
  form.SetActiveList(kExtFoodListId);
  Press(VK_DELETE, MK_SHIFT);
  EXPECT_EQ(KLClipGetMode(), 4);
  EXPECT_EQ(KLClipGetSize(), 1);
  // The cut is only noted in this flag and the clipboard; the database changes when the food is
  // pasted.
  EXPECT_EQ(form.m_bCutMode, 1);
  EXPECT_EQ(Stored("17").size(), 3u) << "a cut food stays until it is pasted";
  // Del alone does nothing; Shift+Del in the contained list takes the current nutrient out.
  form.SetActiveList(kExtNutrientListId);
  Press(VK_DELETE);
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 2);
  Press(VK_DELETE, MK_SHIFT);
  EXPECT_EQ(form.Nutrients()->GetRowCount(), 1);
  EXPECT_EQ(Amount(Food("17", "2000002"), "ZE"), "unused");
  EXPECT_EQ(form.Foods()->GetNutrientCount(1), 1);
}

// ---- Escape and help ----

// Whether the window is one of the parent's children or their children.
bool Within(HWND parent, HWND window) {
  // The walk starts at the window's parent, so a window is not within itself, and a null window
  // gives false.
  for (HWND up = window ? ::GetParent(window) : 0; up; up = ::GetParent(up))
    if (up == parent) return true;
  return false;
}

TEST_F(FoodExtensionTest, EscapeGoesToTheMenuAndF1AsksForHelpFromListsAndEditors) {
  CExtDlg& form = Open();
  // Esc in a list hands the focus to the menu; the form stays as it was.
  for (const int list : {kExtCategoryListId, kExtFoodListId, kExtNutrientListId, kExtAvailableListId}) {
    SCOPED_TRACE(list);
    form.SetActiveList(list);
    Pump();
    ASSERT_TRUE(Within(form.m_hWnd, ::GetFocus()));
    Press(VK_ESCAPE);
    // The focus may be on the menu dialog itself, which Within() does not count, so that case is
    // allowed separately.
    EXPECT_TRUE(Within(menu_->m_hWnd, ::GetFocus()) || ::GetFocus() == menu_->m_hWnd);
    EXPECT_TRUE(::IsWindow(form.m_hWnd));
  }
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"Apfelmus", "Quark", "Zwieback"}));
  // Esc in a name editor is the editor's: the typed name is dropped, nothing is stored.
  CExtList* foods = form.Foods();
  form.SetActiveList(kExtFoodListId);
  foods->MoveToCell(1, 1);
  foods->StartEdit();
  Pump();
  const HWND editor = ::GetFocus();
  ASSERT_TRUE(Within(foods->m_hWnd, editor));
  ::SetWindowText(editor, "Magerquark");
  Press(VK_ESCAPE);
  // The editor may stay visible or keep the focus, but not both, or it would still be in use.
  EXPECT_FALSE(::IsWindowVisible(editor) && ::GetFocus() == editor);
  EXPECT_EQ(foods->GetCellText(1, 1), "Quark");
  const CFK quark = Food("17", "2000002");
  // The database is read as well, because the grid alone would not show a name that was stored by
  // mistake.
  CPointerArray* list = KLGetBLSExtSList(&quark);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(std::string(static_cast<const BLSExtSEntry*>(list->GetAt(1))->m_name.c_str()), "Quark");
  KLRemoveBLSExtSList(&list);

  // F1 calls the help, from a list and from an editor; without help on this root a box says so.
  driver_.AnswerBox("Die Hilfe ist nicht installiert.", IDOK);
  form.SetActiveList(kExtNutrientListId);
  Press(VK_F1);
  EXPECT_EQ(Boxes(), (Texts{"Die Hilfe ist nicht installiert."}));
  driver_.AnswerBox("Die Hilfe ist nicht installiert.", IDOK);
  form.SetActiveList(kExtFoodListId);
  foods->MoveToCell(1, 1);
  foods->StartEdit();
  Pump();
  ASSERT_TRUE(Within(foods->m_hWnd, ::GetFocus()));
  Press(VK_F1);
  EXPECT_EQ(Boxes().size(), 2u);
}

// ---- Exports of three ----

// A fourth food in "17" and a fourth category "18", so that three chosen of four show which were chosen.
class FoodExtensionFourOfEach : public FoodExtensionTest {
 protected:
  void Fill() override {
    // The base data come first, because the added food "2000004" goes into the category "17"
    // created there.
    FoodExtensionTest::Fill();
    AddCategory("18", "Kurs");
    AddFood("18", "2000000", "Dinkel", 60);
    AddFood("17", "2000004", "Zucchini", 200);
  }
};

TEST_F(FoodExtensionFourOfEach, F11WritesExactlyTheThreeChosenFoodsOrTheFoodsOfTheThreeChosenCategories) {
  CExtDlg& form = Open();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "food_export_three";
  std::filesystem::create_directories(folder);
  const auto run = [&](const char* file) {
    driver_.answer = (folder / file).string();
    driver_.AnswerBox("Sicherung erfolgreich", IDOK);
    Press(VK_F11);
    EXPECT_TRUE(std::filesystem::exists(driver_.answer)) << file;
    Texts foods = Exported(driver_.answer);
    // Sorted so that the order in which the archive lists its foods does not matter.
    std::sort(foods.begin(), foods.end());
    return foods;
  };
  ASSERT_EQ(Column(form.Foods(), 0), (Texts{"2000001", "2000002", "2000003", "2000004"}));
  form.SetActiveList(kExtFoodListId);
  form.Foods()->ClearSelection();
  for (const int row : {0, 2, 3}) form.Foods()->SelectRow(row);
  EXPECT_EQ(run("three_foods.ql1"), (Texts{"X17 2000001", "X17 2000003", "X17 2000004"}));
  // Three of the four categories; the provider's "A0" is left out and so are its foods.
  ASSERT_EQ(Column(form.Categories(), 0), (Texts{"00", "17", "18", "A0"}));
  form.SetActiveList(kExtCategoryListId);
  form.Categories()->ClearSelection();
  for (const int row : {0, 1, 2}) form.Categories()->SelectRow(row);
  EXPECT_EQ(run("three_categories.ql1"),
            (Texts{"X00 2000000", "X17 2000001", "X17 2000002", "X17 2000003", "X17 2000004", "X18 2000000"}));
  // And three that skip one in the middle: "00", "18" and "A0".
  form.Categories()->ClearSelection();
  // The gap at row 1 shows that the chosen rows are exported and not everything from the first to
  // the last of them; "17" must be missing.
  for (const int row : {0, 2, 3}) form.Categories()->SelectRow(row);
  EXPECT_EQ(run("other_categories.ql1"), (Texts{"X00 2000000", "X18 2000000", "XA0 2000000"}));
  EXPECT_EQ(Boxes().size(), 3u);
}

// ---- Copies chosen in the key dialog and the filter ----

// The food table of a new data root with its search table, so that both dialogs offer its foods.
class FoodExtensionWithFoodTable : public FoodExtensionTest {
 protected:
  void Fill() override {
    // The searchable food table is installed before the own foods are added, and a failure there
    // stops Fill.
    ASSERT_NO_FATAL_FAILURE(InstallSearchableFoodTable());
    FoodExtensionTest::Fill();
  }
  // The new food of "17" (the one key that was not there) with its nutrient rows.
  std::string NewKey() {
    // The base data's three codes are known, so the remaining one is the copy. The caller has made
    // sure that there are exactly four; without a new food the result is empty.
    for (const std::string& key : Stored("17"))
      if (key != "2000001" && key != "2000002" && key != "2000003") return key;
    return "";
  }
  // The copy of barley (C100100, portion 60): its name, portion and values per 100 g of the list's nutrients.
  void ExpectBarleyCopy(CExtDlg& form) {
    ASSERT_EQ(Stored("17").size(), 4u);
    const std::string key = NewKey();
    EXPECT_EQ(key, "2000000") << "the first free key";
    int row = -1;
    ASSERT_EQ(0, form.Foods()->FindFirstMatch(0, key.c_str(), &row));
    EXPECT_EQ(form.Foods()->GetCurrentRow(), row);
    EXPECT_EQ(form.Foods()->GetCellText(1, row), "Gerste");
    EXPECT_EQ(form.Foods()->GetCellText(2, row), "60");
    const CFK copy = Food("17", key.c_str());
    // The values are per 100 g like other stored amounts and are not scaled to the portion of 60.
    EXPECT_EQ(Amount(copy, "ZE"), "10,9 g");
    EXPECT_EQ(Amount(copy, "ZK"), "61,3 g");
    EXPECT_EQ(Column(form.Nutrients(), 0).size(), 3u) << "every nutrient of the list has a value";
    EXPECT_EQ(Static(form, IDC_EXT_TOTAL_COUNT), "6");
  }
};

TEST_F(FoodExtensionWithFoodTable, TheKeyDialogsChosenFoodIsCopiedWithItsNameAndValues) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDYES);
  driver_.AnswerBox("Lebensmittelfilter benutzen?", IDNO);
  // Typed down to the foods of kind C, group 1; the first, barley, taken.
  driver_.Expect(103).Then([](HWND dialog) {
    const HWND grid = ::GetFocus();
    ASSERT_TRUE(Within(dialog, grid));
    // The characters go to the grid one at a time, with the pending messages handled in between,
    // so that each step down has taken effect before the next character arrives.
    for (const char c : std::string("BLSC1")) {
      ::SendMessage(grid, WM_CHAR, static_cast<unsigned char>(c), 1);
      Pump();
    }
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Press(VK_INSERT, MK_CONTROL);
  ExpectBarleyCopy(form);
}

// The filter's result window (modeless, over the filter) with its first hit taken.
BOOL TakeFirstHit(HWND window, LPARAM taken) {
  // A window counts as the result window only if it has both controls and is visible along with
  // its list; for the others the enumeration goes on.
  const HWND list = ::GetDlgItem(window, 1066), take = ::GetDlgItem(window, 1075);
  if (!list || !take || !::IsWindowVisible(window) || !::IsWindowVisible(list)) return TRUE;
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  ::SendMessage(window, WM_COMMAND, MAKEWPARAM(1075, BN_CLICKED), static_cast<LPARAM>(take));
  Pump();
  *reinterpret_cast<bool*>(taken) = true;
  // FALSE ends the enumeration, so the first hit is taken in one window only.
  return FALSE;
}

TEST_F(FoodExtensionWithFoodTable, TheFiltersChosenFoodIsCopiedAndTheMenusTimerFreesTheLists) {
  CExtDlg& form = Open();
  driver_.AnswerBox("Soll eine Kopie", IDYES);
  driver_.AnswerBox("Lebensmittelfilter benutzen?", IDYES);
  // Set by TakeFirstHit through the pointer passed to EnumWindows; if no result window came up it
  // stays false and the check after the key press fails.
  bool taken = false;
  // The whole database searched for "Gerste", the first hit taken.
  driver_.Expect(104)
      .Click(1056)
      .Then([](HWND d) {
        // The button is clicked only when it is not checked yet, so that it ends up checked
        // whatever state the dialog opened in.
        if (::SendMessage(::GetDlgItem(d, 1023), BM_GETCHECK, 0, 0) != BST_CHECKED)
          ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1023, BN_CLICKED), 0);
        ::SetWindowText(::GetDlgItem(d, 1046), "Gerste");
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1046, CBN_EDITCHANGE), 0);
        Pump();
      })
      .Click(1041)
      .Then([&](HWND) { ::EnumWindows(&TakeFirstHit, reinterpret_cast<LPARAM>(&taken)); });
  Press(VK_INSERT, MK_CONTROL);
  EXPECT_TRUE(taken);
  ExpectBarleyCopy(form);
  ::SendMessage(menu_->m_hWnd, WM_TIMER, 97, 0);
  Pump();
  for (CExtList* list : {form.Categories(), form.Foods(), form.Nutrients(), form.Available()})
    EXPECT_TRUE(::IsWindowEnabled(list->m_hWnd)) << list->list_id_;
}
}  // namespace
