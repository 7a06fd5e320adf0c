// A counsellor records a consumption protocol in the form, offscreen on the demonstration food table: foods
// inserted by key and from the session's standard protocol, the protocol taken over, amounts edited in
// place with Tab, rows copied, pasted and deleted; the table read after every step, all of it undone and
// redone. Beside it the cases of the cell editing, the keys and the commands.

#include <map>

#include "consumption/con_codes.h"
#include "consumption_fixture.h"
#include "gui_controls/dialog_driver.h"
#include "records/recipe_recs.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"

namespace {

using namespace consumption_test;

constexpr int kInsertByKeyTemplate = 103, kStddFoodsTemplate = 101, kStddMultiList = 1104;

CFK Demo(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

CFK Plan() {
  CFK key;
  key.SetParts('S', "A0", "WOCHE", nullptr);
  return key;
}

// The session's rows as the table holds them, one line a row in their order.
std::vector<std::string> Verzehr(const CFK& session) {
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

void Command(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  Pump();
}

class ConsumptionEditingTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    ASSERT_EQ(1, CreateTemplateFolders());
    ASSERT_EQ(1, InstallDemonstrationFoodTable());
    ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    CProviderRec provider(1);
    provider.FKType = "B";
    provider.FKProvider = "LS";
    provider.ProviderName = "Lebensmittel";
    ASSERT_EQ(1, provider.Insert());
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
    } positions[] = {{"C100001", "IST-10", "IST+10"},
                     {"C100002", "", ""},
                     {"C100003", "", ""},
                     {"F300001", "", ""},
                     {"C100006", "", ""}};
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

TEST_F(ConsumptionEditingTest, TheCounsellorsRoadIsWrittenAtOnceAndUndoneAndRedoneStepByStep) {
  const CFK anna = ClientWithPlan("Anna");
  ConsumptionForm* form = Open(anna);
  ASSERT_NE(nullptr, form);
  ConsumptionForm& f = *form;
  CConList& list = *f.ListWindow();
  std::vector<std::vector<std::string>> states = {Verzehr(anna)};
  EXPECT_TRUE(states.back().empty());
  const auto step = [&](const char* what) {
    states.push_back(Verzehr(anna));
    EXPECT_NE(states[states.size() - 2], states.back()) << what;
  };

  // Two foods by key.
  InsertByKey(f, "bLsC100004");
  step("first food by key");
  ASSERT_EQ(1, list.GetRowCount());
  InsertByKey(f, "bLsC100005");
  step("second food by key");
  ASSERT_EQ(2, list.GetRowCount());
  EXPECT_EQ(CString("Amarant, hellbraun"), Cell(f, f.NameColumn(), 1));

  // F3: chosen foods of the standard protocol; F2 takes over the rest of it.
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    const HWND foods = ::GetDlgItem(d, kStddMultiList);
    ::SendMessage(foods, LB_SETSEL, FALSE, -1);
    ::SendMessage(foods, LB_SETSEL, TRUE, 0);
    Command(d, IDOK);
  });
  Press(f, VK_F3);
  step("F3");
  ASSERT_EQ(3, list.GetRowCount());
  Press(f, VK_F2);
  step("F2");
  ASSERT_EQ(7, list.GetRowCount());
  EXPECT_TRUE(::IsWindowEnabled(f.m_hWnd));
  const int row = list.FindRowByKey(Demo("C100001"));
  ASSERT_GE(row, 0);

  // "2" typed on the name moves to the portions and edits them; Enter stores.
  list.MoveToCell(f.NameColumn(), row);
  Type(f, "2");
  EXPECT_EQ(f.CountColumn(), list.GetCurrentColumn());
  ASSERT_TRUE(list.IsEditing());
  Press(f, VK_RETURN);
  step("two portions");
  CGridCell cell;
  const double portion = list.GetRowRecord(row, &cell)->ServingWeight;
  EXPECT_DOUBLE_EQ(2 * portion, list.GetRowRecord(row, &cell)->Amount);

