#pragma once
// Standard protocols: tables, positions, insertion into consumption, editing, records.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Standard protocols: tables, positions, insertion into consumption, editing, records ----
// A standard protocol (STDDPLAN) is a named, ordered list of foods and headings (STDD_POS) that serves as a
// template for consumption protocols and plans. Lists handed out here are handed back to their delete export.
// Every change of several rows is one unit of work: it changes all or nothing.

// An entry of the standard-plan list: the protocol's key and its description.
struct StddPlanEntry {
  CFK Key{nullptr, 'b'};
  CString Description;
};

// The protocols of the key's type and provider in key order; null when there are none.
BRUNOK_API CPointerArray* KLCreateStddPlanList(const CFK* key);
BRUNOK_API LONG KLDeleteStddPlanList(CPointerArray** list);
// 1 when the S protocol exists (also without positions), else 0.
BRUNOK_API LONG KLTestStddEmptyExist(const CFK* key);

// One position with everything the standard protocol form shows.
struct StddPosEntry {
  CFK ProtocolKey{nullptr, 'b'};
  CFK FoodKey{nullptr, 'b'};
  CString MinimumFormula, MaximumFormula;
  CString UnitName, UnitNamePlural;
  CString Name;         // the food's, or "kein BLS-Name" and the like when it is missing
  CString ChangedName;  // of the food-table change; a heading's text
  LONG Order = 0;
  LONG ServingNumber = 0;  // -1 when the position names a mass unit
  LONG UnitNumber = 0;
  LONG NameNumber = 0;
  double Portion = 0;
  double UnitGrams = 0;
  double ChangedPortion = 0;
  double ServingGrams = 0;
  LONG NameChanged = 0;
  LONG PortionChanged = 0;
  LONG UnitFlag = 0;
};

// The protocol's positions by order number; null when it has none (KLTestStddEmptyExist tells whether it
// exists).
BRUNOK_API CPointerArray* KLCreateStddPosList(const CFK* key);
BRUNOK_API LONG KLDeleteStddPosList(CPointerArray** list);
BRUNOK_API StddPosEntry* KLGetSingleStddPos(const CFK* protocol, const CFK* food);
BRUNOK_API LONG KLDeleteSingleStddPos(StddPosEntry* entry);

// Adds foods (LMEntry lists, each with a record) after the line of the position key, or at the top for a
// blank one, and renumbers the protocol 1 to n: 0 done, 1 a write failed (nothing changed), 220 none new.
BRUNOK_API LONG KLInsertSomeFoodstuff(HWND window, const CFK* protocol, const CFK* position, CPointerArray* entries,
                                      CFK* already_present, CFK* last_inserted);
// Adds one food after its predecessor (at the end when the predecessor is not in the protocol; first
// without one): 0 done, 204 already there, 1 a write failed.
BRUNOK_API LONG KLInsertFoodstuff(const CFK* protocol, const CFK* food, const CFK* predecessor);
// Deletes the foods and renumbers the rest 1 to n; the out key names the line to select. 1 when done, 0
// after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLDeleteSomeLM(HWND window, const CFK* protocol, LONG unused, CPointerArray* entries, CFK* selection);
// Deletes one food's row and leaves a gap in the numbers; nonzero unless the delete failed.
BRUNOK_API LONG KLDeleteFoodstuff(const CFK* protocol, const CFK* food);

// Moves a line down (nonzero) or up by places (below 1: to the end or top); nonzero when moved.
BRUNOK_API LONG KLVerschieben(const CFK* protocol, const CFK* food, LONG down, LONG places);
// Sets the min/max formulas (at most 15 characters each, else 0) or the serving and name numbers; 0 when
// the write failed, nonzero otherwise (also for a missing protocol or food).
BRUNOK_API LONG KLModifyMaxMinFormel(const CFK* protocol, const CFK* food, const char* min_formula,
                                     const char* max_formula);
BRUNOK_API LONG KLModifySVLBezNum(const CFK* protocol, const CFK* food, LONG serving, LONG name_number);
// Records a food-table food's changed name (mask 0x02) and portion (0x08, "12,5" or "12.5"), in force with
// 0x40 and 0x100; nonzero when written.
BRUNOK_API LONG KLEditBLSAend(const CFK* food, LONG mask, const char* name, LONG unused1, const char* portion,
                              LONG unused2, LONG unused3);

// Appends the standard protocol's foods that the session's protocol lacks, after its last row; 0 when
// done, 1 after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLInsertAllLMFromStddPlanC(HWND window, const CFK* session, const CFK* standard);
// Rebuilds the protocol in the standard protocol's order with the values of the current entries (LMEntry,
// sorted by key, with values); with chosen entries only those and the foods already there. 0 when done or
// nothing was asked, 84002001 for a standard protocol without positions, 1 after a failure (nothing changed).
BRUNOK_API LONG KLInsertSomeLMFromStddPlanC(HWND window, const CFK* session, const CFK* standard, LONG skip,
                                            CPointerArray* current, CPointerArray* chosen, CFK* taken_over,
                                            CFK* new_key);

// One protocol of the standard-record dialog: its key in the table and the key the dialog asks for.
struct StddRecordEntry {
  CFK StoredKey{nullptr, 'b'};
  CFK CurrentKey{nullptr, 'b'};  // new name, copy target or replacement
  CString Text1, Text2;          // the dialog's
  LONG Value1 = 0, Value2 = 0, Value3 = 0;
};

// Every protocol (S keys, g keys of the older one-column table, whose layout 1 or 2 goes to the out value);
// the previous list is freed then, and handed back unchanged when the table is empty.
BRUNOK_API CPointerArray* BrunokStddGetList(CPointerArray* previous, LONG* layout);
BRUNOK_API LONG BrunokStddRemoveList(CPointerArray* list);
// 1 rename (the positions go with it), 2 delete with the positions, 4 insert, 8 copy with the positions;
// the current key's provider category is made when missing. 1 when done, else 0 and nothing changed.
BRUNOK_API LONG BrunokStddModifyList(LONG code, StddRecordEntry* entry);
// Replace 0: 1 when no session refers to the stored key, else 0 and the owner of one. Replace 1: every such
// session refers to the current key instead (all or none); 1 when done, 0 when none was or a write failed.
BRUNOK_API LONG BrunokStddNotInUse(StddRecordEntry* entry, CFK* owner, LONG replace);
