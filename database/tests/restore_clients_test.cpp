// Clients, sessions, consumption lines, indicator values and filters back from an archive: the writer's
// fixture database round trip through the restore entry, what the format changes on purpose, and the
// reader's cases over hand-made text parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "backup/serialize.h"
#include "backup_fixture.h"
#include "brunok/restore.h"
#include "brunok/startup.h"
#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "dbengine/server.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"
#include "startup_support.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

// Backs client data up and restores it, then compares what the tables hold with what they held
// before or with values worked out by hand. Archives come either from KLSerOutDoIt, after record
// helpers have filled the tables, or from text that WriteFile puts under the root folder. They go
// back through BrunokSerIn, through the Restore helper, or step by step through a reader object or
// the RestoreBegin to RestoreEnd calls. A round trip has to take its dumps before the backup and
// empty the tables after it, or the comparison would meet rows that had stayed in place. The
// tables, the filter pool and the last error text are state shared between these calls.
BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

namespace fs = std::filesystem;

// The variable has to be set before a test runs: getenv gives a null pointer for an unset one, and
// a std::string cannot be built from that.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Binary mode keeps the carriage returns, which the tests compare as part of the archive's lines.
// A file that cannot be opened reads as empty text.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The buffer starts as zeros, so it is a terminated string even if the alias lookup writes nothing
// into it.
std::string Folder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return framework::HostPath(folder);
}

// Every row of a table's file, each value as text, the rows sorted: the restore may store them in
// another order than the fixture did.
std::string Dump(LONG table_id) { return startup_test::TableRows(records_test::HostPathOf(table_id)); }

// The tables a full backup carries; the pictures only in a zipped archive.
std::vector<LONG> CarriedTables(bool pictures) {
  // The order is fixed for a given flag, so dumps taken in one walk over this list can be compared
  // by index with those of a later walk.
  std::vector<LONG> tables = {kTableAend,    kTableProvider, kTableUetr,    kTableKu,     kTableSrvl,
                              kTableAnml,    kTableExtS,     kTableExtI,    kTableRezGrp, kTableRezRez,
                              kTableRezZut,  kTableStddPlan, kTableStddPos, kTableKunde,  kTableSitzung,
                              kTableVerzehr, kTableZIndiSel, kTableZIndiDat};
  if (pictures) tables.push_back(kTableGrafik);
  return tables;
}

// The pool as the filter library writes it.
std::string PoolText() {
  const std::string path = Root() + "/pool.QLF";
  // Opening for output empties the file, so the pool of an earlier call is not left in front of
  // the text written now. The temporary stream closes at the end of the statement, before the
  // library opens the same path.
  std::ofstream(path, std::ios::binary).flush();
  KDFoodStuffFilterAppendToAscFile(path.c_str());
  return Contents(path);
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = Root() + "/" + name;
  // Written in binary so that the line ends stay as the test spells them; the temporary stream is
  // closed before the path is returned to a reader.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Hands RestoreAll's result through. The tests take 1 as success and 0 as a refused or broken
// archive, while BrunokSerIn is expected to give 0 when it succeeds.
LONG Restore(const std::string& path, LONG overwrite = 0) {
  return RestoreAll(0, overwrite, path.c_str(), 0, 0, 100, nullptr);
}

// Provider A0 is fixed, as in the fixture's helpers. Without a session the key names the client
// alone; with one it names that session of the client.
CFK ClientKey(const char* type, const char* number, const char* session = nullptr) {
  CFK key;
  key.SetPartsChecked(type, "A0", number, session);
  return key;
}

// Each test starts on newly created tables. The static helpers write and read single rows under
// provider A0, so a test names only the type, the number and the session.
class RestoreClients : public records_test::RecordTest {
 protected:
  // The base class opens the database first, which creating the tables relies on. The filter pool
  // is cleared on its own because it is kept apart from the tables, and filters of an earlier test
  // in the same process would otherwise show up in PoolText.
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
    KDFoodStuffFilterClearPool();
  }

  // A failed ASSERT_EQ leaves only this helper: the failure is recorded, but the calling test runs
  // on with the row missing. The same holds for Session and Row.
  static void Client(const char* type, const char* number, const char* name, SHORT sex) {
    // In these tests a record object is constructed with 1 where rows are inserted, changed or
    // deleted, and without an argument where they are only read.
    CKundeRec rec(1);
    rec.InitNew(type, "A0", number);
    rec.Name = name, rec.Sex = sex;
    ASSERT_EQ(1, rec.Insert());
  }
  static void Session(const char* type, const char* number, const char* session, const char* text) {
    CSitzungRec rec(1);
    rec.InitNew(ClientKey(type, number, session));
    rec.Text6 = text;
    ASSERT_EQ(1, rec.Insert());
  }
  // The food's code is split over three fields: Art B, Gruppe 1 and ident 01011 together are the
  // B101011 of an archive's vz line. Position is fixed at 1, so a second call with the same
  // session and ident would meet the key of the first.
  static void Row(const char* type, const char* number, const char* session, const char* ident, double amount) {
    CVerzehrRec row(1);
    row.OwnerType = type, row.OwnerProvider = "A0", row.OwnerNumber = number, row.OwnerSession = session;
    row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = ident;
    row.Amount = amount, row.Position = 1;
    ASSERT_EQ(1, row.Insert());
  }
  // On a hit the record object holds the found row, so the caller reads its fields straight
  // afterwards. A record object can be reused for several searches.
  static bool FindClient(CKundeRec& rec, const char* type, const char* number) {
    return rec.FindKey3(type, "A0", number) != 0;
  }
  static bool FindSession(CSitzungRec& rec, const char* type, const char* number, const char* session) {
    return rec.FindKey4(type, "A0", number, session) != 0;
  }
  // Gives the full food code and the amount of each row of one session, in the order of the range.
  static std::vector<std::pair<std::string, double>> Rows(const char* type, const char* number, const char* session) {
    std::vector<std::pair<std::string, double>> rows;
    CVerzehrRec rec;
    // The session is passed as both the lower and the upper end, which narrows the range to this
    // one session. A range that cannot be set and a range without rows both give an empty list.
    if (!rec.SetRange4(type, "A0", number, session, session) || rec.IsEmpty()) return rows;
    for (BOOL more = rec.First(); more; more = rec.Next())
      rows.emplace_back((rec.Art + rec.Gruppe + rec.Ident).str(), rec.Amount);
    return rows;
  }
};

