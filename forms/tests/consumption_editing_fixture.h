#pragma once
// The consumption form's editing tests share this: the demonstration food table with a standard protocol of
// five foods (the first with limit formulas), clients that have it, the form's keys and the scripted
// dialogs; and a form on Anna's protocol taken over from it.

#include <map>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "consumption/con_codes.h"
#include "consumption_fixture.h"
#include "gui_controls/dialog_driver.h"
#include "records/recipe_recs.h"
#include "searchable_food_table.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"

namespace consumption_test {

inline constexpr int kInsertByKeyTemplate = 103, kStddFoodsTemplate = 101, kStddMultiList = 1104,
                     kStddChoiceTemplate = 102;
// The change dialog "BLS - Änderung": its own name and its own equivalent portion size.
inline constexpr int kBlsChangeTemplate = 109, kNameSelf = 1050, kNameEdit = 1053, kEquivalentSelf = 1057,
                     kEquivalentEdit = 1060;

inline CFK Demo(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

inline CFK Plan() {
  CFK key;
  key.SetParts('S', "A0", "WOCHE", nullptr);
  return key;
}

// The session's rows as the table holds them, one line a row in their order.
inline std::vector<std::string> Verzehr(const CFK& session) {
  std::vector<std::string> lines;
  CVerzehrRec rows(0);
  if (!ClientParts::Of(session).RangeOn(rows)) return lines;
  std::map<int, std::string> ordered;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    char line[512];
    std::snprintf(line, sizeof line, "%s|%.4f|%.4f|%d|%s%.4f|%s%.4f|%s|%s|%ld|%ld|%s%.4f",
                  rows.GetFoodKeyText().c_str(), rows.Menge2, rows.Amount, rows.Code, rows.m_blankB ? "-" : "",
                  rows.LimitB, rows.m_blankA ? "-" : "", rows.LimitA, rows.FormulaB.c_str(), rows.FormulaA.c_str(),
                  static_cast<long>(rows.SvlNumber), static_cast<long>(rows.NameNumber), rows.m_wert23_blank ? "-" : "",
                  rows.Wert23);
    ordered[rows.Position * 1000 + static_cast<int>(ordered.size())] = line;
  }
  for (const auto& [order, line] : ordered) lines.push_back(line);
  return lines;
}

// What the food's change record says: the changed name and the equivalent portion size.
struct Change {
  CString name;
  LONG name_changed = 0;
  LONG portion_changed = 0;
  double portion = 0;
};

inline Change ChangeOf(const CFK& session, const CFK& food) {
  Change change;
  ConsumptionPosition* position = KLGetSingleConsumPos(&session, &food);
  if (!position) return change;
  change = {position->AlternateName, position->NameChanged, position->PortionChanged, position->ServingWeight};
  KLDeleteSingleConsumPos(position);
  return change;
}

// The session's record: its row count, the removed-value marks and the shift mode.
inline std::string Sitzung(const CFK& session) {
  CSitzungRec record(0);
  if (!ClientParts::Of(session).FindSessionIn(record)) return "none";
  char line[128];
  std::snprintf(line, sizeof line, "%ld|%d|%d|%d", static_cast<long>(record.AnzahlVerzehr), record.MinMarke,
                record.MaxMarke, record.Wert42);
  return line;
}

inline void Command(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  Pump();
}

class ConsumptionEditingTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallSearchableFoodTable());
    CStddPlanRec plan(1);
    plan.FKType = "S";
    plan.FKProvider = "A0";
    plan.Ident = "WOCHE";
    plan.Text4 = "Eine Woche";
    ASSERT_EQ(1, plan.Insert());
    // The first food's limits follow its grams.
    const struct {
      const char* code;
      const char* minimum;
      const char* maximum;
    } positions[] = {{"C100100", "IST-10", "IST+10"},
                     {"C100200", "", ""},
                     {"C100300", "", ""},
                     {"F300100", "", ""},
                     {"C100600", "", ""}};
    SHORT order = 1;
    for (const auto& p : positions) {
      CStddPosRec row(1);
      row.PlanType = "S";
      row.PlanProvider = "A0";
      row.PlanIdent = "WOCHE";
      row.Position = order++;
      row.SetFoodKey(Demo(p.code));
      row.FormulaB = p.minimum;
      row.FormulaA = p.maximum;
      ASSERT_EQ(1, row.Insert());
    }
  }
  void TearDown() override {
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened";
    ConsumptionFormTest::TearDown();
  }

  static CFK ClientWithPlan(const char* name) {
    const CFK client = NewClient('C', "A0", name);
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&client, &record));
    record.StandardProtocol = Plan();
    record.StandardProtocolChanged = 1;
    EXPECT_EQ(1, BrunokClientPutData(&client, &record, 2));
    return client;
  }

  // A key as the person presses it on the focused window, with Ctrl or Shift held when asked.
  void Press(ConsumptionForm& form, UINT key, UINT modifiers = 0) {
    gui::input::KeyPress(form.m_hWnd, key, modifiers);
    gui::input::KeyRelease(form.m_hWnd, key, modifiers);
    Pump();
  }
  void Type(ConsumptionForm& form, const char* text) {
    gui::input::TypeText(form.m_hWnd, text);
    Pump();
  }
  // F4 and the key typed into the browser: the food goes in while the dialog is open.
  void InsertByKey(ConsumptionForm& form, const char* typed) {
    driver_.Expect(kInsertByKeyTemplate).Then([&, typed](HWND d) {
      // The browser's grid has the focus; each character goes to it as typed.
      const HWND grid = ::GetFocus();
      EXPECT_NE(0u, grid);
      for (const char* c = typed; *c; ++c) {
        ::SendMessage(grid, WM_CHAR, static_cast<unsigned char>(*c), 1);
        Pump();
      }
      Command(d, IDCANCEL);
    });
    Press(form, VK_F4);
  }
  int BoxesWith(const char* text) const {
    int n = 0;
    for (const win::MessageBoxRequest& box : driver_.boxes())
      if (box.text.str().find(text) != std::string::npos) ++n;
    return n;
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_driver_{driver_};
};

