// The archive writer over a small database holding every record kind: the text part byte for byte, the
// worklists, and the entry's temporary name that keeps an earlier archive safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/serialize.h"
#include "backup_fixture.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/plan_headline.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "core/bde_database.h"
#include "dbengine/dbengine.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "progress/recording_presenter.h"
#include "protocols/planned_foods.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Binary mode keeps every "\r\n" as it stands in the file, which byte-for-byte comparison needs. A
// file that cannot be opened reads as an empty string, so a comparison with "" holds for a missing
// file as well as for an empty one.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const char* name) { return Contents(std::string(quillar_test::kFixtures) + "/backup/" + name); }

// Writes the output beside the golden file's name in the artifacts, for a look when they differ.
void ExpectGolden(const char* name, const std::string& written) {
  fs::create_directories(quillar_test::kArtifacts);
  // The stream is a temporary that closes at the end of this statement, so the artifact is
  // complete on disk before the comparison runs, whether or not that comparison succeeds.
  std::ofstream(std::string(quillar_test::kArtifacts) + "/" + name, std::ios::binary) << written;
  EXPECT_EQ(Golden(name), written) << name;
}

// Fills the database anew before each test, so a test can add rows, swap tables or store plans
// without regard to the others. Tests that need a special call sequence construct the writer
// themselves instead of going through Write.
class BackupWriter : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    backup_fixture::FillDatabase();
  }
  std::string Write(LONG mode, const std::vector<CFK>& keys = {}, BOOL pictures = 0, BOOL* result = nullptr) {
    const std::string path = Root() + "/out.QLS";
    {
      // The writer lives in its own block so that its destructor has run before the file is read
      // back. Reading inside the block could miss whatever is only finished on destruction.
      CKLSerialize writer(path.c_str(), pictures, pictures ? 80 : 100);
      const BOOL ok = writer.SerOut(0, mode, keys, 0);
      if (result) *result = ok;
    }
    return Contents(path);
  }
};

}  // namespace

TEST_F(BackupWriter, FullBackupOfEveryRecordKind) {
  BOOL ok = 0;
  const std::string written = Write(kModeAll, {}, 0, &ok);
  EXPECT_EQ(1, ok);
  ExpectGolden("full_layout2.QLS", written);
}

namespace {

// A consumption row of 50 g of the food in the fixture client's session.
void AddRow(const char* session, char type, const char* code, SHORT position) {
  // A failed ASSERT in a helper like this returns from the helper only; the calling test carries
  // on and shows the missing row in its own checks.
  CVerzehrRec row(1);
  row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000042", row.OwnerSession = session;
  CFK food;
  food.SetParts(type, "LS", code, nullptr);
  row.SetFoodKey(food);
  row.Amount = 50, row.Position = position;
  ASSERT_EQ(1, row.Insert());
}

}  // namespace

TEST_F(BackupWriter, AConsumptionRowOfAnyKeyTypeIsWritten) {
  AddRow("0001", 'A', "B601011", 9);  // a key type the protocols carry without knowing it
  BOOL ok = 0;
  const std::string written = Write(kModeAll, {}, 0, &ok);
  EXPECT_EQ(1, ok);
  // The blank after the code is part of the search text, so a longer code that merely starts with
  // B601011 does not match.
  EXPECT_NE(std::string::npos, written.find("vz A LS B601011 ")) << written;
}

