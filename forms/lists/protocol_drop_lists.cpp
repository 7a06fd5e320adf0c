/*
 * Fills the drop-list cells for portions and names and turns a choice into a message to the list
 * window. On a row change the old cell becomes a standard cell again, the entries of the new row's
 * food are read into the caller's slot and their texts become the cell's choices. Grid events of
 * both lists then run through one dispatcher, which gets the two functions that differ: finding
 * the current entry and carrying out a choice. The entries belong to the list in the slot, so a
 * pointer to one ends when that list is read anew. Dialogs are reached through a replaceable table
 * of functions.
 */
#include "lists/protocol_drop_lists.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/portions.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_list_box.h"
#include "lists/form_list.h"
#include "tamsil/tamsil.h"

namespace {

// One table serves both drop lists. Being a local static it is built at the first call, so it can
// be set before any list exists.
DropListDialogs& Dialogs() {
  static DropListDialogs dialogs;
  return dialogs;
}

// The leading blank belongs to each mark, so that cutting the mark off leaves no blank at the end
// of the name.
constexpr const char* kOriginMarks[] = {" (org. BLS)", " (org. BLS-Ext.)", " (org. Rez.)"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Null for a missing list or an index outside it. The cast is unchecked: the caller must name the
// type the list really holds.
template <typename Entry>
Entry* EntryAt(CPointerArray* list, int index) {
  return list && index >= 0 && index < list->GetCount() ? static_cast<Entry*>(list->GetAt(index)) : nullptr;
}

// A missing list counts as empty, so loops over a slot that was never filled do not run.
template <typename Entry>
int CountOf(CPointerArray* list) {
  return list ? list->GetCount() : 0;
}

// Leaves the cell for the old row and opens the drop list for the new one; the slot gets a fresh list.
template <typename Fill>
CString MoveDropList(CFormList* list, int column, int old_row, int new_row, const CFK& key, Fill fill) {
  // A negative row skips its side: old row -1 only opens the new cell, new row -1 only closes the
  // old one. For a key without drop lists fill is not called, the slot is left as it was and the
  // answer is empty.
  CString choices;
  if (old_row >= 0) list->SetCellTypeId(column, old_row, kCellTypeStandard);
  if (new_row >= 0 && HasDropLists(key)) {
    choices = fill();
    list->SetCellTypeId(column, new_row, kCellTypeDropList);
    list->SetCellChoiceList(column, new_row, choices);
  }
  if (old_row >= 0) list->RedrawCell(column, old_row);
  if (new_row >= 0) list->RedrawCell(column, new_row);
  return choices;
}

HWND ListWindow(const DropListEvent& event) { return event.list ? event.list->GetSafeHwnd() : 0; }
HWND DialogParent(const DropListEvent& event) {
  const HWND list = ListWindow(event);
  return list ? ::GetParent(list) : 0;
}

// The entry goes to the list window at once: it points into a list that the next row change frees.
void SendEntry(const DropListEvent& event, WPARAM code, void* entry) {
  if (const HWND window = ListWindow(event)) ::SendMessage(window, WM_USER, code, reinterpret_cast<LPARAM>(entry));
}

// The current cell moves one column aside and back, so that it shows its new text.
void RefreshCurrentCell(CFormList* list) {
  // Both moves stay in the row. Column 8 goes to 7 and back; column 0 has no left neighbour and
  // goes by way of column 1.
  const int column = list->GetCurrentColumn(), row = list->GetCurrentRow();
  if (column < 0 || row < 0) return;
  list->MoveToCell(column == 0 ? 1 : column - 1, row);
  list->MoveToCell(column, row);
}

// Placement (102): twice as wide, kept inside the list window, at least 20 high.
void PlaceList(const DropListEvent& event) {
  // The parameter is the grid's rectangle, changed in place.
  auto* rect = reinterpret_cast<RECT*>(event.parameter);
  if (!rect || !event.list) return;
  const LONG height = rect->bottom - rect->top;
  // The left edge stays: left 100 and right 180 become 100 and 260, a width of 160 instead of 80.
  rect->right = 2 * rect->right - rect->left;
  const int window_height = event.list->GetWindowHeight();
  // A list reaching the lower edge is moved up to end 12 above it: with a window height of 400 and
  // a list height of 100 the top becomes 288 and the bottom 388. The height was taken before,
  // since the bottom is derived again from the new top.
  if (rect->bottom >= window_height) rect->top = window_height - 12 - height;
  rect->bottom = rect->top + std::max<LONG>(height, 20);
}

// The index in the entry list serves as the index in the box, which holds because the choice text
// names the entries first and in the same order.
void SelectIndex(const DropListEvent& event, int index) {
  if (auto* box = reinterpret_cast<CGridListBox*>(event.parameter)) box->SendMessage(LB_SETCURSEL, index, 0);
}

CString CellText(const DropListEvent& event) { return event.list->GetCellText(event.column, event.row); }

// After this call every entry pointer taken from the slot earlier is invalid; look the entry up
// again. Without a slot nothing is read.
void NewSizingList(const DropListEvent& event) {
  if (!event.entries) return;
  KLFSRemoveSizingList(*event.entries);
  *event.entries = KLFSGetSizingList(event.key, nullptr);
}

// As for the portions: pointers to former name entries end here.
void NewNamingList(const DropListEvent& event) {
  if (!event.entries) return;
  KLFSRemoveNamingList(*event.entries);
  *event.entries = KLFSGetNamingList(event.key, nullptr);
}

CPointerArray* EntriesOf(const DropListEvent& event) { return event.entries ? *event.entries : nullptr; }

// The cell's old text is put back first, so that the command text does not remain in the cell
// whatever the dialog answers.
void DeletePortion(const DropListEvent& event, CString& text) {
  const CString old_text = CellText(event);
  text = old_text;
  PortionDialogRecord record;
  PortionDeletion result;
  result.designation = event.designation ? *event.designation : 0;
  const LONG answer =
      Dialogs().delete_portions
          ? Dialogs().delete_portions(DialogParent(event), event.dialog_mode, event.dialog_x, event.dialog_value,
                                      event.key, event.serving, event.designation, &record, &result)
          : 2;
  // Going on takes both the answer 2 and the deleted mark. A missing dialog also answers 2 but
  // leaves the mark at 0, so nothing happens.
  if (answer != 2 || !result.deleted) return;
  NewSizingList(event);
  CPointerArray* sizing = EntriesOf(event);
  // If the portion shown in the cell still exists, under its singular or plural, it is chosen
  // again; otherwise the first remaining entry takes its place. An empty list sends nothing.
  for (int i = 0; i < CountOf<SizingListEntry>(sizing); ++i) {
    SizingListEntry* entry = EntryAt<SizingListEntry>(sizing, i);
    if (entry->m_singular == old_text || entry->m_plural == old_text) return SendEntry(event, KM_PORTION_CHOSEN, entry);
  }
  if (SizingListEntry* first = EntryAt<SizingListEntry>(sizing, 0)) SendEntry(event, KM_PORTION_CHOSEN, first);
}

// The dialog writes its choice through event.serving, so the former number is kept beforehand to
// tell a new portion from the one already in use.
void OtherPortion(const DropListEvent& event, CString& text) {
  const CString old_text = CellText(event);
  const LONG old_serving = event.serving ? *event.serving : 0;
  PortionDialogRecord record;
  const LONG answer = Dialogs().portions
                          ? Dialogs().portions(DialogParent(event), event.dialog_mode, event.dialog_x,
                                               event.dialog_value, event.key, event.serving, event.designation, &record)
                          : 2;
  // Answer 2 is the cancel and restores the text. Only answer 1 goes on to the entries.
  if (answer == 2) text = old_text;
  if (answer != 1) return;
  const LONG serving = event.serving ? *event.serving : 0;
  CPointerArray* sizing = EntriesOf(event);
  if (serving != old_serving) {
    SizingListEntry* entry = FindSizingEntry(sizing, serving);
    if (!entry && sizing) {
      entry = new SizingListEntry;
      entry->m_singular = record.designation;
      entry->m_plural = record.plural;
      entry->m_grams_text = NewPortionAmountText(record.grams);
      entry->m_list_text = record.designation + "\t" + entry->m_grams_text + " g";
      entry->m_grams = record.grams;
      entry->m_key = record.key;
      entry->m_serving = serving;
      entry->m_unit_id = record.unit_number;
      sizing->Add(entry);
    } else if (entry && record.names_changed) {
      entry->m_singular = record.designation;
      entry->m_plural = record.plural;
    }
    if (entry && event.designation) entry->m_reserved = *event.designation;
    NewSizingList(event);
    // Looked up by number in the list just read, because the entry found above belonged to the
    // list it replaced.
    SendEntry(event, KM_PORTION_CHOSEN, FindSizingEntry(EntriesOf(event), serving));
  } else {
    // With the same serving the list is not read again. Changed names are written into the
    // existing entry, so that the receiver finds the new singular and plural in it; null is sent
    // if no entry has the number.
    SizingListEntry* entry = FindSizingEntry(sizing, serving);
    if (entry && record.names_changed) {
      entry->m_singular = record.designation;
      entry->m_plural = record.plural;
    }
    SendEntry(event, KM_PORTION_CHOSEN, entry);
  }
  // The form has written the chosen unit into the cell; the list would put "Andere..." over it.
  text = CellText(event);
}

// The old text returns to the cell first, as with the portions. Here the dialog confirms with 1,
// and a missing dialog gives 0.
void DeleteName(const DropListEvent& event, CString& text) {
  text = CellText(event);
  const LONG answer = Dialogs().delete_name ? Dialogs().delete_name(DialogParent(event), event.dialog_mode,
                                                                    event.dialog_x, event.dialog_value, event.key,
                                                                    event.serving, event.designation, event.owner)
                                            : 0;
  if (answer != 1 || !event.designation) return;
  NewNamingList(event);
  // The number is read after the dialog, which may have changed it. The message carries null when
  // no entry has that number any more.
  SendEntry(event, KM_NAME_DELETED, FindNamingEntry(EntriesOf(event), *event.designation));
}

int OtherName(const DropListEvent& event, CString& text) {
  PortionDialogRecord record;
  LONG changed = 0;
  const LONG answer = Dialogs().names
                          ? Dialogs().names(DialogParent(event), event.dialog_mode, event.dialog_x, event.dialog_value,
                                            event.key, event.serving, event.designation, &record, &changed)
                          : 2;
  // A change made in the dialog counts even if it was then cancelled: the names are read again and
  // the result is 1. Without a change, answer 2 restores the text and any answer but 1 is handed
  // back as the event's result.
  if (!changed) {
    if (answer == 2) text = CellText(event);
    if (answer != 1) return answer;
  }
  if (event.designation) {
    NewNamingList(event);
    SendEntry(event, KM_NAME_CHOSEN, FindNamingEntry(EntriesOf(event), *event.designation));
  }
  return 1;
}

// Matches by the name itself, so of two equal names the first one is taken. A text that matches no
// entry changes nothing, and the result is still 1.
int ChooseName(const DropListEvent& event, CString& text) {
  CPointerArray* naming = EntriesOf(event);
  for (int i = 0; i < CountOf<NamingListEntry>(naming); ++i) {
    NamingListEntry* entry = EntryAt<NamingListEntry>(naming, i);
    if (entry->m_name != text) continue;
    // Stored before the message goes out, so that the receiver already finds the new number.
    if (event.designation) *event.designation = entry->m_number;
    const LONG number = entry->m_number;
    SendEntry(event, KM_NAME_CHOSEN, entry);
    text = entry->m_name;
    // Number 0 or a list with a single row also has the origin mark taken off. This is posted, not
    // sent, so that it runs after the current event has finished with the cell.
    if ((number == 0 || event.list->GetRowCount() == 1) && ListWindow(event))
      ::PostMessage(ListWindow(event), WM_USER, KM_STRIP_ORIGIN_MARK, 0);
    break;
  }
  return 1;
}

// The index of the row's portion, and 0, the first entry, when a pointer is missing or nothing
// matches.
int CurrentPortionIndex(const DropListEvent& event) {
  CPointerArray* sizing = EntriesOf(event);
  if (!event.serving || !event.unit || !FindSizingEntry(sizing, *event.serving)) return 0;
  // A serving from 1 up to below kServingListBase is compared with m_serving; any other, such as
  // 0, is told apart by its unit number. Serving 3 thus finds the entry whose m_serving is 3.
  const bool by_serving = *event.serving >= 1 && *event.serving < kServingListBase;
  for (int i = 0; i < CountOf<SizingListEntry>(sizing); ++i) {
    const SizingListEntry* entry = EntryAt<SizingListEntry>(sizing, i);
    if (by_serving ? entry->m_serving == *event.serving : entry->m_unit_id == *event.unit) return i;
  }
  return 0;
}

// Without a designation the loop does not start, and the first entry is selected as it is for an
// unknown number.
int CurrentNameIndex(const DropListEvent& event) {
  CPointerArray* naming = EntriesOf(event);
  for (int i = 0; event.designation && i < CountOf<NamingListEntry>(naming); ++i)
    if (EntryAt<NamingListEntry>(naming, i)->m_number == *event.designation) return i;
  return 0;
}

int ChoosePortion(const DropListEvent& event, CString& text) {
  // The two commands are compared before the entries, since they stand in the same choice text but
  // have no entry behind them.
  if (text == kDeleteEntry) {
    DeletePortion(event, text);
    return 0;
  }
  if (text == kOtherEntry) {
    OtherPortion(event, text);
    return 1;
  }
  CPointerArray* sizing = EntriesOf(event);
  for (int i = 0; i < CountOf<SizingListEntry>(sizing); ++i) {
    SizingListEntry* entry = EntryAt<SizingListEntry>(sizing, i);
    // The comparison uses m_list_text, as this is what SetPortionDropList offered; singular or
    // plural alone would not match. The text itself is left as chosen.
    if (entry->m_list_text == text) {
      SendEntry(event, KM_PORTION_CHOSEN, entry);
      break;
    }
  }
  return 1;
}

int ChooseNameEntry(const DropListEvent& event, CString& text) {
  if (text == kDeleteEntry) {
    DeleteName(event, text);
    return 1;
  }
  return text == kOtherEntry ? OtherName(event, text) : ChooseName(event, text);
}

// The events of both drop lists: opening, placement, the current entry, and a choice, which a protocol
// that may not be edited refuses (the cell keeps its text).
int RunDropListEvent(const DropListEvent& event, int (*current_index)(const DropListEvent&),
                     int (*choose)(const DropListEvent&, CString&)) {
  // What event.parameter points to depends on the message: a RECT for the placement, the list box
  // for its window, a CString for the choice. The answer 0 means not handled, except after a
  // choice, where it is the result of choose.
  if (event.type_id != kCellTypeDropList || !event.list) return 0;
  switch (event.message) {
    case kCellEventListItems:
      return 1;
    case kCellEventListRect:
      PlaceList(event);
      return 1;
    case kCellEventListWindow:
      SelectIndex(event, current_index(event));
      return 1;
    case kCellEventListChosen:
      break;
    default:
      return 0;
  }
  auto* text = reinterpret_cast<CString*>(event.parameter);
  if (!text) return 0;
  int result = 1;
  if (!event.enabled)
    *text = CellText(event);
  else
    result = choose(event, *text);
  // Also done after a refused choice, so that the cell shows its kept text again.
  RefreshCurrentCell(event.list);
  return result;
}

}  // namespace

void PortionDialogRecord::Set(const CFK& k, LONG n, const char* d, const char* p, double g, LONG unit, LONG changed,
                              const char* t) {
  key = k;
  number = n;
  if (d) designation = d;
  if (p) plural = p;
  grams = g;
  unit_number = unit;
  names_changed = changed;
  if (t) third = t;
}

// Replaces the whole table: a slot left null in the new one is empty afterwards, even if it was
// set before. Passing the returned table back restores the former state.
DropListDialogs SetDropListDialogs(const DropListDialogs& dialogs) {
  const DropListDialogs before = Dialogs();
  Dialogs() = dialogs;
  return before;
}

// The length is tested first, so the indices below are valid. A small letter may stand second only
// after 0 or 1, and a capital third only for type B. So "0a12345" passes and "Ba12345" does not,
// while "BAC1234" passes for B but not for R. The last four must be digits.
bool HasDropLists(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'B' && type != 'R' && type != 'X' && type != 'b') return false;
  const char* code = key.GetLastPart();
  if (!code || std::strlen(code) != 7) return false;
  const char first = code[0], second = code[1], third = code[2];
  if (!IsDigit(first) && !IsCapital(first)) return false;
  if (!IsDigit(second) && !IsCapital(second) && !(IsLower(second) && (first == '0' || first == '1'))) return false;
  if (!IsDigit(third) && !(type == 'B' && IsCapital(third))) return false;
  for (int i = 3; i < 7; ++i)
    if (!IsDigit(code[i])) return false;
  return true;
}

