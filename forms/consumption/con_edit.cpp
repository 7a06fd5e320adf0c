// The in-place editing of the consumption list: which cells may be edited, the characters each takes,
// the start of an edit by typing, and the store, which checks the value, writes the position at once and
// records the edit as an undo step.

#include <algorithm>
#include <cstdlib>

#include "common/grid/grid_edit.h"
#include "common/numbers/food_amounts.h"
#include "consumption/con_codes.h"
#include "consumption/con_form.h"
#include "consumption/con_keys.h"
#include "consumption/con_list.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Takes an edit in the consumption list from the first key to the stored position. KindOfColumn
// decides what a cell may hold; OnBeginEdit sets the editor up, OnEditInput judges the characters,
// and both OnEditFinish and CommitEdit end in StoreEdit. They share editor_, editing_ and
// edit_start_value_, where -1 means that no start value is known. StoreEdit checks the value,
// changes the list's record, writes only the changed fields and pushes an undo step. Refused
// values leave the record untouched, and ReformatCell shows it again.
constexpr double kMaximumPortions = 999.9;
constexpr LONG kInfoTitle = 9100000;
constexpr LONG kLargeAmountTitle = 9300000;

CString EditorText(CWnd* editor) {
  CString text;
  if (editor) editor->GetWindowText(text);
  return text;
}

// The editor's key hook: the keys the form answers go to its key handler first.
int EditorKeyHook(UINT key, UINT flags, int character) {
  return static_cast<int>(MyTConEditControl(&key, 1, flags, character));
}

// Asks before an unusually large amount is taken; false leaves the stored amount.
bool ConfirmLargeAmount(double grams, const CString& food) {
  // Only an explicit yes takes the amount; No is the default button, so a hasty Enter does not.
  return KAMsgQuestionDefaultNo(T(kLargeAmountTitle), LargeFoodAmountQuestion(grams, food)) == IDYES;
}

}  // namespace

double PlausibleGramsOf(LONG days, LONG persons) {
  // Days and persons below 1 count as 1, so the limit never drops to 0: 0 days and 2 persons give
  // twice the daily amount.
  return kPlausibleGramsPerDay * std::max<LONG>(days, 1) * std::max<LONG>(persons, 1);
}

double NumberOfText(const CString& text) {
  CString copy = text;
  // atof is given a point whatever the settings use: with a decimal comma "12,5" becomes 12.5.
  // Text that does not start with a number gives 0.
  copy.Replace(SettingsDecimalChar(), '.');
  return std::atof(copy);
}

double GetWindowNumber(CWnd* window) { return window ? NumberOfText(EditorText(window)) : 0; }

CConList::EditKind CConList::KindOfColumn(int column) const {
  if (!form_) return EditKind::kNone;
  // The plot columns stand in front and shift the others: with 3 of them, popularity is column 9
  // and portions column 10.
  const int p = form_->PlotColumns();
  if (column == p + 6) return EditKind::kPopularity;
  if (column == p + 7) return EditKind::kPortions;
  if (column == form_->AmountColumn()) return EditKind::kGrams;
  // Asked only while the columns are shown, since otherwise the list does not have them.
  if (form_->ShowMinMax() && column == form_->MinimumColumn()) return EditKind::kMinimum;
  if (form_->ShowMinMax() && column == form_->MaximumColumn()) return EditKind::kMaximum;
  return EditKind::kNone;
}

// Returning 0 refuses the edit, for a column without a value, a protected protocol or a heading
// row; 1 lets it begin.
int CConList::OnBeginEdit(int column, int row, CWnd* editor) {
  const EditKind kind = KindOfColumn(column);
  if (kind == EditKind::kNone || !form_->Editable()) return 0;
  // A heading carries no values.
  if (GetCellText(0, row) == "U") return 0;
  SelectRow(row);
  // A popularity needs no number checker, because OnEditInput judges its single digit itself.
  if (kind == EditKind::kPopularity) {
    editor_ = editor;
    editing_ = 1;
    return 1;
  }
  // StoreEdit compares the new value with this one to recognise an edit that changed nothing.
  edit_start_value_ = NumberOfText(GetCellText(column, row));
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) {
    grid_editor->SetKeyHook(EditorKeyHook);
    grid_editor->SetNumberChecker(&CheckerOf(kind));
  }
  // These two mark the edit as running; whichever of CommitEdit and OnEditFinish comes first
  // clears them, so the text is stored once.
  editor_ = editor;
  editing_ = 1;
  return 1;
}

