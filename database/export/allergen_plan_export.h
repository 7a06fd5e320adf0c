#pragma once
// The allergen plan of foods, recipes and stored plans: for each key of a list, which of the fourteen main
// allergens it and each of its components contain, appended as a section to a plan export file and as a
// block to its description file (both written by the plan text export before).

#include <memory>
#include <vector>

#include "brunok/plans.h"
#include "common/allergy/al_flags.h"
#include "framework/types.h"

class CPointerArray;

// The allergen plan of one food: its components as the nutrient reader delivers them (a mark of 1 for a
// headline of a stored plan) and the food's own allergen set.
struct CAllergiePlan {
  std::vector<std::unique_ptr<PlanLine>> components;
  CAlFlags flags;
};

// The plan of each key appended to both files: 1, or 0 without a key list or when a section or block of a
// key could not be written (the other keys are still written).
LONG ExportAllergieList(HWND window, const char* file, HWND status_bar, const CPointerArray* keys, LONG unused1,
                        BOOL show_progress, LONG unused2);
// The allergen section of one plan appended to the export file: 0; 1 when the file cannot be opened or
// written, -1 without a plan.
LONG ExportOneAllergie(HWND window, const char* file, HWND status_bar, const CAllergiePlan* plan, LONG unused1,
                       BOOL show_progress, LONG unused2);
// The allergen block appended to the description file: 0; -1 when it cannot be opened or written, or
// without a plan.
LONG ExportAllergieDescription(HWND window, const char* file, const CAllergiePlan* plan);
