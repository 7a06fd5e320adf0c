// The client nutrient table KUNDENUT: rows written per client, session and code, and the table of texts
// read back for several clients.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brunok/analysis_values.h"
#include "brunok/nutrients.h"
#include "clients_support.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"

using namespace clients_test;

namespace {

constexpr LONG kKundeNutTable = 102006;

// The caller's side of the value table: rows and cells it frees.
class ValueTable {
 public:
  // One row more than there are clients: row 0 takes the captions, and the clients follow from row
  // 1 in the order of the key array.
  explicit ValueTable(int clients) {
    for (int i = 0; i <= clients; ++i) rows_.Add(new AnaOptValueRow);
  }
  // The pointer arrays do not own what they point to, so the cells are deleted first and then the
  // row that holds them.
  ~ValueTable() {
    for (int r = 0; r < rows_.GetSize(); ++r) {
      auto* row = static_cast<AnaOptValueRow*>(rows_[r]);
      for (int c = 0; c < row->m_cells.GetSize(); ++c) delete static_cast<AnaOptValueCell*>(row->m_cells[c]);
      delete row;
    }
  }
  // A copy would free the same rows a second time.
  ValueTable(const ValueTable&) = delete;
  ValueTable& operator=(const ValueTable&) = delete;

  CPointerArray* rows() { return &rows_; }
  const AnaOptValueCell& Cell(int row, int column) const {
    return *static_cast<AnaOptValueCell*>(static_cast<AnaOptValueRow*>(rows_.GetAt(row))->m_cells.GetAt(column));
  }
  int Columns(int row) const { return static_cast<AnaOptValueRow*>(rows_.GetAt(row))->m_cells.GetSize(); }

 private:
  CPointerArray rows_;
};

class ClientNutrientValues : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // The table has to exist before it can be opened for the handle that the tests share.
    ASSERT_EQ(1, CreateTableFromDefinition(kKundeNutTable, true));
    table_ = KLOpenKUNDENUT();
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    KLCloseKUNDENUT(table_);
    // The calorie setting is global and would otherwise carry over into later tests.
    KTSetCalories(0);
    ClientTest::TearDown();
  }
  // Lets a test choose the second and the fourth value, the two that the value table draws on; the
  // others are fixed fillers.
  LONG Write(const CFK& key, const char* code, double value2, double value4 = 0) {
    return KLWriteToTableKundeNut(table_, key, KNutMakeId(code), 1, value2, 3, value4, 5, 1, 0);
  }
  static LONG Rows() {
    CKundeNutRec rows(0);
    return rows.GetRecordCount();
  }

  CKundeNutRec* table_ = nullptr;
  const CFK first_ = Key('C', "A0", "1001", "0001");
  const CFK second_ = Key('C', "A0", "1002", "0001");
};

TEST_F(ClientNutrientValues, ARowIsWrittenOncePerClientSessionAndCodeAndReplacedByTheNextWrite) {
  ASSERT_EQ(1, KLWriteToTableKundeNut(table_, first_, KNutMakeId("ZF"), 60, 55, 58, 0.8, 0.9, 0, 1));
  // All five values and both shorts differ from the first write, so a field that was not replaced
  // would show.
  ASSERT_EQ(1, KLWriteToTableKundeNut(table_, first_, KNutMakeId("ZF"), 61, 56, 59, 0.7, 0.6, 1, 0));
  ASSERT_EQ(1, Write(Key('C', "A0", "1001", "0002"), "ZF", 10));
  EXPECT_EQ(2, Rows());
  CKundeNutRec row(0);
  ASSERT_TRUE(row.FindKey5("C", "A0", "1001", "0001", "ZF"));
  EXPECT_EQ(std::vector<double>({61, 56, 59, 0.7, 0.6}), std::vector<double>(row.Values, row.Values + 5));
  EXPECT_EQ(1, row.Shorts[0]);
  EXPECT_EQ(0, row.Shorts[1]);

  CFK food;
  food.SetParts('b', "A0", "1001", "0001");
  EXPECT_EQ(0, Write(food, "ZF", 1)) << "a food key";
  EXPECT_EQ(0, KLWriteToTableKundeNut(table_, first_, 0, 1, 2, 3, 4, 5, 0, 0)) << "code 0";
  EXPECT_EQ(0, KLWriteToTableKundeNut(nullptr, first_, KNutMakeId("ZF"), 1, 2, 3, 4, 5, 0, 0)) << "no table";
  EXPECT_EQ(1, Write(Key('F', "A0", "2001", "0001"), "ZF", 1)) << "a catering-group plan";
  EXPECT_EQ(3, Rows());

  KLEmptyKUNDENUT(table_);
  EXPECT_EQ(0, Rows());
  Write(first_, "ZF", 1);
  KLEmptyKUNDENUT(nullptr);
  EXPECT_EQ(0, Rows()) << "a table opened for the call alone";
}

