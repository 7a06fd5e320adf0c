#pragma once
// What an analysis or optimisation run hands the planner: the person data, the run's common block,
// the hand-off files and the optimisation strength.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: person data for the planner ----

// A session's person data, in this order: sex (0 female, 1 male, 2 catering group), age in months, height
// in centimetres and weight in grams (-1 when not above 0), then three reserved words.
struct BOPersonData {
  LONG Sex = 0;
  SHORT Age = 0;
  SHORT Height = 0;
  LONG Weight = 0;
  SHORT Spare = 0;
  SHORT Reserved1 = 0;
  SHORT Reserved2 = 0;
};

// Fills the person data and copies the diet text into the buffer when the buffer's text is longer than the
// diet (else a box says so and the buffer stays). A session that does not exist leaves both untouched.
BRUNOK_API void KLGetClientData(const CFK* session, char* diet, BOPersonData* person);
// The deepest headline level of the plan in hand as recommendation days; 1 while none is known.
BRUNOK_API SHORT KLGetRecoDaysForActualPlan();

// ---- Clients: the run's common block, the stored result, the planner's hand-off files ----

// The person data of one client and session for an analysis or optimisation run. Made by
// BrunokGetCommonBlock, filled by BrunokDoesClientExist, freed by its creator with BrunokDeleteCommonBlock.
struct CommonBlock {
  CFK key;
  SHORT sex = 0;
  SHORT age = 0;               // months
  SHORT height = 0;            // centimetres
  SHORT strengthDistance = 0;  // the Hamming distance of the optimisation strength
  SHORT days = 0;              // the period
  SHORT persons = 0;
  SHORT value10 = 0;  // body fat in thousandths
  SHORT spare1 = -1;
  SHORT spare2 = 0;
  LONG weight = 0;  // grams
  double personDays = 0;
  LONG spare3 = 0;  // the optimisation's allergen flag, set by the caller
  LONG hasAmount = 0;
  LONG planMode = 0;  // set by the caller: the stored plan, not the consumption protocol
  LONG hasTwoAmounts = 0;
  LONG spare4 = 0;  // set by the caller: no check messages (the batch analysis)
  LONG callerValue = 0;
  SHORT column35 = 0;  // the evaluation-mark operator
  SHORT column43 = 0;  // the curve kind
  double lp = 0;
  double sw3 = 0;
  double column44 = 0;  // start slope
  double column45 = 0;  // end slope
  LONG column40 = 0;
  LONG column41 = 0;
  CString diet;
  CString name;
  CString fullName;
  CString spareText;
  LONG plannerProcess = 0;  // the interactive planner's process, for the menu's watch; 0 for none
};

// A new block of the key (numbers 0, spare1 -1, texts empty); null when out of memory.
BRUNOK_API CommonBlock* BrunokGetCommonBlock(const CFK* key);
BRUNOK_API LONG BrunokDeleteCommonBlock(CommonBlock* block);
// Fills the block from the client, its session and the consumption (or, with planMode, the stored plan);
// 1 when client and session exist.
BRUNOK_API LONG BrunokDoesClientExist(LONG caller_value, CommonBlock* block);

// ---- The planner's hand-off files ----
// The planner's hand-off files ":OPT:MENU.MEN", ":OPT:REZEPT.REZ" and ":OPT:SPEISEN.EXT" for the session's
// consumption protocol or its stored plan: 0 written; 1 no entry above 0 (no menu file); 3 a file could not
// be made; 4 the protocol's order index is missing; 5 one entry above 0 (written); 11 to 14 a key missing
// in its table.
BRUNOK_API LONG KLWriteIntermediateFilesForTarvolinModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion,
                                                         LONG write_all);
BRUNOK_API LONG KLWriteIntermediateFilesForPLANModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion);
BRUNOK_API LONG KLGetNumberOfConsumEntries(const CFK* session);

// ---- Optimisation strength ----
// The optimisation strength of a Hamming distance: 0 weak, 1 normal, 2 strong, by the three distance
// settings.
BRUNOK_API LONG Brunok_H_Dist_To_Switch(LONG distance);
