// The copies between a session's stored plan and its consumption protocol, against the tables, with the
// question about rows already there answered Yes, No and Cancel.
#include <cmath>
#include <limits>

#include "brunok/consumption.h"
#include "brunok/plans.h"
#include "clients_support.h"
#include "plans/plan_consumption_copy.h"
#include "plans/plan_line_texts.h"
#include "plans_support.h"
#include "protocols/consumption_table.h"
#include "records/protocol_recs.h"
#include "win/interaction.h"

using namespace plans_test;
using portion_fixture::Curd;
using portion_fixture::Flour;
using portion_fixture::Sugar;

namespace {

struct Row {
  std::string ident;
  int order;
  double amount;
  double count;
  // Counts come from a division and compare within 1e-9, while ident, position and amount must
  // match exactly.
  bool operator==(const Row& other) const {
    return ident == other.ident && order == other.order && amount == other.amount &&
           std::abs(count - other.count) < 1e-9;
  }
};

// GoogleTest prints rows of a failed comparison with this operator, which it finds because it
// stands in the namespace of Row. Flour at position 1 reads "B101001@1:60/0.6".
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.ident << "@" << row.order << ":" << row.amount << "/" << row.count;
}

// The trigger that refuses a table's writes, from the client tests.
struct Refusals : clients_test::ClientTest {
  using ClientTest::RefuseWrites;
};

class PlanCopies : public PlanTest {
 protected:
  // The fixture's protocol again: curd 200 g at 1, an own food 50 g at 2.
  void ResetProtocol() const {
    VerzehrDatenSatz curd, own;
    curd.Amount = 200;
    own.Amount = 50;
    // A blank flag of 1 means that the limit is not set; such a row later becomes a plan item with
    // limits from 0 to the largest double.
    curd.MinimumBlank = curd.MaximumBlank = own.MinimumBlank = own.MaximumBlank = 1;
    ASSERT_TRUE(
        RewriteProtocol(SessionPartsOf(session_), {{Curd(), &curd}, {nutrient_fixture::Own(2, "2000002"), &own}}));
  }

  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    CVerzehrRec table(0);
    // The order index is chosen before the range is set, so that the rows come out by position. A
    // session without rows gives an empty vector.
    if (!UseOrderIndex(table) || !RangeOnSession(table, SessionPartsOf(session_)) || !table.First()) return rows;
    do {
      rows.push_back({(table.Art + table.Gruppe + table.Ident).str(), table.Position, table.Amount, table.Menge2});
    } while (table.Next());
    return rows;
  }
  static SHORT Days(const CFK& key) {
    CSitzungRec session(0);
    EXPECT_TRUE(SessionPartsOf(key).FindSessionIn(session));
    return session.Zeitraum;
  }
  // Answers the question about existing rows; any other box is unexpected.
  LONG CopyAnswering(int answer) {
    win::RecordingSink sink;
    // The text contains the number of rows present, so the answer fits a protocol of two rows, as
    // ResetProtocol leaves it.
    sink.AnswerBox("Im Verzehr befinden sich schon 2 Eintr", answer);
    // The sink is declared first and so outlives this guard, which installs it for the copy.
    win::ScopedInteractionSink scoped(sink);
    const LONG result = KLCopyPlanToVerzehr(0, &session_);
    EXPECT_TRUE(sink.unexpected().empty());
    return result;
  }

  const std::vector<Row> kept_ = {{"M101001", 1, 200, 0}, {"2000002", 2, 50, 0}};
};

