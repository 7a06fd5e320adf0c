/*
 * Looks up a food's change row by its key parts and, when there is none, fills the record in
 * memory with those parts and empty defaults, without writing it to the table.
 */
#include "protocols/bls_change.h"

#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"

bool FindOrPrepareChange(CBlsAendRec& change, const CFK& food) {
  const KeyParts p = PartsOf(food);
  if (FindByParts(change, change.GetLayoutMode(), p)) return true;
  change.FKType = p.type;
  change.FKProvider = p.provider;
  change.Art = p.art;
  change.Gruppe = p.gruppe;
  change.Ident = p.ident;
  change.NameChanged = change.PortionChanged = change.ThirdFlag = 0;
  change.UserName.Empty();
  change.PortionAmount = change.ThirdValue = 0;
  change.UnitSingular.Empty();
  change.UnitPlural.Empty();
  return false;
}
