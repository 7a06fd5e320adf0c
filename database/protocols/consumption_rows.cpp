// Single consumption rows: one row read anew, the flagged values of one row written, a row moved by places in the
// order, a changed food-table name recorded, and a minimum or maximum formula checked. A move is one unit of work, so a
// failed write leaves every order number as it was.

#include <filesystem>
#include <memory>
#include <system_error>

#include "brunok/consumption.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/host_path.h"
#include "nutrients/amount_formula.h"
#include "nutrients/food_keys.h"
#include "protocols/bls_change.h"
#include "protocols/consumption_table.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr double kNoStandardPortion = 0.1;
constexpr LONG kFoodTableFile = 103003;
constexpr LONG kTableNotOpened = 205;

// The food table the gram conversion reads: a missing file is reported here, where opening it would end
// the program with a database error.
bool FoodTableThere() {
  char path[261] = {};
  KTGetTrueTableName(kFoodTableFile, path);
  std::error_code error;
  if (std::filesystem::exists(framework::HostPath(path), error)) return true;
  E1(kBrunokModule, "KLGetSingleConsumPos", kTableNotOpened, path);
  win::ShowMessageBox(0, KTGetLastErrText(), KTGetLastErrTitle(), MB_OK | MB_ICONSTOP);
  return false;
}

ConsumptionPosition* GetSingleConsumPos(const CFK& key, const CFK& food) {
  CVerzehrRec row(1);
  if (!row.IsOpen() || !FindConsumptionRow(row, ClientParts::Of(key), food)) return nullptr;
  if (!FoodTableThere()) return nullptr;
  GramTables l;
  if (!l.Ready()) return nullptr;
  auto p = std::make_unique<ConsumptionPosition>();
  LONG status = 0;
  p->ServingWeight = ItemAmountToGrams(&l.master, &l.own_foods, &l.recipes, &l.servings, &l.units, &l.mass_units,
                                       row.SvlNumber, row.FKType, row.FKProvider, row.Art, row.Gruppe, row.Ident, 0,
                                       p->UnitSingular, p->UnitPlural, status);
  const BOOL changed = l.changes.GetLayoutMode() == 2
                           ? l.changes.FindKey5(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(),
                                                row.Gruppe.c_str(), row.Ident.c_str())
                           : l.changes.FindKey3(row.Art.c_str(), row.Gruppe.c_str(), row.Ident.c_str());
  if (changed) {
    // The name change stores its equivalent portion as the record's portion and its own-equivalent
    // choice as the portion flag; a record of a changed name only keeps the serving's weight.
    p->AlternateName = l.changes.UserName;
    p->NameChanged = l.changes.NameChanged;
    p->EquivalentMark = l.changes.PortionChanged;
    p->PortionChanged = l.changes.PortionChanged;
    if (l.changes.PortionChanged) p->ServingWeight = l.changes.PortionAmount;
    p->EquivalentPortion = l.changes.PortionAmount;
  }
  const CString code = row.Art + row.Gruppe + row.Ident;
  const char type = row.FKType.IsEmpty() ? '\0' : row.FKType[0];
  if (type == 'B' && l.master.FindKey1(code.c_str())) {
    p->MasterName = l.master.Name;
    p->StandardPortion = l.master.GetDataFieldValue(0);
  } else if (type == 'R' && l.recipes.FindKey5(row.FKType.c_str(), row.FKProvider.c_str(), row.Art.c_str(),
                                               row.Gruppe.c_str(), row.Ident.c_str())) {
    p->MasterName = l.recipes.RecipeName;
    p->StandardPortion = l.recipes.PortionAmount;
  } else if (type == 'X' && l.own_foods.FindKey3(row.FKType.c_str(), row.FKProvider.c_str(), code.c_str())) {
    p->MasterName = l.own_foods.FoodName;
    p->StandardPortion = l.own_foods.PortionAmount;
  } else {
    p->MasterName = type == 'B'   ? "kein BLS-Name"
                    : type == 'R' ? "kein Rezeptname"
                    : type == 'X' ? "kein BLS-Erweiterungsname"
                                  : "n.n.";
    p->StandardPortion = kNoStandardPortion;
  }
  p->Portion = p->PortionChanged ? p->ServingWeight : p->StandardPortion;
  const bool list_number = row.SvlNumber > kServingListBase;
  p->ServingNumber = list_number ? -1 : row.SvlNumber;
  p->UnitNumber = list_number ? row.SvlNumber : 0;
  p->Key = FoodKeyOf(row);
  TakeRowValues(*p, row);
  return p.release();
}

