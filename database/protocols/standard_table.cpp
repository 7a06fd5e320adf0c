/*
 * Finds protocols and their positions in the plan and position tables, and moves key columns in
 * and out of rows. The lookups ask the record's layout mode: mode 2 keys on type, provider and
 * name, the other modes on the name without the first two. FindFood builds on FindPosition and
 * RangeOnProtocol, so the plan-and-food index has to be chosen with UsePlanFoodIndex before it is
 * called.
 */
#include "protocols/standard_table.h"

#include "recipes/portion_tables.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kPlanFoodIndexText = 600003;

}  // namespace

ProtocolParts ProtocolParts::Of(const CFK& key) {
  return {CString(key.GetTypeChar()), key.GetProvider(), key.GetNameSuffix()};
}

BOOL FindProtocol(CStddPlanRec& plans, const ProtocolParts& protocol) {
  if (plans.GetLayoutMode() == 2)
    return plans.FindKey3(protocol.type.c_str(), protocol.provider.c_str(), protocol.name.c_str());
  return plans.FindKey1(protocol.name.c_str());
}

BOOL RangeOnProtocol(CStddPosRec& positions, const ProtocolParts& protocol) {
  // Lower and upper bound are the same name, so the range holds just this protocol's rows; in mode
  // 2 type and provider are fixed parts before it.
  if (positions.GetLayoutMode() == 2)
    return positions.SetRange3(protocol.type.c_str(), protocol.provider.c_str(), protocol.name.c_str(),
                               protocol.name.c_str());
  return positions.SetRange1(protocol.name.c_str(), protocol.name.c_str());
}

BOOL UsePlanFoodIndex(CStddPosRec& positions) { return positions.SwitchIndex(T(kPlanFoodIndexText), nullptr); }

BOOL UsePrimaryIndex(CStddPosRec& positions) { return SwitchToPrimary(positions); }

BOOL FindPosition(CStddPosRec& positions, const ProtocolParts& protocol, const KeyParts& food) {
  if (positions.GetLayoutMode() == 2)
    return positions.FindKey8(protocol.type.c_str(), protocol.provider.c_str(), protocol.name.c_str(),
                              food.type.c_str(), food.provider.c_str(), food.art.c_str(), food.gruppe.c_str(),
                              food.ident.c_str());
  // Outside mode 2 the food's type and provider take no part, so foods that differ only in these
  // two meet the same row.
  return positions.FindKey4(protocol.name.c_str(), food.art.c_str(), food.gruppe.c_str(), food.ident.c_str());
}

BOOL FindFood(CStddPosRec& positions, const ProtocolParts& protocol, const CFK& food) {
  if (FindPosition(positions, protocol, PartsOf(food))) return 1;
  if (!RangeOnProtocol(positions, protocol)) return 0;
  for (BOOL more = positions.First(); more; more = positions.Next()) {
    if (FoodKeyOf(positions) != food) continue;
    // The row's own columns are taken before the range is reset, because the second FindPosition
    // needs them to place the record on that row again, now without a range.
    const KeyParts found = FoodColumnsOf(positions);
    positions.ResetRange();
    return FindPosition(positions, protocol, found);
  }
  positions.ResetRange();
  return 0;
}

CFK ProtocolKeyOf(const CStddPlanRec& row) {
  CFK key;
  return key.SetPartsChecked(row.FKType.c_str(), row.FKProvider.c_str(), row.Ident.c_str(), nullptr);
}

CFK ProtocolKeyOf(const CStddPosRec& row) {
  CFK key;
  return key.SetPartsChecked(row.PlanType.c_str(), row.PlanProvider.c_str(), row.PlanIdent.c_str(), nullptr);
}

CFK FoodKeyOf(const CStddPosRec& row) { return KeyOfRow(row.FKType, row.FKProvider, row.Art, row.Gruppe, row.Ident); }

KeyParts FoodColumnsOf(const CStddPosRec& row) { return {row.FKType, row.FKProvider, row.Art, row.Gruppe, row.Ident}; }

void SetProtocolColumns(CStddPosRec& row, const ProtocolParts& protocol) {
  row.PlanType = protocol.type;
  row.PlanProvider = protocol.provider;
  row.PlanIdent = protocol.name;
}

void SetFoodColumns(CStddPosRec& row, const KeyParts& food) { SetKeyColumns(row, food); }