// The empty tables as the template a clearing copies back; on a server installation, whose data folder
// holds no table files, made from the tables' definitions.
void KeepEmptyTablesAsTemplate() {
  const std::string data = Folder(":DATEN:"), virgin = Folder(":VIRGIN:");
  fs::create_directories(virgin);
  // Only tables that are on the server and whose path lies in the data folder get a template file
  // here; tables in other folders are passed over.
  if (dbengine::ServerInUse()) {
    for (const TableDefinition& table : EveryTableDefinition()) {
      const fs::path path = records_test::HostPathOf(table.table_id);
      // Both folders are brought to a canonical form first, since the same folder may be spelled
      // in two ways, and weakly_canonical also accepts paths that do not exist on disk.
      if (dbengine::OnServer(path.string()) && fs::weakly_canonical(path.parent_path()) == fs::weakly_canonical(data)) {
        ASSERT_EQ(0, dbengine::CreateTable((fs::path(virgin) / path.filename()).string(), table.def, true));
      }
    }
    return;
  }
  // Copies whatever regular files the data folder holds at this moment, so the call has to come
  // before a test fills the tables. Existing template files are overwritten.
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(virgin) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(RestoreClients, TheWritersFixtureComesBackRowForRowBareAndZippedWithPictures) {
  // Taken before the fill: a template made afterwards would hold the fixture's rows, and the
  // clearing would bring them back instead of removing them.
  KeepEmptyTablesAsTemplate();
  backup_fixture::FillRoundTripDatabase(Root());
  const std::string pool = PoolText();
  // Makes sure that the pool holds a filter at all. With an empty pool the comparison after the
  // restore would hold without a single filter having been carried.
  ASSERT_NE(std::string::npos, pool.find("F0 Mit_Verweis"));
  // The database is filled once, before the loop, so the zipped pass backs up what the bare pass
  // has restored.
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures ? "zipped with pictures" : "bare");
    std::vector<std::string> before;
    for (LONG table : CarriedTables(pictures)) before.push_back(Dump(table));
    const std::string archive = Root() + (pictures ? "/full.zip.QLS" : "/full.QLS");
    ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), pictures, 0, kModeAll, {}, 0));
    ASSERT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
    // Clearing the database is followed by clearing the pool, so that the filters found at the end
    // can only have come from the archive.
    KDFoodStuffFilterClearPool();
    // Shows that the clearing took effect; if the clients were still there, equal dumps would
    // prove nothing about the restore.
    ASSERT_EQ("", Dump(kTableKunde));
    LONG version = 0;
    ASSERT_EQ(0, BrunokSerIn(0, 0, archive.c_str(), 1, 0, 0, &version, nullptr)) << KTGetLastErrText();
    // The version is filled in by the restore; 6 is also the number that Part writes into the
    // hand-made archives.
    EXPECT_EQ(6, version);
    // Same flag, same order of tables, so before[i] belongs to tables[i].
    const std::vector<LONG> tables = CarriedTables(pictures);
    for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(before[i], Dump(tables[i])) << "table " << tables[i];
    EXPECT_EQ(pool, PoolText());
    EXPECT_FALSE(fs::exists(Folder(":TEMPDATEN:") + "/~QLF.TMP"));
  }
}

// A data root whose categories and recipe groups lost their rows (older roots came without them): the
// backup still carries every record under its category and group, and the restore gives each category
// and group its row back, nameless.
TEST_F(RestoreClients, RecordsWhoseCategoryOrGroupHasNoRowAreBackedUpAndComeBack) {
  KeepEmptyTablesAsTemplate();
  backup_fixture::FillRoundTripDatabase(Root());
  {
    // The block closes both record objects before the backup reads the tables. The && turns the
    // two results into one 0 or 1, and a failure on the categories skips the groups.
    CProviderRec providers(1);
    CRezGrpRec groups(1);
    ASSERT_EQ(1, providers.DeleteAll() && groups.DeleteAll());
  }
  // The two emptied tables are left out of the comparison because the restore gives them rows they
  // did not have before the backup; they are checked by their expected text at the end.
  std::vector<LONG> records;
  for (LONG table : CarriedTables(false))
    if (table != kTableProvider && table != kTableRezGrp) records.push_back(table);
  std::vector<std::string> before;
  for (LONG table : records) before.push_back(Dump(table));
  const std::string archive = Root() + "/no_rows.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 0, 0, kModeAll, {}, 0)) << KTGetLastErrText();
  const std::string text = Contents(archive);
  // A category without a row is written as its head line followed at once by the closing @, with
  // no name between them, and its records follow.
  EXPECT_NE(std::string::npos, text.find("PR XA0\r\n@\r\nER ")) << text;
  // Here both levels are nameless: category RA0, then group 1 in it, then recipe 00042 under that
  // group.
  EXPECT_NE(std::string::npos, text.find("PR RA0\r\n@\r\nRG 1\r\n@\r\nRR 00042")) << text;
  EXPECT_NE(std::string::npos, text.find("PR CA0\r\n@\r\nKD 00000042")) << text;
  ASSERT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
  LONG version = 0;
  ASSERT_EQ(0, BrunokSerIn(0, 0, archive.c_str(), 1, 0, 0, &version, nullptr)) << KTGetLastErrText();
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(before[i], Dump(records[i])) << "table " << records[i];
  // One nameless row for each type that had records, all under provider A0. The dump is sorted, so
  // the order does not depend on the order of the archive.
  EXPECT_EQ("C|A0||\nF|A0||\nR|A0||\nS|A0||\nX|A0||\n", Dump(kTableProvider));
  // The expected text is exactly ten characters long, so only the start of the dump is compared:
  // group 1 of RA0 with nothing where its name would be.
  EXPECT_EQ("R|A0|0|1||", Dump(kTableRezGrp).substr(0, 10));
}

