// The food extension form opened from the menu's button in a shell frame on a small database: its four
// lists and counts on the saved food, the edit rules of user, provider and empty category lists, the
// button set that follows the active list, and the number texts.

#include "extensions/extension_form.h"

#include <cstdio>
#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/own_foods.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/input.h"
#include "menu/menu_dlg.h"
#include "records/recipe_recs.h"
#include "registry/form_descriptor.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

using Texts = std::vector<std::string>;

constexpr DWORD kOwnFoodList = 2;

CFK Food(const char* category, const char* code) {
  CFK key;
  key.SetParts('X', category, code, "    ");
  return key;
}

class FoodExtensionTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    gui::input::ResetState();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    KLClipRemoveAll();
    KLClipSetMode(0);
    KNutSetFlagGlobal(kOwnFoodList | 1, 0);
    for (const char* code : {"ZE", "ZK", "GJ"}) KNutSetFlagAt(code, kOwnFoodList | 1, 1);
    Fill();
    InstallMenuDialog();
    InstallFoodExtensionForm();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
    OpenMenu();
    Pump();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  void TearDown() override {
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    SetMenuCommand(IDC_MENU_BLS_EXTENSION, nullptr);
    KLClipRemoveAll();
    KLClipSetMode(0);
    CloseShell();
  }
  static void AddCategory(const char* code, const char* name) {
    CProviderRec provider(1);
    provider.FKType = "X";
    provider.FKProvider = code;
    provider.ProviderName = name;
    ASSERT_TRUE(provider.Insert());
  }
  static void AddFood(const char* category, const char* code, const char* name, double portion) {
    const CFK key = Food(category, code);
    char text[82] = {};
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
    ASSERT_EQ(1, KLAddBLSExtIList(&quark, "GJ"));
    KTSetIniBLSExt(&quark);
    KTWriteIniBLSExt();
  }
  CExtDlg& Open() {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, IDC_MENU_BLS_EXTENSION);
    EXPECT_TRUE(::IsWindowEnabled(button));
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_BLS_EXTENSION, BN_CLICKED),
                  static_cast<LPARAM>(button));
    Pump();
    CExtDlg* form = OpenFoodExtension();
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
  static void Select(CExtList* list, const char* text) {
    int row = -1;
    ASSERT_EQ(0, list->FindFirstMatch(0, text, &row));
    ASSERT_GE(row, 0);
    list->GotoRow(0, row);
    Pump();
  }

  gui::DialogDriver driver_;
  CMenuDlg* menu_ = nullptr;
};

TEST_F(FoodExtensionTest, OpensOnTheSavedFoodWithItsFourListsAndCounts) {
  CExtDlg& form = Open();
  CString title;
  form.GetWindowText(title);
  EXPECT_EQ(title, "BLS Erweiterung");
  EXPECT_EQ(Column(form.Categories(), 0), (Texts{"00", "17", "A0"}));
  EXPECT_EQ(Column(form.Categories(), 1), (Texts{"Eigene", "Praxis", "Anbieter"}));
  EXPECT_EQ(form.Categories()->GetCurrentRow(), 1);
  EXPECT_EQ(Column(form.Foods(), 0), (Texts{"2000001", "2000002", "2000003"}));
  EXPECT_EQ(Column(form.Foods(), 1), (Texts{"Apfelmus", "Quark", "Zwieback"}));
  EXPECT_EQ(Column(form.Foods(), 2), (Texts{"100", "150", "10"}));
  EXPECT_EQ(form.Foods()->GetCurrentRow(), 1);
  ASSERT_EQ(form.Nutrients()->GetRowCount(), 2);
  EXPECT_EQ(form.Nutrients()->nutrients_[0].amount.c_str(), std::string("12,5 g")) << "stored per 100 g";
  EXPECT_EQ(form.Available()->GetRowCount(), 1);
  EXPECT_EQ(form.Available()->nutrients_[0].code, "ZK");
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
  const Case cases[] = {{form.Nutrients(), false, true, false, "food_extension_amount_buttons.png"},
                        {form.Available(), false, false, true, "food_extension_insert_buttons.png"},
                        {form.Categories(), true, false, false, nullptr},
                        {form.Foods(), true, false, false, "food_extension_food_buttons.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->list_id_);
    form.SetActiveList(c.list->list_id_);
    Pump();
    EXPECT_EQ(form.m_iActiveList, c.list->list_id_);
    for (const int id : {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS})
      EXPECT_EQ(Shown(form, id), c.food_set) << id;
    for (const int id : {IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT}) EXPECT_EQ(Shown(form, id), c.amount_set) << id;
    EXPECT_EQ(Shown(form, IDC_EXT_INSERT_NUTRIENT), c.insert_set);
    if (c.shot) {
      EXPECT_TRUE(gui::SaveWindowImage(form.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + c.shot).c_str()));
    }
  }
}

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
  EXPECT_EQ(Static(form, IDC_EXT_CATEGORY_COUNT), "0");
}

TEST(FoodExtensionNumbers, TrimsNumberTexts) {
  struct Case {
    const char* text;
    int number;
    const char* trimmed;
  };
  const Case cases[] = {{"0012,500", 1, "12,5"}, {",5", 1, "0,5"},  {"12.0", 1, "12"},  {"000", 1, "0"},
                        {"0,0", 1, "0"},         {"1.2.3", 0, "1.2.3"}, {"", 0, ""}, {"12 g", 0, "12 g"},
                        {"150", 1, "150"},       {"0,05", 1, "0,05"}};
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_EQ(TrimNumberText(text), c.number) << c.text;
    EXPECT_EQ(std::string(text.c_str()), c.trimmed) << c.text;
  }
}

}  // namespace
