// The restore reader over the writer's archives and hand-made text parts: what comes back, what a second
// restore leaves alone, and that a broken file writes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/restore.h"
#include "backup/serialize.h"
#include "brunok/restore.h"
#include "core/bde_database.h"
#include "framework/cstring.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"
#include "refused_writes.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// The environment variable has to be set before a test runs, because a std::string cannot be built
// from a null pointer.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Binary mode keeps line ends and bytes above 127 as they are on disk. A file that cannot be
// opened gives an empty text instead of an error, so a caller has to compare the result with
// something that is not empty.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const char* name) { return Contents(std::string(quillar_test::kFixtures) + "/backup/" + name); }

// The lists an own food's nutrient rows come from: the own foods' list and the food extensions' list.
constexpr DWORD kOwnFoodLists = 2 | 2048;

// DumpAll sees only these tables, so a check that nothing was written, or that nothing changed,
// says nothing about a table that is not listed here. A new table the restore writes to has to be
// added to come under those checks.
constexpr LONG kTables[] = {kTableAend,   kTableProvider, kTableUetr,     kTableKu,     kTableSrvl,
                            kTableAnml,   kTableExtS,     kTableExtI,     kTableRezGrp, kTableRezRez,
                            kTableRezZut, kTableGrafik,   kTableStddPlan, kTableStddPos};

// Every row of a table's file in storage order, each value as text (BLOBs by their size and bytes); on a
// server installation its table's rows there, sorted.
std::string Dump(LONG table_id) {
  // On a server the rows do not lie in the table's own file, so this has to come before the file
  // is opened.
  if (const std::string name = brunok_test::ServerTableOf(records_test::HostPathOf(table_id)); !name.empty())
    return brunok_test::ServerTables()->rows(name);
  sqlite3* db = nullptr;
  std::string rows;
  // A file that does not open gives "?", which keeps it apart from an empty table, whose dump is
  // an empty string.
  if (sqlite3_open(records_test::HostPathOf(table_id).c_str(), &db) != SQLITE_OK) return "?";
  sqlite3_stmt* statement = nullptr;
  // A fixed order makes two dumps comparable as plain text: without it the same rows could come
  // back in another sequence and look like a change.
  sqlite3_prepare_v2(db, "SELECT * FROM data ORDER BY rowid", -1, &statement, nullptr);
  // If the statement could not be prepared, for example because there is no data table, it stays
  // null and the dump is empty. sqlite3_finalize accepts that null below.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // The blob call comes before the byte count, because SQLite converts a number to text here
      // and the count then belongs to that text: an integer 42 becomes "42|". NULL and an empty
      // value both give a null pointer, replaced by "" with length 0, so the two look alike in a
      // dump.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(statement, i));
      rows += std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i))) + "|";
    }
    rows += "\n";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string DumpAll() {
  std::string all;
  // The id in front of each table's rows keeps a row of one table from passing for a row of the
  // next.
  for (LONG id : kTables) all += std::to_string(id) + ":\n" + Dump(id);
  return all;
}

std::string WriteArchive(const std::string& name, const std::string& text) {
  const std::string path = Root() + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is handed out. An archive left under the same name by an earlier case is
  // replaced.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// By default stored entries outside the user's own range are kept and no pictures are read. The
// tests expect 1 for a whole restore and 0 for one that failed, with the reason in
// KTGetLastErrText.
LONG Restore(const std::string& path, LONG overwrite = 0, LONG pictures = 0) {
  return RestoreAll(0, overwrite, path.c_str(), pictures, 0, 100, nullptr);
}

template <typename Rec>
LONG CountRows() {
  Rec rec;
  // A table that does not open gives -1, so it cannot satisfy a test that expects 0 rows.
  return rec.IsOpen() ? rec.GetRecordCount() : -1;
}

// The ASSERT macros need a function without a return value, which is why the insert helpers are
// void. A failed one leaves only the helper; the calling test goes on and is reported as failed.
void Unit(LONG id, const char* singular, const char* plural) {
  CBlsKuRec rec(1);
  rec.UnitId = id, rec.Singular = singular, rec.Plural = plural;
  ASSERT_EQ(1, rec.Insert());
}

void Serving(const char* ident, LONG number, LONG unit, double grams) {
  CBlsSrvlRec rec(1);
  // These parts are the key that an archive writes in one piece: "B LS B101011" is type B,
  // provider LS, Art B, Gruppe 1 and Ident 01011.
  rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = ident;
  rec.ServingNumber = number, rec.UnitId = unit, rec.Grams = grams;
  ASSERT_EQ(1, rec.Insert());
}

void AltName(const char* ident, LONG number, const char* name) {
  CBlsAnmlRec rec(1);
  rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = ident;
  rec.NameNumber = number, rec.AlternateName = name;
  ASSERT_EQ(1, rec.Insert());
}

void Provider(const char* type, const char* provider, const char* name) {
  CProviderRec rec(1);
  rec.FKType = type, rec.FKProvider = provider, rec.ProviderName = name;
  ASSERT_EQ(1, rec.Insert());
}

// Tables are created anew for each test, and the stored rows come only from tests that call
// FillFixture, so the others see just what their own archive brings.
class RestoreReader : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
  }

  // Units 1 "Teelöffel" and 2 "Esslöffel", servings and a name of a food-table food, a heading, the
  // user's category "12", the categories of "A0", recipe group 1, an own food and a recipe.
  void FillFixture() {
    // The literals are split after the escape because a hex escape takes in as many hex digits as
    // follow: "\xF6ffel" would read the two f as part of the number. The byte F6 is the o with two
    // dots in Latin-1.
    Unit(1,
         "Teel\xF6"
         "ffel",
         "Teel\xF6"
         "ffel");
    Unit(2,
         "Essl\xF6"
         "ffel",
         "Essl\xF6"
         "ffel");
    // Serving 3 and name 2 are deliberately low numbers that archives of the tests use too, with
    // other contents, so the restore has to give out new ones.
    Serving("01011", 3, 1, 5);
    AltName("01011", 2, "Apfel gerieben");
    {
      CBlsUetrRec rec(1);
      rec.FKType = "U", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "0", rec.Ident = "00001";
      rec.HeadingText =
          "Fr\xFC"
          "hst\xFC"
          "ck";
      ASSERT_EQ(1, rec.Insert());
    }
    // The archives give both recipe categories other names: "12" lies in the user's own range and
    // is always rewritten, "A0" only with the overwrite option.
    Provider("R", "12", "Meine Rezepte");
    Provider("R", "A0", "Eigene Rezepte");
    Provider("X", "A0", "Eigene Lebensmittel");
    {
      CRezGrpRec rec(1);
      rec.FKType = "R", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "1", rec.GroupName = "Suppen";
      ASSERT_EQ(1, rec.Insert());
    }
    {
      CBlsExtSRec rec(1);
      rec.FKType = "X", rec.FKProvider = "A0", rec.Code = "2000005", rec.FoodName = "Brei";
      rec.PortionAmount = 100, rec.Kind = "2", rec.Group = "0";
      ASSERT_EQ(1, rec.Insert());
    }
    {
      CRezRezRec rec(1);
      rec.FKType = "R", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "1", rec.Ident = "00007";
      rec.RecipeName = "Alt", rec.Wert9 = 1;
      ASSERT_EQ(1, rec.Insert());
    }
  }
};

}  // namespace

