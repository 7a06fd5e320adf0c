#pragma once
// Consumption protocols: a session's rows read, written, inserted, moved and deleted.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Consumption protocols ----
// What a client ate in one session (or a catering group's plan session): one VERZEHR row per foodstuff,
// recipe, own foodstuff or heading, in the order of field 15. The records below are shared with the forms
// and the engine interface in exactly this layout. Rebuilds and moves each change all or nothing.

// One row as read, with the names, portions and kitchen unit resolved. The protocol owns its positions.
struct ConsumptionPosition {
  CFK Key{nullptr, 'b'};
  CString Name;           // shown
  CString MasterName;     // of the food table, recipe, own foodstuff or heading
  CString AlternateName;  // of the change record, or chosen by the name number
  double Count = 0;       // field 10: servings or kitchen units
  double Amount = 0;      // field 11, grams ("IST"); 0 marks an unused row
  SHORT Popularity = 0;   // field 12
  double Portion = 0;     // grams in effect
  double StandardPortion = 0;
  double ServingWeight = 0;
  double Minimum = 0;  // field 14
  double Maximum = 0;  // field 13
  double EquivalentPortion = 0;
  LONG Order = 0;          // field 15
  LONG ServingNumber = 0;  // field 26 up to 20000000, else -1
  LONG UnitNumber = 0;     // field 26 above 20000000, else the serving's kitchen unit, else 0
  LONG NameNumber = 0;     // field 27
  CString UnitSingular, UnitPlural;
  CString MinimumFormula, MaximumFormula;  // fields 16 and 17
  LONG NameChanged = 0;
  LONG EquivalentMark = 0;
  LONG PortionChanged = 0;
  LONG MaximumBlank = 0, MinimumBlank = 0;
};

// A session's protocol in memory: a snapshot, not kept in step with the table.
struct ConsumptionProtocol {
  CFK SessionKey{nullptr, 'b'};
  CFK StandardProtocolKey{nullptr, 'b'};  // session fields 15 to 17
  CPointerArray Positions;                // ConsumptionPosition*, in order
  CString Title;                          // the client's name, or a plan's name
  LONG Days = 0;                          // session field 12
  LONG Persons = 0;                       // session field 23
  LONG SessionValue13 = 0;
  LONG MinRemoved = 0, MaxRemoved = 0;  // session fields 40 and 41
  LONG OrderNotFixed = 0;               // session field 42: insert after the current row
};

inline constexpr int kVerzehrFormulaSize = 16;
// Field 26 above this holds a serving-list number, at or below it a serving of the foodstuff.
inline constexpr LONG kServingListBase = 20000000;

// The values of one row as written, each with its change flag for a single-row write; owned by the caller.
struct VerzehrDatenSatz {
  CFK Key{nullptr, 'b'};
  double Count = 0, Amount = 0;
  LONG CountChanged = 0, AmountChanged = 0;
  LONG Popularity = 3;  // the low 16 bits are stored
  LONG PopularityChanged = 0;
  double ServingWeight = 0;  // field 23
  double Minimum = 0, Maximum = 0;
  LONG ServingChanged = 0, ServingWeightChanged = 0, NameNumberChanged = 0;
  LONG MinimumBlank = 0, MaximumBlank = 0;
  LONG MinimumChanged = 0, MaximumChanged = 0;
  LONG WorkingValue = 0;  // the caller's
  LONG Used = 0;          // set when an insertion or rebuild has taken the row over
  LONG ServingNumber = 0, UnitNumber = 0, NameNumber = 0;
  char MinimumFormula[kVerzehrFormulaSize] = {};
  char MaximumFormula[kVerzehrFormulaSize] = {};
  char UnitSingular[21] = {};
  char UnitPlural[20] = {};
};

// An element of the list that _BrunokWriteVerzehr@8 writes: the row and its order number (field 15).
struct OrderedVerzehrDatenSatz {
  VerzehrDatenSatz Row;
  LONG Order = 0;
};

