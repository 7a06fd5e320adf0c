// The nutrient and ingredient tables as text, on items made in memory: the header rows and value cells of
// a comparison (last added item first), the export numbers with energy in kcal and their print form, the
// removal of zero rows, the kilograms of an ingredient and the transposed table.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/lists/shop_list_item.h"
#include "display_fixture.h"

namespace {

using namespace display_test;

// The values given to MemoryItem follow this order, so a change here has to be made in the value
// lists too.
const std::vector<const char*> kCodes = {"ZE", "GJ", "MNA", "ZB"};

// Makes a configuration with the given columns in the given order and the other options at their
// defaults; the tests then switch on what they need.
CKDCopyConfig Config(std::vector<LONG> ids) {
  CKDCopyConfig config;
  for (const LONG id : ids) config.m_columns.push_back({id, 0});
  return config;
}

class TableTexts : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    KTSetIniInteger(10000, 1);
  }
  // The text the window builds while it shows the foodstuff list in mode 1.
  void Run(const std::function<void(CKDNutDlg&)>& check) {
    // The window opens on the first item's key, so the list must hold an item before Run is
    // called.
    const CFK shown = static_cast<CKDNutItem*>(FoodstuffItems().GetAt(0))->m_amount->m_key;
    // The check runs while the dialog is open and DoModal blocks until it is closed, so the
    // references captured by the handler stay valid.
    driver_.Expect(kNutDisplayTemplate).Then([&](HWND dialog) { check(*Display(dialog)); });
    CKDNutDlg display(nullptr, &shown, 0, nullptr, 0, nullptr, kOwnValuesView, -1, nullptr);
    display.DoModal();
  }
};

