/*
 * Runs the two grids of the client form's measured-value mode: the client's own values, with one
 * editable column, and the categories still free to choose. The fill methods read records for the
 * owner's session key, keep a copy per grid row and show its texts. A double-click stores the
 * row's category and unit as pending, and the assign or remove step writes the change and refills
 * both grids. An edit goes from character filter to parsing to writing, and the record changes
 * only after a successful write. The grids share two placement rectangles, so dragging a column in
 * one can narrow the other.
 */
#include "clients/cd_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "brunok/measured_values.h"
#include "common/numbers/quantity.h"
#include "controls/field_bindings.h"
#include "framework/ansi_literal.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kStartRows = 30;
constexpr int kRowHeadingWidth = 32;
constexpr int kValueColumn = 2;
constexpr int kMinColumnWidth = 32;
constexpr int kMaxNameWidth = 280;
// Highest reading accepted for either half of a blood pressure. It has to stay below 1000, because
// both halves are packed into one number with the lower one in the last three digits.
constexpr int kBloodPressureMax = 300;
constexpr COLORREF kFocusHighlight = RGB(255, 0, 255);

constexpr LONG kTextHint = 9100000;
constexpr LONG kTextModeOff = 15002067;  // "Messwerte >>"
constexpr LONG kTextModeOn = 15002068;   // "<< Messwerte"
// The form's own texts of its measured-value buttons and messages: the text table has no ids for them.
constexpr const char* kTextChooseOpen = "<< Messwerte auswählen"_ansi;
constexpr const char* kTextChooseClosed = "Messwerte auswählen >>"_ansi;
constexpr const char* kTextEditOpen = "<< Messwerte bearbeiten / neu anlegen";
constexpr const char* kTextEditClosed = "Messwerte bearbeiten / neu anlegen >>";
constexpr const char* kTextRemoveWithValues =
    "In anderen Terminen sind Indikatorwerte vorhanden, dennoch löschen?"_ansi;
constexpr const char* kTextUpperRange =
    "Der Wert für den oberen Blutdruck muss zwischen 0 und 300 liegen, der Wert der eingetragen soll liegt bei "_ansi;
constexpr const char* kTextLowerRange =
    "Der Wert für den unteren Blutdruck muss zwischen 0 und 300 liegen, der Wert der eingetragen soll liegt bei "_ansi;
constexpr const char* kTextBothReadings =
    "Der Blutdruck braucht einen oberen und einen unteren Wert, getrennt durch \"/\" (zum Beispiel 120/80).";
constexpr const char* kTextValueRefused = ":\n\nUnzulässige Eingabe: "_ansi;
constexpr const char* kTextValueRange = "\n\nErlaubt sind Werte von 0 bis 9999999,99.";

// The list's codes to itself (WM_USER, wParam).
constexpr WPARAM KM_RESTART_EDIT = 1;
// Both codes are posted, not sent, so they are handled after the edit callback that raised them
// has returned. KM_RESTART_EDIT carries the row in lParam.
constexpr WPARAM KM_CARET_TO_END = 2;

// Widths in the order of the headings set in Create: a hidden column, then name, value, unit and
// abbreviation. The selection list below has another order: name, abbreviation, unit.
constexpr int kAssignedWidths[] = {0, 162, 60, 64, 80};
constexpr int kFreeWidths[] = {162, 80, 64};

// Virtual keys of the number pad and the punctuation keys that start a value.
constexpr UINT kKeyNumpad0 = 0x60;
constexpr UINT kKeyNumpad9 = 0x69;
constexpr UINT kKeyDecimal = 0x6E;
constexpr UINT kKeyComma = 0xBC;
constexpr UINT kKeyPeriod = 0xBE;

bool IsKeyDown(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

char DecimalChar() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The number of a cell text, read with the decimal character of the settings; 0 for the empty text.
double TextNumber(CString text) {
  text.Replace(DecimalChar(), '.');
  return std::atof(text);
}

// The text, whole, as a number ("1,2,3" and "12a" are none); both '.' and ',' pass as the separator.
bool ParseNumber(CString text, double* value) {
  // Every comma becomes a point, so "1,2,3" turns into "1.2.3"; strtod stops at the second point
  // and the check for the end of the text fails. "12,5" is read to its end and gives 12.5.
  text.Replace(',', '.');
  text.Trim();
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end && *end == 0;
}

// A whole number of digits and blanks only ("12", " 80 "); empty and "1.5" are none.
bool ParseReading(CString text, int* value) {
  text.Trim();
  // Six characters at most keep atoi well inside the range of int; a number such as 999 passes
  // here and is turned down by the caller's limit. Trim takes outer blanks only, so "1 2" fails
  // the digit test.
  if (text.IsEmpty() || text.GetLength() > 6) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  *value = std::atoi(text);
  return true;
}

CString Concat(const char* a, const char* b, const char* c = "") {
  CString text(a);
  text += b;
  text += c;
  return text;
}

bool IsValueStartKey(UINT key) {
  return (key >= '0' && key <= '9') || (key >= kKeyNumpad0 && key <= kKeyNumpad9) || key == kKeyDecimal ||
         key == kKeyPeriod || key == kKeyComma;
}

// Turns a virtual key into the character that opens the edit: number pad key 0x63 gives '0' + 3,
// that is '3'. The digits of the main keyboard have key codes equal to their characters and pass
// through unchanged.
UINT ValueStartChar(UINT key) {
  if (key >= kKeyNumpad0 && key <= kKeyNumpad9) return '0' + (key - kKeyNumpad0);
  if (key == kKeyPeriod || key == kKeyDecimal) return '.';
  if (key == kKeyComma) return ',';
  return key;
}

// The category code and unit of a row's record.
template <typename Rows>
bool CategoryOf(const Rows& rows, int row, CString* code, LONG* unit) {
  // Grid row r belongs to rows[r], because Append adds to both and Clear empties both. Heading row
  // -1 and the blank rows a new grid starts with have no record; for them the outputs stay
  // untouched.
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  *code = rows[static_cast<std::size_t>(row)]->Category;
  *unit = rows[static_cast<std::size_t>(row)]->Unit;
  return true;
}

}  // namespace

