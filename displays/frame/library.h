#pragma once
// The display library's application object and what lives as long as the library: the amount basis
// between windows, the two item lists, the open displays and their windows, the tool-tip texts of the
// ingredient list, and the hooks through which the relation window and the allergy dialog open.

#include <vector>

#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"
#include "pelgra/pelgra.h"

class CKDNutDlg;

class CDLL {
 public:
  static constexpr const char* kAppName = "Pelgra.DLL";
  // Completes the allergen table and takes the system's dialog colours for the library's dialogs.
  BOOL InitInstance();
  // Frees the items of both lists.
  int ExitInstance();

  COLORREF dialog_background_ = 0;
  COLORREF dialog_text_ = 0;
};

// Opens the relation window for a key (the relation display's own export is installed here by it): the
// parent, the key, the serving, the partner window and its kind, the window to hide, two ignored words, the
// consumed amount, the item index and the title.
using RelationDisplayOpener = LONG (*)(HWND parent, const CFK* key, LONG serving, HWND partner, LONG partner_kind,
                                       HWND hide, LONG word1, LONG word2, double consumed, LONG index,
                                       const char* title);

// Opens the allergy dialog for a display item (the allergy dialog installs its own export here): the
// parent, the title, the item's flag set, the key, the serving, the partner window, the mode (-1), the
// partner kind, the window to hide, two ignored words, the consumed amount and the item index.
class CAlFlags;
using AllergyDialogOpener = LONG (*)(HWND parent, const char* title, CAlFlags* flags, const CFK* key, LONG serving,
                                     HWND partner, LONG mode, LONG partner_kind, HWND hide, LONG word1, LONG word2,
                                     double consumed, LONG index);

struct LibraryStatics {
  KDSizeMode size_mode;
  CPointerArray client_items;     // CKDNutItem*, owned
  CPointerArray foodstuff_items;  // CKDNutItem*, owned
  int list_selector = 1;          // 1 the foodstuff list is current, 0 the client list
  // A display opened while another runs (which the exports report) leaves the outer one open: the open
  // displays and the windows they made stack, the innermost last.
  std::vector<CKDNutDlg*> open_displays;
  std::vector<HWND> display_windows;
  CString tip_text;
  CString tip_key;
  RelationDisplayOpener relation_opener = nullptr;
  AllergyDialogOpener allergy_opener = nullptr;
};

CDLL& TheApp();
LibraryStatics& Statics();

// The size mode back to mode 1, the last item and no amounts.
void ResetSizeMode();
void SetSizeMode(LONG mode, double custom_grams, double consumed, LONG index);

// The display open innermost, null when none is.
CKDNutDlg* OpenDisplay();
// A display's window joins the stack when it is made and leaves it when it is destroyed.
void PushDisplayWindow(HWND window);
void RemoveDisplayWindow(HWND window);

// Installed by the relation window; null takes it away (setting 10031 = 2 then opens the display).
void SetRelationDisplayOpener(RelationDisplayOpener opener);
// Installed by the allergy dialog; without it the display's allergy button is disabled.
void SetAllergyDialogOpener(AllergyDialogOpener opener);