// Builds the table for each case on a freshly filled list and compares the returned count and the
// complete text.
TEST_F(TableTexts, NutrientTablesHaveTheirHeadingsCellsAndCountsAsChosen) {
  struct Case {
    const char* what;
    int items;
    std::vector<LONG> columns;
    std::function<void(CKDCopyConfig&)> options;
    BOOL print_form;
    // Counts nutrients, not lines: the first case has five lines with its heading but a count of
    // 4, and the transposed table has two lines and also 4. Rows removed for being zero are not
    // counted.
    int rows;
    const char* text;
  };
  const Case cases[] = {
      {"the name and amount heading of one food in mode 1",
       1,
       {2, 17},
       [](CKDCopyConfig& c) { c.m_heading_row = 1; },
       FALSE,
       4,
       "Inhaltsstoffe pro\tMenge / 0,1 kg\r\n"
       "Eiwei\xDF\t12,5 g\r\n"
       "Energie ohne Ballaststoffe\t239 kcal\r\n"
       "Natrium\t250 mg\r\n"
       "Ballaststoffe\t0 g"},
      {"two items, the last added first",
       2,
       {1, 17},
       [](CKDCopyConfig& c) { c.m_key_row = 1; },
       FALSE,
       4,
       " \tB LS C100200\tB LS C100100\r\n"
       "ZE\t25,0 g\t12,5 g\r\n"
       "GJ\t478 kcal\t239 kcal\r\n"
       "MNA\t500 mg\t250 mg\r\n"
       "ZB\t0 g\t0 g"},
      {"export numbers with the energy in kcal",
       1,
       {1, 97, 98},
       [](CKDCopyConfig&) {},
       FALSE,
       4,
       "ZE\t12500,000\t[ mg ]\r\nGJ\t238,84590\t[ kcal ]\r\nMNA\t250,00000\t[ mg ]\r\nZB\t0,0000000\t[ mg ]"},
      {"export numbers in print form",
       1,
       {1, 97},
       [](CKDCopyConfig& c) { c.m_portion_row = 1; },
       TRUE,
       4,
       "GP\t150,00000\tg\r\nZE\t12500,0\tmg\r\nGJ\t238,8\tkcal\r\nMNA\t250,0\tmg\r\nZB\t0,0\tmg"},
      {"zero rows removed from the text and the count",
       2,
       {1, 17},
       [](CKDCopyConfig& c) { c.m_remove_zeros = 1; },
       FALSE,
       3,
       "ZE\t25,0 g\t12,5 g\r\nGJ\t478 kcal\t239 kcal\r\nMNA\t500 mg\t250 mg"},
      {"the table transposed",
       1,
       {1, 2},
       [](CKDCopyConfig& c) {
         c.m_heading_row = 1;
         c.m_horizontal = 1;
       },
       FALSE,
       4,
       "BLS Feldname\tZE\tGJ\tMNA\tZB\r\n"
       "Inhaltsstoffe pro\tEiwei\xDF\tEnergie ohne Ballaststoffe\tNatrium\tBallaststoffe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 12500 mg appear as 12,5 g. The energy of 1000 kJ is divided by 4.1868, which gives 238.8459:
    // 239 kcal in the normal cell, 238,84590 in the export and 238,8 in its print form.
    FoodstuffItems().Add(MemoryItem("C100100", {12500, 1000, 250, 0}, 0, kCodes));
    // The second item has doubled values, so a mix-up of the two columns would show.
    if (c.items == 2) FoodstuffItems().Add(MemoryItem("C100200", {25000, 2000, 500, 0}, 0, kCodes));
    Run([&](CKDNutDlg& display) {
      CKDCopyConfig config = Config(c.columns);
      c.options(config);
      CString text;
      EXPECT_EQ(display.BuildNutrientTable(config, text, "\r\n", c.print_form), c.rows);
      EXPECT_EQ(text.str(), c.text);
    });
    // The list is shared between the cases, so items left in it would appear as extra columns in
    // the next one.
    FreeItems(FoodstuffItems());
  }
}

TEST_F(TableTexts, IngredientAmountsComeInKilogramsOrGramsAloneAndTheTitleNamesTheRecipe) {
  auto* recipe = MemoryItem("C100100", {12.5}, 0, {"ZE"});
  // The item is made with a food's key and then renamed, because the title takes type, key and
  // name from the item's amount record.
  recipe->m_amount->m_key = Recipe("0100001");
  recipe->m_amount->m_name = "Gerstensuppe";
  auto* list = new CPointerArray;
  // Amounts count units of 100 g: 15.0 is 1500 g and appears as 1,50 kg, while 0.25 stays in grams
  // as 25,0 g. The pair covers both sides of the change of unit.
  list->Add(new ShopListItem(Food("C100100"), 0, 1, 15.0, "Gerste", 0, nullptr, nullptr, 1, 0, 0, 0));
  list->Add(new ShopListItem(Food("C100200"), 1, 1, 0.25, "Quinoa", 0, nullptr, nullptr, 2, 0, 0, 0));
  // The table takes its rows from this list, in the order in which the ingredients were added.
  recipe->m_ingredients[0] = list;
  FoodstuffItems().Add(recipe);
  Run([](CKDNutDlg& display) {
    // The six ids give the six headings in this order. Here 97 and 98 are the bare amount in
    // kilograms and in grams, whereas in the nutrient table they are the number and its unit.
    CKDCopyConfig config = Config({1, 2, 4, 17, 97, 98});
    config.m_heading_row = 1;
    config.m_title = 1;
    CString text;
    // The result counts the two ingredients; the title, the blank line and the heading are left
    // out.
    EXPECT_EQ(display.BuildIngredientTable(config, text, "\r\n", FALSE), 2);
    EXPECT_EQ(text.str(),
              "Zutaten f\xFCr R A0 0100001 - Gerstensuppe\r\n\r\n"
              "BLS\tZutat\tTiefe\tMenge / 0,1 kg\tMenge / 0,1 kg [ kg ]\tMenge / 0,1 kg [ g ]\r\n"
              "B LS C100100\tGerste\t1\t1,50 kg\t1,5\t1500\r\n"
              "B LS C100200\tQuinoa\t2\t25,0 g\t0,025\t25");
  });
}

}  // namespace
