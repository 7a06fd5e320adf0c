// The "SysDateTimePick32" class, its drop-down calendar and its wrapper.

#include "gui_controls/date_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control_support.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog.h"
#include "procedures.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace gui::controls {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The month is tested before DaysIn uses it as an index. The weekday and the milliseconds are not
// looked at; the picker works out the weekday itself.
bool ValidDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysIn(t.wMonth, t.wYear) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Sunday 0, as the record counts.
WORD DayOfWeek(const SYSTEMTIME& t) {
  int y = t.wYear, m = t.wMonth;
  // Zeller's formula counts January and February as months 13 and 14 of the year before, which
  // puts the leap day at the end.
  if (m < 3) {
    m += 12;
    --y;
  }
  const int k = y % 100, j = y / 100;
  // For 1 January 2000, m is 13, k 99 and j 19: 1 + 36 + 99 + 24 + 4 + 95 = 259, and 259 % 7 = 0,
  // a Saturday. The return turns that into 6, with Sunday as 0.
  const int h = (t.wDay + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
  return static_cast<WORD>((h + 6) % 7);
}

// Cuts the text to fit and ends it with a null, then returns the characters copied without it: a
// size of 5 turns "01.01.2000" into "01.0" and gives 4.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  const size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return static_cast<LRESULT>(length);
}

