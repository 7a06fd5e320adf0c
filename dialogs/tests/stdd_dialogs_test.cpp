// The standard plan choice and the foods of a standard plan through their exports, on fixture standard
// protocols over the demonstration food table.

#include "selection/stdd_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "key_fixture.h"
#include "pelgra/pelgra.h"
#include "records/protocol_recs.h"

namespace key_test {
namespace {

// The name goes in as the third part and the fourth stays null, so the key carries the same type
// S, provider A0 and name that AddPlan stores in a row.
CFK Plan(const char* name) {
  CFK key;
  key.SetParts('S', "A0", name, nullptr);
  return key;
}

int Selected(HWND dialog, int id) {
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0));
}

// SendMessage returns after the dialog has handled the click; Drain() then runs before the caller
// looks at the result.
void Command(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  Drain();
}

// A missing list gives "null" and an empty one gives "", so a test can tell the two apart. The raw
// texts keep their padding, which is why the expected keys have blanks between LS and the food's
// code.
std::string Keys(const CPointerArray* keys) {
  if (!keys) return "null";
  std::string text;
  for (int i = 0; i < keys->GetCount(); ++i)
    text += (i ? "," : "") + std::string(static_cast<const CFK*>(keys->GetAt(i))->RawText());
  return text;
}

// Collects one line per callback, not per position; a line joins its entries with commas, for
// example "BLS     C100100|-1|Gerste|60". The log's address travels through the LPARAM, so the log
// has to live until the export returns.
struct PositionLog {
  std::vector<std::string> calls;
  static void Record(CPointerArray* positions, LPARAM user) {
    auto* log = reinterpret_cast<PositionLog*>(user);
    std::string line;
    // A null list skips the loop and is still recorded, as an empty line.
    for (int i = 0; positions && i < positions->GetCount(); ++i) {
      const auto* entry = static_cast<const StddPositionEntry*>(positions->GetAt(i));
      // An entry without a Food is written as "none"; otherwise the grams are cut to a whole
      // number.
      line += std::string(i ? "," : "") + entry->Key.RawText() + "|" + std::to_string(entry->Number) + "|" +
              entry->Name + "|" + (entry->Food ? std::to_string(static_cast<int>(entry->Food->Grams)) : "none");
    }
    log->calls.push_back(line);
  }
};

class StddTest : public KeyBrowserTest {
 protected:
  void SetUp() override {
    KeyBrowserTest::SetUp();
    AddPlan("LEER", "Ohne Speisen");
    AddPlan("WOCHE", "Eine Woche");
    AddPlan("ZWEI", "Zwei Tage");
    AddPosition("WOCHE", 1, "C", "1", "00100");
    AddPosition("WOCHE", 2, "C", "1", "00200");
    // This shares the ident 00100 with position 1 but differs in Art and Gruppe, so the two foods
    // have the separate codes F300100 and C100100.
    AddPosition("WOCHE", 3, "F", "3", "00100");
    AddPosition("ZWEI", 1, "C", "1", "00300");
  }
  // A failing ASSERT_EQ leaves just this helper; SetUp would go on with the next row.
  static void AddPlan(const char* name, const char* text) {
    CStddPlanRec row(1);
    row.FKType = "S";
    row.FKProvider = "A0";
    row.Ident = name;
    row.Text4 = text;
    ASSERT_EQ(1, row.Insert());
  }
  // A position holds two keys: the plan it belongs to and the food. Art, Gruppe and ident join
  // into the food's code, so "C", "1" and "00100" come back as C100100.
  static void AddPosition(const char* plan, int order, const char* art, const char* gruppe, const char* ident) {
    CStddPosRec row(1);
    row.PlanType = "S";
    row.PlanProvider = "A0";
    row.PlanIdent = plan;
    row.Position = static_cast<SHORT>(order);
    row.FKType = "B";
    row.FKProvider = "LS";
    row.Art = art;
    row.Gruppe = gruppe;
    row.Ident = ident;
    ASSERT_EQ(1, row.Insert());
  }
  // Counts a box once even if the text stands in both its body and its caption.
  int BoxesWith(const char* text) const {
    int n = 0;
    for (const win::MessageBoxRequest& box : driver_.boxes())
      if (box.text.str().find(text) != std::string::npos || box.caption.str().find(text) != std::string::npos) ++n;
    return n;
  }
};

