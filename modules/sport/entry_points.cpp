// The sports module's seven entry points, and its start and end as a loaded plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/module_records.h"
#include "modules/sport/sport_module.h"
#include "modules/sport/sport_report.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

#define SPORT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The function-local static is set before any load-time code runs, so the load constructor can use
// it whatever order the initialisers take. It comes back by reference because Module() and
// EndOnUnload assign through it.
CSportModule*& ModulePointer() {
  static CSportModule* module = nullptr;
  return module;
}

CSportModule& Module() {
  if (!ModulePointer()) ModulePointer() = new CSportModule;
  return *ModulePointer();
}

__attribute__((constructor)) void StartOnLoad() {
  J(kSportTag, "InitInstance begin");
  Module();
  J(kSportTag, "InitInstance end");
}

// The catalogue goes with the module, every sport with its activities.
__attribute__((destructor)) void EndOnUnload() {
  J(kSportTag, "ExitInstance begin");
  delete ModulePointer();
  // Cleared after the delete, so that Module() can't hand out the destroyed object.
  ModulePointer() = nullptr;
  J(kSportTag, "ExitInstance end");
}

}  // namespace

// The record returned is a member of the module: the caller must not free it, and it lasts only
// until the module is deleted at unload.
SPORT_EXPORT GMOInfoRecord* GetInfoBlock(const char* folder) {
  return win::GuardExport(kSportTag, "GetInfoBlock", static_cast<GMOInfoRecord*>(nullptr),
                          [&] { return Module().GetInfoBlock(folder); });
}

SPORT_EXPORT LONG IsOKWith(void*, CKDPersonInfo* person, GMOKey*) {
  return win::GuardExport(kSportTag, "IsOKWith", LONG{0}, [&] { return CSportModule::IsOKWith(person); });
}

// Gives the same weight answer as IsOKWith; neither the person nor the key is changed.
SPORT_EXPORT LONG ModifyKey(void*, CKDPersonInfo* person, GMOKey*) {
  return win::GuardExport(kSportTag, "ModifyKey", LONG{0}, [&] { return CSportModule::IsOKWith(person); });
}

// data must point to a CByteBuffer or be null, since the cast checks nothing. A text that comes
// back was allocated with malloc, and several codes return null.
SPORT_EXPORT char* GetDisplay(void*, CKDPersonInfo* person, void* data, LONG code) {
  return win::GuardExport(kSportTag, "GetDisplay", static_cast<char*>(nullptr),
                          [&] { return Module().GetDisplay(person, static_cast<CByteBuffer*>(data), code); });
}

// 3 is also what the module returns when no dialog runner is installed.
SPORT_EXPORT LONG DoDialog(void*, CKDPersonInfo* person, CByteBuffer* data, CKDEsser*, const char*, HWND parent) {
  return win::GuardExport(kSportTag, "DoDialog", LONG{3}, [&] { return Module().DoDialog(person, data, parent); });
}

SPORT_EXPORT INT_PTR Esser(void*, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  return win::GuardExport(kSportTag, "Esser", INT_PTR{0}, [&] { return Module().Esser(person, data, profile); });
}

SPORT_EXPORT LONG GetHelpID(void*) { return kSportHelpId; }
