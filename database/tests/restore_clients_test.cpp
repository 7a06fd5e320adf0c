// Clients, sessions, consumption lines, indicator values and filters back from an archive: the writer's
// fixture database round trip through the restore entry, what the format changes on purpose, and the
// reader's cases over hand-made text parts.
#include <gtest/gtest.h>
#include <sqlite3.h>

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
#include "brunok/brunok.h"
#include "common/arrays/growable_arrays.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Folder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return framework::HostPath(folder);
}

// Every row of a table's file, each value as text, the rows sorted: the restore may store them in
// another order than the fixture did.
std::string Dump(LONG table_id) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open(records_test::HostPathOf(table_id).c_str(), &db) != SQLITE_OK) return "?";
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &statement, nullptr);
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(statement, i));
      row += sqlite3_column_type(statement, i) == SQLITE_NULL
                 ? std::string("<null>|")
                 : std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i))) + "|";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// The tables a full backup carries; the pictures only in a zipped archive.
std::vector<LONG> CarriedTables(bool pictures) {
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
  std::ofstream(path, std::ios::binary).flush();
  KDFoodStuffFilterAppendToAscFile(path.c_str());
  return Contents(path);
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = Root() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

LONG Restore(const std::string& path, LONG overwrite = 0) {
  return RestoreAll(0, overwrite, path.c_str(), 0, 0, 100, nullptr);
}

CFK ClientKey(const char* type, const char* number, const char* session = nullptr) {
  CFK key;
  key.SetPartsChecked(type, "A0", number, session);
  return key;
}

class RestoreClients : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
    KDFoodStuffFilterClearPool();
  }

  static void Client(const char* type, const char* number, const char* name, SHORT sex) {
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
  static void Row(const char* type, const char* number, const char* session, const char* ident, double amount) {
    CVerzehrRec row(1);
    row.OwnerType = type, row.OwnerProvider = "A0", row.OwnerNumber = number, row.OwnerSession = session;
    row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = ident;
    row.Amount = amount, row.Position = 1;
    ASSERT_EQ(1, row.Insert());
  }
  static bool FindClient(CKundeRec& rec, const char* type, const char* number) {
    return rec.FindKey3(type, "A0", number) != 0;
  }
  static bool FindSession(CSitzungRec& rec, const char* type, const char* number, const char* session) {
    return rec.FindKey4(type, "A0", number, session) != 0;
  }
  static std::vector<std::pair<std::string, double>> Rows(const char* type, const char* number, const char* session) {
    std::vector<std::pair<std::string, double>> rows;
    CVerzehrRec rec;
    if (!rec.SetRange4(type, "A0", number, session, session) || rec.IsEmpty()) return rows;
    for (BOOL more = rec.First(); more; more = rec.Next())
      rows.emplace_back((rec.Art + rec.Gruppe + rec.Ident).str(), rec.Amount);
    return rows;
  }
};

