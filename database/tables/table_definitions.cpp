/*
 * Builds the list that ties each table id to a record class name and a layout, and creates empty
 * tables from it. A layout is written as a short list of columns, which Def turns into the
 * engine's TableDef and BuildDefinitions collects. To create a table, the code turns its id into a
 * host path, makes the parent folder and then calls the engine, whose result Check turns into the
 * returned 1 or 0. CreateEveryTable first asks TableExists and passes over what is there, while
 * CreateTableFromDefinition does not ask and leaves that to the engine through replace.
 */
#include "tables/table_definitions.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

namespace {

using dbengine::FieldType;

// One column as the lists below write it. The order of the columns in a list is the order of the
// fields in the table, and keys and indexes refer to that order by number.
struct Col {
  const char* name;
  char type;  // a alpha, s short, l long, n number, m memo, b blob
  // Counts for 'a' columns alone. {"Datum", 'l'} leaves it at 0, and Def passes 0 for such types
  // whatever stands here.
  std::uint16_t width = 0;
};

// Widths of the texts that recur; generous, since the engine cuts a longer text.
constexpr std::uint16_t kType = 2, kProvider = 4, kArt = 2, kGruppe = 2, kIdent = 16, kNumber = 16, kName = 80,
                        kText = 64, kFormula = 128, kFlags = 24;
// The formulas of standard positions go into consumption rows, which hold 15 characters of a formula.
constexpr std::uint16_t kStddFormula = 15;

// Turns a column list into an engine definition. The numbers in key and in each index are field
// positions counted from 1, not from 0: in CBlsKuRec the index {2} means Singular, the second
// column. A column inserted in the middle therefore shifts every later number, and the key and
// index lists of that table must be changed with it. An empty key gives a table without a primary
// key, and indexes may be left out.
dbengine::TableDef Def(std::initializer_list<Col> cols, std::vector<std::uint16_t> key,
                       std::vector<dbengine::IndexDesc> indexes = {}) {
  dbengine::TableDef def;
  for (const Col& c : cols) {
    // Alpha is the starting value because 'a' has no case of its own in the switch and ends in the
    // default branch.
    FieldType type = FieldType::alpha;
    switch (c.type) {
      case 's':
        type = FieldType::int16;
        break;
      case 'l':
        type = FieldType::int32;
        break;
      case 'n':
        type = FieldType::float64;
        break;
      case 'm':
        type = FieldType::memo;
        break;
      case 'b':
        type = FieldType::blob;
        break;
      default:
        break;
    }
    // Only alpha fields carry a width: {"Text4", 'a', kText} becomes alpha with 64, {"Wert13",
    // 'n'} becomes float64 with 0.
    def.fields.push_back(dbengine::MakeField(c.name, type, type == FieldType::alpha ? c.width : 0));
  }
  // Both lists came in by value, so they are moved into the definition rather than copied a second
  // time.
  def.key = std::move(key);
  def.indexes = std::move(indexes);
  return def;
}

// Lists the tables one after another. Table ids must be unique, since FindTableDefinition stops at
// the first match. Changing a layout here does not alter a table that already exists, because
// CreateEveryTable passes over it. Index names are also read by the folder check, which switches
// to each of them and reports an existing table as lacking its index when that fails.
std::vector<TableDefinition> BuildDefinitions() {
  std::vector<TableDefinition> all;
  // The class name is kept as a bare pointer, so it has to be a string literal or something else
  // that lives as long as the list.
  const auto add = [&all](LONG id, const char* cls, dbengine::TableDef def) {
    all.push_back({id, cls, std::move(def)});
  };

  add(10100000, "CKundeRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Anrede", 'a', kText},
           {"Name", 'a', kName},
           {"Vorname", 'a', kName},
           {"Strasse", 'a', kName},
           {"PLZ", 'a', kNumber},
           {"Ort", 'a', kName},
           {"Telefon", 'a', kText},
           {"Kennung", 's'},
           {"Birthday", 'l'},
           {"Wert13", 's'},
           {"Wert14", 'n'},
           {"Wert15", 'n'},
           {"Wert16", 'n'},
           {"Text17", 'a', kText},
           {"Notiz", 'm'},
           {"Wert19", 's'},
           {"Wert20", 's'},
           {"Text21", 'a', kText},
           {"Text22", 'a', kText},
           {"Text23", 'a', kText},
           {"Wert24", 's'},
           {"Wert25", 'n'},
           {"Notiz2", 'm'},
           {"Wert27", 's'},
           {"Wert28", 's'},
           {"Wert29", 's'},
           {"Sex", 's'},
           {"Daten", 'b'},
           {"EMail", 'a', kText},
           {"Beruf", 'a', kName},
           {"Versicherung", 'a', kName},
           {"VersicherungsNummer", 'a', kText},
           {"PlanOrdner", 'a', kName},
           {"Mobil", 'a', kText},
           {"Telefax", 'a', kText}},
          {1, 2, 3}));

  // The key runs through Ident, so one food can stand only once under the same Kunden_Nr and
  // Sitzungs_Nr. AGI_Index finds rows by the food alone (fields 5 to 9). Reihenfolge_Index takes
  // fields 1 to 4 and then 15, which is Reihenfolge, and so gives the rows of one session in that
  // order. A column put in before Reihenfolge would make 15 point at Minimum.
  add(10100001, "CVerzehrRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Sitzungs_Nr", 'a', kNumber},
           {"LMFKType", 'a', kType},
           {"LMFKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Menge2", 'n'},
           {"Menge", 'n'},
           {"Code", 's'},
           {"Maximum", 'n'},
           {"Minimum", 'n'},
           {"Reihenfolge", 's'},
           {"FormelMin", 'a', kFormula},
           {"FormelMax", 'a', kFormula},
           {"Frei18", 'a', kText},
           {"Frei19", 'a', kText},
           {"Frei20", 'a', kText},
           {"Frei21", 'a', kText},
           {"Text22", 'a', kText},
           {"Wert23", 'n'},
           {"Frei24", 'a', kText},
           {"Frei25", 'a', kText},
           {"SVL_Nr", 'l'},
           {"Bez_Nr", 'l'}},
          {1, 2, 3, 4, 5, 6, 7, 8, 9},
          {{"AGI_Index", {5, 6, 7, 8, 9}, false}, {"Reihenfolge_Index", {1, 2, 3, 4, 15}, false}}));

  add(10100002, "CStddPlanRec",
      Def({{"FKType", 'a', kType}, {"FKProvider", 'a', kProvider}, {"Name", 'a', kName}, {"Text4", 'a', kText}},
          {1, 2, 3}));

  // Position completes the key, so the same food may appear several times in one plan.
  // Plan_AGI_Index leaves out field 4, the Position, to find a food within a plan without knowing
  // where it stands; AGI_Index finds it across all plans.
  add(10100003, "CStddPosRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Name", 'a', kName},
           {"Position", 's'},
           {"LMFKType", 'a', kType},
           {"LMFKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"FormelMin", 'a', kStddFormula},
           {"FormelMax", 'a', kStddFormula},
           {"Text12", 'a', kText},
           {"Wert13", 'n'},
           {"Frei14", 'a', kText},
           {"Frei15", 'a', kText},
           {"SVL_Nr", 'l'},
           {"Bez_Nr", 'l'}},
          {1, 2, 3, 4}, {{"Plan_AGI_Index", {1, 2, 3, 5, 6, 7, 8, 9}, false}, {"AGI_Index", {5, 6, 7, 8, 9}, false}}));

  add(10100004, "CBlsAendRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"NameGeaendert", 's'},
           {"Name", 'a', kName},
           {"PortionGeaendert", 's'},
           {"Portion", 'n'},
           {"Flag3", 's'},
           {"Wert3", 'n'},
           {"EinheitSingular", 'a', kName},
           {"EinheitPlural", 'a', kName}},
          {1, 2, 3, 4, 5}));

  // PLAN_Index covers fields 15 to 17, StddFKType, StddFKProvider and StddName. These match the
  // three key fields of CStddPlanRec in type and width, so the sessions that name a given standard
  // plan can be found.
  add(10100005, "CSitzungRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Sitzungs_Nr", 'a', kNumber},
           {"Datum", 'l'},
           {"Text6", 'a', kText},
           {"Wert7", 's'},
           {"Groesse", 'n'},
           {"Gewicht", 'n'},
           {"Wert10", 'n'},
           {"Diet", 'm'},
           {"Zeitraum", 's'},
           {"Wert13", 's'},
           {"Wert14", 's'},
           {"StddFKType", 'a', kType},
           {"StddFKProvider", 'a', kProvider},
           {"StddName", 'a', kName},
           {"Wert18", 's'},
           {"Wert19", 'n'},
           {"Notiz2", 'm'},
           {"Wert21", 's'},
           {"Wert22", 's'},
           {"Personen", 's'},
           {"Wert24", 's'},
           {"Plan", 'b'},
           {"Text26", 'a', kText},
           {"Planname", 'a', kName},
           {"Text28", 'a', kText},
           {"WochenModus", 's'},
           {"KW_Von", 'a', kNumber},
           {"KW_Bis", 'a', kNumber},
           {"Text32", 'a', kText},
           {"Text33", 'a', kText},
           {"Wert34", 's'},
           {"Kestil", 's'},
           {"AnzahlVerzehr", 'l'},
           {"AnzahlPlan", 'l'},
           {"KestilWert1", 'n'},
           {"KestilWert2", 'n'},
           {"MinMarke", 's'},
           {"MaxMarke", 's'},
           {"Wert42", 's'},
           {"Kestil2", 's'},
           {"KestilWert3", 'n'},
           {"KestilWert4", 'n'}},
          {1, 2, 3, 4}, {{"PLAN_Index", {15, 16, 17}, false}}));

  add(10100006, "CBlsKuRec",
      Def({{"Id", 'l'}, {"Singular", 'a', kName}, {"Plural", 'a', kName}}, {1}, {{"KUSingle_Index", {2}, false}}));
  // Two tables share one layout and differ only in id and class name, so a change to these columns
  // changes both.
  for (LONG id : {10100007, 10100008})
    add(id, id == 10100007 ? "CBlsMuRec" : "CBlsVuRec",
        Def({{"Id", 'l'}, {"Kurz", 'a', kText}, {"Singular", 'a', kName}, {"Plural", 'a', kName}, {"Gramm", 'n'}},
            {1}));

  // SVL_Nr is the sixth key field, so one Ident can have several rows here, each with its own
  // number.
  add(10100009, "CBlsSrvlRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"SVL_Nr", 'l'},
           {"Einheit", 'l'},
           {"Gramm", 'n'}},
          {1, 2, 3, 4, 5, 6}));
  // Built like the table before it, with Bez_Nr as the key field that allows several rows for one
  // Ident.
  add(10100010, "CBlsAnmlRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Bez_Nr", 'l'},
           {"Name", 'a', kName}},
          {1, 2, 3, 4, 5, 6}));
  // The key ends at Ident, so there is at most one Text for it, unlike in the two tables above.
  add(10100011, "CBlsUetrRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Text", 'a', kName}},
          {1, 2, 3, 4, 5}));
  add(10100012, "CBlsDensRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Dichte", 'n'}},
          {1, 2, 3, 4, 5}));

  add(10100015, "CZIndiKatRec", Def({{"Kategorie", 'a', kText}, {"Name", 'a', kName}, {"Text3", 'a', kText}}, {1}));
  // Every field but Wert belongs to the key: a session holds one value for each pair of Kategorie
  // and Einheit.
  add(10100016, "CZIndiDatRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Sitzungs_Nr", 'a', kNumber},
           {"Kategorie", 'a', kText},
           {"Einheit", 'l'},
           {"Wert", 'n'}},
          {1, 2, 3, 4, 5, 6}));
  add(10100017, "CZIndUnitRec", Def({{"Id", 'l'}, {"Singular", 'a', kName}, {"Plural", 'a', kName}}, {1}));
  // All five fields form the key, so a row carries no value of its own; what it tells is that the
  // combination is there.
  add(10100018, "CZIndiSelRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Kategorie", 'a', kText},
           {"Einheit", 'l'}},
          {1, 2, 3, 4, 5}));
  // Here too the key is the whole row, and a pair of Kategorie and Einheit can be entered only
  // once.
  add(10100019, "CZIndAUntRec", Def({{"Kategorie", 'a', kText}, {"Einheit", 'l'}}, {1, 2}));

  // The key has the same four fields as that of CSitzungRec, which allows at most one row for a
  // session.
  add(10102000, "CAnazusRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Sitzungs_Nr", 'a', kNumber},
           {"Kestil1", 'a', kText},
           {"Kestil2", 'a', kText},
           {"Hamming", 'n'},
           {"Text8", 'a', kText},
           {"Anzeige1", 'm'},
           {"Anzeige2", 'm'}},
          {1, 2, 3, 4}));
  // The key is {2, 3}, Sortierung and Code. Gruppe comes first in the row but lies outside the
  // key, so two rows that differ only in Gruppe cannot both be stored.
  add(10102001, "CErgStoffRec",
      Def({{"Gruppe", 's'},
           {"Sortierung", 'l'},
           {"Code", 'a', 4},
           {"Name", 'a', kName},
           {"Text1", 'a', kText},
           {"Wert1", 'n'},
           {"Text2", 'a', kText},
           {"Wert2", 'n'},
           {"Kurz2", 'a', 7},
           {"Ueber2", 's'},
           {"Text3", 'a', kText},
           {"Wert3", 'n'},
           {"Kurz3", 'a', 7},
           {"Ueber3", 's'}},
          {2, 3}));
  // The one table without a primary key: equal rows may stand side by side. The folder check asks
  // for key fields only where the definition has some, so it does not report this table for
  // lacking them. SBLS_Key_Index covers fields 2 to 4, FKType, FKProvider and Schluessel.
  add(10102002, "CErgVerzRec",
      Def({{"Wert1", 's'},
           {"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Schluessel", 'a', kIdent},
           {"Name", 'a', kName},
           {"Text6", 'a', kText},
           {"Wert7", 's'},
           {"MengeText", 'a', kText},
           {"Menge", 'n'},
           {"Text10", 'a', kText},
           {"Menge2Text", 'a', kText},
           {"Menge2", 'n'},
           {"Text13", 'a', kText},
           {"Menge3Text", 'a', kText},
           {"Wert15", 'n'},
           {"Text16", 'a', kText},
           {"SVL_Nr", 'l'},
           {"Bez_Nr", 'l'}},
          {}, {{"SBLS_Key_Index", {2, 3, 4}, false}}));

  // AG_Index uses fields 9 and 10, Art and Gruppe, after the first two, because they are not part
  // of the key and the key cannot order the rows by them.
  add(100000, "CBlsExtSRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Code", 'a', kIdent},
           {"Name", 'a', kName},
           {"QuelleFKType", 'a', kType},
           {"QuelleFKProvider", 'a', kProvider},
           {"QuelleCode", 'a', kIdent},
           {"Portion", 'n'},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Allergene", 'a', kFlags},
           {"Spuren", 'a', kFlags}},
          {1, 2, 3}, {{"AG_Index", {1, 2, 9, 10}, false}}));
  // Feld is the last of seven key fields, behind Aktiv, NutGruppe and Sortierung. BLS_Feld_Index
  // {1, 2, 3, 7} skips those three, so a Feld of a known Code can be found without their values.
  add(100001, "CBlsExtIRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Code", 'a', kIdent},
           {"Aktiv", 's'},
           {"NutGruppe", 's'},
           {"Sortierung", 's'},
           {"Feld", 'a', 4},
           {"Wert", 'a', kText}},
          {1, 2, 3, 4, 5, 6, 7}, {{"BLS_Feld_Index", {1, 2, 3, 7}, false}}));
  add(100002, "CRezGrpRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Name", 'a', kName},
           {"Marke", 'a', kType},
           {"Wert7", 's'}},
          {1, 2, 3, 4}, {{"A_GDirty_Index", {1, 2, 3, 4, 6}, false}}));
  // AG_Z_Index ends in field 14, AnzahlZutaten, so within one Art and Gruppe the rows are ordered
  // by that number instead of by Ident.
  add(100003, "CRezRezRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Name", 'a', kName},
           {"Portion", 'n'},
           {"Gesamt", 'n'},
           {"Wert9", 's'},
           {"Text10", 'a', kText},
           {"Zubereitung", 'm'},
           {"Marke1", 'a', kType},
           {"Marke2", 'a', kType},
           {"AnzahlZutaten", 's'}},
          {1, 2, 3, 4, 5}, {{"AG_Z_Index", {1, 2, 3, 4, 14}, false}}));
  // Fields 1 to 5 name the recipe and fields 7 to 11 the ingredient, with Nr between them as the
  // last key field; the same ingredient may thus occur twice in a recipe under different numbers.
  // AGI_AGI_Index joins both groups without Nr, and AGI_Index holds the ingredient alone, to find
  // the recipes that use it.
  add(100004, "CRezZutRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Nr", 's'},
           {"ZFKType", 'a', kType},
           {"ZFKProvider", 'a', kProvider},
           {"ZArt", 'a', kArt},
           {"ZGruppe", 'a', kGruppe},
           {"ZIdent", 'a', kIdent},
           {"Menge", 'n'},
           {"Frei13", 'a', kText},
           {"Text14", 'a', kText},
           {"Wert15", 'n'},
           {"Wert16", 'n'},
           {"SVL_Nr", 'l'},
           {"Bez_Nr", 'l'}},
          {1, 2, 3, 4, 5, 6},
          {{"AGI_AGI_Index", {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, false}, {"AGI_Index", {7, 8, 9, 10, 11}, false}}));
  add(100005, "CGrafikRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Bild", 'b'}},
          {1, 2, 3, 4, 5}));
  add(100006, "CProviderRec",
      Def({{"FKType", 'a', kType}, {"FKProvider", 'a', kProvider}, {"Name", 'a', kName}}, {1, 2}));
  add(102003, "CLmCacheRec",
      Def({{"Schluessel", 'a', 16},
           {"Name", 'a', kName},
           {"Dirty", 's'},
           {"Werte", 'b'},
           {"Allergene", 'a', kFlags},
           {"Spuren", 'a', kFlags}},
          {1}));
  // The four key fields of CSitzungRec plus Code: one row for each Code of a session.
  add(102006, "CKundeNutRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Kunden_Nr", 'a', kNumber},
           {"Sitzungs_Nr", 'a', kNumber},
           {"Code", 'a', 4},
           {"Wert1", 'n'},
           {"Wert2", 'n'},
           {"Wert3", 'n'},
           {"Wert4", 'n'},
           {"Wert5", 'n'},
           {"Wert6", 's'},
           {"Wert7", 's'}},
          {1, 2, 3, 4, 5}));
  add(103000, "CArtenRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Name", 'a', kName},
           {"NameDeutsch", 'a', kName},
           {"NameAndere", 'a', kName},
           {"NameSchwedisch", 'a', kName}},
          {1, 2, 3}));
  add(103001, "CGruppenRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Name", 'a', kName},
           {"NameDeutsch", 'a', kName},
           {"NameAndere", 'a', kName},
           {"NameSchwedisch", 'a', kName}},
          {1, 2, 3, 4}));
  // The folder check looks at the rows of this table as well: as long as it is empty, as it is
  // right after being created here, the check reports kSearchTableEmpty for it.
  add(103002, "CBlsKurzRec",
      Def({{"FKType", 'a', kType},
           {"FKProvider", 'a', kProvider},
           {"Art", 'a', kArt},
           {"Gruppe", 'a', kGruppe},
           {"Ident", 'a', kIdent},
           {"Version", 's'},
           {"ST", 'a', kName}},
          {1, 2, 3, 4, 5}));
  add(103006, "CBlsDatXRec", Def({{"Code", 'a', kIdent}, {"NameSchwedisch", 'a', kName}}, {1}));
  return all;
}

