#pragma once
// The dialogs library's application object and statics. Results that exports hand back as pointers
// point into the statics and stay valid until the same export runs again.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

class CDialog;

class CDLL {
 public:
  static constexpr const char* kAppName = "Saveno.DLL";
  BOOL InitInstance();
  int ExitInstance();

  COLORREF dialog_background_ = 0;
};

struct LibraryStatics {
  HWND ActiveDialogWnd = 0;
  CFK ClientChoiceKey;
  char EmptyText[1] = {'\0'};
  CDialog* ProgressDialogInstance = nullptr;
  char InsertByKeyText[32] = {};
  CPointerArray StddMultiSelection;  // of CFK, owned here
  char StddFoodResult[20] = {};
  CFK StddChoiceKey;
  char ModulePath[260] = {};
};

CDLL& TheApp();
LibraryStatics& Statics();

// The key of the caller's three texts: of the ident alone with the default type letter, or, when type
// and provider are both given and begin with no blank, of the three parts with a blank version.
CFK KeyFromCallerTexts(const char* type, const char* provider, const char* ident, char default_type);
// Fills ModulePath with the folder of the alias ":GMO:"; the alias lookup's result.
const char* GetModulePathAlias();