// An archive that leaves a session's unknown sex out, restored over the session with a known one: the
// session comes back with its sex unknown, not with the stored one.
TEST_F(RestoreClients, ASessionRestoredOverOneWithAKnownSexKeepsTheArchivesUnknownSex) {
  backup_fixture::Provider("C", "A0", "Klienten");
  Client("C", "00000042", "Muster", 1);
  // The helper does not set the sex, so the session is backed up with an unknown one.
  Session("C", "00000042", "0001", "eins");
  const std::string archive = Root() + "/unknown.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 0, 0, kModeAll, {}, 0));
  // The line break in front of the code limits the search to a gs at the start of a line; the same
  // letters inside a text would not count.
  ASSERT_EQ(std::string::npos, Contents(archive).find("\r\ngs ")) << "the unknown sex is left out";
  {
    CSitzungRec session(1);
    ASSERT_TRUE(FindSession(session, "C", "00000042", "0001"));
    // The value and its blank flag are set together, since the flag is what tells a known value
    // from an unknown one.
    session.Wert24 = 1, session.m_wert24_blank = 0;
    ASSERT_EQ(1, session.Modify());
  }
  // Overwriting is switched on because the client exists already; without it a stored client is
  // left as it is and the test would read the session changed above.
  ASSERT_EQ(1, Restore(archive, 1)) << KTGetLastErrText();
  CSitzungRec session;
  ASSERT_TRUE(FindSession(session, "C", "00000042", "0001"));
  // An unknown sex reads back as -1, so neither the 1 stored in between nor a plain 0 would pass.
  EXPECT_EQ(-1, session.Wert24);
}

// Each case gets a client and a session of its own, numbered upwards from 00000100, and a single
// backup and restore carries them all. Both loops walk the cases in the same order, which is how a
// case finds its own record again.
TEST_F(RestoreClients, WhatTheFormatChangesOnPurpose) {
  backup_fixture::Provider("C", "A0", "Klienten");
  // The set function changes the two records before they are inserted; the check function sees
  // them as read back after the restore.
  struct Case {
    const char* what;
    std::function<void(CKundeRec&, CSitzungRec&)> set;
    std::function<void(const CKundeRec&, const CSitzungRec&)> check;
  };
  // Numbers are rounded or clamped on the way: 70.56 becomes 70.6, 1.756 becomes 1.76 and 123456
  // becomes 99999. A plan of 100 bytes fills 33 groups of three with one byte left over, so a 34th
  // group is completed and 102 bytes come back.
  const Case cases[] = {
      {"\"_\" in a text comes back as a blank", [](CKundeRec& c, CSitzungRec&) { c.Name = "Muster_Frau"; },
       [](const CKundeRec& c, const CSitzungRec&) { EXPECT_EQ("Muster Frau", c.Name); }},
      {"leading blanks are dropped", [](CKundeRec& c, CSitzungRec&) { c.Ort = "  Bonn"; },
       [](const CKundeRec& c, const CSitzungRec&) { EXPECT_EQ("Bonn", c.Ort); }},
      {"the e-mail comes back in its stored form", [](CKundeRec& c, CSitzungRec&) { c.EMail = "a_b@example.org"; },
       [](const CKundeRec& c, const CSitzungRec&) {
         // The underscore is stored as the byte A6 and stays that way, unlike the underscore of a
         // name. The literal is broken after it because the b that follows is a hex digit and
         // would be read into the escape.
         EXPECT_EQ(
             "a\xA6"
             "b@example.org",
             c.EMail);
       }},
      {"the period of the so line is at least 1", [](CKundeRec&, CSitzungRec& s) { s.Zeitraum = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(1, s.Zeitraum); }},
      {"field 13 of the so line is at least 2", [](CKundeRec&, CSitzungRec& s) { s.Wert13 = 1; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(2, s.Wert13); }},
      {"field 19 of the so line (the analysed energy) keeps its five digits",
       [](CKundeRec&, CSitzungRec& s) { s.Wert19 = 8400; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(8400, s.Wert19); }},
      {"field 19 of the so line is at most 99999", [](CKundeRec&, CSitzungRec& s) { s.Wert19 = 123456; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(99999, s.Wert19); }},
      {"the weight keeps one decimal", [](CKundeRec&, CSitzungRec& s) { s.Gewicht = 70.56, s.m_gewicht_blank = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_DOUBLE_EQ(70.6, s.Gewicht); }},
      {"the height keeps two decimals", [](CKundeRec&, CSitzungRec& s) { s.Groesse = 1.756, s.m_groesse_blank = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_DOUBLE_EQ(1.76, s.Groesse); }},
      {"the session date keeps the day only",
       [](CKundeRec&, CSitzungRec& s) {
         // Nine hours are 32400 seconds past midnight; the value expected back is the midnight of
         // the same day.
         s.Datum = ZentorGetGerCTimeString("01.03.2024") + 3600 * 9, s.m_datum_blank = 0;
       },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(ZentorGetGerCTimeString("01.03.2024"), s.Datum); }},
      {"a plan is padded to whole groups of three bytes", [](CKundeRec&, CSitzungRec& s) { s.Plan.SetSize(100); },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(102u, s.Plan.GetSize()); }},
  };
  // Eight digits and the terminator. The buffer has to be writable, because counting up changes
  // the number in place.
  char number[9] = "00000100";
  for (const Case& c : cases) {
    CKundeRec client(1);
    client.InitNew("C", "A0", number);
    client.Name = "Name";
    CSitzungRec session(1);
    session.InitNew(ClientKey("C", number, "0001"));
    // Common values go in before the case's own function runs, so that a case can override them,
    // as the one on the session date does.
    session.Datum = ZentorGetGerCTimeString("01.01.2024"), session.m_datum_blank = 0, session.Wert14 = 1;
    c.set(client, session);
    ASSERT_EQ(1, client.Insert());
    ASSERT_EQ(1, session.Insert());
    KTAlpha_Hochzaehlen(number, 8);
  }
  const std::string archive = Root() + "/cases.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 0, 0, kModeAll, {}, 0));
  {
    // Only clients and sessions are removed; the category row stays, so the archive's clients
    // return into an existing category.
    CKundeRec clients(1);
    ASSERT_EQ(1, clients.DeleteAll());
  }
  {
    CSitzungRec sessions(1);
    ASSERT_EQ(1, sessions.DeleteAll());
  }
  ASSERT_EQ(1, Restore(archive)) << KTGetLastErrText();
  // Starts the numbers again at the first case; the text and its terminator fill the nine bytes
  // exactly.
  std::strcpy(number, "00000100");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKundeRec client;
    CSitzungRec session;
    ASSERT_TRUE(FindClient(client, "C", number));
    ASSERT_TRUE(FindSession(session, "C", number, "0001"));
    c.check(client, session);
    KTAlpha_Hochzaehlen(number, 8);
  }
}

