// The standard protocol form's commands that change which positions the protocol holds and where: the
// insertion by key, through the filter, from the clipboard and as headings, deletion, cut, copy and paste,
// the six moves and the marks of a filter search. Each writes through the protocol exports at once and
// records its undo step while the stack records.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brunok/clipboard.h"
#include "brunok/protocols.h"
#include "common/grid/grid_cell.h"
#include "consumption/con_record.h"
#include "gui/system_metrics.h"
#include "kulbra/filter_dialogs.h"
#include "kulbra/kulbra.h"
#include "library/form_colors.h"
#include "library/km_codes.h"
#include "lists/item_clipboard.h"
#include "saveno/saveno.h"
#include "standard/sp_form.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kQuestionTitle = 9300000;
constexpr LONG kDeleteQuestion = 5107002, kCutQuestion = 5107006;
constexpr LONG kNoticeTitle = 19100000, kAlreadyPresent = 19603000;
constexpr LONG kStopTitle = 19000000;
// The filter's search space of the standard protocols.
constexpr LONG kStandardSearchSpace = 1;
// The deletion question spells out at most this many rows. With seven rows chosen it shows five
// and then a line of dots.
constexpr int kListedRows = 5;
// Larger than a row index can be, so it means that no row was marked. MarkFoundRows then falls
// back to the grid's current row.
constexpr int kNoMarkedRow = 0x7FFFFFFF;
// A COLORREF holds blue, green and red from the high byte down, so 0x00FFFF is full red and green,
// which is yellow.
constexpr COLORREF kMarkBack = 0x00FFFF;
constexpr COLORREF kMarkHighlight = RGB(225, 255, 100);

bool IsEmptyKey(const CFK& key) { return key == BlankKey(); }

// Linear search by key alone; position and numbers are ignored. The insertion uses it to recognise
// keys already in the protocol, and the paste to drop repeats.
bool Contains(const UndoEntries& entries, const CFK& key) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e->key == key; });
}

// Order for the pointer arrays of keys. FindAndMarkRows must sort and search with this same
// function, or the binary search would miss keys.
int CompareKeyPointers(void* a, void* b) {
  return std::strcmp(static_cast<const CFK*>(a)->RawText(), static_cast<const CFK*>(b)->RawText());
}

// Deletes through the concrete types, since the arrays hold bare pointers, and then empties both
// so that no dangling pointer stays behind. The arrays must own their objects.
void FreeSelection(CPointerArray& keys, CPointerArray& items) {
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  for (int i = 0; i < items.GetCount(); ++i) delete static_cast<CClipItem*>(items.GetAt(i));
  keys.RemoveAll();
  items.RemoveAll();
}

// The numbers of a row item as the insertion and deletion exports take them.
VerzehrDatenSatz NumbersOf(const SPRowItem& item) {
  VerzehrDatenSatz values;
  values.Key = item.key;
  values.ServingNumber = item.serving;
  values.UnitNumber = item.unit;
  values.NameNumber = item.designation;
  CopyText20(values.MinimumFormula, item.minimum, kFormulaTextLength);
  CopyText20(values.MaximumFormula, item.maximum, kFormulaTextLength);
  return values;
}

}  // namespace

// Returns the current row and its key. Without a list or without rows the result is -1 and the key
// is blank; the key is also blank when the grid has no current row.
int StandardProtocolForm::GetCurrentRowKey(CFK& key) {
  key = BlankKey();
  if (!list_ || list_->GetRowCount() == 0) return -1;
  const int row = list_->GetCurrentRow();
  // The row item holds the key the cells show, also for the types whose parts the cells leave out.
  if (row >= 0) key = list_->GetRowKey(row);
  return row;
}

// ---- Insertion ----

