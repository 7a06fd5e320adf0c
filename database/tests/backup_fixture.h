/*
 * Fills the open database with one connected set of records, through void functions because
 * ASSERT_EQ needs them. FillDatabase creates the tables, then inserts owners before the rows that
 * name them: providers, group, recipe, then ingredients and picture; client, then session, then
 * consumption rows. FillRoundTripDatabase starts from that state, finds the stored rows again by
 * the same key texts and rewrites those that a backup file would change, then adds more records.
 * Keys such as 00042, 2000001 and PROT1 tie the blocks together, so a change to one has to be made
 * wherever it is repeated. AddSoupRecipe is a separate, smaller start.
 */
#pragma once
// The writer's fixture database: a layout-2 database with every record kind and the edge cases of the
// record writers, shared by the writer's golden archive and the restore's round trip.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include "brunok/own_foods.h"
#include "core/bde_database.h"
#include "kulbra/kulbra.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace backup_fixture {

// A failed ASSERT_EQ returns from this function alone. The caller runs on with the failure
// recorded, unless it checks HasFatalFailure itself.
inline void Provider(const char* type, const char* provider, const char* name) {
  CProviderRec rec(1);
  rec.FKType = type, rec.FKProvider = provider, rec.ProviderName = name;
  ASSERT_EQ(1, rec.Insert());
}

// A small database of one own recipe, "Suppe" (R A0, group 1 "Suppen", 00042), with its category and group.
inline void AddSoupRecipe() {
  // The tables must exist already, since nothing here creates them. Use it instead of
  // FillDatabase, not after it: both insert provider R A0, group 1 and recipe 00042.
  Provider("R", "A0", "Eigene Rezepte");
  CRezGrpRec group(1);
  group.FKType = "R", group.FKProvider = "A0", group.Art = "0", group.Gruppe = "1", group.GroupName = "Suppen";
  ASSERT_EQ(1, group.Insert());
  CRezRezRec recipe(1);
  recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00042";
  recipe.RecipeName = "Suppe";
  ASSERT_EQ(1, recipe.Insert());
}