// Line breaks and tabs typed or pasted into one-line fields: each becomes one blank, and the backup is
// written and read back with every other field.
TEST_F(RestoreClients, LineBreaksAndTabsInOneLineFieldsComeBackAsBlanks) {
  backup_fixture::Provider("C", "A0", "Klien\r\nten");
  {
    CKundeRec client(1);
    client.InitNew("C", "A0", "00000001");
    client.Name = "Muster\r\nFrau", client.Ort = "Bonn\tBeuel", client.Strasse = "Weg\n1",
    client.Notiz2 = "eins\r\nzwei";
    ASSERT_EQ(1, client.Insert());
    CSitzungRec session(1);
    session.InitNew(ClientKey("C", "00000001", "0001"));
    session.Datum = ZentorGetGerCTimeString("01.01.2024"), session.m_datum_blank = 0, session.Wert14 = 1;
    // The single carriage return in Text33 is the edge case of a field that holds nothing but a
    // break.
    session.Text6 = "Kontrolle\r\nnach Kur", session.Planname = "Woche\n2", session.Text33 = "\r";
    ASSERT_EQ(1, session.Insert());
  }
  const std::string archive = Root() + "/breaks.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 0, 0, kModeAll, {}, 0)) << KTGetLastErrText();
  {
    CKundeRec clients(1);
    CSitzungRec sessions(1);
    CProviderRec providers(1);
    // All three deletions have to succeed for the result to be 1. The categories go as well, so
    // the provider name checked at the end can only come from the archive.
    ASSERT_EQ(1, clients.DeleteAll() && sessions.DeleteAll() && providers.DeleteAll());
  }
  ASSERT_EQ(1, Restore(archive)) << KTGetLastErrText();
  CKundeRec client;
  ASSERT_TRUE(FindClient(client, "C", "00000001"));
  // Carriage return and line feed count as two characters, so one Windows line break leaves two
  // blanks, while the tab and the lone line feed below leave one each.
  EXPECT_EQ("Muster  Frau", client.Name);
  EXPECT_EQ("Bonn Beuel", client.Ort);
  EXPECT_EQ("Weg 1", client.Strasse);
  EXPECT_EQ("eins\r\nzwei", client.Notiz2) << "a note keeps its lines";
  CSitzungRec session;
  ASSERT_TRUE(FindSession(session, "C", "00000001", "0001"));
  EXPECT_EQ("Kontrolle  nach Kur", session.Text6);
  EXPECT_EQ("Woche 2", session.Planname);
  EXPECT_EQ("", session.Text33) << "a lone break is a blank, which the reader drops as leading";
  CProviderRec provider;
  ASSERT_TRUE(provider.FindKey2("C", "A0"));
  EXPECT_EQ("Klien  ten", provider.ProviderName);
}

// A backup counts only once the reader's check pass read it back: one it would refuse is no backup, and
// the box names the record, its line and the reader's cause. The check reads the records the tables hold
// as well, as a restore into emptied tables reads them.
TEST_F(RestoreClients, ABackupTheReaderWouldRefuseIsReportedAndNotKept) {
  // The fill function makes the contents the reader has to refuse; finding is the part of the
  // message that names the place or the cause.
  struct Case {
    const char* what;
    std::function<void()> fill;
    const char* finding;
  };
  const Case cases[] = {
      {"a client number of a lower-case letter, which no head line may carry",
       [] {
         CKundeRec rec(1);
         rec.InitNew("C", "A0", "0000001a");
         rec.Name = "Muster";
         ASSERT_EQ(1, rec.Insert());
       },
       "Zeile 5: Syntaxfehler bei 0000001a"},
      {"a stored client's weight below zero, which the writer writes with its minus and the reader refuses",
       [] {
         // The session is built here and not by the helper because the weight has to be set before
         // the insert. The message names the client, since sessions are written inside their
         // client's record.
         Client("C", "00000042", "Muster", 1);
         CSitzungRec rec(1);
         rec.InitNew(ClientKey("C", "00000042", "0001"));
         rec.Gewicht = -5, rec.m_gewicht_blank = 0;
         ASSERT_EQ(1, rec.Insert());
       },
       "Eintrag \"KD 00000042\""},
      {"a stored consumption row's amount below zero, read in the check only for its errors",
       [] {
         Client("C", "00000043", "Muster", 1);
         Session("C", "00000043", "0001", "");
         Row("C", "00000043", "0001", "01011", -5);
       },
       "Eintrag \"KD 00000043\""},
  };
  backup_fixture::Provider("C", "A0", "Klienten");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CKundeRec clients(1);
      CSitzungRec sessions(1);
      CVerzehrRec rows(1);
      // A table that is already empty is passed over, so the check does not depend on what
      // DeleteAll gives when there is nothing to delete. The first case starts with all three
      // empty.
      ASSERT_TRUE(clients.IsEmpty() || clients.DeleteAll());
      ASSERT_TRUE(sessions.IsEmpty() || sessions.DeleteAll());
      ASSERT_TRUE(rows.IsEmpty() || rows.DeleteAll());
    }
    c.fill();
    // The sink is declared before the scope that installs it, so it is destroyed after the scope
    // has ended and outlives its use.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    const std::string archive = Root() + "/refused.QLS";
    // Messages are switched on here, unlike in the other backups of these tests, because the box
    // is what the case examines.
    EXPECT_EQ(0, KLSerOutDoIt(0, archive.c_str(), 0, 1, kModeAll, {}, 0));
    EXPECT_FALSE(fs::exists(archive));
    // An ASSERT, since the next line reads the first box and may not run on an empty list.
    ASSERT_EQ(1u, sink.boxes().size());
    const std::string box = sink.boxes()[0].text.str();
    // Position 0 means that the box opens with this text; the finding may stand anywhere behind
    // it.
    EXPECT_EQ(0u, box.find(T(19990201))) << box;
    EXPECT_NE(std::string::npos, box.find(c.finding)) << box;
  }
}

namespace {

// Puts the version line in front of hand-made records. The level-one test passes its text without
// it, which is how that archive differs in its first line.
std::string Part(const std::string& body) { return "Version=6\r\n" + body; }

// A so line with a period of 7 days, no protocol and field 19 given.
constexpr const char* kSessionData = "so N J 420 J 1,75 J 70,5 _ 7 3 ___ ________ N J 0\r\n";

// One archive text and its outcome: before fills the tables and may be null, overwrite and result
// are the argument and the expected return of Restore, and check looks at the tables afterwards.
struct ClientCase {
  const char* what;
  std::function<void()> before;
  std::string body;
  LONG overwrite;
  LONG result;
  std::function<void()> check;
};

}  // namespace