TEST_F(RestoreReader, TheWritersFullArchiveComesBackAndASecondRestoreChangesNothing) {
  // The own food's two nutrients are the ones that get default rows.
  KNutSetFlagGlobal(kOwnFoodLists, 0);
  // The two codes are set after the global call has cleared the lists; in the other order they
  // would be cleared again.
  KNutSetFlagAt("ZE", kOwnFoodLists, 1);
  KNutSetFlagAt("HCO3", kOwnFoodLists, 1);
  const std::string golden = Golden("full_layout2.QLS");
  const std::string path = WriteArchive("full.QLS", golden);
  ASSERT_EQ(1, Restore(path)) << KTGetLastErrText();
  const std::string once = DumpAll();
  {
    // Clients come back with their own reader: the archive without them is written again as it was.
    const std::string out = Root() + "/again.QLS";
    // The block ends the writer before its file is read for the comparison below.
    CKLSerialize writer(out.c_str(), 0, 100);
    ASSERT_EQ(1, writer.SerOut(0, kModeAll, {}, 0));
  }
  // The own food's nutrients apart: the restore gives it a default row of every listed nutrient and
  // the repaired fatty acids, which the writer writes too.
  auto without_nutrients = [](const std::string& text) {
    std::string kept;
    // Goes line by line up to the client category "PR CA0" and leaves out the "is " lines. The
    // length test has to stay in front of compare: after a last line without a line end, at is
    // size + 1, and compare throws for a position past the end.
    for (std::size_t at = 0, end; at < text.size() && text.compare(at, 6, "PR CA0") != 0; at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (text.compare(at, 3, "is ") != 0) kept += text.substr(at, end + 1 - at);
    }
    return kept;
  };
  EXPECT_EQ(without_nutrients(golden), without_nutrients(Contents(Root() + "/again.QLS")));
  for (auto [code, value] : {std::pair{"ZE", "12,5"}, {"HCO3", "3 mg"}}) {
    CBlsExtIRec rows;
    ASSERT_EQ(1, rows.SetRange3("X", "A0", "2000001", "2000001"));
    // The checks inside the loop run only for a matching row, so without this flag a nutrient that
    // did not come back at all would pass.
    bool found = false;
    for (BOOL more = rows.First(); more; more = rows.Next())
      if (rows.NutrientCode == code) {
        found = true;
        EXPECT_STREQ(value, rows.ValueText.c_str()) << code;
        EXPECT_EQ(1, rows.InUse) << code;
      }
    EXPECT_TRUE(found) << code;
  }
  ASSERT_EQ(1, Restore(path));
  EXPECT_EQ(once, DumpAll()) << "the second restore of the same archive changes nothing";
}

