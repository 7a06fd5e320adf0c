// The positions of a standard protocol as the standard protocol form shows them: each food looked up in its
// source, its food-table change and its serving or mass unit, every look-up table opened once per list. A
// food missing from its source gets a substitute name and 0.1 g, so that the list still shows it.

#include <algorithm>
#include <memory>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "clients/item_grams.h"
#include "core/module_tag.h"
#include "protocols/entry_list.h"
#include "protocols/standard_table.h"
#include "recipes/new_bls_aend.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "win/export_guard.h"

namespace {

// Builds the entries of the standard protocol form from position rows, as a sorted list or singly
// for one food. An entry is filled in steps that partly write the same fields: unit grams,
// food-table change, name and portion from the source, the row's own columns, and then the serving
// or mass unit. Later steps override earlier ones, so their order decides the result. Finished
// entries belong to the caller, who returns them through the matching delete function.
constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;
// Also given to headings as portion and unit grams.
constexpr double kMissingPortion = 0.1;
constexpr double kHeadingChangedPortion = 2.0;

// A table that cannot be opened finds nothing: its foods get the substitute names.
struct PositionLookups {
  CBlsDatRec master;
  CBlsAendRec changes;
  CBlsExtSRec own_foods;
  CRezRezRec recipes;
  CBlsSrvlRec servings;
  CBlsKuRec units;
  CBlsMuRec mass_units;

  // Selects GP as the sole data field, which is why FindSource reads the portion as field 0.
  PositionLookups() {
    const char* gp[] = {"GP"};
    if (master.IsOpen() && master.SwitchIndexById(kFoodTableIndex, kCodeTagText)) master.SelectDataFields(1, gp);
  }

  // Besides returning the grams it writes the unit names into the entry, so it has to run before
  // steps that replace or empty them. The status is not passed on.
  double UnitGrams(const CStddPosRec& row, StddPosEntry& entry) {
    LONG status = 0;
    return ItemAmountToGrams(&master, &own_foods, &recipes, &servings, &units, &mass_units, row.SvlNumber, row.FKType,
                             row.FKProvider, row.Art, row.Gruppe, row.Ident, 0, entry.UnitName, entry.UnitNamePlural,
                             status);
  }

  // On success the changes record stands on the found row, and the callers read its columns
  // directly.
  BOOL FindChange(const KeyParts& food) {
    return changes.IsOpen() && FindByParts(changes, changes.GetLayoutMode(), food);
  }

  // Name and portion of a food of the food table, an own food or a recipe; false for other types.
  bool FindSource(char type, const KeyParts& food, StddPosEntry& entry) {
    const char* missing = nullptr;
    switch (type) {
      case 'B':
        if (master.IsOpen() && master.FindKey1(food.Code().c_str())) {
          entry.Name = master.Name;
          entry.Portion = master.GetDataFieldValue(0);
          return true;
        }
        missing = "kein BLS-Name";
        break;
      case 'X':
        if (own_foods.IsOpen() && FindExtension(own_foods, food)) {
          entry.Name = own_foods.FoodName;
          entry.Portion = own_foods.PortionAmount;
          return true;
        }
        missing = "kein BLS-Erweiterungsname";
        break;
      case 'R':
        if (recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), food)) {
          entry.Name = recipes.RecipeName;
          entry.Portion = recipes.PortionAmount;
          return true;
        }
        missing = "kein Rezeptname";
        break;
      default:
        return false;
    }
    // Reached only for a known type whose food was not found. It returns true, so that the caller
    // does not replace the specific substitute name with "n.n.".
    entry.Name = missing;
    entry.Portion = kMissingPortion;
    return true;
  }
};

// An empty type column gives '\0', which FindSource treats as an unknown type.
char TypeOf(const CStddPosRec& row) { return row.FKType.IsEmpty() ? '\0' : row.FKType[0]; }

