// The search run on the demonstration food table of a new data root, through the database library's own
// search: a session that ate the table's three apples, searched for "VC" per 100 g in its consumption.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/brunok.h"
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

CFK Food(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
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
    session_.SetParts('C', "A0", "00000001", "0001");
    SHORT position = 1;
    for (const char* code : {"F100001", "F100003", "F100004"}) {
      CVerzehrRec row(1);
      row.OwnerType = "C";
      row.OwnerProvider = "A0";
      row.OwnerNumber = "00000001";
      row.OwnerSession = "0001";
      row.SetFoodKey(Food(code));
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
  CFK session_;
};

}  // namespace

TEST_F(DemonstrationSearch, TwoOfTheSessionsApplesAreTakenWithTheirKeys) {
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
            .Then(filter_test::SelectLines(IDC_RESULT_MULTI, {0, 2}))
            .Click(IDC_RESULT_TAKE);
        RunOn(result->m_hWnd, script);
      });
  Keys taken;
  LONG count = 0;
  char** texts = nullptr;
  EXPECT_EQ(KDFoodStuffFilterDialogMulti(0, &session_, &count, &texts, 0, Keys::Take, reinterpret_cast<LPARAM>(&taken)),
            1);
  // Every apple of the session has vitamin C, sorted by BLS code.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("F100001"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("F100003"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("Apfel, klein"), std::string::npos) << lines[2];
  EXPECT_EQ(opened_selected, (std::vector<int>{0, 1, 2})) << "in the consumption every line opens selected";
  const CFK first = Food("F100001"), last = Food("F100004");
  EXPECT_EQ(taken.keys, (std::vector<std::string>{std::string(first.m_text, CFK::kTextSize),
                                                   std::string(last.m_text, CFK::kTextSize)}));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(texts[0]), std::string(first.m_text, 15));
  EXPECT_EQ(std::string(texts[1]), std::string(last.m_text, 15));
  for (LONG i = 0; i < count; ++i) std::free(texts[i]);
  std::free(texts);
  EXPECT_EQ(KulbraGetExtraInfo(), 1);
  char pool[260] = {};
  EXPECT_TRUE(std::filesystem::exists(KTGetTrueTableName(1300130, pool)));
}

// Over the whole table a name finds every apple; a "see" entry of the search table among the hits
// is left out.
TEST_F(DemonstrationSearch, ANameSearchOverTheWholeTableLeavesOutTheSeeEntries) {
  CBlsKurzRec see(1);
  see.FKType = "B";
  see.FKProvider = "LS";
  see.Art = "F";
  see.Gruppe = "1";
  see.Ident = "99999";
  see.ST = "siehe Apfel";
  ASSERT_TRUE(see.Insert());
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
  for (const char* name : {"Apfel, gro", "Apfel, gr\xFCn", "Apfel, klein", "Holzapfel"})
    EXPECT_NE(all.find(name), std::string::npos) << name << "\n" << all;
  EXPECT_EQ(all.find("siehe"), std::string::npos) << all;
}