TEST_F(RestoreReader, ABrokenFileWritesNothingAndNamesItsLine) {
  FillFixture();
  const std::string head = "Version=6\nKU 0000000009\nbs Tasse\nbm Tassen\n@\nPR RA0\npr Eigene\n@\nRG 2\nrg Neu\n@\n";
  struct Case {
    const char* what;
    std::string tail;
    LONG result;
    const char* line;  // in the kept error
  } cases[] = {
      {"unknown tag", "ZZ 1\n@\n", 0, "Zeile 12 "},
      {"three-character tag", "UTX U A0 0000001\nbz x\n@\n", 0, "Zeile 12 "},
      {"end inside a record", "RR 00001\nbz 0001 Suppe\n", 0, "Zeile=13,"},
      {"unknown code in a recipe", "RR 00001\nbz 0001 Suppe\nxx 1\n@\n", 0, "Zeile 14 "},
      {"malformed EG record", "EG\neg alt\nxy\n@\n", 0, "Zeile 14 "},
      {"one-character line", "RR 00001\nq\n@\n", 0, "Zeile 13 "},
      {"persons that do not read", "RR 00001\nbz zwei Suppe\n@\n", 0, "Zeile 13 "},
      {"a KM line and blank lines", "KM\n\n   \nRR 00001\nbz 0001 Suppe\n@\n", 1, nullptr},
  };
  for (const Case& c : cases) {
    const std::string before = DumpAll();
    const std::string path = WriteArchive("case.QLS", head + c.tail);
    EXPECT_EQ(c.result, Restore(path)) << c.what;
    if (c.line) {
      EXPECT_EQ(before, DumpAll()) << c.what << ": nothing is written";
      EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(c.line))
          << c.what << ": " << KTGetLastErrText();
    } else {
      EXPECT_NE(before, DumpAll()) << c.what;
    }
  }
  // Two units from the fixture and "Tasse", which only the last case brings in.
  EXPECT_EQ(3, CountRows<CBlsKuRec>());
}

// A recipe's key contains its group, and an RR record does not name one: it takes the group of the
// RG record before it. With none before it the restore fails and leaves no recipe.
TEST_F(RestoreReader, ARecipeBeforeAnyGroupFails) {
  const std::string path = WriteArchive("rr.QLS", "Version=6\nRR 00001\nbz 0001 Suppe\n@\n");
  EXPECT_EQ(0, Restore(path));
  EXPECT_EQ(0, CountRows<CRezRezRec>());
}

TEST_F(RestoreReader, RenumberedServingsAndNamesAreCarriedIntoLaterRecords) {
  FillFixture();
  // Unit 2 of the file is "Tasse", stored as 3. The food's serving 3 has unit 1 with 5 g, so the file's
  // serving 3 of 10 g becomes 8, after the food's highest; its name 2 is taken by another name and
  // becomes 5, and the file's name 6 exists as 2.
  Serving("01011", 7, 1, 20);
  AltName("01011", 4,
          "Apfel St\xFC"
          "cke");
  // An underscore in the archive stands for a blank, so "Apfel_gerieben" matches the stored "Apfel
  // gerieben". Numbers have a decimal comma.
  const std::string text =
      "Version=6\n"
      "KU 0000000002\nbs Tasse\nbm Tassen\n@\n"
      "SL B LS B101011\nsn 0000000003\nki 0000000001\nfc 000010,00\n@\n"
      "AN B LS B101011\nba 0000000002 Apfel_fein\n@\n"
      "AN B LS B101011\nba 0000000006 Apfel_gerieben\n@\n"
      "PR RA0\npr Eigene_Rezepte\n@\nRG 1\nrg Suppen\n@\n"
      "RR 00042\nbz 0002 Apfelmus\nzt B LS B101011 000100,0\nsb 00000003 00000002\n"
      "zt B LS B101011 000050,0\nsb 00000003 00000006\nzt X A0 4900001 000033,33\nsb 00000000 00000000\n@\n";
  const std::string path = WriteArchive("maps.QLS", text);
  ASSERT_EQ(1, Restore(path)) << KTGetLastErrText();

  CBlsKuRec units;
  LONG id = 3;
  ASSERT_EQ(1, units.FindKey1(&id)) << "unit 2 is taken by another name: the next id after the last";
  EXPECT_STREQ("Tasse", units.Singular.c_str());

  CRezZutRec items;
  ASSERT_EQ(1, items.SetRange5("R", "A0", "0", "1", "00042", "00042"));
  // The numbers to expect after renumbering: "sb 3 2" becomes 8 and 5, "sb 3 6" becomes 8 and 2.
  // The zeros of the third ingredient name no serving and stay 0, and its amount 33,33 is kept
  // with one decimal as 33.3.
  struct Row {
    double amount;
    LONG serving, name;
    double flag;
  } expected[] = {{100, 8, 5, 0}, {50, 8, 2, 0}, {33.3, 0, 0, 1}};
  int i = 0;
  // The bound keeps the index inside the expected rows, and the count after the loop catches a
  // result that is too short.
  for (BOOL more = items.First(); more && i < 3; more = items.Next(), ++i) {
    EXPECT_DOUBLE_EQ(expected[i].amount, items.Amount) << i;
    EXPECT_EQ(expected[i].serving, items.SvlNumber) << i;
    EXPECT_EQ(expected[i].name, items.NameNumber) << i;
    EXPECT_DOUBLE_EQ(expected[i].flag, items.Wert15) << i;
  }
  EXPECT_EQ(3, i);
  CRezRezRec recipe;
  ASSERT_EQ(1, recipe.FindKey5("R", "A0", "0", "1", "00042"));
  // The total is summed from the file's amounts, not from the rounded rows: 100 + 50 + 33,33 =
  // 183,33, where the rows would give 183,3. Divided by the 2 persons of the "bz" line it is
  // 91,665, kept as 91.7.
  EXPECT_DOUBLE_EQ(183.33, recipe.TotalAmount);
  EXPECT_DOUBLE_EQ(91.7, recipe.PortionAmount);
  EXPECT_EQ(3, recipe.IngredientCount);
  EXPECT_STREQ("", recipe.Mark1.c_str());

  // The second run has to recognise the unit, serving and name which the first one stored under
  // other numbers than the file's. Adding them again under the next free numbers would show up
  // here.
  const std::string once = DumpAll();
  ASSERT_EQ(1, Restore(path));
  EXPECT_EQ(once, DumpAll()) << "the same file restored twice changes nothing the second time";
}

