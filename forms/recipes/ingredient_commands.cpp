// The ingredient form's editing commands on the list: insertion by key and through the filter, deletion
// and cut, copy and paste over the shared clipboard, the list as text, moves and the marks of a search.
// Every change goes through the database library and is recorded for undo.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "brunok/recipe_editing.h"
#include "common/grid/cell_grid.h"
#include "controls/data_form_helpers.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "kulbra/filter_dialogs.h"
#include "kulbra/kulbra.h"
#include "progress/progress.h"
#include "recipes/ingredient_form.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "undo/undo_steps.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kNameColumn = 1;
constexpr LONG kRecipeSearchSpace = 2;
constexpr LONG kNothingInserted = 220;
// DeleteRows also returns this when nothing is selected. CutSelected only tests for 0, so both
// cases leave the clipboard alone.
constexpr LONG kNotConfirmed = 217;
constexpr LONG kInUseMode = 4;
constexpr int kProgressFrom = 17;
constexpr WPARAM kMenuClearClickGuard = 98;
constexpr COLORREF kMarkText = 0x00FFFF, kMarkBack = 6619105;

// The array holds untyped pointers, so T must be the type they were created with. Use it only on
// arrays that own their elements: the key arrays built in DeleteIngredients merely borrow
// addresses and must not come here.
template <typename T>
void DeleteAll(CPointerArray& array) {
  for (int i = 0; i < array.GetCount(); ++i) delete static_cast<T*>(array.GetAt(i));
  array.RemoveAll();
}

// Compares the keys by value, not by address, so a copied key is found as well.
bool SameKeyList(const CPointerArray& keys, const CFK& key) {
  for (int i = 0; i < keys.GetCount(); ++i)
    if (*static_cast<const CFK*>(keys.GetAt(i)) == key) return true;
  return false;
}

}  // namespace

// The selected rows by their entries: a note's key is not in its cells.
int IngredientForm::CollectSelected(CPointerArray& keys, CPointerArray* items) {
  if (!list_) return 0;
  CPointerArray rows;
  list_->GetSelectedRows(rows, nullptr, nullptr);
  for (int i = 0; i < rows.GetCount(); ++i) {
    // The array does not hold addresses here: each pointer value is itself a row number.
    const int row = static_cast<int>(reinterpret_cast<INT_PTR>(rows.GetAt(i)));
    const std::optional<IngredientRowEntry> entry = list_->RowEntry(row);
    if (!entry) continue;
    // Keys and items are new copies that belong to the caller, who frees them with DeleteAll. Both
    // arrays grow together, so index i means the same row in each; a row without a record is left
    // out of both.
    keys.Add(new CFK(entry->key));
    if (items) {
      auto* item = new CClipItem;
      item->Name = list_->GetCellText(kNameColumn, row);
      list_->GetRowItem(*item, row);
      items->Add(item);
    }
  }
  return keys.GetCount();
}

// ---- The shared clipboard ----

void IngredientForm::CopyToSharedClipboard(const CPointerArray& keys, const CPointerArray& items) {
  // An empty selection returns before the clipboard is cleared, so its former content survives.
  if (keys.GetCount() == 0) return;
  KLClipRemoveAll();
  KLClipSetMode(0);
  bool foods = false;
  for (int i = 0; i < keys.GetCount(); ++i) {
    const auto* key = static_cast<const CFK*>(keys.GetAt(i));
    // An item may be missing for a key, in which case the key is added with a null item.
    KLClipAddI(key, i < items.GetCount() ? static_cast<const CClipItem*>(items.GetAt(i)) : nullptr);
    // Foods of type b paste as well as the others.
    const char type = key->GetTypeChar();
    foods = foods || type == 'B' || type == 'R' || type == 'X' || type == 'b';
  }
  // One food among the keys is enough for mode 6. PasteIngredients takes modes 1, 4 and 6 only, so
  // a clipboard left at mode 0 is refused there.
  if (foods) KLClipSetMode(6);
  KLClipSetChangeForPlanmodul();
  KLClipCopyTo();
  Controls().Enable(IDC_ING_PASTE, can_edit_);
}