void StandardProtocolForm::OnInsertByKey() {
  // This check must come before the windows are disabled, because the early return does not enable
  // them again.
  if (!editable_ || ProtocolKey().IsIdentEmpty()) {
    FocusList();
    return;
  }
  EnableAllWindows(FALSE);
  CCellGrid::IgnoreReleaseOfOpeningClick();
  // Cleared before the dialog so that ShowFoundRow below reports only a row found during this run.
  // InsertCallback passes report 0 to InsertItems, which merely remembers the row, so the notice
  // waits until the dialog call has returned.
  found_row_ = -1;
  hint_text_ = "Lebensmittel vom BLS-Browser einf\xFCgen";
  // InsertCallback chooses between inserting and marking by this value, so one left from an
  // earlier search must not reach it.
  KulbraResetExtraInfo();
  SavenoInsertLMByKeyED(m_hWnd, &ProtocolKey(), &StandardProtocolForm::InsertCallback, reinterpret_cast<LPARAM>(this));
  ShowFoundRow();
  EnableAllWindows(TRUE);
  // Posted, not sent: the menu dialog gets the message from the queue later, after this handler's
  // own work.
  if (menu_dialog_) ::PostMessage(menu_dialog_, WM_USER, KM_RELEASE_LIST_CLICKS, 0);
  FocusList();
}

void StandardProtocolForm::OnInsertByFilter() {
  // A protected protocol still runs the filter: its search over this protocol marks rows.
  if (ProtocolKey().IsIdentEmpty()) {
    FocusList();
    return;
  }
  EnableAllWindows(FALSE);
  CCellGrid::IgnoreReleaseOfOpeningClick();
  found_row_ = -1;
  hint_text_ = "Lebensmittel vom Filter einf\xFCgen";
  KulbraResetExtraInfo();
  LONG count = 0;
  char** texts = nullptr;
  KDFoodStuffFilterDialogMulti(kStandardSearchSpace, &ProtocolKey(), &count, &texts, m_hWnd,
                               &StandardProtocolForm::InsertCallback, reinterpret_cast<LPARAM>(this));
  // The text array and each text in it belong to this method after the call and come from the C
  // heap, hence free and not delete. The texts themselves are not used; the foods arrive through
  // InsertCallback.
  for (LONG i = 0; texts && i < count; ++i) std::free(texts[i]);
  std::free(texts);
  ShowFoundRow();
  EnableAllWindows(TRUE);
  if (menu_dialog_) ::PostMessage(menu_dialog_, WM_USER, KM_RELEASE_LIST_CLICKS, 0);
  FocusList();
}

// Static callback of both dialogs; user carries the form. Extra info 0 inserts the keys, 1 to 3
// mark the rows that hold them, and other values only return the focus to the list.
void StandardProtocolForm::InsertCallback(CPointerArray* keys, LPARAM user) {
  auto* form = reinterpret_cast<StandardProtocolForm*>(user);
  if (!keys || !form) return;
  const LONG extra = KulbraGetExtraInfo();
  if (extra == 0) {
    // A protected protocol takes no foods.
    if (keys->GetCount() == 0 || !form->Editable()) {
      form->insert_result_ = 0;
    } else {
      UndoEntries items;
      for (int i = 0; i < keys->GetCount(); ++i)
        if (const auto* key = static_cast<const CFK*>(keys->GetAt(i)))
          items.push_back(std::make_unique<CUndoKeyItem>(*key, i + 1, nullptr));
      form->InsertItems(items, 0);
      form->insert_result_ = 1;
    }
  } else if (extra >= 1 && extra <= 3 && form->list_) {
    // FindAndMarkRows runs first as the argument: it stores the marks, resets the colours and sets
    // marking_ to 0. MarkFoundRows then colours the marked rows and goes to the first, and only
    // after that is marking_ set to 1.
    form->MarkFoundRows(1, form->FindAndMarkRows(keys));
    form->marking_ = 1;
  }
  form->FocusList();
}

