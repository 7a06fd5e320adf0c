// The plan-item cache over the stored plans: the tests over all plans that fill it, the key changes that
// use it, and the recipes listed from a plan.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "brunok/clients.h"
#include "brunok/key_maintenance.h"
#include "brunok/sessions.h"
#include "common/lists/shop_list_item.h"
#include "plans/plan_item_cache.h"
#include "plans/plan_item_tests.h"
#include "plans/plan_key_changes.h"
#include "plans/stored_plan.h"
#include "plans_support.h"
#include "win/interaction.h"

using namespace plans_test;

namespace {

CFK Own() { return nutrient_fixture::Own(2, "2000001"); }
CFK Recipe(const char* code) { return nutrient_fixture::Recipe(2, code); }
// Another client than session_, with the same session number 0001, so the two keys differ in the
// client number alone.
CFK SecondSession() {
  CFK key;
  key.SetParts('C', "A0", "00000002", "0001");
  return key;
}

// Asks whether a stored plan uses the key; found and text optionally receive the plan's key and
// its printed form. The first call on an empty cache also walks the plans and completes the cache,
// so many tests call it just for that and ignore the answer.
LONG Uses(const CFK& key, CFK* found = nullptr, char* text = nullptr) {
  return TestAllPlanItems({0, 0, &key, 3, found, text});
}

// Starts each test with two stored plans and an empty cache. Most tests first complete the cache
// with Uses(Own()), then change plans or keys, and check that cache and stored rows still agree.
class PlanItemCache : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    StorePlans();
  }
  // The cache goes first because Store does not tell it about the new plans; a cache left complete
  // would keep answering for the old ones.
  void StorePlans() {
    plan_cache::Delete();
    // Client 1: recipe R1 twice and an own food; client 2: R1 and flour.
    Store(session_,
          {Headline("Montag"), Item(portion_fixture::R1(), 100), Item(Own(), 20), Item(portion_fixture::R1(), 50)});
    Store(SecondSession(), {Item(portion_fixture::R1(), 80), Item(portion_fixture::Flour(), 30)});
  }
  // The cache is reached through free functions and is no member of the fixture, so it would
  // otherwise carry its entries into the next test.
  void TearDown() override {
    plan_cache::Delete();
    PlanTest::TearDown();
  }
  // Reads the stored plan, not the cache. A food appears as key:amount and a headline as # with
  // its text.
  static std::vector<std::string> Keys(const CFK& session) { return Shape(*StoredPlan(session)); }
};

TEST_F(PlanItemCache, AFirstTestCompletesTheCacheAndTheNextLoadsNoPlan) {
  EXPECT_EQ(1, Uses(Own()));
  EXPECT_TRUE(plan_cache::IsComplete());
  // Recipes and own foods are cached, foods of the food table are not.
  EXPECT_EQ(2, BrunokGetRBPAllItemNumber());
  // A plan changed behind the cache's back by this process is not read again.
  Store(session_, {Item(portion_fixture::Sugar(), 10)});
  // The stored plan now holds only sugar, yet the answer is still 1: a complete cache answers from
  // its entries without reading the rows.
  EXPECT_EQ(1, Uses(Own()));
  // Flour is in the second client's plan, but foods of the food table are not cached, so a
  // complete cache answers 0 for them.
  EXPECT_EQ(0, Uses(portion_fixture::Flour()));
}

