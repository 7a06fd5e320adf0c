#pragma once
// The foods, own foods, recipes and protocols of the nutrient tests (and the benchmark), in the older or
// the newer table layout. Values are per 100 g in the code table's units (mg, kJ):
//   foods    B101001 flour (ZK 70000, ZE 10000, GJ 1450), S101001 sugar (ZK 100000, GJ 1700), M101001
//            curd (ZE 10000, GP 125), N101001 water (no GP; named "Wasser, kurz" in the short-name table)
//   own      2000001 ZE "12,5 g"; 2000002 ZK "8 g" (no protein; ZE "99 g" not in use); 4900001 ZE "30 g"
//            (a "49" food)
//   recipes  R1 0100001 200 g with 50 g sugar (portion 100); R3 0100003 300 g with 150 g flour; R2 0100002
//            500 g with 30 g of R3; R4 0100004 of total 0; R5 0100005 100 g R1 twice; R6 0100006 100 g
//            flour and 100 g of the "49" food; R7 0100007 100 g of own food 2000001; R8 0100008 100 g flour
//            and 0 g of an own food that does not exist
//   clients  00000001 eats 200 g curd and 50 g of 2000002; 00000002 eats 100 g of R2 (session 0001 in
//            the newer layout, 14 days and 2 persons)

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/dbengine.h"
#include "food_table_file.h"
#include "framework/host_path.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace nutrient_fixture {

inline std::string PathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

// An older shape of a table: the named fields of its current definition, with a key and indexes.
inline bool MakeOlder(LONG table_id, const std::vector<int>& current_fields, std::vector<std::uint16_t> key,
                      std::vector<dbengine::IndexDesc> indexes = {}) {
  const TableDefinition* definition = FindTableDefinition(table_id);
  if (!definition) return false;
  dbengine::TableDef def;
  for (int n : current_fields) def.fields.push_back(definition->def.fields[n - 1]);
  def.key = std::move(key);
  def.indexes = std::move(indexes);
  return dbengine::CreateTable(PathOf(table_id), def, true) == 0;
}

inline std::vector<int> Fields(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> fields;
  for (auto [first, last] : runs)
    for (int n = first; n <= last; ++n) fields.push_back(n);
  return fields;
}

inline dbengine::IndexDesc IngredientIndex(std::vector<std::uint16_t> fields) {
  dbengine::IndexDesc index;
  index.name = "AGI_Index";
  index.fields = std::move(fields);
  return index;
}

// Every table the nutrient code reads in its older layout.
inline bool MakeOlderLayouts() {
  bool ok = MakeOlder(100003, Fields({{3, 14}}), {1, 2, 3});
  ok = ok && MakeOlder(100004, Fields({{3, 6}, {9, 12}}), {1, 2, 3, 4}, {IngredientIndex({5, 6, 7})});
  ok = ok && MakeOlder(100000, {3, 4, 8, 9, 10, 11}, {1});
  ok = ok && MakeOlder(100001, Fields({{3, 8}}), {1, 5});
  ok = ok && MakeOlder(10100001, Fields({{3, 3}, {7, 17}}), {1, 2, 3, 4}, {IngredientIndex({2, 3, 4})});
  ok = ok && MakeOlder(10100000, Fields({{3, 20}, {23, 29}}), {1});
  ok = ok && MakeOlder(10100004, Fields({{3, 13}}), {1, 2, 3});
  ok = ok && MakeOlder(103002, Fields({{3, 7}}), {1, 2, 3});
  return ok && MakeOlder(100005, Fields({{3, 6}}), {1, 2, 3});
}

using Values = std::map<std::string, double>;

struct Food {
  std::string code, name;
  Values values;
  std::string gp;
};

inline const std::vector<Food>& Foods() {
  static const std::vector<Food> foods = [] {
    std::vector<Food> all(4);
    all[0] = {"B101001", "Weizenmehl", {{"ZK", 70000}, {"ZE", 10000}, {"GJ", 1450}, {"ZB", 4000}}, "100"};
    all[1] = {"S101001", "Zucker", {{"ZK", 100000}, {"GJ", 1700}}, "10"};
    all[2] = {"M101001", "Quark", {{"ZE", 10000}, {"GJ", 300}}, "125"};
    all[3] = {"N101001", "Wasser", {}, ""};
    return all;
  }();
  return foods;
}

