// Building the cache entries of own foods and of the consumption of clients and sessions, and the entry
// builder that chooses by the key's type what a missing or dirty entry is computed from.

#include "clients/client_name.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "nutrients/mixture_sum.h"
#include "nutrients/nutrient_cache.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

void ShowNutrientNotice(const CString& text) { win::ShowMessageBox(0, text, kBrunokModule, MB_OK); }

// Overwrites the record's key, name, values and flags but does not store it. Callers search for
// the key beforehand and pass the outcome to WriteEntry afterwards.
void CFSFDNutrientCache::FillEntry(CLmCacheRec& writer, const CFK& key, const CString& name, const NutrientVector& sum,
                                   double reference, const CAlFlags& flags) {
  writer.Schluessel = key;
  writer.Name = name.Left(kCacheNameLength);
  writer.Dirty = 0;
  // The copy below covers just the stored positions, so values of a record loaded earlier would
  // otherwise survive in the rest.
  writer.Werte.fill(0.0);
  for (int i = kFirstStoredPosition; i < kReferenceAmountPosition; ++i) writer.Werte[i] = sum[i];
  writer.Werte[kReferenceAmountPosition] = reference;
  writer.Flags = flags;
  writer.Flags.SetSelectorBits();
  // Comes last because it works on the values already in the array.
  ComputeDerivedValues(writer.Werte.data());
}

// Expects the names record to stand on the food wanted; its columns select the value rows and
// supply name, portion and flags.
BOOL CFSFDNutrientCache::BuildExtensionEntry(CBlsExtSRec& names, CBlsExtIRec& values) {
  if (!value_count_) return 0;
  // In layout 2 type and provider belong to the key; the other layout knows the code alone.
  const BOOL ranged = values.GetLayoutMode() == 2 ? values.SetRange3(names.FKType.c_str(), names.FKProvider.c_str(),
                                                                     names.Code.c_str(), names.Code.c_str())
                                                  : values.SetRange1(names.Code.c_str(), names.Code.c_str());
  if (!ranged) return 0;
  // Success without writing an entry. A caller that needs the values has to look the entry up
  // again, as ConsumptionTotals does.
  if (values.IsEmpty()) return 1;
  const CFK key = KeyOfColumns(names.GetLayoutMode(), names.FKType, names.FKProvider, names.Code, "", "");
  const BOOL found = result_cursor_->Find(key);
  NutrientVector food{};
  for (BOOL row = values.First(); row; row = values.Next()) {
    if (!values.InUse) continue;
    const LONG position = KNutIndex(values.NutrientCode.c_str());
    // Codes without a position in the value vector are passed over; a negative index must not
    // reach the array below.
    if (position < 0) continue;
    CQuantity quantity('.', 3, 0);
    // The text is converted to the nutrient's own unit. If a nutrient has several rows in use, the
    // last one read counts.
    food[position] = quantity.ParseWithUnit(values.ValueText.c_str(), KNutUnit(values.NutrientCode.c_str()));
  }
  // The energy the form shows for the food is the one it has everywhere; only one not given is worked out.
  const auto given = [&food](const char* code) {
    const LONG position = KNutIndex(code);
    // A stored 0 counts as not given, so that energy is worked out.
    return position >= 0 && food[position] > 0.0;
  };
  CompleteEnergies(food.data(), given("GJ"), given("GJZB"));
  FillEntry(*result_cursor_, key, names.FoodName, food, names.PortionAmount, names.Flags);
  return WriteEntry(*result_cursor_, found);
}