// The choice never shows: its box stands over the form that asked for it, not over the hidden choice.
TEST_F(KeyBrowserTest, WithoutStandardPlansTheChoiceSaysSoOverItsFormAndGivesNothing) {
  CWnd form;
  ASSERT_TRUE(form.CreateEx(0, "Form", "Klientendaten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
  // Two characters and the terminating null; the buffer must be writable because the choice can
  // put another provider into it.
  char provider[3] = "A0";
  EXPECT_STREQ("", SavenoStddPlanWahl("S", provider, "WOCHE", form.m_hWnd));
  // Must be an ASSERT, since the next lines read boxes()[0].
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_STREQ("Es sind keine Standardpl\xE4ne vorhanden.", driver_.boxes()[0].text.c_str());
  EXPECT_STREQ("Hinweis", driver_.boxes()[0].caption.c_str());
  EXPECT_EQ(form.m_hWnd, driver_.boxes()[0].owner);
  form.DestroyWindow();
}

TEST_F(StddTest, ThePlanChoiceSelectsThePreselectedPlanAndGivesTheChosenIdent) {
  struct Case {
    const char* type;
    const char* provider;
    const char* preselected;
    int answer;
    int selected;
    const char* result;
    const char* provider_after;
  };
  const Case cases[] = {
      {"S", "A0", "WOCHE", IDOK, 1, "WOCHE", "A0"},
      {"S", "A0", "ZWEI", IDOK, 2, "ZWEI", "A0"},
      // The provider belongs to the key: another provider's plan is not in the list.
      {"S", "XX", "ZWEI", IDOK, 0, "LEER", "A0"},
      {"S", "A0", "NICHTDA", IDOK, 0, "LEER", "A0"},
      {"S", "XX", "WOCHE", IDCANCEL, 0, "", "XX"},
      // Without type and provider the older form: the line's first 8 characters make a key of type g.
      {"", "", nullptr, IDOK, 0, "LEE", ""},
      {" S", "A0", "WOCHE", IDOK, 0, "LEE", "A0"},
  };
  for (const Case& c : cases) {
    // Has to be registered before the export is called: the export returns after the dialog has
    // closed, so the checks run from inside it.
    driver_.Expect(kStddChoiceTemplate).Then([&](HWND d) {
      EXPECT_EQ("Standardprotokolle", GetWindowTitle(d));
      EXPECT_EQ((std::vector<std::string>{"S A0 LEER\t", "S A0 WOCHE\t", "S A0 ZWEI\t"}),
                ListLines(d, kStddChoiceList));
      EXPECT_EQ(c.selected, Selected(d, kStddChoiceList)) << c.preselected;
      Command(d, c.answer);
    });
    char provider[3] = {};
    std::strcpy(provider, c.provider);
    EXPECT_STREQ(c.result, SavenoStddPlanWahl(c.type, provider, c.preselected, 0)) << c.type << c.preselected;
    EXPECT_STREQ(c.provider_after, provider) << c.type << c.preselected;
  }
  // A preselection of another type than S in the newer form is reported; the dialog still opens.
  driver_.Expect(kStddChoiceTemplate).Then([&](HWND d) { Command(d, IDOK); });
  char provider[3] = "A0";
  // WOCHE exists, but with type X it is not matched, so OK gives the first line, LEER.
  EXPECT_STREQ("LEER", SavenoStddPlanWahl("X", provider, "WOCHE", 0));
  EXPECT_EQ(1, BoxesWith("CStddWahl::CStddWahl falscher Type X"));
}

TEST_F(StddTest, TheSingleChoiceGivesTheCodeOfTheChosenLinesKey) {
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    EXPECT_EQ("Standardprotokoll  [S A0 WOCHE]", GetWindowTitle(d));
    EXPECT_TRUE(Shown(d, kStddSingleList));
    EXPECT_FALSE(Shown(d, kStddMultiList));
    EXPECT_FALSE(Shown(d, kStddAllButton));
    const std::vector<std::string> lines = ListLines(d, kStddSingleList);
    ASSERT_EQ(3u, lines.size());
    // Key, name and portion are separated by tabs, with an empty column before the portion.
    EXPECT_EQ("B LS C100100\tGerste\t\t60 g", lines[0]);
    EXPECT_EQ(0, Selected(d, kStddSingleList));
    ::SendMessage(::GetDlgItem(d, kStddSingleList), LB_SETCURSEL, 2, 0);
    Command(d, IDOK);
  });
  EXPECT_STREQ("F300100", SavenoLMausStddPlan("S", "A0", "WOCHE", 0));
  // Cancel is answered with an empty string, not with null.
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) { Command(d, IDCANCEL); });
  EXPECT_STREQ("", SavenoLMausStddPlan("S", "A0", "WOCHE", 0));
}

