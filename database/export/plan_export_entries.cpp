// The library's entries of the plan text exports and the allergen plan export.

#include "brunok/exports.h"
#include "core/module_tag.h"
#include "export/allergen_plan_export.h"
#include "export/plan_text_export.h"
#include "win/export_guard.h"

// The null key list makes the export walk the stored sessions, and persons -1 words the plan as
// one for a single person.
BRUNOK_API LONG KLExportAllPlans(HWND window, const char* file, const ExportOptions* options, HWND status_bar,
                                 LONG decimals) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    return ExportPlansFromList(window, file, options, -1, status_bar, nullptr, 1, decimals, 0);
  });
}

// Exports the sessions named by keys; a null list falls back to the stored sessions, and no bar is
// shown without keys.
BRUNOK_API LONG KLExportPlansByList(HWND window, const char* file, const ExportOptions* options, HWND status_bar,
                                    const CPointerArray* keys, LONG decimals, LONG show_progress) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    return ExportPlansFromList(window, file, options, -1, status_bar, keys, 1, decimals, show_progress);
  });
}

// Passes 0 for the export list, so a plan keeps its own nutrient columns, and hands on persons for
// the description file.
BRUNOK_API LONG KLExportPlansByListForWord(HWND window, const char* file, const ExportOptions* options, LONG persons,
                                           HWND status_bar, const CPointerArray* keys, LONG decimals) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    return ExportPlansFromList(window, file, options, persons, status_bar, keys, 0, decimals, 0);
  });
}

// Takes a file already written by a plan export and makes the text table beside it.
BRUNOK_API LONG KLExportToTxtFile(HWND window, const char* file, HWND status_bar) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1},
                          [&] { return ExportPlansToTextFile(window, file, status_bar); });
}

// Hands GuardExport 0 where the plan entries hand it 1.
BRUNOK_API LONG KLExportAllergieToWord(HWND window, const char* file, HWND status_bar, const CPointerArray* keys,
                                       LONG unused1, LONG show_progress, LONG unused2) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return ExportAllergieList(window, file, status_bar, keys, unused1, show_progress, unused2);
  });
}