// Keeps the state of one picker: the stored time, the part being edited and the digits typed for
// it. Keys, digits and the calendar's choice reach time_ through Change, which checks the value
// and notifies the parent, while DTM_SETSYSTEMTIME stores a value without notifying. The calendar
// is a separate popup that Drop makes and that reports back with kCalendarChosen and
// kCalendarClosed.
class DateTimeProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    window_ = window;
    switch (message) {
      case WM_CREATE:
        time_.wYear = 2000;
        time_.wMonth = 1;
        time_.wDay = 1;
        time_.wDayOfWeek = DayOfWeek(time_);
        return 0;
      case WM_GETDLGCODE:
        // While the calendar is down, Return and Escape are its keys.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (Dropped() ? DLGC_WANTALLKEYS : 0u);
      case WM_DESTROY:
        // The calendar belongs to the top-level window, not to the picker, so it must be destroyed
        // here or it would outlive the picker. It may already be gone with its owner.
        if (calendar_ && ::IsWindow(calendar_)) ::DestroyWindow(calendar_);
        calendar_ = 0;
        return 0;
      case DTM_GETMONTHCAL:
        return Dropped() ? static_cast<LRESULT>(calendar_) : 0;
      case kCalendarChosen:
        if (const auto* chosen = reinterpret_cast<const SYSTEMTIME*>(lparam)) {
          // The calendar gives the date; hour, minute and second stay as they were.
          SYSTEMTIME t = time_;
          t.wYear = chosen->wYear, t.wMonth = chosen->wMonth, t.wDay = chosen->wDay;
          Change(t);
        }
        return 0;
      case kCalendarClosed:
        dropped_ = false;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_SYSKEYDOWN:
        // Alt+Down opens the calendar, as its button does.
        if (wparam == VK_DOWN && !TimeFormat()) {
          Drop(!Dropped());
          return 0;
        }
        return Default(window, message, wparam, lparam);
      case DTM_GETSYSTEMTIME:
        // A null pointer merely asks for the state. The answer is GDT_VALID each time, as this
        // picker has no empty state.
        if (auto* out = reinterpret_cast<SYSTEMTIME*>(lparam)) *out = time_;
        return GDT_VALID;
      case DTM_SETSYSTEMTIME: {
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lparam);
        if (!in || !ValidDate(*in)) return FALSE;
        time_ = *in;
        time_.wDayOfWeek = DayOfWeek(time_);
        typed_ = 0;
        ::InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      }
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE:
        // The calendar's own click may take the focus; anything else closes it.
        if ((message == WM_KILLFOCUS && static_cast<HWND>(wparam) != calendar_) || (message == WM_ENABLE && !wparam))
          Drop(false);
        // A half-typed part is given up when the focus changes; what Digit has stored so far
        // stays.
        typed_ = 0;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      case WM_LBUTTONDOWN: {
        ::SetFocus(window);
        if (DropButton().PtInRect(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)))) {
          Drop(!Dropped());
          return 0;
        }
        // The part under the mouse takes the input.
        const int clicked = FieldAt(GET_X_LPARAM(lparam));
        if (clicked != field_ || typed_) {
          field_ = clicked;
          typed_ = 0;
          ::InvalidateRect(window, nullptr, TRUE);
        }
        ::SetFocus(window);
        return 0;
      }
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
      case WM_GETTEXT:
        return CopyText(Text(), wparam, lparam);
      case WM_KEYDOWN:
        // The open calendar sees the key first; otherwise the dialog could take Return or Escape,
        // and the arrows would change a part of the date. Keys it does not use go on to the dialog
        // and then to Key.
        if (Dropped() && ::SendMessage(calendar_, kCalendarKey, wparam, 0)) return 0;
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        Key(static_cast<UINT>(wparam));
        return 0;
      case WM_CHAR:
        if (gui::IsDialogMessage(window, message, wparam, lparam)) return 0;
        Digit(static_cast<char>(wparam));
        return 0;
      case WM_ERASEBKGND: {
        CRect client;
        ::GetClientRect(window, &client);
        if (auto* dc = reinterpret_cast<CDC*>(wparam)) dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
        return 1;
      }
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole mask is
  // compared.
  bool TimeFormat() const { return (::GetWindowStyle(window_) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
  bool Dropped() const { return dropped_ && calendar_ && ::IsWindowVisible(calendar_); }

  // The drop-down button at the right inside the border; a time has none.
  CRect DropButton() const {
    // The empty rectangle keeps clicks from hitting a button and PaintDropButton from drawing one.
    if (TimeFormat()) return CRect();
    CRect inner;
    ::GetClientRect(window_, &inner);
    inner.DeflateRect(2, 2);
    inner.left = std::max<int>(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL));
    return inner;
  }

  // Shows the month calendar below the picker (made on the first use), or hides it.
  void Drop(bool down) {
    if (!down) {
      // Closing by Escape lets the calendar hide, release the capture and report back itself, with
      // no date chosen.
      if (Dropped()) ::SendMessage(calendar_, kCalendarKey, VK_ESCAPE, 0);
      dropped_ = false;
      return;
    }
    if (TimeFormat() || Dropped() || !IsEnabledWindow(window_)) return;
    CRect own;
    ::GetWindowRect(window_, &own);
    if (!calendar_ || !::IsWindow(calendar_)) {
      WindowDescription description;
      description.class_name = kDropCalendarClass;
      HWND top = window_;
      while (::GetParent(top)) top = ::GetParent(top);
      description.owner = top;
      description.style = WS_POPUP | WS_BORDER;
      description.rect = CRect(own.left, own.bottom, own.left + 1, own.bottom + 1);
      calendar_ = CreateWindowOfClass(description);
      if (!calendar_) return;
    }
    ::SendMessage(calendar_, kCalendarOpen, window_, reinterpret_cast<LPARAM>(&time_));
    // Must follow kCalendarOpen, which gives the calendar its size; the move then puts it under
    // the picker.
    CRect size;
    ::GetWindowRect(calendar_, &size);
    ::MoveWindow(calendar_, own.left, own.bottom, size.Width(), size.Height(), FALSE);
    // SW_SHOWNA leaves the focus with the picker, which passes the keys on. The capture brings
    // clicks outside the calendar to it, so that it can close.
    dropped_ = true;
    ::ShowWindow(calendar_, SW_SHOWNA);
    ::SetCapture(calendar_);
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  void PaintDropButton(CDC& dc) {
    const CRect button = DropButton();
    if (!button.IsRectEmpty()) DrawDropButton(dc, button, Dropped(), IsEnabledWindow(window_));
  }

  int FieldCount() const { return 3; }

  std::string Field(int index) const {
    char text[8];
    // The digits typed so far show until the part is complete.
    if (typed_ && index == field_) return std::to_string(typed_value_);
    if (TimeFormat()) {
      const int values[] = {time_.wHour, time_.wMinute, time_.wSecond};
      std::snprintf(text, sizeof text, "%02d", values[index]);
    } else if (index == 2) {
      std::snprintf(text, sizeof text, "%04d", time_.wYear);
    } else {
      std::snprintf(text, sizeof text, "%02d", index == 0 ? time_.wDay : time_.wMonth);
    }
    return text;
  }

  // The shown text, as the window's text.
  std::string Text() const {
    std::string text;
    for (int i = 0; i < FieldCount(); ++i) text += (i ? std::string(1, Separator()) : std::string()) + Field(i);
    return text;
  }
  char Separator() const { return TimeFormat() ? ':' : '.'; }

  // The left edge of each part and the right edge of the last, in client coordinates.
  std::vector<int> FieldEdges(CDC& dc) const {
    CRect inner;
    ::GetClientRect(window_, &inner);
    inner.DeflateRect(2, 2);  // the sunken border
    dc.SelectObject(FontOf(window_));
    const char separator = Separator();
    // Starts where Paint starts its text; the two must lay out the parts alike, or clicks would
    // pick the wrong one.
    std::vector<int> edges{inner.left + 2};
    for (int i = 0; i < FieldCount(); ++i) {
      const std::string text = Field(i);
      int x = edges.back() + dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
      // A separator belongs to the part on its left. With parts 12, 12 and 24 wide and separators
      // of 4, a start at 4 gives the edges 4, 20, 36 and 60.
      if (i + 1 < FieldCount()) x += dc.GetTextExtent(&separator, 1).cx;
      edges.push_back(x);
    }
    return edges;
  }

  // With the edges 4, 20, 36 and 60, x 25 lies before 36 and gives part 1. Points left of the text
  // give part 0, and points past the last edge give the last part.
  int FieldAt(int x) const {
    CClientDC dc(window_);
    const std::vector<int> edges = FieldEdges(dc);
    for (int i = 1; i < FieldCount(); ++i)
      if (x < edges[static_cast<size_t>(i)]) return i - 1;
    return FieldCount() - 1;
  }

  // Steps the field, wrapping within its range; the day follows a shorter month.
  void Step(int delta) {
    SYSTEMTIME t = time_;
    // Jumps to the other end and carries nothing over: minute 59 stepped up becomes 0 and the hour
    // stays.
    auto wrap = [](int value, int low, int high) { return value < low ? high : value > high ? low : value; };
    if (TimeFormat()) {
      if (field_ == 0) t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
      if (field_ == 1) t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
      if (field_ == 2) t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
    } else {
      if (field_ == 0) t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wMonth, t.wYear)));
      if (field_ == 1) t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      if (field_ == 2) t.wYear = static_cast<WORD>(wrap(t.wYear + delta, 1601, 9999));
      // 31 January stepped up by a month becomes 29 February in 2000 and 28 February in 2001.
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wMonth, t.wYear)));
    }
    Change(t);
  }

  void Key(UINT key) {
    switch (key) {
      case VK_LEFT:
        field_ = (field_ + FieldCount() - 1) % FieldCount();
        break;
      case VK_RIGHT:
        field_ = (field_ + 1) % FieldCount();
        break;
      case VK_UP:
        Step(1);
        break;
      case VK_DOWN:
        Step(-1);
        break;
      default:
        // Must leave typed_ alone: a digit's WM_KEYDOWN comes here before its WM_CHAR, and a reset
        // would lose the digits before it.
        return;
    }
    typed_ = 0;
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  // Digits fill the field from the right; a complete field moves on to the next.
  void Digit(char c) {
    if (c < '0' || c > '9') return;
    const int width = !TimeFormat() && field_ == 2 ? 4 : 2;
    typed_value_ = (typed_ == 0 ? 0 : typed_value_ * 10) + (c - '0');
    ++typed_;
    SYSTEMTIME t = time_;
    WORD& target = TimeFormat() ? (field_ == 0   ? t.wHour
                                   : field_ == 1 ? t.wMinute
                                                 : t.wSecond)
                                : (field_ == 0   ? t.wDay
                                   : field_ == 1 ? t.wMonth
                                                 : t.wYear);
    target = static_cast<WORD>(typed_value_);
    // The day follows a shorter month: 31 and then February give its last day, not another month.
    if (!TimeFormat() && t.wMonth >= 1 && t.wMonth <= 12 && t.wYear >= 1601)
      t.wDay = static_cast<WORD>(std::min<int>(std::max<int>(t.wDay, 1), DaysIn(t.wMonth, t.wYear)));
    // Each digit that makes a valid date is stored and reported at once: in January a day typed as
    // 31 reports 3 and then 31. A year typed as 2024 passes through 2, 20 and 202, all below 1601,
    // so it is stored with its last digit.
    if (ValidDate(t)) Change(t);
    if (typed_ >= width) {
      typed_ = 0;
      field_ = std::min(field_ + 1, FieldCount() - 1);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  // The route for changes by the user. An equal value is reported too, as nothing compares it with
  // the old one.
  void Change(SYSTEMTIME t) {
    if (!ValidDate(t)) return;
    t.wDayOfWeek = DayOfWeek(t);
    // Stored before the parent is told, so a handler that asks for the time gets the new one.
    time_ = t;
    ::InvalidateRect(window_, nullptr, TRUE);
    NMDATETIMECHANGE change;
    change.nmhdr = NMHDR{window_, static_cast<UINT_PTR>(::GetDlgCtrlID(window_)), DTN_DATETIMECHANGE};
    change.st = time_;
    if (const HWND parent = ::GetParent(window_))
      ::SendMessage(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
  }

  void Paint() {
    // The paint DC erases first (a subclass paints the background in a colour of its form).
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    CRect inner = client;
    DrawFieldBorder(dc, inner);
    dc.SelectObject(FontOf(window_));
    dc.SetBkMode(TRANSPARENT);
    const bool enabled = IsEnabledWindow(window_);
    const bool focused = HasFocus(window_);
    const char separator = Separator();
    int x = inner.left + 2;
    const int y = inner.top + (inner.Height() - LineHeight(window_)) / 2;
    for (int i = 0; i < FieldCount(); ++i) {
      const std::string text = Field(i);
      const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
      if (focused && i == field_) {
        dc.FillSolidRect(x, y, size.cx, size.cy, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        dc.SetTextColor(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
      }
      dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
      x += size.cx;
      if (i + 1 < FieldCount()) {
        dc.SetTextColor(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
        dc.TextOut(x, y, &separator, 1);
        x += dc.GetTextExtent(&separator, 1).cx;
      }
    }
    PaintDropButton(dc);
  }

  HWND window_ = 0;
  SYSTEMTIME time_;
  // The part that keys and digits act on, 0 to 2 from the left.
  int field_ = 0;
  // Digits typed into the part so far; 0 means none, and typed_value_ then has no meaning.
  int typed_ = 0;
  int typed_value_ = 0;
  HWND calendar_ = 0;
  bool dropped_ = false;
};

// The month calendar a date picker drops down: the month and year between "<" and ">", the weekdays from
// Monday, the days of the month with the picker's day marked. A click on a day (or Return) hands it to the
// picker; a click outside, Escape or the picker losing the focus closes it. The picker keeps the focus and
// passes the keys while the calendar is down: the arrows move by a day or a week, Page Up and Page Down by
// a month.
class DropCalendarProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    window_ = window;
    switch (message) {
      case kCalendarOpen: {
        picker_ = static_cast<HWND>(wparam);
        // A copy, so moves in the calendar do not reach the picker until a day is chosen.
        if (const auto* time = reinterpret_cast<const SYSTEMTIME*>(lparam)) day_ = *time;
        // Seven rows hold the weekdays and up to six weeks: a month of 31 days that begins on a
        // Sunday needs 6 + 31 = 37 cells, more than five weeks hold. With a line height of 13 the
        // window is 7 * 30 + 4 = 214 by 21 + 7 * 17 + 4 = 144 pixels.
        CRect rect;
        ::GetWindowRect(window, &rect);
        ::MoveWindow(window, rect.left, rect.top, 7 * CellWidth() + 4, HeaderHeight() + 7 * CellHeight() + 4, FALSE);
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      }
      case kCalendarKey:
        return Key(static_cast<UINT>(wparam)) ? 1 : 0;
      case WM_KEYDOWN:
        Key(static_cast<UINT>(wparam));
        return 0;
      case WM_LBUTTONDOWN:
        Click(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return 0;
      case WM_CAPTURECHANGED:
        // Another window took the mouse, so clicks outside the calendar would no longer arrive
        // here.
        if (::IsWindowVisible(window) && ::GetCapture() != window) Close();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return Default(window, message, wparam, lparam);
    }
  }

 private:
  // Paint, Click and the window size share these measures; a change to one moves all three alike.
  int CellWidth() const { return LineHeight(window_) * 2 + 4; }
  int CellHeight() const { return LineHeight(window_) + 4; }
  int HeaderHeight() const { return CellHeight() + 4; }
  // Monday 0.
  int FirstColumn() const {
    SYSTEMTIME first = day_;
    first.wDay = 1;
    // Turns Sunday 0 into Monday 0: Sunday 0 becomes 6 and Monday 1 becomes 0.
    return (DayOfWeek(first) + 6) % 7;
  }

  void Move(int days) {
    int day = day_.wDay + days, month = day_.wMonth, year = day_.wYear;
    // Steps back to the month before and adds its days: 7 days before 3 March 2024 is day -4, and
    // with February's 29 days 25 February.
    while (day < 1) {
      if (--month < 1) month = 12, --year;
      day += DaysIn(month, year);
    }
    while (day > DaysIn(month, year)) {
      day -= DaysIn(month, year);
      if (++month > 12) month = 1, ++year;
    }
    Set(year, month, day);
  }
  void MoveMonth(int months) {
    int month = day_.wMonth + months, year = day_.wYear;
    while (month < 1) month += 12, --year;
    while (month > 12) month -= 12, ++year;
    // 31 March 2024 and one month back gives 29 February; going forward again gives 29 March, as
    // the old day is not kept.
    Set(year, month, std::min<int>(day_.wDay, DaysIn(month, year)));
  }
  void Set(int year, int month, int day) {
    // Outside these years the move is dropped whole. Month and day are not checked, so callers
    // must bring them into range.
    if (year < 1601 || year > 9999) return;
    day_.wYear = static_cast<WORD>(year);
    day_.wMonth = static_cast<WORD>(month);
    day_.wDay = static_cast<WORD>(day);
    ::InvalidateRect(window_, nullptr, TRUE);
  }

  bool Key(UINT key) {
    switch (key) {
      case VK_LEFT:
        Move(-1);
        return true;
      case VK_RIGHT:
        Move(1);
        return true;
      case VK_UP:
        Move(-7);
        return true;
      case VK_DOWN:
        Move(7);
        return true;
      case VK_PRIOR:
        MoveMonth(-1);
        return true;
      case VK_NEXT:
        MoveMonth(1);
        return true;
      case VK_RETURN:
        Choose();
        return true;
      case VK_ESCAPE:
        Close();
        return true;
      default:
        return false;
    }
  }

  void Click(CPoint point) {
    CRect client;
    ::GetClientRect(window_, &client);
    if (!client.PtInRect(point)) {
      Close();
      return;
    }
    const int x = point.x - 2, y = point.y - 2;
    if (y < HeaderHeight()) {
      if (x < CellWidth()) MoveMonth(-1);
      if (x >= 6 * CellWidth()) MoveMonth(1);
      return;
    }
    const int row = (y - HeaderHeight()) / CellHeight() - 1;  // below the weekdays
    // The inverse of the grid in Paint: in a month that begins on a Wednesday, FirstColumn is 2,
    // and a click in row 0, column 2 gives 0 + 2 - 2 + 1 = 1.
    const int day = row * 7 + x / CellWidth() - FirstColumn() + 1;
    if (row < 0 || day < 1 || day > DaysIn(day_.wMonth, day_.wYear)) return;
    day_.wDay = static_cast<WORD>(day);
    Choose();
  }

  void Choose() {
    // Copied before Close, which sends a message to the picker. The picker thus hears of the
    // closing first, and the calendar is down when the parent learns of the new date.
    const SYSTEMTIME chosen = day_;
    const HWND picker = picker_;
    Close();
    if (picker) ::SendMessage(picker, kCalendarChosen, 0, reinterpret_cast<LPARAM>(&chosen));
  }

  void Close() {
    // Makes a second call do nothing, so the picker hears of one closing once.
    if (!::IsWindowVisible(window_)) return;
    // Read before hiding, because hiding a window can take the focus from it.
    const bool focused = ::GetFocus() == window_;
    ::ShowWindow(window_, SW_HIDE);
    // Must follow the hiding: WM_CAPTURECHANGED then finds the window hidden and does not close it
    // again.
    if (::GetCapture() == window_) ::ReleaseCapture();
    if (focused && picker_) ::SetFocus(picker_);
    if (picker_) ::SendMessage(picker_, kCalendarClosed, 0, 0);
  }

  void Paint() {
    static constexpr const char* kMonths[] = {"Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
                                              "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static constexpr const char* kWeekdays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    CPaintDC dc(window_);
    CRect client;
    ::GetClientRect(window_, &client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SelectObject(FontOf(picker_ ? picker_ : window_));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    const int w = CellWidth(), h = CellHeight(), left = 2, top = 2;
    CRect header(left, top, left + 7 * w, top + HeaderHeight());
    dc.FillSolidRect(&header, GetSysColor(COLOR_BTNFACE));
    const CString title = CString(kMonths[day_.wMonth - 1]) + " " + CString(std::to_string(day_.wYear).c_str());
    dc.DrawText(title, &header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CRect previous(left, top, left + w, top + HeaderHeight()),
        next(left + 6 * w, top, left + 7 * w, top + HeaderHeight());
    dc.DrawText(CString("<"), &previous, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.DrawText(CString(">"), &next, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const int grid = top + HeaderHeight();
    for (int c = 0; c < 7; ++c) {
      CRect cell(left + c * w, grid, left + (c + 1) * w, grid + h);
      dc.DrawText(CString(kWeekdays[c]), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const int first = FirstColumn();
    for (int day = 1; day <= DaysIn(day_.wMonth, day_.wYear); ++day) {
      // The first of the month lies in column first. With first 2, day 10 has index 11: column 4
      // of the second week, drawn in the third row because the weekdays take the top one.
      const int index = first + day - 1;
      CRect cell(left + index % 7 * w, grid + (index / 7 + 1) * h, left + (index % 7 + 1) * w,
                 grid + (index / 7 + 2) * h);
      const bool marked = day == day_.wDay;
      if (marked) dc.FillSolidRect(&cell, GetSysColor(COLOR_HIGHLIGHT));
      dc.SetTextColor(GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      dc.DrawText(CString(std::to_string(day).c_str()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }

  HWND window_ = 0;
  HWND picker_ = 0;
  SYSTEMTIME day_{};
};

}  // namespace

// A procedure holds the state of its control, so each window needs an object of its own.
std::unique_ptr<WindowProcedure> MakeDateTimeProcedure() { return std::make_unique<DateTimeProcedure>(); }
std::unique_ptr<WindowProcedure> MakeDropCalendarProcedure() { return std::make_unique<DropCalendarProcedure>(); }

}  // namespace gui::controls

CDateTimeCtrl::CDateTimeCtrl() = default;

CDateTimeCtrl::~CDateTimeCtrl() = default;

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  gui::RegisterStandardControls();
  return CWnd::Create(kDateTimePickerClass, nullptr, style | WS_CHILD, rect, parent, id);
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const {
  return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
  // Gives FALSE for a null pointer or a date that is not valid, and the parent is not notified.
  return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(time)));
}