// The writer's fixture database within what the format carries exactly, and what else a full backup
// holds: a second session with every field, limits, formulas and serving numbers, indicators, a
// catering-group plan, a birthday, notes of two lines and two filters, one linking the other.
void FillRoundTripDatabase() {
  backup_fixture::FillDatabase();
  backup_fixture::Provider("F", "A0", "Pl\xE4ne");
  {
    // A size the file's four decimals carry.
    CBlsSrvlRec servings(1);
    for (BOOL more = servings.First(); more; more = servings.Next())
      if (servings.Ident == "01012") {
        servings.Grams = 0.5;
        ASSERT_EQ(1, servings.Modify());
      }
  }
  {
    // The own food's nutrient rows as the own-food editing keeps them: each listed nutrient in use in its
    // group and order, and the repaired fatty acids.
    CBlsExtIRec rows(1);
    for (auto [code, value] : {std::pair{"ZE", "12,5"}, {"HCO3", "3 mg"}}) {
      ASSERT_EQ(1, rows.SetRange3("X", "A0", "2000001", "2000001"));
      for (BOOL more = rows.First(); more; more = rows.Next())
        if (rows.NutrientCode == code) {
          ASSERT_EQ(1, rows.Delete());
          break;
        }
      rows.ResetRange();
      rows.FKType = "X", rows.FKProvider = "A0", rows.Code = "2000001", rows.InUse = 1;
      rows.NutrientGroup = static_cast<SHORT>(KNutGroup(code)), rows.SortNumber = static_cast<SHORT>(KNutSort(code));
      rows.NutrientCode = code, rows.ValueText = value;
      ASSERT_EQ(1, rows.Insert());
    }
    KLBLSExtRepairF182F183("X", "A0", "2000001");
  }
  {
    CKundeRec rec(1);
    ASSERT_EQ(1, rec.FindKey3("C", "A0", "00000042"));
    // The numbers the file does not carry, as a restore makes a new client.
    rec.Wert13 = 408, rec.Wert19 = 7, rec.Wert20 = 12, rec.m_wert25_blank = 1;
    rec.EMail =
        "a\xA6"
        "b@example.org";  // the stored form of "a_b"
    rec.Anrede = "Frau", rec.Vorname = "Erika", rec.Strasse = "Hauptstr. 1", rec.PLZ = "12345", rec.Ort = "Bonn";
    rec.Telefon = "0228 1", rec.Beruf = "Lehrerin", rec.Versicherung = "AOK", rec.VersicherungsNummer = "X1";
    rec.PlanOrdner = "Pl\xE4ne", rec.Mobil = "0170", rec.Telefax = "0228 2";
    rec.Notiz2 = "erste Zeile\r\nzweite Zeile";
    rec.Birthday = ZentorGetGerJulianString("24.12.1960"), rec.m_birthday_blank = 0;
    rec.Wert29 = 1, rec.m_wert29_blank = 0;
    ASSERT_EQ(1, rec.Modify());
  }
  {
    CSitzungRec rec(1);
    ASSERT_EQ(1, rec.FindKey4("C", "A0", "00000042", "0001"));
    rec.Datum = ZentorGetGerCTimeString("01.03.2024"), rec.m_datum_blank = 0;
    rec.Wert14 = 1, rec.Zeitraum = 7, rec.Wert13 = 3, rec.Personen = 1;
    rec.Plan.SetSize(99);  // whole groups of three bytes
    ASSERT_EQ(1, rec.Modify());
    CSitzungRec second(1);
    second.InitNew(ClientKey("C", "00000042", "0002"));
    second.Datum = ZentorGetGerCTimeString("15.03.2024"), second.m_datum_blank = 0;
    second.Text6 = "Kontrolle", second.Wert7 = 420, second.m_wert7_blank = 0;
    second.Groesse = 1.75, second.m_groesse_blank = 0, second.Gewicht = 70.5, second.m_gewicht_blank = 0;
    second.Wert10 = 22.5, second.m_wert10_blank = 0, second.Diet = "DGE", second.Zeitraum = 14, second.Wert13 = 4;
    second.Wert14 = 2, second.StddFKType = "S", second.StddFKProvider = "A0", second.StddName = "PROT1";
    second.Wert19 = 12, second.m_wert19_blank = 0, second.Notiz2 = "Hinweis";
    second.Wert21 = 3, second.Wert22 = 4, second.m_wert21_blank = second.m_wert22_blank = 0;
    second.Personen = 2, second.m_personen_blank = 0, second.Wert24 = 1, second.m_wert24_blank = 0;
    second.Text26 = "vs", second.Planname = "Woche", second.Text28 = "ns", second.KW_Von = "10";
    second.KW_Bis = "12", second.Text32 = "Gruppe", second.Text33 = "Diagnose";
    second.WochenModus = 1, second.m_wochen_modus_blank = 0, second.Wert34 = 1, second.m_wert34_blank = 0;
    second.AnzahlVerzehr = 5, second.AnzahlPlan = 6, second.Wert42 = 1;
    std::string plan(30, '\0');
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i] = static_cast<char>(200 + i);
    second.Plan.Append(reinterpret_cast<const BYTE*>(plan.data()), 30);
    ASSERT_EQ(1, second.Insert());
  }
  {
    CVerzehrRec row(1);
    row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000042", row.OwnerSession = "0002";
    row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = "01011";
    row.Menge2 = 12.5, row.Amount = 150, row.Code = 2, row.LimitA = 10, row.m_blankA = 0, row.LimitB = 20;
    row.m_blankB = 0, row.Position = 1, row.FormulaB = "X*2", row.FormulaA = "Y", row.SvlNumber = 1;
    row.NameNumber = 3;
    ASSERT_EQ(1, row.Insert());
  }
  // The writer's rows carry positions 5 and 2; the file numbers them 1 and 2 in their order.
  {
    CVerzehrRec rows(1);
    ASSERT_EQ(1, rows.SetRange4("C", "A0", "00000042", "0001", "0001"));
    for (BOOL more = rows.First(); more; more = rows.Next()) {
      rows.Position = rows.Position == 2 ? 1 : 2;
      ASSERT_EQ(1, rows.Modify());
    }
    rows.ResetRange();
  }
  {
    CZIndiSelRec selection(1);
    selection.SetKey(ClientKey("C", "00000042"), "GEW", 3);
    ASSERT_EQ(1, selection.Insert());
    CZIndiDatRec value(1);
    value.SetKey(ClientKey("C", "00000042", "0002"), "GEW", 3, 71.25, 0);
    ASSERT_EQ(1, value.Insert());
  }
  {
    CKundeRec group(1);
    group.InitNew("F", "A0", "00000007");
    group.Name = "Kantine", group.Sex = 2, group.m_sex_blank = 0, group.m_wert25_blank = 1;
    ASSERT_EQ(1, group.Insert());
    CSitzungRec plan(1);
    plan.InitNew(ClientKey("F", "00000007", "0001"));
    plan.Datum = ZentorGetGerCTimeString("02.01.2024"), plan.m_datum_blank = 0, plan.Wert14 = 1;
    plan.Wert24 = 2, plan.m_wert24_blank = 0;
    ASSERT_EQ(1, plan.Insert());
  }
  const std::string filters = WriteFile("filters.QLF",
                                        "F0 Wenig_Fett\r\nfp Apfel\r\nf9 Wenig_Fett\r\n@\r\n"
                                        "F0 Mit_Verweis\r\nfo Wenig_Fett\r\nf9 Mit_Verweis\r\n@\r\n");
  ASSERT_EQ(0, KDFoodStuffFilterReadFromAscFile(filters.c_str(), 0));
  KDFoodStuffFilterSavePool();
}