TEST_F(RestoreReader, KitchenUnitsKeepStoredEntries) {
  FillFixture();
  // An unknown code such as "zz" is passed over in a KU record, while in a recipe it fails the
  // whole file. The units -1 and -2 are accepted but add no row.
  const std::string text =
      "Version=6\n"
      "KU 0000000005\nbs Essl\xF6"
      "ffel\nbm Essl\xF6"
      "ffel\n@\n"  // the name exists as 2
      "KU -000000001\nbs Gramm\n@\n"
      "KU -000000002\nbs Milliliter\n@\n"
      "KU 0000000001\nbs Prise\nzz egal\n@\n"  // 1 is taken by another name: 3, without a plural
      "SL B LS B101012\nsn 0000000001\nki 0000000005\nfc 000015,00\n@\n"
      "SL B LS B101012\nsn 0000000002\nki 0000000001\nfc 000001,00\n@\n";
  ASSERT_EQ(1, Restore(WriteArchive("ku.QLS", text))) << KTGetLastErrText();
  EXPECT_EQ(3, CountRows<CBlsKuRec>()) << "only the unit of a taken id with another name is added";
  CBlsKuRec units;
  LONG id = 3;
  ASSERT_EQ(1, units.FindKey1(&id));
  EXPECT_STREQ("Prise", units.Singular.c_str());
  EXPECT_STREQ("", units.Plural.c_str()) << "the record before gives no plural";
  // File unit 5 is the stored 2, and file unit 1 became 3. Carried over unchanged, the second
  // serving would point to the stored unit 1, "Teelöffel", instead of "Prise".
  struct Expected {
    LONG number, unit;
    double grams;
  } servings[] = {{1, 2, 15}, {2, 3, 1}};
  CBlsSrvlRec rows;
  ASSERT_EQ(1, rows.SetKeyRange("B", "LS", "B", "1", "01012", "01012"));
  int i = 0;
  for (BOOL more = rows.First(); more && i < 2; more = rows.Next(), ++i) {
    EXPECT_EQ(servings[i].number, rows.ServingNumber) << i;
    EXPECT_EQ(servings[i].unit, rows.UnitId) << i << ": the file's unit id is rewritten to the stored one";
    EXPECT_DOUBLE_EQ(servings[i].grams, rows.Grams) << i;
  }
  EXPECT_EQ(2, i);
}

TEST_F(RestoreReader, HeadingsRecordTheirNewKeysForLaterProtocols) {
  FillFixture();
  Provider("S", "12", "Meine Protokolle");
  // The seven digits of a heading are Art, Gruppe and Ident, so 0000001 is "0", "0", "00001". That
  // key belongs to the stored "Frühstück", which sends "Mittag" to 00002, and the file's 0000009
  // goes to 00001. The third record finds "Mittag" by its name and adds nothing, which leaves two
  // headings.
  const std::string text =
      "Version=6\n"
      "UT U A0 0000001\nbz Mittag\n@\n"  // key taken by another name: a new key
      "UT U A0 0000009\nbz Fr\xFC"
      "hst\xFC"
      "ck\n@\n"  // name exists: no insert, later refs go to it
      "UT U A0 0000001\nxx egal\nbz Mittag\n@\n"
      "PR S12\npr Meine_Protokolle\n@\n"
      "SP PLAN\nsp U A0 0000001\nsb 00000003 00000002\nsp U A0 0000009\nfo __________X*2 ___________X*3\n@\n";
  ASSERT_EQ(1, Restore(WriteArchive("ut.QLS", text))) << KTGetLastErrText();
  EXPECT_EQ(2, CountRows<CBlsUetrRec>());
  CBlsUetrRec headings;
  ASSERT_EQ(1, headings.FindKey5("U", "A0", "0", "0", "00002")) << "the first free code after the last";
  EXPECT_STREQ("Mittag", headings.HeadingText.c_str());

  CStddPosRec positions;
  ASSERT_EQ(1, positions.SetRange3("S", "12", "PLAN", "PLAN"));
  // The positions follow the new keys: 0000001 of the file is now 00002, and 0000009 is 00001. The
  // second position must not inherit the 3 and 2 of the one before it, and its formula loses the
  // leading blanks.
  struct Expected {
    const char* ident;
    LONG serving, name;
    const char* formula;
  } rows[] = {{"00002", 3, 2, ""}, {"00001", 0, 0, "X*2"}};
  int i = 0;
  for (BOOL more = positions.First(); more && i < 2; more = positions.Next(), ++i) {
    EXPECT_STREQ(rows[i].ident, positions.Ident.c_str()) << i;
    EXPECT_EQ(rows[i].serving, positions.SvlNumber) << i << ": a position without \"sb\" has no numbers";
    EXPECT_EQ(rows[i].name, positions.NameNumber) << i;
    EXPECT_STREQ(rows[i].formula, positions.FormulaB.c_str()) << i;
    EXPECT_EQ(i + 1, positions.Position);
  }
  EXPECT_EQ(2, i);

  // The protocol lies in the user's category "12", so it is replaced even without the overwrite
  // option. Positions that were appended instead would count 4.
  ASSERT_EQ(1, Restore(WriteArchive("ut.QLS", text)));
  EXPECT_EQ(2, CountRows<CStddPosRec>()) << "the positions of a protocol of the user's category are replaced";
  EXPECT_EQ(2, CountRows<CBlsUetrRec>());
}