TEST_F(RestoreClients, ClientRecordsByTheirLines) {
  // The length is a multiple of three on purpose: 42 bytes are 14 groups of four characters, so
  // nothing is padded and the restored plan can be compared byte for byte.
  const std::string plan_bytes = "Vierteilige Plandaten, Stueck fuer Stueck!";  // 42 bytes, 56 characters
  std::string plan_text;
  {
    CByteBuffer buffer;
    buffer.SetSize(static_cast<DWORD>(plan_bytes.size()));
    std::memcpy(buffer.GetData(), plan_bytes.data(), plan_bytes.size());
    // The characters are copied into the string within this statement, while the temporary that
    // holds the encoded text still exists.
    plan_text = buffer.EncodeText().get();
  }
  std::string plan_lines;
  // Cuts the 56 characters into pl lines of 16, 16, 16 and 8, so the reader has to join several
  // lines, the last of them shorter, into one plan.
  for (std::size_t at = 0; at < plan_text.size(); at += 16) plan_lines += "pl " + plan_text.substr(at, 16) + "\r\n";
  // A client with two sessions and one row in each, so that a case can tell a replaced session
  // from one left alone.
  const auto existing = [] {
    Client("C", "00000042", "Alt", 1);
    Session("C", "00000042", "0001", "alt eins");
    Session("C", "00000042", "0002", "alt zwei");
    Row("C", "00000042", "0001", "01011", 10);
    Row("C", "00000042", "0002", "01012", 20);
  };
  const ClientCase cases[] = {
      {"session 0002 is replaced with its consumption, 0001 stays", existing,
       std::string("KD 00000042\r\nna Neu\r\nSZ 0002\r\nbs neu_zwei\r\n") + kSessionData +
           "vz B LS B101011 0001,0 000050,0 0\r\nS@\r\n@\r\n",
       1, 1,
       [] {
         // The client's own fields are taken from the archive, but its sessions are handled one by
         // one: 0001 is not in the file and keeps its text and its row of 10, while in 0002 the
         // old B101012 of 20 gives way to B101011 of 50.
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000042"));
         EXPECT_EQ("Neu", c.Name);
         CSitzungRec s;
         ASSERT_TRUE(FindSession(s, "C", "00000042", "0001"));
         EXPECT_EQ("alt eins", s.Text6);
         ASSERT_TRUE(FindSession(s, "C", "00000042", "0002"));
         EXPECT_EQ("neu zwei", s.Text6);
         EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"B101011", 10}}), Rows("C", "00000042", "0001"));
         EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"B101011", 50}}), Rows("C", "00000042", "0002"));
       }},
      {"a client of another category that exists stays without the overwrite option", existing,
       std::string("KD 00000042\r\nna Neu\r\nSZ 0002\r\nbs neu\r\n") + kSessionData + "S@\r\n@\r\n", 0, 1,
       [] {
         // Passing over an existing client is no error: the restore still returns 1, and neither
         // the name nor the session given in the file is taken.
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000042"));
         EXPECT_EQ("Alt", c.Name);
         CSitzungRec s;
         ASSERT_TRUE(FindSession(s, "C", "00000042", "0002"));
         EXPECT_EQ("alt zwei", s.Text6);
       }},
      {"a client new to the database gets the numbers no line carries as every new client has them", nullptr,
       "KD 00000044\r\nna Neu\r\n@\r\n", 0, 1,
       [] {
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000044"));
         EXPECT_EQ("Neu", c.Name);
         // These fields have no line in the file, so they have to be filled with defaults and not
         // left blank; only the birthday stays blank.
         EXPECT_FALSE(c.m_wert13_blank || c.m_wert14_blank || c.m_wert15_blank || c.m_wert16_blank ||
                      c.m_wert25_blank || c.m_wert27_blank);
         EXPECT_EQ(408, c.Wert13);
         EXPECT_EQ(0.0, c.Wert14 + c.Wert15 + c.Wert16 + c.Wert25);
         EXPECT_EQ(0, c.Wert27);
         EXPECT_TRUE(c.m_birthday_blank) << "no birthday without its line";
       }},
      {"the so line's values", nullptr,
       "KD 00000043\r\nSZ 0001\r\nso N J 420 J 1,75 J 70,5 _ 7 3 SA0 STD1 N J 0\r\nS@\r\n@\r\n", 0, 1,
       [] {
         // The fields are read by position: 420, 1,75 and 70,5 give Wert7, the height and the
         // weight, 7 and 3 the period and Wert13. SA0 is split into type S and provider A0, STD1
         // is the name. The final 0 was given, so Wert19 is zero and not blank.
         CSitzungRec s;
         ASSERT_TRUE(FindSession(s, "C", "00000043", "0001"));
         EXPECT_EQ(420, s.Wert7);
         EXPECT_DOUBLE_EQ(1.75, s.Groesse);
         EXPECT_DOUBLE_EQ(70.5, s.Gewicht);
         EXPECT_EQ(7, s.Zeitraum);
         EXPECT_EQ(3, s.Wert13);
         EXPECT_EQ("S", s.StddFKType);
         EXPECT_EQ("A0", s.StddFKProvider);
         EXPECT_EQ("STD1", s.StddName);
         EXPECT_DOUBLE_EQ(0, s.Wert19);
         EXPECT_FALSE(s.m_wert19_blank);
       }},
      {"a repeated name is reported and the later one kept", nullptr, "KD 00000044\r\nna Erst\r\nna Zweit\r\n@\r\n", 0,
       1,
       [] {
         // The restore returns 1 here, so a repeated name does not stop it; a repeated e-mail in
         // the next case does, and then the client is not stored.
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000044"));
         EXPECT_EQ("Zweit", c.Name);
       }},
      {"a repeated e-mail ends the restore", nullptr, "KD 00000045\r\nem a@b\r\nem c@d\r\n@\r\n", 0, 0,
       [] {
         CKundeRec c;
         EXPECT_FALSE(FindClient(c, "C", "00000045"));
       }},
      {"a catering group loses the address, keeps the name; no sex gives 0 and a person", nullptr,
       "KD 00000046\r\nan Frau\r\nna Kantine\r\nvn Eva\r\nst Weg\r\npz 1\r\nor Ort\r\ntl 2\r\nmt 3\r\nfx 4\r\nge "
       "G\r\n@\r\nKD 00000047\r\nna Ohne\r\n@\r\n",
       0, 1,
       [] {
         // The letter G in the ge line makes client 46 a group with sex 2, and the address and
         // person fields given in the file are emptied. Client 47 has no ge line and gets a stored
         // 0, not a blank.
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000046"));
         EXPECT_EQ("Kantine", c.Name);
         for (const CString* text :
              {&c.Anrede, &c.Vorname, &c.Strasse, &c.PLZ, &c.Ort, &c.Telefon, &c.Mobil, &c.Telefax})
           EXPECT_EQ("", *text);
         EXPECT_EQ(2, c.Sex);
         ASSERT_TRUE(FindClient(c, "C", "00000047"));
         EXPECT_EQ(0, c.Sex);
         EXPECT_FALSE(c.m_sex_blank);
         EXPECT_EQ(1, c.Wert29);
         EXPECT_TRUE(c.m_birthday_blank) << "no birthday without a bi line";
       }},
      {"three notes lines, the birthday and the session memos", nullptr,
       "KD 00000048\r\ntx eins\r\ntx __zwei\r\ntx drei\r\nbi 24.12.1960\r\nSZ 0001\r\n" + std::string(kSessionData) +
           "di abc\r\ndi def\r\ntt erst\r\ntt dann\r\n" + plan_lines + "S@\r\n@\r\n",
       0, 1,
       [plan_bytes] {
         // Each tx line becomes a line of the note, and the two underscores come back as leading
         // blanks, which a note keeps.
         CKundeRec c;
         ASSERT_TRUE(FindClient(c, "C", "00000048"));
         EXPECT_EQ("eins\r\n  zwei\r\ndrei", c.Notiz2);
         // The birthday is kept as a Julian day number: 24.12.1960 lies 14252 days before
         // 1.1.2000, which is day 2451545, and that gives 2437293.
         EXPECT_EQ(2437293, c.Birthday);
         CSitzungRec s;
         ASSERT_TRUE(FindSession(s, "C", "00000048", "0001"));
         // Repeated di lines are joined without anything between them, whereas tt lines are joined
         // with a line break.
         EXPECT_EQ("abcdef", s.Diet);
         EXPECT_EQ("erst\r\ndann", s.Notiz2);
         CByteBuffer plan;
         plan.Copy(*s.Plan.Chunk(0));
         // Built from pointer and length, because the plan is raw bytes and carries no terminator.
         EXPECT_EQ(plan_bytes, std::string(reinterpret_cast<const char*>(plan.GetData()), plan.GetSize()));
       }},
      {"the two numbers of pv are clamped to their 16-bit fields", nullptr,
       "KD 00000049\r\nSZ 0001\r\npv 2147483647 40000\r\nS@\r\n@\r\n", 0, 1,
       [] {
         // The first number is the largest 32-bit value and the second just exceeds 16 bits; both
         // end at 32767 instead of wrapping to a negative number.
         CSitzungRec s;
         ASSERT_TRUE(FindSession(s, "C", "00000049", "0001"));
         EXPECT_EQ(32767, s.Wert21);
         EXPECT_EQ(32767, s.Wert22);
       }},
      {"positions start at 1 in every session; an indicator value is changed in place",
       [] {
         // Session 0002 has an indicator value before the restore, stored under the same key that
         // the iv line names.
         Client("C", "00000050", "Wert", 0);
         CZIndiDatRec value(1);
         value.SetKey(ClientKey("C", "00000050", "0002"), "GEW", 3, 1, 0);
         ASSERT_EQ(1, value.Insert());
       },
       "KD 00000050\r\nSZ 0001\r\n" + std::string(kSessionData) +
           "vz B LS B101011 0001,0 000010,0 0\r\nvz B LS B101012 0001,0 000020,0 0\r\nS@\r\nSZ 0002\r\n" +
           kSessionData + "vz B LS B101011 0001,0 000030,0 0\r\niv GEW 3 5.5 N\r\nS@\r\n@\r\n",
       1, 1,
       [] {
         CVerzehrRec rows;
         // The client number is both ends of the range, so the rows of all its sessions come in
         // one walk.
         ASSERT_EQ(1, rows.SetRange3("C", "A0", "00000050", "00000050"));
         std::vector<std::string> positions;
         for (BOOL more = rows.First(); more; more = rows.Next())
           positions.push_back((rows.OwnerSession + ":" + NumberText(rows.Position)).str());
         // Sorted because the case is about the numbers given in each session, not about the order
         // in which the range delivers them.
         std::sort(positions.begin(), positions.end());
         EXPECT_EQ((std::vector<std::string>{"0001:1", "0001:2", "0002:1"}), positions);
         CZIndiDatRec values;
         // Still one row after the restore: the stored value was changed to 5.5 under its key and
         // no second one was added.
         EXPECT_EQ(1, values.GetRecordCount());
         ASSERT_TRUE(values.FindByKey(ClientKey("C", "00000050", "0002"), "GEW", 3));
         EXPECT_DOUBLE_EQ(5.5, values.Value);
       }},
      {"a consumption line before the session data ends the restore", nullptr,
       "KD 00000051\r\nSZ 0001\r\nvz B LS B101011 0001,0 000010,0 0\r\nS@\r\n@\r\n", 0, 0,
       [] {
         // The whole client is missing, not only the misplaced line: an error inside a client
         // leaves none of its record behind.
         CKundeRec c;
         EXPECT_FALSE(FindClient(c, "C", "00000051"));
       }},
      {"an unknown code ends the restore", nullptr, "KD 00000052\r\nzz 1\r\n@\r\n", 0, 0,
       [] {
         CKundeRec c;
         EXPECT_FALSE(FindClient(c, "C", "00000052"));
       }},
      {"a file that ends inside the client writes nothing", nullptr, "KD 00000053\r\nna Halb\r\n", 0, 0,
       [] {
         // A client counts as complete only with its closing @, which this text lacks.
         CKundeRec c;
         EXPECT_FALSE(FindClient(c, "C", "00000053"));
       }},
  };
  for (const ClientCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The results are not checked, because the tables may already be empty, as they are before
      // the first case. The block closes the record objects before the restore works on the same
      // tables.
      CKundeRec clients(1);
      clients.DeleteAll();
      CSitzungRec sessions(1);
      sessions.DeleteAll();
      CVerzehrRec rows(1);
      rows.DeleteAll();
      CZIndiDatRec values(1);
      values.DeleteAll();
    }
    // A case without preparation has a null function, and calling an empty std::function would
    // throw.
    if (c.before) c.before();
    EXPECT_EQ(c.result, Restore(WriteFile("case.QLS", Part(c.body)), c.overwrite)) << KTGetLastErrText();
    c.check();
  }
}