// ---- CCDListBase ----

CCDListBase::CCDListBase(int list_id, CDMeasuredValues* values, int column_count)
    : CFormList(kStartRows, column_count, GetSysColor(COLOR_WINDOW)), list_id_(list_id), values_(values) {}

CCDListBase::~CCDListBase() = default;

// The part added to the column widths is constant, so a drag handler can work out a future width
// by subtracting the old column width and adding the new one. With 17-pixel scroll bars, columns
// of 162, 80 and 64 need 306 + 34 + 16 = 356.
int CCDListBase::NeededWidth() {
  int width = 2 * ScrollBarWidth() + 16;
  for (int c = 0; c < GetColumnCount(); ++c) width += GetColumnWidth(c);
  return width;
}

// An empty list still needs the height of its heading.
int CCDListBase::NeededHeight() { return GetRowCount() * GetDefaultRowHeight() + GetTopHeadingHeight(); }

void CCDListBase::OnGridSetup() {
  CFormList::OnGridSetup();
  font_ = std::make_unique<CFont>();
  font_->CreateFont(16, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
  SetDefaultFont(*font_);
  SetSideHeadingWidth(kRowHeadingWidth);
  SetVScrollWidth(ScrollBarWidth());
  // The grid is created with rows already in it, so these get their numbers here; later rows are
  // numbered as they are appended.
  for (int row = 0; row < GetRowCount(); ++row) NumberRow(row);
}

// Selection goes by whole rows: a move to another column would otherwise leave the selection to
// the cell, so it is cleared and the current row selected again.
void CCDListBase::OnColumnChanged(int, int) {
  ClearSelection();
  SelectRow(GetCurrentRow());
}

void CCDListBase::OnRowChanged(int, int new_row) {
  ClearSelection();
  SelectRow(new_row);
}

void CCDListBase::OnCellClick(int, int, int, RECT*, POINT*, int) { values_->TakeFocusId(list_id_); }

void CCDListBase::OnCellRightClick(int, int, int, RECT*, POINT*, int) { values_->TakeFocusId(list_id_); }

// Typed characters are ignored at grid level; CCDList2 opens its editor from the key-down handler
// instead.
void CCDListBase::OnGridChar(UINT*, int) {}

int CCDListBase::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  return CCellGrid::OnSortCompare(first, second);
}

int CCDListBase::OnPrepareEdit(int, int, RECT*, CGridCell*, DWORD*, int) { return 0; }

LRESULT CCDListBase::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A Windows timer repeats until it is killed. Killing it before the base class sees the message
  // makes each timer fire once, unless the handler sets it again.
  if (message == WM_TIMER) KillTimer(wparam);
  return CFormList::WindowProc(message, wparam, lparam);
}

// Applies the rectangle that the form's placement or a column drag left in the shared state. The
// old window rectangle is taken before the move, so that the form can repaint the strip the list
// has given up.
void CCDListBase::MoveToPlacement() {
  const RECT& place = list_id_ == kAssignedValuesListId ? values_->assigned_place_ : values_->unassigned_place_;
  CRect before;
  GetWindowRect(&before);
  MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
  width_ = place.right - place.left;
  height_ = place.bottom - place.top;
  values_->owner_->DrawListFrame(list_id_, 1);
  if (CWnd* form = values_->owner_->FormWindow()) {
    // GetWindowRect gives screen coordinates, while InvalidateRect expects those of the form's
    // client area.
    form->ScreenToClient(&before);
    form->InvalidateRect(&before, TRUE);
    form->UpdateWindow();
  }
}

// While editing is not allowed no key gets through, arrow keys included, as both key-down handlers
// return on 0. The owner receives the key by pointer, and CCDList2 goes on with whatever value it
// holds afterwards.
int CCDListBase::KeyAllowed(UINT* key) {
  MeasuredValueOwner* owner = values_->owner_;
  if (!owner->IsEditAllowed()) return 0;
  return owner->HandleKey(key, 0);
}

// ---- CCDList1 ----

CCDList1::CCDList1(CDMeasuredValues* values) : CCDListBase(kFreeCategoriesListId, values, 3) {}

CCDList1::~CCDList1() = default;

// Column -1 is the row heading, and the number shown is the zero-based row index. Twelve bytes
// hold any 32-bit int with its sign and the terminator.
void CCDListBase::NumberRow(int row) {
  char number[12];
  std::snprintf(number, sizeof number, "%d", row);
  SetCellText(-1, row, number);
}