TEST_F(StddTest, TheMultipleChoiceGivesEveryChosenKeyInListOrder) {
  struct Case {
    int button;
    const char* expected;
  };
  const Case cases[] = {
      {kStddAllButton, "BLS     C100100,BLS     C100200,BLS     F300100"},
      {kStddNoneButton, "null"},
  };
  for (const Case& c : cases) {
    driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
      EXPECT_TRUE(Shown(d, kStddMultiList));
      EXPECT_TRUE(Shown(d, kStddAllButton));
      Command(d, c.button);
      Command(d, IDOK);
    });
    // Made anew for both cases, because the dialog can write another plan into the caller's key.
    CFK plan = Plan("WOCHE");
    EXPECT_EQ(c.expected, Keys(SavenoLMausStddPlanMulti(&plan, 0)));
  }
}

TEST_F(StddTest, ADoubleClickCallsTheListCallbackWithoutAListThenWithTheChosenKeys) {
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    const HWND list = ::GetDlgItem(d, kStddMultiList);
    ::SendMessage(list, LB_SETSEL, FALSE, -1);
    ::SendMessage(list, LB_SETSEL, TRUE, 1);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(kStddMultiList, LBN_DBLCLK), static_cast<LPARAM>(list));
  });
  CFK plan = Plan("WOCHE");
  SavenoLMausStddPlanMultiED(&plan, 0, CallbackLog::Record, reinterpret_cast<LPARAM>(&log_));
  EXPECT_EQ((std::vector<std::string>{"null", "BLS     C100200"}), log_.calls);
}

TEST_F(StddTest, ChosenPositionsReplaceTheCallersListWithTheirNamesAndPortions) {
  CPointerArray positions;
  // Stands for what an earlier choice left in the list. It is given up to the call and not touched
  // afterwards; the count of 2 at the end shows that it was replaced and not added to.
  auto* old = new StddPositionEntry;
  old->Food = new FoodListEntry;
  positions.Add(old);
  PositionLog log;
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    Command(d, kStddAllButton);
    ::SendMessage(::GetDlgItem(d, kStddMultiList), LB_SETSEL, FALSE, 1);
    Command(d, IDOK);
  });
  CFK plan = Plan("WOCHE");
  SavenoLMausStddPlanMultiEDPos(&plan, 0, PositionLog::Record, reinterpret_cast<LPARAM>(&log), &positions);
  ASSERT_EQ(1u, log.calls.size());
  // The name of the third food is read from the food table, so the expected text follows the
  // fixture's data.
  CBlsKurzRec search(0);
  ASSERT_TRUE(search.FindKey5("B", "LS", "F", "3", "00100"));
  // Position 0 means the line starts with this text; the portion of the second food is left open.
  EXPECT_EQ(0u, log.calls[0].find("BLS     C100100|-1|Gerste|60,BLS     F300100|-1|" + search.ST.str() + "|"))
      << log.calls[0];
  ASSERT_EQ(2, positions.GetCount());
  // The new entries belong to the caller, and their foods are freed separately, before the entry
  // that points to them.
  for (int i = 0; i < positions.GetCount(); ++i) {
    auto* entry = static_cast<StddPositionEntry*>(positions.GetAt(i));
    delete entry->Food;
    delete entry;
  }
}

