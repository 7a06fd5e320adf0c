#pragma once
// The frame of every export of the forms library: the one export guard, so that an exception becomes the
// export's neutral result, reported under "Lintra.DLL" and the export's name.

#include <utility>

#include "library/module_tag.h"
#include "win/export_guard.h"

template <typename Result, typename Work>
Result FormsExport(const char* name, Result failure, Work&& work) {
  return win::GuardExport(kLintraModule, name, failure, std::forward<Work>(work));
}

template <typename Work>
void FormsExport(const char* name, Work&& work) {
  win::GuardExport(kLintraModule, name, std::forward<Work>(work));
}
