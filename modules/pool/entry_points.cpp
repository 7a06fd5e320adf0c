// The pool module's seven entry points, its smoker export, and its start and end as a loaded plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/module_records.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/pool_esser.h"
#include "modules/pool/pool_module.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

// C linkage keeps the exported names unmangled, so they can be looked up by plain name; default
// visibility exports them even in a build that hides symbols.
#define POOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Returns a reference to the pointer itself, so that Module can fill and EndOnUnload can clear the
// same slot.
CPoolModule*& ModulePointer() {
  static CPoolModule* module = nullptr;
  return module;
}

CPoolModule& Module() {
  if (!ModulePointer()) ModulePointer() = new CPoolModule;
  return *ModulePointer();
}

// Runs while the library is being loaded, so the module object exists before a host can look up an
// export.
__attribute__((constructor)) void StartOnLoad() {
  J(kPoolTag, "CDLL::InitInstance:begin");
  Module();
  J(kPoolTag, "CDLL::InitInstance:end");
}

// The records go with the module; the profiles it changed hold nothing of it.
__attribute__((destructor)) void EndOnUnload() {
  J(kPoolTag, "CDLL::ExitInstance:begin");
  delete ModulePointer();
  // Cleared so that the slot does not keep a dangling pointer; a later Module() would build a new
  // object.
  ModulePointer() = nullptr;
  J(kPoolTag, "CDLL::ExitInstance:end");
}

}  // namespace

POOL_EXPORT GMOInfoRecord* GetInfoBlock(const char* folder) {
  return win::GuardExport(kPoolTag, "GetInfoBlock", static_cast<GMOInfoRecord*>(nullptr),
                          [&] { return Module().GetInfoBlock(folder); });
}

POOL_EXPORT LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kPoolTag, "IsOKWith", LONG{0}, [&] { return Module().IsOKWith(handle, person, key); });
}

POOL_EXPORT LONG ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kPoolTag, "ModifyKey", LONG{0}, [&] { return Module().ModifyKey(handle, person, key); });
}

// The text belongs to the caller, who releases it with free, as the fuzz target does.
POOL_EXPORT char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) {
  return win::GuardExport(kPoolTag, "GetDisplay", static_cast<char*>(nullptr),
                          [&] { return Module().GetDisplay(handle, subject, data, mode); });
}

// The value given to the guard is 3 here, not the 0 of IsOKWith and ModifyKey. The unnamed string
// only holds its place in the signature and is not passed on.
POOL_EXPORT LONG DoDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, const char*,
                          HWND parent) {
  return win::GuardExport(kPoolTag, "DoDialog", LONG{3},
                          [&] { return RunPoolDialog(handle, person, data, profile, parent); });
}

POOL_EXPORT INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  return win::GuardExport(kPoolTag, "Esser", INT_PTR{0}, [&] { return Module().Esser(handle, person, data, profile); });
}

// GetHelpID is static, so this call does not go through Module().
POOL_EXPORT LONG GetHelpID(void* handle) {
  return win::GuardExport(kPoolTag, "GetHelpID", LONG{-1}, [&] { return CPoolModule::GetHelpID(handle); });
}

POOL_EXPORT void SmokeModify(CKDEsser* profile, const char* code, double factor) {
  win::GuardExport(kPoolTag, "SmokeModify", [&] {
    // The argument is a reference, so overload resolution picks the C++ function and not this
    // export, which takes a pointer. A null profile is ignored.
    if (profile) ::SmokeModify(*profile, code, factor);
  });
}
