/*
 * Adapts a cell grid to the rows of the forms, in which the leading columns of a row spell the key
 * of an object. Setup hands the sizes and colour kept by the constructor to the grid; later the
 * grid's handlers select whole rows, start edits and answer the context menu. Keys are rebuilt
 * from cell text whenever they are needed, so the displayed text is the only source for
 * selections, searches and menu commands. A menu choice either stores its target and posts a
 * message, or passes to a hook that a derived list can fill, for which a helper posts the matching
 * message to the form.
 */
#include "lists/form_list.h"

#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "common/arrays/growable_arrays.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Longest part that GetRowKeyFromCells passes on to a key; the rest of a longer part is dropped.
constexpr int kKeyPartLength = 9;

// The high bit of GetKeyState means that the key is held down; the low bit is only the toggle
// state and must be masked out.
bool IsKeyDown(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// Looks at the keyboard state instead of the key a handler was given, so the key-down and the
// character handler can share the test.
bool IsCtrlA() { return IsKeyDown(VK_CONTROL) && IsKeyDown('A'); }

// Blank-separated parts; runs of blanks count as one separator.
std::vector<std::string> SplitParts(const CString& text) {
  // Leading and trailing blanks yield no empty parts: " R  1A " gives "R" and "1A", and a blank
  // text gives an empty vector. Callers may therefore read the first character of any part.
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  // The last part has no blank behind it to store it in the loop.
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// An empty text counts as ending in a blank, so a key without this part is rejected by
// IsSearchableKey.
bool EndsInBlankOrNul(const CString& text) {
  const int length = text.GetLength();
  return length == 0 || text[length - 1] == ' ' || text[length - 1] == '\0';
}

// Which keys can stand in a list at all: the others are never searched.
bool IsSearchableKey(const CFK& key) {
  // The type decides which part of the key must be filled: the character at position 14, the
  // versioned ident or the version. Any type not listed makes FindRowByKey return -1 without
  // touching the grid.
  const char type = key.GetTypeChar();
  switch (type) {
    case 0:
    case 'A':
    case 'B':
    case 'R':
    case 'S':
    case 'U':
    case 'X':
    case 'b':
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'h':
      return key.m_text[14] != '\0' && key.m_text[14] != ' ';
    case 'C':
    case 'F':
      return !EndsInBlankOrNul(key.GetVersionedIdent());
    case 'D':
    case 'E':
    case 'G':
    case 'H':
      return !EndsInBlankOrNul(key.GetVersion());
    default:
      return false;
  }
}

// For these types FindRowByKey compares column 4 with the key's text from position 10; for the
// others column 4 has to be empty.
bool ComparesIdent(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

}  // namespace

// Only stores the values; the grid receives them in OnGridSetup. column_count_ also remains the
// limit for GetColumnWidth and SetSortMarker.
CFormList::CFormList(int row_count, int column_count, COLORREF background)
    : row_count_(row_count), column_count_(column_count), background_(background) {}

// The list owns the heading array, which must come from new[] or be null.
CFormList::~CFormList() { delete[] heading_texts_; }

void CFormList::OnGridSetup() {
  SetHighlightRow(1);
  SetMultiSelect(1);
  SetHScrollHeight(0);
  SetSideHeadingWidth(0);
  SetDefaultBackColor(background_);
  SetRowCountEx(row_count_, 1);
  SetColumnCountEx(column_count_, 1, 0);
}

int CFormList::OnQueryColumnResize(int) { return 0; }

int CFormList::OnQueryTopHeadingResize() { return 0; }

void CFormList::OnCellChanged(int, int, int, int) {
  // Leaving the cell discards the edited text: the editor must not store it when it loses the focus. An
  // edit finished by Enter or Tab has stored its text already and moves on by itself.
  if (Editor().m_hWnd && Editor().IsEditPending()) Editor().CancelEdit();
}

// Column 0 and heading rows, which have negative numbers such as the -1 in SetSortMarker, start no
// edit.
void CFormList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  if (column > 0 && row >= 0) StartEdit();
}

void CFormList::OnGridKeyDown(UINT*, int) {
  if (IsCtrlA()) SelectRange(0, 0, GetColumnCount() - 1, GetRowCount() - 1);
}

// The answer is 0 only for Ctrl with Up or Down in a list whose MovesRowsByCtrlArrows says yes;
// every other key gets 1. GetKeyState returns a signed short, so a negative value means the key is
// down.
int CFormList::OnQueryCellTypeKey(UINT key) {
  const bool arrow = key == VK_UP || key == VK_DOWN;
  return arrow && GetKeyState(VK_CONTROL) < 0 && MovesRowsByCtrlArrows() ? 0 : 1;
}

bool CFormList::MovesRowsByCtrlArrows() { return false; }

void CFormList::OnGridChar(UINT*, int) {
  if (IsCtrlA()) SelectAll();
}

int CFormList::OnBeginEdit(int, int row, CWnd*) {
  SelectRow(row);
  return 1;
}

int CFormList::OnEditInput(int, int, CWnd*, UINT*) { return 1; }

void CFormList::OnEditCancel() {}

int CFormList::OnEditFinish(int, int row, CWnd*) {
  SelectRow(row);
  return 1;
}

// GetSelectedItems calls this once Key and Name are set, so an override only has to add its own
// data; the result is ignored there.
int CFormList::GetRowItem(CClipItem&, int) { return 0; }

// The grid's own getter returns 0 for success and delivers the width through the pointer. An
// invalid column or a failed call gives width 0 here.
int CFormList::GetColumnWidth(int column) {
  if (column < 0 || column >= column_count_) return 0;
  int width = 0;
  return CCellGrid::GetColumnWidth(column, &width) == 0 ? width : 0;
}

int CFormList::GetRowHeight(int row) {
  int height = 0;
  return CCellGrid::GetRowHeight(row, &height) == 0 ? height : 0;
}

int CFormList::GetOwnerKey() { return 0; }

// Receives the editing, nutrient, heading and font commands from OnPopupMenuCommand; the base list
// does nothing with them.
void CFormList::OnContextMenuCommand(int) {}

// The text is built anew from the stored heading, so repeated calls don't pile up markers: "Name"
// becomes "Name <" with a flag and "Name >" without. Only the given column is written; a marker on
// another column stays until that column is set again.
void CFormList::SetSortMarker(int flag, int column) {
  if (column < 0 || column >= column_count_ || !heading_texts_) return;
  CString text = heading_texts_[column] ? heading_texts_[column] : "";
  text += flag ? " <" : " >";
  SetCellText(column, -1, text);
}

void CFormList::SelectRow(int row) {
  for (int column = 0; column < GetColumnCount(); ++column) SelectCell(column, row);
  RedrawRow(row);
}

void CFormList::SelectAll() {
  // The rows there are now: the derived lists add and remove rows after setup.
  SelectRange(0, 0, GetColumnCount() - 1, GetRowCount() - 1);
  InvalidateAll();
}

// Without a flag all rows are selected, with one only the current row. The old selection has to be
// cleared first in that case, or its rows would stay selected beside the current one.
int CFormList::SelectCurrentOrAll(int flag) {
  if (!flag) {
    SelectAll();
    return 0;
  }
  ClearSelection();
  SelectRow(GetCurrentRow());
  MoveToCell(GetCurrentColumn(), GetCurrentRow());
  InvalidateAll();
  return 0;
}

void CFormList::RepaintSelectedRows() {
  ForEachSelectedRow([&](int row, int) { RedrawRow(row); });
}

// The enumeration delivers cells, not rows, and returns 0 as long as it finds one. Two selected
// cells of row 3 therefore give 0, while cells in rows 3 and 5 give 1; an empty selection gives 0.
int CFormList::IsMultiRowSelection() {
  int column = 0, row = 0;
  if (EnumFirstSelected(&column, &row) != 0) return 0;
  const int first = row;
  while (EnumNextSelected(&column, &row) == 0)
    if (row != first) return 1;
  return 0;
}

CString CFormList::GetCellText(int column, int row) {
  CGridCell cell;
  GetCell(column, row, &cell);
  return cell.GetText();
}

// With parts, columns 0 and 1 are set off by blanks and columns 2 to 4 are joined without any:
// "R", "1A", "B", "1", "234" become "R 1A B1234", hence type R, provider "1A" and ident "B1234". A
// single part is read as a key text of type b. With no part or exactly two, the key stays as
// constructed; parts after the third are ignored.
CFK CFormList::GetRowKeyFromCells(CFK* key, int row, int with_parts) {
  CString text = GetCellText(0, row);
  if (with_parts) {
    text += " ";
    text += GetCellText(1, row);
    text += " ";
    for (int column = 2; column <= 4; ++column) text += GetCellText(column, row);
  }
  CFK result(nullptr, 'b');
  std::vector<std::string> parts = SplitParts(text);
  // The lists never show longer parts; longer ones are cut rather than spill into the next key part.
  for (std::string& part : parts)
    if (part.size() > kKeyPartLength) part.resize(kKeyPartLength);
  if (parts.size() == 1) {
    result.SetFromText(parts[0].c_str(), 'b');
  } else if (parts.size() >= 3) {
    result.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), "    ");
  }
  if (key) *key = result;
  return result;
}