// A session's rows come under it and nowhere else; rows of a session number without its session row,
// before, between or after the sessions, are no session's and stay out.
TEST_F(BackupWriter, EachSessionBringsItsOwnRowsAndRowsOfNoSessionStayOut) {
  {
    // Session 0003 is added beside the fixture's 0001, leaving a gap at 0002 for a row without a
    // session.
    CSitzungRec session(1);
    CFK key;
    key.SetPartsChecked("C", "A0", "00000042", "0003");
    session.InitNew(key);
    ASSERT_EQ(1, session.Insert());
  }
  // The session number is built into the food code, so "0003" gives B600003 and a line in the
  // archive tells which row it came from. 0000 lies before both sessions, 0002 between them and
  // 0004 behind them; only 0003 has a session row.
  for (const char* number : {"0000", "0002", "0003", "0004"})
    AddRow(number, 'B', (std::string("B60") + number).c_str(), 1);
  BOOL ok = 0;
  const std::string written = Write(kModeAll, {}, 0, &ok);
  EXPECT_EQ(1, ok);
  const std::size_t third = written.find("SZ 0003\r\n"), row = written.find("vz B LS B600003 ");
  ASSERT_NE(std::string::npos, third) << written;
  EXPECT_NE(std::string::npos, row) << written;
  EXPECT_LT(third, row) << written;
  // Both searches look for the next "S@", one from the session's line and one from the row. Equal
  // results mean that no such mark stands between the two, so the row was not written under a
  // later session.
  EXPECT_EQ(written.find("S@", third), written.find("S@", row)) << "the row stands within its session";
  for (const char* none : {"vz B LS B600000 ", "vz B LS B600002 ", "vz B LS B600004 "})
    EXPECT_EQ(std::string::npos, written.find(none)) << none;
}

// A session's rows are written in their order numbers, whatever order the table keeps them in, and rows
// of one number in the order the walk meets them.
TEST_F(BackupWriter, ASessionsRowsComeInTheirOrderNumbers) {
  // The codes rise while the order numbers run 3, 1, 2, 1, so sorting by code would give a
  // different result. Expected are the two rows numbered 1 (B600002 and B600004), then B600003,
  // then B600001.
  const std::pair<const char*, SHORT> rows[] = {{"B600001", 3}, {"B600002", 1}, {"B600003", 2}, {"B600004", 1}};
  for (const auto& [code, position] : rows) AddRow("0001", 'B', code, position);
  BOOL ok = 0;
  const std::string written = Write(kModeAll, {}, 0, &ok);
  EXPECT_EQ(1, ok);
  const auto at = [&](const char* code) { return written.find(std::string("vz B LS ") + code + " "); };
  // Presence is checked before order because find returns npos, the largest value of its type, for
  // missing text. Without this, a missing B600001 would count as coming last and satisfy the final
  // order check.
  for (const auto& [code, position] : rows) ASSERT_NE(std::string::npos, at(code)) << code << written;
  EXPECT_LT(at("B600002"), at("B600003")) << written;
  EXPECT_LT(at("B600004"), at("B600003")) << written;
  EXPECT_LT(at("B600003"), at("B600001")) << written;
  // Each row's own lines stay with it.
  const std::size_t first = at("B600001");
  // The left side is the offset just past the row's line end, that is, the start of the next line.
  // The first "mm " after the row must begin exactly there, so no other row's line has slipped
  // between.
  EXPECT_EQ(first + written.substr(first).find("\r\n") + 2, written.find("mm ", first)) << written;
}

TEST_F(BackupWriter, UnknownModeWritesNothing) {
  // Starts at 1, so the 0 expected below can only come from SerOut itself.
  BOOL ok = 1;
  EXPECT_EQ("", Write(77, {}, 0, &ok));
  EXPECT_EQ(0, ok);
}

TEST_F(BackupWriter, NestedRecipeExchangeBringsItsIngredientsFirst) {
  CFK recipe;
  // Only the outer recipe 0100043 is requested. Its ingredient recipe 0100042 has to come along
  // through the ingredient walk.
  recipe.SetParts('R', "A0", "0100043", "    ");
  BOOL ok = 0;
  const std::string written = Write(kModeKeys, {recipe}, 0, &ok);
  EXPECT_EQ(1, ok);
  ExpectGolden("nested_recipe.QL2", written);
}

