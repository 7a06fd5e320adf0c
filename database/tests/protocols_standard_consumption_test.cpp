/*
 * Checks how the foods of a standard protocol get into the consumption protocol of a session,
 * either by rebuilding its order or by appending what is absent. A test first stores the standard
 * positions, then the session's rows together with matching in-memory entries, calls the function
 * and reads the rows back as pairs of food name and order number. The entries point to records the
 * fixture owns, so they must stay untouched between setup and call. Further tests refuse single
 * inserts and expect the old rows and marks to remain.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "standard_support.h"
#include "win/interaction.h"

namespace {

using protocols_test::Bls;
using protocols_test::Food;
using Lines = std::vector<std::pair<std::string, int>>;

// Short names for the keys used below: F1 to F3 are foods the standard protocol brings in, Z one
// that only the session has, and H1 to H3 are headings of type U.
const std::map<std::string, CFK> kFoods = {
    {"F1", Bls("B200001")},       {"F2", Bls("B200002")},       {"F3", Bls("B200003")},      {"Z", Bls("B100026")},
    {"H1", Food('U', "0100001")}, {"H2", Food('U', "0100002")}, {"H3", Food('U', "0100003")}};

class StandardIntoConsumption : public standard_test::StandardTest {
 protected:
  void Standard(const Lines& positions) {
    for (const auto& [name, order] : positions) {
      CStddPosRec row(1);
      SetProtocolColumns(row, ProtocolParts::Of(protocol_));
      row.Position = static_cast<SHORT>(order);
      row.SetFoodKey(kFoods.at(name));
      row.FormulaB = name == "F1" ? "IST+5" : "";
      // F1 gets a maximum that differs from its order number; the other foods use "IST+" and their
      // order. The temporary strings live until the end of this statement, so the column must have
      // taken its text by then.
      row.FormulaA = name == "F1" ? std::string("IST+40").c_str() : ("IST+" + std::to_string(order)).c_str();
      row.SvlNumber = order;
      row.NameNumber = 2;
      ASSERT_EQ(1, row.Insert());
    }
  }

  // The session's protocol: each food with its order number and amount; the current entries made from it.
  void Consumption(const std::vector<std::tuple<std::string, int, double>>& rows) {
    values_.clear();
    entries_.clear();
    for (const auto& [name, order, amount] : rows) {
      AddRow(kFoods.at(name), order, amount);
      // The records are held by pointer, so their addresses in the entries stay valid while
      // values_ grows.
      values_.push_back(std::make_unique<VerzehrDatenSatz>());
      values_.back()->Amount = amount;
      values_.back()->MinimumBlank = values_.back()->MaximumBlank = 1;
      entries_.push_back({kFoods.at(name), order, {}, values_.back().get()});
    }
    // Sorted by key text before the addresses are taken below: sorting or adding entries later
    // would leave current_ pointing at the wrong ones.
    std::sort(entries_.begin(), entries_.end(),
              [](const LMEntry& a, const LMEntry& b) { return CompareKeyTexts(a.Key, b.Key) < 0; });
    current_.RemoveAll();
    for (LMEntry& e : entries_) current_.Add(&e);
  }

  Lines Now() const {
    Lines lines;
    for (const auto& [code, order] : Rows()) {
      std::string name = "?";
      for (const auto& [n, key] : kFoods)
        if (PartsOf(key).Code().c_str() == code) name = n;
      lines.emplace_back(name, order);
    }
    return lines;
  }

  // Returns the function's result, 0 for success. The chosen entries carry no order (-1) and no
  // record, and they live only for the duration of the call.
  LONG Rebuild(const std::vector<std::string>& chosen_names, CFK* taken_over = nullptr, CFK* new_key = nullptr) {
    std::vector<LMEntry> chosen;
    for (const std::string& name : chosen_names) chosen.push_back({kFoods.at(name), -1, {}, nullptr});
    CPointerArray chosen_list;
    for (LMEntry& e : chosen) chosen_list.Add(&e);
    return KLInsertSomeLMFromStddPlanC(0, &key_, &protocol_, 0, &current_, &chosen_list, taken_over, new_key);
  }

  void SetMarks(SHORT value) const {
    CSitzungRec session(1);
    ASSERT_EQ(1, session_.FindSessionIn(session));
    session.MinMarke = session.MaxMarke = value;
    ASSERT_EQ(1, session.Modify());
  }
  // Adds both marks, so two marks of 1 read as 2, and 0 means both are cleared.
  SHORT Marks() const {
    CSitzungRec session(0);
    EXPECT_EQ(1, session_.FindSessionIn(session));
    return static_cast<SHORT>(session.MinMarke + session.MaxMarke);
  }

  std::vector<std::unique_ptr<VerzehrDatenSatz>> values_;
  std::vector<LMEntry> entries_;
  CPointerArray current_;
};

// F1 and F2 take the order of the standard, 10 and 20, and Z, unknown to it, follows at 21. F2
// keeps its 150 g but takes the position's formula, while F1 is new and starts at 0 g. A
// successful rebuild also clears the marks.
TEST_F(StandardIntoConsumption, RebuildTakesTheStandardOrderAndKeepsTheValues) {
  Standard({{"F1", 10}, {"F2", 20}});
  Consumption({{"Z", 1, 30}, {"F2", 2, 150}});
  SetMarks(1);
  EXPECT_EQ(0, Rebuild({}));
  EXPECT_EQ((Lines{{"F1", 10}, {"F2", 20}, {"Z", 21}}), Now());
  CVerzehrRec row(0);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, kFoods.at("F1")));
  EXPECT_EQ(0, row.Amount);
  EXPECT_STREQ("IST+5", row.FormulaB.c_str());
  // "IST+40" at an amount of 0 gives 40.
  EXPECT_EQ(40, row.LimitA) << "the maximum at 0 g";
  EXPECT_EQ(10, row.SvlNumber);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, kFoods.at("F2")));
  EXPECT_EQ(150, row.Amount);
  EXPECT_STREQ("IST+20", row.FormulaA.c_str()) << "the position's formula";
  EXPECT_EQ(1, row.m_blankA) << "the row's own maximum stays";
  EXPECT_EQ(0, Marks());
}

// The chosen F1 is reported through new_key. The other output key is handed in holding Z and must
// come back that way.
TEST_F(StandardIntoConsumption, ChosenFoodsComeWithoutValuesAsTheNewKey) {
  Standard({{"F1", 10}, {"F2", 20}});
  Consumption({{"Z", 1, 30}, {"F2", 2, 150}});
  CFK taken_over = kFoods.at("Z"), new_key;
  EXPECT_EQ(0, Rebuild({"F1"}, &taken_over, &new_key));
  EXPECT_EQ((Lines{{"F1", 10}, {"F2", 20}, {"Z", 21}}), Now());
  EXPECT_TRUE(new_key == kFoods.at("F1"));
  EXPECT_TRUE(taken_over == kFoods.at("Z")) << "unchanged";
}

// Of two headings in a row the first stays, and a heading with no food behind it goes. The rows
// left keep their numbers, so 1 is followed by 10.
TEST_F(StandardIntoConsumption, HeadingsInARowAndAtTheEndAreCleanedUp) {
  Standard({{"H1", 1}, {"H2", 2}, {"F1", 10}, {"H3", 30}});
  Consumption({});
  EXPECT_EQ(0, Rebuild({}));
  EXPECT_EQ((Lines{{"H1", 1}, {"F1", 10}}), Now());
}

// An empty standard gives a result of its own, and the session's rows stay as they are. With 1 as
// the fourth argument the same call returns 0 and needs no list of chosen foods.
TEST_F(StandardIntoConsumption, AnEmptyStandardProtocolChangesNothing) {
  Consumption({{"Z", 1, 30}});
  EXPECT_EQ(84002001, Rebuild({}));
  EXPECT_EQ((Lines{{"Z", 1}}), Now());
  EXPECT_EQ(0, KLInsertSomeLMFromStddPlanC(0, &key_, &protocol_, 1, &current_, nullptr, nullptr, nullptr)) << "skipped";
}

// The highest number in the session is 7, so F2 and F3 become 8 and 9. The skipped F1 uses up no
// number and keeps both its place and its 80 g.
TEST_F(StandardIntoConsumption, AppendingAllSkipsFoodsThereAndFollowsTheHighestNumber) {
  Standard({{"F1", 10}, {"F2", 20}, {"F3", 30}});
  Consumption({{"F1", 5, 80}, {"Z", 7, 30}});
  SetMarks(1);
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(0, KLInsertAllLMFromStddPlanC(0, &key_, &protocol_));
  EXPECT_EQ((Lines{{"F1", 5}, {"Z", 7}, {"F2", 8}, {"F3", 9}}), Now());
  CVerzehrRec row(0);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, kFoods.at("F1")));
  EXPECT_EQ(80, row.Amount) << "the food already there is kept";
  ASSERT_EQ(1, FindConsumptionRow(row, session_, kFoods.at("F3")));
  EXPECT_EQ(3, row.Code);
  EXPECT_STREQ("IST+30", row.FormulaA.c_str());
  EXPECT_EQ(30, row.LimitA);
  EXPECT_EQ(0, Marks());
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(StandardIntoConsumption, AFailedInsertLeavesTheProtocolAndReportsIt) {
  Standard({{"F1", 10}, {"F2", 20}});
  Consumption({{"Z", 1, 30}});
  SetMarks(1);
  // Appending behind Z at 1 would give F1 number 2 and F2 number 3. With 3 refused, neither food
  // may remain.
  RefuseInsertOfOrder(3);
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(1, KLInsertAllLMFromStddPlanC(0, &key_, &protocol_));
  EXPECT_EQ((Lines{{"Z", 1}}), Now());
  // The first refusal is lifted so that only the second one acts. In the rebuild 21 is the number
  // for Z, behind F1 at 10 and F2 at 20.
  AllowWrites(kVerzehrTable);
  RefuseInsertOfOrder(21);
  EXPECT_EQ(1, Rebuild({}));
  EXPECT_EQ((Lines{{"Z", 1}}), Now());
  EXPECT_EQ(1, Marks() / 2) << "the marks stay with the protocol";
  EXPECT_EQ(2u, sink.boxes().size());
}

}  // namespace
