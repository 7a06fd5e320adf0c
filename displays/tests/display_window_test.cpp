// The nutrient display on items made in memory: the lines of list 1044 and the copy text, the comparison's
// header rows, the mode radios' labels and visibility, the headings of each mode, the relevance test, and
// the measuring of lines without the list's device context.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

// Value i is 1000 * (i + 1), except that the indexes from zeros_from up to, but not including,
// zeros_from + zeros hold 0. Values(30, 10, 5) therefore has zeros at 10 to 14 and 25 other
// values. With the defaults no index falls in that range, so nothing is zero.
std::vector<double> Values(int count, int zeros_from = -1, int zeros = 0) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(i >= zeros_from && i < zeros_from + zeros ? 0.0 : 1000.0 * (i + 1));
  return values;
}

// The heading is cut off by its length alone, without comparing it to the start of the copy text;
// a heading longer than the text would make substr throw. A newline at the very end adds no empty
// line, so the count is that of the rows.
std::vector<std::string> CopyLines(const CString& copy, const CString& heading) {
  std::vector<std::string> lines;
  std::stringstream rest(copy.str().substr(heading.GetLength()));
  for (std::string line; std::getline(rest, line);) lines.push_back(line);
  return lines;
}

class DisplayWindow : public DisplayTest {
 protected:
  // Runs the display for the key of the first item of the foodstuff list; the script sees it waiting.
  int Run(std::function<void(HWND, CKDNutDlg&)> check, const CFK* key = nullptr) {
    // Without a key the list must already hold an item, as its first entry is read unchecked. The
    // copy lives until DoModal returns, since the display is given a pointer to it.
    const CFK shown = key ? *key : static_cast<CKDNutItem*>(FoodstuffItems().GetAt(0))->m_amount->m_key;
    // The script has to be queued before DoModal, which does not return until the window has
    // ended. The check is held by reference, which works because it runs inside that call.
    driver_.Expect(kNutDisplayTemplate).Then([&](HWND dialog) { check(dialog, *Display(dialog)); });
    CKDNutDlg display(nullptr, &shown, 0, nullptr, 0, nullptr, kOwnValuesView, -1, nullptr);
    return static_cast<int>(display.DoModal());
  }
};

TEST_F(DisplayWindow, ZeroValuesAreHiddenInTheListButKeptInTheCopyTextWithTheUnitInAColumnOfItsOwn) {
  // Indexes 10 to 14 are zero, so the list should show 30 - 5 = 25 lines while the copy text keeps
  // all 30.
  FoodstuffItems().Add(MemoryItem("C100100", Values(30, 10, 5)));
  Run([](HWND dialog, CKDNutDlg& display) {
    const std::vector<std::string> lines = Lines(dialog, kNutrientList);
    EXPECT_EQ(lines.size(), 25u);
    const std::vector<std::string> copied = CopyLines(display.copy_text(), display.heading_text());
    ASSERT_EQ(copied.size(), 30u);
    // Copied line i is matched with row i of the item, so this also holds the copy text to the
    // order of the rows, zero values included.
    for (std::size_t i = 0; i < copied.size(); ++i) {
      const std::vector<std::string> cells = Cells(copied[i]);
      ASSERT_EQ(cells.size(), 3u) << copied[i];
      // A null and an empty unit both count as unitless. Their third cell is a single space and
      // not missing, which is why three cells can be demanded of every line.
      const char* unit = KNutUnit(static_cast<const CKDNutRow*>(ItemAt(0)->Row(static_cast<int>(i)))->Code().c_str());
      // A value with a unit ends in its unit's column; a unitless one gets an empty column.
      EXPECT_TRUE(unit && *unit ? cells[2] != " " : cells[2] == " ") << copied[i];
    }
    // The 18 characters are the 13 of the first word, a blank, the three of the second word and
    // the closing blank. The umlaut is one byte here, so a UTF-8 heading would fail.
    EXPECT_EQ(display.heading_text().Left(18), CString("Inhaltsstoffe f\xFCr "));
    // The amount as a quantity of 3 digits without trailing zeros, whose prefix reads shortest.
    EXPECT_NE(display.heading_text().Find("\n\nInhaltsstoff\tMenge / 0,1 kg\n"), -1) << display.heading_text();
    EXPECT_EQ(::SendMessage(Control(dialog, kNutrientList), LB_GETHORIZONTALEXTENT, 0, 0), 0) << "one item";
  });
}

