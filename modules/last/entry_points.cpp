// The last module's seven entry points, and its start and end as a loaded plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/module_records.h"
#include "gui_frame/app.h"
#include "modules/last/dialogs/last_dialogs.h"
#include "modules/last/last_module.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

#define LAST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CLastApp : public CWinApp {
 public:
  CLastApp() : CWinApp(kLastTag) {}
  BOOL InitInstance() override {
    J(kLastTag, "InitInstance begin");
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    module_ = new CLastModule(CLastModule::SecondWanted());
    J(kLastTag, "InitInstance end");
    return TRUE;
  }
  int ExitInstance() override {
    J(kLastTag, "ExitInstance begin");
    // The info records live inside the module, so pointers handed out by GetInfoBlock end here.
    delete module_;
    module_ = nullptr;
    J(kLastTag, "ExitInstance end");
    return CWinApp::ExitInstance();
  }
  // Valid only between InitInstance and ExitInstance; outside them there is no module to refer to.
  CLastModule& Module() { return *module_; }

 private:
  CLastModule* module_ = nullptr;
};

// The pointer starts from a constant, so StartOnLoad can use it whatever the order of the other
// static initialisers.
CLastApp*& AppPointer() {
  static CLastApp* app = nullptr;
  return app;
}

// Creates the application on first use. StartOnLoad normally triggers that, and later calls return
// the same module.
CLastModule& Module() {
  if (!AppPointer()) {
    AppPointer() = new CLastApp;
    AppPointer()->InitInstance();
  }
  return AppPointer()->Module();
}

__attribute__((constructor)) void StartOnLoad() { Module(); }

// The records go with the module; the profiles it changed hold nothing of it.
__attribute__((destructor)) void EndOnUnload() {
  // The pointer is null when nothing was started, and it is cleared at the end, so a second run
  // would find nothing to delete.
  if (!AppPointer()) return;
  AppPointer()->ExitInstance();
  delete AppPointer();
  AppPointer() = nullptr;
}

}  // namespace

// The returned record belongs to the module and links to the next ones; the caller must not free
// it.
LAST_EXPORT GMOInfoRecord* GetInfoBlock(const char* folder) {
  return win::GuardExport(kLastTag, "GetInfoBlock", static_cast<GMOInfoRecord*>(nullptr),
                          [&] { return Module().GetInfoBlock(folder); });
}

LAST_EXPORT LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kLastTag, "IsOKWith", LONG{0}, [&] { return CLastModule::IsOKWith(handle, person, key); });
}

// Runs the same check as IsOKWith. The key is passed on as const, so the answer is the whole
// effect.
LAST_EXPORT LONG ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) {
  return win::GuardExport(kLastTag, "ModifyKey", LONG{0}, [&] { return CLastModule::IsOKWith(handle, person, key); });
}

// data must point to a CByteBuffer, because the cast checks nothing. The text comes from malloc
// and passes to the caller.
LAST_EXPORT char* GetDisplay(void* handle, CKDPersonInfo*, void* data, LONG mode) {
  return win::GuardExport(kLastTag, "GetDisplay", static_cast<char*>(nullptr),
                          [&] { return CLastModule::GetDisplay(handle, static_cast<CByteBuffer*>(data), mode); });
}

LAST_EXPORT LONG DoDialog(void* handle, CKDPersonInfo*, CByteBuffer* data, CKDEsser* profile, const char*,
                          HWND parent) {
  // 3 is also RunLastDialog's own answer for "no dialog was shown".
  return win::GuardExport(kLastTag, "DoDialog", LONG{3}, [&] { return RunLastDialog(handle, data, profile, parent); });
}

LAST_EXPORT INT_PTR Esser(void*, CKDPersonInfo*, CByteBuffer* data, CKDEsser* profile) {
  // The result is 0 whether or not a change was applied, so it tells the caller nothing about
  // success.
  return win::GuardExport(kLastTag, "Esser", INT_PTR{0}, [&] { return CLastModule::Esser(data, profile); });
}

LAST_EXPORT LONG GetHelpID(void* handle) {
  return win::GuardExport(kLastTag, "GetHelpID", LONG{2100}, [&] { return CLastModule::GetHelpID(handle); });
}