LONG WriteVerzehrDatenSatz(const CFK& key, const VerzehrDatenSatz& values) {
  CVerzehrRec row(1);
  if (!row.IsOpen() || !FindConsumptionRow(row, ClientParts::Of(key), values.Key)) return 0;
  if (values.PopularityChanged) row.Code = static_cast<SHORT>(values.Popularity);
  if (values.CountChanged) row.Menge2 = values.Count;
  if (values.AmountChanged) row.Amount = values.Amount;
  if (values.MaximumChanged) {
    row.LimitA = values.Maximum;
    row.m_blankA = values.MaximumBlank;
  }
  if (values.MinimumChanged) {
    row.LimitB = values.Minimum;
    row.m_blankB = values.MinimumBlank;
  }
  if (values.ServingChanged)
    row.SvlNumber = values.UnitNumber > kServingListBase ? values.UnitNumber : values.ServingNumber;
  if (values.ServingWeightChanged) {
    row.Wert23 = values.ServingWeight;
    row.m_wert23_blank = 0;
  }
  if (values.NameNumberChanged) row.NameNumber = values.NameNumber;
  return row.Modify();
}

// A cursor on the row in the order of field 15, limited to the session.
BOOL PlaceOnRow(CVerzehrRec& rows, const ClientParts& session, const CFK& food) {
  if (!FindConsumptionRow(rows, session, food)) return 0;
  SHORT order = rows.Position;
  if (!UseOrderIndex(rows) || !RangeOnSession(rows, session)) return 0;
  const BOOL found = rows.GetLayoutMode() == 2 ? rows.FindKey5(session.type.c_str(), session.provider.c_str(),
                                                               session.number.c_str(), session.session.c_str(), &order)
                                               : rows.FindKey2(session.number.c_str(), &order);
  if (!found) return 0;
  // Rows sharing the order number: on to the one of the foodstuff.
  while (FoodKeyOf(rows) != food)
    if (!rows.Next() || rows.Position != order) return 0;
  return 1;
}

// Each passed row takes the order number of its neighbour towards the moving row, which takes the number
// of the last row passed. Below one place the row goes to the end or the start.
BOOL MoveRow(const ClientParts& session, const CFK& food, bool towards_end, LONG places) {
  CVerzehrRec moving(1), passed(1);
  if (!moving.IsOpen() || !passed.IsOpen() || !PlaceOnRow(moving, session, food) || !PlaceOnRow(passed, session, food))
    return 0;
  const auto step = [&] { return towards_end ? passed.Next() : passed.Prior(); };
  if (!step()) return 0;
  SHORT carried = moving.Position;
  moving.Position = 0;
  if (!moving.Modify()) return 0;
  for (LONG passed_count = 1;; ++passed_count) {
    const SHORT old = passed.Position;
    passed.Position = carried;
    carried = old;
    if (!passed.Modify()) return 0;
    if (places >= 1 && passed_count >= places) break;
    if (!step() || (!towards_end && passed.Position == 0)) break;
  }
  if (carried == 0) return 1;
  moving.Position = carried;
  return moving.Modify();
}

LONG VerschiebenC(const CFK& key, const CFK& food, LONG towards_end, LONG places) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen() || !MoveRow(ClientParts::Of(key), food, towards_end == 1, places)) return 0;
  return unit.Commit();
}

LONG EditBLSDescAend(const CFK& food, LONG flags, const char* name) {
  CBlsAendRec change(1);
  if (!change.IsOpen()) return 0;
  const bool exists = FindOrPrepareChange(change, food);
  if (flags & 2) change.UserName = name ? name : "";
  change.NameChanged = (flags & 0x40) ? 1 : 0;
  return exists ? change.Modify() : change.Insert();
}

}  // namespace

BRUNOK_API ConsumptionPosition* KLGetSingleConsumPos(const CFK* session, const CFK* food) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<ConsumptionPosition*>(nullptr),
                          [&]() { return session && food ? GetSingleConsumPos(*session, *food) : nullptr; });
}

BRUNOK_API void KLDeleteSingleConsumPos(ConsumptionPosition* position) {
  win::GuardExport(kBrunokModule, __func__, [&] { delete position; });
}

BRUNOK_API LONG KLWriteVerzehrDatenSatz(const CFK* session, const VerzehrDatenSatz* row) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return session && row ? WriteVerzehrDatenSatz(*session, *row) : 0; });
}

BRUNOK_API LONG KLVerschiebenC(const CFK* session, const CFK* food, LONG towards_end, LONG places) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return session && food ? VerschiebenC(*session, *food, towards_end, places) : 0;
  });
}

BRUNOK_API LONG KLEditBLSDescAend(const CFK* food, LONG flags, const char* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&]() -> LONG { return food ? EditBLSDescAend(*food, flags, name) : 0; });
}

BRUNOK_API LONG KLcan_Interpret_Formula(CString* formula, double actual, LONG mode, double* value) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return formula && value ? InterpretAmountFormula(*formula, actual, mode, value) : 0;
  });
}
