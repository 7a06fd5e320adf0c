// The plan's rows and container: headline sums, the operations on the current item and the marked run,
// the two progress variants of the archive and the plan module's amount reconciliation.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/plan/plan_progress.h"
#include "common/plan/velmo_main.h"
#include "plan_services.h"
#include "progress/recording_presenter.h"

namespace {

using Bytes = std::vector<BYTE>;

// The text is given whole: "BLS" padded to eight characters, then the code. The code's first
// letter is therefore at index 8 of the raw key and the last of its fifteen characters at index
// 14.
CFK Key(const char* text) {
  CFK key;
  key.SetFromText(text, 0);
  return key;
}

// The amount is set after construction, so it replaces whatever the constructor gave the row. The
// row is returned raw because the caller links it into a chain.
CPlanFoodItem* Row(const char* key, double amount) {
  auto* row = new CPlanFoodItem(Key(key));
  row->m_dAmount = amount;
  return row;
}

// A plan of rows named by their key's last character; "H" and "h" are headlines of levels 1 and 2.
std::unique_ptr<CVelmoMain> Plan(const std::string& layout) {
  auto plan = std::make_unique<CVelmoMain>();
  // Counts headlines only, so that their titles differ: "Hh" gives the titles H1 and h2.
  int n = 0;
  for (char c : layout) {
    if (c == 'H' || c == 'h')
      plan->AppendChain(
          new CPlanHeadlineItem(c == 'H' ? 1 : 2, CString(std::string(1, c) + std::to_string(++n)), 0, 0));
    else
      plan->AppendChain(Row((std::string("BLS     B12345") + c).c_str(), 10));
  }
  return plan;
}

// The chain as the letters of its rows and headlines, child chains in brackets.
std::string Shown(CPlanNode* chain) {
  std::string out;
  // Going back to the first sibling shows the whole chain whichever of its nodes is passed in.
  // Null gives an empty string.
  for (CPlanNode* node = chain ? chain->FirstSibling() : nullptr; node; node = node->GetNext()) {
    if (auto* row = dynamic_cast<CPlanFoodItem*>(node)) out += row->m_key.RawText()[14];
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
      out += headline->m_nLevel == 1 ? 'H' : 'h';
      // Only a folded headline holds its rows in a child chain. The rows of an open one stand
      // beside it and are printed by the loop itself.
      if (headline->IsFolded()) out += "[" + Shown(headline->GetChildren()) + "]";
    }
  }
  return out;
}

// Counts from 0 along the top chain, so rows folded into a headline are not counted and positions
// shift after a fold. The index must lie within the chain.
CPlanNode* Nth(CVelmoMain& plan, int index) {
  CPlanNode* node = plan.GetFirst();
  while (index-- > 0) node = node->GetNext();
  return node;
}

// A row gives its letter, any other node "H" and null "-", so that a plan without a current item
// can be compared as text too.
std::string Key14(CPlanNode* node) {
  auto* row = dynamic_cast<CPlanFoodItem*>(node);
  return row ? std::string(1, row->m_key.RawText()[14]) : node ? "H" : "-";
}

// The fake services, the choice of archive and the shared progress bar are static and outlive a
// test. Tear-down also runs after a failed ASSERT, so a test that switches the archive or creates
// the shared bar need not undo it itself.
class PlanRows : public testing::Test {
 protected:
  void SetUp() override {
    plan_test::Reset();
    CVelmoMain::UsePlanModuleArchive(false);
  }
  void TearDown() override {
    CVelmoMain::UsePlanModuleArchive(false);
    CPlanProgress::DeleteShared();
  }
};