void IngredientForm::CopySelected() {
  if (!list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  CollectSelected(keys, &items);
  CopyToSharedClipboard(keys, items);
  KLSetCutMode(0);
  DeleteAll<CFK>(keys);
  DeleteAll<CClipItem>(items);
  RestoreFocus(-1);
}

// The selection is collected before the deletion, because afterwards its rows and their records
// are gone. Only a result of 0 fills the clipboard: a declined question, a recipe in use or a
// failed deletion leaves it as it was.
void IngredientForm::CutSelected() {
  if (!list_ || list_->GetRowCount() == 0 || !can_edit_) return;
  CPointerArray keys, items;
  CollectSelected(keys, &items);
  if (DeleteRows(true, nullptr) == 0) {
    CopyToSharedClipboard(keys, items);
    KLSetCutMode(1);
  }
  DeleteAll<CFK>(keys);
  DeleteAll<CClipItem>(items);
  RestoreFocus(-1);
}

// Builds a list of undo items from the clipboard and sends it through InsertRecorded, the same way
// as a choice in the insertion dialogs. The new ingredients are placed in relation to the current
// row's key.
void IngredientForm::PasteIngredients() {
  if (!can_edit_ || !list_) return;
  const LONG mode = KLClipGetMode();
  if ((mode != 1 && mode != 4 && mode != 6) || KLClipGetSize() < 1) return;
  UndoEntries items;
  for (const CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
    // Keys of type U are passed over, and so is a key already taken from this clipboard: the list
    // handed on holds each key once.
    if (item->Key.GetTypeChar() == 'U') continue;
    const bool taken = std::any_of(items.begin(), items.end(), [&](const auto& each) { return each->key == item->Key; });
    if (taken) continue;
    // The record keeps the serving and name numbers with the key; InsertIngredients hands them to
    // the library as the item's detail.
    VerzehrDatenSatz record;
    record.Key = item->Key;
    record.Amount = item->Value1;
    record.ServingNumber = static_cast<LONG>(item->Value2);
    record.NameNumber = item->Extra;
    items.push_back(std::make_unique<CUndoKeyItem>(item->Key, -1, &record));
  }
  if (items.empty()) return;
  const CFK anchor = CurrentOrSavedKey();
  CFK present(nullptr, 'b'), inserted(nullptr, 'b');
  InsertRecorded(anchor, items, &present, &inserted);
  // No selection dialog is open here, so the note about a food already present may appear at once.
  SelectAfterInsert(anchor, present, inserted, true);
  RestoreFocus(-1);
}

// ---- Insertion ----

CFK IngredientForm::CurrentOrSavedKey() {
  // An empty list has no current row, so the remembered ingredient serves as the anchor.
  if (!list_ || list_->GetRowCount() == 0) return ingredient_key_;
  const CFK key = list_->GetRowKey(-1);
  CString text = key.GetDisplayText();
  // A key of type b whose text is only blanks counts as no key, and the remembered ingredient is
  // used instead.
  return key.GetTypeChar() == 'b' && text.TrimRight().IsEmpty() ? ingredient_key_ : key;
}

// Bridges from the dialogs' plain function pointer to the form: InsertByKey and InsertByFilter
// pass this as the LPARAM, and it is cast back here.
void IngredientForm::InsertChoiceCallback(CPointerArray* keys, LPARAM form) {
  // The key browser calls once without keys before the real call after a double click.
  if (keys && form) reinterpret_cast<IngredientForm*>(form)->OnInsertChoice(keys);
}

// Receives the keys while the key browser or the filter dialog is still running. The extra info
// decides their use: 0 inserts them, 1 to 3 marks the rows that hold them. insert_done_ tells the
// calling method afterwards whether to move the focus to the list.
void IngredientForm::OnInsertChoice(const CPointerArray* keys) {
  if (!keys || !list_) return;
  const LONG extra = KulbraGetExtraInfo();
  if (extra == 0) {
    if (keys->GetCount() == 0 || !can_edit_) {
      insert_done_ = false;
      return;
    }
    UndoEntries items;
    for (int i = 0; i < keys->GetCount(); ++i)
      if (const auto* key = static_cast<const CFK*>(keys->GetAt(i)))
        items.push_back(std::make_unique<CUndoKeyItem>(*key, -1, nullptr));
    // The anchor has to be read before the insertion, which reloads the recipe.
    const CFK anchor = CurrentOrSavedKey();
    CFK present(nullptr, 'b'), inserted(nullptr, 'b');
    InsertRecorded(anchor, items, &present, &inserted);
    // The dialog is still open, so the note about a food already present is only flagged and shown
    // by the caller after the dialog has closed.
    SelectAfterInsert(anchor, present, inserted, false);
    RestoreFocus(-1);
    insert_done_ = true;
    RefreshKeyColumn(false);
  } else if (extra >= 1 && extra <= 3) {
    if (keys->GetCount() > 0) {
      // MarkRows is evaluated first, as an argument: it sets the marks, clears highlight_ and
      // returns the first marked row. That is why highlight_ is set only after this line.
      HighlightMarkedRows(true, MarkRows(*keys));
      highlight_ = true;
    }
    insert_done_ = true;
  }
  list_->RepaintAll();
  list_->SetFocus();
}

// Inserts through InsertIngredients and records an undo step, but only on success and while
// recording is on. present and inserted are filled by the library call and read afterwards, so
// both must point to keys.
LONG IngredientForm::InsertRecorded(const CFK& anchor, const UndoEntries& items, CFK* present, CFK* inserted) {
  // Read before the insertion, because InsertIngredients reloads the recipe and undo needs the row
  // that was current until then.
  const int current = list_ ? list_->GetCurrentRow() : -1;
  const LONG result = InsertIngredients(recipe_key_, &anchor, items, present, inserted, 0);
  CMyUndRedoStepsIng& steps = UndoSteps();
  if (result == 0 && steps.IsRecording()) {
    auto list = std::make_unique<CUndoInsertList>();
    list->selected_row = current;
    list->key2 = std::make_unique<CFK>(anchor);
    list->key = *inserted;
    for (const auto& item : items) {
      // A food the recipe held already was not inserted: undo must not take it out.
      if (item->key == *present) continue;
      list->entries.push_back(std::make_unique<CUndoKeyItem>(item->key, -1, item->record.get()));
    }
    // If nothing was really added, no step is recorded, so undo does not get an empty one.
    if (!list->entries.empty()) steps.AddUndoStep(std::move(list));
  }
  return result;
}

// Picks the row to show in this order: the inserted key, the key that was already present, the
// anchor. The callers start present and inserted as blank keys of type b, so type b here means
// that the library reported none.
void IngredientForm::SelectAfterInsert(const CFK& anchor, const CFK& present, const CFK& inserted, bool show_now) {
  if (!list_) return;
  int row = -1;
  if (inserted.GetTypeChar() != 'b') {
    row = list_->FindRowByKey(inserted);
  } else if (present.GetTypeChar() != 'b') {
    row = list_->FindRowByKey(present);
    if (show_now)
      KAMsgInfo(T(19100000), T(19603000));
    else
      already_present_pending_ = true;
  } else if (anchor.GetTypeChar() != 'b') {
    row = list_->FindRowByKey(anchor);
  }
  // A key not found in the list gives a negative row, and the selection stays as it is.
  if (row >= 0) {
    list_->SelectRow(row);
    list_->MoveToCell(kNameColumn, row);
    UpdateCountLabel(row);
  }
  list_->SetPainting(1);
  list_->RepaintAll();
}

void IngredientForm::InsertByKey() {
  if (!can_edit_) return;
  // Both flags are reset first because the callback sets them while the dialog runs; a value from
  // an earlier insertion would move the focus or show the note wrongly.
  insert_done_ = false;
  already_present_pending_ = false;
  EnableForm(false);
  CCellGrid::IgnoreReleaseOfOpeningClick();
  KulbraResetExtraInfo();
  SavenoInsertLMByKeyED(m_hWnd, &recipe_key_, &IngredientForm::InsertChoiceCallback, reinterpret_cast<LPARAM>(this));
  EnableForm(true);
  if (insert_done_) {
    // After an insertion the focus belongs to the list. The fields are set by hand so that
    // RestoreFocus(-1) at the end acts on the new value.
    prev_focus_id_ = focus_id_;
    focus_id_ = IDC_ING_LIST;
    if (already_present_pending_) KAMsgInfo(T(19100000), T(19603000));
    already_present_pending_ = false;
  }
  if (menu_dialog_) ::PostMessage(menu_dialog_, WM_USER, kMenuClearClickGuard, 0);
  RestoreFocus(-1);
}

void IngredientForm::InsertByFilter() {
  if (!can_edit_) return;
  insert_done_ = false;
  already_present_pending_ = false;
  LONG count = 0;
  char** texts = nullptr;
  EnableForm(false);
  CCellGrid::IgnoreReleaseOfOpeningClick();
  KulbraResetExtraInfo();
  KDFoodStuffFilterDialogMulti(kRecipeSearchSpace, &recipe_key_, &count, &texts, m_hWnd,
                               &IngredientForm::InsertChoiceCallback, reinterpret_cast<LPARAM>(this));
  EnableForm(true);
  // The text array and its strings are released with free, not delete. The check of texts covers a
  // dialog that returned none, and free accepts the null pointer.
  for (LONG i = 0; texts && i < count; ++i) std::free(texts[i]);
  std::free(texts);
  if (insert_done_) {
    prev_focus_id_ = focus_id_;
    focus_id_ = IDC_ING_LIST;
    if (already_present_pending_) KAMsgInfo(T(19100000), T(19603000));
    already_present_pending_ = false;
  }
  RestoreFocus(-1);
}

// ---- Deletion ----

void IngredientForm::DeleteSelected() {
  if (!list_ || list_->GetRowCount() == 0 || !can_edit_) return;
  DeleteRows(false, nullptr);
  RestoreFocus(-1);
}

// Asks, checks, deletes in the database and only then takes the rows out of the list. Returns 0 on
// success, kNotConfirmed when nothing was selected or the user declined, -1 when the recipe is in
// use, otherwise the library's error; in all cases but 0 the list stays unchanged.
LONG IngredientForm::DeleteRows(bool cut, UndoEntries*) {
  CIngList& list = *list_;
  CPointerArray keys;
  int first = -1;
  CollectSelected(keys, nullptr);
  if (keys.GetCount() == 0) return kNotConfirmed;
  // Finds the topmost selected row. It decides the undo position and the row selected afterwards.
  for (int row = 0; row < list.GetRowCount() && first < 0; ++row)
    if (SameKeyList(keys, list.GetRowKey(row))) first = row;
  const char* verb = cut ? "ausgeschnitten" : "gel\xF6scht";
  CString question;
  if (keys.GetCount() == 1) {
    const int row = list.GetCurrentRow();
    question = CString("Soll die Zutat ") + list.GetRowKey(row).GetDisplayText() + " " + list.GetCellText(1, row) +
               " wirklich " + verb + " werden?";
  } else {
    question.Format("Sollen die %d ausgew\xE4hlten Zutaten wirklich %s werden?", keys.GetCount(), verb);
  }
  if (KAMsgQuestion0(T(9300000), question) != IDYES) {
    DeleteAll<CFK>(keys);
    return kNotConfirmed;
  }
  // Only the removal of every ingredient needs this check: a recipe that is used elsewhere must
  // not become empty. An answer of -1 means in use, and the place of use is shown from the buffer.
  if (keys.GetCount() == list.GetRowCount()) {
    char used[1024] = {};
    CFK user(nullptr, 'b');
    const CString code = recipe_key_.GetLastPart();
    if (BrunokKey_In_UsePI(0, kInUseMode, CString(recipe_key_.GetTypeChar()), recipe_key_.GetProvider(), code, used,
                           &user) == -1) {
      win::ShowMessageBox(m_hWnd,
                          CString("Es k\xF6nnen nicht alle Zutaten gel\xF6scht werden, da das Rezept in Gebrauch ist, "
                                  "z.B. hier:\n") +
                              used + ".",
                          "", MB_OK);
      DeleteAll<CFK>(keys);
      return -1;
    }
  }
  // What undo needs: each ingredient with its amount and numbers, and the row the block followed.
  auto undo = std::make_unique<CUndoItemList>();
  undo->selected_row = first;
  // A block that starts in the first row has no predecessor, which the blank key expresses.
  undo->position = std::make_unique<CFK>(first > 0 ? list.GetRowKey(first - 1) : CFK(nullptr, 'b'));
  for (int i = 0; i < keys.GetCount(); ++i) {
    const CFK& key = *static_cast<const CFK*>(keys.GetAt(i));
    // Rows and records are looked up while the list is still complete; after the deletion the
    // amounts and numbers could no longer be read from it.
    const int row = list.FindRowByKey(key);
    VerzehrDatenSatz record;
    record.Key = key;
    if (const std::optional<IngredientRowEntry> entry = row >= 0 ? list.RowEntry(row) : std::nullopt) {
      record.Amount = entry->amount;
      record.ServingNumber = entry->serving_number;
      record.NameNumber = entry->name_number;
    }
    undo->entries.push_back(std::make_unique<CUndoKeyItem>(key, row, &record));
  }
  // -1 stands for no new value: if the library leaves it, the old total and the old portion stay
  // in force below.
  double total = -1, portion = -1;
  const LONG result = BrunokDeleteZutat(&recipe_key_, &keys, &portion, &total);
  if (result == 0) {
    recipe_changed_ = true;
    const int count = keys.GetCount();
    ProgressHolder progress;
    // The rows the recipe no longer has all go: the bar shows the work and offers no stop.
    if (count >= kProgressFrom) {
      KDProgressBarInit(m_hWnd, 0, "Lebensmittel l\xF6schen", "ausgew\xE4hlte Lebensmittel l\xF6schen:");
      progress.open = 1;
    }
    // Painting stays off until the rows, the amounts and the selection agree again. A return added
    // in between would have to switch it back on.
    list.SetPainting(0);
    for (int i = 0; i < count; ++i) {
      // Each row is searched again by its key, because every deletion moves the rows below it up.
      const int row = list.FindRowByKey(*static_cast<const CFK*>(keys.GetAt(i)));
      if (row >= 0) list.DeleteRow(row);
      if (progress.open) progress.ShowItem(i, count);
    }
    RefreshKeyColumn(false);
    if (portion > -1) {
      per_person_ = portion;
      if (recipe_) recipe_->PortionSize = portion;
    }
    if (total > -1) {
      total_ = total;
      if (recipe_) recipe_->TotalAmount = total;
    }
    Controls().SetText(IDC_ING_TOTAL, FormatAmount(total_));
    Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(per_person_));
    progress.Close();
    const int rows = list.GetRowCount();
    if (rows > 0) {
      // Selects the row that moved into the gap, limited to the last one: deleting row 4 of rows 0
      // to 4 leaves four rows, and min(4, 3) gives 3. After a cut the row above the block is taken
      // instead, so a cut that starts at row 2 selects row 1.
      int row = std::min(std::max(first, 0), rows - 1);
      if (cut && first > 0) row = first - 1;
      list.SelectRow(row);
      list.MoveToCell(kNameColumn, row);
      UpdateCountLabel(row);
    } else {
      UpdateCountLabel(-1);
    }
    list.SetPainting(1);
    list.RepaintAll();
    CMyUndRedoStepsIng& steps = UndoSteps();
    // The undo list is handed over only after a successful deletion; on any other path it is freed
    // with its pointer.
    if (steps.IsRecording()) steps.AddUndoStep(std::move(undo));
  }
  DeleteAll<CFK>(keys);
  return result;
}

