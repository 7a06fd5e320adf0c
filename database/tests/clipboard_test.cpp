/*
 * Checks the process-wide list of copied foods and recipes that the KLClip functions keep, and the
 * way it reaches the system clipboard as text. The fixture empties the list and resets what
 * emptying leaves behind, because the state belongs to the process and not to a test object. One
 * test walks through the list's rules as a chain of steps that build on each other. The others
 * cover the text copy read back through Qt and through the gui layer, the release of the items
 * when the library ends, and the sort order of keys with bytes above 0x7F.
 */
#include "gui_display/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <string>

#include "brunok/clipboard.h"
#include "brunok/engine.h"
#include "clipboard/item_clipboard.h"
#include "framework/ansi_literal.h"
#include "gui_display/application.h"

namespace {

CFK Food(const char* ident) {
  CFK key;
  key.SetParts('B', "LS", ident, nullptr);
  return key;
}

// The clipboard is the process's: every test starts with an empty one, whatever ran before.
class ItemClipboardTest : public ::testing::Test {
 protected:
  // KLClipRemoveAll clears the items, the cut mode and the plan module flag but keeps the mode and
  // the changed flag, so those two are reset by calls of their own.
  void SetUp() override {
    KLClipRemoveAll();
    KLClipSetMode(0);
    KLClipResetChangeForPlanmodul();
  }
};

}  // namespace

TEST_F(ItemClipboardTest, KeepsItsItemsByTheRulesOfTheForms) {
  const CFK higher = Food("B123457"), lower = Food("B123456"), third = Food("C000001");
  CClipItem row;
  row.Name = "Zeile";
  row.Text2 = "zweiter";
  row.Value3 = 2.5;
  row.Extra = 9;
  row.Info.Text5 = "info";
  struct Step {
    const char* what;
    std::function<LONG()> act;
    LONG expected;
  };
  // The order of the steps matters, since each runs on the list the steps before it left. Adding
  // returns the new item's index: higher gets 0, lower 1, third 2. Sorting makes it lower, higher,
  // third, and removing index 0 then moves higher to 0. Where a step adds two results, both count:
  // an absent key gives -1 from KLClipFindIndex plus 0 from KLClipFind.
  const Step steps[] = {
      {"a null key adds nothing", [] { return KLClipAdd(nullptr, "x"); }, -1},
      {"... and the count stays", [] { return KLClipGetSize(); }, 0},
      {"the first of none is null", [] { return KLClipFindFirst() == nullptr; }, 1},
      {"so is the next one", [] { return KLClipFindNext() == nullptr; }, 1},
      {"an empty copy does nothing", [] { return KLClipCopyTo(); }, 0},
      {"descending keys: the higher first", [&] { return KLClipAdd(&higher, "hoch"); }, 0},
      {"... then the lower", [&] { return KLClipAdd2(&lower, "tief", 4); }, 1},
      {"sorted, the key added second is found first", [&] { return KLClipSort(), KLClipFindIndex(&lower); }, 0},
      {"... and its extra value kept", [&] { return KLFindItem(&lower)->Extra; }, 4},
      {"a row record is copied whole", [&] { return KLClipAddI(&third, &row); }, 2},
      {"... with the key given", [&] { return KLFindItem(&third)->Info.Text5 == "info" && KLClipFind(&third); }, 1},
      {"the iteration starts at the first item", [&] { return KLClipFindFirstItem() == KLFindItem(&lower); }, 1},
      {"... and goes on in list order", [&] { return KLClipFindNext() == KLFindItem(&higher); }, 1},
      {"... to the third", [&] { return KLClipFindNextItem()->Extra; }, 9},
      {"... and ends with null", [] { return KLClipFindNext() == nullptr; }, 1},
      {"... after which no iteration runs", [] { return KLClipFindNext() == nullptr; }, 1},
      {"an index at the count removes nothing", [] { return KLClipRemoveAt(3), KLClipGetSize(); }, 3},
      {"a negative one neither", [] { return KLClipRemoveAt(-1), KLClipGetSize(); }, 3},
      {"an index inside closes the gap", [&] { return KLClipRemoveAt(0), KLClipFindIndex(&higher); }, 0},
      {"absent keys are not found", [&] { return KLClipFindIndex(&lower) + KLClipFind(&lower); }, -1},
      {"a null key is never found", [] { return KLClipFindIndex(nullptr) + KLClipFind(nullptr); }, -1},
      {"modes are kept", [] { return KLClipSetMode(7) + KLSetCutMode(1); }, 8},
      {"the plan module's flags too", [] { return KLSetPlanModul(), KLClipSetChangeForPlanmodul(), 1; }, 1},
      {"emptying", [] { return KLClipRemoveAll(), KLClipGetSize(); }, 0},
      {"... keeps the mode", [] { return KLClipGetMode(); }, 7},
      {"... and the changed flag", [] { return KLClipChangedForPlanmodul(); }, 1},
      {"... but clears the cut mode and the plan module", [] { return KLGetCutMode() + KLGetPlanModul(); }, 0},
      {"the changed flag is reset", [] { return KLClipResetChangeForPlanmodul(), KLClipChangedForPlanmodul(); }, 0},
      {"the owner window is stored", [] { return static_cast<LONG>(KLClipSetHwnd(0x1000005)); }, 0x1000005},
  };
  // EXPECT lets the chain run on after a mismatch, so one wrong step can make later ones fail too;
  // look at the first failure.
  for (const Step& step : steps) EXPECT_EQ(step.expected, step.act()) << step.what;
}

