#pragma once
// The portion and name drop lists of the protocol lists: the unit cell of the current row offers the
// food's portions, the name cell its alternative names, each with "Andere..." (a new portion or name in
// the dialogs library's dialog) and, beyond three entries, "Eintrag löschen...". The chosen entry goes to
// the list window with WM_USER 1711 (portion) or 1713 and 1714 (name), which forwards it to its form.

#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CFormList;
class CUeTrListStyle;
struct NamingListEntry;
struct SizingListEntry;

// The codes the drop lists send to the list window (lParam the entry, null for none).
inline constexpr WPARAM KM_PORTION_CHOSEN = 1711;
inline constexpr WPARAM KM_NAME_CHOSEN = 1713;
inline constexpr WPARAM KM_NAME_DELETED = 1714;
// Posted after a name choice: the list takes the origin mark off the name cell.
inline constexpr WPARAM KM_STRIP_ORIGIN_MARK = 1811;

inline const char* const kOtherEntry = "Andere...";
inline const char* const kDeleteEntry = "Eintrag l\xF6schen...";

// What the portion and name dialogs exchange with the drop lists.
struct PortionDialogRecord {
  CFK key{nullptr, 'b'};
  LONG number = 0;
  CString designation;
  CString plural;
  double grams = 0;
  LONG unit_number = 0;
  LONG names_changed = 0;
  LONG spare[2] = {0, 0};
  CString third;

  // Unset texts (null) keep their value.
  void Set(const CFK& key, LONG number, const char* designation, const char* plural, double grams, LONG unit_number,
           LONG names_changed, const char* third);
};

struct PortionDeletion {
  LONG deleted = 0;
  LONG spare = 0;
  double amount = 10.0;
  LONG spare2[2] = {0, 0};
  LONG designation = 0;
  CString text;
};

// The portion and name dialogs of the dialogs library. Until it offers them each slot is empty, which
// counts as cancelled: the cell keeps its text.
struct DropListDialogs {
  LONG(*portions)
  (HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
   PortionDialogRecord* record) = nullptr;
  LONG(*delete_portions)
  (HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
   PortionDialogRecord* record, PortionDeletion* result) = nullptr;
  LONG(*names)
  (HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
   PortionDialogRecord* record, LONG* changed) = nullptr;
  LONG(*delete_name)
  (HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
   const CFK* owner) = nullptr;
};
// Returns the dialogs before.
DropListDialogs SetDropListDialogs(const DropListDialogs& dialogs);

// Foods of the types B, R, X and b with a seven-character code of the food table's form.
bool HasDropLists(const CFK& key);

// The unit cell (column offset + 8) leaves the old row and, for a food with portions, opens in the new row
// with a fresh sizing list in the slot.
void SetPortionDropList(CFormList* list, int enabled, int column_offset, int old_row, int new_row, const CFK& key,
                        CPointerArray** sizing);
// The same for the name cell (callers pass P - 3 as the offset); the choice text comes back.
CString SetNameDropList(CFormList* list, int enabled, int column_offset, int old_row, int new_row, const CFK& key,
                        CPointerArray** naming);
inline CString SetPortionDropListText(CFormList* list, int enabled, int column_offset, int old_row, int new_row,
                                      const CFK& key, CPointerArray** naming) {
  return SetNameDropList(list, enabled, column_offset, old_row, new_row, key, naming);
}

// What a drop-list event works on: the row's key and numbers, the list and the cell, the permission, the
// list slot, the style and where the dialogs open.
struct DropListEvent {
  const CFK* key = nullptr;
  LONG* serving = nullptr;
  LONG* unit = nullptr;
  LONG* designation = nullptr;
  CFormList* list = nullptr;
  // The list's owner (the client or protocol key), for the name deletion's use test.
  const CFK* owner = nullptr;
  int type_id = 0;
  int column = 0;
  int row = 0;
  int message = 0;
  LPARAM parameter = 0;
  int enabled = 0;
  CPointerArray** entries = nullptr;
  CUeTrListStyle* style = nullptr;
  LONG dialog_x = 0;
  LONG dialog_value = 0;
  LONG dialog_mode = 0;
};
int PortionDropListEvent(const DropListEvent& event);
int NameDropListEvent(const DropListEvent& event);

SizingListEntry* FindSizingEntry(CPointerArray* sizing, LONG number);
NamingListEntry* FindNamingEntry(CPointerArray* naming, LONG number);
// The name without a trailing origin mark; the caller's text is changed too.
CString StripOriginMark(CString& text);
// The choice text of a drop-list cell: each text, "Andere..." and, beyond three texts, "Eintrag löschen...",
// each ended by a line feed.
CString DropListChoiceText(const std::vector<CString>& texts);
// The grams of a new portion as the list shows them: one decimal only when there is a fraction.
CString NewPortionAmountText(double grams);