// Row -1 stands for the current row here, not for the heading.
CFK CFormList::GetRowKey(CFK* key, int row, int with_parts) {
  return GetRowKeyFromCells(key, row == -1 ? GetCurrentRow() : row, with_parts);
}

// Only reports a difference; the callers go on and return their count. They pass the size of the
// whole array, so the array must be empty before the call.
void CFormList::CheckSelectionCount(int entries, int count) {
  if (entries == count) return;
  CString text;
  text.Format("Fehler MultiSelect: %d != %d", entries, count);
  win::ShowMessageBox(0, text, "Fehler", MB_OK);
}

// The new CFK and CClipItem objects pass to the caller, who has to free them. Entries with the
// same index in keys, items and rows belong to the same grid row. rows holds plain row numbers
// cast to pointers, which must never be dereferenced or deleted.
int CFormList::GetSelectedItems(CPointerArray& keys, int name_column, CPointerArray* items, int with_parts,
                                CPointerArray* rows) {
  const int count = ForEachSelectedRow([&](int row, int) {
    if (row < 0) return;
    const CFK key = GetRowKeyFromCells(nullptr, row, with_parts);
    keys.Add(new CFK(key));
    if (items) {
      auto* item = new CClipItem;
      item->Key = key;
      item->Name = GetCellText(name_column, row);
      GetRowItem(*item, row);
      items->Add(item);
    }
    if (rows) rows->Add(reinterpret_cast<void*>(static_cast<INT_PTR>(row)));
  });
  CheckSelectionCount(keys.GetSize(), count);
  return count;
}