TEST_F(RestoreReader, CategoriesOutsideTheUsersRangeAreKeptUnlessOverwritten) {
  FillFixture();
  // Both categories have a group 1; the PR record in front decides which one an RG record means.
  // The "P1" line is accepted in a group and changes nothing the test looks at.
  const std::string text =
      "Version=6\nPR RA0\npr Neuer_Name\n@\nRG 1\nrg Anders\nP1 egal\n@\nRR 00007\nbz 0003 Neu\n@\n"
      "PR R12\npr Neu_12\n@\nRG 1\nrg Zw\xF6lf\n@\n";
  struct Case {
    LONG overwrite;
    const char* a0_name;
    const char* group_name;
    const char* recipe;
  } cases[] = {{0, "Eigene Rezepte", "Suppen", "Alt"}, {1, "Neuer Name", "Anders", "Neu"}};
  // Both cases work on the same tables, so the one that keeps stored entries has to come first.
  // After the overwriting run "Eigene Rezepte", "Suppen" and "Alt" are gone.
  for (const Case& c : cases) {
    ASSERT_EQ(1, Restore(WriteArchive("pr.QLS", text), c.overwrite)) << KTGetLastErrText();
    CProviderRec providers;
    ASSERT_EQ(1, providers.FindKey2("R", "A0"));
    EXPECT_STREQ(c.a0_name, providers.ProviderName.c_str()) << c.overwrite;
    ASSERT_EQ(1, providers.FindKey2("R", "12"));
    EXPECT_STREQ("Neu 12", providers.ProviderName.c_str()) << "the user's own category is always written";
    CRezGrpRec groups;
    ASSERT_EQ(1, groups.FindKey4("R", "A0", "0", "1"));
    EXPECT_STREQ(c.group_name, groups.GroupName.c_str());
    ASSERT_EQ(1, groups.FindKey4("R", "12", "0", "1")) << "the group goes to the category before it";
    EXPECT_STREQ("Zw\xF6lf", groups.GroupName.c_str());
    CRezRezRec recipe;
    ASSERT_EQ(1, recipe.FindKey5("R", "A0", "0", "1", "00007"));
    EXPECT_STREQ(c.recipe, recipe.RecipeName.c_str());
  }
  // Unlike "P1" above, an unknown code in a group record fails the restore.
  const std::string bad = "Version=6\nRG 3\nxx nein\n@\n";
  EXPECT_EQ(0, Restore(WriteArchive("rg.QLS", bad)));
}

TEST_F(RestoreReader, OwnFoods) {
  FillFixture();
  KNutSetFlagGlobal(kOwnFoodLists, 0);
  // With the lists cleared first, just these three nutrients get default rows, which is what the
  // food without values, 2000006, is checked for.
  for (const char* code : {"ZE", "ZF", "GJ"}) KNutSetFlagAt(code, kOwnFoodLists, 1);
  // Gives a nutrient's row as its InUse flag and its text, such as "1 12,50", or "-" where there
  // is no row. One comparison thus tells a missing row from a default one, "0 0 g".
  auto value_of = [](const char* code, const char* nutrient) {
    CBlsExtIRec rows;
    if (!rows.SetRange3("X", "A0", code, code)) return std::string("-");
    for (BOOL more = rows.First(); more; more = rows.Next())
      if (rows.NutrientCode == nutrient) return std::string(rows.InUse ? "1 " : "0 ") + rows.ValueText.str();
    return std::string("-");
  };
  auto exists = [](const char* code) {
    CBlsExtSRec ext;
    return ext.FindKey3("X", "A0", code) != 0;
  };
  // With the replace option the existing own food gets the file's name, source and values, each as it was
  // stored; a zero is a row's default, which older archives wrote for every row; a new one without values
  // comes back with the rows every new own food has; a code outside the own range comes back under a free
  // own code.
  const std::string text =
      "Version=6\n"
      "ER 2000005\nfk B LS B101011\nbz Neuer_Brei 0200,0\nis ZE 12,50\nis GJ 99_kJ\nis ZF 0_g\nis QQQ 0\n"
      "is VC 20_mg\nis MNA 1.50_mg\n@\n"
      "ER 2000006\nbz Leer 0100,0\n@\n"
      "ER 1000001\nbz Alt_codiert 0100,0\nis ZF 3_g\n@\n";
  ASSERT_EQ(1, Restore(WriteArchive("er.QLS", text), 1)) << KTGetLastErrText();
  CBlsExtSRec ext;
  ASSERT_EQ(1, ext.FindKey3("X", "A0", "2000005"));
  EXPECT_STREQ("Neuer Brei", ext.FoodName.c_str());
  EXPECT_DOUBLE_EQ(200, ext.PortionAmount);
  EXPECT_STREQ("B101011", ext.SourceCode.c_str());
  const std::pair<const char*, const char*> rows[] = {
      {"ZE", "1 12,50"},      // as stored
      {"GJ", "1 99 kJ"},      // the energy a counsellor gave, though the food table derives it
      {"ZF", "0 0 g"},        // the default a zero stands for
      {"VC", "1 20 mg"},      // a nutrient off this installation's list keeps its value
      {"MNA", "1 1.50 mg"}};  // a value copied from the food table, with its point and its last zero
  for (const auto& [nutrient, row] : rows) EXPECT_EQ(row, value_of("2000005", nutrient)) << nutrient;
  // A zero for a nutrient nobody knows is dropped without an error, since no value is lost. The
  // same code with "1_mg" stops the restore further down.
  EXPECT_EQ("-", value_of("2000005", "QQQ"));
  ASSERT_TRUE(exists("2000006")) << "a new own food without values comes back";
  EXPECT_EQ("0 0 g", value_of("2000006", "ZE"));
  EXPECT_EQ("0 0 g", value_of("2000006", "GJ"));
  EXPECT_FALSE(exists("1000001")) << "a code outside the own range moves to a free own code";
  CString moved;
  // The new code is not known beforehand, so the food is looked for by its name through the table,
  // and its code is copied before the record moves on.
  for (BOOL more = ext.First(); more; more = ext.Next())
    if (ext.FoodName == "Alt codiert") moved = ext.Code;
  // Taking the first character of an empty string has to be avoided; if the food was not found,
  // the 0 fails the comparison. Own codes start with 2.
  ASSERT_EQ('2', moved.IsEmpty() ? 0 : moved[0]);
  EXPECT_EQ("1 3 g", value_of(moved.c_str(), "ZF"));

  const std::string twice = "Version=6\nER 2000005\nbz Brei 0100,0\n@\n";
  ASSERT_EQ(1, Restore(WriteArchive("er2.QLS", twice), 1));
  EXPECT_TRUE(exists("2000005")) << "an own food that existed before the record is never deleted";

  // A value the restore cannot bring back stops it, named.
  struct Refused {
    const char* archive;
    const char* named;
  };
  // Lines are counted from the version line as 1: "ER" is 2, "bz" 3 and the first "is" 4, so the
  // repeated nutrient is named at 5 and the unknown one at 4.
  for (const Refused& c : {Refused{"Version=6\nER 2000007\nbz Doppelt 0100,0\nis ZE 1\nis ZE 2\n@\n",
                                   "Doppelter Stoff! Inhaltsstoff=ZE, Zeile=5"},
                           Refused{"Version=6\nER 2000007\nbz Neuer_Stoff 0100,0\nis QQQ 1_mg\n@\n",
                                   "Unbekannter Stoff! Inhaltsstoff=QQQ, Zeile=4"}}) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(0, Restore(WriteArchive("er3.QLS", c.archive)));
    EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(c.named)) << KTGetLastErrText();
    EXPECT_FALSE(exists("2000007"));
  }
  // A row the table refuses stops it too, with the table and the own food named.
  records_test::RefuseWrites(kTableExtI, "INSERT", "ROW.f7 = 'ZE'");
  EXPECT_EQ(0, Restore(WriteArchive("er4.QLS", "Version=6\nER 2000008\nbz Verweigert 0100,0\nis ZE 1_g\n@\n")));
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find("X A0 2000008")) << KTGetLastErrText();
  EXPECT_FALSE(exists("2000008"));
}