// A form on Anna's protocol taken over from the standard protocol: C100100 (limits by formula), C100200,
// C100300, F300100 and C100600.
class ConsumptionRowsTest : public ConsumptionEditingTest {
 protected:
  void SetUp() override {
    ConsumptionEditingTest::SetUp();
    anna_ = ClientWithPlan("Anna");
    form_ = Open(anna_);
    ASSERT_NE(nullptr, form_);
    Press(*form_, VK_F2);
    ASSERT_EQ(5, form_->ListWindow()->GetRowCount());
  }
  CConList& List() { return *form_->ListWindow(); }
  const ConsumptionRecord& Record(int row) {
    static CGridCell cell;
    return *List().GetRowRecord(row, &cell);
  }
  // Starts the edit of the cell and puts the text into the editor as if it had got past the checker.
  void StoreText(int column, int row, const char* text) {
    List().MoveToCell(column, row);
    List().EditCurrentCell();
    ASSERT_TRUE(List().IsEditing());
    List().Editor().SetWindowText(text);
    List().CommitEdit(column, row);
    Pump();
  }
  // The current row's own name and own equivalent portion size given in the change dialog.
  void ChangeInDialog(const char* name, const char* equivalent) {
    driver_.Expect(kBlsChangeTemplate)
        .Then([name](HWND dialog) {
          // The name group is the dialog's own hidden part: the name goes in as the dialog would take it.
          ::SendMessage(::GetDlgItem(dialog, kNameSelf), BM_CLICK, 0, 0);
          SetItemText(dialog, kNameEdit, name);
        })
        .Click(kEquivalentSelf)
        .Then([](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, kEquivalentEdit), EM_SETSEL, 0, -1); })
        .Type(kEquivalentEdit, equivalent)
        .Command(IDOK);
    form_->EditPosition();
  }
  CFK anna_;
  ConsumptionForm* form_ = nullptr;
};

}  // namespace consumption_test
