/*
 * Shows hits in a grid that sorts by a clicked heading and passes Enter, Esc, F3 and double clicks
 * to the owning dialog. A heading click flips the directions, turns a date column into numbers,
 * sorts through OnSortCompare and turns the numbers back into dates. The owner sets the column
 * count first, then calls InitSortState and only then SetColumnName; until InitSortState has run,
 * the comparison treats all rows as equal.
 */
#include "search/result_grid.h"

#include <cstdlib>
#include <string>

#include "common/grid/grid_cell.h"
#include "gui/gdi.h"
#include "gui_controls/dialog.h"
#include "zentor/zentor.h"

namespace {

constexpr int kHeadingPressed = 4096;
constexpr int kHeadingReleased = 8192;

// A decimal integer with nothing around it: what DateColumnToSerial writes.
bool IsSerial(const CString& text, long long* value) {
  const std::string s = text.str();
  // Twelve characters at most keep the value far inside the range of atoll. "-5" passes, while "",
  // "-" and "+5" do not.
  if (s.empty() || s.size() > 12) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] >= '0' && s[i] <= '9') && !(i == 0 && s[i] == '-' && s.size() > 1)) return false;
  *value = std::atoll(s.c_str());
  return true;
}

// The C time of a German date text, -1 when the text is no date the calendar gives back as it stands.
LONG DateSerial(const CString& text) {
  // The text must survive the way to a C time and back unchanged. If 31.02.2020 were taken as
  // 02.03.2020, the texts would differ and the result would be -1; dates with a negative C time
  // are refused as well.
  const CString trimmed = CString(text).Trim();
  if (trimmed.IsEmpty()) return -1;
  const LONG serial = ZentorGetGerCTimeString(trimmed.c_str());
  if (serial < 0) return -1;
  const char* back = ZentorGetGerDateFromCTime(serial);
  return back && trimmed == CString(back) ? serial : -1;
}

// Hands the text of each readable cell to change and writes the cell back only if that returns
// true, so other cells stay untouched. A null grid or a column out of range does nothing.
template <typename Change>
void ChangeColumn(int column, CCellGrid* grid, Change change) {
  if (!grid || column < 0 || column >= grid->GetColumnCount()) return;
  for (int row = 0; row < grid->GetRowCount(); ++row) {
    CGridCell cell;
    if (grid->GetCellRaw(column, row, &cell) != 0) continue;
    CString text = cell.GetText();
    if (!change(text)) continue;
    cell.SetText(text.c_str());
    grid->SetCell(column, row, &cell);
  }
}

}  // namespace

void DateColumnToSerial(int column, CCellGrid* grid) {
  ChangeColumn(column, grid, [](CString& text) {
    const LONG serial = DateSerial(text);
    if (serial < 0) return false;
    text = CString(std::to_string(serial).c_str());
    return true;
  });
}

void SerialColumnToDate(int column, CCellGrid* grid) {
  ChangeColumn(column, grid, [](CString& text) {
    long long serial = 0;
    // Keeps the value inside a 32-bit LONG before the cast.
    if (!IsSerial(text, &serial) || serial < 0 || serial > 0x7FFFFFFF) return false;
    const char* date = ZentorGetGerDateFromCTime(static_cast<LONG>(serial));
    if (!date || !*date) return false;
    text = date;
    return true;
  });
}

CResultGrid::CResultGrid(ResultGridOwner* result_dialog, ResultGridOwner* progress_dialog, COLORREF background)
    : result_dialog_(result_dialog), progress_dialog_(progress_dialog), background_(background) {}

CResultGrid::~CResultGrid() = default;

// Drops all names and directions, so it has to be called again, and the names set again, whenever
// the column count changes.
int CResultGrid::InitSortState() {
  const int count = GetColumnCount();
  directions_.assign(static_cast<std::size_t>(count), 1);
  names_.assign(static_cast<std::size_t>(count), nullptr);
  return count;
}

// Only the pointer is stored; the text must stay valid as long as the grid may show it.
void CResultGrid::SetColumnName(int column, const char* name) {
  if (column >= 0 && column < static_cast<int>(names_.size())) names_[static_cast<std::size_t>(column)] = name;
}

const char* CResultGrid::ColumnName(int column) const {
  if (column < 0 || column >= static_cast<int>(names_.size())) return nullptr;
  return names_[static_cast<std::size_t>(column)];
}

void CResultGrid::OnGridSetup() {
  CGridCell cell;
  GetDefaultCell(&cell);
  cell.SetBackColor(background_);
  SetDefaultCell(&cell);
  // The grid receives just the handle, so the font object is held in font_ for the grid's
  // lifetime.
  font_ = std::make_unique<CFont>();
  font_->CreateFont(16, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH, "Arial");
  SetDefaultFont(static_cast<HFONT>(font_->GetSafeHandle()));
  SetRowCount(0);
  SetColumnCount(5);
  SetHighlightRow(1);
  SetSideHeadingWidth(0);
}