// The food table with every stored code of the code table as a column, but those left out; allergens
// gives the text of the contains group by code.
inline void WriteFoodTable(const std::vector<Food>& foods, const std::vector<std::string>& left_out = {},
                           const std::map<std::string, std::string>& allergens = {}) {
  const char* table = nullptr;
  const LONG count = KNutList(&table);
  std::vector<std::string> columns;
  for (LONG position = 30; position < count; ++position) {
    const std::string code = table + 5 * position;
    bool skip = false;
    for (const std::string& out : left_out) skip = skip || out == code;
    if (!skip) columns.push_back(code);
  }
  std::vector<std::vector<std::string>> rows;
  for (const Food& food : foods) {
    std::vector<std::string> row(food_table_test::kFoodTableFields);
    row[0] = food.code;
    row[1] = "B";
    row[2] = row[3] = food.name;
    row[4] = food.gp;
    if (auto found = allergens.find(food.code); found != allergens.end()) row[192] = found->second;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (auto found = food.values.find(columns[i]); found != food.values.end()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", found->second);
        row[5 + i] = text;
      }
    rows.push_back(row);
  }
  food_table_test::WriteDbase(PathOf(103003), food_table_test::FoodTableFields(columns), rows);
}

// ---- Keys of the fixture in a layout ----

inline CFK Code(int layout, char type, const char* code) {
  CFK key;
  if (layout == 2)
    key.SetParts(type, type == 'B' ? "LS" : "A0", code, "    ");
  else
    key.SetFromText(code, 'b');
  return key;
}
inline CFK Recipe(int layout, const char* code) { return Code(layout, 'R', code); }
inline CFK Own(int layout, const char* code) { return Code(layout, 'X', code); }
inline CFK FoodKey(int layout, const char* code) { return Code(layout, 'B', code); }
inline CFK Client(int layout, const char* number) {
  CFK key;
  if (layout == 2)
    key.SetParts('C', "A0", number, "0001");
  else
    key.SetFromText(number, 'd');
  return key;
}

// ---- Rows ----

class Writer {
 public:
  explicit Writer(int layout) : layout_(layout) {}

  void Recipe(const char* code, const char* name, double portion, double total) {
    CRezRezRec rec(1);
    SetKey(rec, 'R', code);
    rec.RecipeName = name;
    rec.PortionAmount = portion;
    rec.TotalAmount = total;
    Check(rec.Insert(), code);
  }

  void Ingredient(const char* recipe, SHORT sequence, char type, const char* code, double amount) {
    CRezZutRec rec(1);
    SetKey(rec, 'R', recipe);
    rec.Sequence = sequence;
    if (layout_ == 2) {
      rec.ZFKType = CString(type);
      rec.ZFKProvider = type == 'B' ? "LS" : "A0";
    }
    rec.ZArt = CString(code[0]);
    rec.ZGruppe = CString(code[1]);
    rec.ZIdent = code + 2;
    rec.Amount = amount;
    Check(rec.Insert(), code);
  }

  // A value row whose in-use flag is 0 is written after the others.
  void OwnFood(const char* code, const char* name, double portion,
               std::vector<std::pair<const char*, const char*>> rows, std::pair<const char*, const char*> unused = {}) {
    CBlsExtSRec food(1);
    if (layout_ == 2) {
      food.FKType = "X";
      food.FKProvider = "A0";
    }
    food.Code = code;
    food.FoodName = name;
    food.PortionAmount = portion;
    Check(food.Insert(), code);
    CBlsExtIRec value(1);
    SHORT sort = 0;
    for (auto [nutrient, text] : rows) {
      value.FKType = food.FKType;
      value.FKProvider = food.FKProvider;
      value.Code = code;
      value.InUse = 1;
      value.SortNumber = ++sort;
      value.NutrientCode = nutrient;
      value.ValueText = text;
      Check(value.Insert(), nutrient);
    }
    if (!unused.first) return;
    value.InUse = 0;
    value.SortNumber = ++sort;
    value.NutrientCode = unused.first;
    value.ValueText = unused.second;
    Check(value.Insert(), unused.first);
  }