namespace {

// An older shape of a table with its key over the first fields of that shape.
void MakeOld(LONG table_id, const std::vector<int>& current_fields, std::uint16_t key_fields) {
  const TableDefinition* definition = FindTableDefinition(table_id);
  ASSERT_NE(nullptr, definition);
  dbengine::TableDef def;
  int filler = 0;
  // A 0 stands for an old field without a current counterpart. It becomes an alpha field of length
  // 20 named Alt1, Alt2 and so on, which keeps the field count right; any other n picks fields[n -
  // 1].
  for (int n : current_fields)
    def.fields.push_back(n ? definition->def.fields[n - 1]
                           : dbengine::MakeField("Alt" + std::to_string(++filler), dbengine::FieldType::alpha, 20));
  for (std::uint16_t k = 1; k <= key_fields; ++k) def.key.push_back(k);
  const brunok_test::LibraryTablesAtHand at_hand;
  ASSERT_EQ(0, dbengine::CreateTable(records_test::HostPathOf(table_id), def, true)) << table_id;
}

}  // namespace

// Tables of the old layout, made by their field counts: no version line, no newer parts, old keys.
TEST(BackupWriterOldLayout, FullBackupOfALayoutOneDatabase) {
  using records_test::Join;
  using records_test::Range;
  // This test runs outside the fixture, so it opens, fills and closes the database itself and
  // starts without the fixture's records.
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  // Every table is created first. The database is then closed while ten of them are made again in
  // their old shape, and the second Open is the one that meets the old tables.
  ASSERT_EQ(1, CreateEveryTable());
  CBDEDatabase::Instance().Close();
  MakeOld(10100000, Join({Range(3, 11), {0}, Range(13, 20), Range(23, 31)}), 1);
  MakeOld(10100001, Join({{3}, Range(7, 17), {0, 0, 0, 0}}), 4);
  MakeOld(10100002, {3}, 1);
  MakeOld(10100003, {3, 4, 7, 8, 9, 10, 11}, 2);
  MakeOld(100002, {3, 4, 5, 6, 7}, 2);
  MakeOld(100003, Range(3, 14), 3);
  MakeOld(100004, {3, 4, 5, 6, 9, 10, 11, 12}, 4);
  MakeOld(100000, {3, 4, 8, 9, 10}, 1);
  MakeOld(100001, {3, 4, 5, 6, 7, 8}, 5);
  MakeOld(10100004, Range(3, 13), 3);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  {
    CBlsExtSRec ext(1);
    // Confirms that the old shape was recognised before any row goes in; otherwise the comparison
    // at the end would say nothing about old tables.
    ASSERT_EQ(1, ext.GetLayoutMode());
    ext.Code = "2000001", ext.FoodName = "Brei", ext.PortionAmount = 100, ext.Kind = "2", ext.Group = "0";
    ASSERT_EQ(1, ext.Insert());
    CRezGrpRec group(1);
    group.Art = "0", group.Gruppe = "1", group.GroupName = "Suppen";
    ASSERT_EQ(1, group.Insert());
    // The recipe is identified by Art, Gruppe and Ident alone, with no FKType or FKProvider set.
    // The same triple 0, 1, 00042 returns in the ingredient, the plan position and the consumption
    // row, which ties them all to this recipe.
    CRezRezRec recipe(1);
    recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00042", recipe.RecipeName = "Suppe";
    ASSERT_EQ(1, recipe.Insert());
    CRezZutRec item(1);
    // ZArt, ZGruppe and ZIdent name the food entered above: "2", "0" and "00001" together spell
    // its code 2000001.
    item.Art = "0", item.Gruppe = "1", item.Ident = "00042", item.Sequence = 1, item.ZArt = "2", item.ZGruppe = "0";
    item.ZIdent = "00001", item.Amount = 30;
    ASSERT_EQ(1, item.Insert());
    CStddPlanRec plan(1);
    plan.Ident = "PROT1";
    ASSERT_EQ(1, plan.Insert());
    CStddPosRec pos(1);
    pos.PlanIdent = "PROT1", pos.Position = 1, pos.Art = "0", pos.Gruppe = "1", pos.Ident = "00042";
    ASSERT_EQ(1, pos.Insert());
    CKundeRec client(1);
    ASSERT_EQ(1, client.GetLayoutMode());
    client.Kunden_Nr = "42", client.Name = "Alt Kunde";
    ASSERT_EQ(1, client.Insert());
    CVerzehrRec row(1);
    row.OwnerNumber = "42", row.Art = "0", row.Gruppe = "1", row.Ident = "00042", row.Amount = 200;
    ASSERT_EQ(1, row.Insert());
  }
  const std::string path = Root() + "/old.QLS";
  BOOL ok = 0;
  {
    CKLSerialize writer(path.c_str(), 0, 100);
    ok = writer.SerOut(0, kModeAll, {}, 0);
  }
  CBDEDatabase::Instance().Close();
  EXPECT_EQ(1, ok) << KTGetLastErrText();
  ExpectGolden("full_layout1.QLS", Contents(path));
}