int CCDListBase::AppendNumberedRow() {
  // The count before the append is the index of the new row.
  const int row = GetRowCount();
  AppendRow();
  NumberRow(row);
  return row;
}

void CCDListBase::EmptyRows() {
  for (int row = GetRowCount() - 1; row >= 0; --row)
    for (int c = 0; c < GetColumnCount(); ++c) SetCellText(c, row, "");
  // Rows are deleted from the last to the first, so the indexes still to be visited stay valid.
  for (int row = GetRowCount() - 1; row >= 0; --row) DeleteRow(row);
}

void CCDList1::Append(const AOZUI& entry) {
  const int row = AppendNumberedRow();
  // The list keeps its own copy, since FillUnassignedList has the entries it read released right
  // after the loop.
  rows_.push_back(std::make_unique<AOZUI>(entry));
  SetCellText(0, row, entry.Name);
  SetCellText(1, row, entry.Abbreviation);
  SetCellText(2, row, entry.UnitName);
}

void CCDList1::Clear() {
  rows_.clear();
  EmptyRows();
}

bool CCDList1::RowCategory(int row, CString* code, LONG* unit) { return CategoryOf(rows_, row, code, unit); }

int CCDList1::OnQueryColumnResize(int) {
  values_->owner_->DrawListFrame(list_id_, 0);
  return 1;
}

void CCDList1::OnColumnResizing(int column, int* width) {
  // The flag turns away a nested call while a drag step is being worked out.
  if (resizing_ || column < 0 || column > 2) return;
  resizing_ = 1;
  const int old_width = GetColumnWidth(column);
  // NeededWidth still counts the old column width at this point. With a need of 356, dragging
  // column 0 from 162 to 200 gives 394; a list starting at 10 would end at 404. If list 6001
  // starts at 420 and the spacing is 8, the limit is 412, so 200 is accepted and 220, ending at
  // 414, is put back to 162.
  const int new_total = NeededWidth() - old_width + *width;
  const RECT& place = values_->unassigned_place_;
  // The list must end a spacing unit left of list 6001.
  if (place.left + new_total > values_->assigned_place_.left - values_->owner_->SpacingUnit()) {
    *width = old_width;
  } else {
    values_->unassigned_place_.right = place.left + new_total;
  }
  resizing_ = 0;
}

void CCDList1::OnColumnResized(int, int*) {
  // The frame is drawn with 0 before the window moves; MoveToPlacement then draws it with 1 for
  // the new rectangle.
  values_->owner_->DrawListFrame(list_id_, 0);
  MoveToPlacement();
}

void CCDList1::OnCellDoubleClick(int, int row, RECT*, POINT*, int) {
  if (!values_->owner_->IsEditAllowed()) return;
  // Category and unit are copied into the pending fields because the assignment refills the lists
  // and destroys the row's record. A row without a record leaves the fields as they were.
  if (!RowCategory(row, &values_->pending_category_, &values_->pending_unit_)) return;
  values_->owner_->DrawListFrame(list_id_, 0);
  values_->AssignPendingCategory();
}

void CCDList1::OnGridKeyDown(UINT* key, int type_result) {
  if (!KeyAllowed(key)) return;
  CFormList::OnGridKeyDown(key, type_result);
}

int CCDList1::OnBeginEdit(int, int, CWnd*) { return 0; }

// ---- CCDList2 ----

CCDList2::CCDList2(CDMeasuredValues* values)
    : CCDListBase(kAssignedValuesListId, values, 5),
      value_format_(TRUE, -1, 9, "", "", kMaxMeasuredValue, 0, "0123456789") {}

CCDList2::~CCDList2() {
  // The editor holds a pointer to value_format_, a member that ends with this object, so the
  // pointer is withdrawn first. A checker set by someone else is left alone.
  if (Editor().NumberChecker() == &value_format_) Editor().SetNumberChecker(nullptr);
}

CString CCDList2::NumberText(double value) {
  char text[64];
  FormatQuantity(text, value, DecimalChar(), 9, 1);
  KNutCorrectFixedUnitFixedCommaText(text, 1);
  return text;
}

CString CCDList2::ValueText(const AOZUIV& entry) {
  // Blank sets a missing value apart from a stored 0: the first shows an empty cell, the second a
  // number.
  if (entry.Blank) return "";
  if (entry.Category == kBloodPressureCategory) {
    // Undoes the packing of ReadBloodPressure: 120080 / 1000 is 120 and 120080 % 1000 is 80, shown
    // as "120/80".
    const long both = static_cast<long>(entry.Value);
    char text[32];
    std::snprintf(text, sizeof text, "%ld/%ld", both / 1000, both % 1000);
    return text;
  }
  return NumberText(entry.Value);
}

void CCDList2::Append(const AOZUIV& entry) {
  const int row = AppendNumberedRow();
  // The copy kept here is the one StoreValue changes after a successful write. Column 0 gets no
  // text, as it has no width.
  rows_.push_back(std::make_unique<AOZUIV>(entry));
  SetCellText(1, row, entry.Name);
  SetCellText(2, row, ValueText(entry));
  SetCellText(3, row, entry.UnitName);
  SetCellText(4, row, entry.Abbreviation);
}

void CCDList2::Clear() {
  rows_.clear();
  EmptyRows();
}

bool CCDList2::RowCategory(int row, CString* code, LONG* unit) { return CategoryOf(rows_, row, code, unit); }

