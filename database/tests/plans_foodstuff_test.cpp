// A stored plan asked for as a foodstuff (keys E and H): its summary, the mixture written as its cache
// entry, the lines with their allergen flags, and the entry reused while it is clean.
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/planner.h"
#include "brunok/plans.h"
#include "plans/plan_summary.h"
#include "plans_support.h"
#include "recipes/amount_ranges.h"
#include "records/lm_cache_rec.h"

using namespace plans_test;

namespace {

// The list number under which SetUp clears the nutrient flags and then sets them for ZK and ZE,
// the two codes whose values Ask picks out.
constexpr DWORD kList = 1;

// Flour contains one allergen, sugar another.
CAlFlags Marked(int word, DWORD bit) {
  // The bit goes in before UpdateTexts because SetUp writes the flags to the food table as
  // m_contains_text; a text made earlier would lack the bit.
  CAlFlags flags;
  flags.m_contains[word] |= bit;
  flags.UpdateTexts();
  return flags;
}
// The two bits lie in different words, so their union differs from either food's own flags and a
// mix-up shows in SameWords.
const CAlFlags kFlourFlags = Marked(1, 0x10), kSugarFlags = Marked(2, 0x20);

// Builds the expected flags of a mixture on a copy, so neither operand changes. The selector bits
// are set after the OR, on the merged words.
CAlFlags Union(const CAlFlags& a, const CAlFlags& b) {
  CAlFlags flags = a;
  flags.OrWith(b);
  flags.SetSelectorBits();
  return flags;
}

// Compares the four contains and the four traces words. The flag texts are left out, so a
// difference in text alone does not fail a test.
bool SameWords(const CAlFlags& a, const CAlFlags& b) {
  for (int i = 0; i < 4; ++i)
    if (a.m_contains[i] != b.m_contains[i] || a.m_traces[i] != b.m_traces[i]) return false;
  return true;
}

// What one request left behind, copied out so that a test can look at it after the record is gone.
// zk and ze start at -1 to tell a code that was not delivered from a value of 0.
struct Request {
  LONG count = 0;
  double zk = -1, ze = -1, reference = 0;
  std::string name;
  LONG persons = 0;
  std::vector<PlanLine> lines;
};

// Runs plan requests against a food table in which flour and sugar carry the flags above. A test
// stores a plan under session_, asks for it through plan_, and then looks at the returned values
// or at the cache row.
class PlansAsFoods : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    KNutSetFlagGlobal(kList, 0);
    for (const char* code : {"ZK", "ZE"}) KNutSetFlagAt(code, kList, 1);
    nutrient_fixture::WriteFoodTable(
        nutrient_fixture::Foods(), {},
        {{"B101001", kFlourFlags.m_contains_text.c_str()}, {"S101001", kSugarFlags.m_contains_text.c_str()}});
  }

  // Takes a record through its whole life: made for the key, filled with nutrients, copied into a
  // Request and given back. With with_lines false a null list is passed, and the returned lines
  // stay empty.
  static Request Ask(const CFK& key, LONG merge, bool with_lines = true) {
    FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
    CPointerArray lines;
    Request r;
    r.count = KLFoodstuffGetNutrients("", record, with_lines ? &lines : nullptr, merge);
    for (LONG i = 0; i < r.count; ++i) {
      const FoodstuffNutrientEntry& e = record->m_entries[i];
      if (std::string(e.m_code) == "ZK") r.zk = e.m_value;
      if (std::string(e.m_code) == "ZE") r.ze = e.m_value;
    }
    r.reference = record->m_reference_amount;
    r.name = record->m_name.str();
    r.persons = record->m_persons;
    // Checked while the record still exists: the request has to have dropped its summary by the
    // time it returns.
    EXPECT_EQ(nullptr, record->m_plan_summary) << "the summary lives for one request";
    // The list holds bare pointers that the caller must delete, so each line is copied by value
    // first.
    for (int i = 0; i < lines.GetCount(); ++i) {
      auto* line = static_cast<PlanLine*>(lines.GetAt(i));
      r.lines.push_back(*line);
      delete line;
    }
    // Called with the record and no key, the same function takes the record back. Nothing may read
    // it from here on, which is why r was filled before.
    KLFoodstuffNewFoodList(record, nullptr);
    return r;
  }

  static bool HasCacheRow(const CFK& key) {
    CLmCacheRec rows(0);
    return rows.Find(key) != 0;
  }

  // Has the same parts as session_ but type letter E, so plans stored under session_ are the ones
  // requested here.
  const CFK plan_ = PlanKey('E');
  static CFK PlanKey(char type) {
    CFK key;
    key.SetParts(type, "A0", "00000001", "0001");
    return key;
  }
};