// An empty plan is said and leads to the plan choice; the plan chosen there is shown and goes back to the
// caller's key. Leaving the choice without a plan ends the dialog.
TEST_F(StddTest, AnEmptyPlanLeadsToThePlanChoice) {
  driver_.Expect(kStddChoiceTemplate).Then([&](HWND d) {
    EXPECT_EQ(0, Selected(d, kStddChoiceList)) << "the empty plan itself is preselected";
    ::SendMessage(::GetDlgItem(d, kStddChoiceList), LB_SETCURSEL, 2, 0);
    Command(d, IDOK);
  });
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    EXPECT_EQ((std::vector<std::string>{"B LS C100300\tPerlhirse\t\t60 g"}), ListLines(d, kStddMultiList));
    Command(d, IDOK);
  });
  CFK plan = Plan("LEER");
  EXPECT_EQ("BLS     C100300", Keys(SavenoLMausStddPlanMulti(&plan, 0)));
  // The plan chosen on the way replaces LEER in the caller's key.
  EXPECT_STREQ(Plan("ZWEI").RawText(), plan.RawText());
  EXPECT_EQ(1, BoxesWith("Das Standardprotokoll \"S A0 LEER\" ist leer oder nicht vorhanden.\nW\xE4hlen Sie bitte "
                         "einen anderen."));

  // FEHLT has no plan row at all, whereas LEER has a row without positions; both lead to the
  // choice. After Cancel the caller's key stays as it was.
  driver_.Expect(kStddChoiceTemplate).Then([&](HWND d) { Command(d, IDCANCEL); });
  CFK missing = Plan("FEHLT");
  EXPECT_EQ("null", Keys(SavenoLMausStddPlanMulti(&missing, 0)));
  EXPECT_STREQ(Plan("FEHLT").RawText(), missing.RawText());
  EXPECT_TRUE(driver_.Unused().empty()) << "no foods dialog waited for its user";
}

TEST_F(StddTest, ChoosingThePlanAlreadyShownChangesNothing) {
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    driver_.Expect(kStddChoiceTemplate).Then([&](HWND c) {
      EXPECT_EQ(1, Selected(c, kStddChoiceList));
      Command(c, IDOK);
    });
    Command(d, kStddOtherPlanButton);
    EXPECT_EQ(3u, ListLines(d, kStddMultiList).size());
    Command(d, IDCANCEL);
  });
  CFK plan = Plan("WOCHE");
  EXPECT_EQ("null", Keys(SavenoLMausStddPlanMulti(&plan, 0)));
  EXPECT_EQ(0, BoxesWith("leer oder nicht vorhanden"));
}

// This library's template 101 and the display library's 101 open one above the other, each with its own
// controls.
TEST_F(StddTest, TheFoodsDialogAndTheNutrientDisplayOpenWithTheirOwnTemplates101) {
  // Proves that the inner checks ran; without the flag a display that never opened would go
  // unnoticed.
  bool display_open = false;
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    EXPECT_NE(HWND{0}, ::GetDlgItem(d, kStddMultiList));
    // Control 1044 belongs to the display's template and kStddMultiList to the foods dialog's, so
    // the pair tells which of the two templates was loaded.
    EXPECT_EQ(HWND{0}, ::GetDlgItem(d, 1044));
    driver_.Expect(101).Then([&](HWND display) {
      EXPECT_NE(display, d);
      EXPECT_NE(HWND{0}, ::GetDlgItem(display, 1044));
      EXPECT_EQ(HWND{0}, ::GetDlgItem(display, kStddMultiList));
      display_open = true;
    });
    const CFK food = CFK("C100100", 'b');
    KDNutrientDisplay(d, &food, 0, 1, 0, 0);
    Command(d, IDCANCEL);
  });
  CFK plan = Plan("WOCHE");
  SavenoLMausStddPlanMulti(&plan, 0);
  EXPECT_TRUE(display_open);
}

}  // namespace
}  // namespace key_test