namespace {

// Cancels at the given call of Message (1 the first), and every call after it.
class CancellingWriter : public CKLSerialize {
 public:
  CancellingWriter(const char* path, int cancel_at) : CKLSerialize(path, 0, 100), cancel_at_(cancel_at) {}
  // Returns 1 to go on and 0 to cancel. With cancel_at 2, the first call compares 1 < 2 and goes
  // on; the second compares 2 < 2 and cancels, as do later calls because the counter only grows.
  BOOL Message(const char*, LONG) override { return ++calls_ < cancel_at_; }

 private:
  int cancel_at_;
  int calls_ = 0;
};

// Recipe and ingredient are given by the last five characters of their codes. Art "0" gets Gruppe
// "1", so "00042" means 0100042; another art gets "0", so art "2" with "00001" means 2000001.
void AddIngredient(const char* recipe, int sequence, const char* type, const char* art, const char* ident) {
  CRezZutRec item(1);
  item.FKType = "R", item.FKProvider = "A0", item.Art = "0", item.Gruppe = "1", item.Ident = recipe;
  item.Sequence = static_cast<SHORT>(sequence), item.ZFKType = type, item.ZFKProvider = "A0", item.ZArt = art;
  item.ZGruppe = art[0] == '0' ? "1" : "0", item.ZIdent = ident, item.Amount = 10;
  ASSERT_EQ(1, item.Insert());
}

// The fourth key part is filled with four blanks, for records that are not told apart by a
// version.
CFK Key(char type, const char* provider, const char* ident) {
  CFK key;
  key.SetParts(type, provider, ident, "    ");
  return key;
}

}  // namespace

TEST_F(BackupWriter, SavedAsOlderVersions) {
  KTSetSerOutVersion(1);
  for (LONG version : {3, 4}) {
    KTSetSerOutQLSVersion(version);
    const std::string name = "full_version" + std::to_string(version) + ".QLS";
    ExpectGolden(name.c_str(), Write(kModeAll));
  }
  // The setting is global and would otherwise carry over into later tests. The golden checks in
  // the loop are non-fatal, so this reset is reached even when one of them differs.
  KTSetSerOutVersion(0);
}

TEST_F(BackupWriter, FirstStartWithoutServingTableWritesVersionFour) {
  KTIniWriteSystemAfterSetupYes();
  // The table is removed while the database is closed, so the following Open finds it absent.
  CBDEDatabase::Instance().Close();
  records_test::RemoveTable(10100009);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  const std::string path = Root() + "/first.QLS";
  {
    CKLSerialize writer(path.c_str(), 0, 100);
    // Opening alone is enough here: no record is written, and the file holds just the version
    // line.
    EXPECT_EQ(1, writer.SerDbOpen(kPartRecipe));
  }
  KTIniWriteSystemAfterSetupNo();
  EXPECT_EQ("Version=4\r\n", Contents(path));
}