// Serving and unit numbers are left out because they depend on kServingListBase; the callers set
// them.
void TakeRow(StddPosEntry& entry, const CStddPosRec& row) {
  entry.ProtocolKey = ProtocolKeyOf(row);
  entry.FoodKey = FoodKeyOf(row);
  entry.Order = row.Position;
  entry.NameNumber = row.NameNumber;
  entry.MinimumFormula = row.FormulaB;
  entry.MaximumFormula = row.FormulaA;
}

std::unique_ptr<StddPosEntry> ReadListEntry(PositionLookups& l, CBlsUetrRec& headings, NewBlsAendReader& servings,
                                            const CStddPosRec& row) {
  auto entry = std::make_unique<StddPosEntry>();
  StddPosEntry& e = *entry;
  const KeyParts food = FoodColumnsOf(row);
  e.UnitGrams = l.UnitGrams(row, e);
  if (l.FindChange(food)) {
    e.NameChanged = l.changes.NameChanged;
    e.UnitFlag = l.changes.ThirdFlag;
    e.PortionChanged = l.changes.PortionChanged;
    e.ChangedName = l.changes.UserName;
    // Without the flag ChangedPortion keeps its initial value. The single look-up copies it in
    // either case.
    if (e.PortionChanged) e.ChangedPortion = l.changes.PortionAmount;
  }
  const char type = TypeOf(row);
  if (type == 'U') {
    // A heading takes its text as both name and changed name. The flags are cleared because a
    // change row found above may have set them.
    if (headings.IsOpen() && FindByParts(headings, 2, food)) {
      e.Name = e.ChangedName = headings.HeadingText;
      e.Portion = e.UnitGrams = kMissingPortion;
      e.ChangedPortion = kHeadingChangedPortion;
      e.UnitName.Empty();
      e.UnitNamePlural.Empty();
      e.NameChanged = e.PortionChanged = e.UnitFlag = 0;
    } else {
      // A heading without a text stays in the list, with an empty name and portion 0.
      e.Name.Empty();
      e.Portion = 0;
    }
  } else if (!l.FindSource(type, food, e)) {
    e.Name = "n.n.";
    e.Portion = kMissingPortion;
  }
  TakeRow(e, row);
  double serving_grams = 0;
  // Needs the FoodKey that TakeRow has just set. Null marks the outputs that are not wanted here.
  servings.Read(e.FoodKey, row.SvlNumber,
                {&serving_grams, &e.UnitName, &e.UnitNamePlural, nullptr, nullptr, &e.UnitNumber});
  LONG n = row.SvlNumber;
  // The number decides the table. With 7 above the base, ServingNumber becomes -1 and UnitNumber
  // keeps the full number; a plain 7 stays ServingNumber 7 and is looked up among the food's
  // servings.
  if (n > kServingListBase) {
    e.ServingNumber = -1;
    e.UnitNumber = n;
    if (l.mass_units.IsOpen() && l.mass_units.FindKey1(&n)) {
      e.UnitGrams = l.mass_units.Grams;
      e.UnitName = l.mass_units.Singular;
      e.UnitNamePlural = l.mass_units.Plural;
      e.UnitFlag = 1;
    }
  } else {
    e.ServingNumber = n;
    // A serving that is found replaces the grams computed at the start. Its unit names follow only
    // if the unit is found too; otherwise the names set so far remain.
    if (l.servings.IsOpen() && l.servings.FindKey6(food.type.c_str(), food.provider.c_str(), food.art.c_str(),
                                                   food.gruppe.c_str(), food.ident.c_str(), &n)) {
      e.UnitGrams = e.ServingGrams = l.servings.Grams;
      e.UnitFlag = 1;
      LONG unit = l.servings.UnitId;
      if (l.units.IsOpen() && l.units.FindKey1(&unit)) {
        e.UnitName = l.units.Singular;
        e.UnitNamePlural = l.units.Plural;
      }
    }
  }
  return entry;
}