// Needs a database without these tables and rows, so it runs once for each database. The blocks
// give each record its own scope, and later blocks refer to earlier ones by key text, not by
// object.
inline void FillDatabase() {
  ASSERT_EQ(1, CreateEveryTable());
  // Naming std::tuple on the first element fixes the list's type. The bare braces after it could
  // not be deduced on their own.
  for (auto [type, provider, name] : {std::tuple{"X", "A0", "Eigene Lebensmittel"},
                                      {"R", "A0", "Eigene Rezepte"},
                                      {"S", "A0", "Eigene Protokolle"},
                                      {"C", "A0", "Klienten"}})
    Provider(type, provider, name);
  {
    // Only the key is set here. Its parts 0, 0 and 12345 joined make the seven-character code
    // 0012345.
    CBlsUetrRec rec(1);
    rec.FKType = "U", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "0", rec.Ident = "12345";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    // Unit 7 is what the servings below name in their UnitId, so the two numbers must stay the
    // same.
    CBlsKuRec rec(1);
    rec.UnitId = 7, rec.Singular = "Tasse", rec.Plural = "Tassen";
    ASSERT_EQ(1, rec.Insert());
  }
  // 0.00005 needs more decimals than the file's four, so it cannot come back unchanged.
  // FillRoundTripDatabase replaces it with 0.5.
  for (auto [ident, number, grams] : {std::tuple{"01011", 1, 11.1}, {"01012", 2, 0.00005}}) {
    CBlsSrvlRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = ident;
    rec.ServingNumber = number, rec.UnitId = 7, rec.Grams = grams;
    ASSERT_EQ(1, rec.Insert());
  }
  {
    // The consumption row of session 0002 picks this name by food 01011 and NameNumber 3.
    CBlsAnmlRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    rec.NameNumber = 3, rec.AlternateName = "Apfel roh";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    // One flag is set and the other clear, while UserName and PortionAmount both hold a value. The
    // row thus tells a writer that heeds the flags from one that looks at the values alone.
    CBlsAendRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    rec.NameChanged = 1, rec.UserName = "Mein Apfel", rec.PortionChanged = 0, rec.PortionAmount = 125;
    ASSERT_EQ(1, rec.Insert());
  }
  {
    // Kind 2 and Group 0 repeat the first two characters of code 2000001. SourceCode B101011 is
    // Art B, Gruppe 1 and Ident 01011 joined, the food of the serving and name rows above.
    CBlsExtSRec rec(1);
    rec.FKType = "X", rec.FKProvider = "A0", rec.Code = "2000001", rec.FoodName = "Hafer Brei";
    rec.SourceType = "B", rec.SourceProvider = "LS", rec.SourceCode = "B101011", rec.PortionAmount = 150;
    rec.Kind = "2", rec.Group = "0";
    ASSERT_EQ(1, rec.Insert());
    // The values are texts, one with a decimal comma and one with a unit. NutrientGroup is left
    // unset; the round trip deletes both rows and writes them again with group and order.
    for (auto [sort, code, value] : {std::tuple{1, "ZE", "12,5"}, {2, "HCO3", "3 mg"}}) {
      CBlsExtIRec row(1);
      row.FKType = "X", row.FKProvider = "A0", row.Code = "2000001", row.InUse = 1;
      row.SortNumber = static_cast<SHORT>(sort), row.NutrientCode = code, row.ValueText = value;
      ASSERT_EQ(1, row.Insert());
    }
  }
  {
    CRezGrpRec rec(1);
    rec.FKType = "R", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "1", rec.GroupName = "Suppen";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    // The preparation holds a tab and a line break, two characters a line-based file cannot take
    // as they are. EncodeTabs turns such a tab into {[t]}.
    CRezRezRec rec(1);
    rec.FKType = "R", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "1", rec.Ident = "00042";
    rec.RecipeName = "Hafer Suppe", rec.Wert9 = 4, rec.Text10 = "schnell";
    rec.Preparation = "Hafer\tkochen\r\nAbschmecken";
    ASSERT_EQ(1, rec.Insert());
    // The fields without Z name the recipe that owns the row, those with Z the ingredient: 2, 0
    // and 00001 joined are own food 2000001.
    CRezZutRec item(1);
    item.FKType = "R", item.FKProvider = "A0", item.Art = "0", item.Gruppe = "1", item.Ident = "00042";
    item.Sequence = 1, item.ZFKType = "X", item.ZFKProvider = "A0", item.ZArt = "2", item.ZGruppe = "0";
    item.ZIdent = "00001", item.Amount = 40, item.SvlNumber = 1, item.NameNumber = 0;
    ASSERT_EQ(1, item.Insert());
    CGrafikRec picture(1);
    picture.FKType = "R", picture.FKProvider = "A0", picture.Art = "0", picture.Gruppe = "1";
    picture.Ident = "00042";
    // The pattern i * 7 modulo 256 runs through all 256 byte values before it repeats, since 7 is
    // odd. Zero bytes, CR and LF thus all occur, and a lost or shifted byte breaks the sequence.
    std::string bytes(30008, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    picture.Picture.Append(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ASSERT_EQ(1, picture.Insert());
    // Recipe 00043 has recipe 00042 as its ingredient, so a reader of these rows meets a recipe
    // inside a recipe. The inner one is inserted first.
    CRezRezRec outer(1);
    outer.FKType = "R", outer.FKProvider = "A0", outer.Art = "0", outer.Gruppe = "1", outer.Ident = "00043";
    outer.RecipeName = "Eintopf", outer.Wert9 = 2;
    ASSERT_EQ(1, outer.Insert());
    CRezZutRec nested(1);
    nested.FKType = "R", nested.FKProvider = "A0", nested.Art = "0", nested.Gruppe = "1", nested.Ident = "00043";
    nested.Sequence = 1, nested.ZFKType = "R", nested.ZFKProvider = "A0", nested.ZArt = "0", nested.ZGruppe = "1";
    nested.ZIdent = "00042", nested.Amount = 250;
    ASSERT_EQ(1, nested.Insert());
  }
  {
    // A position carries two keys: the Plan fields name the protocol it belongs to, the others the
    // recipe served.
    CStddPlanRec rec(1);
    rec.FKType = "S", rec.FKProvider = "A0", rec.Ident = "PROT1";
    ASSERT_EQ(1, rec.Insert());
    CStddPosRec pos(1);
    pos.PlanType = "S", pos.PlanProvider = "A0", pos.PlanIdent = "PROT1", pos.Position = 1;
    pos.FKType = "R", pos.FKProvider = "A0", pos.Art = "0", pos.Gruppe = "1", pos.Ident = "00042";
    // FormulaA fills the 15 characters to which formulas are padded in the format test, while X*2
    // leaves 12 of them to padding.
    pos.FormulaB = "X*2", pos.FormulaA = "123456789012345";
    ASSERT_EQ(1, pos.Insert());
  }
  {
    // Sex 0 is a real value here, so its blank flag is cleared along with it. The underscore in
    // EMail clashes with the file's sign for a blank; the round trip stores another form.
    CKundeRec rec(1);
    rec.FKType = "C", rec.FKProvider = "A0", rec.Kunden_Nr = "00000042";
    rec.Name = "Muster Frau", rec.Sex = 0, rec.m_sex_blank = 0, rec.EMail = "a_b@example.org";
    ASSERT_EQ(1, rec.Insert());
    CSitzungRec session(1);
    session.FKType = "C", session.FKProvider = "A0", session.Kunden_Nr = "00000042", session.Sitzungs_Nr = "0001";
    // Bytes 0 to 99 begin with a zero byte, so the length is passed to Append and never taken from
    // a terminator.
    std::string plan(100, '\0');
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i] = static_cast<char>(i);
    session.Plan.Append(reinterpret_cast<const BYTE*>(plan.data()), 100);
    ASSERT_EQ(1, session.Insert());
    // The rows go in with position 5 before position 2, so insertion order and position order
    // differ.
    for (auto [ident, position] : {std::pair{"01011", 5}, {"01012", 2}}) {
      CVerzehrRec row(1);
      row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000042", row.OwnerSession = "0001";
      row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = ident;
      row.Amount = 100, row.Position = static_cast<SHORT>(position);
      ASSERT_EQ(1, row.Insert());
    }
  }
}

// The writer's fixture database within what the format carries exactly, and what else a full backup
// holds: a second session with every field, limits, formulas and serving numbers, indicators, a
// catering-group plan, a birthday, notes of two lines and two filters, one linking the other.
inline CFK ClientKey(const char* type, const char* number, const char* session = nullptr) {
  // The provider is fixed to A0. Without a session the key stands for the client as a whole, as
  // the indicator selection uses it; with one it names a single session.
  CFK key;
  key.SetPartsChecked(type, "A0", number, session);
  return key;
}

// The fields a backup of a client with sessions does not carry as every new client has them, as the
// restore leaves a new client.
inline void AsRestoredNew(CKundeRec& rec) {
  // Changes the record in memory only; an Insert or Modify has to follow. Callers set Sex,
  // Birthday and Wert29 after this call, so that their values and flags have the last word.
  rec.WriteBlankNumbersBlank();
  rec.Wert13 = 408, rec.Wert14 = rec.Wert15 = rec.Wert16 = rec.Wert25 = 0.0, rec.Wert27 = 0;
  // A number and its blank flag are separate fields. The zeros above count as stored zeros only
  // with the flags cleared too.
  rec.m_wert13_blank = rec.m_wert14_blank = rec.m_wert15_blank = rec.m_wert16_blank = rec.m_wert25_blank =
      rec.m_wert27_blank = 0;
  rec.Wert19 = 7, rec.Wert20 = 12;
}

// Every text of the client at its field's full width, every number of a session at an edge: what a
// backup gives back to the letter. Texts hold no blank, which the format carries as "_".
inline void AddClientAtTheEdges() {
  // Takes the width from the table definition, so the texts stay full when a field's width
  // changes. Field numbers count from 1 and the array from 0, hence the minus one; table must be a
  // defined table number.
  auto full = [](LONG table, SHORT field, char letter) {
    return CString(std::string(FindTableDefinition(table)->def.fields[field - 1].width, letter).c_str());
  };
  CKundeRec rec(1);
  rec.InitNew("C", "A0", "00000043");
  AsRestoredNew(rec);
  // Each member is paired with its field number in table 10100000. A wrong number would not fail
  // here, it would give the text another field's width.
  const std::pair<CString CKundeRec::*, SHORT> texts[] = {{&CKundeRec::Anrede, 4},
                                                          {&CKundeRec::Name, 5},
                                                          {&CKundeRec::Vorname, 6},
                                                          {&CKundeRec::Strasse, 7},
                                                          {&CKundeRec::PLZ, 8},
                                                          {&CKundeRec::Ort, 9},
                                                          {&CKundeRec::Telefon, 10},
                                                          {&CKundeRec::EMail, 32},
                                                          {&CKundeRec::Beruf, 33},
                                                          {&CKundeRec::Versicherung, 34},
                                                          {&CKundeRec::VersicherungsNummer, 35},
                                                          {&CKundeRec::PlanOrdner, 36},
                                                          {&CKundeRec::Mobil, 37},
                                                          {&CKundeRec::Telefax, 38}};
  char letter = 'A';
  // The letters run from A for Anrede to N for Telefax, so two exchanged fields show up even where
  // their widths are equal.
  for (const auto& [member, field] : texts) rec.*member = full(10100000, field, letter++);
  rec.Sex = 1, rec.m_sex_blank = 0, rec.Wert29 = 1, rec.m_wert29_blank = 0;
  // This client has no birthday: the value is 0 and the flag says blank, the counterpart of client
  // 00000042, who gets a date.
  rec.Birthday = 0, rec.m_birthday_blank = 1;
  ASSERT_EQ(1, rec.Insert());
  struct Edge {
    const char* number;
    SHORT age, level, period, distance, persons, sex;
    double height, weight, fat, value19;
  };
  // The values are positional, in the order of Edge's members. Session 0001 gets age 999, level 0,
  // period 999, persons 1000 and sex -1; session 0002 gets age 0, level 2, period 1, persons 1 and
  // sex 2.
  for (const Edge& edge :
       {Edge{"0001", 999, 0, 999, 999, 1000, -1, 9.99, 999.9, 99.9, 999}, Edge{"0002", 0, 2, 1, 2, 1, 2, 0, 0, 0, 0}}) {
    CSitzungRec session(1);
    session.InitNew(ClientKey("C", "00000043", edge.number));
    // The last day of the last full year that a signed 32-bit time_t can hold; that range ends in
    // January 2038.
    session.Datum = ZentorGetGerCTimeString("31.12.2037"), session.m_datum_blank = 0;
    session.Wert7 = edge.age, session.m_wert7_blank = 0, session.Wert14 = edge.level;
    session.Zeitraum = edge.period, session.Wert13 = edge.distance;
    session.Groesse = edge.height, session.m_groesse_blank = 0, session.Gewicht = edge.weight;
    session.m_gewicht_blank = 0, session.Wert10 = edge.fat, session.m_wert10_blank = 0;
    session.Wert19 = edge.value19, session.Personen = edge.persons, session.m_personen_blank = 0;
    session.Wert24 = edge.sex, session.m_wert24_blank = 0;
    // 32767 is the largest signed 16-bit number, set beside 0 in the neighbouring field.
    session.Wert21 = 32767, session.Wert22 = 0, session.m_wert21_blank = session.m_wert22_blank = 0;
    session.WochenModus = 1, session.m_wochen_modus_blank = 0, session.Wert34 = 1, session.m_wert34_blank = 0;
    session.AnzahlVerzehr = 999999, session.AnzahlPlan = 0;
    // A memo of three pieces of the file's 76 characters.
    session.Diet = CString((std::string(76, 'd') + std::string(76, 'e') + "f").c_str());
    // These field numbers belong to table 10100005, the sessions, not to the client's table. The
    // letters run from a to h and start again for each session, so both sessions hold the same
    // texts.
    const std::pair<CString CSitzungRec::*, SHORT> session_texts[] = {
        {&CSitzungRec::Text6, 6},   {&CSitzungRec::Text26, 26}, {&CSitzungRec::Planname, 27},
        {&CSitzungRec::Text28, 28}, {&CSitzungRec::KW_Von, 30}, {&CSitzungRec::KW_Bis, 31},
        {&CSitzungRec::Text32, 32}, {&CSitzungRec::Text33, 33}};
    char session_letter = 'a';
    for (const auto& [member, field] : session_texts) session.*member = full(10100005, field, session_letter++);
    ASSERT_EQ(1, session.Insert());
  }
}

// The writer's fixture database within what the format carries exactly, and what else a full backup
// holds: a second session with every field, limits, formulas and serving numbers, indicators, a
// catering-group plan, a birthday, notes of two lines, a client at the fields' edges and two filters,
// one linking the other. scratch is a folder for the filters' file.
inline void FillRoundTripDatabase(const std::string& scratch) {
  // The own food's nutrients: the own foods' list and the food extensions' list, which the restore's rows
  // come from.
  KNutSetFlagGlobal(2 | 2048, 0);
  // The global call comes first and clears both flags. Setting them afterwards for these two
  // leaves just the nutrients that have rows below; the other order would clear them again.
  KNutSetFlagAt("ZE", 2 | 2048, 1);
  KNutSetFlagAt("HCO3", 2 | 2048, 1);
  backup_fixture::FillDatabase();
  // Provider F must stand before catering group 00000007 is added further down. The escape is the
  // one-byte form of the umlaut, independent of the source file's encoding.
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
    // Replaces the rows one nutrient at a time: find the old row, delete it, insert the new one
    // under the same food key.
    for (auto [code, value] : {std::pair{"ZE", "12,5"}, {"HCO3", "3 mg"}}) {
      // Both ends of the range are code 2000001, so the walk sees this food's rows and no others.
      ASSERT_EQ(1, rows.SetRange3("X", "A0", "2000001", "2000001"));
      for (BOOL more = rows.First(); more; more = rows.Next())
        if (rows.NutrientCode == code) {
          // The walk stops right after the delete, because the row it stood on is gone and there
          // is one row for each nutrient.
          ASSERT_EQ(1, rows.Delete());
          break;
        }
      // The range is lifted before the object is filled for the insert. All key fields are set
      // again, as the same object has just read and deleted a row.
      rows.ResetRange();
      rows.FKType = "X", rows.FKProvider = "A0", rows.Code = "2000001", rows.InUse = 1;
      rows.NutrientGroup = static_cast<SHORT>(KNutGroup(code)), rows.SortNumber = static_cast<SHORT>(KNutSort(code));
      rows.NutrientCode = code, rows.ValueText = value;
      ASSERT_EQ(1, rows.Insert());
    }
    // Runs after the loop, when both nutrient rows are back in place, since it is given only the
    // food's key and has to work on what is stored.
    KLBLSExtRepairF182F183("X", "A0", "2000001");
  }
  {
    CKundeRec rec(1);
    // Loading the stored client first keeps what is not set here, such as Name and Sex from
    // FillDatabase.
    ASSERT_EQ(1, rec.FindKey3("C", "A0", "00000042"));
    // The numbers the file does not carry, as a restore makes a new client.
    AsRestoredNew(rec);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the b would become part of the escape.
    rec.EMail =
        "a\xA6"
        "b@example.org";  // the stored form of "a_b"
    rec.Anrede = "Frau", rec.Vorname = "Erika", rec.Strasse = "Hauptstr. 1", rec.PLZ = "12345", rec.Ort = "Bonn";
    rec.Telefon = "0228 1", rec.Beruf = "Lehrerin", rec.Versicherung = "AOK", rec.VersicherungsNummer = "X1";
    rec.PlanOrdner = "Pl\xE4ne", rec.Mobil = "0170", rec.Telefax = "0228 2";
    rec.Notiz2 = "erste Zeile\r\nzweite Zeile";
    // Birthday takes the Julian conversion, while the Datum of a session takes the CTime one. The
    // two functions are not interchangeable.
    rec.Birthday = ZentorGetGerJulianString("24.12.1960"), rec.m_birthday_blank = 0;
    rec.Wert29 = 1, rec.m_wert29_blank = 0;
    ASSERT_EQ(1, rec.Modify());
  }
  {
    CSitzungRec rec(1);
    ASSERT_EQ(1, rec.FindKey4("C", "A0", "00000042", "0001"));
    rec.Datum = ZentorGetGerCTimeString("01.03.2024"), rec.m_datum_blank = 0;
    rec.Wert14 = 1, rec.Zeitraum = 7, rec.Wert13 = 3, rec.Personen = 1;
    // Drops the last of the 100 bytes FillDatabase stored: 99 is 33 groups of three, and 100 would
    // leave one byte over.
    rec.Plan.SetSize(99);  // whole groups of three bytes
    ASSERT_EQ(1, rec.Modify());
    CSitzungRec second(1);
    second.InitNew(ClientKey("C", "00000042", "0002"));
    second.Datum = ZentorGetGerCTimeString("15.03.2024"), second.m_datum_blank = 0;
    second.Text6 = "Kontrolle", second.Wert7 = 420, second.m_wert7_blank = 0;
    second.Groesse = 1.75, second.m_groesse_blank = 0, second.Gewicht = 70.5, second.m_gewicht_blank = 0;
    second.Wert10 = 22.5, second.m_wert10_blank = 0, second.Diet = "DGE", second.Zeitraum = 14, second.Wert13 = 4;
    // Points at protocol PROT1, which FillDatabase has inserted with its one position.
    second.Wert14 = 2, second.StddFKType = "S", second.StddFKProvider = "A0", second.StddName = "PROT1";
    second.Wert19 = 12, second.m_wert19_blank = 0, second.Notiz2 = "Hinweis";
    second.Wert21 = 3, second.Wert22 = 4, second.m_wert21_blank = second.m_wert22_blank = 0;
    second.Personen = 2, second.m_personen_blank = 0, second.Wert24 = 1, second.m_wert24_blank = 0;
    second.Text26 = "vs", second.Planname = "Woche", second.Text28 = "ns", second.KW_Von = "10";
    second.KW_Bis = "12", second.Text32 = "Gruppe", second.Text33 = "Diagnose";
    second.WochenModus = 1, second.m_wochen_modus_blank = 0, second.Wert34 = 1, second.m_wert34_blank = 0;
    second.AnzahlVerzehr = 5, second.AnzahlPlan = 6, second.Wert42 = 1;
    // Thirty bytes from 200 to 229, all above 127, so a plan handled as signed or seven-bit text
    // would differ. Thirty is ten whole groups of three.
    std::string plan(30, '\0');
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i] = static_cast<char>(200 + i);
    second.Plan.Append(reinterpret_cast<const BYTE*>(plan.data()), 30);
    ASSERT_EQ(1, second.Insert());
  }
  {
    // The row hangs on session 0002, inserted just above. SvlNumber 1 and NameNumber 3 pick the
    // serving and the alternate name stored for food 01011.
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
      // Position 2, food 01012, becomes 1, and position 5, food 01011, becomes 2. This holds for
      // one pass only: a second would turn 1 into 2 and 2 into 1.
      rows.Position = rows.Position == 2 ? 1 : 2;
      ASSERT_EQ(1, rows.Modify());
    }
    rows.ResetRange();
  }
  {
    // The selection belongs to the client and the value to session 0002. Both carry GEW and 3,
    // which is what joins them.
    CZIndiSelRec selection(1);
    selection.SetKey(ClientKey("C", "00000042"), "GEW", 3);
    ASSERT_EQ(1, selection.Insert());
    CZIndiDatRec value(1);
    value.SetKey(ClientKey("C", "00000042", "0002"), "GEW", 3, 71.25, 0);
    ASSERT_EQ(1, value.Insert());
  }
  {
    // A catering group is stored as a client of type F with sex 2, and its plan as a session under
    // the same key.
    CKundeRec group(1);
    group.InitNew("F", "A0", "00000007");
    AsRestoredNew(group);
    group.Name = "Kantine", group.Sex = 2, group.m_sex_blank = 0;
    ASSERT_EQ(1, group.Insert());
    CSitzungRec plan(1);
    plan.InitNew(ClientKey("F", "00000007", "0001"));
    plan.Datum = ZentorGetGerCTimeString("02.01.2024"), plan.m_datum_blank = 0, plan.Wert14 = 1;
    plan.Wert24 = 2, plan.m_wert24_blank = 0;
    ASSERT_EQ(1, plan.Insert());
  }
  // Client 00000043 is new, so its full-width texts cannot disturb the rows of client 00000042.
  AddClientAtTheEdges();
  const std::string filters = scratch + "/filters.QLF";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the next call reads it. Binary mode keeps the CR LF pairs as written. The linked filter comes
  // before the one that names it.
  std::ofstream(filters, std::ios::binary) << "F0 Wenig_Fett\r\nfp Apfel\r\nf9 Wenig_Fett\r\n@\r\n"
                                              "F0 Mit_Verweis\r\nfo Wenig_Fett\r\nf9 Mit_Verweis\r\n@\r\n";
  // Success is 0 here, unlike the record calls above, which return 1.
  ASSERT_EQ(0, KDFoodStuffFilterReadFromAscFile(filters.c_str(), 0));
  KDFoodStuffFilterSavePool();
}

}  // namespace backup_fixture
