/*
 * Covers the settings that hold lists: texts, colours and numbers, the recent search list with its
 * reordering, and the reading and writing of the plan part. A list lies in the file as numbered
 * keys starting at 0, and loading ends at the first key that is absent or empty. Several tests
 * follow from that rule, since a gap hides whatever comes after it. Tests set a list through the
 * store, then check the raw keys or reload with KTReadIniFiles and compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "settings/settings_ids.h"
#include "settings_test_support.h"

using namespace settings_test;

namespace {

// Copies the entries out as std::string, so a comparison does not depend on later changes to the
// store's own list. A list pointer left null counts as empty.
std::vector<std::string> Texts(LONG id) {
  CPointerArray* entries = nullptr;
  EXPECT_EQ(0, KTGetIniList(id, &entries)) << id;
  std::vector<std::string> texts;
  for (int i = 0; entries && i < entries->GetCount(); ++i)
    texts.emplace_back(static_cast<const CString*>(entries->GetAt(i))->c_str());
  return texts;
}

// Owns the CStrings a caller hands to KTSetIniList.
struct Source {
  explicit Source(std::vector<std::string> texts) {
    for (const std::string& text : texts) strings.emplace_back(text.c_str());
    // Pointers are taken only once the vector is complete, because growing it would move the
    // strings and leave the array pointing at freed memory.
    for (CString& text : strings) array.Add(&text);
  }
  // The array points into this vector: adding a string later, or using a copy of a Source after
  // the original is gone, would break those pointers.
  std::vector<CString> strings;
  CPointerArray array;
};

std::string RecentFile(const std::vector<std::string>& entries) {
  std::string text = "[recent search list 2]\r\n";
  for (std::size_t i = 0; i < entries.size(); ++i) text += "Entry_" + std::to_string(i) + "=" + entries[i] + "\r\n";
  return text;
}

TEST(ListSettings, EveryTextListIsEmptyInAnEmptyFileAndReadsBackWhatWasSet) {
  StartWith("");
  for (const tamsil::ListSetting& row : tamsil::ListSettings()) {
    if (row.kind != tamsil::ListKind::text) continue;
    EXPECT_TRUE(Texts(row.id).empty()) << row.id;
    // The id in the first entry makes each list's content different, so two lists sharing the same
    // keys would show up after the reload.
    Source source({"a " + std::to_string(row.id), "b"});
    ASSERT_EQ(0, KTSetIniList(row.id, &source.array)) << row.id;
  }
  KTReadIniFiles();
  for (const tamsil::ListSetting& row : tamsil::ListSettings()) {
    if (row.kind != tamsil::ListKind::text) continue;
    EXPECT_EQ((std::vector<std::string>{"a " + std::to_string(row.id), "b"}), Texts(row.id)) << row.id;
  }
  EXPECT_EQ("b", Raw("display analysis", "col1"));
  EXPECT_EQ("b", Raw("print result", "Footer_1"));
  CPointerArray* entries = nullptr;
  // The text getter refuses a colour list and an unknown id alike, and the text setter refuses a
  // number list.
  EXPECT_EQ(1, KTGetIniList(21000, &entries));
  EXPECT_EQ(1, KTGetIniList(20001, &entries));
  EXPECT_EQ(1, KTSetIniList(22000, nullptr));
}

TEST(ListSettings, LoadingStopsAtTheFirstEmptyKey) {
  StartWith("[recent search list 2]\r\nEntry_0=one\r\nEntry_1=\r\nEntry_2=three\r\n");
  EXPECT_EQ((std::vector<std::string>{"one"}), Texts(20000));
}

TEST(ListSettings, SavingAShorterListDeletesTheKeyAfterItsEnd) {
  StartWith(RecentFile({"1", "2", "3", "4", "5"}));
  Source source({"x", "y"});
  ASSERT_EQ(0, KTSetIniList(20000, &source.array));
  // Only the key right after the new end is deleted. Entry_3 and Entry_4 stay in the file, but
  // loading stops at the missing Entry_2 and does not reach them.
  EXPECT_EQ("<missing>", Raw("recent search list 2", "Entry_2"));
  EXPECT_EQ("4", Raw("recent search list 2", "Entry_3"));
  KTReadIniFiles();
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Texts(20000));
}

TEST(ListSettings, AnEmptyEntryIsLeftOutSoThatTheOthersSurvive) {
  StartWith("");
  // Written as an empty key, the middle entry would end the list on the next load and lose
  // "third". It is skipped on saving and the rest move up.
  Source source({"first", "", "third"});
  ASSERT_EQ(0, KTSetIniList(20006, &source.array));
  LONG changed = -1;
  ASSERT_EQ(0, KTAddToARecentList(20000, "", &changed));
  ASSERT_EQ(0, KTAddToARecentList(20000, "apple", &changed));
  KTReadIniFiles();
  EXPECT_EQ((std::vector<std::string>{"first", "third"}), Texts(20006));
  EXPECT_EQ((std::vector<std::string>{"apple"}), Texts(20000));
}

TEST(ListSettings, TheRecentListMovesAKnownTextAndDropsTheThirtyFirst) {
  StartWith(RecentFile({"pear", "plum", "Apple", "fig"}));
  LONG changed = -1;
  // The comparison ignores case and surrounding blanks. The entry already stored moves to the
  // front with its own spelling, "Apple", and changed is 1; once it stands in front, adding it
  // again gives 0.
  ASSERT_EQ(0, KTAddToARecentList(20000, "  apple\t", &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ((std::vector<std::string>{"Apple", "pear", "plum", "fig"}), Texts(20000));
  EXPECT_EQ("Apple", Raw("recent search list 2", "Entry_0"));
  ASSERT_EQ(0, KTAddToARecentList(20000, "APPLE", &changed));
  EXPECT_EQ(0, changed);
  EXPECT_EQ(1, KTAddToARecentList(20002, "x", &changed));

  std::vector<std::string> thirty;
  // The list is full with t0 to t29. A new text pushes out t29, leaving t28 last and the count at
  // 30.
  for (int i = 0; i < 30; ++i) thirty.push_back("t" + std::to_string(i));
  StartWith(RecentFile(thirty));
  ASSERT_EQ(0, KTAddToARecentList(20000, " new ", &changed));
  const std::vector<std::string> texts = Texts(20000);
  ASSERT_EQ(30u, texts.size());
  // Blanks are ignored for comparing only; a new text is stored as it was given.
  EXPECT_EQ(" new ", texts.front());
  EXPECT_EQ("t28", texts.back());
  EXPECT_EQ("<missing>", Raw("recent search list 2", "Entry_30"));
}

TEST(ListSettings, ColourAndNumberListsParseAndWriteTheirValues) {
  StartWith("[PC]\r\nB1_0=255, 128,0\r\nB1_1=  1,2\r\n[output options]\r\nHL_0=-5\r\nHL_1=12abc\r\n");
  CPointerArray* colors = nullptr;
  ASSERT_EQ(0, KTGetIniRGBList(21000, &colors));
  ASSERT_EQ(2, colors->GetCount());
  // The colour sits in the pointer value itself, with red in the lowest byte: 255,128,0 becomes
  // 0x0080FF. A missing part counts as 0, so "1,2" becomes 0x000201.
  EXPECT_EQ(0x0080FFu, static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(colors->GetAt(0))));
  EXPECT_EQ(0x000201u, static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(colors->GetAt(1))));
  // With no source list the setter saves what the store already holds, which rewrites the loose
  // spellings in a uniform form.
  ASSERT_EQ(0, KTSetIniRGBList(21000, nullptr));
  EXPECT_EQ("255,128,0", Raw("PC", "B1_0"));
  EXPECT_EQ("1,2,0", Raw("PC", "B1_1"));
  CPointerArray* numbers = nullptr;
  ASSERT_EQ(0, KTGetIniLongList(22000, &numbers));
  ASSERT_EQ(2, numbers->GetCount());
  EXPECT_EQ(-5, static_cast<LONG>(reinterpret_cast<INT_PTR>(numbers->GetAt(0))));
  CPointerArray values;
  values.Add(reinterpret_cast<void*>(INT_PTR(7)));
  ASSERT_EQ(0, KTSetIniLongList(22000, &values));
  EXPECT_EQ("7", Raw("output options", "HL_0"));
  EXPECT_EQ("<missing>", Raw("output options", "HL_1"));
  EXPECT_EQ(1, KTGetIniRGBList(22000, &numbers));
}

TEST(ListSettings, AFailedSaveIsReported) {
  StartWith("");
  setenv("QUILLAR_SETTINGS_FILE", (std::string(getenv("QUILLAR_ROOT")) + "/missing/Quillar1.INI").c_str(), 1);
  tamsil::ForgetLocalSettingsFile();
  Source source({"x"});
  EXPECT_EQ(2, KTSetIniList(20004, &source.array));
  // The store takes the new list even though saving it failed.
  EXPECT_EQ((std::vector<std::string>{"x"}), Texts(20004));
  unsetenv("QUILLAR_SETTINGS_FILE");
  tamsil::ForgetLocalSettingsFile();
}

TEST(ListSettings, ALongEntryIsCutToTheSavedLength) {
  StartWith("");
  Source source({std::string(300, 'x')});
  ASSERT_EQ(0, KTSetIniList(20005, &source.array));
  KTReadIniFiles();
  // The 300 characters come back as 255 after the reload.
  EXPECT_EQ((std::vector<std::string>{std::string(255, 'x')}), Texts(20005));
}

TEST(PlanPart, WritingWithTheFlagSetLeavesTheNutrientListsAlone) {
  // ZZZZ is a marker: writing the nutrient lists would replace it, while the other keys checked
  // below must be written.
  StartWith("[Nutrient Config]\r\nOn_0_0=ZZZZ\r\n");
  ASSERT_EQ(0, KTSetIniString(10159, "4096"));
  KTWriteIniFilesPlan(1);
  EXPECT_EQ("ZZZZ", Raw("Nutrient Config", "On_0_0"));
  EXPECT_EQ("4096", Raw("output options", "Plan to Word Flags"));
  EXPECT_EQ("yes", Raw("output options", "calories"));
  EXPECT_EQ("2", Raw("plan copy", "options"));
  // Both values go straight to the file, so they can reach the store only through
  // KTReadIniFilesPlan.
  WritePrivateProfileString("output options", "Plan modul show 100 g", "yes", tamsil::LocalSettingsFile());
  WritePrivateProfileString("recent search list 2", "Entry_0", "from the plan", tamsil::LocalSettingsFile());
  KTReadIniFilesPlan();
  EXPECT_EQ(1, KTGetIniIntegerSimple(10083));
  EXPECT_EQ((std::vector<std::string>{"from the plan"}), Texts(20000));
}

}  // namespace