  void Client(const char* number, const char* first_name, const char* name, SHORT days = 14, SHORT persons = 2) {
    CKundeRec client(1);
    if (layout_ == 2) {
      client.FKType = "C";
      client.FKProvider = "A0";
    }
    client.Kunden_Nr = number;
    client.Vorname = first_name;
    client.Name = name;
    Check(client.Insert(), number);
    if (layout_ != 2) return;
    CSitzungRec session(1);
    session.FKType = "C";
    session.FKProvider = "A0";
    session.Kunden_Nr = number;
    session.Sitzungs_Nr = "0001";
    session.Zeitraum = days;
    session.Personen = persons;
    Check(session.Insert(), number);
  }

  void Eats(const char* number, SHORT position, char type, const char* code, double amount) {
    CVerzehrRec row(1);
    if (layout_ == 2) {
      row.OwnerType = "C";
      row.OwnerProvider = "A0";
      row.OwnerSession = "0001";
      row.FKType = CString(type);
      row.FKProvider = type == 'B' ? "LS" : "A0";
    }
    row.OwnerNumber = number;
    row.Art = CString(code[0]);
    row.Gruppe = CString(code[1]);
    row.Ident = code + 2;
    row.Amount = amount;
    row.Position = position;
    Check(row.Insert(), code);
  }

  bool ok() const { return ok_; }

 private:
  template <typename Rec>
  void SetKey(Rec& rec, char type, const char* code) {
    if (layout_ == 2) {
      rec.FKType = CString(type);
      rec.FKProvider = "A0";
    }
    rec.Art = CString(code[0]);
    rec.Gruppe = CString(code[1]);
    rec.Ident = code + 2;
  }
  void Check(BOOL written, const char* what) {
    if (!written) {
      std::fprintf(stderr, "fixture row not written: %s\n", what);
      ok_ = false;
    }
  }

  int layout_;
  bool ok_ = true;
};

// The whole fixture in a layout, on an open database with every table of the current definitions.
inline bool Build(int layout) {
  if (!CreateEveryTable()) return false;
  if (layout == 1 && !MakeOlderLayouts()) return false;
  WriteFoodTable(Foods());
  Writer w(layout);
  w.Recipe("0100001", "Zuckerteig", 100, 200);
  w.Ingredient("0100001", 1, 'B', "S101001", 50);
  w.Recipe("0100002", "Auflauf", 250, 500);
  w.Ingredient("0100002", 1, 'R', "0100003", 30);
  w.Recipe("0100003", "Mehlbrei", 150, 300);
  w.Ingredient("0100003", 1, 'B', "B101001", 150);
  w.Recipe("0100004", "Ohne Menge", 100, 0);
  w.Ingredient("0100004", 1, 'B', "B101001", 100);
  w.Recipe("0100005", "Doppelt", 100, 200);
  w.Ingredient("0100005", 1, 'R', "0100001", 100);
  w.Ingredient("0100005", 2, 'R', "0100001", 100);
  w.Recipe("0100006", "Mit Leerem", 100, 200);
  w.Ingredient("0100006", 1, 'B', "B101001", 100);
  w.Ingredient("0100006", 2, 'X', "4900001", 100);
  w.Recipe("0100007", "Eiweissreich", 100, 100);
  w.Ingredient("0100007", 1, 'X', "2000001", 100);
  w.Recipe("0100008", "Ohne Zutat", 100, 100);
  w.Ingredient("0100008", 1, 'B', "B101001", 100);
  w.Ingredient("0100008", 2, 'X', "2999999", 0);
  w.OwnFood("2000001", "Eiweisspulver", 30, {{"ZE", "12,5 g"}});
  w.OwnFood("2000002", "Fruchtmus", 250, {{"ZK", "8 g"}}, {"ZE", "99 g"});
  w.OwnFood("4900001", "Leer", 100, {{"ZE", "30 g"}});
  w.Client("00000001", "Anna", "Muster");
  w.Eats("00000001", 1, 'B', "M101001", 200);
  w.Eats("00000001", 2, 'X', "2000002", 50);
  w.Client("00000002", "", "Beispiel");
  w.Eats("00000002", 1, 'R', "0100002", 100);
  CBlsKurzRec short_name(1);
  if (layout == 2) {
    short_name.FKType = "B";
    short_name.FKProvider = "LS";
  }
  short_name.Art = "N";
  short_name.Gruppe = "1";
  short_name.Ident = "01001";
  short_name.ST = "Wasser, kurz";
  return w.ok() && short_name.Insert();
}

}  // namespace nutrient_fixture