// first_selected_row stays -2 when nothing is selected, which keeps it apart from the heading row
// -1. It takes the first reported row even if that is negative, whereas rows receives only numbers
// from 0, cast to pointers.
int CFormList::GetSelectedRows(CPointerArray& rows, int* current_row, int* first_selected_row) {
  if (current_row) *current_row = GetCurrentRow();
  if (first_selected_row) *first_selected_row = -2;
  bool first = true;
  const int count = ForEachSelectedRow([&](int row, int) {
    if (first && first_selected_row) *first_selected_row = row;
    first = false;
    if (row >= 0) rows.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(row)));
  });
  CheckSelectionCount(rows.GetSize(), count);
  return count;
}

// A row adds its text only when the column reported with it is the wanted one. The CString objects
// belong to the caller.
int CFormList::GetSelectedTexts(CPointerArray& texts, int column) {
  const int count = ForEachSelectedRow([&](int row, int reported) {
    if (row >= 0 && reported == column) texts.Add(new CString(GetCellText(column, row)));
  });
  CheckSelectionCount(texts.GetSize(), count);
  return count;
}

// The grid search finds rows by the type in column 0, and columns 1 to 4 are then compared with
// the key's provider, Art, Gruppe and ident. The first full match wins; -1 means none.
int CFormList::FindRowByKey(CFK key) {
  if (!IsSearchableKey(key)) return -1;
  const char type = key.GetTypeChar();
  const char type_text[2] = {type, 0};
  const CString ident = ComparesIdent(type) ? CString(key.m_text + 10) : CString();
  int row = -1;
  if (FindFirstMatch(0, type_text, &row) != 0) return -1;
  // No more attempts than rows, so the loop ends even if the search should start again from the
  // top.
  for (int attempt = 0; attempt < GetRowCount(); ++attempt) {
    if (GetCellText(1, row) == key.GetProvider() && GetCellText(2, row) == key.GetArt() &&
        GetCellText(3, row) == key.GetGruppe() && GetCellText(4, row) == ident)
      return row;
    if (FindNextMatch(0, type_text, &row) != 0) return -1;
  }
  return -1;
}