int CConList::OnEditInput(int column, int, CWnd* editor, UINT* character) {
  const EditKind kind = KindOfColumn(column);
  if (kind == EditKind::kNone || !character) return 0;
  if (kind != EditKind::kPopularity) {
    // The editor's checker has judged the character already.
    auto* grid_editor = dynamic_cast<CGridEditor*>(editor);
    if (grid_editor && grid_editor->NumberChecker()) return 1;
    return amount_edit::CheckEdit(CheckerOf(kind), editor, *character);
  }
  if (*character == CTestString::kBackspace) return 1;
  // The digit replaces whatever the cell held: one digit from 0 to 5.
  CString text = EditorText(editor);
  DWORD start = 0, end = 0;
  if (editor) editor->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Works out the text as it would be after the key. If the cell holds "3" and it is selected,
  // typing 4 gives "4", which is taken; with nothing selected "34" is too long and is refused.
  const int from = static_cast<int>(std::min(start, end)), to = static_cast<int>(std::max(start, end));
  const CString result = text.Left(from) + static_cast<char>(*character) + text.Mid(to);
  // Posted, so the text is selected after the key has been handled and the next digit replaces
  // this one.
  PostMessage(WM_USER, KM_CON_SELECT_EDIT_TEXT, static_cast<LPARAM>(editor ? editor->m_hWnd : 0));
  return result.GetLength() == 1 && result[0] >= '0' && result[0] <= '5' ? 1 : 0;
}

void CConList::OnGridChar(UINT* character, int type_result) {
  CFormList::OnGridChar(character, type_result);
  if (!form_ || !character || *character == '\t' || !form_->Editable()) return;
  const UINT key = *character;
  // Control characters such as Enter, Escape and Backspace start no edit.
  if (key < 32 || key == 127) return;
  const int row = GetCurrentRow();
  if (row < 0 || row >= GetRowCount()) return;
  // Typing in a cell that cannot be edited, such as the name, goes to the portions of the same
  // row.
  if (KindOfColumn(GetCurrentColumn()) == EditKind::kNone) MoveToCell(form_->CountColumn(), row);
  const EditKind kind = KindOfColumn(GetCurrentColumn());
  const bool digit = key >= '0' && key <= '9';
  if (kind == EditKind::kPopularity ? !(key >= '0' && key <= '5') : !(digit || key == '.' || key == ',' || key == '-'))
    return;
  edit_start_value_ = NumberOfText(GetCellText(GetCurrentColumn(), row));
  // The key is passed on so that the character that started the edit is not lost.
  EditCurrentCell(key);
}

// Starts with the typed key, or without one if key is 0, after reducing the selection to the
// current row.
void CConList::EditCurrentCell(UINT key) {
  const int row = GetCurrentRow();
  if (row < 0 || row >= GetRowCount()) return;
  ClearSelection();
  SelectRow(row);
  if (key)
    StartEditWithKey(key);
  else
    StartEdit();
}

int CConList::OnEditFinish(int column, int row, CWnd* editor) {
  const int result = CFormList::OnEditFinish(column, row, editor);
  // CommitEdit has already stored the text if editing_ is 0, so only the base class's result is
  // passed on.
  if (!editing_) return result;
  // Cleared before StoreEdit, which can show messages; a second finish arriving meanwhile stops at
  // the test above.
  editing_ = 0;
  editor_ = nullptr;
  if (StoreEdit(column, row, editor)) return 1;
  return result;
}

void CConList::OnEditCancel() {
  editing_ = 0;
  editor_ = nullptr;
  // Forgets the start value, so that the next edit is not compared with that of a cancelled one.
  edit_start_value_ = -1.0;
  if (form_ && GetCurrentColumn() == form_->PlotColumns() + 6) SelectRow(GetCurrentRow());
  RepaintAll();
}

// Ends the edit from outside the grid, as when a command needs the typed value first. Without a
// live editor window it only clears the state and returns 0.
int CConList::CommitEdit(int column, int row) {
  CWnd* editor = editor_;
  editor_ = nullptr;
  if (!editing_ || !editor || !editor->GetSafeHwnd()) {
    editing_ = 0;
    return 0;
  }
  editing_ = 0;
  const int result = StoreEdit(column, row, editor);
  // The grid's own finish must not store the editor's text a second time: the cell shows the record.
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor))
    grid_editor->CancelEdit();
  else
    editor->DestroyWindow();
  ReformatCell(column, row);
  return result;
}