// R1 is used by both clients, and the plan recorded first is the one named. Without a plan
// variable the text becomes a question mark.
TEST_F(PlanItemCache, TheAnswersOfACompleteCache) {
  Uses(Own());
  const struct {
    const char* what;
    CFK key;
    bool ask_plan;
    int text_room;
    LONG found;
    const char* text;
  } cases[] = {
      {"the first plan recorded for the key", portion_fixture::R1(), true, 32, 1, "C A0 00000001 0001"},
      {"no plan key asked for", portion_fixture::R1(), false, 32, 1, "?"},
      {"a text longer than the room left", portion_fixture::R1(), true, 10, 1, "          "},
      {"an unused key", Recipe("0100003"), true, 32, 0, "                                "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFK plan;
    char text[40] = {};
    // The blanks mark the room offered, and the zeros behind them end the string. The plan's text
    // has 18 characters, so it fits into 32 blanks; with 10 the buffer stays as it was.
    std::memset(text, ' ', c.text_room);
    EXPECT_EQ(c.found, Uses(c.key, c.ask_plan ? &plan : nullptr, text));
    EXPECT_STREQ(c.text, text);
    if (c.found && c.ask_plan) {
      EXPECT_EQ(session_, plan);
    }
  }
}

// The cache starts with two entries, R1 and the own food. Taking the own food out of its only plan
// leaves one; R1 survives the removal of the first session because the second still uses it, and
// goes with that one.
TEST_F(PlanItemCache, RemovingPlansKeepsTheCacheTrue) {
  Uses(Own());
  const CFK own = Own();
  BrunokRemoveRecipeFromPlan(&session_, &own);
  EXPECT_EQ(1, BrunokGetRBPAllItemNumber()) << "the own food's only plan went, and its entry with it";
  EXPECT_EQ(0, Uses(Own()));
  plan_cache::RemoveSession(session_);
  EXPECT_EQ(1, Uses(portion_fixture::R1())) << "the second client still uses R1";
  plan_cache::RemoveSession(SecondSession());
  EXPECT_EQ(0, BrunokGetRBPAllItemNumber());

  plan_cache::Delete();
  // Scans just one plan after the cache was deleted, so the cache is partly filled. Removing a
  // session from it must not make it pass for complete, or plans not yet scanned would count as
  // not using a key.
  ScanStoredPlanForKey(0, session_, Own(), 3, 1);
  plan_cache::RemoveSession(session_);
  EXPECT_FALSE(plan_cache::IsComplete()) << "a cache still filling stays so";
}

// R1 is still found afterwards, because only the deleted session's share of the entry goes.
TEST_F(PlanItemCache, DeletingASessionTakesItOutOfTheCache) {
  Uses(Own());
  ASSERT_EQ(1, BrunokDeleteSession(nullptr, &session_));
  EXPECT_EQ(0, Uses(Own()));
  EXPECT_EQ(1, Uses(portion_fixture::R1()));
}

// Each case completes the cache, makes one change and then compares the plans listed for the own
// food. A copy has to add a plan, while a move or renumbering has to replace the old one.
TEST_F(PlanItemCache, CopiesMovesAndRenumberingsHereKeepTheCacheTrue) {
  // Without a session argument the session part is four blanks, which makes the key name a whole
  // client.
  const auto key = [](const char* number, const char* session = "    ") {
    CFK k;
    k.SetParts('C', "A0", number, session);
    return k;
  };
  const CFK client = key("00000001"), second = key("00000002"), free_client = key("00000009");
  const struct {
    const char* what;
    std::function<LONG()> change;
    std::vector<std::string> plans;  // those the cache names for the own food afterwards
  } cases[] = {
      {"a session copied to another client",
       [&] {
         CFK target = second;
         return BrunokCopySession(nullptr, &session_, &target, 0, 0, 0, nullptr);
       },
       {"C A0 00000001 0001", "C A0 00000002 0002"}},
      {"a session moved to another client",
       [&] {
         CFK target = second;
         return BrunokMoveSession(nullptr, &session_, &target, 0);
       },
       {"C A0 00000002 0002"}},
      {"a session renumbered",
       [&] {
         const CFK to = key("00000001", "0005");
         return BrunokChangeSession(nullptr, &session_, &to);
       },
       {"C A0 00000001 0005"}},
      {"a client copied",
       [&] {
         CFK target = free_client;
         return BrunokCopyClient(&client, &target, 0, 0, nullptr, 0, nullptr);
       },
       {"C A0 00000001 0001", "C A0 00000009 0001"}},
      {"a client moved",
       [&] {
         CFK target = free_client;
         return BrunokMoveClient(&client, &target, 0, 0, nullptr, 0);
       },
       {"C A0 00000009 0001"}},
      {"a client renumbered",
       [&] { return BrunokChangeClient(&client, &free_client, 0, 0, nullptr); },
       {"C A0 00000009 0001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from newly created tables, since the one before has added, moved or
    // renumbered rows.
    for (LONG id : {kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    // Both clients get a session 0001. That is why a session copied or moved to the second client
    // arrives as 0002, while client 00000009 has no row and takes 0001 unchanged.
    for (const CFK& owner : {client, second}) {
      CKundeRec row(1);
      const ClientParts parts = ClientParts::Of(owner);
      row.InitNew(parts.type, parts.provider, parts.number);
      ASSERT_EQ(1, row.Insert());
      CSitzungRec session(1);
      session.InitNew(parts.SessionKey("0001"));
      ASSERT_EQ(1, session.Insert());
    }
    StorePlans();
    // The cache must be complete before the change; otherwise a later walk could find the right
    // plans even if the change had not updated it.
    Uses(Own());
    ASSERT_EQ(1, c.change());
    // Checked before the lookup, so that the entry read next comes from the cache as the change
    // left it and not from a new walk.
    ASSERT_TRUE(plan_cache::IsComplete());
    const RBCacheEntry* entry = plan_cache::Find(Own());
    ASSERT_NE(nullptr, entry);
    std::vector<std::string> plans;
    for (const CFK& plan : entry->plans) plans.push_back((plan.GetKeyText() + " " + plan.GetVersion()).str());
    // Sorted because the order in which plans are recorded is not part of what is tested.
    std::sort(plans.begin(), plans.end());
    EXPECT_EQ(c.plans, plans);
  }
}

// Saving through CStoredPlan tells the complete cache about the added recipe, so the next question
// finds it. A plain Store, as in the first test, does not.
TEST_F(PlanItemCache, APlanSavedHereAfterCompletionIsKnownAtOnce) {
  Uses(Own());
  {
    CSitzungRec session(1);
    ASSERT_TRUE(SessionPartsOf(SecondSession()).FindSessionIn(session));
    CStoredPlan stored(0);
    ASSERT_NE(nullptr, stored.Load(session));
    stored.Plan()->AppendChain(Item(Recipe("0100003"), 40));
    ASSERT_EQ(1, stored.Save(session));
  }
  CFK plan;
  EXPECT_EQ(1, Uses(Recipe("0100003"), &plan));
  EXPECT_EQ(SecondSession(), plan);
}

TEST_F(PlanItemCache, APlanAnotherProcessSavedAfterCompletionIsFound) {
  Uses(Own());
  // The child works on its own copy of the memory, so nothing it does can reach the parent's
  // cache; only the changed row can tell the parent of the new plan.
  const pid_t child = fork();
  if (child == 0) {
    // The other program stores a plan that uses R3; the fork's tables are all closed here.
    CVelmoMain plan;
    plan.AppendChain(Item(Recipe("0100003"), 40));
    CSitzungRec session(1);
    // _exit ends the child without running the test program's exit handlers or its remaining
    // tests. Codes 1 and 2 tell a session not found from a failed write.
    if (!SessionPartsOf(SecondSession()).FindSessionIn(session)) _exit(1);
    CMemFile file(Archived(plan));
    session.Plan.SetSize(0);
    session.Plan.ReadFromFile(file);
    _exit(session.Modify() ? 0 : 2);
  }
  int status = 0;
  // The parent has to wait, or it might ask before the row is written.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(1, Uses(Recipe("0100003")));
}

// With an incomplete cache the key change walks the plans and rewrites them at once. With a
// complete one it is only queued, and ChangeAllPlanItemsFromCache carries it out. Both ways must
// end in the same plans.
TEST_F(PlanItemCache, AKeyChangeLeavesTheSamePlansWithAnIncompleteAndACompleteCache) {
  const CFK renamed = Recipe("0100009");
  ChangeKeyInAllPlans(0, portion_fixture::R1(), renamed, 0, nullptr, nullptr);
  // Keeps the result of the immediate change as the measure for the queued one further down.
  const std::vector<std::string> at_once[] = {Keys(session_), Keys(SecondSession())};
  EXPECT_EQ((std::vector<std::string>{"#Montag", "0100009:100", "2000001:20", "0100009:50"}), at_once[0]);
  EXPECT_EQ(1, Uses(renamed)) << "the walk filled the cache under the new key";
  EXPECT_EQ(0, Uses(portion_fixture::R1()));

  // Puts the old keys back and empties the cache; the call after it completes the cache, which
  // selects the queued way.
  StorePlans();
  Uses(Own());
  ChangeKeyInAllPlans(0, portion_fixture::R1(), renamed, 0, nullptr, nullptr);
  EXPECT_EQ(Shape(*Unarchived(StoredBytes(session_))), Keys(session_));
  EXPECT_EQ((std::vector<std::string>{"#Montag", "0100001:100", "2000001:20", "0100001:50"}), Keys(session_))
      << "queued only";
  EXPECT_EQ(0, ChangeAllPlanItemsFromCache(0, 0, nullptr, nullptr));
  EXPECT_EQ(at_once[0], Keys(session_));
  EXPECT_EQ(at_once[1], Keys(SecondSession()));
  EXPECT_EQ(1, Uses(renamed));
  EXPECT_EQ(0, Uses(portion_fixture::R1()));
}

// Queued changes exist only beside the cache until they are written, so deleting the cache has to
// apply them first or they would be lost.
TEST_F(PlanItemCache, WaitingKeyChangesReachThePlansWhenTheCacheIsDeleted) {
  Uses(Own());
  ChangeKeyInAllPlans(0, Own(), nutrient_fixture::Own(2, "2000009"), 0, nullptr, nullptr);
  BrunokDeleteRBCache();
  EXPECT_EQ((std::vector<std::string>{"#Montag", "0100001:100", "2000009:20", "0100001:50"}), Keys(session_));
}

TEST_F(PlanItemCache, APlanThatCannotBeSavedStaysListedUnderTheOldKey) {
  Bytes cut = StoredBytes(SecondSession());
  cut.resize(cut.size() - 12);  // R1 is read, the flour row is damaged: the plan is only a part
  StoreBytes(SecondSession(), cut);
  Uses(Own());
  ChangeKeyInAllPlans(0, portion_fixture::R1(), Recipe("0100009"), 0, nullptr, nullptr);
  win::RecordingSink sink;
  // The failed save raises this message box, and the sink answers it with OK. Any other box would
  // turn up in unexpected().
  sink.AnswerBox("Fehler beim \xC4ndern von mehreren Schl\xFCssel II in Plan C  A0  00000002  0001", IDOK);
  win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(1, ChangeAllPlanItemsFromCache(0, 0, nullptr, nullptr)) << "the failure reaches the caller";
  EXPECT_TRUE(sink.unexpected().empty());
  CFK plan;
  // At first R1 was recorded for both plans. The first plan now has the new key, so the one still
  // named is the second, which could not be saved.
  EXPECT_EQ(1, Uses(portion_fixture::R1(), &plan));
  EXPECT_EQ(SecondSession(), plan);
  // The damaged row keeps its bytes; saving the part that was read would have lost the rest for
  // good.
  EXPECT_EQ(cut, StoredBytes(SecondSession()));
}

// One of the two sessions has no plan bytes, so the full list has two keys and the list of
// sessions with plans has one. The keys belong to the lists and are released through
// KLRemoveClientList2, which also empties the array.
TEST_F(PlanItemCache, TheSessionKeyListsAndCounts) {
  CPointerArray all, with_plans;
  Store(session_, CVelmoMain());
  // An empty plan document still has bytes; a session without any stored plan is left out.
  {
    CSitzungRec session(1);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
    session.Plan.SetSize(0);
    ASSERT_EQ(1, session.Modify());
  }
  EXPECT_EQ(1, KLGetClientList2_All(&all));
  EXPECT_EQ(1, KLGetClientList2_PlanOnly(&with_plans));
  EXPECT_EQ(2, all.GetCount());
  ASSERT_EQ(1, with_plans.GetCount());
  EXPECT_EQ(SecondSession(), *static_cast<CFK*>(with_plans.GetAt(0)));
  EXPECT_EQ(1, KLRemoveClientList2(&all));
  EXPECT_EQ(0, all.GetCount());
  KLRemoveClientList2(&with_plans);
  EXPECT_EQ(1, KLGetClientList2(nullptr));
  EXPECT_EQ(2, BrunokGetAllSitzungNumber());
}

// Rows of amount 0 do not count: 0, 40 has one row with an amount, and 0, 40, 0, 5 reaches the
// second at its fourth row.
TEST_F(PlanItemCache, TheAmountsCheckSetsTwoAmountsOnlyAtTheSecondRowWithAmount) {
  const struct {
    std::vector<double> amounts;
    LONG has, two;
  } cases[] = {{{0, 40}, 1, 0}, {{0, 40, 0, 5}, 1, 1}, {{0}, 0, 0}};
  for (const auto& c : cases) {
    CVelmoMain plan;
    for (double amount : c.amounts) plan.AppendChain(Item(portion_fixture::Sugar(), amount));
    // The check reports this header value as the number of persons: 3 persons over the 7 days set
    // by the caller give 21 person-days.
    plan.m_header.m_nValue1 = 3;
    Store(session_, plan);
    CSitzungRec session(0);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
    StoredPlanAmounts check;
    check.days = 7;
    CheckStoredPlanAmounts(0, session, check);
    EXPECT_EQ(c.has, check.has_amounts);
    EXPECT_EQ(c.two, check.has_two_amounts);
    EXPECT_EQ(3, check.persons);
    EXPECT_DOUBLE_EQ(21.0, check.person_days);
  }
}

}  // namespace