// Gives the table's path on the host, or an empty string when the id yields none. Both creating
// functions test for the empty string before they touch the disk.
std::string HostPathOf(LONG table_id) {
  // Zeroed, so that path[0] is still 0 if the call below writes nothing.
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return path[0] ? framework::HostPath(path) : std::string();
}

}  // namespace

const std::vector<TableDefinition>& EveryTableDefinition() {
  // Built on the first call and kept until the program ends. The language makes this first
  // building happen once even when several threads arrive together. As the vector is const,
  // references to it and pointers to its entries stay valid.
  static const std::vector<TableDefinition> all = BuildDefinitions();
  return all;
}

// Returns null for an id that has no entry, and callers must test for it. The pointer leads into
// the shared list, so it must not be deleted.
const TableDefinition* FindTableDefinition(LONG table_id) {
  for (const TableDefinition& d : EveryTableDefinition())
    if (d.table_id == table_id) return &d;
  return nullptr;
}

BOOL CreateTableFromDefinition(LONG table_id, bool replace) {
  const TableDefinition* definition = FindTableDefinition(table_id);
  const std::string path = HostPathOf(table_id);
  // An unknown id or a missing path ends here with 0, before Check is reached and before a folder
  // is made.
  if (!definition || path.empty()) return 0;
  std::error_code error;
  // The error is not looked at: an existing folder is no error, and whether the table could be
  // made is decided by the result of CreateTable.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return CBDEDatabase::Instance().Check(dbengine::CreateTable(path, definition->def, replace));
}

