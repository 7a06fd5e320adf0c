#pragma once
// Kitchen units, mass units, servings and alternative names of the portion tests, on top of the nutrient
// fixture's foods, recipes and clients (newer layout):
//   units     1 Scheibe, 2 Tasse, 3 (empty singular), 4 Becher, 5 Stück, 6 Glas, 7 Löffel; mass unit 20
//             "Pfund" of 500 g
//   servings  flour B101001: 1 Scheibe 50 g, 2 Tasse 25 g, 3 Becher 50 g, 4 Stück 0 g; sugar S101001:
//             1 Scheibe 10 g and 3 Tasse 20 g; curd M101001: 1 on the mass unit, 80 g
//   names     recipe R1 0100001: 1 "Zuckerteig, süß", 2 "Mürbteig", 5 "Teig"

#include <initializer_list>

#include "framework/ansi_literal.h"
#include "nutrient_fixture.h"
#include "nutrients/food_keys.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/unit_recs.h"

namespace portion_fixture {

using nutrient_fixture::FoodKey;
using nutrient_fixture::Recipe;

inline CFK Flour() { return FoodKey(2, "B101001"); }
inline CFK Sugar() { return FoodKey(2, "S101001"); }
inline CFK Curd() { return FoodKey(2, "M101001"); }
inline CFK Water() { return FoodKey(2, "N101001"); }
inline CFK R1() { return Recipe(2, "0100001"); }

template <typename Rec>
void SetFood(Rec& rec, const CFK& key) {
  SetKeyColumns(rec, PartsOf(key));
}

inline bool Unit(LONG id, const CString& singular, const CString& plural) {
  CBlsKuRec unit(1);
  unit.UnitId = id;
  unit.Singular = singular;
  unit.Plural = plural;
  return unit.Insert() != 0;
}

// A mass unit (numbers above 20,000,000) of so many grams.
inline bool MassUnit(LONG id, const CString& singular, const CString& plural, double grams) {
  CBlsMuRec unit(1);
  unit.UnitId = id;
  unit.Singular = singular;
  unit.Plural = plural;
  unit.Grams = grams;
  return unit.Insert() != 0;
}

inline bool Serving(const CFK& key, LONG number, LONG unit_id, double grams) {
  CBlsSrvlRec serving(1);
  SetFood(serving, key);
  serving.ServingNumber = number;
  serving.UnitId = unit_id;
  serving.Grams = grams;
  return serving.Insert() != 0;
}

inline bool Name(const CFK& key, LONG number, const CString& name) {
  CBlsAnmlRec row(1);
  SetFood(row, key);
  row.NameNumber = number;
  row.AlternateName = name;
  return row.Insert() != 0;
}

// A consumption row of a client's first session (newer layout).
inline bool Eats(const char* client, SHORT position, const CFK& food, LONG serving, LONG name) {
  CVerzehrRec row(1);
  row.OwnerType = "C";
  row.OwnerProvider = "A0";
  row.OwnerNumber = client;
  row.OwnerSession = "0001";
  SetFood(row, food);
  row.Amount = 100;
  row.Position = position;
  row.SvlNumber = serving;
  row.NameNumber = name;
  return row.Insert() != 0;
}

// A position of a standard protocol of the provider, keyed by its name.
inline bool Position(const char* provider, const char* protocol, SHORT position, const CFK& food, LONG serving,
                     LONG name) {
  CStddPosRec row(1);
  row.PlanType = "S";
  row.PlanProvider = provider;
  row.PlanIdent = protocol;
  row.Position = position;
  SetFood(row, food);
  row.SvlNumber = serving;
  row.NameNumber = name;
  return row.Insert() != 0;
}

inline bool Ingredient(const CFK& recipe, SHORT sequence, const CFK& food, LONG serving, LONG name) {
  CRezZutRec row(1);
  SetFood(row, recipe);
  row.Sequence = sequence;
  const KeyParts p = PartsOf(food);
  row.ZFKType = p.type;
  row.ZFKProvider = p.provider;
  row.ZArt = p.art;
  row.ZGruppe = p.gruppe;
  row.ZIdent = p.ident;
  row.Amount = 10;
  row.SvlNumber = serving;
  row.NameNumber = name;
  return row.Insert() != 0;
}

inline bool ResultRow(const CFK& food, LONG serving, LONG name) {
  CErgVerzRec writer(1);
  const KeyParts p = PartsOf(food);
  writer.FKType = p.type;
  writer.FKProvider = p.provider;
  writer.KeyText = p.Code();
  writer.SvlNumber = serving;
  writer.NameNumber = name;
  return writer.Insert() != 0;
}

// A change row of an older database; in the older layout only its code is stored.
inline bool ChangeRow(const CFK& key, LONG name_flag, const CString& name, LONG portion_flag, double grams,
                      const CString& singular, const CString& plural) {
  CBlsAendRec row(1);
  SetFood(row, key);
  row.NameChanged = name_flag;
  row.UserName = name;
  row.PortionChanged = portion_flag;
  row.PortionAmount = grams;
  row.UnitSingular = singular;
  row.UnitPlural = plural;
  return row.Insert() != 0;
}

// The change table in its older layout of 11 fields, without type and provider.
inline bool MakeOlderChangeTable() {
  return nutrient_fixture::MakeOlder(10100004, nutrient_fixture::Fields({{3, 13}}), {1, 2, 3});
}

// The nutrient fixture with the units, servings and names above.
inline bool Build() {
  if (!nutrient_fixture::Build(2)) return false;
  bool ok = Unit(1, "Scheibe", "Scheiben") && Unit(2, "Tasse", "Tassen") && Unit(3, "", "") &&
            Unit(4, "Becher", "Becher") && Unit(5, "Stück"_ansi, "Stück"_ansi) && Unit(6, "Glas", "Gläser"_ansi) &&
            Unit(7, "Löffel"_ansi, "Löffel"_ansi);
  CBlsMuRec mass(1);
  mass.UnitId = 20;
  mass.ShortName = "Pfd";
  mass.Singular = "Pfund";
  mass.Plural = "Pfund";
  mass.Grams = 500;
  ok = ok && mass.Insert();
  ok = ok && Serving(Flour(), 1, 1, 50) && Serving(Flour(), 2, 2, 25) && Serving(Flour(), 3, 4, 50) &&
       Serving(Flour(), 4, 5, 0);
  ok = ok && Serving(Sugar(), 1, 1, 10) && Serving(Sugar(), 3, 2, 20) && Serving(Curd(), 1, 20, 80);
  return ok && Name(R1(), 1, "Zuckerteig, süß"_ansi) && Name(R1(), 2, "Mürbteig"_ansi) && Name(R1(), 5, "Teig");
}

}  // namespace portion_fixture
