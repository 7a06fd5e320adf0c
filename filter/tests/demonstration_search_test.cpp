// The search run on the demonstration food table of a new data root, through the database library's own
// search, with own apple foods and a recipe added as the user adds them: a session that ate three of the
// own foods, searched for "VC" per 100 g in its consumption.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "dialog_fixture.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/result_dialog.h"
#include "filter_test_support.h"
#include "kulbra/kulbra.h"
#include "kulbra_dialog_ids.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"

namespace {

CFK Key(char type, const char* provider, const char* code) {
  CFK key;
  key.SetParts(type, provider, code, nullptr);
  return key;
}
CFK Food(const char* code) { return Key('B', "LS", code); }
CFK Own(const char* code) { return Key('X', "A0", code); }
CFK Recipe(const char* code) { return Key('R', "A0", code); }

// The own foods, each copied from an apple of the table (so with its vitamin C) and renamed; the last, of
// kind 4 group 9, is a separator the result never shows.
struct OwnFood {
  const char* code;
  const char* source;
  const char* name;
};
constexpr OwnFood kOwnFoods[] = {{"2000000", "F100100", "Apfel roh"},
                                 {"2000001", "F100300", "Apfel gekocht"},
                                 {"2000002", "F100400", "Apfelsaft"},
                                 {"4900000", "F100500", "Apfel, Trenner"}};

// The own foods, a recipe of the first two and a "see" entry of the search table, entered as the
// program enters them.
void AddAppleFixture() {
  // An own food keeps the values of the nutrients on the own foods' list: vitamin C among them here.
  constexpr DWORD kOwnFoodList = 2;
  const LONG listed = KNutGetFlagAt("VC", kOwnFoodList);
  KNutSetFlagAt("VC", kOwnFoodList, 1);
  for (const OwnFood& food : kOwnFoods) {
    const CFK key = Own(food.code), source = Food(food.source);
    ASSERT_EQ(1, KLAddFoodstuff("", &key, nullptr, nullptr, &source)) << food.name;
    ASSERT_EQ(1, KLEditFoodName(&key, food.name)) << food.name;
  }
  KNutSetFlagAt("VC", kOwnFoodList, listed ? 1 : 0);
  const CFK category = Recipe("0      "), group = Recipe("01     "), recipe = Recipe("0100001");
  ASSERT_EQ(1, KLNewProviderOrGroup(&category));
  ASSERT_EQ(1, KLNewProviderOrGroup(&group));
  ASSERT_EQ(1, KLNewRecipe(&recipe));
  const CString name("Apfelkompott");
  ASSERT_EQ(1, BrunokRecipeChangeName(&recipe, &name));
  IngredientInsertDetail details[2];
  IngredientInsertItem items[2];
  CPointerArray list;
  for (int i = 0; i < 2; ++i) {
    items[i].Key = details[i].Key = Own(kOwnFoods[i].code);
    items[i].OrderNumber = i + 1;
    items[i].Detail = &details[i];
    list.Add(&items[i]);
  }
  const CFK first;
  CFK present, inserted;
  ASSERT_EQ(0, BrunokEinigeZutatenEinfuegen(0, &recipe, &first, &list, &present, &inserted, 0));
  CBlsKurzRec see(1);
  see.FKType = "B";
  see.FKProvider = "LS";
  see.Art = "F";
  see.Gruppe = "1";
  see.Ident = "99999";
  see.ST = "siehe Apfel";
  ASSERT_TRUE(see.Insert());
  ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
  // Every fixture entry is in the search table, so that what a search leaves out was there to find.
  std::set<std::string> entered;
  CBlsKurzRec search(0);
  for (BOOL row = search.First(); row; row = search.Next()) entered.insert(search.ST.c_str());
  for (const char* entry :
       {kOwnFoods[0].name, kOwnFoods[1].name, kOwnFoods[2].name, kOwnFoods[3].name, "Apfelkompott", "siehe Apfel"})
    ASSERT_EQ(1u, entered.count(entry)) << entry;
}

struct Keys {
  std::vector<std::string> keys;
  static void Take(CPointerArray* taken, LPARAM context) {
    for (int i = 0; taken && i < taken->GetCount(); ++i)
      reinterpret_cast<Keys*>(context)->keys.emplace_back(static_cast<const CFK*>(taken->GetAt(i))->m_text,
                                                          CFK::kTextSize);
  }
};

class DemonstrationSearch : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, CreateEveryTable());
    ASSERT_EQ(1, CreateTemplateFolders());
    ASSERT_EQ(1, InstallDemonstrationFoodTable());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    CProviderRec provider(1);
    provider.FKType = "B";
    provider.FKProvider = "LS";
    provider.ProviderName = "Lebensmittel";
    ASSERT_EQ(1, provider.Insert());
    ASSERT_NO_FATAL_FAILURE(AddAppleFixture());
  }
  // The session's consumption, each food 120 g.
  static void Eat(const char* session, const std::vector<CFK>& foods) {
    SHORT position = 1;
    for (const CFK& food : foods) {
      CVerzehrRec row(1);
      row.OwnerType = "C";
      row.OwnerProvider = "A0";
      row.OwnerNumber = "00000001";
      row.OwnerSession = session;
      row.SetFoodKey(food);
      row.Amount = 120;
      row.Menge2 = 1;
      row.Position = position++;
      ASSERT_EQ(1, row.Insert());
    }
  }
  void TearDown() override {
    KLBDEExit();
    FilterDialogTest::TearDown();
  }
};

}  // namespace

