/*
 * Drives the nutrient condition dialog through scripted input and checks what it writes back into
 * the caller's CKLFCompareValue. Run queues the steps on the driver, builds the dialog on the
 * condition and plays the steps inside DoModal, so the lambdas may fill locals of the test by
 * reference. Control texts and states have to be read in a step before the closing click, while
 * the condition is checked after Run returns. The setting made by KTSetCalories is shared by the
 * whole process and is put back around each test.
 */
#include "dialogs/nut_filter_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/numbers/quantity.h"
#include "dialog_fixture.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"
#include "kulbra_dialog_ids.h"
#include "tamsil/tamsil.h"

using filter_test::Checked;
using filter_test::Enabled;
using filter_test::ItemText;
using filter_test::ListTexts;

namespace {

// Picks the item with the text in a drop-down list as a person does, with the list's notification.
gui::DialogScript::Step Pick(int id, std::string text) {
  return [id, text](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, id);
    // The search starts before the first item and needs the whole text to match, so "Energie ohne
    // Ballaststoffe" does not find the entry that goes on with "(cal)". CB_SETCURSEL sends no
    // CBN_SELCHANGE by itself, so without the WM_COMMAND below the dialog would not learn of the
    // new choice.
    const LRESULT index = ::SendMessage(list, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << text;
    ::SendMessage(list, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
  };
}

// Empties a field, as selecting its text before typing does.
gui::DialogScript::Step Clear(int id) {
  return [id](HWND dialog) { ::SendMessage(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); };
}

// Formats through the same settings for decimal character and digits that the program reads, so
// the expected text follows the configuration and not a fixed notation.
std::string Formatted(double value) {
  char text[64] = {};
  FormatQuantity(text, value, char(KTGetIniDecimalChar()), int(KTGetIniIntegerSimple(10010)), 1);
  return text;
}

// The literal is split after \xFC because a hex escape takes in every hex digit that follows, and
// the "b" of "ber" is one.
constexpr const char* kEmptyRange =
    "Die Untergrenze liegt \xFC"
    "ber der Obergrenze! Dieser Filter w\xFCrde kein Ergebnis liefern";

}  // namespace

class NutFilterDialog : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    // Kilojoules are the starting point of each test; one that wants kilocalories switches after
    // this and before it builds the dialog.
    KTSetCalories(0);
  }
  void TearDown() override {
    KTSetCalories(0);
    FilterDialogTest::TearDown();
  }

  // Runs the dialog on the condition with the steps; answers the result.
  int Run(CKLFCompareValue& condition, const std::function<void(gui::DialogScript&)>& steps) {
    // The script must be queued before DoModal, which returns only when a step has closed the
    // dialog.
    steps(driver_.Expect(IDD_SAVENO_NUT_FILTER));
    CKDSavenoNutFilter dialog(&condition, nullptr);
    return int(dialog.DoModal());
  }
};