TEST_F(ItemClipboardTest, CopiesItsItemsAsTextLinesToTheSystemClipboard) {
  // Qt's clipboard can only be reached once an application object exists.
  gui::EnsureApplication();
  const CFK cheese = Food("B123456");
  CFK bread;
  bread.SetParts('R', "A0", "0100042", nullptr);
  ASSERT_EQ(0, KLClipAdd(&cheese, "Käse"_ansi));
  ASSERT_EQ(1, KLClipAdd(&bread, "Brot"));
  KLClipCopyTo();
  // Each item is one line of key text, tab and name, and an empty line ends the list. Qt shows it
  // as Unicode with plain line feeds, while GetClipboardText below returns the same text in the
  // ANSI code page with CR LF.
  EXPECT_EQ(QString::fromUtf8("B LS B123456\tKäse\nR A0 0100042\tBrot\n\n"), QGuiApplication::clipboard()->text());
  CString text;
  ASSERT_TRUE(gui::GetClipboardText(text));
  EXPECT_EQ(std::string("B LS B123456\tK\xE4se\r\nR A0 0100042\tBrot\r\n\r\n"), text.str());
  EXPECT_EQ(0u, GetOpenClipboardWindow());
}

TEST_F(ItemClipboardTest, TheLibrarysEndFreesTheItemsAndKeepsTheValuesBesideThem) {
  const CFK cheese = Food("B123456");
  ASSERT_EQ(0, KLClipAdd(&cheese, "K\xE4se"));
  // The same key may stand in the list twice: the second add gets index 1 instead of finding the
  // first.
  ASSERT_EQ(1, KLClipAdd(&cheese, "noch einmal"));
  KLClipSetMode(6);
  KLSetCutMode(1);
  // Starts an iteration on purpose, so that the freeing happens while a position in the list is
  // still held.
  ASSERT_NE(nullptr, KLClipFindFirst());
  FreeItemClipboard();
  EXPECT_EQ(0, KLClipGetSize());
  EXPECT_EQ(nullptr, KLClipFindNext()) << "no iteration runs over freed items";
  EXPECT_EQ(6, KLClipGetMode());
  EXPECT_EQ(1, KLGetCutMode());
  FreeItemClipboard();  // the end and the engine's exit may both call it
  ASSERT_EQ(0, KLClipAdd(&cheese, "neu"));
  KLBDEExit();
  EXPECT_EQ(0, KLClipGetSize());
}

// As a signed char 0xE4 would be -28 and sort before the digits. As unsigned bytes the order is
// 0x30, 0x5A, 0xE4, so the expected indexes are 0, 1 and 2, and the search has to compare the same
// way as the sort to find them.
TEST_F(ItemClipboardTest, KeyTextsSortAndAreFoundAsUnsignedBytes) {
  const CFK umlaut = Food("B12345\xE4"), letter = Food("B12345Z"), digit = Food("B123450");
  for (const CFK* key : {&umlaut, &digit, &letter}) KLClipAdd(key, "");
  KLClipSort();
  EXPECT_EQ(0, KLClipFindIndex(&digit));
  EXPECT_EQ(1, KLClipFindIndex(&letter));
  EXPECT_EQ(2, KLClipFindIndex(&umlaut)) << "byte 0xE4 after Z";
  EXPECT_EQ(1, KLClipFind(&umlaut));
}