// A table of the server has no file in the data folder: the engine tells whether it is there.
bool TableExists(const std::string& path) {
  if (!dbengine::OnServer(path)) {
    std::error_code error;
    // Only the presence of the file counts, not whether it opens as a table, so a damaged file is
    // left alone by CreateEveryTable. With the error argument exists does not throw; it answers
    // false if the path cannot be examined.
    return std::filesystem::exists(path, error);
  }
  std::unique_ptr<dbengine::Cursor> cursor;
  // Only table_not_found means that the table is missing. Any other result, such as a lock held by
  // another program, counts as there, so that nobody creates a table over one that merely could
  // not be opened. The cursor is released on return.
  return dbengine::OpenTable(path, "", {true, false}, cursor) != dbengine::code::table_not_found;
}

// Goes through all definitions even after a failure. If one table has no path and two others are
// missing, those two are still created and the answer is 0.
BOOL CreateEveryTable() {
  BOOL all = 1;
  std::vector<dbengine::NewTable> tables;
  for (const TableDefinition& d : EveryTableDefinition()) {
    const std::string path = HostPathOf(d.table_id);
    if (path.empty()) {
      all = 0;
      continue;
    }
    if (TableExists(path)) continue;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    tables.push_back({path, d.def, {}});
  }
  // One batch: a new data folder waits for the disk once, not once a table.
  if (!tables.empty() && !CBDEDatabase::Instance().Check(dbengine::CreateTables(tables))) all = 0;
  return all;
}
