#pragma once
// The standard protocols' shared access to STDDPLAN and STDD_POS: a protocol named by its key's type
// letter, provider and name part, its positions by range in order, one position by the protocol and the
// food on the plan-and-food index, and the keys built from a row's columns.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "nutrients/food_keys.h"
#include "records/protocol_recs.h"

inline constexpr LONG kStddPlanTable = 10100002;
inline constexpr LONG kStddPosTable = 10100003;
inline constexpr LONG kBlsAendTable = 10100004;
// Formula columns of the positions hold at most this many characters.
inline constexpr int kStddFormulaLength = 15;

// The three texts every standard protocol operation finds a protocol by; the name is the text after the
// key's last blank of S and g keys, else empty.
struct ProtocolParts {
  CString type, provider, name;
  static ProtocolParts Of(const CFK& key);
};

BOOL FindProtocol(CStddPlanRec& plans, const ProtocolParts& protocol);
// The protocol's positions in order-number order (the primary index must be in use).
BOOL RangeOnProtocol(CStddPosRec& positions, const ProtocolParts& protocol);
BOOL UsePlanFoodIndex(CStddPosRec& positions);
BOOL UsePrimaryIndex(CStddPosRec& positions);
// The position of the food in the protocol; the plan-and-food index must be in use.
BOOL FindPosition(CStddPosRec& positions, const ProtocolParts& protocol, const KeyParts& food);
// The same by the food's key; a key of a row with a short ident does not give back the row's columns, so
// such a row is found by its key among the protocol's rows. The range is reset afterwards.
BOOL FindFood(CStddPosRec& positions, const ProtocolParts& protocol, const CFK& food);

// The keys of a row: type and provider with the rest, or a b key of the rest when either is missing.
CFK ProtocolKeyOf(const CStddPlanRec& row);
CFK ProtocolKeyOf(const CStddPosRec& row);
CFK FoodKeyOf(const CStddPosRec& row);
// The food columns of a row as they stand, so that a row written back keeps them.
KeyParts FoodColumnsOf(const CStddPosRec& row);

void SetProtocolColumns(CStddPosRec& row, const ProtocolParts& protocol);
void SetFoodColumns(CStddPosRec& row, const KeyParts& food);