TEST_F(BackupWriter, SelfRecursiveRecipeStopsAtTheDepthLimit) {
  // Makes recipe 0100042 an ingredient of itself, so each level of the walk leads back to the same
  // recipe until the depth limit ends it.
  AddIngredient("00042", 2, "R", "0", "00042");
  // There is no output path because only the worklist is examined.
  CKLSerialize writer(nullptr, 0, 100);
  // Reaching the limit still counts as success: the result is 1, and only the error text reports
  // the recipe. The list ends with two entries although the walk passed the recipe repeatedly.
  EXPECT_EQ(1, writer.SerOutToWorklistRecipe(Key('R', "A0", "0100042")));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "Schachtelung zu tief bei Rezept 0100042"));
  ASSERT_EQ(2u, writer.Worklist().Count());
  EXPECT_TRUE(writer.Worklist().Contains(Key('R', "A0", "0100042")));
  EXPECT_TRUE(writer.Worklist().Contains(Key('X', "A0", "2000001")));
}

TEST_F(BackupWriter, WorklistKeepsEachKeyOnceAtItsLastAddition) {
  CKLSerialize writer(nullptr, 0, 100);
  const CFK a = Key('X', "A0", "2000001"), b = Key('B', "LS", "B101011");
  writer.AddToWorklist(a);
  writer.AddToWorklist(b);
  writer.AddToWorklist(a);
  // Adding a, b and a again leaves two keys with a in front; the repeated key takes no second
  // place.
  EXPECT_EQ((std::vector<CFK>{a, b}), writer.Worklist().Keys());
}

TEST_F(BackupWriter, KeysOfUnknownKindsFailAndUnlistedProvidersWriteNothing) {
  BOOL ok = 1;
  CFK unknown;
  unknown.SetParts('?', "A0", "0100042", "    ");
  EXPECT_EQ("", Write(kModeKeys, {unknown}, 0, &ok));
  EXPECT_EQ(0, ok);
  const std::string path = Root() + "/provider.QLS";
  {
    CKLSerialize writer(path.c_str(), 0, 100);
    // Having nothing to write for a provider is no error, so the result is 1 with empty output,
    // unlike the unknown key type above, which gives 0.
    EXPECT_EQ(1, writer.SerOutProvider(0, 'D', "A0"));
  }
  EXPECT_EQ("", Contents(path));
}

TEST_F(BackupWriter, CancelStopsTheServingWalk) {
  {
    // Gives food B101011 (Art B, Gruppe 1, Ident 01011) a serving 9 behind the fixture's serving
    // 1, so the walk has something left when it is cancelled.
    CBlsSrvlRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    rec.ServingNumber = 9, rec.UnitId = 7, rec.Grams = 50;
    ASSERT_EQ(1, rec.Insert());
  }
  const std::string path = Root() + "/cancel.QLS";
  {
    CancellingWriter writer(path.c_str(), 2);
    ASSERT_EQ(1, writer.SerDbOpen(kPartsWithoutPictures));
    CFK key = Key('B', "LS", "B101011");
    // The first Message call lets serving 1 through and the second cancels before serving 9. The
    // result is 0, yet what was written before the cancel stays in the file.
    EXPECT_EQ(0, writer.SerOutSrvl(key, 0));
  }
  const std::string written = Contents(path);
  EXPECT_NE(std::string::npos, written.find("sn 0000000001\r\n"));
  EXPECT_EQ(std::string::npos, written.find("sn 0000000009\r\n"));
}