// Returns 1 only when the value was written. The steps before the record is fetched judge the
// text; from the switch on, record, screen and store change together.
int CConList::StoreEdit(int column, int row, CWnd* editor) {
  const EditKind kind = KindOfColumn(column);
  if (!form_ || !editor || kind == EditKind::kNone) return 0;
  // Takes the number checker off the editor on every way out, the refusals included.
  struct Detach {
    CWnd* editor;
    ~Detach() {
      if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->SetNumberChecker(nullptr);
    }
  } detach{editor};
  CString text = EditorText(editor);
  text.Trim(" \t\n\r");
  const bool empty = text.IsEmpty();
  const CString title = T(kInfoTitle);
  double value = 0;
  if (kind == EditKind::kPopularity) {
    // An emptied popularity is not stored as 0: the editor gets the start value back.
    if (empty && edit_start_value_ != -1.0) {
      CString previous;
      previous.Format("%d", static_cast<int>(edit_start_value_));
      editor->SetWindowText(previous);
      return 0;
    }
    value = std::atoi(text);
  } else {
    value = GetWindowNumber(editor);
    // An unchanged value is only shown again. Zero and empty text go on, because for a limit they
    // can still change the empty mark.
    if (value == edit_start_value_ && value != 0 && !empty) {
      PostMessage(WM_USER, KM_CON_REFORMAT_CELL, MAKELPARAM(column, row));
      edit_start_value_ = -1.0;
      return 0;
    }
    CString message;
    if (kind == EditKind::kPortions) {
      if (value < 0)
        message = "Fehlerhafte Eingabe: " + FormatGrams(value) + " g\nDie kleinste zul\xE4ssige Anzahl ist 0.";
      else if (value > kMaximumPortions)
        message = "Die gr\xF6\xDFte zul\xE4ssige Anzahl ist " + FormatGrams(kMaximumPortions) + ".";
    } else {
      // Grams and limits share one check; an empty message means that the value is accepted.
      message = FoodAmountRefusal(value);
    }
    // A refused value leaves the cell showing what is stored.
    PostMessage(WM_USER, KM_CON_REFORMAT_CELL, MAKELPARAM(column, row));
    if (!message.IsEmpty()) {
      KAMsgInfo(title, message);
      edit_start_value_ = -1.0;
      return 0;
    }
  }
  edit_start_value_ = -1.0;

  CGridCell cell;
  ConsumptionRecord* record = GetRowRecord(row, &cell);
  if (!record) return 0;
  if (kind == EditKind::kPortions || kind == EditKind::kGrams) {
    // Portions are judged by their weight: 3 portions of 150 g are checked as 450 g. Declining
    // returns before the record is changed.
    const double grams = kind == EditKind::kGrams ? value : record->ServingWeight * value;
    if (grams > form_->PlausibleGrams() && !ConfirmLargeAmount(grams, GetCellText(form_->NameColumn(), row))) return 0;
  }
  if (record->ServingWeight <= 0)
    win::ShowMessageBox(0,
                        "Fehler, Portionsgr\xF6\xDF"
                        "e = 0",
                        "", MB_OK);
  ConsumptionRecord write;
  write.Key = record->Key;
  // Starts with no field flagged; each case below flags just what it changes, so other stored
  // fields are not overwritten.
  SetChangedFlags(write, 0);
  CUndoCellEdit entry;
  entry.owner = form_->ClientKeyRef();
  entry.food = record->Key;
  // Kept relative to the plot columns: portions in column 10 behind 3 plot columns are recorded as
  // 7.
  entry.offset = column - form_->PlotColumns();
  entry.base = form_->PlotColumns();
  entry.row = row;
  entry.extra_flag = form_->PortionColumn();
  entry.extra_count = form_->PortionColumns();
  entry.new_value = value;
  entry.new_mark = 1;
  entry.old_mark = 0;
  bool marks_changed = false;
  switch (kind) {
    case EditKind::kPortions:
      // The record's own value, not the rounded text of the cell, so that undo gives back what was stored.
      entry.old_value = record->Count;
      record->Count = value;
      CCellGrid::SetCellText(form_->AmountColumn(), row, AmountFromPortions(*record));
      write.Count = record->Count;
      write.Amount = record->Amount;
      // Portions and grams describe the same quantity, so an edit of either writes both.
      write.CountChanged = write.AmountChanged = 1;
      break;
    case EditKind::kGrams:
      entry.old_value = record->Amount;
      record->Amount = value;
      CCellGrid::SetCellText(form_->CountColumn(), row, PortionsFromAmount(*record));
      write.Count = record->Count;
      write.Amount = record->Amount;
      write.CountChanged = write.AmountChanged = 1;
      break;
    case EditKind::kMinimum:
    case EditKind::kMaximum: {
      // A limit with its empty mark: an emptied cell stores 0, marked empty.
      const bool minimum = kind == EditKind::kMinimum;
      // References let one branch serve both limits; they point into the list's record, so the
      // assignments below change it directly.
      double& limit = minimum ? record->Minimum : record->Maximum;
      LONG& blank = minimum ? record->MinimumBlank : record->MaximumBlank;
      entry.old_value = limit;
      entry.old_mark = blank;
      entry.new_mark = empty ? 1 : 0;
      // Emptying a cell that holds 0 leaves the value at 0 and only turns the mark from 0 to 1,
      // which still has to be undoable.
      marks_changed = entry.old_mark != entry.new_mark;
      limit = value;
      blank = entry.new_mark;
      (minimum ? write.Minimum : write.Maximum) = value;
      (minimum ? write.MinimumBlank : write.MaximumBlank) = entry.new_mark;
      (minimum ? write.MinimumChanged : write.MaximumChanged) = 1;
      break;
    }
    case EditKind::kPopularity:
      entry.old_value = record->Popularity;
      record->Popularity = write.Popularity = static_cast<LONG>(value);
      write.PopularityChanged = 1;
      break;
    case EditKind::kNone:
      return 0;
  }
  if (kind == EditKind::kPortions || kind == EditKind::kGrams) {
    // A value typed by hand has no formula and stays; a formula's value follows the new grams.
    form_->FollowFormulas(*record, write);
    form_->ShowMinMaxCells(row, *record);
    // Only a count of exactly 1 takes the singular; 0.5 and 0 take the plural.
    CCellGrid::SetCellText(form_->UnitColumn(), row, record->Count == 1.0 ? record->UnitSingular : record->UnitPlural);
    CCellGrid::RedrawCell(form_->UnitColumn(), row);
  }
  // The list's row and the form's position get the full record, while the write carries only the
  // flagged fields.
  SetRowRecord(row, *record);
  form_->SyncPosition(row, *record);
  form_->WritePosition(write);
  CMyUndRedoStepsCon& steps = form_->UndoSteps();
  // A step needs a real change of value or mark; a negative old value is never recorded.
  if (entry.old_value >= 0 && steps.IsRecording() && (entry.old_value != entry.new_value || marks_changed)) {
    CUndoStep step;
    step.cell = std::make_shared<CUndoCellEdit>(entry);
    steps.Push(std::move(step));
  }
  return 1;
}