// Each sum ends as a mean weighted by amount: 100 of {10, 20} and 300 of {30, 40} give (100*10 +
// 300*30) / 400 = 25 for the first value. A value missing from a row counts as 0 while the row's
// amount still weighs: (100*8 + 100*0) / 200 = 4. A total of 0 must give means of 0 rather than a
// division by 0.
TEST_F(PlanRows, HeadlinesSumTheirRowsWeightedByAmount) {
  const struct {
    const char* what;
    std::vector<std::pair<double, std::vector<double>>> rows;  // amount, nutrients
    double total;
    std::vector<double> means;
  } cases[] = {
      {"amounts 0", {{0, {5, 5}}, {0, {1}}}, 0, {0, 0}},
      {"equal lengths", {{100, {10, 20}}, {300, {30, 40}}}, 400, {25, 35}},
      {"a longer list later keeps the earlier sums", {{100, {10}}, {100, {30, 8}}}, 200, {20, 4}},
      {"a shorter list later counts its missing values as 0", {{100, {10, 8}}, {100, {30}}}, 200, {20, 4}},
      {"a row without values", {{100, {}}, {100, {6}}}, 200, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPlanHeadlineItem headline(1, "Tag", 0, 0);
    headline.m_sums.SetSize(7);  // sums of an earlier recalculation
    std::vector<std::unique_ptr<CPlanFoodItem>> rows;
    headline.BeginRecalc(nullptr);
    for (const auto& [amount, values] : c.rows) {
      // The fake food table is empty here, so the row starts without nutrients and holds just the
      // values added below.
      rows.push_back(std::make_unique<CPlanFoodItem>(Key("BLS     B123456")));
      rows.back()->m_dAmount = amount;
      for (double v : values) rows.back()->m_nutrients.Add(v);
      const int child_length = rows.back()->m_nutrients.GetCount();
      headline.AddChild(rows.back().get(), nullptr);
      EXPECT_EQ(child_length, rows.back()->m_nutrients.GetCount()) << "the child's list is never grown";
    }
    headline.EndRecalc(nullptr);
    EXPECT_EQ(int(c.rows.size()), headline.m_nCount);
    EXPECT_EQ(c.total, headline.m_dTotal);
    for (std::size_t i = 0; i < c.means.size(); ++i) EXPECT_DOUBLE_EQ(c.means[i], headline.m_sums.GetAt(int(i))) << i;
  }
}

// m_nCount covers the rows directly below a headline, so the outer one, whose only child is a
// headline, stays at 0. The weight is passed upwards all the same: 10 + 10 = 20 on both levels.
TEST_F(PlanRows, NestedHeadlinesCarryTheirWeightButNoRows) {
  auto plan = Plan("Hhab");
  CPlanHeadlineItem* inner = dynamic_cast<CPlanHeadlineItem*>(Nth(*plan, 1));
  // Folding goes from the inside out: the inner headline takes a and b, then the outer one takes
  // the inner headline with them.
  inner->Fold();
  auto* outer = dynamic_cast<CPlanHeadlineItem*>(plan->GetFirst());
  outer->Fold();
  plan->RecalcHeadlines(0);
  EXPECT_EQ(2, inner->m_nCount);
  EXPECT_EQ(20, inner->m_dTotal);
  EXPECT_EQ(0, outer->m_nCount);
  EXPECT_EQ(20, outer->m_dTotal);
}

TEST_F(PlanRows, CreationRefreshAndClone) {
  // Levels are held within 1 to 8, so 0 becomes 1 and 12 becomes 8.
  for (const auto& [given, level] : {std::pair{0, 1}, {1, 1}, {8, 8}, {12, 8}})
    EXPECT_EQ(level, CPlanHeadlineItem(given, "", 0, 0).m_nLevel) << given;
  // An empty title is replaced by a default. The literal is split after \xDC because the following
  // b and e are hex digits and would be read as part of the escape.
  EXPECT_EQ(
      "\xDC"
      "berschrift",
      CPlanHeadlineItem(1, "", 0, 0).m_strTitle.str());

  std::vector<double> many(250);
  // Each value equals its index, so finding 206 at index 206 shows that the surplus of the 250
  // values was dropped from the end and nothing was shifted.
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = double(i);
  plan_test::SetFoods({{"BLS     B123456", "Quark", "Becher", "Portion", 250, many}});
  CPlanFoodItem row(Key("BLS     B123456"));
  EXPECT_EQ(CPlanFoodItem::kMaxNutrients, row.m_nutrients.GetCount());
  EXPECT_EQ(206, row.m_nutrients.GetAt(206));
  EXPECT_EQ("Quark", row.Text(1).str());
  EXPECT_EQ("Portion", row.Text(3).str());
  EXPECT_EQ("Becher", row.Text(5).str());
  EXPECT_EQ(250, row.m_dBasePortion);
  EXPECT_EQ(std::numeric_limits<double>::max(), row.m_dUpper);
  EXPECT_EQ(3, row.m_nPopularity);

  // The constructor has already read the nutrients, so the reads so far are the baseline. The
  // database has not changed since then: Refresh must return null, read nothing more and keep the
  // text set by hand, whether or not it is given a variable.
  const int reads = plan_test::NutrientReads();
  row.Text(1) = "eigener Name";
  LONG off = 0;
  EXPECT_EQ(nullptr, row.Refresh(&off));
  EXPECT_EQ(nullptr, row.Refresh(nullptr));
  EXPECT_EQ(reads, plan_test::NutrientReads());
  EXPECT_EQ("eigener Name", row.Text(1).str());

  row.Text(2) = "Magerquark";
  row.m_dAmount = 125;
  std::unique_ptr<CPlanNode> clone(row.Clone());
  auto* copy = dynamic_cast<CPlanFoodItem*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(reads, plan_test::NutrientReads()) << "a clone reads nothing";
  EXPECT_EQ("Magerquark", copy->Text(2).str());
  EXPECT_EQ(125, copy->m_dAmount);
  EXPECT_EQ(row.m_nutrients.GetCount(), copy->m_nutrients.GetCount());
}

// Wrapping is not modular. From d, 5 steps forward in a plan of five would come back to d by
// modulo, but the move lands on a: a step past one end goes to the other end and stops there.
// Without wrapping it stays at the end it ran into.
TEST_F(PlanRows, MovesStopAtBothEndsOrWrap) {
  const struct {
    int start;
    int count;
    BOOL wrap;
    std::string lands;
  } cases[] = {
      {3, 5, FALSE, "e"}, {3, 5, TRUE, "a"},  {1, -5, FALSE, "a"}, {1, -5, TRUE, "e"},
      {2, 0, FALSE, "c"}, {0, 2, FALSE, "c"}, {4, -2, FALSE, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.count));
    auto plan = Plan("abcde");
    plan->m_pCurrent = Nth(*plan, c.start);
    EXPECT_EQ(c.lands, Key14(plan->Move(c.count, c.wrap)));
  }
}

