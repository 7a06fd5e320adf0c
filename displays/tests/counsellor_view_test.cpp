// A counsellor's view of the nutrient display on the demonstration food table: two foods compared, one
// food with its serving in every amount mode it offers, a client's consumption over a week for three
// persons per day and person, a separator bar of a plan, and the settings the window leaves. The
// screenshots go to build/artifacts/pelgra/.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "framework/host_path.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

// The line of list 1044 that begins with the nutrient's name; empty when there is none.
std::string LineOf(HWND dialog, const char* name) {
  // The tab is part of the match, so the name must fill the whole first cell: "Fett" would not
  // find the line "Fett, Anteil".
  for (const std::string& line : Lines(dialog, kNutrientList))
    if (line.rfind(std::string(name) + "\t", 0) == 0) return line;
  return std::string();
}

class CounsellorView : public DatabaseDisplayTest {};

TEST_F(CounsellorView, TwoFoodsComparedSwitchBetween100GramsAndTheirPortions) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200");
  CPointerArray keys;
  // The array holds the addresses of the two local keys, which therefore have to live until the
  // display has returned.
  keys.Add(const_cast<CFK*>(&barley));
  keys.Add(const_cast<CFK*>(&quinoa));
  driver_.Expect(kNutDisplayTemplate)
      .Then([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, kNutrientList)[0], "BLS\tBLSC100100\tBLSC100200");
        EXPECT_EQ(LineOf(dialog, "Prot."), "Prot.\t10,9 g\t13,1 g") << "the first key, added last, first";
        // The heading gives 100 g in kilograms.
        EXPECT_EQ(Text(dialog, kValueHeading), "Menge / 0,1 kg");
        EXPECT_EQ(Caption(dialog), "B LS C100200 - Quinoa") << "item 0, the key the display opened for";
      })
      .Screenshot(Artifact("comparison_per_100g.png"))
      .Click(kPerPortionRadio)
      .Then([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, kNutrientList)[1], "Portion\t60 g\t60 g");
        // Computed from the unrounded value and rounded only for display: 10.9 x 0.6 would give
        // 6.54, but about 10.94 x 0.6 gives 6.56.
        EXPECT_EQ(LineOf(dialog, "Prot."), "Prot.\t6,56 g\t7,87 g");
        EXPECT_EQ(Text(dialog, kValueHeading), "Menge / Portion");
        EXPECT_TRUE(Checked(dialog, kPerPortionRadio));
        EXPECT_FALSE(Checked(dialog, kPer100gRadio));
      })
      .Screenshot(Artifact("comparison_per_portion.png"));
  KDNutrientDisplayMultiAdd(0, &keys, nullptr, 1, 0);
}