// The empty tables as the template a clearing copies back.
void KeepEmptyTablesAsTemplate() {
  const std::string data = Folder(":DATEN:"), virgin = Folder(":VIRGIN:");
  fs::create_directories(virgin);
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(virgin) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(RestoreClients, TheWritersFixtureComesBackRowForRowBareAndZippedWithPictures) {
  KNutSetFlagGlobal(2048, 0);
  KNutSetFlagAt("ZE", 2048, 1);
  KNutSetFlagAt("HCO3", 2048, 1);
  KeepEmptyTablesAsTemplate();
  FillRoundTripDatabase();
  const std::string pool = PoolText();
  ASSERT_NE(std::string::npos, pool.find("F0 Mit_Verweis"));
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures ? "zipped with pictures" : "bare");
    std::vector<std::string> before;
    for (LONG table : CarriedTables(pictures)) before.push_back(Dump(table));
    const std::string archive = Root() + (pictures ? "/full.zip.QLS" : "/full.QLS");
    ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), pictures, 0, kModeAll, {}, 0));
    ASSERT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
    KDFoodStuffFilterClearPool();
    ASSERT_EQ("", Dump(kTableKunde));
    LONG version = 0;
    ASSERT_EQ(0, BrunokSerIn(0, 0, archive.c_str(), 1, 0, 0, &version, nullptr)) << KTGetLastErrText();
    EXPECT_EQ(6, version);
    const std::vector<LONG> tables = CarriedTables(pictures);
    for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(before[i], Dump(tables[i])) << "table " << tables[i];
    EXPECT_EQ(pool, PoolText());
    EXPECT_FALSE(fs::exists(Folder(":TEMPDATEN:") + "/~QLF.TMP"));
  }
}