TEST_F(NutFilterDialog, EditsTheConditionAndRefusesWhatWouldFindNothing) {
  const double kDefaultLower = 0;
  struct Case {
    const char* name;
    // The condition the dialog opens on. The last four fields of the case are what it must hold
    // afterwards, whether the dialog was accepted or cancelled.
    CKLFCompareValue start;
    std::function<void(gui::DialogScript&)> steps;
    std::vector<const char*> boxes;
    int result;
    const char* nutrient;
    const char* reference;
    double lower;
    double upper;
  };
  const auto vc = filter_test::Condition("VC", "", kDefaultLower, DBL_MAX);
  const std::vector<Case> cases = {
      {"VC from 10 without an upper limit",
       vc,
       [](gui::DialogScript& s) {
         // Entry 0 of the upper combo means no limit: it shows as "unendlich" and is stored as
         // DBL_MAX.
         s.Then(Clear(IDC_NUT_LOWER)).Type(IDC_NUT_LOWER, "10").Select(IDC_NUT_UPPER, 0).Click(IDOK);
       },
       {},
       IDOK,
       "VC",
       "",
       10,
       DBL_MAX},
      {"50 over 20 is refused, the corrected range is taken",
       vc,
       [](gui::DialogScript& s) {
         // The first OK meets 50 to 20 and leaves the dialog open. Only the lower bound is then
         // typed again, so the upper 20 must survive the refusal; "10,5" with the decimal comma is
         // stored as 10.5.
         s.Then(Clear(IDC_NUT_LOWER))
             .Type(IDC_NUT_LOWER, "50")
             .Then(Clear(IDC_NUT_UPPER))
             .Then(filter_test::TypeInCombo(IDC_NUT_UPPER, "20"))
             .Click(IDOK)
             .Then(Clear(IDC_NUT_LOWER))
             .Type(IDC_NUT_LOWER, "10,5")
             .Click(IDOK);
       },
       {kEmptyRange},
       IDOK,
       "VC",
       "",
       10.5,
       20},
      {"a decimal point reads as the comma",
       vc,
       [](gui::DialogScript& s) {
         // The lower bound is left alone and stays 0, so the range becomes 0 to 2.5.
         s.Then(Clear(IDC_NUT_UPPER)).Then(filter_test::TypeInCombo(IDC_NUT_UPPER, "2.5")).Click(IDOK);
       },
       {},
       IDOK,
       "VC",
       "",
       0,
       2.5},
      {"per nutrient without one is refused",
       vc,
       [](gui::DialogScript& s) { s.Click(IDC_NUT_PER_NUTRIENT).Click(IDOK).Click(IDCANCEL); },
       {"Kein zweiter N\xE4hrstoff gew\xE4hlt!"},
       IDCANCEL,
       "VC",
       "",
       0,
       DBL_MAX},
      {"the portion size as reference nutrient is refused",
       vc,
       [](gui::DialogScript& s) {
         // The portion size stands in the reference list, yet OK treats it like no choice and
         // gives the same box as an empty selection.
         s.Click(IDC_NUT_PER_NUTRIENT)
             .Then(Pick(IDC_NUT_REFERENCE,
                        "Portionsgr\xF6\xDF"
                        "e"))
             .Click(IDOK)
             .Click(IDCANCEL);
       },
       {"Kein zweiter N\xE4hrstoff gew\xE4hlt!"},
       IDCANCEL,
       "VC",
       "",
       0,
       DBL_MAX},
      {"a nutrient as reference",
       vc,
       [](gui::DialogScript& s) {
         // The list shows names while the condition stores codes: "Kohlenhydrate" comes back as
         // "ZK".
         s.Click(IDC_NUT_PER_NUTRIENT).Then(Pick(IDC_NUT_REFERENCE, "Kohlenhydrate")).Click(IDOK);
       },
       {},
       IDOK,
       "VC",
       "ZK",
       0,
       DBL_MAX},
      {"a heading gives no nutrient",
       vc,
       [](gui::DialogScript& s) { s.Select(IDC_NUT_NUTRIENT, 0).Click(IDOK).Click(IDCANCEL); },
       {"Kein erster N\xE4hrstoff gew\xE4hlt!"},
       IDCANCEL,
       "VC",
       "",
       0,
       DBL_MAX},
      {"cancel leaves the condition",
       filter_test::Condition("VC", "GP", 1, 5),
       [](gui::DialogScript& s) {
         // Both a bound and the reference are changed before Cancel, so edits that reached the
         // caller's record early would show up as 3 in place of 1 or as a reference other than
         // "GP".
         s.Then(Clear(IDC_NUT_LOWER)).Type(IDC_NUT_LOWER, "3").Click(IDC_NUT_PER_ENERGY).Click(IDCANCEL);
       },
       {},
       IDCANCEL,
       "VC",
       "GP",
       1,
       5},
      {"an energy share is counted per 100 g",
       filter_test::Condition("VC", "GP", 0, DBL_MAX),
       [](gui::DialogScript& s) { s.Then(Pick(IDC_NUT_NUTRIENT, "Fett, Anteil")).Click(IDOK); },
       {},
       IDOK,
       "PBF",
       "",
       0,
       DBL_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answers are queued before the dialog runs, since a box comes up while DoModal is still
    // working.
    for (const char* box : c.boxes) driver_.AnswerBox(box, IDOK);
    const std::size_t boxes_before = driver_.boxes().size();
    CKLFCompareValue condition = c.start;
    condition.m_spare = 77;  // the dialog copies the whole record
    EXPECT_EQ(Run(condition, c.steps), c.result);
    EXPECT_EQ(condition.GetNutrient(), CString(c.nutrient));
    EXPECT_EQ(condition.GetReference(), CString(c.reference));
    EXPECT_DOUBLE_EQ(condition.m_lower, c.lower);
    EXPECT_DOUBLE_EQ(condition.m_upper, c.upper);
    // Also holds after the case with 50 over 20, where the range was corrected before it was
    // accepted.
    EXPECT_EQ(condition.m_empty_range, 0);
    EXPECT_EQ(condition.m_spare, 77);
    // The loop below indexes from boxes_before, so a wrong count must stop the test first.
    ASSERT_EQ(driver_.boxes().size(), boxes_before + c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(driver_.boxes()[boxes_before + i].text, CString(c.boxes[i]));
      EXPECT_EQ(driver_.boxes()[boxes_before + i].caption, CString("Fehler"));
    }
  }
}

TEST_F(NutFilterDialog, ShowsTheLineUnitsAndLists) {
  CKLFCompareValue condition = filter_test::Condition("VC", "", 0, DBL_MAX);
  std::string title, line, upper, lower_unit;
  std::vector<std::string> nutrients, references;
  // Starts as true so that the check for false fails if the reading step did not run.
  bool reference_enabled = true;
  const int result = Run(condition, [&](gui::DialogScript& s) {
    s.Then(Clear(IDC_NUT_LOWER))
        .Type(IDC_NUT_LOWER, "10")
        .Select(IDC_NUT_UPPER, 0)
        .Then([&](HWND dialog) {
          // Item 0 stands for the dialog itself, whose text is the title.
          title = ItemText(dialog, 0);
          line = ItemText(dialog, IDC_NUT_LINE);
          upper = ItemText(dialog, IDC_NUT_UPPER);
          lower_unit = ItemText(dialog, IDC_NUT_LOWER_UNIT);
          nutrients = ListTexts(dialog, IDC_NUT_NUTRIENT, true);
          references = ListTexts(dialog, IDC_NUT_REFERENCE, true);
          reference_enabled = Enabled(dialog, IDC_NUT_REFERENCE);
        })
        .Screenshot(filter_test::Artifact("kulbra_nut_filter_102.png"))
        .Click(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(title, "Lebensmittelfilter: N\xE4hrstoff-Filter");
  // The expected line is built from a condition of the same content, so the dialog's preview must
  // agree with the text the condition gives elsewhere. With no upper limit it has just one
  // comparison: the formatted 10, "<=" and the short label.
  CKLFCompareValue expected = filter_test::Condition("VC", "", 10, DBL_MAX);
  EXPECT_EQ(line, std::string((expected.FormatValue(10) + " <= " + expected.GetShortLabel()).c_str()));
  EXPECT_EQ(line, std::string(expected.GetText().c_str()));
  EXPECT_EQ(upper, "unendlich");
  EXPECT_EQ(lower_unit, std::string(KNutUnit("VC")));
  EXPECT_FALSE(reference_enabled);

  ASSERT_FALSE(nutrients.empty());
  // rfind with position 0 can match only at the start, so this tests for the prefix "---".
  EXPECT_EQ(nutrients.front().rfind("---", 0), 0u);  // a group heading first
  EXPECT_EQ(nutrients.back(),
            "Portionsgr\xF6\xDF"
            "e");
  const auto has = [](const std::vector<std::string>& list, const char* text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  EXPECT_TRUE(has(nutrients, "Energie ohne Ballaststoffe"));
  EXPECT_FALSE(has(nutrients, "Energie ohne Ballaststoffe(cal)"));  // never offered
  ASSERT_FALSE(references.empty());
  EXPECT_FALSE(has(references, "Energie ohne Ballaststoffe"));
  // The nutrient being filtered is missing from its own reference list, although other nutrients
  // such as "Kohlenhydrate" are there.
  EXPECT_FALSE(has(references, KNutName("VC")));
  EXPECT_TRUE(has(references, "Kohlenhydrate"));
  EXPECT_EQ(references.back(),
            "Portionsgr\xF6\xDF"
            "e");
}

TEST_F(NutFilterDialog, EnergyShareDisablesTheReferencesAndAnotherNutrientEnablesThem) {
  // Begins with the reference "GP", so the switch to per 100 g seen below comes from picking the
  // energy share.
  CKLFCompareValue condition = filter_test::Condition("VC", "GP", 0, DBL_MAX);
  std::vector<bool> fixed, freed;
  bool per_100g = false;
  const int radios[] = {IDC_NUT_PER_100G, IDC_NUT_PER_PORTION, IDC_NUT_PER_CONSUMED, IDC_NUT_PER_ENERGY,
                        IDC_NUT_PER_NUTRIENT};
  Run(condition, [&](gui::DialogScript& s) {
    s.Then(Pick(IDC_NUT_NUTRIENT, "Fett, Anteil"))
        .Then([&](HWND dialog) {
          // Read in the step right after the pick: the selection change alone must move the radio
          // button, without an OK.
          per_100g = Checked(dialog, IDC_NUT_PER_100G) && !Checked(dialog, IDC_NUT_PER_PORTION);
          for (int id : radios) fixed.push_back(Enabled(dialog, id));
        })
        .Then(Pick(IDC_NUT_NUTRIENT, "Kohlenhydrate"))
        .Then([&](HWND dialog) {
          for (int id : radios) freed.push_back(Enabled(dialog, id));
        })
        .Click(IDCANCEL);
  });
  EXPECT_TRUE(per_100g);
  // Comparing whole vectors also fails if a step did not run, because the vector would then be
  // empty.
  EXPECT_EQ(fixed, std::vector<bool>(5, false));
  EXPECT_EQ(freed, std::vector<bool>(5, true));
}

TEST_F(NutFilterDialog, ShowsEnergyInKilocaloriesAndStoresKilojoules) {
  // Must come before the dialog is built; TearDown switches back even if a check fails.
  KTSetCalories(1);
  struct Case {
    const char* name;
    CKLFCompareValue start;
    const char* typed;  // into the lower bound, then OK
    double shown_factor;
    const char* unit;
    double stored;
  };
  // The factor turns over with the place of the energy. As the nutrient itself, 400 kJ shows as
  // about 95.54 kcal, and 100 typed is stored as 418.68 kJ. As the reference it is the divisor, so
  // 2 mg/kJ shows as 8.3736 mg/kcal, and typing that stores 2 again.
  const Case cases[] = {
      {"energy per 100 g", filter_test::Condition("GJ", "", 400, DBL_MAX), "100", 0.23884589662749595, "kcal",
       100 / 0.23884589662749595},
      {"per energy", filter_test::Condition("ZK", "GJ", 2, DBL_MAX), "8,3736", 4.1868, "mg/kcal", 8.3736 / 4.1868},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown, unit;
    CKLFCompareValue condition = c.start;
    EXPECT_EQ(Run(condition,
                  [&](gui::DialogScript& s) {
                    s.Then([&](HWND dialog) {
                       shown = ItemText(dialog, IDC_NUT_LOWER);
                       unit = ItemText(dialog, IDC_NUT_LOWER_UNIT);
                     })
                        .Then(Clear(IDC_NUT_LOWER))
                        .Type(IDC_NUT_LOWER, c.typed)
                        .Click(IDOK);
                  }),
              IDOK);
    // Compares formatted texts, because the field holds the value as FormatQuantity writes it and
    // not at full precision.
    EXPECT_EQ(shown, Formatted(c.start.m_lower * c.shown_factor));
    EXPECT_EQ(unit, c.unit);
    EXPECT_NEAR(condition.m_lower, c.stored, 1e-9);
  }
}

// strtod would read "nan", "inf" or "1e999" as a bound that is no number; the bounds' input checkers drop
// every letter, whether typed or pasted, so OK takes only numbers and shows no box.
TEST_F(NutFilterDialog, ABoundThatIsNoNumberCannotBeEntered) {
  // Typed text arrives as keystrokes and pasted text as one WM_SETTEXT; each route needs its own
  // filtering, so both bounds are tried both ways.
  enum Field { kLowerTyped, kUpperTyped, kLowerPasted, kUpperPasted };
  struct Case {
    const char* text;
    Field field;
    const char* shown;  // what the field holds at OK
    double lower, upper;
  };
  // An emptied field counts as 0 for either bound. An empty upper bound therefore gives the range
  // 0 to 0, which is accepted because the lower bound is not above the upper. "1e999" loses only
  // its letter and becomes 1999.
  const Case cases[] = {
      {"nan", kLowerTyped, "", 0, DBL_MAX},        {"-nan", kLowerPasted, "", 0, DBL_MAX},
      {"inf", kUpperTyped, "", 0, 0},              {"-inf", kUpperPasted, "", 0, 0},
      {"NaN", kUpperTyped, "", 0, 0},              {"infinity", kLowerPasted, "", 0, DBL_MAX},
      {"1e999", kLowerTyped, "1999", 1999, DBL_MAX}, {"1e999", kUpperPasted, "1999", 0, 1999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " into field " + std::to_string(int(c.field)));
    const int id = c.field == kLowerTyped || c.field == kLowerPasted ? IDC_NUT_LOWER : IDC_NUT_UPPER;
    const std::size_t boxes_before = driver_.boxes().size();
    CKLFCompareValue condition = filter_test::Condition("VC", "", 0, DBL_MAX);
    std::string shown;
    const int result = Run(condition, [&](gui::DialogScript& s) {
      // Without this the old text would remain in the field, and the typed cases could not show an
      // empty result.
      s.Then(Clear(id));
      if (c.field == kLowerTyped) s.Type(id, c.text);
      if (c.field == kUpperTyped) s.Then(filter_test::TypeInCombo(id, c.text));
      if (c.field == kLowerPasted || c.field == kUpperPasted)
        s.Then([&](HWND dialog) {
          ::SendMessage(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
        });
      // Reads the field before OK, which closes the dialog.
      s.Then([&](HWND dialog) { shown = ItemText(dialog, id); }).Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, c.shown);
    EXPECT_DOUBLE_EQ(condition.m_lower, c.lower);
    EXPECT_DOUBLE_EQ(condition.m_upper, c.upper);
    EXPECT_EQ(driver_.boxes().size(), boxes_before);
  }
}
