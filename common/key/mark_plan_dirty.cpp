// Apart from the key itself, so that only deliverables that reach the nutrient cache link it.
#include "brunok/nutrients.h"
#include "common/key/foodstuff_key.h"

LONG MarkPlanDirty(const CFK& key) {
  const char type = key.GetTypeChar();
  CFK plan_key = key;
  if (type == 'C' || type == 'F') {
    const char plan_type[] = {type == 'C' ? 'E' : 'H', '\0'};
    plan_key.SetPartsChecked(plan_type, key.GetProvider().c_str(), key.GetVersionedIdent().c_str(),
                             key.GetVersion().c_str());
  }
  return KLFoodstuffDirtyFK(&plan_key);
}