void SetPortionDropList(CFormList* list, int enabled, int column_offset, int old_row, int new_row, const CFK& key,
                        CPointerArray** sizing) {
  // With editing off neither cell is touched, so the old row's cell keeps its type too.
  if (!list || !enabled || !sizing) return;
  MoveDropList(list, column_offset + 8, old_row, new_row, key, [&] {
    KLFSRemoveSizingList(*sizing);
    *sizing = KLFSGetSizingList(&key, nullptr);
    std::vector<CString> texts;
    for (int i = 0; i < CountOf<SizingListEntry>(*sizing); ++i)
      texts.push_back(EntryAt<SizingListEntry>(*sizing, i)->m_list_text);
    return DropListChoiceText(texts);
  });
}

// An offset of -3 gives column 5, where an offset of 0 gives column 8. The answer is empty when
// the call is refused or the new row has no drop list.
CString SetNameDropList(CFormList* list, int enabled, int column_offset, int old_row, int new_row, const CFK& key,
                        CPointerArray** naming) {
  if (!list || !enabled || !naming) return CString();
  return MoveDropList(list, column_offset + 8, old_row, new_row, key, [&] {
    KLFSRemoveNamingList(*naming);
    *naming = KLFSGetNamingList(&key, nullptr);
    std::vector<CString> texts;
    for (int i = 0; i < CountOf<NamingListEntry>(*naming); ++i)
      texts.push_back(EntryAt<NamingListEntry>(*naming, i)->m_name);
    return DropListChoiceText(texts);
  });
}