TEST_F(RestoreClients, ALevelOneArchiveGivesEachClientItsDefaultSessionAndGroupsBecomePlans) {
  // A catering-group plan 00000012 exists: the group client 00000012 becomes the next free plan.
  Client("F", "00000012", "Vorhanden", 2);
  // In this older form there is no version line and no SZ line: the so and vz lines stand directly
  // in the client, the age is given in years, and the vz line names the food without type and
  // provider.
  const std::string text =
      "KD 00000012\r\nna Kantine\r\nge G\r\n"
      "so N J 035 J 1,70 J 080,0 _ 001 002 ________ N J 00000\r\n"
      "vz 0100042 0000,0 000200,0 0\r\n@\r\n"
      "KD 00000020\r\nna Person\r\nge M\r\n"
      "so N J 035 J 1,70 J 080,0 _ 001 002 ________ N J 00000\r\n@\r\n";
  // The steps have to run in this order: begin opens the archive, each head announces a record
  // that RestoreCust then reads, and end closes the restore.
  ASSERT_EQ(1, RestoreBegin(0, 0, WriteFile("old.QLS", text).c_str(), 0, 0, 100));
  CPointerArray created;
  for (;;) {
    // Each buffer is one longer than its text for the terminator. They are declared inside the
    // loop, so a record cannot see what the previous one left.
    char tag[3] = {}, type[2] = {}, provider[3] = {}, code[16] = {};
    LONG number = 0;
    // A zero is taken as the end of the archive and leaves the loop.
    if (!RestoreHead(tag, type, provider, code, &number)) break;
    ASSERT_STREQ("KD", tag);
    const CFK key = ClientKey(type, code);
    ASSERT_EQ(1, RestoreCust(0, &key, &created));
  }
  ASSERT_EQ(1, RestoreEnd());
  ASSERT_EQ(2, created.GetCount());
  // The list holds the key under which the archive gave the client, C 00000012, with the default
  // session 0000 added, although the group is stored as plan F 00000013.
  EXPECT_EQ(ClientKey("C", "00000012", "0000"), *static_cast<CFK*>(created.GetAt(0)));
  // The keys in the list belong to the caller, and the pointer array does not know their type, so
  // each is cast and deleted here.
  for (int i = 0; i < created.GetCount(); ++i) delete static_cast<CFK*>(created.GetAt(i));

  CKundeRec c;
  EXPECT_FALSE(FindClient(c, "C", "00000012"));
  // Number 12 is taken among the plans, so the group gets 13, and the existing plan 12 keeps its
  // name.
  ASSERT_TRUE(FindClient(c, "F", "00000013"));
  EXPECT_EQ("Kantine", c.Name);
  EXPECT_EQ("Kantine", c.PlanOrdner);
  ASSERT_TRUE(FindClient(c, "F", "00000012"));
  EXPECT_EQ("Vorhanden", c.Name);
  CSitzungRec s;
  ASSERT_TRUE(FindSession(s, "F", "00000013", "0000"));
  EXPECT_EQ(420, s.Wert7) << "35 years are 420 months";
  EXPECT_EQ("Kantine", s.Planname);
  EXPECT_EQ(2, s.Wert24);
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"0100042", 200}}), Rows("F", "00000013", "0000"));
  ASSERT_TRUE(FindSession(s, "C", "00000020", "0000"));
  EXPECT_EQ(1, s.Wert24) << "the session takes the client's kind";
  ASSERT_TRUE(FindClient(c, "C", "00000020"));
  EXPECT_EQ(1, c.Sex);
}