// ---- The list as text ----

CString IngredientForm::ListAsText() {
  CString text;
  if (!list_) return text;
  for (int row = 0; row < list_->GetRowCount(); ++row) {
    // The first column goes along only while it shows a portion count (modes 1 and 2). A line then
    // has three parts separated by a blank and a tab, otherwise two: name and amount.
    if (column_mode_ == 1 || column_mode_ == 2) text += list_->GetCellText(0, row) + " \t";
    text += list_->GetCellText(kNameColumn, row) + " \t" + list_->GetCellText(AmountColumn(), row) + "\r\n";
  }
  return text;
}

void IngredientForm::CopyListAsText() {
  if (!list_ || list_->GetRowCount() == 0) return;
  // Any result other than 0 means that the text did not reach the clipboard.
  if (list_->PutClipboardText(ListAsText()) != 0)
    win::ShowMessageBox(m_hWnd, "Kopieren zur Zwischenablage.", "Kein Speicher mehr vorhanden.", MB_OK);
  RestoreFocus(-1);
}

// ---- Moves ----

void IngredientForm::MoveButton(int id) {
  // The distance for top and bottom is the longest possible one: 7 steps with 8 rows, enough from
  // any row. An empty list or a single row gives 0, which MoveSelected turns away.
  const int last = list_ ? std::max(list_->GetRowCount() - 1, 0) : 0;
  switch (id) {
    case IDC_ING_UP: MoveSelected(0, 1); break;
    case IDC_ING_DOWN: MoveSelected(1, 1); break;
    case IDC_ING_FAST_UP: MoveSelected(0, 10); break;
    case IDC_ING_FAST_DOWN: MoveSelected(1, 10); break;
    case IDC_ING_TOP: MoveSelected(0, last); break;
    case IDC_ING_BOTTOM: MoveSelected(1, last); break;
    default: break;
  }
}