bool CCDList2::IsBloodPressureRow(int row) {
  CString code;
  LONG unit = -1;
  return RowCategory(row, &code, &unit) && code == kBloodPressureCategory;
}

int CCDList2::OnQueryColumnResize(int column) {
  // The name and value columns cannot be dragged by their own borders; the name column is resized
  // through the border of hidden column 0, handled in OnColumnResizing.
  if (column == 1 || column == 2) return 0;
  values_->owner_->DrawListFrame(list_id_, 0);
  return 1;
}

void CCDList2::OnColumnResizing(int column, int* width) {
  if (resizing_) return;
  resizing_ = 1;
  MeasuredValueOwner* owner = values_->owner_;
  RECT& place = values_->assigned_place_;
  RECT& free_place = values_->unassigned_place_;
  const int x1 = owner->RightColumnX();
  const int spacing = owner->SpacingUnit();
  if (column == 0) {
    // Column 0 stays hidden: dragging its border resizes the name column, which grows the list to the
    // left so that the value column keeps its place.
    const int dragged = *width;
    *width = 0;
    const int old_name = GetColumnWidth(1);
    // The name column loses what column 0 would have gained: a name width of 162 and a dragged
    // width of 41 give 162 - 41 + 1 = 122.
    const int new_name = old_name - dragged + 1;
    if (new_name >= kMinColumnWidth && new_name <= kMaxNameWidth) {
      // The left edge plus the name width is always x1 + 128, which is what holds the value column
      // still. With x1 at 400, a name width of 162 starts the list at 366 and one of 200 starts it
      // at 328.
      const int left = x1 + 128 - new_name;
      // How far the selection list, with its spacing, would reach into the new place. If it ends
      // at 350 with spacing 8, a left edge of 366 gives -8 and nothing has to move; a left edge of
      // 328 gives 30.
      const int overlap = free_place.right + spacing - left;
      if (overlap <= 0) {
        SetColumnWidth(1, new_name);
      } else if (!values_->selection_shown_ && values_->unassigned_.GetColumnWidth(0) - overlap >= kMinColumnWidth) {
        // The hidden selection list gives way.
        values_->unassigned_.SetColumnWidth(0, values_->unassigned_.GetColumnWidth(0) - overlap);
        // Continuing with an overlap of 30: the hidden list's name column shrinks from 162 to 132
        // and its right edge from 350 to 320, so 320 + 8 meets the new left edge of 328.
        free_place.right -= overlap;
        SetColumnWidth(1, new_name);
      }
      // Computed from the width the column really has now, so a refused drag yields the place that
      // belongs to the old width.
      place.left = x1 + 128 - GetColumnWidth(1);
      place.right = place.left + NeededWidth();
    }
  } else if (column == 3 || column == 4) {
    const int old_width = GetColumnWidth(column);
    // Right edge after the change, limited to x1 + 364 plus a scroll bar. With x1 at 400 and a
    // 17-pixel bar the limit is 781: a list from 366 that needs 411 ends at 777, so column 3 may
    // grow from 64 to 68 but not to 69. A refused width leaves the rectangle unchanged.
    const int right = place.left + NeededWidth() - old_width + *width;
    if (*width < kMinColumnWidth || right > x1 + 364 + ScrollBarWidth())
      *width = old_width;
    else
      place.right = right;
  } else {
    *width = GetColumnWidth(column);
  }
  resizing_ = 0;
}

// Both lists are moved, because a drag on column 0 may have narrowed the selection list as well.
void CCDList2::OnColumnResized(int, int*) {
  MoveToPlacement();
  values_->unassigned_.MoveToPlacement();
  values_->unassigned_.RepaintAll();
}

void CCDList2::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  if (row < 0) return;
  if (column == kValueColumn) {
    // StartEdit takes no cell and works on the current one, so the value cell must be made current
    // first.
    MoveToCell(kValueColumn, row);
    StartEdit();
    return;
  }
  // Outside the value column a double-click removes the category, but only while the selection
  // list is open and editing is allowed.
  if (!values_->selection_shown_ || !values_->owner_->IsEditAllowed()) return;
  if (!RowCategory(row, &values_->pending_category_, &values_->pending_unit_)) return;
  values_->owner_->DrawListFrame(list_id_, 0);
  values_->RemovePendingCategory();
}

void CCDList2::OnGridKeyDown(UINT* key, int type_result) {
  if (!KeyAllowed(key)) return;
  CFormList::OnGridKeyDown(key, type_result);
  const int row = GetCurrentRow();
  if (row < 0) return;
  // The base class may have moved to another column; the current cell is brought back to the value
  // column, so that a value key opens the editor there.
  if (GetCurrentColumn() != kValueColumn) MoveToCell(kValueColumn, row);
  // The key that starts the edit is passed on as its first character. Combinations with Ctrl are
  // left out, so that they do not open an editor.
  if (IsValueStartKey(*key) && !IsKeyDown(VK_CONTROL)) StartEditWithKey(ValueStartChar(*key));
}