// The neighbour on the chosen side becomes current: removing b and c from abcd gives d forward and
// a backward. At an end of the chain, where that side has no neighbour, the other side's is taken,
// and an emptied plan has no current item.
TEST_F(PlanRows, DeletingAndCuttingAtBothEndsBothWays) {
  const struct {
    const char* what;
    std::vector<int> marked;  // none: delete the current item
    int current;
    int backward;
    std::string left;
    std::string now;
    std::string cut;
  } cases[] = {
      {"delete first, forward", {}, 0, 0, "bcd", "b", ""},
      {"delete first, backward", {}, 0, 1, "bcd", "b", ""},
      {"delete last, forward", {}, 3, 0, "abc", "c", ""},
      {"delete last, backward", {}, 3, 1, "abc", "c", ""},
      {"delete middle, backward", {}, 1, 1, "acd", "a", ""},
      {"cut run at the start", {0, 1}, 1, 1, "cd", "c", "ab"},
      {"cut run at the end", {2, 3}, 2, 0, "ab", "b", "cd"},
      {"cut middle run, forward", {1, 2}, 2, 0, "ad", "d", "bc"},
      {"cut middle run, backward", {1, 2}, 1, 1, "ad", "a", "bc"},
      {"cut everything", {0, 1, 2, 3}, 0, 0, "", "-", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = Plan("abcd");
    // A row is marked by pointing its m_pMark at the plan.
    for (int i : c.marked) Nth(*plan, i)->m_pMark = plan.get();
    plan->m_pCurrent = Nth(*plan, c.current);
    CPlanNode* cut = nullptr;
    if (c.marked.empty())
      plan->DeleteCurrent(c.backward);
    else
      cut = plan->CutMarkedBlock(c.backward);
    EXPECT_EQ(c.left, Shown(plan->GetFirst()));
    EXPECT_EQ(c.now, Key14(plan->GetCurrent()));
    EXPECT_EQ(c.cut, Shown(cut));
    // The cut chain has left the plan, so it has to be freed here.
    if (cut) cut->DeleteList();
  }
}

// A mark somewhere in the plan is not enough: with a current and only b marked, both calls return
// null. Once b is current and c marked as well, the copy takes the run bc and leaves the plan as
// it was.
TEST_F(PlanRows, UnmarkedCurrentItemsNeitherCutNorCopy) {
  auto plan = Plan("abc");
  Nth(*plan, 1)->m_pMark = plan.get();
  plan->m_pCurrent = Nth(*plan, 0);
  EXPECT_EQ(nullptr, plan->CutMarkedBlock(0));
  EXPECT_EQ(nullptr, plan->CopyMarkedBlock());
  plan->m_pCurrent = Nth(*plan, 1);
  Nth(*plan, 2)->m_pMark = plan.get();
  CPlanNode* copy = plan->CopyMarkedBlock();
  EXPECT_EQ("bc", Shown(copy));
  EXPECT_EQ("abc", Shown(plan->GetFirst()));
  copy->DeleteList();
}

TEST_F(PlanRows, CountsAndCollectionsReachIntoFoldedHeadlines) {
  auto plan = Plan("Hahbcd");
  // The inner headline is folded first, while its position is still 2. It takes b, c and d, and
  // the outer one then takes a and the folded inner one.
  dynamic_cast<CPlanHeadline*>(Nth(*plan, 2))->Fold();
  dynamic_cast<CPlanHeadline*>(plan->GetFirst())->Fold();
  ASSERT_EQ("H[ah[bcd]]", Shown(plan->GetFirst()));
  // Null stands for the whole plan here: four rows and two headlines make 6. The collection below
  // takes rows only and so finds 4.
  EXPECT_EQ(6, plan->CountItems(nullptr));
  CPointerArray rows;
  EXPECT_EQ(4, plan->CollectFoodRows(&rows, plan->GetFirst()));
  EXPECT_EQ(0, plan->CollectFoodRows(nullptr, nullptr));

  auto mixed = std::make_unique<CVelmoMain>();
  // The keys are appended in descending order, so only a sort can bring them into the expected
  // one. The first literal is split because the digits after \xC4 would otherwise be read into the
  // escape.
  for (const char* key : {"BLS     \xC4"
                          "123456",
                          "BLS     Z123456", "BLS     A123456"})
    mixed->AppendChain(Row(key, 1));
  CPointerArray sorted;
  EXPECT_EQ(3, mixed->CollectAllFoodRows(&sorted));
  const char expected[] = {'A', 'Z', '\xC4'};
  // The byte \xC4 has to come after Z, so the keys are ordered by unsigned bytes. As a signed char
  // it would be negative and come first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(expected[i], static_cast<CPlanFoodItem*>(sorted.GetAt(i))->m_key.RawText()[8]);
}

TEST_F(PlanRows, AppendingToAnEmptyPlanLeavesNoCurrentItem) {
  CVelmoMain plan;
  EXPECT_EQ(nullptr, plan.RecalcHeadlines(1));
  plan.AppendChain(Row("BLS     B123456", 1));
  EXPECT_EQ(nullptr, plan.m_pCurrent);
  EXPECT_NE(nullptr, plan.RecalcHeadlines(1));
  EXPECT_EQ(0, plan.m_nMode) << "the mode word gets its value back";
}

// Types C and E both mark the key of type E, and type F marks the one of type H. The remaining
// fourteen characters are carried over unchanged.
TEST_F(PlanRows, PlanKeysMarkTheirPlansCacheEntry) {
  const struct {
    char type;
    const char* marked;
  } cases[] = {{'C', "EA012345678"}, {'F', "HA012345678"}, {'E', "EA012345678"}};
  for (const auto& c : cases) {
    // The fake collects keys until it is emptied, so each case clears the list to find exactly its
    // own.
    plan_test::DirtyKeys().clear();
    CFK key;
    key.SetParts(c.type, "A0", "12345678", "0001");
    EXPECT_EQ(1, MarkPlanDirty(key));
    ASSERT_EQ(1u, plan_test::DirtyKeys().size());
    EXPECT_EQ(std::string(c.marked) + "0001", plan_test::DirtyKeys()[0].RawText());
    EXPECT_EQ(c.marked[0], plan_test::DirtyKeys()[0].GetTypeChar());
  }
}

Bytes Written(const CVelmoMain& plan);

TEST_F(PlanRows, TheLibrariesBarOpensAbove128Items) {
  for (int rows : {128, 129}) {
    SCOPED_TRACE(rows);
    std::string layout(std::size_t(rows), 'a');
    auto plan = Plan(layout);
    // The recorder is not passed to the plan, so it has to exist before the writing starts.
    progress::RecordingPresenter bar;
    Written(*plan);
    if (rows == 128) {
      EXPECT_TRUE(bar.events.empty());
      continue;
    }
    ASSERT_EQ(2u, bar.events.size());
    EXPECT_EQ("open Plan speichern Teil 2|", bar.events[0]);
    EXPECT_EQ("close", bar.events[1]);
    // The count starts at 0, so 129 rows give the texts 0 to 128 and "129 / 129" is not shown.
    ASSERT_EQ(129u, bar.texts.size());
    EXPECT_EQ("0 / 129", bar.texts.front());
    EXPECT_EQ("128 / 129", bar.texts.back());
    EXPECT_EQ(100, bar.positions.back());
  }
  // Reading sizes its bar by the file: 136 bytes of header and 72 a row.
  auto long_rows = Plan(std::string(200, 'a'));
  // Sixty more characters in each row push the file well over 72 bytes a row. The estimate then
  // differs from the true 200, and the text checked below must show the estimate.
  for (CPlanNode* node = long_rows->GetFirst(); node; node = node->GetNext())
    static_cast<CPlanFoodItem*>(node)->Text(2) = CString(std::string(60, 'x'));
  const Bytes bytes = Written(*long_rows);
  progress::RecordingPresenter read_bar;
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> back(ar.ReadObject(RUNTIME_CLASS(CVelmoMain)));
  ASSERT_EQ(2u, read_bar.events.size());
  EXPECT_EQ("open Plan laden|", read_bar.events[0]);
  EXPECT_EQ("0 / " + std::to_string(EstimatePlanItems(bytes.size())), read_bar.texts.front());
  const struct {
    ULONGLONG length;
    LONG estimate;
  } estimates[] = {{0, 0}, {135, 0}, {136, 0}, {136 + 72 * 129, 129}, {136 + 72 * 129 - 1, 128}};
  // A length below the header must give 0 and not wrap around as an unsigned difference. One byte
  // short of 129 rows rounds down to 128.
  for (const auto& e : estimates) EXPECT_EQ(e.estimate, EstimatePlanItems(e.length)) << e.length;
}

// With 5 rows the bar records no position at all. With 50 each row moves it by 2, and with 250
// only every third row moves it, by 1.
TEST_F(PlanRows, ThePlanModulesBarMovesByItsRowCount) {
  const struct {
    LONG rows;
    std::vector<int> positions;  // the start, then every move
  } cases[] = {
      {5, {}},
      {50, {0, 2, 4, 6}},
      {250, {17, 18, 19, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    progress::RecordingPresenter bar;
    CPlanProgress progress(1);
    progress.Start(c.rows, "Titel", "Einheiten");
    std::vector<int> moved_at;
    for (int row = 1; row <= 10; ++row) {
      // Step does not tell whether it moved the bar, so the number of recorded positions is
      // compared before and after.
      const std::size_t before = bar.positions.size();
      progress.Step();
      if (bar.positions.size() > before) moved_at.push_back(row);
    }
    // Only the first four positions are compared. The minimum keeps the range valid for the 5 rows
    // that record none.
    const std::vector<int> first(
        bar.positions.begin(), bar.positions.begin() + std::ptrdiff_t(std::min<std::size_t>(4, bar.positions.size())));
    EXPECT_EQ(c.positions, first);
    if (c.rows == 250) {
      EXPECT_EQ((std::vector<int>{1, 4, 7, 10}), moved_at);
      EXPECT_EQ("00004  von 250 Einheiten, 000 s", bar.texts[2]);
    }
  }
}

// Only a row whose own portion is 0 is adjusted. Mode 1 takes the amount from the number: 250 * 40
// / 100 = 100. Mode 2 takes the number from the amount and cuts off the fraction: 7 * 100 / 40 =
// 17.5 gives 17. A typed 250 at base 60 is 416.67 hundredths, so number 417 leaves it alone
// instead of making it 250.2, while 418 gives 250.8.
TEST_F(PlanRows, ThePlanModuleReconcilesRowsWithoutOwnPortion) {
  const struct {
    LONG mode;
    double portion;
    double base;
    double amount;
    LONG number;
    double amount_after;
    LONG number_after;
  } cases[] = {
      {1, 0, 40, 7, 250, 100, 250},
      {2, 0, 40, 7, 250, 7, 17},
      {0, 0, 40, 7, 250, 7, 250},
      {1, 30, 40, 7, 250, 7, 250},
      {2, 0, 0, 7, 250, 7, 250},
      {2, 0, 1e-300, 1e300, 5, 1e300, 5},
      // The amount typed that gave the number in hundredths stays as typed.
      {1, 0, 60, 250, 417, 250, 417},
      {1, 0, 60, 250, 418, 250.8, 418},
      // A row that carries only an amount has no number to take one from: its amount stays.
      {1, 0, 60, 120, 0, 120, 0},
      {1, 0, 60, 0.3, 0, 0.3, 0},
  };
  CPlanModuleArchive variant;
  for (const auto& c : cases) {
    CPlanFoodItem row(Key("BLS     B123456"));
    row.m_dPortion = c.portion;
    row.m_dBasePortion = c.base;
    row.m_dAmount = c.amount;
    row.m_nNumber = c.number;
    variant.AfterFoodItemRead(row, c.mode);
    EXPECT_DOUBLE_EQ(c.amount_after, row.m_dAmount) << c.mode;
    // The number must also survive a base of 0 and the pair 1e300 and 1e-300, whose quotient is
    // beyond any LONG.
    EXPECT_EQ(c.number_after, row.m_nNumber) << c.mode;
  }
}

TEST_F(PlanRows, AStopAtThePlanModulesBarCutsAReadShort) {
  std::string layout(40, 'a');
  auto plan = Plan(layout);
  // Written before the archive is switched, so the comparison at the end also shows that both
  // variants write the same bytes.
  const Bytes bytes = Written(*plan);
  CVelmoMain::UsePlanModuleArchive(true);
  progress::RecordingPresenter bar;
  bar.stop_at = 50;
  // The preset tells the shared bar how many rows to expect, and the read uses it up: it is 0
  // afterwards.
  CPlanProgress::CreateShared(1)->m_nPreset = 40;
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CVelmoMain)));
  auto* back = static_cast<CVelmoMain*>(read.get());
  EXPECT_TRUE(back->IsCutShort());
  const int rows = back->CountItems(back->GetFirst());
  // The bar stops halfway, so the plan must keep some of its 40 rows but not all of them.
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 40);
  EXPECT_EQ(0, CPlanProgress::Shared()->m_nPreset);
  // Saving with the same bar never stops halfway.
  EXPECT_EQ(bytes, Written(*plan));
}