TEST_F(RestoreClients, WhatTheFormatChangesOnPurpose) {
  backup_fixture::Provider("C", "A0", "Klienten");
  struct Case {
    const char* what;
    std::function<void(CKundeRec&, CSitzungRec&)> set;
    std::function<void(const CKundeRec&, const CSitzungRec&)> check;
  };
  const Case cases[] = {
      {"\"_\" in a text comes back as a blank", [](CKundeRec& c, CSitzungRec&) { c.Name = "Muster_Frau"; },
       [](const CKundeRec& c, const CSitzungRec&) { EXPECT_EQ("Muster Frau", c.Name); }},
      {"leading blanks are dropped", [](CKundeRec& c, CSitzungRec&) { c.Ort = "  Bonn"; },
       [](const CKundeRec& c, const CSitzungRec&) { EXPECT_EQ("Bonn", c.Ort); }},
      {"the e-mail comes back in its stored form", [](CKundeRec& c, CSitzungRec&) { c.EMail = "a_b@example.org"; },
       [](const CKundeRec& c, const CSitzungRec&) {
         EXPECT_EQ(
             "a\xA6"
             "b@example.org",
             c.EMail);
       }},
      {"the period of the so line is at least 1", [](CKundeRec&, CSitzungRec& s) { s.Zeitraum = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(1, s.Zeitraum); }},
      {"field 13 of the so line is at least 2", [](CKundeRec&, CSitzungRec& s) { s.Wert13 = 1; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(2, s.Wert13); }},
      {"field 19 of the so line is at most 999", [](CKundeRec&, CSitzungRec& s) { s.Wert19 = 5000; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(999, s.Wert19); }},
      {"the optimisation level is at least 1", [](CKundeRec&, CSitzungRec& s) { s.Wert14 = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(1, s.Wert14); }},
      {"the weight keeps one decimal", [](CKundeRec&, CSitzungRec& s) { s.Gewicht = 70.56, s.m_gewicht_blank = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_DOUBLE_EQ(70.6, s.Gewicht); }},
      {"the height keeps two decimals", [](CKundeRec&, CSitzungRec& s) { s.Groesse = 1.756, s.m_groesse_blank = 0; },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_DOUBLE_EQ(1.76, s.Groesse); }},
      {"the session date keeps the day only",
       [](CKundeRec&, CSitzungRec& s) {
         s.Datum = ZentorGetGerCTimeString("01.03.2024") + 3600 * 9, s.m_datum_blank = 0;
       },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(ZentorGetGerCTimeString("01.03.2024"), s.Datum); }},
      {"a plan is padded to whole groups of three bytes", [](CKundeRec&, CSitzungRec& s) { s.Plan.SetSize(100); },
       [](const CKundeRec&, const CSitzungRec& s) { EXPECT_EQ(102u, s.Plan.GetSize()); }},
  };
  char number[9] = "00000100";
  for (const Case& c : cases) {
    CKundeRec client(1);
    client.InitNew("C", "A0", number);
    client.Name = "Name";
    CSitzungRec session(1);
    session.InitNew(ClientKey("C", number, "0001"));
    session.Datum = ZentorGetGerCTimeString("01.01.2024"), session.m_datum_blank = 0, session.Wert14 = 1;
    c.set(client, session);
    ASSERT_EQ(1, client.Insert());
    ASSERT_EQ(1, session.Insert());
    KTAlpha_Hochzaehlen(number, 8);
  }
  const std::string archive = Root() + "/cases.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 0, 0, kModeAll, {}, 0));
  {
    CKundeRec clients(1);
    ASSERT_EQ(1, clients.DeleteAll());
  }
  {
    CSitzungRec sessions(1);
    ASSERT_EQ(1, sessions.DeleteAll());
  }
  ASSERT_EQ(1, Restore(archive)) << KTGetLastErrText();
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