TEST_F(BackupWriter, ProtocolWithAFailedRecipeWalkFailsAfterAllPositions) {
  {
    CStddPosRec pos(1);
    // Position 2 is a plain food that needs no ingredient walk. Finding it in the worklist
    // although the result is 0 shows that a failed recipe does not end the walk over the
    // positions.
    pos.PlanType = "S", pos.PlanProvider = "A0", pos.PlanIdent = "PROT1", pos.Position = 2;
    pos.FKType = "B", pos.FKProvider = "LS", pos.Art = "B", pos.Gruppe = "1", pos.Ident = "01012";
    ASSERT_EQ(1, pos.Insert());
  }
  // Ingredients without their index: every recipe walk fails.
  CBDEDatabase::Instance().Close();
  records_test::MakeFirst(100004, 18);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  CKLSerialize writer(nullptr, 0, 100);
  EXPECT_EQ(0, writer.SerOutToWorklistStdd(Key('S', "A0", "PROT1")));
  EXPECT_TRUE(writer.Worklist().Contains(Key('B', "LS", "B101012")));
}

namespace {

// A session of the fixture's client whose stored plan holds the first row under a folded day and the
// rest under an open one.
void StorePlan(const char* session, const std::vector<CFK>& rows) {
  // The plan has one item per row plus the Monday headline, and a Tuesday headline once there are
  // two rows or more. With no rows it consists of the folded Monday alone.
  CVelmoMain plan;
  auto* monday = new CPlanHeadlineItem(1, "Montag", 0, 0);
  plan.AppendChain(monday);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 1) plan.AppendChain(new CPlanHeadlineItem(1, "Dienstag", 0, 0));
    plan.AppendChain(new CPlanFoodItem(rows[i]));
  }
  monday->Fold();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&plan);
    // Closed before the bytes are taken from the memory file, so nothing the archive may still
    // hold is missing from the stored plan.
    ar.Close();
  }
  CSitzungRec row(1);
  row.FKType = "C", row.FKProvider = "A0", row.Kunden_Nr = "00000042", row.Sitzungs_Nr = session;
  const std::vector<BYTE> bytes = file.Bytes();
  row.Plan.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_EQ(1, row.Insert());
}

// For a client key the fourth part is the session number; four blanks stand for every session of
// the client.
CFK Session(const char* version) {
  CFK key;
  key.SetParts('C', "A0", "00000042", version);
  return key;
}

}  // namespace