int CCDList2::OnBeginEdit(int column, int row, CWnd* editor) {
  if (column != kValueColumn || !values_->owner_->IsEditAllowed() || row < 0 || row >= static_cast<int>(rows_.size()))
    return 0;
  CFormList::OnBeginEdit(column, row, editor);
  blood_pressure_edit_ = 0;
  // The state before the edit is remembered for two uses: Refuse puts the old text back, and
  // StoreValue compares against the old number. An empty cell reads as 0, which is why its
  // emptiness is kept separately.
  old_text_ = GetCellText(column, row);
  old_text_empty_ = old_text_.IsEmpty() ? 1 : 0;
  old_value_ = TextNumber(old_text_);
  edit_window_ = editor;
  values_->owner_->InstallEditKeys(editor);
  // Blood pressure gets no number checker, since its text contains a slash; OnEditInput filters
  // its characters by means of this flag.
  if (IsBloodPressureRow(row))
    blood_pressure_edit_ = 1;
  else
    Editor().SetNumberChecker(&value_format_);
  PostMessage(WM_USER, KM_CARET_TO_END, 0);
  return 1;
}

int CCDList2::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  if (!CFormList::OnEditInput(column, row, editor, character)) return 0;
  // Other values are checked by the value format the editor carries.
  if (column != kValueColumn || !blood_pressure_edit_) return 1;
  const UINT c = *character;
  if (c == CTestString::kBackspace || c == VK_DELETE) return 1;
  // strchr also finds the terminating zero of its string, so character 0 has to be excluded
  // explicitly.
  if (c > 0xFF || !std::strchr("0123456789/ ", static_cast<int>(c)) || c == 0) return 0;
  // Only one slash may stand in the text. It is looked for in what remains once the selection is
  // replaced: with the caret at the end of "120/80" a second slash is refused, with the whole text
  // selected it is accepted.
  if (c == '/') {
    CString text;
    editor->GetWindowText(text);
    DWORD start = 0, end = 0;
    editor->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // A '/' inside the selection goes with it.
    const CString kept = text.Left(static_cast<int>(start)) + text.Mid(static_cast<int>(end));
    if (kept.Find('/') >= 0) return 0;
  }
  return 1;
}

void CCDList2::OnEditCancel() {
  Editor().SetNumberChecker(nullptr);
  // Values below 0 mark that no edit is running; accepted values are never negative.
  old_value_ = -1.0;
  old_text_empty_ = -1;
  edit_window_ = nullptr;
}

bool CCDList2::ReadBloodPressure(int, const CString& text, double* value) {
  const int slash = text.Find('/');
  int upper = 0, lower = 0;
  // Without a slash, or with either side empty or not a whole number, the entry is refused. Blanks
  // around the readings are allowed: "120 / 80" gives 120 and 80.
  if (slash < 0 || !ParseReading(text.Left(slash), &upper) || !ParseReading(text.Mid(slash + 1), &lower)) {
    Refuse(-1, kTextBothReadings);
    return false;
  }
  char number[16];
  if (upper > kBloodPressureMax) {
    std::snprintf(number, sizeof number, "%d", upper);
    Refuse(-1, Concat(kTextUpperRange, number, "."));
    return false;
  }
  // With the lower reading at 300 or less, it fits the last three digits of the packed value: 120
  // and 80 become 120 * 1000 + 80 = 120080.
  if (lower > kBloodPressureMax) {
    std::snprintf(number, sizeof number, "%d", lower);
    Refuse(-1, Concat(kTextLowerRange, number, "."));
    return false;
  }
  *value = upper * 1000.0 + lower;
  return true;
}

bool CCDList2::ReadValue(int row, const CString& text, double* value) {
  if (IsBloodPressureRow(row)) return ReadBloodPressure(row, text, value);
  // The parse comes first, so the range is tested only on a number that was really read. Both ends
  // of the range, 0 and kMaxMeasuredValue, are accepted.
  if (!ParseNumber(text, value) || *value < 0 || *value > kMaxMeasuredValue) {
    // The message names the measured value and what was entered.
    CString message = rows_[static_cast<std::size_t>(row)]->Name;
    message += kTextValueRefused;
    message += text;
    message += kTextValueRange;
    Refuse(row, message);
    return false;
  }
  return true;
}

void CCDList2::Refuse(int, const CString& message) {
  KAMsgInfo(T(kTextHint), message);
  if (Editor().m_hWnd) Editor().SetWindowText(old_text_);
  // The edit is still being ended here, so reopening it is posted for later. The row is the grid's
  // current one, not the argument; WindowProc checks it again on arrival.
  PostMessage(WM_USER, KM_RESTART_EDIT, GetCurrentRow());
}

void CCDList2::StoreValue(int row, const CString& text, double value) {
  AOZUIV& entry = *rows_[static_cast<std::size_t>(row)];
  const LONG blank = text.IsEmpty() ? 1 : 0;
  CString shown = old_text_;
  // An unchanged number is not written. An empty old cell must be tested on its own, because it
  // was remembered as 0 and an entered 0 would look unchanged. An emptied cell is always written,
  // as value 0 with the blank flag set.
  if (value != old_value_ || old_text_empty_ == 1 || blank) {
    const LONG written = BrunokWriteIndikatorValue(&values_->owner_->SessionKey(), entry.Category, entry.Unit,
                                                   blank ? 0.0 : value, blank);
    // Only a result of 1 changes the record. After anything else the record stays as it was and
    // the cell returns to its old text.
    if (written == 1) {
      entry.Value = blank ? 0.0 : value;
      entry.Blank = blank;
      shown = ValueText(entry);
    }
  } else {
    shown = ValueText(entry);
  }
  // The editor's text becomes the cell's: the stored value as the list shows it, or the old one.
  if (Editor().m_hWnd) Editor().SetWindowText(shown);
}