// An element of the insert and delete lists. Lists searched by key are sorted by the key text's bytes.
struct LMEntry {
  CFK Key{nullptr, 'b'};
  LONG Order = -1;  // -1: no place yet
  char Text[128] = {};
  VerzehrDatenSatz* Values = nullptr;  // not owned; null without values
};

// A new empty protocol, handed back to BrunokDeleteVerzehr, which frees it with its positions (null: nothing).
BRUNOK_API ConsumptionProtocol* BrunokGetVerzehrPtr();
BRUNOK_API void BrunokDeleteVerzehr(ConsumptionProtocol* protocol);
// Appends the session's rows, resolved, and fills title and session values (also without rows). 1 when
// at least one row was read.
BRUNOK_API LONG BrunokGetVerzehr(const CFK* session, ConsumptionProtocol* protocol);
// Replaces the session's rows by the list of OrderedVerzehrDatenSatz*, all or nothing: 1 when every row
// was written; 0 for an empty list or a failure, which leaves the old rows.
BRUNOK_API LONG BrunokWriteVerzehr(const CFK* session, const CPointerArray* rows);
// The designations of a kitchen unit; emptied when it does not exist.
BRUNOK_API void BrunokGetPortionBez(LONG unit, CString* singular, CString* plural);
// Grams of a serving of the foodstuff (13.7 when not found) and its kitchen unit's designations.
BRUNOK_API double BrunokGetPortionAndBez(const CFK* key, LONG serving, LONG unused, CString* singular, CString* plural);

// One row, read anew (the caller sets the name) and handed back to KLDeleteSingleConsumPos.
BRUNOK_API ConsumptionPosition* KLGetSingleConsumPos(const CFK* session, const CFK* food);
BRUNOK_API void KLDeleteSingleConsumPos(ConsumptionPosition* position);
// Writes the flagged values of the row; 1 when the row was changed (a missing row is not inserted).
BRUNOK_API LONG KLWriteVerzehrDatenSatz(const CFK* session, const VerzehrDatenSatz* row);
// Moves the row by places (below 1: to the end or start) towards the end (1) or the start (0). 1 when
// stored, 0 and nothing changed otherwise.
BRUNOK_API LONG KLVerschiebenC(const CFK* session, const CFK* food, LONG towards_end, LONG places);
// Records a changed name of a food-table food: flag 2 stores the name, 0x40 sets the name-changed mark.
BRUNOK_API LONG KLEditBLSDescAend(const CFK* food, LONG flags, const char* name);
// Evaluates a minimum or maximum formula with IST the actual amount; 1 when it was evaluated.
BRUNOK_API LONG KLcan_Interpret_Formula(CString* formula, double actual, LONG mode, double* value);

// Inserts foodstuffs (LMEntry lists): after the row with the position key, or without one in the order of
// the standard protocol. 0 when something new went in (the caller records an undo step), 220 when every
// new foodstuff was already there, 204 or 0 otherwise as the variants say.
BRUNOK_API LONG KLInsertSomeFoodstuffC(HWND window, const CFK* session, const CFK* standard_protocol,
                                       const CFK* position, CPointerArray* current, CPointerArray* added,
                                       CFK* already_present, CFK* last_inserted, LONG take_values);

// Removes (remove 1) or recomputes from the formulas all minimum or all maximum values of the session.
// 0 when done, 1 when a write failed and nothing changed.
BRUNOK_API LONG KLRemoveOrRecalcAllMin(HWND window, const CFK* session, LONG remove);
BRUNOK_API LONG KLRemoveOrRecalcAllMax(HWND window, const CFK* session, LONG remove);
// Deletes the rows of amount 0 but headings and numbers the rest 1 to n; 0 when done, 1 after a failure.
BRUNOK_API LONG KLRemoveAllUnusedFoodstuffs(HWND window, const CFK* session);
// Rebuilds the protocol without the entries to delete (current: sorted by key, each with values). 1 when
// done, 0 after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLDeleteSomeLMC(HWND window, const CFK* session, LONG unused, CPointerArray* current,
                                CPointerArray* deleted);
