#pragma once
// The writer's fixture database: a layout-2 database with every record kind and the edge cases of the
// record writers, shared by the writer's golden archive and the restore's round trip.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "core/bde_database.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"

namespace backup_fixture {

inline void Provider(const char* type, const char* provider, const char* name) {
  CProviderRec rec(1);
  rec.FKType = type, rec.FKProvider = provider, rec.ProviderName = name;
  ASSERT_EQ(1, rec.Insert());
}

// A small database of one own recipe, "Suppe" (R A0, group 1 "Suppen", 00042), with its category and group.
inline void AddSoupRecipe() {
  Provider("R", "A0", "Eigene Rezepte");
  CRezGrpRec group(1);
  group.FKType = "R", group.FKProvider = "A0", group.Art = "0", group.Gruppe = "1", group.GroupName = "Suppen";
  ASSERT_EQ(1, group.Insert());
  CRezRezRec recipe(1);
  recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00042";
  recipe.RecipeName = "Suppe";
  ASSERT_EQ(1, recipe.Insert());
}

inline void FillDatabase() {
  ASSERT_EQ(1, CreateEveryTable());
  for (auto [type, provider, name] : {std::tuple{"X", "A0", "Eigene Lebensmittel"},
                                      {"R", "A0", "Eigene Rezepte"},
                                      {"S", "A0", "Eigene Protokolle"},
                                      {"C", "A0", "Klienten"}})
    Provider(type, provider, name);
  {
    CBlsUetrRec rec(1);
    rec.FKType = "U", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "0", rec.Ident = "12345";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    CBlsKuRec rec(1);
    rec.UnitId = 7, rec.Singular = "Tasse", rec.Plural = "Tassen";
    ASSERT_EQ(1, rec.Insert());
  }
  for (auto [ident, number, grams] : {std::tuple{"01011", 1, 11.1}, {"01012", 2, 0.00005}}) {
    CBlsSrvlRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = ident;
    rec.ServingNumber = number, rec.UnitId = 7, rec.Grams = grams;
    ASSERT_EQ(1, rec.Insert());
  }
  {
    CBlsAnmlRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    rec.NameNumber = 3, rec.AlternateName = "Apfel roh";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    CBlsAendRec rec(1);
    rec.FKType = "B", rec.FKProvider = "LS", rec.Art = "B", rec.Gruppe = "1", rec.Ident = "01011";
    rec.NameChanged = 1, rec.UserName = "Mein Apfel", rec.PortionChanged = 0, rec.PortionAmount = 125;
    ASSERT_EQ(1, rec.Insert());
  }
  {
    CBlsExtSRec rec(1);
    rec.FKType = "X", rec.FKProvider = "A0", rec.Code = "2000001", rec.FoodName = "Hafer Brei";
    rec.SourceType = "B", rec.SourceProvider = "LS", rec.SourceCode = "B101011", rec.PortionAmount = 150;
    rec.Kind = "2", rec.Group = "0";
    ASSERT_EQ(1, rec.Insert());
    for (auto [sort, code, value] : {std::tuple{1, "ZE", "12,5"}, {2, "HCO3", "3 mg"}}) {
      CBlsExtIRec row(1);
      row.FKType = "X", row.FKProvider = "A0", row.Code = "2000001";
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
    CRezRezRec rec(1);
    rec.FKType = "R", rec.FKProvider = "A0", rec.Art = "0", rec.Gruppe = "1", rec.Ident = "00042";
    rec.RecipeName = "Hafer Suppe", rec.Wert9 = 4, rec.Text10 = "schnell";
    rec.Preparation = "Hafer\tkochen\r\nAbschmecken";
    ASSERT_EQ(1, rec.Insert());
    CRezZutRec item(1);
    item.FKType = "R", item.FKProvider = "A0", item.Art = "0", item.Gruppe = "1", item.Ident = "00042";
    item.Sequence = 1, item.ZFKType = "X", item.ZFKProvider = "A0", item.ZArt = "2", item.ZGruppe = "0";
    item.ZIdent = "00001", item.Amount = 40, item.SvlNumber = 1, item.NameNumber = 0;
    ASSERT_EQ(1, item.Insert());
    CGrafikRec picture(1);
    picture.FKType = "R", picture.FKProvider = "A0", picture.Art = "0", picture.Gruppe = "1";
    picture.Ident = "00042";
    std::string bytes(30008, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    picture.Picture.Append(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ASSERT_EQ(1, picture.Insert());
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
    CStddPlanRec rec(1);
    rec.FKType = "S", rec.FKProvider = "A0", rec.Ident = "PROT1";
    ASSERT_EQ(1, rec.Insert());
    CStddPosRec pos(1);
    pos.PlanType = "S", pos.PlanProvider = "A0", pos.PlanIdent = "PROT1", pos.Position = 1;
    pos.FKType = "R", pos.FKProvider = "A0", pos.Art = "0", pos.Gruppe = "1", pos.Ident = "00042";
    pos.FormulaB = "X*2", pos.FormulaA = "123456789012345";
    ASSERT_EQ(1, pos.Insert());
  }
  {
    CKundeRec rec(1);
    rec.FKType = "C", rec.FKProvider = "A0", rec.Kunden_Nr = "00000042";
    rec.Name = "Muster Frau", rec.Sex = 0, rec.m_sex_blank = 0, rec.EMail = "a_b@example.org";
    ASSERT_EQ(1, rec.Insert());
    CSitzungRec session(1);
    session.FKType = "C", session.FKProvider = "A0", session.Kunden_Nr = "00000042", session.Sitzungs_Nr = "0001";
    std::string plan(100, '\0');
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i] = static_cast<char>(i);
    session.Plan.Append(reinterpret_cast<const BYTE*>(plan.data()), 100);
    ASSERT_EQ(1, session.Insert());
    for (auto [ident, position] : {std::pair{"01011", 5}, {"01012", 2}}) {
      CVerzehrRec row(1);
      row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000042", row.OwnerSession = "0001";
      row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = ident;
      row.Amount = 100, row.Position = static_cast<SHORT>(position);
      ASSERT_EQ(1, row.Insert());
    }
  }
}

}  // namespace backup_fixture
