#pragma once
// The library's start and end. The start runs when the library loads; the end runs from the shutdown
// export that the programs call before KLBDEExit, never from a static destructor, so that every object is
// freed while the engine and the files are still there. Objects built in other parts of the library take
// part through one hook each.

class BestNutrientList;

// Null before the start and after the end.
BestNutrientList* CurrentBestNutrientList();

// The steps of the start and the end that belong to objects built elsewhere, in the order they run.
enum class FrameHook {
  kLoadClientMarks,    // start
  kFreePlanItemCache,  // end, after the best-nutrient list
  kFreeBadFlagLists,   // end, after the nutrient cache
  kSaveClientMarks,    // end: saves, then frees the marks
  kFreeKeptRows,       // end: the session rows a plan exchange keeps between its calls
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
