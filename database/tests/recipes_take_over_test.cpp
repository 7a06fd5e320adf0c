/*
 * Runs the two take-over functions against a small database and checks which units, servings and
 * names they add, and which serving and name numbers they write into consumption rows, protocol
 * positions and recipe ingredients. A test stores change rows, then the rows that refer to foods,
 * calls a take-over and reads the tables back as lines of text. The change rows must be in place
 * before the call, because they reach the functions through the database alone. Larger row sets at
 * the end open the progress bar, stop a run half way or make a write fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/work_stop.h"
#include "portion_fixture.h"
#include "progress/recording_presenter.h"
#include "recipes/portion_tables.h"
#include "records_support.h"
#include "refused_writes.h"
#include "tables/table_definitions.h"
#include "win/interaction.h"

using namespace portion_fixture;

// Change rows: sugar on a new unit "Prise" of 2 g with a name, curd on "Prise" from its food-table portion,
// a missing recipe on "Becher" from no source, an own food with a name and no unit, flour on its "Scheibe"
// with a name but no name flag, and recipe R1 with a new name.
namespace {

class TakeOver : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
    // Empties the consumption table, so that Numbers() lists no consumption rows but those a test
    // adds.
    ASSERT_TRUE(CreateTableFromDefinition(10100001, true)) << "only the consumption rows below";
  }

  // After the key come the name flag, the name, a second flag, the grams and the unit's singular
  // and plural. Sugar brings its own 2 g; curd and the recipe bring 0, so their weight has to come
  // from elsewhere. The chain ends with false at the first row that cannot be stored.
  static bool ChangeRows() {
    return ChangeRow(Sugar(), 1, "Kristallzucker", 1, 2, "Prise", "Prisen") &&
           ChangeRow(Curd(), 0, "", 0, 0, "Prise", "Prisen") &&
           ChangeRow(Recipe(2, "0100099"), 0, "", 0, 0, "Becher", "Becher") &&
           ChangeRow(nutrient_fixture::Own(2, "2000002"), 1, "Mus", 0, 0, "", "") &&
           ChangeRow(Flour(), 0, "Mehl", 0, 0, "Scheibe", "Scheiben") &&
           ChangeRow(R1(), 1, "Rührteig"_ansi, 0, 0, "", "");
  }

  // Rows of two clients, two protocols (one of a shipped category) and a recipe.
  static bool ReferringRows() {
    // The last two arguments are the serving and name numbers a row already holds, 0 meaning none.
    // Client 2 starts with serving 3 of sugar and name 2 of R1, so overwriting an existing number
    // would show.
    return Eats("00000001", 1, Sugar(), 0, 0) && Eats("00000001", 2, Flour(), 0, 0) &&
           Eats("00000001", 3, Curd(), 0, 0) && Eats("00000001", 4, Water(), 0, 0) && Eats("00000001", 5, R1(), 0, 0) &&
           Eats("00000002", 1, Sugar(), 3, 0) && Eats("00000002", 2, R1(), 0, 2) &&
           Position("A0", "Woche", 1, Sugar(), 0, 0) && Position("XY", "Geliefert", 1, Flour(), 0, 0) &&
           Ingredient(Recipe(2, "0100003"), 5, nutrient_fixture::Own(2, "2000002"), 0, 0);
  }

  // "serving/name" of each consumption row (client position), position and ingredient.
  static std::vector<std::string> Numbers() {
    std::vector<std::string> rows;
    const auto add = [&](const std::string& what, LONG serving, LONG name) {
      rows.push_back(what + " " + std::to_string(serving) + "/" + std::to_string(name));
    };
    CVerzehrRec consumption;
    // The label is the last digit of the client number and the position: row 1 of client
    // "00000002" becomes "2.1".
    for (BOOL row = consumption.First(); row; row = consumption.Next())
      add(std::string(consumption.OwnerNumber.Right(1)) + "." + std::to_string(consumption.Position),
          consumption.SvlNumber, consumption.NameNumber);
    CStddPosRec positions;
    for (BOOL row = positions.First(); row; row = positions.Next())
      add(positions.PlanIdent.c_str(), positions.SvlNumber, positions.NameNumber);
    CRezZutRec ingredients;
    // The fixture has ingredient rows of its own; only those of the own food 2000002 are listed.
    for (BOOL row = ingredients.First(); row; row = ingredients.Next())
      if (ingredients.ZArt + ingredients.ZGruppe + ingredients.ZIdent == "2000002")
        add("Zutat " + std::string(ingredients.ZArt + ingredients.ZGruppe + ingredients.ZIdent), ingredients.SvlNumber,
            ingredients.NameNumber);
    // Digits sort before letters, so the client rows come first and a test can pick one by index:
    // with ReferringRows(), [0] is "1.1" and [3] is "1.4".
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // One line per serving as number:unit:grams, so "4:8:2" is serving 4 on unit 8 with 2 g. A food
  // without servings gives an empty list.
  static std::vector<std::string> Servings(const CFK& key) {
    std::vector<std::string> lines;
    CBlsSrvlRec servings;
    if (RangeOverFood(servings, PartsOf(key)))
      for (BOOL row = servings.First(); row; row = servings.Next()) {
        char line[64];
        // %g drops trailing zeros, which keeps the expected texts short: 2.0 prints as 2 and 0.2
        // as 0.2.
        std::snprintf(line, sizeof line, "%ld:%ld:%g", static_cast<long>(servings.ServingNumber),
                      static_cast<long>(servings.UnitId), servings.Grams);
        lines.push_back(line);
      }
    return lines;
  }

  // One line per alternate name, its number first, as in "6 Rührteig".
  static std::vector<std::string> Names(const CFK& key) {
    std::vector<std::string> lines;
    CBlsAnmlRec names;
    if (RangeOverFood(names, PartsOf(key)))
      for (BOOL row = names.First(); row; row = names.Next())
        lines.push_back(std::to_string(names.NameNumber) + " " + names.AlternateName.c_str());
    return lines;
  }

  static LONG UnitCount() {
    CBlsKuRec units;
    return units.GetRecordCount();
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TakeOver, UnitsAndServingsComeFromTheChangeRows) {
  ASSERT_TRUE(ChangeRows() && ReferringRows());
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  // The result counts rows that got a serving without help from a change row. Here it is 0
  // although several rows were written.
  EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr)) << "the change rows gave every serving";
  EXPECT_TRUE(sink.boxes().empty());

  // The fixture brings seven units, so the new one gets id 8, which the sugar and curd servings
  // below refer to.
  EXPECT_EQ(8, UnitCount()) << "one new unit for both Prise rows, none for the empty singular";
  CString singular, plural;
  ASSERT_EQ(1, KLGetKUPortion(8, &singular, &plural));
  EXPECT_EQ(CString("Prise/Prisen"), singular + "/" + plural);
  struct Case {
    const char* what;
    CFK key;
    Lines servings;
  };
  // A new serving is numbered one above the highest, not in the first gap: sugar has 1 and 3 and
  // gets 4. A food without servings starts at 1, and flour gains nothing because it already has a
  // serving on its unit.
  const Case cases[] = {
      {"sugar above 1 and 3", Sugar(), {"1:1:10", "3:2:20", "4:8:2"}},
      {"curd from its food-table portion", Curd(), {"1:20:80", "2:8:125"}},
      {"missing recipe", Recipe(2, "0100099"), {"1:4:0.2"}},
      {"flour has its slice", Flour(), {"1:1:50", "2:2:25", "3:4:50", "4:5:0"}},
      {"no unit, no serving", nutrient_fixture::Own(2, "2000002"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.servings, Servings(c.key)) << c.what;
  // Sugar rows without a number take the new serving 4, curd the new 2, and flour its existing 1.
  // R1 and the own food have no unit in their change rows and stay at 0.
  EXPECT_EQ((Lines{"1.1 4/0", "1.2 1/0", "1.3 2/0", "1.4 0/0", "1.5 0/0", "2.1 3/0", "2.2 0/2", "Geliefert 0/0",
                   "Woche 4/0", "Zutat 2000002 0/0"}),
            Numbers())
      << "water has no serving; client 2 keeps its number 3; the shipped protocol is left";
}

TEST_F(TakeOver, RowsWithoutAServingGetTheLowestOfTheirFood) {
  ASSERT_TRUE(ChangeRows() && ReferringRows());
  // Water has no change row, so its consumption row can only fall back on the servings stored
  // here, 2 and 5; the lower number wins.
  ASSERT_TRUE(Serving(Water(), 2, 6, 200) && Serving(Water(), 5, 1, 20));
  EXPECT_EQ(1, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
  EXPECT_EQ("1.4 2/0", Numbers()[3]);
  // The first run left no row that could still be filled, and the servings it added are recognised
  // instead of being added again.
  EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr)) << "a second run changes nothing";
  EXPECT_EQ(8, UnitCount());
  EXPECT_EQ((Lines{"1:1:10", "3:2:20", "4:8:2"}), Servings(Sugar()));
}

TEST_F(TakeOver, NamesComeFromTheChangeRowsAndFillRowsWithoutOne) {
  ASSERT_TRUE(ChangeRows() && ReferringRows());
  // Seven of the rows show in Numbers() below; the other seven are fixture ingredients that its
  // filter hides. Names added to foods are not part of the count.
  EXPECT_EQ(14, KLOverTakeBLSAendTOBezList(0, 1, nullptr)) << "with the fixture's ingredients of flour, sugar and R1";
  struct Case {
    const char* what;
    CFK key;
    Lines names;
  };
  // R1 has names 1, 2 and 5, so its new name becomes 6 and the gap at 3 stays. Flour's name is
  // accepted without the flag because flour had no name at all.
  const Case cases[] = {
      {"first name of sugar", Sugar(), {"1 Kristallzucker"}},
      {"first name without the flag", Flour(), {"1 Mehl"}},
      {"above 1, 2 and 5", R1(), {"1 Zuckerteig, süß"_ansi, "2 Mürbteig"_ansi, "5 Teig", "6 Rührteig"_ansi}},
      {"own food", nutrient_fixture::Own(2, "2000002"), {"1 Mus"}},
      {"empty names are none", Curd(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.names, Names(c.key)) << c.what;
  // Serving numbers stay as they were, since this function writes the name number alone. Curd and
  // water have no name to offer and keep 0.
  EXPECT_EQ((Lines{"1.1 0/1", "1.2 0/1", "1.3 0/0", "1.4 0/0", "1.5 0/6", "2.1 3/1", "2.2 0/2", "Geliefert 0/1",
                   "Woche 0/1", "Zutat 2000002 0/1"}),
            Numbers())
      << "client 2 keeps its name 2 of R1; no category filter for names";
  EXPECT_EQ(0, KLOverTakeBLSAendTOBezList(0, 1, nullptr)) << "a second run adds and changes nothing";
  EXPECT_EQ(4u, Names(R1()).size());
}

// Counterpart to flour above: R1 already has three names, so with the flag at 0 the new one is
// dropped and the consumption row stays without a name number.
TEST_F(TakeOver, ANameWithoutItsFlagIsNotAddedToAFoodWithNames) {
  ASSERT_TRUE(ChangeRow(R1(), 0, "Rührteig"_ansi, 0, 0, "", ""));
  ASSERT_TRUE(Eats("00000001", 5, R1(), 0, 0));
  EXPECT_EQ(0, KLOverTakeBLSAendTOBezList(0, 1, nullptr));
  EXPECT_EQ(3u, Names(R1()).size());
}

TEST_F(TakeOver, TheKeyListLimitsTheRowsToItsOwners) {
  ASSERT_TRUE(ChangeRows() && ReferringRows());
  CPointerArray keys;
  // The list holds the addresses of these two locals, so both have to outlive the calls below.
  CFK protocol, client = nutrient_fixture::Client(2, "00000002");
  protocol.SetParts('S', "A0", "Woche", "    ");
  // The protocol goes in first on purpose: finding the client at index 0 afterwards shows that the
  // call reorders the caller's list.
  keys.Add(&protocol);
  keys.Add(&client);
  // With 0 as second argument only rows owned by a listed key are written; with 1, as further
  // down, the list has no effect.
  EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 0, &keys));
  EXPECT_EQ(&client, keys.GetAt(0)) << "the list is sorted by key text";
  EXPECT_EQ(2, KLOverTakeBLSAendTOBezList(0, 0, &keys)) << "client 2's sugar and the protocol's; R1 keeps its 2";
  EXPECT_EQ((Lines{"1.1 0/0", "1.2 0/0", "1.3 0/0", "1.4 0/0", "1.5 0/0", "2.1 3/1", "2.2 0/2", "Geliefert 0/0",
                   "Woche 4/1", "Zutat 2000002 0/0"}),
            Numbers());
  EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, &keys));
  EXPECT_EQ("1.1 4/0", Numbers()[0]) << "all rows count despite the list";
}

TEST_F(TakeOver, TheOlderChangeTableGivesKeysOfTheirCodeAlone) {
  ASSERT_TRUE(MakeOlderChangeTable());
  ASSERT_TRUE(ChangeRow(Sugar(), 1, "Kristallzucker", 1, 2, "Prise", "Prisen") &&
              ChangeRow(R1(), 0, "", 0, 0, "Becher", "Becher"));
  // Keys built from the older table differ from those of Sugar() and R1(), so the fixture's
  // servings and names do not count for them and numbering starts at 1.
  EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
  EXPECT_EQ(0, KLOverTakeBLSAendTOBezList(0, 1, nullptr));
  CFK sugar, recipe;
  sugar.SetFromText("S101001", 'b');
  recipe.SetFromText("0100001", 'b');
  EXPECT_EQ(Lines{"1:8:2"}, Servings(sugar));
  EXPECT_EQ(Lines{"1:4:0.2"}, Servings(recipe)) << "a key of type b has no source";
  EXPECT_EQ(Lines{"1 Kristallzucker"}, Names(sugar));
}

TEST_F(TakeOver, TheBarShowsAboveATotalOf128) {
  // Emptying these tables leaves the total to the change rows: 64 of them reach 128 exactly, which
  // opens no bar, and 65 exceed it.
  for (LONG table : {10100001, 10100003, 10100009, 10100010}) ASSERT_TRUE(CreateTableFromDefinition(table, true));
  for (int rows : {64, 65}) {
    ASSERT_TRUE(CreateTableFromDefinition(10100004, true));
    // The rows have neither name nor unit, so both functions return 0 and the bar events are the
    // thing to observe.
    for (int i = 0; i < rows; ++i)
      ASSERT_TRUE(ChangeRow(FoodKey(2, ("B1" + std::to_string(10000 + i)).c_str()), 0, "", 0, 0, "", ""));
    // Never handed to the functions; creating it is enough to receive the bar events, so it has to
    // exist before the calls.
    progress::RecordingPresenter bar;
    EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
    EXPECT_EQ(0, KLOverTakeBLSAendTOBezList(0, 1, nullptr));
    if (rows == 64) {
      EXPECT_TRUE(bar.events.empty()) << "a total of exactly 128";
      continue;
    }
    // Each function opens and closes a bar of its own, hence two pairs in order of the calls.
    EXPECT_EQ((Lines{"open " + std::string("Alte Kücheneinheiten übernehmen"_ansi) + "|", "close",
                     "open " + std::string("Alte, eigene Lebensmittelbezeichnungen übernehmen"_ansi) + "|", "close"}),
              bar.events);
  }
}

namespace {

// Change rows of 70 foods onto the unit "Prise", so that with a consumption row of each the bar shows.
class TakeOverOfManyRows : public TakeOver {
 protected:
  void SetUp() override {
    TakeOver::SetUp();
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(ChangeRow(Food(i), 0, "", 0, 0, "Prise", "Prisen"));
  }
  // Adding to 10000 keeps the codes equally long and distinct: i = 0 gives B110000, i = 69 gives
  // B110069.
  static CFK Food(int i) { return FoodKey(2, ("B1" + std::to_string(10000 + i)).c_str()); }
  // Fresh consumption rows without servings, and no servings yet.
  static void FreshRows() {
    // Dropping the servings as well makes the second pass of the loop start from the same state as
    // the first.
    for (LONG table : {10100001, 10100009}) ASSERT_TRUE(CreateTableFromDefinition(table, true));
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(Eats("00000001", SHORT(i + 1), Food(i), 0, 0));
  }
  static int RowsWithAServing() {
    int rows = 0;
    CVerzehrRec consumption;
    for (BOOL row = consumption.First(); row; row = consumption.Next()) rows += consumption.SvlNumber != 0;
    return rows;
  }
};

}  // namespace

// The same stop request is made in both passes. While a StopRefused object lives, the run has to
// ignore it and number all 70 rows; without one it ends early and tells the user.
TEST_F(TakeOverOfManyRows, OnItsOwnItStopsAtTheBarAndInsideARestoreItFinishes) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "inside a restore" : "on its own");
    FreshRows();
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    progress::RecordingPresenter bar;
    bar.stop_at = 5;
    // The optional lets the object exist in the restore pass alone and live until the end of that
    // pass, past the checks.
    std::optional<StopRefused> must_finish;
    if (restore) must_finish.emplace();
    // A stopped run returns 0 too, so the number of filled rows and the message box have to tell
    // the two cases apart.
    EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
    if (restore) {
      EXPECT_EQ(70, RowsWithAServing());
      EXPECT_TRUE(sink.boxes().empty());
      continue;
    }
    EXPECT_GT(RowsWithAServing(), 0);
    EXPECT_LT(RowsWithAServing(), 70) << "the rows after the stop keep no number";
    ASSERT_EQ(1u, sink.boxes().size());
    EXPECT_EQ(0u, sink.boxes()[0].text.str().find("Die Übernahme der BLS-Änderungen wurde abgebrochen"_ansi));
    // Neither the stopping point nor the abort of the first run may remain, or the second run
    // could not reach the remaining rows.
    bar.stop_at = -1;
    KDProgressBarResetAbort();
    EXPECT_EQ(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
    EXPECT_EQ(70, RowsWithAServing()) << "a second run takes over the rest";
  }
}

TEST_F(TakeOverOfManyRows, ARowThatCannotBeWrittenIsShownAndMakesTheResultNegative) {
  FreshRows();
  // Updates of consumption rows that match the condition are refused, which makes a write fail in
  // the middle of an otherwise normal run.
  records_test::RefuseWrites(10100001, "UPDATE", "ROW.f15 = 3");
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_GT(0, KLOverTakeBLSAendTOKUAndServList(0, 1, nullptr));
  // Lifted before the first ASSERT, which would leave the test at once and skip anything after it.
  records_test::AllowWrites(10100001);
  ASSERT_FALSE(sink.boxes().empty());
  EXPECT_EQ("Fehler bei 'ChangeFromBLSChangeToServList()' bei 'pVerzehr->Update()' after SetRange -> End",
            sink.boxes()[0].text.str());
}