// Common end of the insertions by key, filter, heading and paste: writes the positions, records
// the undo step, reloads the list and chooses the row to show. report 1 gives the notice about a
// food already present at once, 0 leaves it to the caller.
void StandardProtocolForm::InsertItems(const UndoEntries& items, int report) {
  if (items.empty() || !list_) return;
  CFK current = BlankKey();
  const int row = GetCurrentRowKey(current);
  // Taken before the write, because the undo step below needs to know which keys the protocol held
  // until now.
  CollectedRows before = CollectRows(true);
  CFK present = BlankKey(), inserted = BlankKey();
  const LONG result = InsertPositions(&current, before, items, &present, &inserted);
  if (result == 0 && UndoSteps().IsRecording()) {
    auto list = std::make_shared<CUndoInsertList>();
    list->selected_row = row;
    list->key1 = std::make_unique<CFK>(ProtocolKey());
    list->key2 = std::make_unique<CFK>(current);
    list->key = inserted;
    for (const auto& item : items) {
      // Only keys that were new to the protocol enter the step, each once. If the protocol holds A
      // and the items are A, B, B, the step lists just B, so undoing it does not touch the older
      // A.
      if (Contains(before.entries, item->key) || Contains(list->entries, item->key)) continue;
      VerzehrDatenSatz numbers;
      numbers.Key = item->key;
      if (item->record) {
        numbers.ServingNumber = item->record->ServingNumber;
        numbers.UnitNumber = item->record->UnitNumber;
        numbers.NameNumber = item->record->NameNumber;
      }
      list->entries.push_back(std::make_unique<CUndoKeyItem>(item->key, -1, &numbers));
    }
    // When each key was already present there is nothing to undo, and no empty step is pushed.
    if (!list->entries.empty()) {
      CUndoStep step;
      step.inserted = std::move(list);
      UndoSteps().Push(std::move(step));
    }
  }
  // Marks live in the row items, which the reload replaces. They are saved as keys and not as row
  // numbers, since an insertion shifts the rows below it.
  const std::vector<CFK> marked = MarkedKeys();
  OpenProtocol(ProtocolKey(), 0);
  RestoreMarks(marked);
  SelectAfterInsert(current, present, inserted, report);
  FocusList();
}

// Picks the row by priority: the inserted key, then the one already present, then the former
// current one. A key that is not found leaves the position alone, with no fall through to the next
// choice. Painting is switched on and the grid repainted in each case.
void StandardProtocolForm::SelectAfterInsert(const CFK& current, const CFK& present, const CFK& inserted, int report) {
  if (!list_) return;
  if (!IsEmptyKey(inserted)) {
    const int row = list_->FindRowByKey(inserted);
    if (row >= 0) list_->GotoRow(1, row);
  } else if (!IsEmptyKey(present)) {
    const int row = list_->FindRowByKey(present);
    if (row >= 0) {
      list_->GotoRow(1, row);
      found_row_ = row;
      if (report) ShowFoundRow();
    }
  } else if (!IsEmptyKey(current)) {
    const int row = list_->FindRowByKey(current);
    if (row >= 0) list_->GotoRow(1, row);
  }
  list_->SetPainting(1);
  list_->RepaintAll();
}

// Shows the remembered row and its notice once: found_row_ goes back to -1 before the message box
// opens, so a further call does nothing.
void StandardProtocolForm::ShowFoundRow() {
  if (found_row_ == -1 || !list_) return;
  if (found_row_ < list_->GetRowCount()) {
    list_->MoveToCell(1, found_row_);
    list_->ClearSelection();
    list_->SelectRange(0, found_row_, 2, found_row_);
  }
  found_row_ = -1;
  KAMsgInfo(T(kNoticeTitle), T(kAlreadyPresent));
}

void StandardProtocolForm::RunHeadingDialog(bool edit) {
  EnableAllWindows(FALSE);
  CPointerArray keys;
  int result = 0;
  if (edit) {
    CFK current = BlankKey();
    GetCurrentRowKey(current);
    result = list_style_.EditHeadings(this, ProtocolKey(), current, keys, 1);
  } else {
    result = list_style_.SelectHeadings(this, ProtocolKey(), keys, 3);
  }
  if (result == 1 && keys.GetCount() > 0 && editable_) {
    UndoEntries items;
    for (int i = 0; i < keys.GetCount(); ++i)
      if (const auto* key = static_cast<const CFK*>(keys.GetAt(i)))
        items.push_back(std::make_unique<CUndoKeyItem>(*key, i + 1, nullptr));
    // report is 1 because no ShowFoundRow call follows here, unlike after the key and filter
    // dialogs.
    InsertItems(items, 1);
  }
  // Runs after a cancelled dialog too, and only once InsertItems has finished with the keys.
  CUeTrListStyle::FreeKeyList(keys);
  EnableAllWindows(TRUE);
  FocusList();
}