TEST_F(CounsellorView, AFoodWithItsServingShowsItsPortionTypedGramsAndSharesThatNoAmountChanges) {
  const CFK barley = Food("C100100");
  // Filled by the first step and compared by the later ones; the steps capture it by reference and
  // run inside the display call at the end.
  std::string share;
  driver_.Expect(kNutDisplayTemplate)
      .Then([&](HWND dialog) {
        // The radio takes its text from the unit of the food's serving.
        EXPECT_EQ(Text(dialog, kPerPortionRadio), "pro Scheibe");
        EXPECT_EQ(LineOf(dialog, "Eiwei\xDF"), "Eiwei\xDF\t10,9 g");
        share = LineOf(dialog, "Fett, Anteil");
        EXPECT_FALSE(share.empty());
        EXPECT_EQ(Caption(dialog), "B LS C100100 - Gerste");
      })
      .Click(kPerPortionRadio)
      .Then([&](HWND dialog) {
        // The serving's 40 g count here, not the table's 60 g portion: about 10.94 x 0.4 gives
        // 4.38 g.
        EXPECT_EQ(Text(dialog, kValueHeading), "Menge / 40 g");
        EXPECT_EQ(LineOf(dialog, "Eiwei\xDF"), "Eiwei\xDF\t4,38 g");
        // A share is a ratio of the food's own values, so scaling the amount must leave its line
        // unchanged.
        EXPECT_EQ(LineOf(dialog, "Fett, Anteil"), share);
        // Typed grams below 0.1 leave the mode as it was.
        Display(dialog)->SetCustomGrams(0.05);
      })
      .Click(kPerCustomRadio)
      .Then([&](HWND dialog) {
        // With 0.05 g stored the click is refused, and the check mark has to return to the portion
        // radio so that the radios still show the mode in force.
        EXPECT_EQ(Display(dialog)->amount_mode(), kPerPortion);
        EXPECT_TRUE(Checked(dialog, kPerPortionRadio));
        EXPECT_FALSE(Checked(dialog, kPerCustomRadio));
        Display(dialog)->SetCustomGrams(50);
      })
      .Click(kPerCustomRadio)
      .Then([&](HWND dialog) {
        EXPECT_EQ(Text(dialog, kValueHeading), "Menge / 50 g");
        EXPECT_EQ(LineOf(dialog, "Eiwei\xDF"), "Eiwei\xDF\t5,47 g") << "half of the value per 100 g";
        EXPECT_EQ(LineOf(dialog, "Fett, Anteil"), share);
        // Mode and grams are also remembered outside the dialog.
        KDSizeMode mode;
        KDGetSizeMode(&mode);
        EXPECT_EQ(mode.m_mode, kPerCustomGrams);
        EXPECT_EQ(mode.m_custom_grams, 50);
        // The radio of the mode shown does not fill the list again, but it is remembered again.
        ::SendMessage(Control(dialog, kNutrientList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Marke"));
        // Overwrites the remembered mode without the dialog taking part, so the custom mode read
        // in the next step must come from the second click.
        KDSetSizeMode2(1, 0, 0, -1);
      })
      .Click(kPerCustomRadio)
      .Then([&](HWND dialog) {
        // The added line survives only if the list was not filled again.
        EXPECT_EQ(Lines(dialog, kNutrientList).back(), "Marke");
        KDSizeMode mode;
        KDGetSizeMode(&mode);
        EXPECT_EQ(mode.m_mode, kPerCustomGrams);
      })
      .Screenshot(Artifact("food_per_custom_grams.png"));
  KDNutrientDisplay(0, &barley, 1, 1, 0, 0);
}

TEST_F(CounsellorView, AClientsWeekForThreePersonsIsShownInTotalPerDayPerPersonAndPerPersonAndDay) {
  const CFK anna = Client("00000001");
  struct Step {
    int radio;
    const char* heading;
    const char* protein;
  };
  // The client eats 200 g + 50 g = 250 g: 250 / 7 = 35.7 per day, 250 / 3 = 83.3 per person, 250 /
  // 21 = 11.9 for both. The recipe is one fifth barley, so protein comes from 200 + 10 = 210 g of
  // barley, about 22.97 g, and 22.97 / 7 = 3.28. The last step returns to the total, which shows
  // that the divisions do not add up from click to click.
  const Step steps[] = {
      {kPerDayRadio, "Menge / 35,7 g", "Eiwei\xDF\t3,28 g"},
      {kPerPersonRadio, "Menge / 83,3 g", "Eiwei\xDF\t7,66 g"},
      {kPerPersonDayRadio, "Menge / 11,9 g", "Eiwei\xDF\t1,09 g"},
      {kPerPortionRadio, "Menge / 0,25 kg", "Eiwei\xDF\t23 g"},
  };
  // A reference to the script held by the driver, so that the loop below can go on adding steps to
  // it.
  gui::DialogScript& script = driver_.Expect(kNutDisplayTemplate);
  script.Then([](HWND dialog) {
    CKDNutDlg& display = *Display(dialog);
    // For a client the portion mode stands for the whole amount eaten, and the display opens in
    // it.
    EXPECT_EQ(display.amount_mode(), kPerPortion);
    EXPECT_EQ(Text(dialog, kPerPortionRadio), "pro Gesamt");
    EXPECT_EQ(Text(dialog, kPerPersonDayRadio), "Eine Person und ein Tag");
    for (const int radio : {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio}) {
      EXPECT_TRUE(Shown(dialog, radio));
      EXPECT_TRUE(Enabled(dialog, radio));
    }
    EXPECT_FALSE(Shown(dialog, kPerConsumedRadio));
    // The literal is split because a hexadecimal escape takes in every hex digit that follows: the
    // "be" of "ber" would become part of \xFC.
    EXPECT_NE(Caption(dialog).find(" Anna Muster \xFC"
                                   "ber 7 Tage (3 Personen)"),
              std::string::npos)
        << Caption(dialog);
    // No comma may be followed by two blanks and a bracket, as an empty part of the title would
    // leave.
    EXPECT_EQ(Caption(dialog).find(",  ("), std::string::npos) << Caption(dialog);
    EXPECT_EQ(Lines(dialog, kComparisonList), std::vector<std::string>{display.GetClientTitle(0, kPerPortion).str()});
  });
  script.Screenshot(Artifact("client_total.png"));
  for (const Step& step : steps) {
    // The captured reference leads to the element of steps, not to a loop copy, and the array
    // lives until the display has run.
    script.Click(step.radio).Then([&step](HWND dialog) {
      EXPECT_EQ(Text(dialog, step.heading ? kValueHeading : kValueHeading), step.heading);
      EXPECT_EQ(LineOf(dialog, "Eiwei\xDF"), step.protein);
    });
  }
  // The steps ended on the total, so this click changes the mode again, and the title must now
  // speak of one day instead of seven.
  script.Click(kPerPersonDayRadio).Then([](HWND dialog) {
    const std::string title = Display(dialog)->GetClientTitle(0, kPerPersonAndDay).str();
    EXPECT_NE(title.find(" Anna Muster \xFC"
                         "ber einen Tag"),
              std::string::npos)
        << title;
    EXPECT_EQ(title.find("Person"), std::string::npos) << "one person and no group: no persons part";
    // The client's line in the list is rewritten with the mode and must match the title built for
    // it.
    EXPECT_EQ(Lines(dialog, kComparisonList), std::vector<std::string>{title});
  });
  script.Screenshot(Artifact("client_per_person_and_day.png"));
  KDNutrientDisplayClient(0, &anna, 0, 1, nullptr);
}

TEST_F(CounsellorView, AClientOfOneDayAndOnePersonOffersNoDailyModesAndASeparatorBarShowsNothing) {
  const CFK bert = Client("00000002"), bar = Own("4900001");
  driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) {
    // With one day and one person every division would give the total again, so these radios are
    // hidden.
    for (const int radio : {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio}) EXPECT_FALSE(Shown(dialog, radio));
    EXPECT_NE(Caption(dialog).find(" \xFC"
                                   "ber einen Tag"),
              std::string::npos)
        << Caption(dialog);
  });
  KDNutrientDisplayClient(0, &bert, 0, 1, nullptr);

  driver_.AnswerBox("weil ein Trennbalken markiert ist.", IDOK);
  // No script is queued for a display here: the bar must end in the message box alone, and a
  // window that opened all the same would show up in the driver's unexpected list.
  KDNutrientDisplay(0, &bar, 0, 1, 0, 0);
  EXPECT_EQ(BoxesWith(driver_, "weil ein Trennbalken markiert ist."), 1);
  for (const std::string& unexpected : driver_.unexpected()) ADD_FAILURE() << unexpected << " (the window waited)";

  // The window's switches are in the settings file once a window has closed.
  std::ifstream in(framework::HostPath(KTGetLocalProfileFile()), std::ios::binary);
  std::stringstream file;
  // Read as a whole and in binary, so that one text can be searched for all three keys.
  file << in.rdbuf();
  // Only the presence of each key with its equals sign is checked, not the value behind it.
  for (const char* key : {"display zero values in nutrient dialog=", "show recipe ingredients units=",
                          "show recipe resolve ingredients="})
    EXPECT_NE(file.str().find(key), std::string::npos) << key << "\n" << file.str();
}

}  // namespace