// Adds up the consumption as a weighted mixture in two passes, one for the total amount and one
// for the shares. Missing recipe and own-food entries are built on the way. The owner's entry is
// written at the very end, so an early return leaves no partial sum behind.
BOOL CFSFDNutrientCache::ConsumptionTotals(CKundeRec& client, CVerzehrRec& rows, CRezRezRec& recipes,
                                           CRezZutRec& ingredients, CBlsExtSRec& names, CBlsExtIRec& values,
                                           const char* session) {
  if (!value_count_) return 0;
  const LONG layout = rows.GetLayoutMode();
  const char* number = client.Kunden_Nr.c_str();
  BOOL ranged = 0;
  if (layout == 2 && session)
    ranged = rows.SetRange4(client.FKType.c_str(), client.FKProvider.c_str(), number, session, session);
  else if (layout == 2)  // every session of the client
    ranged = rows.SetRange3(client.FKType.c_str(), client.FKProvider.c_str(), number, number);
  else
    ranged = rows.SetRange1(number, number);
  if (!ranged || rows.IsEmpty()) return 0;
  double total = 0.0;
  for (BOOL row = rows.First(); row; row = rows.Next()) total += rows.Amount;
  // Guards the division by the total below.
  if (total == 0.0) return 0;

  MixtureSum sum(layout == 2);
  CAlFlags flags;
  flags.Clear();
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    const double amount = rows.Amount;
    // Share of the whole: amounts of 150 and 50 give weights of 0.75 and 0.25.
    const double weight = amount / total;
    const CFK key = KeyOfColumns(layout, rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident);
    const KeyParts parts{rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident};
    const EntryState state = LookUpEntry(key);
    switch (KindOf(layout, rows.FKType, rows.Art)) {
      case FoodKind::recipe: {
        // A clean entry is used as it is; a missing or dirty one is computed from the recipe
        // first.
        if (state != EntryState::clean && FindByParts(recipes, recipes.GetLayoutMode(), parts))
          NutrientsFromOneRecipe(recipes, ingredients, names, values, nullptr);
        // Looked up again because the build may have failed, and because the values added below
        // are read from the lookup cursor. One recipe that cannot be resolved ends the whole
        // calculation.
        if (LookUpEntry(key) != EntryState::clean) {
          ShowNutrientNotice(parts.Code() + " nicht gefunden");
          return 0;
        }
        if (amount == 0.0) continue;
        sum.Add(lookup_cursor_->Werte, weight);
        lookup_cursor_->Flags.MergeIngredient(flags);
        break;
      }
      case FoodKind::extension: {
        // The order matters: the own food has to be found before its values can be built, and
        // neither step runs for a clean entry.
        const bool built =
            state == EntryState::clean || (FindExtension(names, parts) && BuildExtensionEntry(names, values));
        if (!built || LookUpEntry(key) != EntryState::clean) {
          ShowNutrientNotice(key.GetKeyText() + " nicht gefunden");
          return 0;
        }
        if (amount == 0.0 || IsEmptyExtensionCode(rows.Art, rows.Gruppe)) continue;
        sum.Add(lookup_cursor_->Werte, weight);
        lookup_cursor_->Flags.MergeIngredient(flags);
        break;
      }
      case FoodKind::food: {
        // A plain food missing from the table is passed over without a notice, unlike recipes and
        // own foods; its amount remains part of the total.
        if (!value_cursor_->FindKey1(PartsOf(key).Code().c_str())) continue;
        if (amount != 0.0) {
          NutrientVector food{};
          CopyFoodValues(food);
          sum.Add(food, weight);
        }
        value_cursor_->Flags.MergeIngredient(flags);
        break;
      }
    }
  }
  CFK owner;
  // In layout 2 the session is part of the owner's key, with four blanks standing in when none is
  // given; otherwise the client number alone identifies the entry.
  if (client.GetLayoutMode() == 2)
    owner.SetPartsChecked(client.FKType, client.FKProvider, client.Kunden_Nr, session && *session ? session : "    ");
  else
    owner.SetFromText(client.Kunden_Nr, 'd');
  const BOOL found = entry_cursor_->Find(owner);
  // The total amount becomes the entry's reference amount, matching the weights used in the sum.
  FillEntry(*entry_cursor_, owner, ComposeFoodstuffLabel(client), sum.Values(), total, flags);
  return WriteEntry(*entry_cursor_, found);
}

// Returns 0 when nothing was built, which includes an entry that is already clean, so 0 does not
// by itself mean failure.
BOOL CFSFDNutrientCache::BuildEntry(const CFK& key, PlanSummary* plan_summary) {
  if (!value_count_) return 0;
  CBlsExtSRec names;
  CBlsExtIRec values;
  CRezRezRec recipes;
  CRezZutRec ingredients;
  // A clean entry is built again only for a plan whose lines the caller wants with their allergens.
  if (StateOn(*entry_cursor_, key) == EntryState::clean && !plan_summary) return 0;
  entry_cursor_->ClearValues();
  const KeyParts parts = PartsOf(key);
  // Keys of type 'R' require tables in layout 2, whereas the older 'b' keys are tried in whichever
  // layout the tables have.
  const auto recipe = [&](bool newer_key) -> BOOL {
    if (recipes.IsEmpty() || ingredients.IsEmpty()) return 0;
    if (newer_key && recipes.GetLayoutMode() != 2) return 0;
    if (!FindByParts(recipes, recipes.GetLayoutMode(), parts)) return 0;
    return NutrientsFromOneRecipe(recipes, ingredients, names, values, nullptr) != nullptr;
  };
  const auto extension = [&](bool newer_key) -> BOOL {
    if (names.IsEmpty() || values.IsEmpty()) return 0;
    if (newer_key && names.GetLayoutMode() != 2) return 0;
    return FindExtension(names, parts) && BuildExtensionEntry(names, values);
  };
  switch (key.GetTypeChar()) {
    case 'C':
    case 'D':
    case 'F':
    case 'G': {
      CKundeRec client;
      CVerzehrRec consumption;
      if (!client.FindKey3(parts.type.c_str(), parts.provider.c_str(), key.GetVersionedIdent().c_str())) return 0;
      // The key's version names the session whose rows are added up.
      const CString session = key.GetVersion();
      return ConsumptionTotals(client, consumption, recipes, ingredients, names, values, session.c_str());
    }
    case 'E':
    case 'H':
      // The plan's lines go back through plan_summary, which is why a request for them gets past
      // the clean test above.
      return SumPlanIntoCache(key, recipes, ingredients, names, values, plan_summary);
    case 'R':
      return recipe(true);
    case 'X':
      return extension(true);
    case 'b':
      // Older keys have one type for recipes and own foods alike, so the kind character decides:
      // '0' is a recipe, '2' to '4' an own food.
      switch (key.GetArtChar()) {
        case '0':
          return recipe(false);
        case '2':
        case '3':
        case '4':
          return extension(false);
        default:
          return 0;
      }
    case 'd': {
      CKundeRec client;
      CVerzehrRec consumption;
      // This key carries a client number without type or provider, so it is accepted for layout 1
      // alone.
      if (client.GetLayoutMode() != 1 || !client.FindKey1(key.GetVersionedIdent().c_str())) return 0;
      // No session is passed, so the rows are selected by the client number.
      return ConsumptionTotals(client, consumption, recipes, ingredients, names, values, nullptr);
    }
    default:
      return 0;
  }
}
