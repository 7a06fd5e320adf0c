/*
 * Tests moving, writing and reading single rows of a protocol, the recorded changes to a food's
 * name and portion, and the check of a formula. The fixture puts five foods at the order numbers 1
 * to 5; the tests change them through the library and compare the tables or the position read
 * back. A position combines the row with the food's master data, its serving and its change
 * record, so several tests first fill those tables. Positions belong to the caller, who gives them
 * back with KLDeleteSingleConsumPos.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "framework/host_path.h"
#include "protocols_support.h"
#include "win/interaction.h"

namespace {

using protocols_test::Bls;
using OrderedRows = std::vector<std::pair<std::string, int>>;

class ConsumptionRows : public protocols_test::ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    for (int i = 1; i <= 5; ++i) AddRow(Food(i), i);
  }
  static CFK Food(int i) { return Bls(("B10000" + std::to_string(i)).c_str()); }
  static std::string Ident(int i) { return "B10000" + std::to_string(i); }
  // The protocol's rows sorted by order: which of the five foods stands at each place.
  std::vector<int> Order() const {
    // Reads the food's number from the last character of its code, which is enough because the
    // foods are numbered 1 to 5.
    std::vector<int> foods;
    for (const auto& [ident, order] : Rows()) foods.push_back(ident.back() - '0');
    return foods;
  }
};

TEST_F(ConsumptionRows, MovesPassOrderNumbersOnByPlaces) {
  struct Case {
    int food;
    LONG towards_end, places;
    LONG result;
    OrderedRows rows;
  };
  const auto r = [](std::initializer_list<std::pair<int, int>> food_orders) {
    OrderedRows rows;
    for (auto [food, order] : food_orders) rows.emplace_back(Ident(food), order);
    return rows;
  };
  // Moving food 5 two places to the start gives it number 3, and the foods it passes go up by one:
  // 3 becomes 4 and 4 becomes 5. A row already at the end it should move to gives 0 and changes
  // nothing.
  const Case cases[] = {
      {5, 1, 1, 0, r({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})},  // the last row towards the end
      {1, 0, 1, 0, r({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})},  // the first towards the start
      {5, 0, 2, 1, r({{1, 1}, {2, 2}, {5, 3}, {3, 4}, {4, 5}})},
      {2, 1, 1, 1, r({{1, 1}, {3, 2}, {2, 3}, {4, 4}, {5, 5}})},
      {2, 1, 9, 1, r({{1, 1}, {3, 2}, {4, 3}, {5, 4}, {2, 5}})},  // more places than rows: to the end
      {4, 0, 0, 1, r({{4, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}})},  // no places: to the start
  };
  for (const Case& c : cases) {
    // Puts the foods back to 1 to 5, as the case before may have moved them.
    RewriteProtocol(session_, {{Food(1)}, {Food(2)}, {Food(3)}, {Food(4)}, {Food(5)}});
    const CFK food = Food(c.food);
    EXPECT_EQ(c.result, KLVerschiebenC(&key_, &food, c.towards_end, c.places)) << c.food << " " << c.places;
    EXPECT_EQ(c.rows, Rows()) << c.food << " " << c.places;
  }
}

TEST_F(ConsumptionRows, AFailedMoveLeavesEveryOrderNumber) {
  // Food 4 is passed first and gets 5; food 3 would then get 4 and is refused. The move is thus
  // half done when it fails and has to be undone.
  RefuseWrites(kVerzehrTable, "UPDATE", "ROW.f15 = 4");  // the second row passed
  const CFK food = Food(5);
  EXPECT_EQ(0, KLVerschiebenC(&key_, &food, 0, 2));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Order());
  // Order() drops the numbers themselves, so they are compared separately; a gap would not show in
  // the sequence alone.
  const OrderedRows rows = Rows();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i + 1, rows[i].second) << "no row keeps order number 0";
}

TEST_F(ConsumptionRows, WritesOnlyTheFlaggedValues) {
  VerzehrDatenSatz values;
  values.Key = Food(2);
  values.Count = 7;
  // No change flag goes with this amount anywhere in the test, so the row has to keep its 100.
  values.Amount = 999;
  values.ServingNumber = 7;
  values.UnitNumber = 20000003;
  EXPECT_EQ(1, KLWriteVerzehrDatenSatz(&key_, &values)) << "no flags still modifies the row";
  CVerzehrRec row(0);
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Food(2)));
  EXPECT_EQ(100, row.Amount);
  EXPECT_EQ(0, row.SvlNumber);

  // From here on count, serving and minimum are flagged, and the flags stay set for the later
  // writes as well.
  values.CountChanged = values.ServingChanged = values.MinimumChanged = 1;
  values.Minimum = 40;
  EXPECT_EQ(1, KLWriteVerzehrDatenSatz(&key_, &values));
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Food(2)));
  EXPECT_EQ(7, row.Menge2);
  EXPECT_EQ(100, row.Amount);
  EXPECT_EQ(20000003, row.SvlNumber) << "a serving-list number goes to field 26";
  EXPECT_EQ(40, row.LimitB);
  // Writing a minimum also takes away its blank mark; otherwise the 40 would be stored but count
  // as no bound.
  EXPECT_EQ(0, row.m_blankB);

  // A small unit number is no serving-list number, so field 26 now takes the serving number 7
  // instead of it.
  values.UnitNumber = 5;
  EXPECT_EQ(1, KLWriteVerzehrDatenSatz(&key_, &values));
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Food(2)));
  EXPECT_EQ(7, row.SvlNumber);

  values.Key = Bls("B999999");
  EXPECT_EQ(0, KLWriteVerzehrDatenSatz(&key_, &values)) << "a missing row is not inserted";
  EXPECT_EQ(5u, Rows().size());
}

TEST_F(ConsumptionRows, ANameChangeIsRecordedWithItsMark) {
  struct Case {
    LONG flags;
    const char* name;
    LONG mark;
  };
  // A new record, flags 2 alone (name stored, mark cleared), then the mark alone (the name stays).
  const Case cases[] = {{2 | 0x40, "Mein Mehl", 1}, {2, "Anderes Mehl", 0}, {0x40, "Neu", 1}};
  const char* expected[] = {"Mein Mehl", "Anderes Mehl", "Anderes Mehl"};
  const CFK food = Food(1);
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(1, KLEditBLSDescAend(&food, c.flags, c.name)) << c.flags;
    CBlsAendRec change(0);
    // The key is stored in parts: type B, provider LS, then B100001 split into "B", "1" and
    // "00001".
    ASSERT_EQ(1, change.FindKey5("B", "LS", "B", "1", "00001"));
    EXPECT_EQ(c.mark, change.NameChanged) << c.flags;
    EXPECT_STREQ(expected[i], change.UserName.c_str()) << c.flags;
  }
  EXPECT_EQ(0, KLEditBLSDescAend(nullptr, 2, "x"));
}

TEST_F(ConsumptionRows, FormulaCheck) {
  struct Case {
    const char* formula;
    double actual;
    LONG result;
    double value;
  };
  const Case cases[] = {{" MIN(IST,150) ", 200, 1, 150}, {"IST*2", 30, 1, 60}, {"   ", 30, 0, -1}};
  for (const Case& c : cases) {
    CString formula = c.formula;
    // Preset to -1 to show that a blank formula gives 0 and leaves the output untouched. Spaces
    // around a formula do no harm: MIN(200,150) gives 150.
    double value = -1;
    EXPECT_EQ(c.result, KLcan_Interpret_Formula(&formula, c.actual, 2, &value)) << c.formula;
    EXPECT_EQ(c.value, value) << c.formula;
  }
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  CString wrong = "IST+";
  double value = 0;
  EXPECT_EQ(0, KLcan_Interpret_Formula(&wrong, 10, 2, &value));
  EXPECT_EQ(1u, sink.boxes().size()) << "a wrong formula shows its error";
  EXPECT_EQ(0, KLcan_Interpret_Formula(nullptr, 10, 2, &value));
}

TEST_F(ConsumptionRows, TheNameChangesEquivalentPortionReadsBackAndANameOnlyChangeKeepsTheServing) {
  // The row added below has serving number 2, which leads to this serving of 80 g and through unit
  // 7 to its name.
  CBlsSrvlRec serving(1);
  protocols_test::SetFood(serving, Bls("B101001"));
  serving.ServingNumber = 2, serving.UnitId = 7, serving.Grams = 80;
  ASSERT_EQ(1, serving.Insert());
  CBlsKuRec unit(1);
  unit.UnitId = 7, unit.Singular = "Scheibe";
  ASSERT_EQ(1, unit.Insert());
  AddRow(Bls("B101001"), 6, 100, 2);
  struct Case {
    const char* what;
    std::function<LONG(const CFK&)> store;
    double serving_weight, equivalent;
    LONG equivalent_mark;
  };
  // The flags are bits: 0x14A and 0x4A differ in 0x100, which makes the equivalent the food's own,
  // so 75 g replaces the serving's 80 g. Without that bit the equivalent is stored but the serving
  // stays in effect. 0x42 lacks 8 as well, so no equivalent is recorded.
  const Case cases[] = {
      {"the own equivalent of 75 g", [](const CFK& f) { return KLEditBLSAend(&f, 0x14A, "Mein Mehl", 0, "75", 0, 0); },
       75, 75, 1},
      {"an equivalent not chosen as own",
       [](const CFK& f) { return KLEditBLSAend(&f, 0x4A, "Mein Mehl", 0, "75", 0, 0); }, 80, 75, 0},
      {"a name only", [](const CFK& f) { return KLEditBLSDescAend(&f, 0x42, "Mein Mehl"); }, 80, 0, 0},
  };
  const CFK food = Bls("B101001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Clears the change record of the case before, whose equivalent would otherwise show up in
      // the next one. The inner block ends the record object before the library writes to the
      // table.
      CBlsAendRec changes(1);
      ASSERT_EQ(1, changes.DeleteAll());
    }
    ASSERT_NE(0, c.store(food));
    ConsumptionPosition* p = KLGetSingleConsumPos(&key_, &food);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("Mein Mehl", p->AlternateName);
    EXPECT_EQ(c.serving_weight, p->ServingWeight);
    EXPECT_EQ(c.equivalent, p->EquivalentPortion);
    EXPECT_EQ(c.equivalent_mark, p->EquivalentMark);
    KLDeleteSingleConsumPos(p);
  }
}

// A missing food table would end the program with a database error: it is named in a box instead.
TEST_F(ConsumptionRows, AMissingFoodTableIsReportedAndNoRowRead) {
  char path[261] = {};
  // The table is known by number, and its file name is turned into a path of the host before the
  // file is deleted.
  KTGetTrueTableName(103003, path);
  std::filesystem::remove(framework::HostPath(path));
  win::RecordingSink boxes;
  win::ScopedInteractionSink scoped(boxes);
  KTSetEndOnBDEError(1);
  const CFK food = Food(1);
  EXPECT_EQ(nullptr, KLGetSingleConsumPos(&key_, &food));
  // Reset before the ASSERT below, which would leave the test early and keep the setting switched
  // on for the tests that follow.
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, std::string(boxes.boxes()[0].text.c_str()).find("BLSDAT.DBF"))
      << boxes.boxes()[0].text.c_str();
}

}  // namespace

namespace {

TEST_F(ConsumptionRows, OneRowIsReadAnewWithItsServingAndChangeRecord) {
  CBlsSrvlRec serving(1);
  protocols_test::SetFood(serving, Bls("B101001"));
  serving.ServingNumber = 2;
  serving.UnitId = 7;
  serving.Grams = 80;
  ASSERT_EQ(1, serving.Insert());
  CBlsKuRec unit(1);
  unit.UnitId = 7;
  unit.Singular = "Scheibe";
  ASSERT_EQ(1, unit.Insert());
  CBlsAendRec change(1);
  protocols_test::SetFood(change, Bls("B102002"));
  change.UserName = "Meine Milch";
  // With this mark set, the recorded 55 takes the place of the food's standard portion of 200.
  change.PortionChanged = 1;
  change.PortionAmount = 55;
  ASSERT_EQ(1, change.Insert());
  AddRow(Bls("B101001"), 6, 100, 2);
  // The last argument is large enough to count as a unit number, so it comes back in UnitNumber
  // while ServingNumber becomes -1.
  AddRow(Bls("B102002"), 7, 100, 20000003);
  AddRow(protocols_test::Food('R', "0100009"), 8);
  AddRow(protocols_test::Food('U', "0000001"), 9, 0);

  struct Case {
    CFK food;
    const char* master;
    double standard, portion, serving_weight;
    LONG serving, unit_number;
    const char* unit;
    const char* alternate;
  };
  // The first food weighs 80 by its serving, the second 55 by its own portion. The last three have
  // no master data, so they get a placeholder name, a portion of 0.1 and a serving weight of 10
  // instead of a failed read.
  const Case cases[] = {
      {Bls("B101001"), "Weizenmehl", 100, 100, 80, 2, 0, "Scheibe", ""},
      {Bls("B102002"), "Vollmilch", 200, 55, 55, -1, 20000003, "", "Meine Milch"},
      {protocols_test::Food('R', "0100009"), "kein Rezeptname", 0.1, 0.1, 10, 0, 0, "", ""},
      {protocols_test::Food('U', "0000001"), "n.n.", 0.1, 0.1, 10, 0, 0, "", ""},
      {Food(1), "kein BLS-Name", 0.1, 0.1, 10, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    ConsumptionPosition* p = KLGetSingleConsumPos(&key_, &c.food);
    ASSERT_NE(nullptr, p) << c.master;
    EXPECT_STREQ(c.master, p->MasterName.c_str());
    EXPECT_TRUE(p->Name.IsEmpty()) << "the caller names the row";
    EXPECT_EQ(c.standard, p->StandardPortion) << c.master;
    EXPECT_EQ(c.portion, p->Portion) << c.master;
    EXPECT_EQ(c.serving_weight, p->ServingWeight) << c.master;
    EXPECT_EQ(c.serving, p->ServingNumber) << c.master;
    EXPECT_EQ(c.unit_number, p->UnitNumber) << c.master;
    EXPECT_STREQ(c.unit, p->UnitSingular.c_str()) << c.master;
    EXPECT_STREQ(c.alternate, p->AlternateName.c_str()) << c.master;
    EXPECT_EQ(c.food, p->Key);
    KLDeleteSingleConsumPos(p);
  }
  const CFK missing = Bls("B999999");
  // A missing row gives null, unlike a row whose food is unknown. Null may also be passed to the
  // delete function, so callers need no check of their own.
  EXPECT_EQ(nullptr, KLGetSingleConsumPos(&key_, &missing));
  KLDeleteSingleConsumPos(nullptr);
}

}  // namespace