int CCDList2::OnEditFinish(int column, int row, CWnd* editor) {
  if (column != kValueColumn || row < 0 || row >= static_cast<int>(rows_.size())) {
    Editor().SetNumberChecker(nullptr);
    return 1;
  }
  CString text;
  editor->GetWindowText(text);
  text.Trim();
  double value = 0;
  // Empty text is valid and means that the value is removed. When a text is refused, the 0
  // returned leaves before the remembered state is reset.
  if (!text.IsEmpty() && !ReadValue(row, text, &value)) return 0;
  {
    ProgrammaticChangeScope scope(values_->owner_->ProgrammaticChange());
    StoreValue(row, text, value);
  }
  // StoreValue has to run before this call, because the base class takes over the editor's text,
  // which by then is the stored or the restored one.
  CFormList::OnEditFinish(column, row, editor);
  Editor().SetNumberChecker(nullptr);
  old_value_ = -1.0;
  old_text_empty_ = -1;
  edit_window_ = nullptr;
  return 1;
}

LRESULT CCDList2::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER && wparam == KM_RESTART_EDIT) {
    const int row = static_cast<int>(lparam);
    // The list may have been refilled or emptied since the message was posted, and GetCurrentRow
    // can have given -1, so the row is checked before the edit starts.
    if (row >= 0 && row < GetRowCount()) StartEditAt(kValueColumn, row);
    return 0;
  }
  if (message == WM_USER && wparam == KM_CARET_TO_END) {
    if (Editor().m_hWnd) {
      const int end = Editor().GetWindowTextLength();
      Editor().SetSel(end, end);
    }
    return 0;
  }
  return CCDListBase::WindowProc(message, wparam, lparam);
}

// ---- CDMeasuredValues ----

CDMeasuredValues::CDMeasuredValues(MeasuredValueOwner* owner) : owner_(owner), assigned_(this), unassigned_(this) {}

CDMeasuredValues::~CDMeasuredValues() { ClearMeasuredValueLists(); }

// Creates both grids as hidden children of the form, whose window must already exist. Returns 0 if
// either grid cannot be created; if the second one fails, the first remains.
int CDMeasuredValues::Create(const RECT& rect) {
  CWnd* form = owner_->FormWindow();
  if (!assigned_.CreateGrid(WS_CHILD | WS_VISIBLE, rect, form, kAssignedValuesListId)) return 0;
  assigned_.ShowWindow(SW_HIDE);
  if (!unassigned_.CreateGrid(WS_CHILD | WS_VISIBLE, rect, form, kFreeCategoriesListId)) return 0;
  unassigned_.ShowWindow(SW_HIDE);
  const char* assigned_headings[] = {"", "Messwert", "Menge", "Einheit", "Abbk."};
  for (int c = 0; c < 5; ++c) {
    assigned_.SetColumnWidth(c, kAssignedWidths[c]);
    assigned_.SetCellText(c, -1, assigned_headings[c]);
  }
  const char* free_headings[] = {"Messwert", "Abbk.", "Einheit"};
  for (int c = 0; c < 3; ++c) {
    unassigned_.SetColumnWidth(c, kFreeWidths[c]);
    unassigned_.SetCellText(c, -1, free_headings[c]);
  }
  return 1;
}

// Each button is made wide enough for the longer of its two captions, so switching the caption
// needs no new size. Captions of 150 and 154 pixels give a width of 154 + 16 = 170; position and
// height stay.
void CDMeasuredValues::FitButtonsToCaptions() {
  CWnd* form = owner_->FormWindow();
  if (!form) return;
  // The push button's border and a little air on either side of its caption.
  constexpr int kCaptionPadding = 16;
  CClientDC dc(form);
  for (const auto& [id, open, closed] : {std::tuple{kChooseValuesButtonId, kTextChooseOpen, kTextChooseClosed},
                                         std::tuple{kEditValuesButtonId, kTextEditOpen, kTextEditClosed}}) {
    const HWND button = ::GetDlgItem(form->m_hWnd, id);
    if (!button) continue;
    // WM_GETFONT returns null for a button that uses the system font; the text is then measured in
    // the device context's own font.
    const HFONT font = reinterpret_cast<HFONT>(::SendMessage(button, WM_GETFONT, 0, 0));
    CFont* old = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
    const int width = static_cast<int>(std::max(dc.GetTextExtent(open).cx, dc.GetTextExtent(closed).cx));
    // The old font goes back into the device context before the next button is measured.
    if (old) dc.SelectObject(old);
    const CRect place = owner_->Controls().Place(id);
    owner_->Controls().Move(id, place.left, place.top, width + kCaptionPadding, gui::ControlLayer::kKeepSize);
  }
}

void CDMeasuredValues::OnMeasuredValuesButton() {
  mode_ = !mode_;
  RefreshMeasuredValueArea();
  if (CWnd* form = owner_->FormWindow()) {
    if (CWnd* button = form->GetDlgItem(kMeasuredValuesButtonId)) button->Invalidate();
    form->Invalidate();
    form->UpdateWindow();
    if (!mode_) {
      owner_->Controls().Focus(kMeasuredValuesButtonId);
      return;
    }
  }
  // An empty assigned list cannot take the focus, so it goes to the selection list, which
  // RefreshMeasuredValueArea opens when the client has no categories.
  if (assigned_.GetRowCount() > 0)
    FocusAssignedList();
  else
    FocusUnassignedList();
}