CPointerArray* CreatePositionList(const CFK& key) {
  CStddPosRec rows(0);
  // An empty protocol gives null, just like one that cannot be read.
  if (!rows.IsOpen() || !RangeOnProtocol(rows, ProtocolParts::Of(key)) || rows.IsEmpty() || !rows.First())
    return nullptr;
  // Created only once a first row exists, so an empty protocol does not open the look-up tables.
  PositionLookups lookups;
  CBlsUetrRec headings;
  NewBlsAendReader servings;
  EntryList<StddPosEntry> list;
  do {
    list.Add(ReadListEntry(lookups, headings, servings, rows));
  } while (rows.Next());
  CPointerArray& entries = *list;
  // Sorts the raw pointers in place while the list keeps owning the entries. Rows with the same
  // order stay in reading order.
  std::stable_sort(entries.GetData(), entries.GetData() + entries.GetCount(), [](void* a, void* b) {
    return static_cast<StddPosEntry*>(a)->Order < static_cast<StddPosEntry*>(b)->Order;
  });
  return list.HandOut();
}

// Null when the protocol or the food in it is not found. It follows the steps of the list but
// leaves out the heading texts, the serving reader and the mass units.
StddPosEntry* GetSingleStddPos(const CFK& protocol_key, const CFK& food_key) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  {
    CStddPlanRec plans(0);
    if (!plans.IsOpen() || !FindProtocol(plans, protocol)) return nullptr;
  }
  CStddPosRec row(0);
  // The index has to be switched before FindFood, which searches by protocol and food.
  if (!row.IsOpen() || !UsePlanFoodIndex(row) || !FindFood(row, protocol, food_key)) return nullptr;
  PositionLookups l;
  auto entry = std::make_unique<StddPosEntry>();
  StddPosEntry& e = *entry;
  e.UnitGrams = l.UnitGrams(row, e);
  if (l.FindChange(FoodColumnsOf(row))) {
    e.NameChanged = l.changes.NameChanged;
    e.UnitFlag = l.changes.ThirdFlag;
    e.PortionChanged = l.changes.PortionChanged;
    e.ChangedName = l.changes.UserName;
    // Here the change row's own value replaces the computed grams; the list does not read that
    // column.
    e.UnitGrams = l.changes.ThirdValue;
    e.ChangedPortion = l.changes.PortionAmount;
  }
  if (!l.FindSource(TypeOf(row), FoodColumnsOf(row), e)) {
    e.Name = "n.n.";
    e.Portion = kMissingPortion;
  }
  TakeRow(e, row);
  LONG n = row.SvlNumber;
  // The base itself still counts as a serving: only numbers above it become a unit number with
  // serving -1.
  e.ServingNumber = n > kServingListBase ? -1 : n;
  e.UnitNumber = n > kServingListBase ? n : 0;
  const KeyParts columns = FoodColumnsOf(row);
  if (n <= kServingListBase && l.servings.IsOpen() &&
      l.servings.FindKey6(columns.type.c_str(), columns.provider.c_str(), columns.art.c_str(), columns.gruppe.c_str(),
                          columns.ident.c_str(), &n))
    e.ServingGrams = l.servings.Grams;
  // Ownership passes to the caller, to be given back through KLDeleteSingleStddPos.
  return entry.release();
}

}  // namespace

BRUNOK_API CPointerArray* KLCreateStddPosList(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? CreatePositionList(*key) : nullptr; });
}

BRUNOK_API LONG KLDeleteStddPosList(CPointerArray** list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    DeleteEntryList<StddPosEntry>(*list);
    *list = nullptr;
    return LONG{0};
  });
}

BRUNOK_API StddPosEntry* KLGetSingleStddPos(const CFK* protocol, const CFK* food) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<StddPosEntry*>(nullptr),
                          [&] { return protocol && food ? GetSingleStddPos(*protocol, *food) : nullptr; });
}

BRUNOK_API LONG KLDeleteSingleStddPos(StddPosEntry* entry) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    // Deleting null does nothing, so the result of a failed look-up may be passed in.
    delete entry;
    return LONG{0};
  });
}