TEST_F(DemonstrationSearch, TwoOfTheSessionsApplesAreTakenWithTheirKeys) {
  const CFK raw = Own(kOwnFoods[0].code), cooked = Own(kOwnFoods[1].code), juice = Own(kOwnFoods[2].code),
            separator = Own(kOwnFoods[3].code), stewed = Recipe("0100001");
  const struct Case {
    const char* session;
    std::vector<CFK> eaten;
    std::vector<std::string> lines;  // in key order
    std::vector<int> take;
    std::vector<CFK> taken;
  } cases[] = {
      {"0001",
       {raw, cooked, juice},
       {"Apfel roh\t3,57 mg", "Apfel gekocht\t2,90 mg", "Apfelsaft\t4,00 mg"},
       {0, 2},
       {raw, juice}},
      // The recipe has the mean of one portion of each ingredient; the separator never shows.
      {"0002", {separator, stewed, raw}, {"Apfelkompott\t3,24 mg", "Apfel roh\t3,57 mg"}, {0, 1}, {stewed, raw}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    ASSERT_NO_FATAL_FAILURE(Eat(c.session, c.eaten));
    std::vector<std::string> lines;
    std::vector<int> opened_selected;
    driver_.Expect(IDD_SAVENO_FILTER)
        .Click(IDC_FILTER_HAS_CONDITION)
        .Click(IDC_FILTER_SCOPE)
        .Click(IDC_FILTER_SEARCH)
        .Then([&](HWND dialog) {
          CKDSavenoResult* result = dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog))->ResultDialog();
          ASSERT_NE(result, nullptr);
          gui::DialogScript script;
          script
              .Then([&](HWND shown) {
                lines = filter_test::ListTexts(shown, IDC_RESULT_MULTI);
                for (int i = 0; i < int(lines.size()); ++i)
                  if (::SendMessage(::GetDlgItem(shown, IDC_RESULT_MULTI), LB_GETSEL, WPARAM(i), 0) > 0)
                    opened_selected.push_back(i);
              })
              .Then(filter_test::SelectLines(IDC_RESULT_MULTI, c.take))
              .Click(IDC_RESULT_TAKE);
          RunOn(result->m_hWnd, script);
        });
    CFK session;
    session.SetParts('C', "A0", "00000001", c.session);
    Keys taken;
    LONG count = 0;
    char** texts = nullptr;
    EXPECT_EQ(
        KDFoodStuffFilterDialogMulti(0, &session, &count, &texts, 0, Keys::Take, reinterpret_cast<LPARAM>(&taken)), 1);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
    std::vector<int> every(lines.size());
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = int(i);
    EXPECT_EQ(opened_selected, every) << "in the consumption every line opens selected";
    std::vector<std::string> keys;
    for (const CFK& key : c.taken) keys.emplace_back(key.m_text, CFK::kTextSize);
    EXPECT_EQ(taken.keys, keys);
    ASSERT_EQ(count, LONG(c.taken.size()));
    for (LONG i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(texts[i]), std::string(c.taken[i].m_text, 15));
      std::free(texts[i]);
    }
    std::free(texts);
    EXPECT_EQ(KulbraGetExtraInfo(), 1);
    char pool[260] = {};
    const std::string pool_file = KTGetTrueTableName(1300130, pool);
    EXPECT_TRUE(std::filesystem::exists(pool_file));
    std::filesystem::remove(pool_file);  // the next case must write it anew
  }
}

// Over the whole table a name finds every apple, the table's, the own foods and the recipe; the "see"
// entry of the search table and the own food of kind group 49 among the hits are left out.
TEST_F(DemonstrationSearch, ANameSearchOverTheWholeTableLeavesOutTheSeeEntries) {
  std::vector<std::string> lines;
  driver_.Expect(IDD_SAVENO_FILTER)
      .Then([](HWND dialog) {
        ::SendMessage(::GetDlgItem(dialog, IDC_FILTER_PATTERN), WM_SETTEXT, 0, LPARAM("Apfel"));
        if (!filter_test::Checked(dialog, IDC_FILTER_HAS_PATTERN))
          ::SendMessage(::GetDlgItem(dialog, IDC_FILTER_HAS_PATTERN), BM_CLICK, 0, 0);
      })
      .Click(IDC_FILTER_SEARCH)
      .Then([&](HWND dialog) {
        CKDSavenoResult* result = dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog))->ResultDialog();
        ASSERT_NE(result, nullptr);
        lines = filter_test::ListTexts(result->m_hWnd, IDC_RESULT_SINGLE);
      });
  EXPECT_EQ(KDFoodStuffFilterDialog(3, "", nullptr, 0), IDCANCEL);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  for (const char* name : {"Apfel, gro", "Apfel, gr\xFCn", "Apfel, klein", "Holzapfel", "Apfel roh", "Apfel gekocht",
                           "Apfelsaft", "Apfelkompott"})
    EXPECT_NE(all.find(name), std::string::npos) << name << "\n" << all;
  for (const char* hidden : {"siehe", "Trenner"})
    EXPECT_EQ(all.find(hidden), std::string::npos) << hidden << "\n" << all;
}