TEST_F(RestoreReader, ARecipePictureComesBackByteForByte) {
  FillFixture();
  std::string bytes(30008, '\0');
  // The factor 7 shares no divisor with 256, so the pattern runs through all 256 byte values, line
  // ends and zeros included. A conversion of any of them on the way through the files would be
  // noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  bytes[0] = 1, bytes[1] = bytes[2] = 0, bytes[3] = 1;
  // The length counts the data behind the eight bytes in front of it: 30000 + 8 = 30008, the size
  // of the whole buffer.
  const DWORD length = 30000;
  std::memcpy(&bytes[4], &length, 4);
  {
    CGrafikRec picture(1);
    picture.FKType = "R", picture.FKProvider = "A0", picture.Art = "0", picture.Gruppe = "1";
    picture.Ident = "00007";
    picture.Picture.Append(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ASSERT_EQ(1, picture.Insert());
  }
  const std::string path = Root() + "/pictures.QLS";
  {
    CKLSerialize writer(path.c_str(), 1, 80);
    ASSERT_EQ(1, writer.SerOut(0, kModeAll, {}, 0));
  }
  {
    // The stored picture is removed so that the one found later can only come from the archive.
    // FindKey5 has to place the record on the row before Delete.
    CGrafikRec picture(1);
    ASSERT_EQ(1, picture.FindKey5("R", "A0", "0", "1", "00007"));
    ASSERT_EQ(1, picture.Delete());
  }
  ASSERT_EQ(1, Restore(path, 1, 1)) << KTGetLastErrText();
  CGrafikRec picture;
  ASSERT_EQ(1, picture.FindKey5("R", "A0", "0", "1", "00007"));
  std::string stored;
  // The picture is held in pieces; they are joined in order, so the comparison does not depend on
  // where one piece ends.
  for (int i = 0; i < picture.Picture.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = picture.Picture.Chunk(i);
    stored.append(reinterpret_cast<const char*>(chunk->GetData()), chunk->GetSize());
  }
  // Compared as a truth value, so that a difference reports the two sizes and not 30008 bytes
  // twice.
  EXPECT_TRUE(stored == bytes) << "sizes " << stored.size() << " and " << bytes.size();

  // Without its file, the picture goes only when the archive carries pictures of the provider.
  const std::string text = "Version=6\nPR RA0\npr Eigene_Rezepte\n@\nRG 1\nrg Suppen\n@\nRR 00007\nbz 0001 Alt\n@\n";
  ASSERT_EQ(1, Restore(WriteArchive("nopic.QLS", text), 1, 1));
  EXPECT_EQ(1, CountRows<CGrafikRec>());
}

TEST_F(RestoreReader, ALevelOneArchiveCreatesEachTakeoverCategoryOnce) {
  // Without a version line the archive is read as level 1, whose codes carry no type or provider.
  // Each kind of record then needs its category: AE, ER, RR, SP and KD give the five below. ER and
  // KD occur twice and the file is restored twice, yet there must stay five.
  const std::string text =
      "AE B101011\nbz J Apfel\npt N 0000,0 N 0000,0\n@\n"
      "ER 2000001\nfk B LS B101011\nbz Brei 0100,0\n@\nER 2000002\nbz Mus 0100,0\n@\n"
      "RG 1\nrg Suppen\n@\nRR 00001\nbz 0001 Suppe\nzt 2000001 000100,0\n@\n"
      "SP PROT\nsp 0100001\n@\nKD 00000001\nna Name\n@\nKD 00000002\n@\n";
  const std::string path = WriteArchive("level1.QLS", text);
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(1, Restore(path)) << KTGetLastErrText();
    struct Expected {
      const char* type;
      const char* provider;
      LONG text;
    } categories[] = {
        {"B", "LS", 8000051}, {"X", "A0", 8000052}, {"R", "A0", 8000053}, {"S", "A0", 8000054}, {"C", "A0", 8000055}};
    EXPECT_EQ(5, CountRows<CProviderRec>()) << "run " << run;
    for (const Expected& c : categories) {
      CProviderRec providers;
      ASSERT_EQ(1, providers.FindKey2(c.type, c.provider)) << c.type;
      EXPECT_STREQ(T(c.text), providers.ProviderName.c_str());
    }
  }
  CRezZutRec items;
  const SHORT first = 1;
  ASSERT_EQ(1, items.FindKey6("R", "A0", "0", "1", "00001", &first));
  EXPECT_STREQ("X", items.ZFKType.c_str()) << "a level-1 code of 2 is an own food";
  CStddPosRec position;
  ASSERT_EQ(1, position.SetRange3("S", "A0", "PROT", "PROT"));
  ASSERT_EQ(1, position.First());
  // The code 0100001 is read as Art 0, Gruppe 1 and Ident 00001, which is the recipe "Suppe"
  // restored just before.
  EXPECT_STREQ("R", position.FKType.c_str());
}

