// The data generation of the database's plans, and the plan classes the library reads by name.

#include "brunok/plans.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kPlanGeneration = 2;
LONG generation = 0;

// Naming the classes links them in, and with them their registration at load.
[[gnu::used]] const CRuntimeClass* const kPlanClasses[] = {RUNTIME_CLASS(CVelmoMain), RUNTIME_CLASS(CLOGFONT),
                                                           RUNTIME_CLASS(CArrayColNut), RUNTIME_CLASS(CColNut)};

}  // namespace

BRUNOK_API LONG BrunokGetDBVersion() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    if (generation == 0) generation = kPlanGeneration;
    return generation;
  });
}