// Merging joins the two flour items into one amount, 100 + 50 = 150, while the summary still lists
// both lines. The nutrient value refers to 100 g and so does not grow with the 150 g.
TEST_F(PlansAsFoods, MergingGivesOneEntryPerFoodAndTheMixtureOfTheWholeAmount) {
  Store(session_, {Item(portion_fixture::Flour(), 100), Item(portion_fixture::Flour(), 50)});
  const std::unique_ptr<PlanSummary> summary = BuildPlanSummary(0, session_, 1);
  ASSERT_EQ(1u, summary->amounts.size());
  EXPECT_DOUBLE_EQ(150, summary->amounts[0]->m_amount);
  EXPECT_EQ(2u, summary->lines.size());
  EXPECT_DOUBLE_EQ(150, summary->total);

  const Request r = Ask(plan_, 1);
  EXPECT_DOUBLE_EQ(70000, r.zk) << "flour alone, per 100 g";
  EXPECT_DOUBLE_EQ(150, r.reference);
}

// Without merging, the headline keeps an entry of its own among the amounts, hence three for two
// foods. Equal amounts make ZK the plain mean: flour's 70000 and sugar's 100000 give 85000.
TEST_F(PlansAsFoods, WithoutMergingAHeadlineLineCarriesTheFlagsOfTheItemsBelowIt) {
  Store(session_, {Headline("Montag", 7), Item(portion_fixture::Flour(), 100), Item(portion_fixture::Sugar(), 100)});
  const std::unique_ptr<PlanSummary> summary = BuildPlanSummary(0, session_, 0);
  ASSERT_EQ(3u, summary->amounts.size());
  EXPECT_EQ('U', summary->amounts[0]->m_key.GetTypeChar());
  EXPECT_STREQ("U00", summary->amounts[0]->m_key.RawText());
  EXPECT_EQ(7, KLGetRecoDaysForActualPlan()) << "the most days a headline gives";

  const Request r = Ask(plan_, 0);
  EXPECT_DOUBLE_EQ(85000, r.zk) << "half flour, half sugar";
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ(1, r.lines[0].m_headline);
  EXPECT_EQ("Montag", r.lines[0].m_text.str());
  // The headline's key has type b in the returned lines, but type U in the summary's amounts.
  EXPECT_EQ('b', r.lines[0].m_key.GetTypeChar());
  EXPECT_TRUE(SameWords(Union(kFlourFlags, kSugarFlags), r.lines[0].m_flags));
  EXPECT_EQ(0, r.lines[1].m_headline);
  EXPECT_EQ(portion_fixture::Flour(), r.lines[1].m_key);
  EXPECT_TRUE(SameWords(kFlourFlags, r.lines[1].m_flags));
  EXPECT_TRUE(SameWords(kSugarFlags, r.lines[2].m_flags));
  CLmCacheRec row(0);
  ASSERT_TRUE(row.Find(plan_));
  EXPECT_TRUE(SameWords(Union(kFlourFlags, kSugarFlags), row.Flags)) << "the plan's entry has the union";
  SetPlanHeadlineLevel(0);
}

// The sugar line stands under the headline with 0 g, so the headline's union holds flour's flags
// alone, although the sugar line still shows its own.
TEST_F(PlansAsFoods, AFoodOfNoAmountKeepsItsOwnFlagsAndLeavesTheHeadlinesUnion) {
  Store(session_, {Headline("Montag"), Item(portion_fixture::Sugar(), 0), Item(portion_fixture::Flour(), 100)});
  const Request r = Ask(plan_, 0);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_TRUE(SameWords(kFlourFlags, r.lines[0].m_flags)) << "the headline";
  EXPECT_TRUE(SameWords(kSugarFlags, r.lines[1].m_flags)) << "the food of 0 g";
  EXPECT_DOUBLE_EQ(70000, r.zk) << "sugar adds nothing";
}