TEST_F(RestoreClients, AFilterRecordIsCopiedAsItStands) {
  // The text has a doubled tab, an empty line and a code without a value, to show which of these
  // the copy keeps.
  const std::string path = WriteFile("filter.QLS", Part("F0 Obst_arm\r\nfb\t\tX Y\r\n\r\nfn\r\nf9 Obst_arm\r\n@\r\n"));
  {
    CKLRestore reader(0, path.c_str(), 0, 0, 100);
    ASSERT_EQ(1, reader.Open());
    ASSERT_EQ(1, reader.SerInAll());
    // The reader writes the copy, so it has to close the file before the contents are read.
    ASSERT_EQ(1, reader.CloseFilterTempFile());
    // The separator after a code becomes one blank: the first of the two tabs is replaced and the
    // second is kept as part of the value. The bare fn gains a blank, the empty line is gone, and
    // the underscore is not turned into a blank here.
    EXPECT_EQ("F0 Obst_arm\r\nfb \tX Y\r\nfn \r\nf9 Obst_arm\r\n@\r\n",
              Contents(framework::HostPath(reader.FilterFileName().c_str())));
  }
  const std::string broken = WriteFile("broken.QLS", Part("F0 Halb\r\nfp Apfel\r\n"));
  CKLRestore reader(0, broken.c_str(), 0, 0, 100);
  ASSERT_EQ(1, reader.Open());
  // The record has neither its f9 line nor its @, so the restore returns 0 and no part of the
  // filter is left in the copy.
  EXPECT_EQ(0, reader.SerInAll()) << "a filter that breaks off is incomplete";
  ASSERT_EQ(1, reader.CloseFilterTempFile());
  EXPECT_EQ("", Contents(framework::HostPath(reader.FilterFileName().c_str())));
}

namespace {

// Cancels at the second progress text that holds the mark: the first comes from the check pass.
class CancellingRestore : public CKLRestore {
 public:
  CancellingRestore(const char* path, const char* mark) : CKLRestore(1, path, 0, 0, 100), mark_(mark) {}
  // Returning 0 tells the reader to stop; all other texts go to the base class.
  BOOL Message(const char* text) override {
    // The count goes up only for texts that hold the mark, because the && evaluates it last. It is
    // not reset, so one object serves one run through both passes.
    if (std::string(text).find(mark_) != std::string::npos && ++seen_ == 2) return 0;
    return CKLRestore::Message(text);
  }