namespace {

// A restore whose user cancels at one progress call.
class CancellingRestore : public CKLRestore {
 public:
  CancellingRestore(const char* path, int cancel_at) : CKLRestore(0, path, 0, 0, 100), cancel_at_(cancel_at) {}
  // The count starts at 1 and runs on from the check pass into the writing pass, so one number can
  // pick a moment in either. Returning 0 is what cancels; the other calls keep the base class's
  // answer.
  BOOL Message(const char* text) override { return ++calls_ == cancel_at_ ? 0 : CKLRestore::Message(text); }

 private:
  int cancel_at_;
  int calls_ = 0;
};

// A restore into empty tables cancelled at that progress call, and the recipes and ingredients it left.
void ExpectCancelledRestore(const std::string& path, int cancel_at, LONG recipes, LONG ingredients) {
  SCOPED_TRACE("cancelled at " + std::to_string(cancel_at));
  // Creating the tables again removes what the case before left, so the counts belong to this one
  // restore.
  ASSERT_EQ(1, CreateEveryTable());
  {
    // The reader is gone when the block ends, and the rows are counted only then.
    CancellingRestore reader(path.c_str(), cancel_at);
    ASSERT_EQ(1, reader.Open());
    EXPECT_EQ(0, reader.SerInAll());
  }
  EXPECT_EQ(recipes, CountRows<CRezRezRec>());
  EXPECT_EQ(ingredients, CountRows<CRezZutRec>());
}

}  // namespace

TEST_F(RestoreReader, ACancelKeepsTheRecordsBeforeAndNothingOfTheCurrentOne) {
  const std::string path =
      WriteArchive("cancel.QLS",
                   "Version=6\nRG 1\nrg Suppen\n@\nRR 00001\nbz 0001 Eins\nzt B LS B101011 000100,0\n@\n"
                   "RR 00002\nbz 0001 Zwei\nzt B LS B101011 000100,0\nzt B LS B101012 000100,0\n@\n");
  // Six progress calls in the check pass, then two a record in the writing pass.
  struct Case {
    // The file has three records, so calls 1 to 6 belong to the check pass, 7 and 8 to the group,
    // 9 and 10 to the first recipe, 11 and 12 to the second. A cancel at 3 comes before anything
    // is written; at 11 or 12 the first recipe stays with its one ingredient, and none of the
    // second's two may be left.
    int cancel_at;
    LONG recipes, ingredients;
  } cases[] = {{3, 0, 0}, {11, 1, 1}, {12, 1, 1}};
  for (const Case& c : cases) ExpectCancelledRestore(path, c.cancel_at, c.recipes, c.ingredients);
}