int PortionDropListEvent(const DropListEvent& event) {
  return RunDropListEvent(event, CurrentPortionIndex, ChoosePortion);
}

int NameDropListEvent(const DropListEvent& event) { return RunDropListEvent(event, CurrentNameIndex, ChooseNameEntry); }

// The number's range decides the field: below kServingListBase it is compared with m_serving,
// above it with m_unit_id. The bounds kServingListBase and 30000000 belong to neither, nor does
// anything from 40000000 on; those give null without a search.
SizingListEntry* FindSizingEntry(CPointerArray* sizing, LONG number) {
  const bool serving = number < kServingListBase;
  const bool unit = (number > kServingListBase && number < 30000000) || (number > 30000000 && number < 40000000);
  if (!serving && !unit) return nullptr;
  for (int i = 0; i < CountOf<SizingListEntry>(sizing); ++i) {
    SizingListEntry* entry = EntryAt<SizingListEntry>(sizing, i);
    if (serving ? entry->m_serving == number : entry->m_unit_id == number) return entry;
  }
  return nullptr;
}

// 0 is a valid number and is searched for; negative ones give null at once.
NamingListEntry* FindNamingEntry(CPointerArray* naming, LONG number) {
  if (number < 0) return nullptr;
  for (int i = 0; i < CountOf<NamingListEntry>(naming); ++i) {
    NamingListEntry* entry = EntryAt<NamingListEntry>(naming, i);
    if (entry->m_number == number) return entry;
  }
  return nullptr;
}

