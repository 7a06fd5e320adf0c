// The entry of a stored plan used as a foodstuff: the mixture of its components from the plan's summary.

#include "clients/client_name.h"
#include "nutrients/food_keys.h"
#include "nutrients/mixture_sum.h"
#include "nutrients/nutrient_cache.h"
#include "plans/plan_summary.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"

namespace {

void TakeFlags(CAmountEntry& entry, const CAlFlags& flags) {
  entry.m_flags = flags;
  entry.m_flags.SetSelectorBits();
}

// A component's flags into the plan's and into the running set of the lines above it.
void MergeFlags(const CAlFlags& component, CAlFlags& plan, CAlFlags& running) {
  component.MergeIngredient(plan);
  component.MergeIngredient(running);
}

}  // namespace

BOOL CFSFDNutrientCache::SumPlanIntoCache(const CFK& plan_key, CRezRezRec& recipes, CRezZutRec& ingredients,
                                          CBlsExtSRec& names, CBlsExtIRec& values, PlanSummary* summary) {
  if (!value_count_ || !summary || summary->amounts.empty() || summary->total <= 0.0) return 1;
  CAlFlags plan_flags, running;
  plan_flags.Clear();
  running.Clear();
  MixtureSum sum(true);
  // From the last to the first, so that a headline's entry finds the union of the items below it.
  for (auto it = summary->amounts.rbegin(); it != summary->amounts.rend(); ++it) {
    CAmountEntry& entry = **it;
    const KeyParts parts = PartsOf(entry.m_key);
    const CFK component = KeyOfColumns(2, parts.type, parts.provider, parts.art, parts.gruppe, parts.ident);
    const double share = entry.m_amount / summary->total;
    const bool stale = LookUpEntry(component) != EntryState::clean;
    switch (KindOf(2, parts.type, parts.art)) {
      case FoodKind::recipe: {
        if (stale && FindByParts(recipes, recipes.GetLayoutMode(), parts))
          NutrientsFromOneRecipe(recipes, ingredients, names, values, nullptr);
        if (LookUpEntry(component) != EntryState::clean) {
          ShowNutrientNotice(parts.Code() + " nicht gefunden");
          continue;
        }
        if (entry.m_amount == 0.0) continue;
        break;
      }
      case FoodKind::extension: {
        const bool built = !stale || (FindExtension(names, parts) && BuildExtensionEntry(names, values));
        if (!built || LookUpEntry(component) != EntryState::clean) {
          ShowNutrientNotice(entry.m_key.GetKeyText() + " nicht gefunden");
          continue;
        }
        // An own food without nutrients takes no part, though its amount counts in the total.
        if (entry.m_amount == 0.0 || IsEmptyExtensionCode(parts.art, parts.gruppe)) continue;
        break;
      }
      case FoodKind::food: {
        if (!value_cursor_->FindKey1(parts.Code().c_str())) {
          // A headline (or a food the table lacks) closes the lines gathered since the last one.
          TakeFlags(entry, running);
          running.Clear();
          continue;
        }
        // A food of no amount shows its own flags and adds nothing.
        if (entry.m_amount == 0.0) {
          TakeFlags(entry, value_cursor_->Flags);
          continue;
        }
        NutrientVector food{};
        CopyFoodValues(food);
        sum.Add(food, share);
        MergeFlags(value_cursor_->Flags, plan_flags, running);
        TakeFlags(entry, value_cursor_->Flags);
        continue;
      }
    }
    sum.Add(lookup_cursor_->Werte, share);
    MergeFlags(lookup_cursor_->Flags, plan_flags, running);
    TakeFlags(entry, lookup_cursor_->Flags);
  }

  CString label;
  if (plan_key.GetTypeChar() == 'E') {
    CKundeRec client(0);
    if (client.FindKey3("C", plan_key.GetProvider().c_str(), plan_key.GetVersionedIdent().c_str()))
      label = ComposeFoodstuffLabel(client);
  }
  const BOOL found = entry_cursor_->Find(plan_key);
  CString name = label.IsEmpty() && found ? entry_cursor_->Name : label;
  if (name.IsEmpty()) name = summary->name;
  FillEntry(*entry_cursor_, plan_key, name, sum.Values(), summary->total, plan_flags);
  entry_cursor_->Flags.UpdateTexts();
  return WriteEntry(*entry_cursor_, found);
}
