// The sports modifiers of the sport module as the host's flat records.

#include <fstream>
#include <string>

#include "engine_host.h"

namespace engine_host {
namespace {

// Reads the sports as flat records through the host and compares them with the module's data,
// including a formula too long for its field. Tests look a sport up by its exact name, not by its
// place in the list, and a missing name gives null, which they assert against before going on. The
// records hang in a list object owned by the test, and the host's remove function has to empty it
// at the end.
const SportsDisplayRecord* Named(const CPointerArray& list, const char* name) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const auto* record = static_cast<const SportsDisplayRecord*>(list.GetAt(i));
    if (std::string(record->m_name) == name) return record;
  }
  return nullptr;
}

// The index is not checked here, so callers assert the number of texts first.
const SportsTextEntry* Text(const SportsDisplayRecord& record, int i) {
  return static_cast<const SportsTextEntry*>(record.m_texts.GetAt(i));
}

using SportsFromTheModule = EngineHost;

TEST_F(SportsFromTheModule, EverySportBecomesARecord) {
  auto* all = ORVENAL(Lib(), KZFuzzyDietGetAllSportsDisp);
  auto* remove = ORVENAL(Lib(), KZFuzzyDietRemoveAllSportsDisp);
  CPointerArray list;
  LONG count = 0;
  // The count comes back beside the list and has to agree with it.
  EXPECT_EQ(0, all(&list, &count));
  EXPECT_GE(count, 3);
  EXPECT_EQ(count, list.GetCount());
  const SportsDisplayRecord* cycling = Named(list, "Radfahren");
  ASSERT_NE(nullptr, cycling);
  EXPECT_EQ(1, cycling->m_id);
  ASSERT_EQ(2, cycling->m_texts.GetCount());
  EXPECT_EQ(101, Text(*cycling, 0)->m_number);
  // The first text is the variant's label, the second its formula.
  EXPECT_STREQ("gemaechlich", Text(*cycling, 0)->m_text1);
  EXPECT_STREQ("DURATION*WEIGHT*560", Text(*cycling, 1)->m_text2);
  EXPECT_EQ(0, cycling->m_activities.GetCount());
  const SportsDisplayRecord* running = Named(list, "Laufen");
  ASSERT_NE(nullptr, running);
  EXPECT_EQ(1, running->m_single) << "a sport with a speed";
  EXPECT_DOUBLE_EQ(1.5, running->m_ranges[0]);
  EXPECT_DOUBLE_EQ(2.8, running->m_ranges[4]);
  ASSERT_EQ(2, running->m_levels.GetCount());
  const auto* unit = static_cast<const SportsLevelEntry*>(running->m_levels.GetAt(0));
  EXPECT_STREQ("km/h", unit->m_text);
  // 3.6 km/h is 1 m/s; taken as m/s, the range from 1.5 to 2.8 reads as 5.4 to 10.08 km/h.
  EXPECT_DOUBLE_EQ(3.6, unit->m_value);
  ASSERT_EQ(1, running->m_texts.GetCount()) << "no variants: one formula";
  // A sport without variants still has one text entry for its formula, marked by the number -1.
  EXPECT_EQ(-1, Text(*running, 0)->m_number);
  // Empties the list but leaves the list object to the caller.
  EXPECT_EQ(0, remove(&list));
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(-9999, remove(nullptr));
  EXPECT_EQ(-9999, all(nullptr, &count));
}

TEST_F(SportsFromTheModule, AClientsSportsCarryTheirPerson) {
  const LONG id = ORVENAL(Lib(), KZGetGroupsForCDAndCreateNewClient)(420, 0, 165, 60000, nullptr);
  auto* sports = ORVENAL(Lib(), KDFuzzyDietGetSportsForCustData);
  CPointerArray list;
  LONG count = 0;
  EXPECT_EQ(0, sports(id, &list, &count));
  EXPECT_EQ(count, list.GetCount());
  EXPECT_GE(count, 3);
  // The list still holds the records of the first call, which the release at the end frees.
  EXPECT_EQ(-9999, sports(id + 1, &list, &count));
  EXPECT_EQ(-9999, sports(id, nullptr, &count));
  ORVENAL(Lib(), KZFuzzyDietRemoveAllSportsDisp)(&list);
}

// A sports file whose formula is longer than the record's field.
class LongSportsTexts : public EngineHost {
 protected:
  void Modules() override {
    // Comes first, so that the sports file written below replaces the installed one.
    InstallModules();
    // 17 characters and 26 additions of 11 make 303, cut back to 300.
    formula_ = "DURATION*WEIGHT*1";
    while (formula_.size() < 300) formula_ += "+DURATION*1";
    formula_.resize(300);
    while (formula_.back() == '+' || formula_.back() == '*') formula_.pop_back();
    std::ofstream(AliasFolder(":GMO:") / "SPORT.S", std::ios::trunc)
        << "ID1 7\r\nNAME1 GERMAN Rudern\r\nICON BIKE\r\nFORMULA " << formula_ << "\r\n";
  }
  std::string formula_;
};

TEST_F(LongSportsTexts, ASecondTextIsCutToItsField) {
  CPointerArray list;
  LONG count = 0;
  ASSERT_EQ(0, ORVENAL(Lib(), KZFuzzyDietGetAllSportsDisp)(&list, &count));
  const SportsDisplayRecord* rowing = Named(list, "Rudern");
  ASSERT_NE(nullptr, rowing);
  ASSERT_EQ(1, rowing->m_texts.GetCount());
  // Makes sure the formula really exceeds the field, or the cut would not be tested.
  ASSERT_GT(formula_.size(), 255u);
  // The field is read as a C string, so the 255 characters must also be terminated.
  EXPECT_EQ(formula_.substr(0, 255), Text(*rowing, 0)->m_text2);
  ORVENAL(Lib(), KZFuzzyDietRemoveAllSportsDisp)(&list);
}

}  // namespace
}  // namespace engine_host