CString StripOriginMark(CString& text) {
  // Only a mark at the end is the origin's: one inside a name is part of it.
  for (const char* mark : kOriginMarks) {
    const int length = static_cast<int>(std::strlen(mark));
    if (text.GetLength() >= length && text.Right(length) == mark) {
      text = text.Left(text.GetLength() - length);
      // One mark is removed per call: "Apfel (org. BLS) (org. Rez.)" becomes "Apfel (org. BLS)".
      break;
    }
  }
  return text;
}

// The entries must come first, because their position here is used as the index in the list box.
// Three texts give four lines; four texts give six, as the delete command joins them.
CString DropListChoiceText(const std::vector<CString>& texts) {
  CString choices;
  for (const CString& text : texts) choices += text + "\n";
  choices += CString(kOtherEntry) + "\n";
  if (texts.size() > 3) choices += CString(kDeleteEntry) + "\n";
  return choices;
}

CString NewPortionAmountText(double grams) {
  char buffer[64];
  // The fraction is tested before rounding: 12.0 gives "12" and 12.5 gives "12.5", but 12.04 gives
  // "12.0".
  std::snprintf(buffer, sizeof buffer, grams != std::floor(grams) ? "%.1f" : "%.0f", grams);
  CString text(buffer);
  const LONG decimal = KTGetIniDecimalChar();
  // A configured character outside 1 to 255 is replaced by the comma, so 12.5 is then shown as
  // "12,5".
  text.Replace('.', decimal > 0 && decimal < 256 ? static_cast<char>(decimal) : ',');
  return text;
}