// ---- Deletion and the clipboard ----

int StandardProtocolForm::DeletePositions(int cut) {
  if (!editable_ || !list_ || list_->GetRowCount() == 0) return 0;
  CSPList& list = *list_;
  CPointerArray selected;
  int current_row = -1, first_selected = -2;
  list.GetSelectedRows(selected, &current_row, &first_selected);
  std::vector<int> rows;
  for (int i = 0; i < selected.GetCount(); ++i)
    rows.push_back(static_cast<int>(reinterpret_cast<INT_PTR>(selected.GetAt(i))));
  // Without a selection the current row is the one to delete.
  if (rows.empty() && list.GetCurrentRow() >= 0) rows.push_back(list.GetCurrentRow());
  // Ascending order without repeats is needed below: rows.front() must be the topmost row for the
  // undo step, and no row may be listed twice.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return 0;
  CString question = CString(T(cut ? kCutQuestion : kDeleteQuestion)) + ":\n";
  for (std::size_t i = 0; i < rows.size() && i < kListedRows; ++i) {
    const int r = rows[i];
    question += "\n" + list.GetCellText(0, r) + " " + list.GetCellText(1, r) + " " + list.GetCellText(2, r) +
                list.GetCellText(3, r) + list.GetCellText(4, r) + " " + list.GetCellText(CSPList::kNameColumn, r);
  }
  if (rows.size() > kListedRows) question += "\n...";
  if (KAMsgQuestion0(T(kQuestionTitle), question) != IDYES) return 0;

  CFK current = BlankKey();
  GetCurrentRowKey(current);
  UndoEntries items;
  for (const int r : rows) {
    SPRowItem item;
    if (!list.RowItem(r, item)) continue;
    const VerzehrDatenSatz numbers = NumbersOf(item);
    // Positions count from 1 here. Rows 2 and 4 give positions 3 and 5, and the undo step further
    // down turns them back into 2 and 4.
    items.push_back(std::make_unique<CUndoKeyItem>(item.key, r + 1, &numbers));
  }
  // Sorted by key text for the deletion export, so the items no longer stand in row order; each
  // keeps its row in its position.
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return CompareKeyTexts(a->key, b->key) < 0; });
  LMEntryList deleted(items, true);
  CFK selection = BlankKey();
  const LONG done = KLDeleteSomeLM(m_hWnd, &ProtocolKey(), 0, &deleted.array, &selection);
  // The step only after a deletion that happened: undoing one that did not would insert doubles.
  if (done && UndoSteps().IsRecording()) {
    auto part = std::make_shared<CUndoItemList>();
    part->selected_row = rows.front();
    // The grid has not been reloaded yet, so the row above the topmost deleted one can still be
    // read. A blank key stands for a deletion that starts at the first row.
    part->position = std::make_unique<CFK>(rows.front() > 0 ? list.GetRowKey(rows.front() - 1) : BlankKey());
    // The stack puts each run back behind the row before it: it counts rows from 0.
    for (const auto& item : items)
      part->entries.push_back(std::make_unique<CUndoKeyItem>(item->key, item->position - 1, item->record.get()));
    CUndoStep step;
    step.deleted = std::move(part);
    UndoSteps().Push(std::move(step));
  }
  if (!done) KAMsgStop(T(kStopTitle), "Die Lebensmittel konnten nicht gel\xF6scht werden.");
  OpenProtocol(ProtocolKey(), 0);
  // The key returned by the deletion is passed in the place of the inserted one and so takes
  // precedence; if it is blank, the former current row is looked up by its key.
  SelectAfterInsert(current, BlankKey(), selection, 0);
  FocusList();
  return done ? 1 : 0;
}