// The own food adds 100 g to the total but no values: flour's 10000 ZE per 100 g is spread over
// 200 g and gives 5000.
TEST_F(PlansAsFoods, AnOwnFoodWithoutNutrientsCountsOnlyInTheTotal) {
  Store(session_, {Item(portion_fixture::Flour(), 100), Item(nutrient_fixture::Own(2, "4900001"), 100)});
  const Request r = Ask(plan_, 1);
  EXPECT_DOUBLE_EQ(5000, r.ze) << "half of flour's protein, nothing of the empty food";
  EXPECT_DOUBLE_EQ(200, r.reference);
}

// Follows one cache entry through its states: stale before the first request, clean after it,
// still clean after repeated requests, and stale again once the key is marked dirty.
TEST_F(PlansAsFoods, AClientPlanTakesTheClientsLabelAndIsBuiltOnceWhileClean) {
  Store(session_, {Item(portion_fixture::Flour(), 100)});
  EXPECT_EQ(1, IsPlanCacheRowStale(plan_));
  const Request first = Ask(plan_, 0);
  EXPECT_EQ("Anna Muster", first.name);
  EXPECT_EQ(1u, first.lines.size());
  EXPECT_EQ(0, IsPlanCacheRowStale(plan_)) << "found under its whole E key text";

  FoodstuffNutrients record;
  record.m_key = plan_;
  EXPECT_EQ(0, PreparePlanNutrients(0, &record, 0)) << "no summary for a clean entry";
  EXPECT_EQ(nullptr, record.m_plan_summary);
  // Without a line list the clean entry still delivers the nutrient value.
  const Request second = Ask(plan_, 0, false);
  EXPECT_DOUBLE_EQ(70000, second.zk);
  EXPECT_TRUE(second.lines.empty());
  EXPECT_EQ(1u, Ask(plan_, 0).lines.size()) << "a caller asking for the plan's lines gets them while clean too";
  EXPECT_EQ(0, IsPlanCacheRowStale(plan_));

  ASSERT_EQ(1, KLFoodstuffDirtyFK(&plan_));
  EXPECT_EQ(1, IsPlanCacheRowStale(plan_));
}

// A total of 0 g gives no mixture per 100 g, so no row is written and the request returns no
// entries. PreparePlanNutrients still attaches a summary, which the caller has to release;
// FreePlanSummary also resets the pointer.
TEST_F(PlansAsFoods, APlanOfNoAmountWritesNoEntryButKeepsItsSummary) {
  Store(session_, {Item(portion_fixture::Flour(), 0), Item(portion_fixture::Sugar(), 0)});
  FoodstuffNutrients record;
  record.m_key = plan_;
  ASSERT_EQ(1, PreparePlanNutrients(0, &record, 1));
  ASSERT_NE(nullptr, record.m_plan_summary);
  EXPECT_DOUBLE_EQ(0, record.m_plan_summary->total);
  FreePlanSummary(&record);
  EXPECT_EQ(nullptr, record.m_plan_summary);
  EXPECT_EQ(0, Ask(plan_, 1).count);
  EXPECT_FALSE(HasCacheRow(plan_));
}

// A return of 1 does not prove that a plan exists: the E and H keys get a summary without amounts,
// and only the food key returns 0.
TEST_F(PlansAsFoods, KeysWithoutAPlanGiveNoSummary) {
  const struct {
    const char* what;
    CFK key;
  } cases[] = {
      {"a food", portion_fixture::Flour()},
      {"a session without stored plan", PlanKey('E')},
      {"a catering-group plan that does not exist", PlanKey('H')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FoodstuffNutrients record;
    record.m_key = c.key;
    const int attached = PreparePlanNutrients(0, &record, 1);
    EXPECT_EQ(c.key.GetTypeChar() == 'B' ? 0 : 1, attached);
    // The food case may leave the pointer null. Where a summary is attached without a plan, the
    // record counts one person.
    if (record.m_plan_summary) {
      EXPECT_TRUE(record.m_plan_summary->amounts.empty());
      EXPECT_EQ(1, record.m_persons);
    }
    FreePlanSummary(&record);
  }
  // A key that is no plan key is reported as stale too, so 1 alone does not say that there is a
  // plan to rebuild.
  EXPECT_EQ(1, IsPlanCacheRowStale(portion_fixture::Flour()));
}

}  // namespace
