/*
 * Checks how KLInsertSomeFoodstuffC adds foodstuffs to an existing protocol: where they land, what
 * they take over from a standard protocol, and what remains after a failed insert. The fixture's
 * Protocol method must run before Insert, because it writes the rows and also builds the current
 * entries that Insert passes along. Names then reads the stored rows back as short names and
 * checks their numbering. The standard protocol itself is set up once per test in SetUp.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "brunok/consumption.h"
#include "common/key/foodstuff_key.h"
#include "framework/ansi_literal.h"
#include "protocols_support.h"
#include "win/interaction.h"

namespace {

using protocols_test::Bls;

// Foodstuffs by a short name; their key texts sort as the names do.
CFK Named(const std::string& name) {
  // An unknown name makes at() throw. The codes of F1 to F3 and L begin with B2 and sort behind
  // the B1 codes, so Z comes before F3 when entries are sorted by key.
  static const std::map<std::string, const char*> codes = {
      {"A", "B100001"}, {"B", "B100002"},  {"C", "B100003"},  {"X", "B100024"},  {"Y", "B100025"},
      {"Z", "B100026"}, {"F1", "B200001"}, {"F2", "B200002"}, {"F3", "B200003"}, {"L", "B200009"}};
  return Bls(codes.at(name));
}

class ConsumptionInsertion : public protocols_test::ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    // A position table made with wider formula columns than today's, so that it can hold a formula too
    // long for a consumption row.
    dbengine::TableDef wide = FindTableDefinition(10100003)->def;
    for (std::size_t field : {9, 10}) wide.fields[field].width = 128;
    // Success is 0 here, unlike the record calls below, which return 1.
    ASSERT_EQ(0, dbengine::CreateTable(records_test::HostPathOf(10100003), wide, true));
    // The standard protocol: F1, F2, F3 at 10, 20, 30, with formulas; L with a formula too long to copy.
    const struct {
      const char* food;
      SHORT order;
      const char* min_formula;
      const char* max_formula;
    } positions[] = {{"F1", 10, "MIN(IST,150)", "IST+40"},
                     {"F2", 20, "", ""},
                     {"F3", 30, "", ""},
                     {"L", 40, "IST+1+1+1+1+1+1+1", "IST+1+1+1+1+1+1"}};
    for (const auto& p : positions) {
      CStddPosRec row(1);
      row.PlanType = "S";
      row.PlanProvider = "A0";
      row.PlanIdent = "Woche";
      row.Position = p.order;
      row.SetFoodKey(Named(p.food));
      row.FormulaB = p.min_formula;
      row.FormulaA = p.max_formula;
      row.SvlNumber = 4;
      ASSERT_EQ(1, row.Insert());
    }
    // These parts have to equal the PlanType, PlanProvider and PlanIdent of the rows above, or the
    // insertion would not find the standard positions.
    standard_.SetParts('S', "A0", "Woche", nullptr);
  }

  // The protocol written in the order given, the current entries made from it (sorted by key when asked).
  void Protocol(const std::vector<std::string>& names, bool sorted) {
    // The entries point into the values, so both are cleared together before a new protocol is
    // built.
    current_values_.clear();
    current_entries_.clear();
    std::vector<RowToWrite> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Each value is allocated on its own so that its address stays valid while the vector grows;
      // the entries and the write rows keep raw pointers to it.
      current_values_.push_back(std::make_unique<VerzehrDatenSatz>());
      current_values_.back()->Amount = 10.0 * (i + 1);
      current_entries_.push_back({Named(names[i]), static_cast<LONG>(i) + 1, {}, current_values_.back().get()});
      rows.push_back({Named(names[i]), current_values_.back().get()});
    }
    // The rows are stored in the given order and only the entries are sorted afterwards. Each
    // entry keeps its protocol order, counted from 1, so sorting by key does not lose it.
    ASSERT_EQ(1, RewriteProtocol(session_, rows));
    if (sorted)
      std::sort(current_entries_.begin(), current_entries_.end(),
                [](const LMEntry& a, const LMEntry& b) { return CompareKeyTexts(a.Key, b.Key) < 0; });
  }

  LONG Insert(const std::vector<std::string>& added, const CFK* standard, const CFK* position, CFK* present = nullptr,
              CFK* last = nullptr) {
    CPointerArray current, adding;
    for (LMEntry& entry : current_entries_) current.Add(&entry);
    std::vector<LMEntry> entries;
    entries.reserve(added.size());
    // An order of -1 and a null value pointer set a new entry apart from the current ones.
    // Pointers are taken in a second loop, after the vector has stopped growing.
    for (const std::string& name : added) entries.push_back({Named(name), -1, {}, nullptr});
    for (LMEntry& entry : entries) adding.Add(&entry);
    return KLInsertSomeFoodstuffC(0, &key_, standard, position, &current, &adding, present, last, 0);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [ident, order] : Rows()) {
      std::string found = "?";
      // The ident is the seven characters from offset 8 of the key text, such as B100001. A row
      // that matches none of the names stays "?" and fails the caller's comparison.
      for (const char* name : {"A", "B", "C", "X", "Y", "Z", "F1", "F2", "F3", "L"})
        if (ident == std::string(Named(name).m_text + 8, 7)) found = name;
      names.push_back(found);
      // The size after the push is the order expected for this row, so a gap or a repeated number
      // is reported here.
      EXPECT_EQ(static_cast<int>(names.size()), order) << "numbered 1 to n";
    }
    return names;
  }

  CFK standard_;
  // Owns the values that current_entries_ points to, and so must live at least as long as those
  // entries are in use.
  std::vector<std::unique_ptr<VerzehrDatenSatz>> current_values_;
  std::vector<LMEntry> current_entries_;
};

TEST_F(ConsumptionInsertion, PlacesNewFoodstuffsAndReportsWhatWasThere) {
  enum class Place { after, blank, missing, standard_order, at_end };
  struct Case {
    const char* what;
    std::vector<std::string> protocol;
    Place place;
    std::vector<std::string> added;
    LONG result;
    std::vector<std::string> rows;
    const char* present;  // the already-present key's food, "" for a blank key
    const char* last;
  };
  // The present key names the last foodstuff of the added list that was already there: adding C
  // and A gives A. The last key names the new one furthest down the result: Y and F2 become F2,
  // F3, Z, Y, which gives Y. When nothing is new the result is 220 and the last key stays blank.
  const Case cases[] = {
      {"after B", {"A", "B", "C"}, Place::after, {"X", "Y"}, 0, {"A", "B", "X", "Y", "C"}, "", "Y"},
      {"blank position key", {"A", "B", "C"}, Place::blank, {"X", "Y"}, 0, {"X", "Y", "A", "B", "C"}, "", "Y"},
      {"position key not in the protocol",
       {"A", "B", "C"},
       Place::missing,
       {"X", "Y"},
       0,
       {"A", "B", "C", "X", "Y"},
       "",
       "Y"},
      {"a present foodstuff is not doubled",
       {"A", "B", "C"},
       Place::after,
       {"C", "X"},
       0,
       {"A", "B", "X", "C"},
       "C",
       "X"},
      {"nothing new after a row", {"A", "B", "C"}, Place::after, {"A", "C"}, 220, {"A", "B", "C"}, "C", ""},
      {"into an empty protocol", {}, Place::blank, {"X"}, 0, {"X"}, "", "X"},
      {"at the end without a standard protocol",
       {"A", "B", "C"},
       Place::at_end,
       {"Y", "X"},
       0,
       {"A", "B", "C", "Y", "X"},
       "",
       "X"},
      {"all present without a standard protocol",
       {"A", "B", "C"},
       Place::at_end,
       {"C", "A"},
       220,
       {"A", "B", "C"},
       "A",
       ""},
      {"standard order", {"F3", "Z"}, Place::standard_order, {"F1"}, 0, {"F1", "F3", "Z"}, "", "F1"},
      {"standard order, a new one outside it",
       {"F3", "Z"},
       Place::standard_order,
       {"Y", "F2"},
       0,
       {"F2", "F3", "Z", "Y"},
       "",
       "Y"},
      {"standard order, all present", {"F3", "Z"}, Place::standard_order, {"Z", "F3"}, 220, {"F3", "Z"}, "F3", ""},
  };
  for (const Case& c : cases) {
    Protocol(c.protocol, c.place == Place::standard_order || c.place == Place::at_end);
    // L belongs to the standard protocol but to none of the protocols in the cases, so it can act
    // as a position key that is not found.
    const CFK b = Named("B"), missing = Named("L"), blank;
    const CFK* position = c.place == Place::after     ? &b
                          : c.place == Place::blank   ? &blank
                          : c.place == Place::missing ? &missing
                                                      : nullptr;
    const CFK* standard = c.place == Place::standard_order ? &standard_ : nullptr;
    // These cases pass the standard protocol together with a position key, and the position
    // decides: X and Y land behind B although neither is a standard position.
    if (c.place == Place::after || c.place == Place::blank || c.place == Place::missing) standard = &standard_;
    // Both start as blank keys, so an output that is not set compares equal to the blank key
    // expected for "".
    CFK present(nullptr, 'b'), last(nullptr, 'b');
    EXPECT_EQ(c.result, Insert(c.added, standard, position, &present, &last)) << c.what;
    EXPECT_EQ(c.rows, Names()) << c.what;
    EXPECT_EQ(*c.present ? Named(c.present) : CFK(nullptr, 'b'), present) << c.what;
    EXPECT_EQ(*c.last ? Named(c.last) : CFK(nullptr, 'b'), last) << c.what;
  }
}

TEST_F(ConsumptionInsertion, TakesTheStandardPositionsFormulasAndServing) {
  Protocol({"F3"}, true);
  CSitzungRec session(1);
  ASSERT_EQ(1, session_.FindSessionIn(session));
  // Both marks are set beforehand, since their clearing could not be seen from 0.
  session.MinMarke = session.MaxMarke = 1;
  ASSERT_EQ(1, session.Modify());
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(0, Insert({"F1", "L"}, &standard_, nullptr));
  CVerzehrRec row(0);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Named("F1")));
  // A new row has amount 0, so MIN(0,150) gives a lower limit of 0 and 0 + 40 an upper limit of
  // 40. The lower limit counts as a real value and is not blank, unlike that of L, whose formula
  // is dropped whole.
  EXPECT_STREQ("MIN(IST,150)", row.FormulaB.c_str());
  EXPECT_EQ(0, row.LimitB) << "computed at amount 0";
  EXPECT_EQ(0, row.m_blankB);
  EXPECT_EQ(40, row.LimitA);
  EXPECT_EQ(4, row.SvlNumber);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Named("L")));
  EXPECT_STREQ("", row.FormulaB.c_str()) << "a formula of 17 characters is not cut";
  EXPECT_STREQ("IST+1+1+1+1+1+1", row.FormulaA.c_str()) << "15 characters fit";
  EXPECT_EQ(1, row.m_blankB);
  // The record still holds the marks written above, so the session is read again before they are
  // checked.
  ASSERT_EQ(1, session_.FindSessionIn(session));
  EXPECT_EQ(0, session.MinMarke) << "the marks are cleared";
  EXPECT_EQ(0, session.MaxMarke);
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(ConsumptionInsertion, ARebuildWhoseThirdInsertFailsLeavesTheOldRows) {
  Protocol({"A", "B", "C"}, false);
  // X and Y after B make the new order A, B, X, Y, C, so the refused insert is that of X, with A
  // and B before it. The old rows must survive this, and 220 is returned as it is when nothing is
  // new; the message box tells the two apart.
  RefuseInsertOfOrder(3);
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  const CFK b = Named("B");
  EXPECT_EQ(220, Insert({"X", "Y"}, nullptr, &b));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names());
  // The count is asserted first because the next line indexes the first box.
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_STREQ("InsertSomeLMPerhapsWithStddplanCNORF::Fehler beim Einfügen."_ansi, sink.boxes()[0].text.c_str());
}

}  // namespace
