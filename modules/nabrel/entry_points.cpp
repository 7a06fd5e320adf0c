// The recommendation values module's seven entry points, and its start and end as a loaded plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/module_records.h"
#include "modules/nabrel/nabrel_module.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

// C linkage keeps the plain function names, and default visibility leaves them findable by name in
// the loaded library.
#define NABREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Being a local static, the pointer is ready whichever load-time function asks for it first.
CNabrelModule*& ModulePointer() {
  static CNabrelModule* module = nullptr;
  return module;
}

// Creates the module on first use, so an entry point works even if it is called before
// StartOnLoad.
CNabrelModule& Module() {
  if (!ModulePointer()) ModulePointer() = new CNabrelModule;
  return *ModulePointer();
}

__attribute__((constructor)) void StartOnLoad() {
  Module();
  J(kNabrelTag, "InitInstance end");
}

__attribute__((destructor)) void EndOnUnload() {
  J(kNabrelTag, "ExitInstance begin");
  delete ModulePointer();
  // Cleared so that a later call would not meet the deleted object.
  ModulePointer() = nullptr;
  J(kNabrelTag, "ExitInstance end");
}

}  // namespace

// The record is part of the module object: the caller must not free it, and it is valid until
// EndOnUnload.
NABREL_EXPORT GMOInfoRecord* GetInfoBlock(const char*) {
  return win::GuardExport(kNabrelTag, "GetInfoBlock", static_cast<GMOInfoRecord*>(nullptr),
                          [&] { return Module().GetInfoBlock(); });
}

NABREL_EXPORT LONG IsOKWith(void*, CKDPersonInfo*, GMOKey*) { return 1; }

NABREL_EXPORT LONG ModifyKey(void*, CKDPersonInfo*, GMOKey*) { return 1; }

// Nothing to show and nothing to change: the call counts as done.
NABREL_EXPORT char* GetDisplay(void*, CKDPersonInfo*, void*, LONG) { return nullptr; }

NABREL_EXPORT INT_PTR Esser(void*, CKDPersonInfo*, CByteBuffer*, CKDEsser*) { return 0; }

NABREL_EXPORT LONG DoDialog(void*, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, const char* selection,
                            HWND parent) {
  // The fallback is 3, the same result the module gives for a dialog that could not run.
  return win::GuardExport(kNabrelTag, "DoDialog", LONG{3},
                          [&] { return CNabrelModule::DoDialog(person, data, profile, selection, parent); });
}

NABREL_EXPORT LONG GetHelpID(void*) { return -1; }