// The menu is emptied and built anew on each call, so nothing remains from a previous row or form.
// The result is that of the last item added.
int CFormList::BuildContextMenu(char type, int, int form_template, int editable, int headings_allowed) {
  ClearPopupMenu();
  int result = 0;
  auto add = [&](UINT command, const char* text) { result = AddPopupMenuItem(command, text); };
  auto separator = [&] { add(kSeparator, ""); };
  if (type == 'R') {
    add(kGotoRecipe, T(3000222));
    separator();
  } else if (type == 'X') {
    add(kGotoBlsExtension, T(3000228));
    separator();
  }
  add(kCutRows, "Auschneiden");
  add(kCopyRows, "Kopieren");
  add(kPasteRows, "Einf\xFCgen");
  add(kDeleteRows, "L\xF6schen");
  separator();
  add(kSearchAndInsert, "Lebensmittel suchen und einf\xFCgen...");
  add(kInsertByKey,
      "Lebensmittel \xFC"
      "ber den Schl\xFCssel einf\xFCgen...");
  separator();
  add(kShowNutrients, "Inhaltsstoffe vom akutellen Lebensmittel anzeigen...");
  add(kCompareNutrients, "Inhaltsstoffe von Lebensmitteln vergleichen...");
  CMenu& menu = PopupMenu();
  // This template gets the recipe's nutrient commands and no heading or font items, and its search
  // command is greyed.
  const bool ingredients = form_template == 141;
  if (ingredients) {
    separator();
    add(kShowOwnerNutrients, "Inhaltsstoffe vom Rezept anzeigen...");
    add(kCompareOwnerNutrients, "Inhaltsstoffe vom Rezept vergleichen...");
    menu.EnableMenuItem(kSearchAndInsert, MF_BYCOMMAND | MF_GRAYED);
  } else {
    if (form_template == IDD_CONSUMPTION) {
      separator();
      add(kShowOwnerNutrients, "Inhaltsstoffe vom Verzehr anzeigen...");
      add(kCompareOwnerNutrients, "Inhaltsstoffe vom Verzehr vergleichen...");
    }
    separator();
    add(kInsertHeading,
        "\xDC"
        "berschrift einf\xFCgen...");
    add(kEditHeadings,
        "\xDC"
        "berschriften anlegen, bearbeiten und einf\xFCgen...");
    if (KTGetAllowLPOperator()) {
      separator();
      add(kFonts, "Schriftarten...");
    }
  }
  // Greying works by command id and must follow the adding of the items. For an item this form's
  // menu doesn't have, EnableMenuItem changes nothing.
  if (!editable)
    for (const UINT command : {kCutRows, kPasteRows, kDeleteRows, kInsertByKey, kInsertHeading, kEditHeadings})
      menu.EnableMenuItem(command, MF_BYCOMMAND | MF_GRAYED);
  if (!headings_allowed) menu.EnableMenuItem(kInsertHeading, MF_BYCOMMAND | MF_GRAYED);
  return result;
}

// Lists with fewer than four columns hold the key text in column 0. In the others columns 2 to 4
// form the ident; if the type or provider is empty or starts with a blank, the ident alone is read
// as a key text of type b.
CFK CFormList::ContextKey(int row) {
  if (GetColumnCount() < 4) return GetRowKeyFromCells(nullptr, row, 0);
  const CString type = GetCellText(0, row);
  const CString provider = GetCellText(1, row);
  const CString ident = GetCellText(2, row) + GetCellText(3, row) + GetCellText(4, row);
  CFK key;
  if (!type.IsEmpty() && !provider.IsEmpty() && type[0] != ' ' && provider[0] != ' ')
    key.SetParts(type[0], provider, ident, "    ");
  else
    key.SetFromText(ident, 'b');
  return key;
}

