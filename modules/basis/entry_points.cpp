// The basis module's seven entry points and its start and end as a loaded plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/module_records.h"
#include "modules/basis/basis_module.h"
#include "modules/basis/dialogs/basis_dialogs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

#define BASIS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CBasisModule& Module() {
  static CBasisModule* module = new CBasisModule;
  return *module;
}

__attribute__((constructor)) void StartOnLoad() {
  J(kBasisTag, "Init Instance begin +--------+");
  Module();
  J(kBasisTag, "Init Instance end   +--------+");
}

// The objects go with the module; what it handed over (records excepted) holds nothing of them.
__attribute__((destructor)) void EndOnUnload() {
  J(kBasisTag, "Exit Instance begin +--------+");
  delete &Module();
  J(kBasisTag, "Exit Instance end   +--------+");
}

}  // namespace

BASIS_EXPORT GMOInfoRecord* GetInfoBlock(const char* folder) {
  return win::GuardExport(kBasisTag, "GetInfoBlock", static_cast<GMOInfoRecord*>(nullptr),
                          [&] { return Module().GetInfoBlock(folder); });
}

BASIS_EXPORT LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kBasisTag, "IsOKWith", LONG{0}, [&] { return Module().IsOKWith(handle, person, key); });
}

BASIS_EXPORT LONG ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kBasisTag, "ModifyKey", LONG{0}, [&] { return Module().ModifyKey(handle, person, key); });
}

BASIS_EXPORT char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) {
  return win::GuardExport(kBasisTag, "GetDisplay", static_cast<char*>(nullptr),
                          [&] { return Module().GetDisplay(handle, subject, data, mode); });
}

BASIS_EXPORT LONG DoDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, const char*,
                           HWND parent) {
  return win::GuardExport(kBasisTag, "DoDialog", LONG{0},
                          [&] { return RunBasisDialog(Module(), handle, person, data, profile, parent); });
}

BASIS_EXPORT INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  // Groups come without a profile and fail with null, modifiers with a profile and fail with 1.
  const INT_PTR failure = profile ? 1 : 0;
  return win::GuardExport(kBasisTag, "Esser", failure, [&] { return Module().Esser(handle, person, data, profile); });
}

BASIS_EXPORT LONG GetHelpID(void* handle) {
  return win::GuardExport(kBasisTag, "GetHelpID", LONG{-1}, [&] { return Module().GetHelpID(handle); });
}

// For a host that shows the module's dialogs modelessly; its dialogs here all run modally and need no
// idle work of their own.
BASIS_EXPORT void ProcessDllIdle() {}
