/*
 * Checks the functions that edit a standard protocol: inserting, deleting and moving foods,
 * changing formulas and numbers, and storing a user's change to a food. Foods go by single
 * letters; a helper stores them at given order numbers, and after the call the rows are read back
 * as letter and number pairs, which shows order and numbering at once. Entry lists passed to the
 * functions point into members of the fixture that are refilled on each use. Several tests refuse
 * writes to the table and expect the rows to be just as before.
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

using standard_test::Columns;
using Lines = std::vector<std::pair<std::string, int>>;

// Foods A to D in the protocol and N, M to add; idents of 5 and 3 characters mixed, so that the index
// order (by Art) and the key-text order (short idents first) differ.
const std::map<std::string, Columns> kFoods = {
    {"A", {"B", "LS", "A", "1", "00001"}}, {"B", {"B", "LS", "B", "1", "002"}},   {"C", {"B", "LS", "C", "1", "00003"}},
    {"D", {"B", "LS", "D", "1", "004"}},   {"N", {"B", "LS", "E", "1", "00005"}}, {"M", {"B", "LS", "F", "1", "006"}}};

CFK Key(const std::string& name) { return kFoods.at(name).Key(); }

class StandardEditing : public standard_test::StandardTest {
 protected:
  // The protocol holds the foods at the order numbers given.
  void Holds(const Lines& rows) const {
    // Serving 3 and name number 4 differ from the 7 and 8 of the caller's records and from 0, so a
    // test can tell where a row's numbers came from.
    for (const auto& [name, order] : rows) AddPosition(order, kFoods.at(name), "IST", "IST+1", 3, 4);
  }

  // The protocol's rows in order, each food by its letter.
  Lines Now() const {
    Lines rows;
    CStddPosRec table(0);
    // A protocol without rows gives an empty result, which the cases below compare with {}.
    if (!RangeOnProtocol(table, ProtocolParts::Of(protocol_)) || table.IsEmpty() || !table.First()) return rows;
    do {
      std::string name = "?";
      for (const auto& [letter, columns] : kFoods)
        if (FoodKeyOf(table) == columns.Key()) name = letter;
      rows.emplace_back(name, table.Position);
    } while (table.Next());
    return rows;
  }

  // The serving and name number of the food's row.
  std::pair<LONG, LONG> Numbers(const std::string& name) const {
    // Gives -1 for both numbers when the food has no row, which differs from a row whose numbers
    // are 0.
    CStddPosRec table(0);
    if (!UsePlanFoodIndex(table) || !FindFood(table, ProtocolParts::Of(protocol_), Key(name))) return {-1, -1};
    return {table.SvlNumber, table.NameNumber};
  }

  // Caller entries with records (serving 7, name number 8), sorted by key text.
  CPointerArray& Entries(const std::vector<std::string>& names) {
    entries_.clear();
    records_.clear();
    for (const std::string& name : names) {
      records_.push_back(std::make_unique<VerzehrDatenSatz>());
      records_.back()->ServingNumber = 7;
      records_.back()->NameNumber = 8;
      entries_.push_back({Key(name), -1, {}, records_.back().get()});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const LMEntry& a, const LMEntry& b) { return CompareKeyTexts(a.Key, b.Key) < 0; });
    list_.RemoveAll();
    // The addresses are taken after sorting, once entries_ no longer grows or moves.
    for (LMEntry& entry : entries_) list_.Add(&entry);
    return list_;
  }

  LONG InsertSome(const std::vector<std::string>& names, const char* after, CFK* present = nullptr,
                  CFK* last = nullptr) {
    // No predecessor is passed as a blank key of type b, not as a null pointer.
    const CFK position = after ? Key(after) : CFK(nullptr, 'b');
    return KLInsertSomeFoodstuff(0, &protocol_, &position, &Entries(names), present, last);
  }

  LONG DeleteSome(const std::vector<std::string>& names, CFK* selection) {
    return KLDeleteSomeLM(0, &protocol_, 0, &Entries(names), selection);
  }

  static void RefusePositionWrites(const char* event, const std::string& condition) {
    RefuseWrites(kStddPosTable, event, condition);
  }

  std::vector<std::unique_ptr<VerzehrDatenSatz>> records_;
  std::vector<LMEntry> entries_;
  CPointerArray list_;
};

// Nothing is added and the result is 220, yet the rows at 2, 5 and 9 close up to 1, 2 and 3. B has
// the short ident and sorts before C, so C is the last present food reported. Both records are
// marked as used.
TEST_F(StandardEditing, InsertingOnlyPresentFoodsGives220AndStillRenumbers) {
  Holds({{"A", 2}, {"B", 5}, {"C", 9}});
  CFK present;
  EXPECT_EQ(220, InsertSome({"C", "B"}, nullptr, &present));
  EXPECT_EQ((Lines{{"A", 1}, {"B", 2}, {"C", 3}}), Now());
  EXPECT_TRUE(present == Key("C")) << "the last one found, in the caller's order";
  for (const auto& record : records_) EXPECT_EQ(1, record->Used);
}

// The position key decides the place as well as the numbers. A blank key puts the foods at the top
// with serving and name number 0, while a food key brings in 7 and 8 from the records, even if
// that food is not in the protocol and the new ones go to the end.
TEST_F(StandardEditing, InsertingSeveralPlacesTheNewFoodsByThePositionKey) {
  const struct {
    const char* name;
    Lines before;
    const char* after;
    Lines expected;
    std::pair<LONG, LONG> new_numbers;
  } cases[] = {
      {"blank key: at the top, without numbers",
       {{"A", 1}, {"B", 2}},
       nullptr,
       {{"M", 1}, {"N", 2}, {"A", 3}, {"B", 4}},
       {0, 0}},
      {"after B", {{"A", 1}, {"B", 2}, {"C", 3}}, "B", {{"A", 1}, {"B", 2}, {"M", 3}, {"N", 4}, {"C", 5}}, {7, 8}},
      {"into an empty protocol", {}, "A", {{"M", 1}, {"N", 2}}, {7, 8}},
      {"after a line no longer there: at the end",
       {{"A", 1}, {"C", 2}},
       "B",
       {{"A", 1}, {"C", 2}, {"M", 3}, {"N", 4}},
       {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left. The delete returns 1 for foods that are not there too,
    // as in the first round, when the protocol is still empty.
    ASSERT_EQ(1, KLDeleteSomeLM(0, &protocol_, 0, &Entries({"A", "B", "C", "D", "N", "M"}), nullptr));
    Holds(c.before);
    CFK last;
    // The caller's list in key-text order holds M (short ident) before N; that is the order they go in.
    EXPECT_EQ(0, InsertSome({"N", "M"}, c.after, nullptr, &last));
    EXPECT_EQ(c.expected, Now());
    EXPECT_EQ(c.new_numbers, Numbers("N"));
    EXPECT_TRUE(last == Key("N"));
  }
}

TEST_F(StandardEditing, AFailedRewriteLeavesTheProtocolAndReportsIt) {
  Holds({{"A", 1}, {"B", 2}});
  // This refusal depends on a condition, unlike the "1" further down, so the rewrite can fail
  // partway and must still leave A at 1 and B at 2.
  RefusePositionWrites("INSERT", "ROW.f4 = 3");
  EXPECT_EQ(1, InsertSome({"N"}, "B"));
  EXPECT_EQ((Lines{{"A", 1}, {"B", 2}}), Now());
  // Installed only after the failed insert, so the single box counted at the end belongs to the
  // delete.
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  // The refusal of inserts is lifted first, so the delete fails for its own reason. The condition
  // "1" holds for any row.
  AllowWrites(kStddPosTable);
  RefusePositionWrites("DELETE", "1");
  CFK selection = Key("C");
  EXPECT_EQ(0, DeleteSome({"A"}, &selection)) << "a failure is no success";
  EXPECT_EQ((Lines{{"A", 1}, {"B", 2}}), Now());
  EXPECT_TRUE(selection == Key("C"));
  EXPECT_EQ(1u, sink.boxes().size());
}

// The rows behind the new one move up by one: with N after A, B goes from 2 to 3 and C from 3 to
// 4. A null predecessor means the first place, and one that is not in the protocol means the end.
// This function takes no record, so serving and name number are 0.
TEST_F(StandardEditing, InsertingOneFoodShiftsTheRowsBehindIt) {
  const struct {
    const char* name;
    const char* predecessor;
    Lines expected;
  } cases[] = {
      {"after A", "A", {{"A", 1}, {"N", 2}, {"B", 3}, {"C", 4}}},
      {"first", nullptr, {{"N", 1}, {"A", 2}, {"B", 3}, {"C", 4}}},
      {"after a missing predecessor: at the end", "D", {{"A", 1}, {"B", 2}, {"C", 3}, {"N", 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, KLDeleteSomeLM(0, &protocol_, 0, &Entries({"A", "B", "C", "N"}), nullptr));
    Holds({{"A", 1}, {"B", 2}, {"C", 3}});
    const CFK food = Key("N");
    const CFK predecessor = c.predecessor ? Key(c.predecessor) : CFK();
    EXPECT_EQ(0, KLInsertFoodstuff(&protocol_, &food, c.predecessor ? &predecessor : nullptr));
    EXPECT_EQ(c.expected, Now());
    EXPECT_EQ((std::pair<LONG, LONG>{0, 0}), Numbers("N"));
  }
  const CFK b = Key("B");
  // A food already in the protocol gives 204.
  EXPECT_EQ(204, KLInsertFoodstuff(&protocol_, &b, nullptr));
  CFK missing;
  missing.SetParts('S', "A0", "NICHTDA", nullptr);
  // A protocol that does not exist gives 0 as well, so this result alone does not tell a caller
  // that a row was added.
  EXPECT_EQ(0, KLInsertFoodstuff(&missing, &b, nullptr));
}

// N would go first and push A and B to 2 and 3. With the insert refused, both must be found at
// their old numbers.
TEST_F(StandardEditing, AFailedSingleInsertMovesNoRow) {
  Holds({{"A", 1}, {"B", 2}});
  RefusePositionWrites("INSERT", "1");
  const CFK food = Key("N");
  EXPECT_EQ(1, KLInsertFoodstuff(&protocol_, &food, nullptr));
  EXPECT_EQ((Lines{{"A", 1}, {"B", 2}}), Now());
}

// The remaining rows are numbered anew, so D goes from 4 to 2 once B and C are gone. The selection
// moves to the next line that is kept, or to the last one kept if nothing follows.
TEST_F(StandardEditing, DeletingSeveralSelectsTheNextKeptLine) {
  const struct {
    std::vector<std::string> deleted;
    Lines expected;
    const char* selected;
  } cases[] = {
      {{"B", "C"}, {{"A", 1}, {"D", 2}}, "D"},
      {{"D"}, {{"A", 1}, {"B", 2}, {"C", 3}}, "C"},
      {{"A", "B", "C", "D"}, {}, nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(1, KLDeleteSomeLM(0, &protocol_, 0, &Entries({"A", "B", "C", "D"}), nullptr));
    Holds({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
    CFK selection;
    EXPECT_EQ(1, DeleteSome(c.deleted, &selection));
    EXPECT_EQ(c.expected, Now());
    // No letter means nothing is left to select, and the key comes back blank with type b.
    if (c.selected)
      EXPECT_TRUE(selection == Key(c.selected)) << c.selected;
    else
      EXPECT_TRUE(selection == CFK(nullptr, 'b'));
  }
}

// Unlike the deletion of several foods, this one does not renumber: C stays at 3. The result only
// has to differ from 0, and it does so even when the food is already gone.
TEST_F(StandardEditing, DeletingOneFoodLeavesAGap) {
  Holds({{"A", 1}, {"B", 2}, {"C", 3}});
  const CFK b = Key("B");
  EXPECT_NE(0, KLDeleteFoodstuff(&protocol_, &b));
  EXPECT_EQ((Lines{{"A", 1}, {"C", 3}}), Now());
  EXPECT_NE(0, KLDeleteFoodstuff(&protocol_, &b)) << "a missing food is no failure";
}

// The food moves down for 1 and up for 0, by the given number of places; -1 goes all the way, and
// too large a number stops at the end. The rows share out the order numbers already in use, so C
// moving over A in 1 and 3 gives C 1 and A 3, with the gap kept. A line that cannot move gives 0.
TEST_F(StandardEditing, MovingALineReassignsTheOrderNumbers) {
  const struct {
    const char* name;
    Lines before;
    const char* food;
    LONG down, places;
    LONG result;
    Lines expected;
  } cases[] = {
      {"B down", {{"A", 1}, {"B", 2}, {"C", 3}}, "B", 1, 1, 1, {{"A", 1}, {"C", 2}, {"B", 3}}},
      {"B up", {{"A", 1}, {"B", 2}, {"C", 3}}, "B", 0, 1, 1, {{"B", 1}, {"A", 2}, {"C", 3}}},
      {"A down 10", {{"A", 1}, {"B", 2}, {"C", 3}}, "A", 1, 10, 1, {{"B", 1}, {"C", 2}, {"A", 3}}},
      {"C down at the end", {{"A", 1}, {"B", 2}, {"C", 3}}, "C", 1, 1, 0, {{"A", 1}, {"B", 2}, {"C", 3}}},
      {"C to the top", {{"A", 1}, {"B", 2}, {"C", 3}}, "C", 0, -1, 1, {{"C", 1}, {"A", 2}, {"B", 3}}},
      {"C up over a gap", {{"A", 1}, {"C", 3}}, "C", 0, 1, 1, {{"C", 1}, {"A", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, KLDeleteSomeLM(0, &protocol_, 0, &Entries({"A", "B", "C"}), nullptr));
    Holds(c.before);
    const CFK food = Key(c.food);
    // The comparison with 0 turns the result into 0 or 1, so the table does not depend on which
    // value other than 0 stands for success.
    EXPECT_EQ(c.result, KLVerschieben(&protocol_, &food, c.down, c.places) != 0);
    EXPECT_EQ(c.expected, Now());
  }
}

// Moving A to the end would give B 1, C 2 and A 3. One refused update must undo the whole move, so
// no row is left with a number used only in between.
TEST_F(StandardEditing, AFailedMoveLeavesNoRowAtZero) {
  Holds({{"A", 1}, {"B", 2}, {"C", 3}});
  RefusePositionWrites("UPDATE", "NEW.f4 = 3");
  const CFK a = Key("A");
  EXPECT_EQ(0, KLVerschieben(&protocol_, &a, 1, -1));
  EXPECT_EQ((Lines{{"A", 1}, {"B", 2}, {"C", 3}}), Now());
}

// "IST+1+1+1+1+1+1" has exactly 15 characters and is accepted; one more makes the call fail. The
// failed call must store neither formula, since the maximum read afterwards is still
// "MIN(IST,100)" and not "IST".
TEST_F(StandardEditing, FormulasUpTo15CharactersAndNumbersAreStored) {
  Holds({{"A", 1}});
  const CFK a = Key("A");
  EXPECT_NE(0, KLModifyMaxMinFormel(&protocol_, &a, "IST+1+1+1+1+1+1", "MIN(IST,100)"));
  EXPECT_EQ(0, KLModifyMaxMinFormel(&protocol_, &a, "IST+1+1+1+1+1+1+", "IST")) << "16 characters";
  CStddPosRec row(0);
  ASSERT_TRUE(UsePlanFoodIndex(row) && FindFood(row, ProtocolParts::Of(protocol_), a));
  EXPECT_STREQ("IST+1+1+1+1+1+1", row.FormulaB.c_str());
  EXPECT_STREQ("MIN(IST,100)", row.FormulaA.c_str());
  EXPECT_NE(0, KLModifySVLBezNum(&protocol_, &a, 20000005, 9));
  EXPECT_EQ((std::pair<LONG, LONG>{20000005, 9}), Numbers("A"));
  const CFK n = Key("N");
  EXPECT_NE(0, KLModifySVLBezNum(&protocol_, &n, 1, 1)) << "a missing food";
}

// Compared with 0x0A, the mask 0x4A adds bit 0x40, which flags the name, and 0x14A also adds
// 0x100, which flags the portion. Name and amount are stored even without their flags. The amount
// text may use a comma or a point and may end in a unit, and an empty text gives 0.
TEST_F(StandardEditing, BlsChangeStoresNameAndPortionWithTheMasksFlags) {
  const struct {
    LONG mask;
    const char* portion;
    LONG name_flag, portion_flag;
    double grams;
  } cases[] = {
      {0x4A, "12,5", 1, 0, 12.5}, {0x0A, "12.5", 0, 0, 12.5}, {0x14A, "7,25 g", 1, 1, 7.25}, {0x0A, "", 0, 0, 0}};
  const CFK a = Key("A");
  // The cases work on the same food without clearing its row in between, so the second one also
  // shows that a flag set before is taken back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portion);
    EXPECT_NE(0, KLEditBLSAend(&a, c.mask, "Neu", 0, c.portion, 0, 0));
    CBlsAendRec change(0);
    ASSERT_TRUE(FindByParts(change, change.GetLayoutMode(), PartsOf(a)));
    EXPECT_STREQ("Neu", change.UserName.c_str());
    EXPECT_EQ(c.name_flag, change.NameChanged);
    EXPECT_EQ(c.portion_flag, change.PortionChanged);
    EXPECT_DOUBLE_EQ(c.grams, change.PortionAmount);
  }
  EXPECT_EQ(0, KLEditBLSAend(nullptr, 0x4A, "Neu", 0, "1", 0, 0));
}

}  // namespace