void CConList::ReformatCell(int column, int row) {
  // The request can come by posted message, and the list may have become shorter by then.
  if (!form_ || row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  CString text;
  if (record && form_->ShowMinMax() && column == form_->MinimumColumn()) {
    // The mark, not the value, decides: a stored 0 is shown as a number, an emptied limit as an
    // empty cell.
    text = record->MinimumBlank ? CString() : FormatGrams(record->Minimum);
  } else if (record && form_->ShowMinMax() && column == form_->MaximumColumn()) {
    text = record->MaximumBlank ? CString() : FormatGrams(record->Maximum);
  } else if (record && KindOfColumn(column) == EditKind::kPopularity) {
    text.Format("%d", static_cast<int>(record->Popularity));
  } else if (record && KindOfColumn(column) == EditKind::kPortions) {
    // Portions and grams have no mark of their own, so 0 is shown as an empty cell.
    text = record->Count == 0 ? CString() : FormatGrams(record->Count);
  } else if (record && KindOfColumn(column) == EditKind::kGrams) {
    text = record->Amount == 0 ? CString() : FormatGrams(record->Amount);
  } else if (KindOfColumn(column) != EditKind::kNone) {
    // Without a record the cell's own text is all there is; it is read as a number and formatted
    // again.
    const double value = NumberOfText(GetCellText(column, row));
    text = value == 0 ? CString() : FormatGrams(value);
  } else {
    return;
  }
  CCellGrid::SetCellText(column, row, text);
  RedrawRow(row);
}