// Writes the plan through a base-class pointer, which stores its class along with the data, as
// ReadObject needs it. The archive buffers, so it is closed before the bytes are taken.
Bytes Written(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

}  // namespace

// Without a current item the chain goes in behind the first node, so "Hab" and "xy" give "Hxyab".
// An empty plan takes the chain as its own, and a null chain changes nothing, not even the current
// item.
TEST_F(PlanRows, InsertingAfterTheCurrentItemMovesItToTheChainsEndAndResums) {
  const struct {
    const char* layout;
    int current;  // -1: none set
    const char* chain;
    const char* shown;
    char lands;
  } cases[] = {
      {"Hab", 1, "xy", "Haxyb", 'y'},
      {"Hab", -1, "xy", "Hxyab", 'y'},
      {"", -1, "xy", "xy", 'y'},
      {"Hab", 2, "", "Hab", 'b'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout + std::string(" + ") + c.chain);
    auto plan = Plan(c.layout);
    if (c.current >= 0) plan->m_pCurrent = Nth(*plan, c.current);
    CPlanNode* chain = nullptr;
    for (const char* at = c.chain; *at; ++at) {
      CPlanNode* row = Row((std::string("BLS     B12345") + *at).c_str(), 30);
      if (chain)
        chain->LastSibling()->InsertListAfter(row);
      else
        chain = row;
    }
    plan->InsertChainAfterCurrent(chain);
    EXPECT_EQ(c.shown, Shown(plan->GetFirst()));
    EXPECT_EQ(std::string(1, c.lands), Key14(plan->GetCurrent()));
    if (std::string(c.layout).empty() || !*c.chain) continue;  // nothing inserted: nothing resummed
    auto* headline = dynamic_cast<CPlanHeadlineItem*>(plan->GetFirst());
    ASSERT_TRUE(headline);
    // The headline is open here, so its rows are its later siblings: the 5 letters of "Haxyb" less
    // the headline itself make 4. A cleared m_bDirty shows that the insertion has already summed
    // them.
    EXPECT_EQ(int(std::string(c.shown).size()) - 1, headline->m_nCount);
    EXPECT_EQ(0, headline->m_bDirty);
  }
}

// The same plan of 300 rows is walked twice: ten steps leave the recorder empty, the largest
// possible count opens the bar. That count does not overflow but ends at the first row.
TEST_F(PlanRows, ShortMovesOverLongPlansShowNoBar) {
  auto plan = Plan(std::string(300, 'a'));
  progress::RecordingPresenter bar;
  EXPECT_EQ(1, plan->MoveCurrent(FALSE, 10, FALSE));
  EXPECT_TRUE(bar.events.empty());
  EXPECT_EQ(1, plan->MoveCurrent(TRUE, 2147483647, FALSE));
  EXPECT_EQ(plan->GetFirst(), plan->GetCurrent());
  ASSERT_FALSE(bar.events.empty());
  EXPECT_EQ("open Plan durchsuchen|", bar.events.front());
}
