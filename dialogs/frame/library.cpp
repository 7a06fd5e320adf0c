/*
 * Creates the library's application object and statics on first use, and provides the load, unload
 * and key helpers around them. The unload frees the keys still held in the multi-selection list.
 */
#include "frame/library.h"

#include "frame/module_tag.h"
#include "tamsil/tamsil.h"

CDLL& TheApp() {
  static CDLL app;
  return app;
}

LibraryStatics& Statics() {
  // Never destroyed: the unload's ExitInstance still empties its lists after the statics' destructors ran.
  static LibraryStatics& statics = *new LibraryStatics;
  return statics;
}

BOOL CDLL::InitInstance() {
  J(kSavenoModule, "CDLL::InitInstance:begin");
  dialog_background_ = KTGetBkColor();
  J(kSavenoModule, "CDLL::InitInstance:end");
  return TRUE;
}

int CDLL::ExitInstance() {
  J(kSavenoModule, "CDLL::ExitInstance:begin");
  CPointerArray& selection = Statics().StddMultiSelection;
  for (int i = 0; i < selection.GetSize(); ++i) delete static_cast<CFK*>(selection.GetAt(i));
  selection.RemoveAll();
  J(kSavenoModule, "CDLL::ExitInstance:end");
  return 0;
}

CFK KeyFromCallerTexts(const char* type, const char* provider, const char* ident, char default_type) {
  CFK key(ident, default_type);
  // The key made from the ident alone stands unless KTTestIfNewFK accepts type and provider;
  // type[0] is read only after that.
  if (KTTestIfNewFK(type, provider)) key.SetParts(type[0], provider, ident, "    ");
  return key;
}

const char* GetModulePathAlias() { return KTGetAliasPath(":GMO:", Statics().ModulePath); }
