/*
 * Tests how the food filter reads a plan: as the foods of a plan stored for a session, as the rows
 * of a plan still open in memory, and as rows marked because a search found them. The open plan is
 * handed over once as a pointer that the filter module keeps, and the later calls for listing and
 * marking work on it. The lists they fill hold entries that go back through the module's own
 * release call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "common/filter/result_list_entry.h"
#include "plans_support.h"
#include "win/interaction.h"

namespace {

using plans_test::Headline;
using plans_test::Item;

// Turns the list into texts of type, key and amount and releases its entries, so the tests can
// pass the same array to the next call. The first eight characters of the raw key text are skipped
// and the amount loses its decimals: flour of 50 g becomes "B:B101001:50".
std::vector<std::string> Entries(CPointerArray& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetCount(); ++i) {
    const auto* entry = static_cast<const FoodAmountEntry*>(list.GetAt(i));
    texts.push_back(std::string(1, entry->key.GetTypeChar()) + ":" + (entry->key.RawText() + 8) + ":" +
                    std::to_string(int(entry->amount)));
  }
  KLGetQPLANRemoveList(&list);
  return texts;
}

class QuickPlan : public plans_test::PlanTest {
 protected:
  // An open plan lives inside a test's body and is gone by now, so the pointer to it must be
  // dropped before another test runs.
  void TearDown() override {
    KLFoodstuffFilterSetQPlan(nullptr);
    PlanTest::TearDown();
  }
};

// The plan module's side: rows of the open plan, sorted by key text, and a result list of the filter.
struct OpenPlan {
  // The list points at the entries and the entries point at the items, which are owned here.
  std::vector<std::unique_ptr<CPlanFoodItem>> items;
  std::vector<QPlanEntry> entries;
  CPointerArray list;
  QPlan plan;

  OpenPlan(std::initializer_list<std::pair<CFK, double>> rows) {
    for (const auto& [key, amount] : rows) items.emplace_back(Item(key, amount));
    // The entries get their final number before the loop, because the list keeps their addresses
    // and a growing vector would move them.
    entries.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      entries[i].item = items[i].get();
      list.Add(&entries[i]);
    }
    plan.entries = &list;
  }
  std::vector<LONG> Marks() const {
    std::vector<LONG> marks;
    for (const auto& item : items) marks.push_back(item->m_nFilterMark);
    return marks;
  }
};

// Owns its entries, including those a test adds to the list after construction: the destructor
// releases whatever the list holds then.
struct ResultList {
  CPointerArray list;
  ResultList(std::initializer_list<CFK> keys) {
    for (const CFK& key : keys) list.Add(CKLFResultListEntry::New(key, "x"));
  }
  ~ResultList() {
    for (int i = 0; i < list.GetCount(); ++i)
      CKLFResultListEntry::Delete(static_cast<CKLFResultListEntry*>(list.GetAt(i)));
  }
};

}  // namespace

TEST_F(QuickPlan, TheFoodsOfAStoredPlanComeAsTypeBKeysWithTheirAmounts) {
  // Two of the five rows are headlines, which leaves three foods. Sugar with amount 0 counts until
  // the positive-only flag drops it, giving 2.
  Store(session_, {Headline("Montag"), Item(portion_fixture::Flour(), 50), Item(portion_fixture::Sugar(), 0),
                   Headline("Dienstag"), Item(portion_fixture::R1(), 120)});
  // The same key parts under type E must find the same plan.
  CFK as_food = session_;
  as_food.SetParts('E', "A0", "00000001", "0001");
  for (const CFK& key : {session_, as_food}) {
    CPointerArray list;
    EXPECT_EQ(3, KLGetQPLANbyFK(0, &key, &list, 0)) << key.RawText();
    EXPECT_EQ((std::vector<std::string>{"b:B101001:50", "b:S101001:0", "b:0100001:120"}), Entries(list));
    EXPECT_EQ(2, KLGetQPLANbyFK(0, &key, &list, 1)) << "positive only";
    Entries(list);
  }
  EXPECT_EQ(0, KLGetQPLANbyFK(0, &session_, nullptr, 0));
}

TEST_F(QuickPlan, ASessionKeyWithoutItsSessionPartIsReportedAndFindsNothing) {
  Store(session_, {Item(portion_fixture::Flour(), 50)});
  // Without a fourth part the key names a client but no session.
  CFK bare;
  bare.SetParts('C', "A0", "00000001", nullptr);
  win::RecordingSink sink;
  sink.AnswerBox("Fehler bei KLGetQPLANbyFK: '", IDOK);
  win::ScopedInteractionSink scope(sink);
  CPointerArray list;
  EXPECT_EQ(0, KLGetQPLANbyFK(0, &bare, &list, 0));
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(CString("Fehler bei KLGetQPLANbyFK: '") + bare.RawText() + "'", sink.boxes()[0].text);
  EXPECT_TRUE(sink.unexpected().empty());
}

TEST_F(QuickPlan, TheOpenPlanIsStoredAndItsRowsListed) {
  EXPECT_EQ(nullptr, KLFoodstuffFilterGetQPlan());
  CPointerArray list;
  KLGetQPLAN(&list, 0);
  EXPECT_EQ(0, list.GetCount()) << "no plan handed over";
  // Key types are kept here, unlike in the stored plan, where even a recipe comes back as type b.
  OpenPlan open{{portion_fixture::Flour(), 50}, {CFK("1234567", 'b'), 0}, {portion_fixture::R1(), 10}};
  EXPECT_EQ(&open.plan, KLFoodstuffFilterSetQPlan(&open.plan));
  EXPECT_EQ(&open.plan, KLFoodstuffFilterGetQPlan());
  KLGetQPLAN(&list, 0);
  EXPECT_EQ((std::vector<std::string>{"B:B101001:50", "b:1234567:0", "R:0100001:10"}), Entries(list));
  KLGetQPLAN(&list, 1);
  EXPECT_EQ(2u, Entries(list).size()) << "positive only";
  KLGetQPLANRemoveList(nullptr);
}

TEST_F(QuickPlan, ASearchMarksThePlanRowsItFound) {
  const CFK flour = portion_fixture::Flour(), sugar = portion_fixture::Sugar(), curd = portion_fixture::Curd();
  // Flour stands in three rows, one of them with amount 0, because marks belong to rows and not to
  // foods: one found key can mark several rows, and positive-only leaves the second one out.
  OpenPlan open{{flour, 50}, {flour, 0}, {flour, 30}, {sugar, 20}};
  KLFoodstuffFilterSetQPlan(&open.plan);
  const struct {
    const char* what;
    std::vector<CFK> found;
    LONG positive_only;
    std::vector<CFK> within;
    bool use_within;
    std::vector<LONG> marks;
    LONG flag;
  } cases[] = {
      {"every flour row", {flour}, 0, {}, false, {1, 1, 1, 0}, 1},
      {"positive only", {flour, sugar}, 1, {}, false, {1, 0, 1, 1}, 1},
      {"within a list without flour", {flour, sugar}, 0, {curd, sugar}, true, {0, 0, 0, 1}, 1},
      {"nothing of the plan", {curd}, 0, {}, false, {0, 0, 0, 0}, 0},
  };
  // The rounds share one open plan, so a search has to clear the marks of the one before: the last
  // case finds curd, which the plan lacks, and must wipe sugar's mark and the flag. In the third
  // case flour is found but missing from the inner list, so sugar alone is marked.
  for (const auto& c : cases) {
    ResultList found{};
    for (const CFK& key : c.found) found.list.Add(CKLFResultListEntry::New(key, "x"));
    ResultList within{};
    for (const CFK& key : c.within) within.list.Add(CKLFResultListEntry::New(key, "x"));
    KLFilterResultInQPlan(&found.list, c.positive_only, c.use_within ? &within.list : nullptr);
    EXPECT_EQ(c.marks, open.Marks()) << c.what;
    EXPECT_EQ(c.flag, open.plan.found) << c.what;
  }
  // An empty result changes neither marks nor flag.
  ResultList first{flour};
  // Leaves known marks behind, so that the two calls below can show that they touch nothing.
  KLFilterResultInQPlan(&first.list, 0, nullptr);
  ResultList none{};
  KLFilterResultInQPlan(&none.list, 0, nullptr);
  KLFilterResultInQPlan(nullptr, 0, nullptr);
  EXPECT_EQ((std::vector<LONG>{1, 1, 1, 0}), open.Marks());
  EXPECT_EQ(1, open.plan.found);
}