void CDMeasuredValues::RefreshMeasuredValueArea() {
  if (mode_) {
    // A client without any assigned category gets the selection list opened; otherwise the list
    // keeps the state it had.
    if (BrunokGetNumIndiKatAndUnitsForClientSelect(&owner_->SessionKey(), 0) == 0) selection_shown_ = 1;
    owner_->SetButtonCaption(kMeasuredValuesButtonId, T(kTextModeOn));
    // A list opened by itself says so on its button.
    owner_->Controls().SetText(kChooseValuesButtonId, selection_shown_ ? kTextChooseOpen : kTextChooseClosed);
    owner_->ShowDetailControls(0);
    owner_->DrawModeFrames();
    owner_->PlaceMeasuredValueArea();
    assigned_.ShowWindow(SW_SHOW);
    owner_->Controls().Show(kChooseValuesButtonId, true);
    if (KTGetNewFeatures()) owner_->Controls().Show(kEditValuesButtonId, true);
    owner_->DrawListFrame(kFreeCategoriesListId, selection_shown_);
    unassigned_.ShowWindow(selection_shown_ ? SW_SHOW : SW_HIDE);
  } else {
    // Switching off runs the other way round: the lists and their buttons go first, then the
    // detail controls return and the frames are drawn for the mode now in force.
    owner_->DrawListFrame(kFreeCategoriesListId, 0);
    assigned_.ShowWindow(SW_HIDE);
    unassigned_.ShowWindow(SW_HIDE);
    owner_->Controls().Show(kChooseValuesButtonId, false);
    owner_->Controls().Show(kEditValuesButtonId, false);
    owner_->SetButtonCaption(kMeasuredValuesButtonId, T(kTextModeOff));
    owner_->ShowDetailControls(1);
    owner_->PlaceMeasuredValueArea();
    owner_->DrawModeFrames();
  }
  assigned_.RepaintAll();
}

void CDMeasuredValues::ShowSelectionList(int show) {
  selection_shown_ = show;
  owner_->Controls().SetText(kChooseValuesButtonId, show ? kTextChooseOpen : kTextChooseClosed);
  if (show) {
    unassigned_.ShowWindow(SW_SHOW);
    owner_->DrawListFrame(kFreeCategoriesListId, 1);
    FocusUnassignedList();
  } else {
    owner_->DrawListFrame(kFreeCategoriesListId, 0);
    unassigned_.ShowWindow(SW_HIDE);
    // With no assigned values this sends the focus to the mode button instead of the list.
    FocusAssignedList();
  }
}

void CDMeasuredValues::OnChooseButton() { ShowSelectionList(!selection_shown_); }

void CDMeasuredValues::OnEditListButton() {
  edit_list_ = !edit_list_;
  owner_->Controls().SetText(kEditValuesButtonId, edit_list_ ? kTextEditOpen : kTextEditClosed);
}

// Closes the selection list and resets both captions but leaves the mode and the assigned list as
// they are; ForceModeOff is the one that also ends the mode.
void CDMeasuredValues::ResetMeasuredValueSelection() {
  selection_shown_ = 0;
  edit_list_ = 0;
  owner_->Controls().SetText(kChooseValuesButtonId, kTextChooseClosed);
  owner_->Controls().SetText(kEditValuesButtonId, kTextEditClosed);
  owner_->DrawListFrame(kFreeCategoriesListId, 0);
  unassigned_.ShowWindow(SW_HIDE);
}

// Null clears both lists; a pointer to one of them clears just that one.
void CDMeasuredValues::ClearMeasuredValueLists(CFormList* list) {
  if (!list || list == &assigned_) assigned_.Clear();
  if (!list || list == &unassigned_) unassigned_.Clear();
}

void CDMeasuredValues::FillUnassignedList() {
  ProgrammaticChangeScope scope(owner_->ProgrammaticChange());
  ClearMeasuredValueLists(&unassigned_);
  CPointerArray entries;
  BrunokGetIndiKatAndUnitsForClientNotSel(&owner_->SessionKey(), &entries);
  for (int i = 0; i < entries.GetSize(); ++i) unassigned_.Append(*static_cast<const AOZUI*>(entries.GetAt(i)));
  // The entries belong to the pointer array until this call; the list has already copied them.
  BrunokRemoveAllAOZUI(&entries);
  if (unassigned_.GetRowCount() > 0) unassigned_.MoveToRow(0);
  // The height depends on the row count, so it is taken after filling and before the area is
  // placed.
  unassigned_height_ = unassigned_.NeededHeight();
  owner_->PlaceMeasuredValueArea();
  unassigned_.RepaintAll();
}

void CDMeasuredValues::FillAssignedList() {
  ProgrammaticChangeScope scope(owner_->ProgrammaticChange());
  ClearMeasuredValueLists(&assigned_);
  CAOZIUV entries;
  BrunokGetIndiKatAndUnitsForClientSelect(&owner_->SessionKey(), &entries, 0);
  for (int i = 0; i < entries.GetSize(); ++i) assigned_.Append(*static_cast<const AOZUIV*>(entries.GetAt(i)));
  if (assigned_.GetRowCount() > 0) assigned_.MoveToCell(kValueColumn, 0);
  owner_->DrawListFrame(kAssignedValuesListId, 0);
  // Updated after the rows are in and before placement, as for the selection list.
  assigned_height_ = assigned_.NeededHeight();
  owner_->PlaceMeasuredValueArea();
  assigned_.RepaintAll();
}

