/*
 * Checks that record classes store and find what their helpers put into them, and that small
 * helper functions keep their return conventions. The RecordHelpers tests work on tables: where a
 * test stores a row itself, it writes through a record constructed with 1 and checks it through
 * one constructed with 0. The BackupHelpers tests take no fixture; one works on real files below
 * the folder named by QUILLAR_ROOT, the other on map entries in memory. Within a test the steps
 * build on each other, so their order matters.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "backup/backup_helpers.h"
#include "backup/restore_maps.h"
#include "clients/client_name.h"
#include "clients_support.h"
#include "common/arrays/growable_arrays.h"
#include "core/array_data.h"
#include "framework/ansi_literal.h"
#include "records/recipe_recs.h"
#include "zentor/zentor.h"

using clients_test::Key;

namespace {

class RecordHelpers : public clients_test::ClientTest {};

// Builds a key without a session. The ident goes in as one text, which SetFoodKey later splits
// into art, gruppe and ident.
CFK Parts(char type, const char* provider, const char* ident) {
  CFK key;
  key.SetParts(type, provider, ident, nullptr);
  return key;
}

}  // namespace

TEST_F(RecordHelpers, ANewSessionOfAPlanIsNamedAndOneOfAClientIsNot) {
  const LONG today = KTGetToday();
  struct Case {
    CFK key;
    const char* session;
    const char* plan_name;
  };
  for (const Case& c : {Case{Key('F', "01", "00000003", "0002"), "0002", "<Neuer Plan>"},
                        Case{Key('C', "01", "00000005", "0001"), "0001", ""}}) {
    SCOPED_TRACE(c.session);
    {
      CSitzungRec row(1);
      // Stale values are set on purpose: InitNew has to replace them, so Text6 is expected empty
      // and Wert24 as -1 below.
      row.Text6 = "alt";
      row.Wert24 = 1;
      row.InitNew(c.key);
      ASSERT_EQ(1, row.Insert());
    }
    CSitzungRec row(0);
    const ClientParts p = ClientParts::Of(c.key);
    ASSERT_TRUE(row.FindKey4(p.type.c_str(), p.provider.c_str(), p.number.c_str(), c.session));
    EXPECT_EQ(CString(c.plan_name), row.Planname);
    EXPECT_EQ(CString(), row.Text6);
    EXPECT_EQ(CString(CSitzungRec::kDefaultGroupDiet), row.Diet);
    EXPECT_EQ(CSitzungRec::Today(), row.Datum) << "today's date, as the forms store a date";
    EXPECT_EQ(std::string(ZentorGetGerDateFromCTime(today)), ZentorGetGerDateFromCTime(row.Datum));
    EXPECT_EQ(0, row.m_datum_blank);
    // Wert7 holds years as months: 408 is 34 times 12, just as 35 years become 420 in the restore
    // test of a level-one archive.
    EXPECT_EQ(408, row.Wert7);
    EXPECT_EQ(7, row.Zeitraum);
    EXPECT_EQ(3, row.Wert13);
    EXPECT_EQ(1, row.Personen);
    EXPECT_EQ(-1, row.Wert24);
    EXPECT_EQ(0, row.m_personen_blank) << "the numbers are stored as values";
    EXPECT_EQ(10.0, row.KestilWert1);
    EXPECT_EQ(8.0, row.KestilWert2);
  }
}

TEST_F(RecordHelpers, KeysGoIntoKeyColumnsAndFindTheirRows) {
  for (LONG recipes_ingredients_pictures : {100003, 100004, 100005})
    ASSERT_EQ(1, CreateTableFromDefinition(recipes_ingredients_pictures, true));
  struct Case {
    CFK key;
    const char* columns;      // type|provider|art|gruppe|ident of an ingredient
    const char* consumption;  // ... of a consumption row, which keeps the parts of every key type
  };
  // The first character becomes the art, the second the gruppe and the rest the ident: 0100042
  // gives 0, 1 and 00042. DIAET1 has only six characters, so a consumption row keeps it as if
  // right-aligned to seven: art is one blank, gruppe D, ident IAET1. The ingredient leaves these
  // three columns empty for this key type.
  const Case cases[] = {{Parts('R', "A0", "0100042"), "R|A0|0|1|00042", "R|A0|0|1|00042"},
                        {Parts('B', "LS", "B123456"), "B|LS|B|1|23456", "B|LS|B|1|23456"},
                        {Parts('S', "A0", "DIAET1"), "S|A0|||", "S|A0| |D|IAET1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    CVerzehrRec consumption(0);
    consumption.SetFoodKey(c.key);
    // The bars between the columns tell an empty column from one that holds a single blank.
    EXPECT_EQ(std::string(c.consumption), (consumption.FKType + "|" + consumption.FKProvider + "|" + consumption.Art +
                                           "|" + consumption.Gruppe + "|" + consumption.Ident)
                                              .str());
    CRezZutRec ingredient(0);
    ingredient.SetFoodKey(c.key);
    EXPECT_EQ(std::string(c.columns), (ingredient.ZFKType + "|" + ingredient.ZFKProvider + "|" + ingredient.ZArt + "|" +
                                       ingredient.ZGruppe + "|" + ingredient.ZIdent)
                                          .str());
  }

  const CFK recipe = Parts('R', "A0", "0100042");
  {
    // This record is never inserted; it only splits the key into the five columns that the picture
    // row then copies. FindByKey must split the key the same way to find that row.
    CRezRezRec columns(0);
    columns.SetKey(recipe);
    CGrafikRec picture(1);
    picture.FKType = columns.FKType;
    picture.FKProvider = columns.FKProvider;
    picture.Art = columns.Art;
    picture.Gruppe = columns.Gruppe;
    picture.Ident = columns.Ident;
    ASSERT_EQ(1, picture.Insert());
  }
  CGrafikRec picture(0);
  EXPECT_EQ(1, picture.FindByKey(recipe));
  EXPECT_EQ(0, picture.FindByKey(Parts('R', "A0", "0100043")));
}

TEST_F(RecordHelpers, ARangeOverThreeKeysAndOneValueSelectsThatValue) {
  const CFK client = Key('C', "01", "00000005");
  for (const char* session : {"0001", "0002", "0003"}) AddSession(client, session, "Termin");
  // A second client with the same session number, which a range that ignored the client number
  // would count as well.
  AddSession(Key('C', "01", "00000006"), "0002", "Andere");
  CSitzungRec sessions(0);
  // The first three values are fixed, the last two are the inclusive bounds of the fourth key:
  // 0002 to 0002 selects one session, 0002 to 0003 two.
  ASSERT_EQ(1, sessions.SetRangeOnKeys5("C", "01", "00000005", "0002", "0002"));
  EXPECT_EQ(1, sessions.GetRecordCount());
  ASSERT_EQ(1, sessions.SetRangeOnKeys5("C", "01", "00000005", "0002", "0003"));
  EXPECT_EQ(2, sessions.GetRecordCount());

  CPointerArray list;
  // The null entry shows that freeing copes with an element that points to nothing. The first call
  // also drops the buffer, which gives the second call its null buffer.
  list.Add(nullptr);
  FreeArrayData(list);
  EXPECT_EQ(nullptr, list.GetData());
  FreeArrayData(list);  // a null buffer: nothing to do
  EXPECT_EQ(0, list.GetCount());
}

TEST_F(RecordHelpers, ClientNamesJoinTheirPartsWithSingleBlanks) {
  struct Case {
    const char* salutation;
    const char* first_name;
    const char* surname;
    const char* name;
  };
  const Case cases[] = {{"", "", "Muster", "Muster"},
                        {"Herr", "", "Muster", "Herr Muster"},
                        {"Frau", "Anna", "Meier", "Frau Anna Meier"},
                        {"", "Anna", "", "Anna"},
                        {"", "", "", ""}};
  CKundeRec client(0);
  for (const Case& c : cases) {
    client.Anrede = c.salutation;
    client.Vorname = c.first_name;
    client.Name = c.surname;
    // The preset text must be replaced, not extended, and the result has to arrive both as the
    // return value and in the argument.
    CString name = "vorher";
    EXPECT_EQ(CString(c.name), BuildClientName(name, client));
    EXPECT_EQ(CString(c.name), name);
  }
}

TEST(BackupHelpers, FilesAreKilledAndFoldersRemovedOnlyWhenEmpty) {
  const std::filesystem::path root = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "kill";
  std::filesystem::create_directories(root / "leer");
  std::filesystem::create_directories(root / "voll");
  std::ofstream(root / "voll" / "bild.bmp") << "x";
  std::ofstream(root / "weg.txt") << "x";

  // The last error text is kept first, because a successful call on an absent file must leave it
  // unchanged.
  const std::string reported = KTGetLastErrText();
  EXPECT_EQ(1, KLKillFile((root / "fehlt.txt").c_str()));
  EXPECT_EQ(reported, KTGetLastErrText()) << "a missing file is no error";
  EXPECT_EQ(1, KLKillFile((root / "weg.txt").c_str()));
  EXPECT_FALSE(std::filesystem::exists(root / "weg.txt"));
  // A folder that holds a file cannot be deleted this way, which makes it a dependable failing
  // case: the result is 0 and the error text names the path.
  EXPECT_EQ(0, KLKillFile((root / "voll").c_str()));
  EXPECT_EQ("Die Datei " + (root / "voll").string() + " konnte nicht gelöscht werden!"_ansi,
            std::string(KTGetLastErrText()));

  PictureFolderList folders;
  EXPECT_EQ(0, folders.Add((root / "voll").c_str()));
  EXPECT_EQ(0, folders.Add((root / "leer").c_str()));
  // A folder already in the list gives -1 and is not added again, so the list stays at two
  // entries.
  EXPECT_EQ(-1, folders.Add((root / "voll").c_str()));
  EXPECT_EQ(2u, folders.Folders().size());
  // Only empty folders go from the disk, but the list is emptied in either case.
  folders.RemoveAllFolders();
  EXPECT_FALSE(std::filesystem::exists(root / "leer"));
  EXPECT_TRUE(std::filesystem::exists(root / "voll" / "bild.bmp"));
  EXPECT_TRUE(folders.Folders().empty());

  EXPECT_EQ(CString("a\tb\t"), DecodeTabs("a{[t]}b{[t]}"));
  // Only the complete mark becomes a tab; one without its closing brace stays as it is.
  EXPECT_EQ(CString("{[t]"), DecodeTabs("{[t]"));
  EXPECT_EQ(CString(), DecodeTabs(""));
}

TEST(BackupHelpers, RestoreMapEntriesSortByTheirKeysThenTheirValues) {
  SrvlMapEntry a, b;
  a.file_key = b.file_key = Parts('B', "LS", "B123456");
  a.file_number = b.file_number = 3;
  a.file_unit = 1;
  b.file_unit = 2;
  EXPECT_EQ(0, CompareLookup(a, b)) << "the lookups look at key and number alone";
  EXPECT_EQ(1, CompareServingEntries(a, b)) << "1: the first sorts before the second";
  b.file_unit = 1;
  // With equal units the size decides: -1.5 is below the size a was created with, so a sorts after
  // b and the result is -1.
  b.size = -1.5;
  EXPECT_EQ(-1, CompareServingEntries(a, b));
  b.file_key = Parts('B', "LS", "B123455");
  EXPECT_EQ(-1, CompareLookup(a, b));

  AnmlMapEntry x, y;
  x.file_key = y.file_key = Parts('R', "A0", "0100042");
  x.name = "Apfel";
  // Read as a signed char, 0xC4 would be -60 and sort before 'A', which is 65.
  y.name = "\xC4pfel";  // bytes count unsigned: 0xC4 after 'A'
  EXPECT_EQ(1, CompareAltNameEntries(x, y));
  y.file_number = -1;
  EXPECT_EQ(-1, CompareLookup(x, y));
  EXPECT_EQ(0, CompareAltNameEntries(x, x));

  KeyPairEntry old_heading, new_heading;
  old_heading.old_key = Parts('U', "LS", "U000001");
  new_heading.old_key = Parts('U', "LS", "U000002");
  // The entries differ in new_name too, but the old key decides, and swapping the arguments turns
  // the sign.
  new_heading.new_name = "anders";
  EXPECT_EQ(1, CompareHeadingChanges(old_heading, new_heading));
  EXPECT_EQ(-1, CompareHeadingChanges(new_heading, old_heading));
}