TEST_F(ClientNutrientValues, TheValueTableShowsEachClientsValuesInTheColumnsUnits) {
  KTSetCalories(1);
  Write(first_, "GJ", 1000);
  Write(first_, "ZF", 10000);
  Write(first_, "KMD", 75);
  Write(first_, "VB12", 3);
  // The 2.5 sits in the fourth place, from which column 0 gets its "2,500"; the second value is 0.
  Write(first_, "YPW", 0, 2.5);
  // A stored -4 shows as an empty text, while a value without a row shows as a dash.
  Write(second_, "ZF", -4);
  Write(second_, "KMD", -4);
  // The energy share of fat stands before the energy: it still uses the client's energy.
  const std::vector<const char*> codes = {"PBF", "GJ", "GGJJ", "KMD", "VB12", "ZF"};
  std::vector<DWORD> ids;
  for (const char* code : codes) ids.push_back(KNutMakeId(code));
  // The array keeps addresses into ids, so ids must be complete first: a later push_back could
  // move its elements.
  CPointerArray nutrients;
  for (DWORD& id : ids) nutrients.Add(&id);
  CPointerArray keys;
  const CFK missing = Key('C', "A0", "1999", "0001");
  for (const CFK* key : {&first_, &second_, &missing}) keys.Add(const_cast<CFK*>(key));
  ValueTable table(3);
  ASSERT_EQ(0, BrunokGetAnaOptValues(1, &nutrients, &keys, table.rows(), 1, 0));

  // Six nutrients and the YPW column that the call puts in front.
  ASSERT_EQ(7, table.Columns(0));
  EXPECT_EQ(KNutMakeId("YPW"), table.Cell(0, 0).m_code);
  std::string caption = T(KTGetKestilMark() ? 15009007 : 15009008);
  caption.pop_back();
  EXPECT_EQ(caption, table.Cell(0, 0).m_text.c_str()) << "the text without its colon";
  EXPECT_STREQ("2,500", table.Cell(1, 0).m_text.c_str());
  EXPECT_STREQ("-", table.Cell(2, 0).m_text.c_str());

  // The 10000 of ZF is 10 g of fat. Its energy is set against the client's 1000 kJ, and the export
  // format gives the same rounding and comma as the cell.
  const double fat_energy = KLEnergie_Aus_Masse("GBF", 10);
  char share[64] = {};
  KTExportFormatDec(share, 1, fat_energy / 1000 * 100);
  // GGJJ has no row of its own and shows the 1000 kJ of GJ, which GJ itself turns into 238,8 kcal.
  // KMD and ZF are divided by 1000 and come out in g: 75 becomes 0,1 and 10000 becomes 10,0, while
  // VB12 stays at 3,0.
  struct Case {
    int row, column;
    std::string text, unit;
  } cases[] = {
      {1, 1, share, "%"},  {2, 1, "-", "%"},   {1, 2, "238,8", "kcal"}, {1, 3, "1000,0", "kJ"},
      {2, 3, "-", "kJ"},   {1, 4, "0,1", "g"}, {2, 4, "", "g"},         {1, 5, "3,0", "\xB5g"},
      {1, 6, "10,0", "g"}, {2, 6, "", "g"},    {3, 2, "-", "kcal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
    EXPECT_EQ(c.text, table.Cell(c.row, c.column).m_text.c_str());
    EXPECT_EQ(c.unit, table.Cell(c.row, c.column).m_unit.c_str());
  }
  EXPECT_EQ(std::string("En. o. B. [kcal]"), table.Cell(0, 2).m_text.c_str());
  // The text is rounded to 0,1, but the cell keeps the exact value.
  EXPECT_DOUBLE_EQ(0.075, table.Cell(1, 4).m_value);
}

TEST_F(ClientNutrientValues, TheValueTableIsLeftAloneWithoutItsPreconditions) {
  Write(first_, "GJ", 1000);
  DWORD id = KNutMakeId("GJ");
  CPointerArray nutrients, keys, none;
  nutrients.Add(&id);
  keys.Add(const_cast<CFK*>(&first_));
  ValueTable table(1);
  // Each call lacks one thing: the 1 in first place, the keys, the nutrients, or the rows. None of
  // them may add a caption to row 0.
  BrunokGetAnaOptValues(0, &nutrients, &keys, table.rows(), 1, 0);
  BrunokGetAnaOptValues(1, &nutrients, &none, table.rows(), 1, 0);
  BrunokGetAnaOptValues(1, &none, &keys, table.rows(), 0, 0);
  BrunokGetAnaOptValues(1, &nutrients, &keys, nullptr, 1, 0);
  EXPECT_EQ(0, table.Columns(0));
  // There is a client key but no row for it; the captions are then held back as well, so a partly
  // filled table cannot arise.
  ValueTable header_only(0);
  BrunokGetAnaOptValues(1, &nutrients, &keys, header_only.rows(), 1, 0);
  EXPECT_EQ(0, header_only.Columns(0));
}

}  // namespace