void CDMeasuredValues::AssignPendingCategory() {
  if (pending_category_.IsEmpty()) return;
  BrunokSetIndiKatToClient(&owner_->SessionKey(), pending_category_, pending_unit_);
  // The category leaves one list and enters the other, so both are read again. The pending fields
  // are emptied afterwards, which makes a repeated call do nothing.
  FillUnassignedList();
  FillAssignedList();
  pending_category_ = "";
  pending_unit_ = -1;
}

void CDMeasuredValues::RemovePendingCategory() {
  if (pending_category_.IsEmpty()) return;
  const CFK& key = owner_->SessionKey();
  int allowed = BrunokCanDelIndiKatFromClient(&key, pending_category_, pending_unit_) == 1;
  // The user is asked only if the category cannot be removed without further ado; any answer but
  // Yes keeps it.
  if (!allowed) allowed = KAMsgQuestion0(T(kTextHint), kTextRemoveWithValues) == IDYES;
  if (owner_->current_control_id_ != kAssignedValuesListId) {
    owner_->previous_control_id_ = owner_->current_control_id_;
    owner_->current_control_id_ = kAssignedValuesListId;
  }
  // Read before the refill, which makes row 0 current. After a removal the row above is chosen: 3
  // becomes 2, and 0 stays 0. If the user declines, the row does not change.
  int row = assigned_.GetCurrentRow();
  if (allowed) {
    BrunokDelIndiKatFromClient(&key, pending_category_, pending_unit_);
    FillUnassignedList();
    FillAssignedList();
    row = std::max(row - 1, 0);
  }
  pending_category_ = "";
  pending_unit_ = -1;
  if (CWnd* form = owner_->FormWindow()) form->PostMessage(WM_USER, KM_SELECT_VALUE_ROW, row);
}

void CDMeasuredValues::TakeFocusId(int list_id) {
  if (owner_->current_control_id_ != list_id) {
    owner_->previous_control_id_ = owner_->current_control_id_;
    owner_->current_control_id_ = list_id;
    // The ids are switched before the control that lost the focus is repainted. Both lists are
    // then recoloured, since one may gain the focus colour while the other loses it.
    owner_->RepaintControl(owner_->previous_control_id_);
  }
  UpdateListSelectionColour(&assigned_);
  UpdateListSelectionColour(&unassigned_);
  (list_id == kAssignedValuesListId ? static_cast<CCDListBase&>(assigned_) : unassigned_).SetFocus();
}

void CDMeasuredValues::FocusAssignedList() {
  if (assigned_.GetRowCount() == 0) {
    owner_->Controls().Focus(kMeasuredValuesButtonId);
    return;
  }
  TakeFocusId(kAssignedValuesListId);
}

void CDMeasuredValues::FocusUnassignedList() {
  if (unassigned_.GetCurrentRow() < 0) unassigned_.ClearSelection();
  TakeFocusId(kFreeCategoriesListId);
}

void CDMeasuredValues::UpdateListSelectionColour(CFormList* list) {
  const int list_id = list == &assigned_ ? kAssignedValuesListId : kFreeCategoriesListId;
  const COLORREF colour = FormHasFocusId(list_id) ? kFocusHighlight : GetSysColor(COLOR_HIGHLIGHT);
  // Covers all three columns of the selection list but only the first four of the assigned list,
  // whose abbreviation column keeps its highlight colour.
  const int columns = std::min(list->GetColumnCount(), 4);
  for (int row = 0; row < list->GetRowCount(); ++row)
    for (int c = 0; c < columns; ++c) list->SetCellHighlightBackColor(c, row, colour);
  // Redrawing the current row is enough, because the highlight colour shows only on selected cells
  // and the selection follows the current row.
  if (list->GetCurrentRow() >= 0) list->RedrawRow(list->GetCurrentRow());
}

void CDMeasuredValues::SelectValueRow(int row) {
  // A removal may leave the list empty, in which case even row 0 is out of range and nothing is
  // selected.
  if (row < 0 || row >= assigned_.GetRowCount()) return;
  assigned_.ClearSelection();
  for (int r = 0; r < assigned_.GetRowCount(); ++r)
    for (int c = 0; c < 4; ++c) assigned_.SetCellHighlightBackColor(c, r, kFocusHighlight);
  assigned_.MoveToCell(kValueColumn, row);
  // Cleared once more after the move, so that just the requested row ends up selected.
  assigned_.ClearSelection();
  assigned_.SelectRow(row);
  assigned_.RepaintAll();
  assigned_.SetFocus();
}

// Resets the flags and hides both grids without touching captions, frames or detail controls;
// those are brought up to date by RefreshMeasuredValueArea.
void CDMeasuredValues::ForceModeOff() {
  mode_ = 0;
  selection_shown_ = 0;
  edit_list_ = 0;
  assigned_.ShowWindow(SW_HIDE);
  unassigned_.ShowWindow(SW_HIDE);
}