// Moves the current row in the database first and then repeats the move in the list, without a
// reload. direction 0 is up and 1 is down.
void IngredientForm::MoveSelected(int direction, int steps) {
  if (!can_edit_ || !list_ || list_->GetRowCount() == 0 || steps < 1) {
    RestoreFocus(-1);
    return;
  }
  CIngList& list = *list_;
  const CFK key = list.GetRowKey(-1);
  int from = -1, to = -1;
  // The library reports where the row was and where it went, and the list follows these two rows
  // rather than the steps asked for.
  const LONG result = BrunokVerschieben(&recipe_key_, &key, &from, &to, direction, steps);
  if (result != 0) {
    CString text;
    text.Format("Fehler: %ld", static_cast<long>(result));
    win::ShowMessageBox(m_hWnd, text, "", MB_OK);
  } else if (from != to && from >= 0 && to >= 0 && from < list.GetRowCount() && to < list.GetRowCount()) {
    const int columns = extra_columns_ > 0 ? 6 : 3;
    // Texts and record are saved before the deletion, because DeleteRow takes both away with the
    // row.
    std::vector<CString> cells;
    for (int column = 0; column < columns; ++column) cells.push_back(list.GetCellText(column, from));
    const std::optional<IngredientRowEntry> entry = list.RowEntry(from);
    list.SetPainting(0);
    list.DeleteRow(from);
    // to is counted after the removal. With six rows, moving row 2 to row 5 leaves five rows, so 5
    // lies past the end and a row is appended; for row 3 a row is inserted at 3.
    if (to >= list.GetRowCount())
      list.AppendRow();
    else
      list.InsertRow(to);
    for (int column = 0; column < columns; ++column) list.CCellGrid::SetCellText(column, to, cells[column]);
    list.CCellGrid::SetCellAlignment(AmountColumn(), to, DT_RIGHT);
    if (entry) list.SetRowEntry(to, *entry);
    list.SetPainting(1);
    list.SelectRow(to);
    list.MoveToCell(AmountColumn(), to);
    UpdateCountLabel(to);
    list.RepaintAll();
    recipe_changed_ = true;
    // The step gets the distance really covered as well as the steps asked for: ten steps up from
    // row 3 that end in row 0 give a distance of 3.
    UndoSteps().AddShiftStep(std::abs(to - from), &recipe_key_, &key, direction, steps);
  }
  RestoreFocus(-1);
}

