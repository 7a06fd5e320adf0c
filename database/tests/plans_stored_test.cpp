// The plan stored in a session row: loaded, unfolded and written back by CStoredPlan, the operations on
// it, and the diary export's meal codes.
#include <climits>

#include "brunok/plans.h"
#include "common/arrays/growable_arrays.h"
#include "common/lists/shop_list_item.h"
#include "plans/stored_plan.h"
#include "plans_support.h"
#include "records/protocol_recs.h"

using namespace plans_test;

namespace {

// A row whose archive record cannot be written.
class UnwritableNode : public CPlanNode {
 public:
  // Fails only for a visitor that writes the archive; other visitors pass through to the base
  // class, so the plan can still be walked and unfolded.
  int Accept(CPlanNodeVisitor& visitor) override {
    if (visitor.AsArchiveContext()) throw CArchiveException(CArchiveException::generic);
    return CPlanNode::Accept(visitor);
  }
};

class StoredPlans : public PlanTest {};

// A plan that is loaded and saved without a change must come back byte for byte. ExpandAll runs in
// between to show that unfolding this plan leaves no trace in the archive.
TEST_F(StoredPlans, AFixturePlanLoadedExpandedAndSavedIsTheSameBytes) {
  const Bytes stored = Fixture("codes_v3.vmo");
  StoreBytes(session_, stored);
  {
    CSitzungRec session(1);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
    CStoredPlan plan(0);
    ASSERT_NE(nullptr, plan.Load(session));
    EXPECT_EQ(session_, plan.Key());
    plan.ExpandAll();
    EXPECT_EQ(1, plan.Save(session));
  }
  EXPECT_EQ(stored, StoredBytes(session_));
}

TEST_F(StoredPlans, ExpandingUnfoldsEveryHeadline) {
  StoreBytes(session_, Fixture("folded.vmo"));
  // The tests here open the session record with 0 when they only read it, and with 1 when they go
  // on to save.
  CSitzungRec session(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
  CStoredPlan plan(0);
  ASSERT_NE(nullptr, plan.Load(session));
  plan.ExpandAll();
  for (CPlanNode* node = plan.Plan()->GetFirst(); node; node = node->GetNext()) {
    // Other rows fail the cast and are skipped, as only headlines can be folded.
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) {
      EXPECT_FALSE(headline->IsFolded());
    }
  }
}

// Save returns 1 when no plan was loaded, as there is nothing to write, and 0 when writing the
// archive fails. In both cases the stored bytes must stay the same, so the archive has to be
// complete before the row is touched.
TEST_F(StoredPlans, SavesThatCannotStoreTheWholePlanKeepTheRow) {
  Store(session_, {Headline("Montag"), Item(portion_fixture::Flour(), 50)});
  const Bytes before = StoredBytes(session_);
  const struct {
    const char* what;
    bool load;
    void (*spoil)(CVelmoMain&);
    BOOL result;
  } cases[] = {
      {"no plan loaded", false, nullptr, 1},
      {"the archive fails", true, [](CVelmoMain& p) { p.AppendChain(new UnwritableNode); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSitzungRec session(1);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
    CStoredPlan plan(0);
    // The first case skips Load and has no spoil function, so Save meets an object without a plan.
    if (c.load) {
      ASSERT_NE(nullptr, plan.Load(session));
    }
    if (c.spoil) c.spoil(*plan.Plan());
    EXPECT_EQ(c.result, plan.Save(session));
    EXPECT_EQ(before, StoredBytes(session_));
  }
}

// Load still returns the rows it could read and marks the plan as cut short. Save must then refuse
// with 0, because writing the shorter plan would replace rows that were never read.
TEST_F(StoredPlans, APlanReadOnlyInPartIsNotSavedOverTheWholeOne) {
  Store(session_, {Headline("Montag"), Item(portion_fixture::Flour(), 50), Item(portion_fixture::Sugar(), 20)});
  Bytes cut = StoredBytes(session_);
  cut.resize(cut.size() - 12);
  StoreBytes(session_, cut);
  CSitzungRec session(1);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
  CStoredPlan plan(0);
  ASSERT_NE(nullptr, plan.Load(session));
  EXPECT_TRUE(plan.Plan()->IsCutShort());
  EXPECT_EQ(0, plan.Save(session));
  EXPECT_EQ(cut, StoredBytes(session_));
}

// The new rows go behind the two already stored, under a headline of their own, so the plan grows
// from two rows to six.
TEST_F(StoredPlans, AppendingTheProtocolAddsAHeadlineAndOneRowPerConsumptionRow) {
  // The session's protocol: curd 200 g, an own food 50 g, and flour 30 g at the end.
  ASSERT_TRUE(portion_fixture::Eats("00000001", 3, portion_fixture::Flour(), 0, 0));
  Store(session_, {Item(portion_fixture::Sugar(), 20), Item(portion_fixture::Flour(), 40)});
  CVerzehrRec consumption(0);
  // The result counts the three consumption rows added, not the headline.
  EXPECT_EQ(3, StoredPlanOperation(0, session_, nullptr, &consumption, 1, 7, 0));
  auto plan = StoredPlan(session_);
  ASSERT_TRUE(plan);
  EXPECT_EQ((std::vector<std::string>{"S101001:20", "B101001:40", "#Aus dem Verzehr:", "M101001:200", "2000002:50",
                                      "B101001:100"}),
            Shape(*plan));
  // The headline is the third node, after the two rows that were there before.
  auto* headline = dynamic_cast<CPlanHeadlineItem*>(plan->GetFirst()->GetNext()->GetNext());
  ASSERT_TRUE(headline);
  EXPECT_EQ(1, headline->m_nLevel);
  EXPECT_EQ(9, headline->m_wFlags);
  EXPECT_EQ(14, headline->m_wDays);
}

// With no plan stored the result is 0, with or without a cursor. Once there is a plan, a missing
// cursor gives -1 for operations 6 and 7, and the plan keeps its single row.
TEST_F(StoredPlans, OperationsWithoutAPlanOrACursorDoNothing) {
  CVerzehrRec consumption(1);
  EXPECT_EQ(0, StoredPlanOperation(0, session_, nullptr, &consumption, 1, 6, 0));
  EXPECT_EQ(0, StoredPlanOperation(0, session_, nullptr, nullptr, 1, 6, 0));
  EXPECT_EQ(0, StoredPlanOperation(0, session_, nullptr, &consumption, 1, 9, 0));
  Store(session_, {Item(portion_fixture::Sugar(), 20)});
  EXPECT_EQ(-1, BrunokGetRezListFromPlan(0, &session_, nullptr, 1, 6, 0));
  EXPECT_EQ(-1, BrunokGetRezListFromPlan(0, &session_, nullptr, 1, 7, 0));
  EXPECT_EQ(1u, Shape(*StoredPlan(session_)).size()) << "the plan stays as it was";
}

// Operations 2 and 5 take over the entries made with new, delete them and empty the array, so the
// caller must not delete them again. Neither needs a session key, and operation 2 accepts a
// missing list.
TEST_F(StoredPlans, FreeingARecipeListDeletesItsEntries) {
  for (LONG operation : {2, 5}) {
    CPointerArray list;
    list.Add(new ShopListItem);
    list.Add(new ShopListItem);
    EXPECT_EQ(0, BrunokGetRezListFromPlan(0, nullptr, &list, 0, operation, 0));
    EXPECT_EQ(0, list.GetCount());
  }
  EXPECT_EQ(0, BrunokGetRezListFromPlan(0, nullptr, nullptr, 0, 2, 0));
}

// Day type 0 with meal 0 has the valid code 0, so a caller must test for -1 to spot a wrong pair.
// Day types -1 and 5 and meal 7 lie outside; day type 4 and meal 6 still have codes.
TEST(MealCodes, DayTypeByMealAndNothingOutside) {
  const struct {
    int day_type, meal;
    LONG code;
  } cases[] = {{0, 0, 0},  {1, 1, 11}, {2, 0, 3},  {2, 5, 52}, {3, 6, 63}, {4, 2, 25},
               {1, 3, 30}, {4, 6, 64}, {5, 0, -1}, {0, 7, -1}, {-1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(c.code, MealCode(c.day_type, c.meal)) << c.day_type << "/" << c.meal;
}

}  // namespace