 private:
  std::string mark_;
  int seen_ = 0;
};

}  // namespace

TEST_F(RestoreClients, ACancelledClientLeavesItsStoredSessionsAsTheyWere) {
  Client("C", "00000042", "Alt", 1);
  Session("C", "00000042", "0002", "alt zwei");
  Row("C", "00000042", "0002", "01012", 20);
  // Session 0003 follows 0002 so that the cancel falls at a point where the stored 0002 has
  // already been deleted and its replacement read.
  const std::string path = WriteFile(
      "cancel.QLS", Part(std::string("KD 00000042\r\nna Neu\r\nSZ 0002\r\nbs neu\r\n") + kSessionData +
                         "vz B LS B101011 0001,0 000050,0 0\r\nS@\r\nSZ 0003\r\n" + kSessionData + "S@\r\n@\r\n"));
  {
    // The mark names the later session, with the blank in front so that it matches the number only
    // where a blank precedes it.
    CancellingRestore reader(path.c_str(), " 0003");
    ASSERT_EQ(1, reader.Open());
    EXPECT_EQ(0, reader.SerInAll());
  }
  CKundeRec c;
  ASSERT_TRUE(FindClient(c, "C", "00000042"));
  EXPECT_EQ("Alt", c.Name);
  CSitzungRec s;
  ASSERT_TRUE(FindSession(s, "C", "00000042", "0002"));
  EXPECT_EQ("alt zwei", s.Text6) << "the session deleted at its start comes back with the record's rollback";
  EXPECT_FALSE(FindSession(s, "C", "00000042", "0003"));
  // The old row of 20 is back and the file's B101011 of 50 is not there, so the rows were rolled
  // back together with their session.
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"B101012", 20}}), Rows("C", "00000042", "0002"));
}

TEST_F(RestoreClients, AConsumptionLineTakesTheRenumberedServingAndName) {
  {
    // The unit goes in first, since both servings below refer to it by its id 1.
    CBlsKuRec unit(1);
    unit.UnitId = 1, unit.Singular = "Tasse", unit.Plural = "Tassen";
    ASSERT_EQ(1, unit.Insert());
  }
  // Servings 5 and 6 weigh 5 g and 20 g, so neither equals the file's 10 g. The file's serving has
  // to be added under the next free number, 7.
  for (auto [number, grams] : {std::pair{5, 5.0}, {6, 20.0}}) {
    CBlsSrvlRec serving(1);
    serving.FKType = "B", serving.FKProvider = "LS", serving.Art = "B", serving.Gruppe = "1", serving.Ident = "01011";
    serving.ServingNumber = number, serving.UnitId = 1, serving.Grams = grams;
    ASSERT_EQ(1, serving.Insert());
  }
  // The stored names 2 and 3 both differ from the file's name, so it is added as 4.
  for (auto [number, name] : {std::pair{2, "Apfel gerieben"}, {3, "Apfel fein"}}) {
    CBlsAnmlRec alt(1);
    alt.FKType = "B", alt.FKProvider = "LS", alt.Art = "B", alt.Gruppe = "1", alt.Ident = "01011";
    alt.NameNumber = number, alt.AlternateName = name;
    ASSERT_EQ(1, alt.Insert());
  }
  // The file's serving 5 of 10 g and its name 2 are taken by other entries: they become 7 and 4.
  const std::string text =
      Part(std::string("KU 0000000001\r\nbs Tasse\r\nbm Tassen\r\n@\r\n"
                       "SL B LS B101011\r\nsn 0000000005\r\nki 0000000001\r\nfc 000010,00\r\n@\r\n"
                       "AN B LS B101011\r\nba 0000000002 Apfel_St\xFC"
                       "cke\r\n@\r\nKD 00000060\r\nSZ 0001\r\n") +
           kSessionData + "vz B LS B101011 0001,0 000050,0 0\r\nsb 00000005 00000002\r\nS@\r\n@\r\n");
  ASSERT_EQ(1, Restore(WriteFile("maps.QLS", text))) << KTGetLastErrText();
  CVerzehrRec row;
  ASSERT_EQ(1, row.SetRange4("C", "A0", "00000060", "0001", "0001"));
  ASSERT_EQ(1, row.First());
  // The sb line of the archive says 5 and 2, the numbers valid inside the file; the row has to
  // carry the numbers under which serving and name were stored.
  EXPECT_EQ(7, row.SvlNumber);
  EXPECT_EQ(4, row.NameNumber);
}

// A session given twice: its second time's consumption lines meet the keys of the first. The refusal is
// reported at the archive line that would have written the refused line alone, as the engine reports one
// refused insert, and nothing of the client stays.
TEST_F(RestoreClients, ASessionGivenTwiceFailsItsClientAtTheRefusedLineAndLeavesNothing) {
  const std::string session = std::string("SZ 0001\r\nbs eins\r\n") + kSessionData +
                              "vz B LS B101011 0001,0 000050,0 0\r\nvz B LS B101012 0002,0 000060,0 0\r\n";
  EXPECT_EQ(0, Restore(WriteFile("twice.QLS", Part("KD 00000054\r\nna Doppelt\r\n" + session + "S@\r\n" + session +
                                                   "S@\r\n@\r\n")),
                       0));
  // Copied at once, because the refused insert further down replaces the last error text.
  const std::string reported = KTGetLastErrText();
  CKundeRec c;
  EXPECT_FALSE(FindClient(c, "C", "00000054"));
  CSitzungRec s;
  EXPECT_FALSE(FindSession(s, "C", "00000054", "0001"));
  EXPECT_TRUE(Rows("C", "00000054", "0001").empty());
  // The same refusal by one insert, for the text the engine gives it.
  CVerzehrRec row(1);
  // The first insert has to succeed, which also shows that the failed client left no row under
  // this key; the second meets that row and is refused.
  for (int i = 0; i < 2; ++i) {
    // The fields are set anew in each turn, so both inserts offer the same row whatever the first
    // one did to the record object.
    row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000054", row.OwnerSession = "0001";
    row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = "01011";
    row.Position = 1;
    EXPECT_EQ(i == 0 ? 1 : 0, row.Insert());
  }
  const std::string single = KTGetLastErrText();
  EXPECT_EQ(std::string("Der Eintrag \"KD 00000054\" (C A0 00000054) in Zeile 14 konnte nicht zur\xFC"
                        "ckgesichert werden: ") +
                single,
            reported);
}
