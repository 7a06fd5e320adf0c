/*
 * Exercises the reading of batch results: a client's session is opened, text lines for nutrients
 * and foods are handed in one at a time, and the rows they leave in the result tables are read
 * back and compared. The fixture's Open brings the reader to the point where it takes lines, Rows
 * fetches what a table then holds, and KLBOReadingGetError gives the code of a refused call. The
 * summary row comes last, looked for after KLBOCheckAndGetName and before KLBOClose. The reader,
 * its totals and the alias map are reached through free functions, not held by the fixture, so
 * state can carry from one case to the next unless it is reset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brunok/planner.h"
#include "brunok/results.h"
#include "clients/planner_aliases.h"
#include "records/result_recs.h"
#include "refused_writes.h"
#include "result_lines.h"
#include "search_fixture.h"
#include "tamsil/tamsil.h"

namespace {

using result_lines::IsLine;
using result_lines::SpLine;

// Reads a table into one record object per row, in table order. A record shows only the row it
// stands on, so each row needs an object of its own that stays positioned there.
template <typename Rec>
std::vector<std::unique_ptr<Rec>> Rows() {
  std::vector<std::unique_ptr<Rec>> rows;
  Rec table(0);
  // A table that cannot be opened reads like one without rows.
  if (!table.IsOpen()) return rows;
  for (BOOL more = table.First(); more; more = table.Next()) {
    auto row = std::make_unique<Rec>(0);
    row->First();
    // The new record is walked to the row that table stands on: with two rows already collected,
    // First and two Next calls reach the third. The cost grows with the square of the row count,
    // which is fine for the few rows here.
    for (std::size_t i = 0; i < rows.size(); ++i) row->Next();
    rows.push_back(std::move(row));
  }
  return rows;
}

// Client 00000001 "Anna Muster", session 0001 of 14 days, with the fixture's foods, recipes and own foods.
class BatchReading : public search_test::SearchTest {
 protected:
  // The alias map is emptied so that numbering starts afresh; the alias test counts on the first
  // numbers. M101001 gets a row in the search table, while B101001 gets none here and so has to be
  // named from the food table.
  void SetUp() override {
    SearchTest::SetUp();
    key_.SetParts('C', "A0", "00000001", "0001");
    ThePlannerAliasMap().Reset();
    ASSERT_TRUE(search_test::AddShortRow('B', "M101001", "Quark"));
  }
  // Closes the reader before the base fixture goes, also when a test stopped early at a failed
  // assertion. Tests that closed it themselves close it a second time here.
  void TearDown() override {
    KLBOClose();
    SearchTest::TearDown();
  }

  // Takes the reader through its opening steps in order: client, error check, second opening step,
  // totals. The name buffer is passed without a size, so its 128 blanks before the terminator show
  // how much room there is.
  void Open() {
    char name[129];
    std::memset(name, ' ', 128);
    name[128] = '\0';
    ASSERT_GE(KLBOOpenKunde(&key_, name), 0);
    // Holds also after a case that ended in an error: its code must not survive into the next
    // opening.
    ASSERT_EQ(0, KLBOReadingGetError());
    ASSERT_EQ(1, KLBOOpen2());
    // The totals outlive KLBOClose, so without this reset the amounts of an earlier reading would
    // be counted in.
    KLBOResetGesamtMenge();
  }

  CFK key_;
};

}  // namespace

TEST_F(BatchReading, NutrientLinesKeepTheirValuesMarkAndWaterAsVolume) {
  struct Case {
    const char* code;
    char mark;
    const char* analysed;
    LONG digits;
    LONG result;
    const char* first_text;
    const char* second_text;
  };
  // The digits are significant ones: 10 g becomes "10,0 g" with three and "10ml" with one. Water
  // (ZW) turns from mass to volume, 2 kg to 2l and 250 mg to 250 microlitres. The percent value is
  // refused and must leave no row.
  const Case cases[] = {
      {"ZE", ' ', "12,5 g", 3, 1, "10,0 g", "12,5 g"},
      {"ZK", '<', "12.5%", 3, 0, nullptr, nullptr},
      {"ZW", ' ', "2 kg", 1, 1, "10ml", "2l"},
      {"ZW", '<', "250 mg", 3, 1, "< 10,0ml", "250\xB5l"},
  };
  for (const Case& c : cases) {
    Open();
    const std::string line = IsLine(c.code, c.mark, "10 g", c.analysed, "0.5000", "8 g", "1.0000");
    EXPECT_EQ(c.result, KLBOErgSetNutrient(c.code, line.c_str(), c.digits, 2, 0)) << c.analysed;
    auto written = Rows<CErgStoffRec>();
    // One row at most, although earlier cases wrote theirs: a new opening starts with an empty
    // nutrient table.
    ASSERT_EQ(c.result ? 1u : 0u, written.size()) << c.analysed;
    if (c.result) {
      const CErgStoffRec& row = *written.back();
      EXPECT_EQ(c.code, row.NutrientCode.str());
      EXPECT_EQ(c.first_text, row.Text1.str()) << c.analysed;
      EXPECT_EQ(c.second_text, row.Text2.str()) << c.analysed;
      // The 2 passed after the digits gives the ratings two significant digits, so 0.5000 reads
      // "0,50" and 1.0000 reads "1,0".
      EXPECT_EQ("0,50", row.Short2.str());
      EXPECT_EQ("1,0", row.Short3.str());
    } else {
      EXPECT_EQ(11303, KLBOReadingGetError());
    }
    KLBOClose();
  }
}

TEST_F(BatchReading, ANutrientLineCutAfterItsLastValueReadsAsIfPadded) {
  Open();
  // The second rating " 0.5000" cut after " 0.5".
  const std::string line = IsLine("ZE", ' ', "10 g", "12 g", "0.5000", "8 g", "0.5000").substr(0, 72);
  ASSERT_EQ(1, KLBOErgSetNutrient("ZE", line.c_str(), 3, 2, 0));
  auto rows = Rows<CErgStoffRec>();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("0,50", rows[0]->Short3.str());
  EXPECT_EQ(8000, rows[0]->Value3) << "in the nutrient's mg";
  // The marks compare with the first value of 10 g: 12 g lies above it, 8 g does not.
  EXPECT_EQ(1, rows[0]->Above2);
  EXPECT_EQ(0, rows[0]->Above3);
}

TEST_F(BatchReading, FoodLinesWriteAmountsDifferencesAndTotals) {
  Open();
  struct Case {
    double analysed, optimised;
    LONG keep_zero;
    bool row;
    const char *first, *second, *difference;
  };
  // A food with both amounts zero gets a row only when keep_zero is set. Other amounts are
  // right-aligned to ten characters, and the difference is the second less the first with its
  // sign: 80 - 100 gives "-20,0 g" when 100 comes first.
  const Case cases[] = {
      {0, 0, 0, false, nullptr, nullptr, nullptr},
      {0, 0, 1, true, "0 g", "0 g", ""},
      {100, 80, 0, true, "   100,0 g", "    80,0 g", "-20,0 g"},
      {80, 100, 0, true, "    80,0 g", "   100,0 g", "+20,0 g"},
  };
  std::size_t rows = 0;
  LONG number = 0;
  for (const Case& c : cases) {
    const std::string line = SpLine("M101001", c.analysed, c.optimised);
    // A skipped zero line still counts as read and returns 1. The number goes up for it too, so
    // the first row written carries 2.
    EXPECT_EQ(1, KLBOErgSetFoodstuff(++number, "M101001", line.c_str(), 0, c.keep_zero));
    auto written = Rows<CErgVerzRec>();
    rows += c.row ? 1 : 0;
    ASSERT_EQ(rows, written.size()) << c.analysed << " " << c.keep_zero;
    if (!c.row) continue;
    const CErgVerzRec& row = *written.back();
    EXPECT_EQ(number, row.Wert1);
    EXPECT_EQ("B", row.FKType.str());
    EXPECT_EQ("LS", row.FKProvider.str());
    EXPECT_EQ("M101001", row.KeyText.str());
    EXPECT_EQ("Quark", row.FoodName.str());
    EXPECT_EQ(c.first, row.AmountText.str());
    EXPECT_EQ(c.second, row.AmountText2.str());
    EXPECT_EQ(c.difference, row.AmountText3.str());
  }
  // 0 + 0 + 100 + 80 analysed and 0 + 0 + 80 + 100 optimised.
  EXPECT_EQ(180, KLBOGetGesamtAnalyse());
  EXPECT_EQ(180, KLBOGetGesamtOptimierung());
  KLBOClose();
  EXPECT_EQ(180, KLBOGetGesamtAnalyse()) << "the totals outlive the reader";
}

TEST_F(BatchReading, FoodsTheSearchTableLacksTakeTheirNameFromTheirOwnTable) {
  CFK recipe, own_food;
  recipe.SetParts('R', "A0", "0100001", nullptr);
  own_food.SetParts('X', "A0", "2000001", nullptr);
  // The aliases are given out before the lines are read, because a line names a recipe or own food
  // only by its alias. The own food 2000001 gets 2000000, so finding 2000001 in the row shows that
  // the alias was turned back into the real key.
  ASSERT_EQ("0000000", ThePlannerAliasMap().GetAlias(recipe).str());
  ASSERT_EQ("2000000", ThePlannerAliasMap().GetAlias(own_food).str());
  Open();
  struct Case {
    const char* code;
    LONG result;
    const char* type;
    const char* key_text;
    const char* name;
  };
  const Case cases[] = {
      {"B101001", 1, "B", "B101001", "Weizenmehl"},  // in the food table only
      {"0000000", 1, "R", "0100001", "Zuckerteig"},
      {"2000000", 1, "X", "2000001", "Eiweisspulver"},
      {"Q999999", 0, nullptr, nullptr, nullptr},
  };
  std::size_t rows = 0;
  for (const Case& c : cases) {
    const std::string line = SpLine(c.code, 50, 60);
    EXPECT_EQ(c.result, KLBOErgSetFoodstuff(1, c.code, line.c_str(), 1, 0)) << c.code;
    auto written = Rows<CErgVerzRec>();
    if (!c.result) {
      EXPECT_EQ(11304, KLBOReadingGetError());
      EXPECT_EQ(rows, written.size());
      continue;
    }
    ASSERT_EQ(++rows, written.size()) << c.code;
    EXPECT_EQ(c.type, written.back()->FKType.str());
    EXPECT_EQ(c.key_text, written.back()->KeyText.str());
    EXPECT_EQ(c.name, written.back()->FoodName.str());
  }
}

TEST_F(BatchReading, TheNameGoesOnlyIntoABufferLongerThanTheBuiltName) {
  // "Anna Muster": eleven characters, nine in the name fields.
  struct Case {
    std::size_t capacity;
    const char* after;
  };
  // The blanks must outnumber the characters of the name: 11 are too few for "Anna Muster", 12 are
  // enough. A buffer that is too short stays as it was, and no error is set.
  const Case cases[] = {{10, "          "}, {11, "           "}, {12, "Anna Muster"}, {140, "Anna Muster"}};
  for (const Case& c : cases) {
    Open();
    // Eight zero bytes follow the blanks: the first ends the text, the others show below whether
    // anything was written past it.
    std::vector<char> name(c.capacity + 8, '\0');
    std::fill(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(c.capacity), ' ');
    KLBOCheckAndGetName(name.data());
    EXPECT_EQ(0, KLBOReadingGetError());
    EXPECT_STREQ(c.after, name.data()) << c.capacity;
    for (std::size_t i = c.capacity + 1; i < name.size(); ++i) EXPECT_EQ('\0', name[i]) << c.capacity;
    KLBOClose();
  }
}

TEST_F(BatchReading, TheSummaryRowHoldsTheMarksAndIsNotWrittenAfterAFailedInsert) {
  Open();
  KLBOSetNabrelInAnazus(1, "Anzeige 2", "Anzeige 3");
  KLBOSetHammingDistanceInAnazus(2.5);
  KLBOSetKdNrAndKestilInAnazus(&key_, "0,534", "0,612");
  const std::string line = IsLine("ZE", ' ', "10 g", "12 g", "0.5", "8 g", "1");
  ASSERT_EQ(1, KLBOErgSetNutrient("ZE", line.c_str(), 3, 2, 0));
  char name[141];
  std::memset(name, ' ', 140);
  name[140] = '\0';
  KLBOCheckAndGetName(name);
  ASSERT_EQ(0, KLBOReadingGetError());
  {
    // The rows read go before the reading ends.
    auto summary = Rows<CAnazusRec>();
    ASSERT_EQ(1u, summary.size());
    EXPECT_EQ("C", summary[0]->FKType.str());
    EXPECT_EQ("00000001", summary[0]->ClientNumber.str());
    EXPECT_EQ("0001", summary[0]->SessionPart.str());
    EXPECT_EQ("0,534", summary[0]->Mark1.str());
    EXPECT_EQ("0,612", summary[0]->Mark2.str());
    EXPECT_EQ(2.5, summary[0]->Distance);
    EXPECT_EQ("0,8", summary[0]->Text8.str());
    EXPECT_EQ("Anzeige 2", summary[0]->Memo1.str());
  }
  KLBOClose();

  // Each pass blocks inserts into one result table, 10102001 for nutrients or 10102002 for foods,
  // and expects the code belonging to that table.
  for (const auto& [table, code] : {std::pair{10102001, 84000020}, std::pair{10102002, 84000040}}) {
    records_test::RefuseWrites(table, "INSERT", "1");
    Open();
    const std::string nutrient = IsLine("ZE", ' ', "10 g", "12 g", "0.5", "8 g", "1");
    const std::string food = SpLine("M101001", 10, 20);
    const LONG written = table == 10102001 ? KLBOErgSetNutrient("ZE", nutrient.c_str(), 3, 2, 0)
                                           : KLBOErgSetFoodstuff(1, "M101001", food.c_str(), 1, 0);
    EXPECT_EQ(0, written);
    // The check runs even though the line failed; it must keep the code of the failed insert and
    // leave the summary table empty.
    KLBOCheckAndGetName(name);
    EXPECT_EQ(code, KLBOReadingGetError());
    EXPECT_TRUE(Rows<CAnazusRec>().empty()) << code;
    KLBOClose();
    records_test::AllowWrites(table);
  }
}

// The display texts of the summary row under both names of the step; flag 0 leaves them empty.
TEST_F(BatchReading, BothNamesOfTheDisplayStepFillTheSummarysTexts) {
  using Step = void (*)(LONG, const char*, const char*);
  struct Case {
    Step step;
    LONG flag;
    const char* memo1;
  };
  for (const Case& c : {Case{KLBOSetDispInAnazus, 1, "Gruppe"}, Case{KLBOSetNabrelInAnazus, 1, "Gruppe"},
                        Case{KLBOSetDispInAnazus, 0, ""}}) {
    Open();
    c.step(c.flag, "Gruppe", "Modifier");
    KLBOSetKdNrAndKestilInAnazus(&key_, "0,5", "0,6");
    const std::string line = IsLine("ZE", ' ', "10 g", "12 g", "0.5", "8 g", "1");
    ASSERT_EQ(1, KLBOErgSetNutrient("ZE", line.c_str(), 3, 2, 0));
    char name[141];
    std::memset(name, ' ', 140);
    name[140] = '\0';
    KLBOCheckAndGetName(name);
    ASSERT_EQ(0, KLBOReadingGetError());
    auto summary = Rows<CAnazusRec>();
    ASSERT_EQ(1u, summary.size());
    EXPECT_EQ(c.memo1, summary[0]->Memo1.str());
    EXPECT_EQ(c.flag ? "Modifier" : "", summary[0]->Memo2.str());
    // The rows would otherwise live until the end of the loop body, past KLBOClose.
    summary.clear();
    KLBOClose();
  }
}

TEST_F(BatchReading, AClientOrSessionNotFoundIsReportedWithItsKey) {
  struct Case {
    const char* number;
    const char* session;
    const char* box;
  };
  const Case cases[] = {
      {"00000099", "0001", "Die Kundennummer 'C A0 00000099' konnte nicht gefunden werden."},
      {"00000001", "0009", "Die Kundennummer und Sitzungsnummer 'C A0 00000001 0009' konnte nicht gefunden werden."},
  };
  // Both cases give the same result and code; only the box tells whether the client or the session
  // was missing, and it names the key just as far as that part.
  for (const Case& c : cases) {
    win::RecordingSink boxes;
    const win::ScopedInteractionSink scope(boxes);
    CFK key;
    key.SetParts('C', "A0", c.number, c.session);
    char name[16] = "               ";
    EXPECT_EQ(-1, KLBOOpenKunde(&key, name));
    EXPECT_EQ(11009, KLBOReadingGetError());
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(c.box, boxes.boxes()[0].text.str());
    EXPECT_EQ("Fehler in Brunok:CBOReading::OpenKunde", boxes.boxes()[0].caption.str());
    KLBOClose();
  }
}

TEST_F(BatchReading, ThePersonDataAndDietComeFromTheSession) {
  // The values go into the stored session before the client is opened, since the reading takes
  // them from there. Height comes back as whole centimetres, 1.755 as 176, and a weight of 0 as -1
  // for none.
  CSitzungRec session(1);
  ASSERT_TRUE(session.FindKey4("C", "A0", "00000001", "0001"));
  session.Diet = "Gruppe 3";
  session.Wert7 = 480;
  session.Groesse = 1.755;
  session.Gewicht = 0;
  ASSERT_TRUE(session.Modify());
  char name[129] = {};
  std::memset(name, ' ', 128);
  ASSERT_EQ(8, KLBOOpenKunde(&key_, name));
  struct Case {
    std::size_t capacity;
    LONG error;
  };
  // The eight characters of "Gruppe 3" need nine blanks, the same rule as for the name. Here a
  // short buffer is reported as an error, yet the person data are still filled in.
  for (const Case& c : {Case{9, 0}, Case{8, 84000011}}) {
    std::string diet(c.capacity, ' ');
    std::string text(32, ' ');
    BOPersonData person;
    EXPECT_EQ(14, KLBOGetKundeDataAndDiet(diet.data(), text.data(), &person));
    EXPECT_EQ(c.error, KLBOReadingGetError()) << c.capacity;
    if (c.error == 0) {
      EXPECT_STREQ("Gruppe 3", diet.c_str());
    }
    EXPECT_EQ(480, person.Age);
    EXPECT_EQ(176, person.Height);
    EXPECT_EQ(-1, person.Weight);
  }
}

TEST_F(BatchReading, TheSecondEnergyInCaloriesIsComparedInItsOwnUnit) {
  KTSetCalories(1);
  Open();
  const std::string line = IsLine("GJ", ' ', "2000 kJ", "2100 kJ", "0.5", "1900 kJ", "1");
  ASSERT_EQ(1, KLBOErgSetNutrient("GJ", line.c_str(), 4, 2, 0));
  // The switch is set back once the line is written; the row keeps its kcal text and value.
  KTSetCalories(0);
  auto rows = Rows<CErgStoffRec>();
  ASSERT_EQ(1u, rows.size());
  EXPECT_NE(std::string::npos, rows[0]->Text2.str().find("kcal")) << rows[0]->Text2.str();
  EXPECT_NEAR(2100 * 0.23884589662749595, rows[0]->Value2, 1e-6);
  // Value2 is about 501.6 kcal. Set against the bare 2000 of the first value it would seem to lie
  // below, so the comparison has to be made in one unit.
  EXPECT_EQ(1, rows[0]->Above2) << "2100 kJ lie above 2000 kJ";
  EXPECT_EQ(0, rows[0]->Above3);
}

// The second line for the same nutrient fails with the code of a refused insert, and the row of
// the first stays.
TEST_F(BatchReading, ANutrientNamedTwiceIsRefusedAsAFailedInsert) {
  Open();
  const std::string line = IsLine("ZE", ' ', "10 g", "12 g", "0.5", "8 g", "1");
  ASSERT_EQ(1, KLBOErgSetNutrient("ZE", line.c_str(), 3, 2, 0));
  EXPECT_EQ(0, KLBOErgSetNutrient("ZE", line.c_str(), 3, 2, 0));
  EXPECT_EQ(84000020, KLBOReadingGetError());
  EXPECT_EQ(1u, Rows<CErgStoffRec>().size());
}