// ---- Marks ----

int IngredientForm::MarkRows(const CPointerArray& keys) {
  // INT_MAX means that no row is marked; HighlightMarkedRows understands it as the current row.
  if (!recipe_ || !list_ || list_->GetRowCount() == 0) return INT_MAX;
  int first = INT_MAX;
  for (int row = 0; row < list_->GetRowCount(); ++row) {
    std::optional<IngredientRowEntry> entry = list_->RowEntry(row);
    if (!entry) continue;
    // Every row is rewritten, so marks and colours of an earlier search disappear when its keys
    // are not among the new ones.
    entry->mark = SameKeyList(keys, entry->key) ? 1 : 0;
    if (entry->mark && row < first) first = row;
    list_->SetRowEntry(row, *entry);
    list_->CCellGrid::SetCellTextColor(kNameColumn, row, ::GetSysColor(COLOR_WINDOWTEXT));
    list_->CCellGrid::SetCellBackColor(kNameColumn, row, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  highlight_ = false;
  return first;
}

void IngredientForm::HighlightMarkedRows(bool on, int row) {
  if (!list_ || list_->GetRowCount() == 0) return;
  for (int each = 0; each < list_->GetRowCount(); ++each) {
    const std::optional<IngredientRowEntry> entry = list_->RowEntry(each);
    // Only marked rows change their colours; on = false gives them the normal ones back, while the
    // marks themselves remain.
    if (!entry || !entry->mark) continue;
    list_->CCellGrid::SetCellTextColor(kNameColumn, each, on ? kMarkText : ::GetSysColor(COLOR_WINDOWTEXT));
    list_->CCellGrid::SetCellBackColor(kNameColumn, each, on ? kMarkBack : ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  list_->RepaintAll();
  if (row == INT_MAX) row = list_->GetCurrentRow();
  if (row >= 0 && row < list_->GetRowCount()) {
    list_->MoveToCell(kNameColumn, row);
    list_->SelectRange(0, row, 2, row);
    UpdateCountLabel(row);
  }
}

// ---- Undo ----

void IngredientForm::UndoKey(bool redo) {
  if (!new_features_) return;
  // With the focus in the preparation, the edit's own undo buffer is emptied so that it does not
  // compete with the form's steps. The current text is then handed over as when leaving the field,
  // before the undo or redo runs.
  if (focus_id_ == IDC_ING_PREPARATION) {
    if (const HWND edit = ::GetDlgItem(m_hWnd, IDC_ING_PREPARATION))
      if (::SendMessage(edit, EM_CANUNDO, 0, 0)) ::SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    UndoSteps().OnTextFocusOut(Controls().Text(IDC_ING_PREPARATION));
  }
  if (redo)
    RunRedo();
  else
    RunUndo();
}

void IngredientForm::ShowUndoCounters() {
  RepaintWindow(::GetDlgItem(m_hWnd, IDC_ING_UNDO_INFO));
  CString text("Klick im Textfeld");
  // Without any undo steps the fixed text stays in the message instead of the counters.
  if (HasUndoSteps()) text.Format("Akt. / Num Steps: %d / %d", UndoSteps().m_iActualUndoRedoStep, UndoSteps().Count());
  win::ShowMessageBox(m_hWnd, text, "", MB_OK);
}