// Both arrays stay the caller's, who frees them afterwards. Paste is enabled only in an editable
// protocol, though a protected one can still be copied from.
void StandardProtocolForm::FillClipboard(const CPointerArray& keys, const CPointerArray& items) {
  if (!FillItemClipboard(keys, items)) return;
  Controls().Enable(IDC_SP_PASTE, editable_ != 0);
  paste_pending_ = 1;
}

void StandardProtocolForm::OnCut() {
  if (!editable_ || !list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  // Read before the deletion, since the reload in DeletePositions removes these rows from the
  // list.
  list_->GetSelectedItems(keys, &items);
  // A declined question leaves the clipboard as it was.
  if (DeletePositions(1)) FillClipboard(keys, items);
  FreeSelection(keys, items);
  FocusList();
}

void StandardProtocolForm::OnCopy() {
  if (!list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  list_->GetSelectedItems(keys, &items);
  FillClipboard(keys, items);
  FreeSelection(keys, items);
  FocusList();
}

void StandardProtocolForm::OnPaste() {
  if (!editable_) return;
  const LONG mode = KLClipGetMode();
  if ((mode == 1 || mode == 4 || mode == 6) && KLClipGetSize() >= 1) {
    UndoEntries items;
    LONG position = 1;
    for (const CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
      // A repeated key is skipped without using up a position: A, A, B become A at 1 and B at 2.
      if (Contains(items, item->Key)) continue;
      VerzehrDatenSatz numbers;
      numbers.Key = item->Key;
      numbers.ServingNumber = static_cast<LONG>(item->Value2);
      numbers.UnitNumber = static_cast<LONG>(item->Value3);
      numbers.NameNumber = item->Extra;
      items.push_back(std::make_unique<CUndoKeyItem>(item->Key, position++, &numbers));
    }
    InsertItems(items, 1);
  }
  FocusList();
}

// ---- Moves ----

void StandardProtocolForm::MoveCurrentRow(RowMoveButton button) {
  if (!editable_ || !list_ || list_->GetRowCount() < 2) {
    FocusList();
    return;
  }
  const int row = list_->GetCurrentRow();
  // No plan means that the button cannot move this row, and then neither the table nor the undo
  // stack is touched.
  const std::optional<RowMove> move = PlanRowMove(button, row, list_->GetRowCount());
  if (move) {
    const CFK key = list_->GetRowKey(row);
    // The table is changed first; the list and the undo step follow only if that succeeded, so the
    // three stay in agreement.
    if (KLVerschieben(&ProtocolKey(), &key, move->down, move->places)) {
      MoveRow(row, move->target);
      UndoSteps().AddShiftStep(move->count, &ProtocolKey(), &key, move->down, move->step);
    }
  }
  FocusList();
}

void StandardProtocolForm::MoveRow(int from, int to) {
  if (!list_) return;
  const int rows = list_->GetRowCount();
  // With 5 rows a target of 9 becomes 4. The inner max keeps the upper bound at 0 for an empty
  // list, as clamp requires a range that is not reversed.
  to = std::clamp(to, 0, std::max(rows - 1, 0));
  if (from == to) return;
  const int column = std::max(list_->GetCurrentColumn(), 0);
  // The table holds the order: the rows, their items and drop lists are read anew.
  LoadPositions(ProtocolKey(), 0);
  list_->SetPainting(1);
  // Checked against the count after the reload, which need not equal the one used for clamping.
  if (to < list_->GetRowCount()) {
    list_->ClearSelection();
    list_->MoveToCell(column, to);
    list_->SelectRow(to);
  }
  list_->RepaintAll();
}

// ---- Marks ----

int StandardProtocolForm::FindAndMarkRows(CPointerArray* keys) {
  if (!keys || keys->GetCount() == 0 || !list_ || list_->GetRowCount() == 0) return kNoMarkedRow;
  CSPList& list = *list_;
  keys->ShellSort(CompareKeyPointers);
  int first = kNoMarkedRow;
  for (int row = 0; row < list.GetRowCount(); ++row) {
    if (list.GetCellText(0, row) == "U") continue;
    SPRowItem item;
    if (!list.RowItem(row, item)) continue;
    item.mark = keys->BinarySearch(CompareKeyPointers, &item.key) >= 0 ? 1 : 0;
    if (item.mark && first == kNoMarkedRow) first = row;
    list.StoreRowItem(row, item);
    list.SetCellBackColor(CSPList::kNameColumn, row, FormColor(5));
    list.SetCellHighlightTextColor(CSPList::kNameColumn, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  marking_ = 0;
  return first;
}

std::vector<CFK> StandardProtocolForm::MarkedKeys() {
  std::vector<CFK> keys;
  for (int row = 0; list_ && row < list_->GetRowCount(); ++row) {
    SPRowItem item;
    if (list_->RowItem(row, item) && item.mark) keys.push_back(item.key);
  }
  return keys;
}

void StandardProtocolForm::RestoreMarks(const std::vector<CFK>& keys) {
  if (keys.empty() || !list_) return;
  // Marks can exist while their colours are switched off. The mark itself is restored either way,
  // the colours only when they were showing.
  const int shown = marking_;
  for (const CFK& key : keys) {
    const int row = list_->FindRowByKey(key);
    SPRowItem item;
    if (row < 0 || !list_->RowItem(row, item)) continue;
    item.mark = 1;
    list_->StoreRowItem(row, item);
    if (shown) {
      list_->SetCellBackColor(CSPList::kNameColumn, row, kMarkBack);
      list_->SetCellHighlightTextColor(CSPList::kNameColumn, row, kMarkHighlight);
    }
  }
}

// Changes only the colours of marked rows, never the marks, so they can be hidden and shown again.
// Afterwards it selects the given row, or the current one for kNoMarkedRow.
void StandardProtocolForm::MarkFoundRows(int on, int row) {
  if (!list_) return;
  CSPList& list = *list_;
  for (int i = 0; i < list.GetRowCount(); ++i) {
    SPRowItem item;
    if (list.GetCellText(0, i) == "U" || !list.RowItem(i, item) || !item.mark) continue;
    list.SetCellBackColor(CSPList::kNameColumn, i, on ? kMarkBack : FormColor(5));
    list.SetCellHighlightTextColor(CSPList::kNameColumn, i, on ? kMarkHighlight : GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  list.RepaintAll();
  const int target = row == kNoMarkedRow ? list.GetCurrentRow() : row;
  if (target < 0 || target >= list.GetRowCount()) return;
  list.MoveToCell(1, target);
  list.ClearSelection();
  list.SelectRange(0, target, 2, target);
}

void StandardProtocolForm::GotoMarkedRow(bool forward) {
  if (!marking_ || !list_ || list_->GetCurrentRow() < 0) return;
  CSPList& list = *list_;
  const int rows = list.GetRowCount(), current = list.GetCurrentRow();
  for (int step = 1; step <= rows; ++step) {
    // Wraps at both ends. With 5 rows, forward from row 4 gives (4 + 1) % 5 = 0, and backward from
    // row 0 gives (0 - 1 + 5) % 5 = 4. The last step returns to the starting row, so a single
    // marked row finds itself.
    const int row = forward ? (current + step) % rows : (current - step + rows) % rows;
    SPRowItem item;
    if (!list.RowItem(row, item) || !item.mark) continue;
    list.GotoRow(1, row);
    FocusList();
    return;
  }
}

void StandardProtocolForm::ToggleMarks() {
  marking_ = marking_ ? 0 : 1;
  MarkFoundRows(marking_, kNoMarkedRow);
}

// An id other than the six move buttons gives nullopt instead of a default direction.
std::optional<RowMoveButton> StandardProtocolMoveOf(int id) {
  switch (id) {
    case IDC_SP_TOP:
      return RowMoveButton::kTop;
    case IDC_SP_FAST_UP:
      return RowMoveButton::kFastUp;
    case IDC_SP_UP:
      return RowMoveButton::kUp;
    case IDC_SP_DOWN:
      return RowMoveButton::kDown;
    case IDC_SP_FAST_DOWN:
      return RowMoveButton::kFastDown;
    case IDC_SP_BOTTOM:
      return RowMoveButton::kBottom;
    default:
      return std::nullopt;
  }
}