TEST_F(DisplayWindow, EnergyIsShownInKilocaloriesWhileTheSettingSaysSoElseInKilojoules) {
  struct Case {
    LONG calories;
    const char* value;
  };
  // The row holds 1000 kJ, which is about 239 kcal. Setting 10000 picks the unit: 1 gives
  // kilocalories, 0 leaves the stored figure.
  for (const Case& c : {Case{1, "239 kcal"}, Case{0, "1000 kJ"}}) {
    KTSetIniInteger(10000, c.calories);
    // The item starts without values so that the energy row added by hand is its sole row, and the
    // list must come out with exactly one line.
    auto* item = MemoryItem("C100100", {});
    auto* energy = new CKDNutRow;
    energy->m_nutrient_id = static_cast<LONG>(KNutMakeId("GJZB"));
    energy->m_per_100g = 1000;
    item->m_rows.Add(energy);
    FoodstuffItems().Add(item);
    Run([&](HWND dialog, CKDNutDlg&) {
      const std::vector<std::string> lines = Lines(dialog, kNutrientList);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(Cells(lines[0]).back(), c.value);
    });
    // The next case must find an empty list; a leftover item would turn its window into a
    // comparison with header rows.
    FreeItems(FoodstuffItems());
  }
}

TEST_F(DisplayWindow, AComparisonStartsWithItsHeaderRowsAndShowsTheLastAddedItemFirst) {
  FoodstuffItems().Add(MemoryItem("C100100", {1000, 2000}, 0, {"ZE", "ZF"}));
  FoodstuffItems().Add(MemoryItem("C100200", {3000, 4000}, 80, {"ZE", "ZF"}));
  Run([](HWND dialog, CKDNutDlg& display) {
    std::vector<std::string> lines = Lines(dialog, kNutrientList);
    // Two header rows come before the two nutrients, so the nutrient lines start at index 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "BLS\tBLSC100200\tBLSC100100");
    EXPECT_EQ(lines[1], "Portion\t=\t=");
    EXPECT_EQ(Cells(lines[2]).size(), 3u);
    // The stored 3000 reads as 3 g and the stored 1000 as 1 g, which tells the two items' columns
    // apart.
    EXPECT_EQ(Cells(lines[2])[1], "3 g") << "the second item first";
    EXPECT_EQ(Cells(lines[2])[2], "1 g");
    EXPECT_GT(::SendMessage(Control(dialog, kNutrientList), LB_GETHORIZONTALEXTENT, 0, 0), 0);
    // The caption names the first item although its column is the last one, because Run opened the
    // display with that item's key.
    EXPECT_EQ(display.caption_text(), CString("B LS C100100 - Lebensmittel C100100"));
    // Per portion the second header row names the amounts, per consumed amount the consumption.
    display.ShowMode(kPerPortion, FALSE);
    // ShowMode fills the list again, so lines read before it are out of date and have to be
    // fetched anew.
    lines = Lines(dialog, kNutrientList);
    EXPECT_EQ(lines[1], "Portion\t0,15 kg\t0,15 kg");
    EXPECT_EQ(Text(dialog, kValueHeading), "Menge / Portion");
    display.ShowMode(kPerConsumed, FALSE);
    lines = Lines(dialog, kNutrientList);
    // The 80 g belong to the second item and stand in the first column, so the consumption row
    // follows the same reversed order as the values.
    EXPECT_EQ(lines[1], "Verzehr\t80 g\t0 g");
    EXPECT_EQ(Text(dialog, kValueHeading), "Menge / Verzehr");
    display.ShowMode(kPerDay, FALSE);
    EXPECT_EQ(Text(dialog, kValueHeading), "Menge / Tag");
  });
}

TEST_F(DisplayWindow, TheConsumedAndPortionRadiosAreLabelledByTheItemsAmounts) {
  struct Case {
    std::vector<double> consumed;  // one item each
    const char* serving_name;
    bool consumed_shown;
    const char* consumed_label;
    const char* portion_label;
  };
  // A consumption of 124.5 is rounded to 125 in the label. A single item lends the portion radio
  // its serving name, if it has one; two items get the general labels even when both carry the
  // same name. One item with a consumption, as in {0, 20}, is enough to show the consumed radio.
  const Case cases[] = {
      {{124.5}, "", true, "pro 125 g", "pro &Portion"},
      {{0}, "Scheibe", false, "pro 0 g", "pro Scheibe"},  // never hidden here, and never shown
      {{0, 0}, "Scheibe", false, "pro verz.", "pro &Portion"},
      {{0, 20}, "", true, "pro verz.", "pro &Portion"},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.consumed.size(); ++i) {
      CKDNutItem* item = MemoryItem(i ? "C100200" : "C100100", {500}, c.consumed[i]);
      item->m_serving_name = c.serving_name;
      FoodstuffItems().Add(item);
    }
    Run([&](HWND dialog, CKDNutDlg&) {
      EXPECT_EQ(Shown(dialog, kPerConsumedRadio), c.consumed_shown);
      // For two items without consumption the label is not compared, so the text given in the
      // third case is not tested.
      if (c.consumed_shown || c.consumed.size() == 1) {
        EXPECT_EQ(Text(dialog, kPerConsumedRadio), c.consumed_label);
      }
      EXPECT_EQ(Text(dialog, kPerPortionRadio), c.portion_label);
      EXPECT_EQ(Text(dialog, kPer100gRadio), "pro &100 g");
      EXPECT_TRUE(Checked(dialog, kPer100gRadio));
      for (const int radio : {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio}) EXPECT_FALSE(Shown(dialog, radio));
    });
    FreeItems(FoodstuffItems());
  }
}

