#pragma once
// The library's start and end. The start runs when the library loads; the end runs from the shutdown
// export that the programs call before KLBDEExit, never from a static destructor, so that every object is
// freed while the engine and the files are still there. Objects built in other parts of the library take
// part through one hook each.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CPointerArray;

// The list the best-nutrient search fills; the start makes it in this state, the end frees it.
struct BestNutrientList {
  CFK key;
  std::unique_ptr<CPointerArray> texts;
  std::unique_ptr<CPointerArray> codes;
  std::unique_ptr<CPointerArray> hits;
  LONG text_count = 0;
  LONG hit_count = 0;
  LONG current = -1;
  LONG result_length = 10;
  CPointerArray* entries = nullptr;
  LONG flag = 0;
  const char* nutrient_code = "GP";

  BestNutrientList();
  ~BestNutrientList();
  BestNutrientList(const BestNutrientList&) = delete;
  BestNutrientList& operator=(const BestNutrientList&) = delete;
};

// Null before the start and after the end.
BestNutrientList* CurrentBestNutrientList();

// The steps of the start and the end that belong to objects built elsewhere, in the order they run.
enum class FrameHook {
  kLoadClientMarks,    // start
  kFreePlanItemCache,  // end, after the best-nutrient list
  kFreeBadFlagLists,   // end, after the nutrient cache
  kSaveClientMarks,    // end: saves, then frees the marks
  kFreeItemClipboard,  // after the end, before the database closes
  kCount
};
using FrameStep = void (*)();
// Sets the step of a hook; a start hook set after the start runs at once.
void SetFrameHook(FrameHook hook, FrameStep step);

// How far the library is: 0 loaded, 1 started, 2 ended.
int FrameState();
// The end of the library, once: the library's objects, the item clipboard, then the database.
void EndLibrary();
// The start again after an end, for tests of the library's objects.
void StartLibrary();