TEST_F(BackupWriter, PlannedFoodsAreTheRecipesAndOwnFoodsOfThePlanOnce) {
  CFK compact;
  // Has the same text as the recipe key but is built in another form, and it is expected as an
  // entry of its own, not as a duplicate.
  compact.SetFromText("0100042", 'b');
  const CFK recipe = Key('R', "A0", "0100042"), own = Key('X', "A0", "2000001"), unit = Key('U', "A0", "0012345");
  // Of the seven rows, B101011 and 5000001 are left out and the second recipe is dropped as a
  // repeat. The other four keep plan order. The first recipe lies under the folded day, so folding
  // must not hide a food from the collection.
  StorePlan("0002", {recipe, Key('B', "LS", "B101011"), own, Key('X', "A0", "5000001"), recipe, unit, compact});
  StorePlan("0003", {});
  // An empty plan is a success without keys, while plan data that cannot be read (0001) and a
  // session that was not stored (0009) both give 0.
  const struct {
    CFK session;
    BOOL result;
    std::vector<CFK> keys;
  } cases[] = {
      {Session("0002"), 1, {recipe, own, unit, compact}},
      {Session("0003"), 1, {}},
      {Session("0001"), 0, {}},  // its plan data are no plan
      {Session("0009"), 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<CFK> keys;
    EXPECT_EQ(c.result, CollectPlanFoodKeys(0, c.session, keys)) << c.session.GetKeyText();
    EXPECT_EQ(c.keys, keys) << c.session.GetKeyText();
  }
}

TEST_F(BackupWriter, LoadingALargePlanShowsItsProgress) {
  // Two headlines join the rows, so 62 rows make 64 items and 63 make 65, one on each side of the
  // point where the progress bar appears.
  for (auto [session, rows] : {std::pair{"0002", 62}, {"0003", 63}}) {
    std::vector<CFK> keys;
    // Counting from 10000 keeps the number at five digits, so every code has seven characters:
    // B110000, B110001 and so on.
    for (int i = 0; i < rows; ++i) keys.push_back(Key('B', "LS", ("B1" + std::to_string(10000 + i)).c_str()));
    StorePlan(session, keys);
  }
  for (auto [session, shown] : {std::pair{"0002", false}, {"0003", true}}) {
    // Created before the plan is loaded and anew for each session, so its lists hold the events of
    // this one load.
    progress::RecordingPresenter presenter;
    std::vector<CFK> keys;
    EXPECT_EQ(1, CollectPlanFoodKeys(0, Session(session), keys));
    if (!shown) {
      EXPECT_TRUE(presenter.events.empty()) << "64 items load without a bar";
      continue;
    }
    EXPECT_EQ((std::vector<std::string>{"open Plan C A0 00000042 laden|", "close"}), presenter.events);
    // One text is shown per item, headlines included, from "1 von 65" to "65 von 65".
    ASSERT_EQ(65u, presenter.texts.size());
    EXPECT_EQ("1 von 65", presenter.texts.front());
    EXPECT_EQ("65 von 65", presenter.texts.back());
    EXPECT_EQ(100, presenter.positions.back());
  }
}

TEST_F(BackupWriter, ClientWorklistTakesThePlannedFoodsOfOneOrEverySession) {
  const CFK outer = Key('R', "A0", "0100043"), inner = Key('R', "A0", "0100042"), own = Key('X', "A0", "2000002");
  StorePlan("0002", {outer, Key('X', "A0", "2000001")});
  StorePlan("0003", {own});
  const CFK consumed = Key('B', "LS", "B101011");
  // Asking for session 0002 alone brings its planned foods, and 0100042 through the outer recipe,
  // but neither the plan of 0003 nor the consumed food. With a blank session both plans and the
  // consumed food come in.
  const struct {
    CFK client;
    std::vector<CFK> present, absent;
  } cases[] = {
      {Session("0002"), {outer, inner, Key('X', "A0", "2000001")}, {own, consumed}},
      {Session("    "), {outer, inner, own, consumed}, {}},
  };
  for (const auto& c : cases) {
    CKLSerialize writer(nullptr, 0, 100);
    EXPECT_EQ(1, writer.SerOutToWorklistCust(0, c.client)) << c.client.GetKeyText();
    const std::vector<CFK> keys = writer.Worklist().Keys();
    // Gives a key's place in the list. A key that is not there yields the list's length, which is
    // greater than any real place.
    const auto at = [&](const CFK& key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    for (const CFK& key : c.present) {
      EXPECT_TRUE(writer.Worklist().Contains(key)) << key.GetKeyText();
      EXPECT_LT(at(key), at(c.client)) << key.GetKeyText() << " is restored before the client";
    }
    for (const CFK& key : c.absent) EXPECT_FALSE(writer.Worklist().Contains(key)) << key.GetKeyText();
    // The ingredient recipe must precede the recipe that uses it, just as the foods precede the
    // client.
    EXPECT_LT(at(inner), at(outer));
  }
}

TEST_F(BackupWriter, AFailedPlannedRecipeFailsTheClientAfterAllPlannedFoods) {
  const CFK own = Key('X', "A0", "2000002");
  // The own food is planned behind the recipe whose walk will fail, so it reaches the worklist
  // only if the collection continues past that failure; the result must still be 0.
  StorePlan("0002", {Key('R', "A0", "0100043"), own});
  // Ingredients without their index: every recipe walk fails.
  CBDEDatabase::Instance().Close();
  records_test::MakeFirst(100004, 18);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  CKLSerialize writer(nullptr, 0, 100);
  EXPECT_EQ(0, writer.SerOutToWorklistCust(0, Session("0002")));
  EXPECT_TRUE(writer.Worklist().Contains(own));
}