TEST_F(RestoreReader, ACancelAmongManyRecordsKeepsEveryRecordBeforeIt) {
  // More recipes than one unit of work of the writing pass takes.
  constexpr int kRecipes = 120;
  std::string text = "Version=6\nRG 1\nrg Suppen\n@\n";
  for (int r = 1; r <= kRecipes; ++r) {
    // A record is 51 characters long, and "%05d" keeps the code at the five digits a recipe's
    // Ident has, so 96 is enough.
    char record[96];
    std::snprintf(record, sizeof record, "RR %05d\nbz 0001 Rezept\nzt B LS B101011 000100,0\n@\n", r);
    text += record;
  }
  const std::string path = WriteArchive("many.QLS", text);
  // Two progress calls a record in each pass; the group is the first record.
  const int check_calls = 2 * (kRecipes + 1);
  struct Case {
    // Recipe r follows the group, so its two calls in the writing pass are check_calls + 2r + 1
    // and + 2. With check_calls at 2 * 121 = 242, call 345 is the first of recipe 51 and leaves
    // 50. Call 484 is the last one of all and still loses recipe 120, leaving 119.
    int cancel_at;
    LONG recipes;
  } cases[] = {{check_calls + 2 * 51 + 1, 50},
               {check_calls + 2 * 52 + 2, 51},
               {check_calls + 2 * 101 + 1, 100},
               {check_calls + 2 * 120 + 2, 119}};
  for (const Case& c : cases) {
    // Each recipe has exactly one ingredient, so the same number is expected for both tables.
    ExpectCancelledRestore(path, c.cancel_at, c.recipes, c.recipes);
    EXPECT_EQ(1, CountRows<CRezGrpRec>()) << "the group of its own unit stays";
  }
  ASSERT_EQ(1, CreateEveryTable());
  {
    CKLRestore reader(0, path.c_str(), 0, 0, 100);
    ASSERT_EQ(1, reader.Open());
    EXPECT_EQ(1, reader.SerInAll());
  }
  EXPECT_EQ(kRecipes, CountRows<CRezRezRec>());
  EXPECT_EQ(kRecipes, CountRows<CRezZutRec>());
}

TEST_F(RestoreReader, ChangesFollowTheirMergePolicy) {
  {
    CBlsAendRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    // Name, amount and singular are set and the plural is left empty, which lets one row show both
    // what a policy does to stored values and what it does to empty ones.
    rec.NameChanged = 1, rec.UserName = "Gespeichert", rec.PortionChanged = 1, rec.PortionAmount = 80;
    rec.UnitSingular = "Scheibe";
    ASSERT_EQ(1, rec.Insert());
  }
  // J marks a value in use and N one that is not; a lone underscore is an empty text. The amount
  // 12000,0 lies above the limit and the 0000,0 with J below it, so both ends of the range are
  // met.
  const std::string path =
      WriteArchive("ae.QLS",
                   "Version=6\nAE B LS B101011\nbz J Neu\npt J 12000,0 N 0000,0\neh _ Scheiben\n@\n"
                   "AE B LS B101012\nbz N _\npt N 0000,0 J 0000,0\n@\n");
  struct Case {
    // Each hex digit steers its own fields. The lowest is the name: 2 fills it only where none is
    // set, 6 also replaces a stored one. The next digit is the units: with 2 the stored "Scheibe"
    // stays and the empty plural becomes "Scheiben". A digit of 0 leaves its fields alone, which
    // is why the amount stays 80 under 0x0026.
    DWORD policy;
    const char* name;
    double first;
    const char* singular;
    const char* plural;
  } cases[] = {
      {0x1111, "Neu", 9999.9, "", "Scheiben"},     // every field from the file, amounts in use clamped
      {0x0002, "Gespeichert", 80, "Scheibe", ""},  // a stored name stays under "only where not set"
      {0x0026, "Neu", 80, "Scheibe", "Scheiben"},  // "also over stored" for the name, units where empty
  };
  for (const Case& c : cases) {
    // The step by step way: begin, read a record's head, apply the record, end. The head has to
    // come first, as it supplies the key for RestoreChange. Only the first of the two records is
    // taken here.
    ASSERT_EQ(1, RestoreBegin(0, 0, path.c_str(), 0, 0, 100));
    // RestoreHead is given no sizes, so these buffers have to be long enough for the tag, type,
    // provider and key of a record.
    char t[3] = {}, ty[2] = {}, p[3] = {}, k[16] = {};
    LONG number = 0;
    ASSERT_EQ(1, RestoreHead(t, ty, p, k, &number));
    CFK key;
    key.SetPartsChecked(ty, p, k, nullptr);
    EXPECT_EQ(1, RestoreChange(&key, c.policy)) << KTGetLastErrText();
    EXPECT_EQ(1, RestoreEnd());
    CBlsAendRec rec;
    ASSERT_EQ(1, rec.FindKey5("B", "LS", "B", "1", "01011"));
    EXPECT_STREQ(c.name, rec.UserName.c_str()) << std::hex << c.policy;
    EXPECT_DOUBLE_EQ(c.first, rec.PortionAmount) << std::hex << c.policy;
    EXPECT_STREQ(c.singular, rec.UnitSingular.c_str()) << std::hex << c.policy;
    EXPECT_STREQ(c.plural, rec.UnitPlural.c_str()) << std::hex << c.policy;
    // Puts the row back to what it was before the first case. Otherwise the next policy would meet
    // "Neu" and 9999.9 as stored values, and its expectations would not hold.
    CBlsAendRec reset(1);
    ASSERT_EQ(1, reset.FindKey5("B", "LS", "B", "1", "01011"));
    reset.UserName = "Gespeichert", reset.PortionAmount = 80, reset.UnitSingular = "Scheibe";
    reset.UnitPlural = "", reset.NameChanged = reset.PortionChanged = 1;
    ASSERT_EQ(1, reset.Modify());
  }
  // The cases above never reach the second record; the whole restore does, and adds the food
  // 01012.
  ASSERT_EQ(1, Restore(path));
  CBlsAendRec second;
  ASSERT_EQ(1, second.FindKey5("B", "LS", "B", "1", "01012"));
  EXPECT_DOUBLE_EQ(0, second.PortionAmount) << "an amount not in use stays 0";
  EXPECT_DOUBLE_EQ(0.1, second.ThirdValue) << "an amount in use is held to 0.1";
}
