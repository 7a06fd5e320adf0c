/*
 * Tests how a protocol's rows get or lose their minimum and maximum, how rows without an amount or
 * chosen rows are taken out, and how the session's two marks are stored. The fixtures fill the
 * tables, a library function is called with the session key, and the tables are read back to see
 * what was really written. Failures are produced by refusing certain writes, after which the
 * earlier rows must still be there. Success is 0 for the recalculation and unused-row calls, but 1
 * for UpdateMinMaxFlags and KLDeleteSomeLMC.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "brunok/consumption.h"
#include "framework/ansi_literal.h"
#include "protocols/consumption_limits.h"
#include "protocols_support.h"
#include "win/interaction.h"

namespace {

using protocols_test::Bls;

// Works for one-digit numbers, as a second digit would make the code longer than seven characters.
CFK Food(int i) { return Bls(("B10000" + std::to_string(i)).c_str()); }

class ConsumptionLimits : public protocols_test::ProtocolTest {
 protected:
  // A row with formulas and a hand-entered minimum and maximum of 80.
  void AddWithFormulas(int i, double amount, const char* min_formula, const char* max_formula) const {
    // The B fields hold the minimum and the A fields the maximum. A failing ASSERT here leaves
    // this helper but not the calling test, which then goes on with an incomplete row.
    AddRow(Food(i), i, amount);
    CVerzehrRec row(1);
    ASSERT_EQ(1, FindConsumptionRow(row, session_, Food(i)));
    row.FormulaB = min_formula;
    row.FormulaA = max_formula;
    row.LimitA = row.LimitB = 80;
    row.m_blankA = row.m_blankB = 0;
    ASSERT_EQ(1, row.Modify());
  }
  // Minimum and maximum of the row, "b" for blank.
  std::string Limits(int i) const {
    CVerzehrRec row(0);
    if (!FindConsumptionRow(row, session_, Food(i))) return "missing";
    char text[64];
    // A blanked bound still prints its number, so "0b 80" is a blank minimum stored as 0 beside a
    // maximum of 80.
    std::snprintf(text, sizeof text, "%g%s %g%s", row.LimitB, row.m_blankB ? "b" : "", row.LimitA,
                  row.m_blankA ? "b" : "");
    return text;
  }
};

TEST_F(ConsumptionLimits, ComputedFromTheFormulasOrRemoved) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  AddWithFormulas(1, 200, "MIN(IST,150)", "");
  AddWithFormulas(2, 100, "IST-500", "IST*2");
  AddWithFormulas(3, 100, "IST+", "  ");
  struct Step {
    LONG (*run)(HWND, const CFK*, LONG);
    LONG remove;
    const char* limits[3];
  };
  // The steps build on each other, since the rows are not reset between them. Row 1 has amount
  // 200, so MIN(200,150) gives 150; row 2 has 100, so 100-500 is raised to 0 and 100*2 gives 200.
  // The last two steps blank first the minimum and then the maximum, whatever the formulas say.
  const Step steps[] = {
      {KLRemoveOrRecalcAllMin, 0, {"150 80", "0 80", "0b 80"}},   // negative gives 0, a wrong formula blank
      {KLRemoveOrRecalcAllMax, 0, {"150 0b", "0 200", "0b 0b"}},  // an empty formula clears a hand maximum
      {KLRemoveOrRecalcAllMin, 1, {"0b 0b", "0b 200", "0b 0b"}},
      {KLRemoveOrRecalcAllMax, 1, {"0b 0b", "0b 0b", "0b 0b"}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(0, step.run(0, &key_, step.remove));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step.limits[i], Limits(i + 1)) << i + 1;
  }
  EXPECT_EQ(1u, sink.boxes().size()) << "the wrong formula's error, once";
}

TEST_F(ConsumptionLimits, AFailedWriteChangesNothingAndIsReported) {
  AddWithFormulas(1, 200, "MIN(IST,150)", "");
  AddWithFormulas(2, 100, "IST", "");
  // Field 9 holds the last five characters of the code, so this hits B100002. Row 1 can be
  // written, yet must keep its 80 because the call succeeds or fails as a whole.
  RefuseWrites(kVerzehrTable, "UPDATE", "ROW.f9 = '00002'");
  EXPECT_EQ(1, KLRemoveOrRecalcAllMin(0, &key_, 1));
  EXPECT_EQ("80 80", Limits(1));
  // The refusal from above is still in force, so taking out this row with amount 0 fails as well.
  AddRow(Food(3), 3, 0);
  EXPECT_EQ(1, KLRemoveAllUnusedFoodstuffs(0, &key_)) << "row 2 cannot be renumbered";
  EXPECT_EQ(3u, Rows().size()) << "the unused row stays with it";
}

TEST_F(ConsumptionLimits, NewRecordsAreComputedAtAmountZero) {
  VerzehrDatenSatz values;
  // With an amount of 0, IST+20 gives 20. The maximum has no formula and so comes out blank.
  std::snprintf(values.MinimumFormula, kVerzehrFormulaSize, "IST+20");
  RecalcEntryMinMax(values);
  EXPECT_EQ(20, values.Minimum);
  EXPECT_EQ(0, values.MinimumBlank);
  EXPECT_EQ(0, values.Maximum);
  EXPECT_EQ(1, values.MaximumBlank);
}

TEST_F(ConsumptionLimits, UnusedRowsGoButHeadingsAndTheRestIsRenumbered) {
  struct Case {
    std::vector<double> amounts;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{10, 0, 30, 40, 0}, {"B100001", "B100003", "B100004"}},
      {{10, 20, 30, 40, 0}, {"B100001", "B100002", "B100003", "B100004"}},
      {{0, 20, 30, 40, 50}, {"B100002", "B100003", "B100004", "B100005"}},
  };
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  for (const Case& c : cases) {
    std::vector<RowToWrite> rows;
    // The rows keep raw pointers to these values, so each one is allocated separately: growth of
    // the vector then moves the owners and not the values.
    std::vector<std::unique_ptr<VerzehrDatenSatz>> values;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      values.push_back(std::make_unique<VerzehrDatenSatz>());
      values.back()->Amount = c.amounts[i];
      rows.push_back({Food(static_cast<int>(i) + 1), values.back().get()});
    }
    rows.push_back({protocols_test::Food('U', "0000001"), nullptr});  // a heading, amount 0
    ASSERT_EQ(1, RewriteProtocol(session_, rows));
    EXPECT_EQ(0, KLRemoveAllUnusedFoodstuffs(0, &key_));
    std::vector<std::pair<std::string, int>> expected;
    // The number is the place in the list of survivors: amounts 10, 0, 30, 40, 0 leave foods 1, 3
    // and 4 as rows 1 to 3, and the heading follows as 4.
    for (const std::string& ident : c.left) expected.emplace_back(ident, static_cast<int>(expected.size()) + 1);
    expected.emplace_back("0000001", static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(expected, Rows());
  }
  EXPECT_TRUE(sink.boxes().empty()) << "the first row going is no fault";
}

TEST_F(ConsumptionLimits, SessionMarksAreWrittenWhenEitherDiffers) {
  CSitzungRec session(1);
  ASSERT_EQ(1, session_.FindSessionIn(session));
  // The minimum mark already equals the value passed below and just the maximum differs, so
  // comparing the minimum alone would skip the write.
  session.MinMarke = 0;
  session.MaxMarke = 1;
  ASSERT_EQ(1, session.Modify());
  EXPECT_EQ(1, UpdateMinMaxFlags(key_, 0, 0));
  ASSERT_EQ(1, session_.FindSessionIn(session));
  EXPECT_EQ(0, session.MaxMarke);
  EXPECT_EQ(1, UpdateMinMaxFlags(clients_test::Key('C', "A0", "00000009", "0001"), 1, 1)) << "no session";
}

TEST_F(ConsumptionLimits, AFailedWriteOfTheSessionMarksNamesTheTableAndTheSession) {
  // The condition 1 is true for every row, so any update of the table is refused.
  RefuseWrites(kSitzungTable, "UPDATE", "1");
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_EQ(0, UpdateMinMaxFlags(key_, 1, 1));
  AllowWrites(kSitzungTable);
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ("UpdateMinMaxFlags Fehler beim Ändern von :DATEN:SITZUNG.DB, Sitzung C A0 00000001 0001"_ansi,
            sink.boxes()[0].text.str());
}

class ConsumptionDeletion : public protocols_test::ProtocolTest {
 protected:
  // Entries point to values and the list points to entries, so all three are members that outlive
  // the call. The list runs from food 1 to 4 while the order numbers run from 4 down to 1, which
  // shows that the result follows the numbers and not the list.
  void SetUp() override {
    ProtocolTest::SetUp();
    for (int i = 1; i <= 4; ++i) {
      values_[i - 1].Amount = 10.0 * i;
      values_[i - 1].Key = Food(i);
      entries_[i - 1] = {Food(i), 5 - i, {}, &values_[i - 1]};  // in reverse order: 4, 3, 2, 1
      current_.Add(&entries_[i - 1]);
      AddRow(Food(i), 5 - i, values_[i - 1].Amount);
    }
  }
  LONG Delete(std::initializer_list<int> foods) {
    CPointerArray deleted;
    std::vector<LMEntry> entries;
    entries.reserve(foods.size());
    for (int i : foods) entries.push_back({Food(i), -1, {}, nullptr});
    // Addresses are taken once the vector is filled, because growth could move the entries.
    for (LMEntry& entry : entries) deleted.Add(&entry);
    return KLDeleteSomeLMC(0, &key_, 0, &current_, &deleted);
  }
  VerzehrDatenSatz values_[4];
  LMEntry entries_[4];
  CPointerArray current_;
};

TEST_F(ConsumptionDeletion, KeepsTheOtherRowsInTheirOrderNumberedAnew) {
  // Food 9 is not in the protocol and is passed over without making the call fail.
  EXPECT_EQ(1, Delete({3, 9}));
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"B100004", 1}, {"B100002", 2}, {"B100001", 3}}), Rows());
  EXPECT_EQ(1, values_[2].Used);
  EXPECT_EQ(0, values_[0].Used);
}

TEST_F(ConsumptionDeletion, AllRowsGoneLeavesAnEmptyProtocol) {
  EXPECT_EQ(1, Delete({1, 2, 3, 4}));
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ConsumptionDeletion, AFailedInsertLeavesTheProtocolAndIsReported) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  const auto before = Rows();
  // Without food 4 the rest is written as 3, 2, 1, so the refusal strikes at the last insert, when
  // two rows are already in.
  RefuseInsertOfOrder(3);
  EXPECT_EQ(0, Delete({4}));
  EXPECT_EQ(before, Rows());
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_STREQ("DeleteSomeLMC::Fehler beim Einfügen."_ansi, sink.boxes()[0].text.c_str());
}

}  // namespace