  // Tab runs popularity, portions, grams, minimum, maximum and back; Shift+Tab the other way.
  list.MoveToCell(f.NameColumn() + 1, row);
  list.EditCurrentCell();
  const int cycle[] = {f.CountColumn(), f.AmountColumn(), f.MinimumColumn(), f.MaximumColumn(), f.NameColumn() + 1};
  for (const int column : cycle) {
    Press(f, VK_TAB);
    EXPECT_EQ(column, list.GetCurrentColumn());
    EXPECT_TRUE(list.IsEditing()) << column;
  }
  Press(f, VK_TAB, MK_SHIFT);
  EXPECT_EQ(f.MaximumColumn(), list.GetCurrentColumn());
  EXPECT_EQ(states.back(), Verzehr(anna)) << "Tab through unchanged cells stores nothing";
  Press(f, VK_ESCAPE);
  EXPECT_FALSE(list.IsEditing());

  // 150 grams: the portions and both formulas follow.
  list.MoveToCell(f.AmountColumn(), row);
  Type(f, "150");
  Press(f, VK_RETURN);
  step("150 g");
  const ConsumptionRecord& stored = *list.GetRowRecord(row, &cell);
  EXPECT_DOUBLE_EQ(150.0, stored.Amount);
  EXPECT_DOUBLE_EQ(150.0 / portion, stored.Count);
  EXPECT_DOUBLE_EQ(140.0, stored.Minimum);
  EXPECT_DOUBLE_EQ(160.0, stored.Maximum);
  EXPECT_EQ(FormatGrams(140.0), Cell(f, f.MinimumColumn(), row));
  Screenshot(f.m_hWnd, "consumption_edited.png");

  // Ctrl+Del on all seven rows: five named, then "...".
  list.SelectRange(0, 0, 0, 6);
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
  Press(f, VK_DELETE, MK_CONTROL);
  ASSERT_EQ(1, BoxesWith("Folgende Lebensmittel l\xF6schen:\n"));
  const CString question = driver_.boxes().back().text;
  EXPECT_EQ(5, std::count(question.str().begin(), question.str().end(), '\n') - 2);
  EXPECT_EQ("\n...", question.Right(4).str());
  step("deleted");
  EXPECT_EQ(0, list.GetRowCount());

  // Everything undone gives back every state in turn, down to the start; redone, up to the end.
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    Press(f, 'Z', MK_CONTROL);
    EXPECT_EQ(states[i], Verzehr(anna)) << "undo to state " << i;
  }
  Press(f, 'Z', MK_CONTROL);
  EXPECT_EQ(states[0], Verzehr(anna));
  for (std::size_t i = 1; i < states.size(); ++i) {
    Press(f, 'Y', MK_CONTROL);
    EXPECT_EQ(states[i], Verzehr(anna)) << "redo to state " << i;
  }
  EXPECT_TRUE(driver_.unexpected().empty());
}

TEST_F(ConsumptionEditingTest, CopiedRowsArePastedIntoAnotherProtocolOnce) {
  const CFK anna = ClientWithPlan("Anna");
  const CFK berta = ClientWithPlan("Berta");
  ConsumptionForm* form = Open(anna);
  ASSERT_NE(nullptr, form);
  Press(*form, VK_F2);
  ASSERT_EQ(5, form->ListWindow()->GetRowCount());
  form->ListWindow()->ClearSelection();
  form->ListWindow()->SelectRow(0);
  form->ListWindow()->SelectRow(1);
  Press(*form, 'C', MK_CONTROL);
  EXPECT_EQ(6, KLClipGetMode());
  EXPECT_EQ(2, KLClipGetSize());
  Close(form);
  form = Open(berta);
  ASSERT_NE(nullptr, form);
  Press(*form, 'V', MK_CONTROL);
  const std::vector<std::string> rows = Verzehr(berta);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(0u, rows[0].find("B LS C100001"));
  EXPECT_EQ(0u, rows[1].find("B LS C100002"));
  // Pasted again: nothing new.
  Press(*form, 'V', MK_CONTROL);
  EXPECT_EQ(rows, Verzehr(berta));
  KLClipRemoveAll();
  KLClipSetMode(0);
}

}  // namespace
