#pragma once
// What the name and portion dialogs share: the four-line header that names the food, its names and its
// portion sizes; the amount text of their size lists; their placement beside the caller's row; and the
// small control helpers their handlers use.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CWnd;
struct CursorHandle;

// The amount with up to 9 significant digits and one fixed decimal, in the configured decimal character.
CString FormatAmountText(double amount);

// What the header builder learned of the food's serving besides the text.
struct FoodHeaderDetails {
  double original_size = 0;  // left untouched unless the food reports one greater than 0
  LONG unit_id = -1;
  CString singular, plural;
};

// The header text; empty without a key. details may be null.
CString BuildFoodHeaderText(const CFK* key, LONG serving, LONG name_number, FoodHeaderDetails* details);

// The naming list's base name carries its origin mark; the bare name without whichever mark ends it.
CString StripOriginMark(const CString& text);

// With right_aligned the dialog's right edge goes to x and it is centred vertically over the parent (the
// screen without one); else its left edge goes to x and its bottom to y, a negative top becoming 0 when
// keep_top is set.
void PlaceDialog(CWnd& dialog, CWnd* parent, LONG right_aligned, LONG x, LONG y, bool keep_top);

// Enabling, showing, reading and messaging a dialog's controls by id.
LRESULT SendItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
void EnableItem(HWND dialog, int id, bool on);
void ShowItem(HWND dialog, int id, bool on);
CString ListLineText(HWND dialog, int list_id, int line);

// The wait cursor while the scope lasts.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CursorHandle* previous_;
};