// Most commands act as a press of the form's own button through WM_COMMAND; the two comparisons
// have no button, leave button at 0 and go out as a WM_USER code. The messages are posted, so the
// form handles them after this returns. False means that the command is not covered here, as with
// headings and fonts, and nothing was posted.
bool PostFormListCommand(HWND form, int command_id, const FormListCommandTargets& targets) {
  UINT button = 0;
  WPARAM code = 0;
  switch (static_cast<UINT>(command_id)) {
    case kCutRows:
      button = targets.cut;
      break;
    case kCopyRows:
      button = targets.copy;
      break;
    case kPasteRows:
      button = targets.paste;
      break;
    case kDeleteRows:
      button = targets.remove;
      break;
    case kInsertByKey:
      button = targets.insert_by_key;
      break;
    case kSearchAndInsert:
      button = targets.search_and_insert;
      break;
    case kShowNutrients:
      button = targets.nutrients;
      break;
    case kShowOwnerNutrients:
      button = targets.owner_nutrients;
      break;
    case kCompareNutrients:
      code = targets.compare_nutrients;
      break;
    case kCompareOwnerNutrients:
      code = targets.compare_owner_nutrients;
      break;
    default:
      return false;
  }
  if (button != 0)
    ::PostMessage(form, WM_COMMAND, button, 0);
  else
    ::PostMessage(form, WM_USER, code, 0);
  return true;
}

// Only choices from section 1 are carried out.
void CFormList::OnPopupMenuCommand(int, int row, int section, int command_id) {
  const CFK key = ContextKey(row);
  if (section != 1) return;
  const UINT command = static_cast<UINT>(command_id);
  switch (command) {
    case kGotoRecipe:
      // The menu item depends on the type given to BuildContextMenu, but the clicked row may hold
      // another kind of key; such a row is ignored.
      if (key.GetTypeChar() != 'R') return;
      // The target is stored and written before the message is posted, so it is in place when the
      // message is handled.
      KTSetIniRecipe2("R", key.GetProvider(), key.GetKeyTail());
      KTWriteIniRecipe();
      PostMessage(WM_USER, KM_GOTO_RECIPE, row);
      return;
    case kGotoBlsExtension:
      if (key.GetTypeChar() != 'X') return;
      KTSetIniBLSExt(&key);
      KTWriteIniBLSExt();
      if (Forms().menu_window) ::PostMessage(Forms().menu_window, WM_USER, KM_REOPEN_BLS_EXT, 0);
      return;
    // The known commands are listed one by one so that an unknown id never reaches the hook.
    case kCutRows:
    case kCopyRows:
    case kPasteRows:
    case kDeleteRows:
    case kInsertByKey:
    case kSearchAndInsert:
    case kShowNutrients:
    case kCompareNutrients:
    case kShowOwnerNutrients:
    case kCompareOwnerNutrients:
    case kInsertHeading:
    case kEditHeadings:
    case kFonts:
      OnContextMenuCommand(command_id);
      return;
    default:
      return;
  }
}

int CFormList::IsHeadingRow(int row) { return GetCellText(0, row) == "U" ? 1 : 0; }

// Selects columns 0 and 1 of the row, not its full width, and does so even if the move failed; the
// result is that of the move.
int CFormList::GotoRow(int column, int row) {
  const int result = MoveToCell(column, row);
  SelectRange(0, row, 1, row);
  return result;
}

// Only the length and the first character count: "07" and "1A" both give 0, "A1" doesn't. A null
// or empty list gives 1.
int CFormList::HasNoTwoDigitRow(CFormList* list) {
  if (!list) return 1;
  for (int row = 0; row < list->GetRowCount(); ++row) {
    const CString text = list->GetCellText(0, row);
    if (text.GetLength() == 2 && text[0] >= '0' && text[0] <= '9') return 0;
  }
  return 1;
}

// Row 0 is deleted repeatedly because the remaining rows move up. A failed deletion must end the
// loop, since the row count would no longer fall.
void CFormList::DeleteAllRows() {
  while (GetRowCount() > 0)
    if (DeleteRow(0) != 0) break;
}

int CFormList::GetWindowWidth() {
  CRect rect;
  GetWindowRect(&rect);
  return rect.Width();
}

int CFormList::GetWindowHeight() {
  CRect rect;
  GetWindowRect(&rect);
  return rect.Height();
}

// The scroll bar's width is subtracted whether or not one is visible.
int CFormList::GetWidthWithoutScrollBar() { return GetWindowWidth() - GetSystemMetrics(SM_CXVSCROLL); }

// Reads the default cell, changes the colour and writes it back, so its other settings are kept.
void CFormList::SetDefaultBackColor(COLORREF color) {
  CGridCell cell;
  GetDefaultCell(&cell);
  cell.SetBackColor(color);
  SetDefaultCell(&cell);
}