// Row -1 is the heading. UpdateWindow paints the border at once, before a sort starts, and the
// focus goes back to the grid so that it gets the keys.
void CResultGrid::SetHeadingBorder(int column, int style) {
  CGridCell cell;
  if (GetCellRaw(column, -1, &cell) == 0) {
    cell.SetBorderStyle(style);
    SetCell(column, -1, &cell);
  }
  TopHeading().Invalidate();
  TopHeading().UpdateWindow();
  SetFocus();
}

// Pressing only changes the border; the sort comes with the release.
void CResultGrid::OnTopHeadingClick(int column, int down) {
  if (column < 0 || column >= GetColumnCount()) return;
  if (down) {
    SetHeadingBorder(column, kHeadingPressed);
    return;
  }
  SetHeadingBorder(column, kHeadingReleased);
  const bool dates = column == date_column_;
  if (!directions_.empty()) {
    // All columns flip together, not just the clicked one: from +1, a first click on any column
    // sorts with -1, and a click on another column then sorts with +1. Rewriting the plain names
    // also removes the marker of the previous column.
    for (std::size_t c = 0; c < directions_.size(); ++c) {
      directions_[c] = -directions_[c];
      if (names_[c]) SetCellText(static_cast<int>(c), -1, names_[c]);
    }
    // Null for a column beyond names_, which has the size of directions_, so the index below stays
    // in range.
    if (const char* name = ColumnName(column)) {
      const char* marker = directions_[static_cast<std::size_t>(column)] < 0 ? " >" : " <";
      SetCellText(column, -1, (CString(name) + marker).c_str());
    }
  }
  if (dates) DateColumnToSerial(column, this);
  // OnSortCompare is called from within SortByColumn and learns column and date mode only through
  // these two members, which are reset right after the sort.
  sort_column_ = column;
  sorting_serials_ = dates;
  SortByColumn(column);
  sorting_serials_ = false;
  sort_column_ = -1;
  if (dates) SerialColumnToDate(column, this);
  InvalidateAll();
  MoveToCell(column, GetCurrentRow());
}

int CResultGrid::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  if (directions_.empty()) return 0;
  // The column being sorted, not the current one: the current cell moves there only after the sort.
  if (sort_column_ < 0 || sort_column_ >= static_cast<int>(directions_.size())) return 0;
  const int direction = directions_[static_cast<std::size_t>(sort_column_)];
  // Compared as numbers, since as text "86400" would come after "172800". With direction -1 the
  // result 86400 < 172800 turns from -1 into 1.
  if (sorting_serials_ && first && second) {
    long long a = 0, b = 0;
    const bool number_a = IsSerial(first->GetText(), &a);
    const bool number_b = IsSerial(second->GetText(), &b);
    if (number_a && number_b) return (a > b ? 1 : a < b ? -1 : 0) * direction;
    // A cell without a date sorts before every date.
    if (number_a != number_b) return (number_a ? 1 : -1) * direction;
  }
  return CCellGrid::OnSortCompare(first, second) * direction;
}

// A hit only starts the owner's timer, and a further double click restarts the timer of the same
// id. Headings and places outside the rows go to the base class.
void CResultGrid::OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) {
  if (column >= 0 && column < GetColumnCount() && row >= 0 && row < GetRowCount()) {
    ResultGridOwner* owner = Owner();
    if (owner && !owner->DoubleClickGuard())
      if (CDialog* dialog = owner->OwnerDialog()) dialog->SetTimer(kResultGridTimer, kResultGridTimerDelay);
    return;
  }
  if (type_result != kCellTypeHandled) CCellGrid::OnCellDoubleClick(column, row, rect, point, type_result);
}

// Without an owning dialog all keys go to the base class. After a key that ends the dialog the
// method returns at once and leaves the grid alone.
void CResultGrid::OnGridKeyDown(UINT* key, int type_result) {
  ResultGridOwner* owner = Owner();
  CDialog* dialog = owner ? owner->OwnerDialog() : nullptr;
  if (dialog && key) {
    switch (*key) {
      case VK_RETURN:
        // Through the owner's OK, so that the hit is stored as with the button.
        dialog->OnOK();
        return;
      case VK_ESCAPE:
        dialog->EndDialog(IDCANCEL);
        return;
      case VK_F3:
        dialog->EndDialog(kResultGridNewSearch);
        return;
      default:
        break;
    }
  }
  CCellGrid::OnGridKeyDown(key, type_result);
}