TEST_F(PlanCopies, TheQuestionDecidesWhatHappensToTheRowsThere) {
  // Yes replaces the rows and numbers from 1, No appends from 3, and Cancel returns -1 with the
  // rows unchanged. The count is amount by portion: 60 g of flour at 100 g give 0.6, and 20 g of
  // sugar at 10 g give 2.0. The headline makes no row and is not in the result.
  const struct {
    int answer;
    LONG result;
    std::vector<Row> rows;
  } cases[] = {
      {IDYES, 2, {{"B101001", 1, 60, 0.6}, {"S101001", 2, 20, 2.0}}},
      {IDNO, 2, {{"M101001", 1, 200, 0}, {"2000002", 2, 50, 0}, {"B101001", 3, 60, 0.6}, {"S101001", 4, 20, 2.0}}},
      {IDCANCEL, -1, {{"M101001", 1, 200, 0}, {"2000002", 2, 50, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The case before may have replaced or extended the protocol, so each one starts again from
    // the two rows.
    ResetProtocol();
    Store(session_, {Headline("Montag", 3), Item(Flour(), 60), Item(Sugar(), 20)});
    EXPECT_EQ(c.result, CopyAnswering(c.answer));
    EXPECT_EQ(c.rows, Rows());
  }
}

TEST_F(PlanCopies, TheSameFoodInThreePlacesGivesOneRowOfTheSum) {
  Store(session_,
        {Headline("Montag", 0), Item(Flour(), 30), Headline("Dienstag", 0), Item(Flour(), 45), Item(Flour(), 50)});
  // The result counts the three plan items, although they end in one row of 30 + 45 + 50 = 125 g.
  EXPECT_EQ(3, CopyAnswering(IDYES));
  EXPECT_EQ((std::vector<Row>{{"B101001", 1, 125, 1.2}}), Rows());
  EXPECT_EQ(1, Days(session_)) << "no headline gives days";
}

TEST_F(PlanCopies, ASessionWithoutAPlanKeepsItsRowsEvenAfterYes) {
  // The answer Yes does not clear the protocol by itself: with nothing to copy, rows and days
  // stay.
  EXPECT_EQ(0, CopyAnswering(IDYES));
  EXPECT_EQ(kept_, Rows());
  EXPECT_EQ(14, Days(session_));
}

TEST_F(PlanCopies, AFailedWriteChangesNothing) {
  Store(session_, {Item(Flour(), 60), Item(Sugar(), 20)});
  // The condition "1" holds for any row, so no insert succeeds. Yes asks for the old rows to be
  // replaced, and finding them afterwards shows that their removal does not outlast the failed
  // inserts.
  Refusals::RefuseWrites(kVerzehrTable, "INSERT", "1");
  EXPECT_EQ(-2, CopyAnswering(IDYES));
  EXPECT_EQ(kept_, Rows());
}

TEST_F(PlanCopies, KeysOfOtherTypesAreRefusedBothWays) {
  CFK standard;
  standard.SetParts('S', "A0", "PLAN1", nullptr);
  CPlanNode* chain = nullptr;
  // An 'S' key does not name a session. Both directions return -2 for it, and the chain pointer
  // stays null.
  EXPECT_EQ(-2, KLCopyPlanToVerzehr(0, &standard));
  EXPECT_EQ(-2, KLCopyVerzehrToPlan(0, &standard, &chain));
  EXPECT_EQ(nullptr, chain);
  EXPECT_EQ(-2, KLCopyPlanToVerzehr(0, nullptr));
}

TEST_F(PlanCopies, TheProtocolBecomesAChainBetweenAnOpeningAndTwoClosingHeadlines) {
  ResetProtocol();
  ASSERT_TRUE(portion_fixture::Serving(Flour(), 5, 2, 30));
  CVerzehrRec row(1);
  FillRow(row, SessionPartsOf(session_), {Flour()}, 3);
  row.Amount = 50;
  row.SvlNumber = 5;
  row.LimitA = 250;
  // With the blank flag at 0 the limit of 250 counts and becomes the item's upper limit.
  row.m_blankA = 0;
  row.FormulaB = "IST*0.5";
  // The low byte of 0x1FF is 0xFF, which is -1 as a signed byte; the bit above it is dropped.
  row.Code = 0x1FF;
  ASSERT_EQ(1, row.Insert());

  CPlanNode* chain = nullptr;
  // The result counts the three foods, while the chain has six nodes with its headlines.
  EXPECT_EQ(3, KLCopyVerzehrToPlan(0, &session_, &chain));
  ASSERT_TRUE(chain);
  CVelmoMain plan;
  plan.AppendChain(chain);
  EXPECT_EQ((std::vector<std::string>{"#Aus dem Verzehr:", "M101001:200", "2000002:50", "B101001:50",
                                      "#Ende von aus dem Verzehr:", "#"}),
            Shape(plan));
  auto* opening = dynamic_cast<CPlanHeadlineItem*>(plan.GetFirst());
  EXPECT_EQ(14, opening->m_wDays);
  EXPECT_EQ(9, opening->m_wFlags);
  auto* closing = dynamic_cast<CPlanHeadlineItem*>(plan.GetFirst()->LastSibling());
  EXPECT_EQ(7, closing->m_nLevel);

  auto* curd = dynamic_cast<CPlanFoodItem*>(opening->GetNext());
  EXPECT_EQ(0, curd->m_dLower);
  EXPECT_EQ(std::numeric_limits<double>::max(), curd->m_dUpper);
  EXPECT_EQ(3, curd->m_nPopularity);
  // Two steps back from the last headline pass the first closing one and reach the last food.
  auto* flour = dynamic_cast<CPlanFoodItem*>(closing->GetPrev()->GetPrev());
  EXPECT_EQ(250, flour->m_dUpper);
  EXPECT_EQ(30, flour->m_dPortion);
  // 50 g in servings of 30 g make 1.666, held in hundredths and cut to 166.
  EXPECT_EQ(166, flour->m_nNumber);
  EXPECT_EQ("Tasse", flour->Text(3).str());
  EXPECT_EQ("IST*0.5", flour->m_strMinFormula.str());
  EXPECT_EQ(-1, flour->m_nPopularity) << "the low byte, sign-extended";
  CString unit;
  EXPECT_STREQ("Tassen", KLCLGetPortionsBez(&unit, flour));
  // Removing the chain through the plan's own pointer also sets that pointer to null, so the plan
  // keeps no reference to removed nodes.
  EXPECT_EQ(0, KLRemoveCopyVerzehrToPlanList(&plan.m_pFirst));
  EXPECT_EQ(nullptr, plan.m_pFirst);
}

TEST_F(PlanCopies, AnEmptyProtocolGivesTheOpeningHeadlineAlone) {
  ASSERT_TRUE(RewriteProtocol(SessionPartsOf(session_), {}));
  CPlanNode* chain = nullptr;
  // A result of 0 still comes with a chain, which the caller has to remove.
  EXPECT_EQ(0, KLCopyVerzehrToPlan(0, &session_, &chain));
  ASSERT_TRUE(chain);
  EXPECT_EQ(1, chain->CountSiblings());
  EXPECT_EQ("Aus dem Verzehr:", dynamic_cast<CPlanHeadlineItem*>(chain)->m_strTitle.str());
  KLRemoveCopyVerzehrToPlanList(&chain);
}

TEST_F(PlanCopies, ServingsCountInTenthsByTheChangedPortionAtLeastATenthGram) {
  CPlanFoodItem item(Flour());
  CBlsAendRec no_changes;
  // A portion below 0.1 g counts as 0.1 g: 50 / 0.1 = 500, and for a portion of 0, 1 / 0.1 = 10.
  // Tenths are cut rather than rounded, so 50 / 30 = 1.67 gives 1.6.
  const struct {
    double portion;
    double amount;
    double servings;
  } cases[] = {{0.05, 50, 500.0}, {100, 125, 1.2}, {30, 50, 1.6}, {0, 1, 10.0}};
  for (const auto& c : cases) {
    item.m_dBasePortion = c.portion;
    EXPECT_NEAR(c.servings, PortionCount(item, c.amount, no_changes), 1e-9) << c.portion << " " << c.amount;
  }
  // This row changes flour's portion to 40 g, which takes precedence over the item's 100 g: 100 /
  // 40 = 2.5 instead of 1. It is written after the loop, where the item's own portions have to
  // count.
  ASSERT_TRUE(portion_fixture::ChangeRow(Flour(), 0, "", 1, 40, "", ""));
  CBlsAendRec changes;
  item.m_dBasePortion = 100;
  EXPECT_NEAR(2.5, PortionCount(item, 100, changes), 1e-9);
}

}  // namespace