TEST_F(DisplayWindow, NothingToShowOrASeparatorBarEndsTheWindowWithItsNoticeUnlessZeroValuesAreWanted) {
  struct Case {
    const char* code;
    LONG zero_values;
    const char* notice;  // null: the window opens
  };
  // The first two cases differ in setting 10062 alone: three zero values count as nothing to show
  // until it is 1. The third shows that a separator bar's key ends the window even with that
  // setting on, although the list holds an item.
  const Case cases[] = {
      {"C100100", 0, "Keine relevanten Inhaltsstoffe."},
      {"C100100", 1, nullptr},
      {"4900001", 1, "Keine relevanten Inhaltsstoffe, weil ein Trennbalken markiert ist."},
  };
  for (const Case& c : cases) {
    KTSetIniInteger(10062, c.zero_values);
    FoodstuffItems().Add(MemoryItem("C100100", Values(3, 0, 3)));
    const CFK key = Own(c.code);
    // The driver keeps its boxes across the loop, so each case compares with the count taken just
    // before its own window.
    const std::size_t boxes = driver_.boxes().size();
    if (c.notice) {
      // Run is not used here, because it would queue a script for a window that is not expected to
      // open.
      CKDNutDlg display(nullptr, &key, 0, nullptr, 0, nullptr, kOwnValuesView, -1, nullptr);
      EXPECT_EQ(display.DoModal(), 0);
      ASSERT_EQ(driver_.boxes().size(), boxes + 1);
      EXPECT_EQ(driver_.boxes().back().text, CString(c.notice));
      EXPECT_EQ(driver_.boxes().back().caption, CString("Hinweis"));
    } else {
      Run([](HWND dialog, CKDNutDlg&) { EXPECT_EQ(Lines(dialog, kNutrientList).size(), 3u); }, &key);
      EXPECT_EQ(driver_.boxes().size(), boxes);
    }
    FreeItems(FoodstuffItems());
  }
}

TEST_F(DisplayWindow, WithoutTheListsDeviceContextLinesAreMeasuredOnTheScreenAndTheLackIsSaidOnce) {
  FoodstuffItems().Add(MemoryItem("C100100", Values(30)));
  FoodstuffItems().Add(MemoryItem("C100200", Values(30)));
  LRESULT measured = 0;
  Run([&](HWND dialog, CKDNutDlg& display) {
    // The width must be read before the list is destroyed; afterwards there is no control left to
    // ask. It is checked later to show that the lines had been measured normally at first.
    measured = ::SendMessage(Control(dialog, kNutrientList), LB_GETHORIZONTALEXTENT, 0, 0);
    ::DestroyWindow(Control(dialog, kNutrientList));
    // This fills the 30 lines again with the list control gone. The copy text and the mode must
    // still come out complete, and the missing device context must be reported one time for the
    // whole fill.
    display.ShowMode(kPerPortion, FALSE);
    EXPECT_EQ(CopyLines(display.copy_text(), display.heading_text()).size(), 30u) << "the copy text is whole";
    EXPECT_EQ(display.amount_mode(), kPerPortion);
  });
  EXPECT_GT(measured, 0);
  EXPECT_EQ(BoxesWith(driver_, "Kein DC"), 1) << "once for the fill, not for each of its 30 lines";
}

TEST_F(DisplayWindow, AModeSwitchWithoutRedrawingPaintsTheWindowAgainWhenTheListIsFilled) {
  FoodstuffItems().Add(MemoryItem("C100100", Values(5)));
  Run([](HWND dialog, CKDNutDlg& display) {
    display.ShowMode(kPerPortion, TRUE);
    // Redrawing must be on again after the switch, or the window would keep its old picture while
    // the list already holds the new lines.
    EXPECT_TRUE(window::IsRedrawOn(dialog));
    EXPECT_EQ(Lines(dialog, kNutrientList).size(), 5u);
    // With one item the heading gives the portion's weight; a comparison reads "Menge / Portion"
    // in the same mode, since its amounts stand in the header row.
    EXPECT_EQ(Text(dialog, kValueHeading), "Menge / 0,15 kg");
  });
}

}  // namespace
