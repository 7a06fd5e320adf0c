// Dialog data exchange and validation with the framework's German messages.

#include "gui_controls/ddx.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "gui_controls/dialog.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

// Also shown for a number that doesn't fit the member's type; limits set by the program get the
// DDV wording.
constexpr const char* kEnterNumber = "Bitte geben Sie eine Zahl ein.";

HWND Dialog(CDataExchange* dx) { return dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : 0; }

// The box comes first because Fail throws and doesn't return. With a noreturn function here,
// callers can use the parsed value on their next line without another branch.
[[noreturn]] void FailWith(CDataExchange* dx, const CString& message) {
  win::ShowMessageBox(Dialog(dx), message, "", MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

CString TextOf(HWND control) {
  const LRESULT length = ::SendMessage(control, WM_GETTEXTLENGTH, 0, 0);
  // WM_GETTEXT counts the terminator in the buffer size: three characters need 4 bytes, and the
  // call then returns 3.
  std::string buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const LRESULT n = ::SendMessage(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str(), static_cast<int>(n > 0 ? n : 0));
}

void SetText(HWND control, const CString& text) {
  ::SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks around the number are allowed, nothing else.
bool ParseInteger(const CString& text, bool is_signed, long long minimum, long long maximum, long long& value) {
  const char* p = text.c_str();
  while (IsBlank(*p)) ++p;
  // A blank field is refused rather than read as 0. For unsigned targets even "-0" fails, though
  // it would pass the range test.
  if (!*p || (!is_signed && *p == '-')) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but doesn't clear it on success, so an older ERANGE would
  // refuse a good number.
  errno = 0;
  value = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (IsBlank(*end)) ++end;
  // "12 " gives 12, while "12 x" stops at the x and is refused. value has been written by then, so
  // callers must check the result before using it.
  return *end == '\0' && value >= minimum && value <= maximum;
}

// The decimal separator is that of the C locale, which snprintf also uses in ExchangeReal, so text
// written to a field can be read back.
bool ParseReal(const CString& text, double& value) {
  const char* p = text.c_str();
  while (IsBlank(*p)) ++p;
  if (!*p) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(p, &end);
  // strtod accepts "inf" and "nan" as numbers; the isfinite test refuses them.
  if (end == p || errno == ERANGE || !std::isfinite(value)) return false;
  while (IsBlank(*end)) ++end;
  return *end == '\0';
}

// Shared by the integer overloads of DDX_Text. The range is tested in long long before the
// narrowing cast, so 300 typed for a BYTE is refused against 255 instead of being stored as 44.
template <typename T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, bool is_signed, long long minimum, long long maximum,
                     const char* format) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    // FailWith throws, so the member keeps its old value when the text is bad.
    if (!ParseInteger(TextOf(control), is_signed, minimum, maximum, parsed)) FailWith(dx, kEnterNumber);
    value = static_cast<T>(parsed);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    SetText(control, text);
  }
}

// digits counts significant digits, not decimal places: with 6, the value 1234.5678 is shown as
// 1234.57.
void ExchangeReal(CDataExchange* dx, int id, double& value, int digits) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(TextOf(control), parsed)) FailWith(dx, kEnterNumber);
    value = parsed;
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    SetText(control, text);
  }
}

// With "eine ganze Zahl", "1" and "10" this gives "Bitte geben Sie eine ganze Zahl zwischen 1 und
// 10 ein."
CString FormatRange(const char* wording, const std::string& low, const std::string& high) {
  return CString(
      std::string_view(std::string("Bitte geben Sie ") + wording + " zwischen " + low + " und " + high + " ein."));
}

std::string RealText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Check boxes and group boxes are BUTTON windows too. The type is a number in the low style bits,
// not a set of flags, so it is masked out and compared whole.
bool IsRadio(HWND window) {
  if (GetWindowClassName(window) != "BUTTON") return false;
  const DWORD type = ::GetWindowStyle(window) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

// Records the control for Fail and for a DDV check, so a DDV call belongs directly after the DDX
// call of its field. A missing control throws instead of returning 0.
HWND CDataExchange::PrepareCtrl(int id) {
  const HWND control = ::GetDlgItem(Dialog(this), id);
  if (!control) {
    win::Trace("ddx", ("no control " + std::to_string(id)).c_str());
    AfxThrowNotSupportedException();
  }
  m_hWndLastControl = control;
  // Reset for every control; otherwise a combo box exchanged after an edit field would be sent
  // edit messages.
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  const HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

// Throws in both directions, which abandons the rest of the exchange; CDialog::UpdateData turns
// the exception into FALSE. The focus moves only while saving.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    // The range 0 to -1 selects the whole text, so that typing replaces the refused entry.
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = TextOf(control);
  else
    SetText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInteger(dx, id, value, true, INT_MIN, INT_MAX, "%lld"); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value, false, 0, UINT_MAX, "%lld"); }
void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeInteger(dx, id, value, true, LONG_MIN, LONG_MAX, "%lld");
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
  ExchangeInteger(dx, id, value, true, SHRT_MIN, SHRT_MAX, "%lld");
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { ExchangeInteger(dx, id, value, false, 0, 255, "%lld"); }

void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value, DBL_DIG); }

// Goes through a double but writes FLT_DIG digits: 0.1f widened and printed with 15 digits would
// show as 0.100000001490116 instead of 0.1.
void DDX_Text(CDataExchange* dx, int id, float& value) {
  double wide = value;
  ExchangeReal(dx, id, wide, FLT_DIG);
  if (dx->m_bSaveAndValidate) value = static_cast<float>(wide);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// id names the first button of the group, and value is the position among its radio buttons, -1
// for none. Other controls in between aren't counted: radio, static, checked radio gives 1.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  const HWND first = dx->PrepareCtrl(id);
  const std::vector<HWND> siblings = window::ChildrenOf(Dialog(dx));
  auto it = std::find(siblings.begin(), siblings.end(), first);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (; it != siblings.end(); ++it) {
    // The next control with WS_GROUP starts another group. The first button usually carries that
    // style itself, so it is exempt.
    if (it != siblings.begin() && *it != first && (::GetWindowStyle(*it) & WS_GROUP)) break;
    if (!IsRadio(*it)) continue;
    if (dx->m_bSaveAndValidate) {
      // If several buttons are checked, the first one wins.
      if (::SendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
    } else {
      ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// No selection is -1 in both directions: CB_GETCURSEL returns CB_ERR, and setting -1 clears the
// selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Loading selects the first entry that begins with value, so "Ber" can pick "Berlin". Without a
// match the text goes into the edit part.
void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())) ==
      CB_ERR)
    SetText(control, value);
}

// Unlike DDX_CBString, loading needs an entry that matches in full; a mere prefix is set as text
// instead.
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  const LRESULT found =
      ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
  if (found == CB_ERR)
    SetText(control, value);
  else
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

CString SelectedItem(HWND list) {
  const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL returns a negative value when nothing is selected, which is saved as an empty
  // string.
  if (sel < 0) return CString();
  const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  std::string buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

// search chooses between prefix and whole-string matching. Without a match, -1 clears the
// selection, so an older one can't pass for the value.
void SelectInList(HWND list, const CString& value, UINT search) {
  const LRESULT found = ::SendMessage(list, search, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(found == LB_ERR ? -1 : found), 0);
}

}  // namespace

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = SelectedItem(control);
  else
    SelectInList(control, value, LB_FINDSTRING);
}

void DDX_LBStringExact(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = SelectedItem(control);
  else
    SelectInList(control, value, LB_FINDSTRINGEXACT);
}

// Attaches once, in whichever direction runs first; later exchanges find the handle set and
// return.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  const HWND window = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(window)) AfxThrowNotSupportedException();
}

// While loading, the limit is handed to the edit field itself; while saving, the length is checked
// again. Combo boxes get no limit here because they aren't recorded as edit controls.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars) {
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() > max_chars)
      FailWith(dx, CString(std::string_view("Bitte geben Sie nicht mehr als " + std::to_string(max_chars) +
                                            " Zeichen ein.")));
  } else if (dx->m_hWndLastControl && dx->m_bEditLastControl) {
    ::SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0);
  }
}

// Both limits are allowed values. While loading nothing is checked, so a member outside the range
// is still displayed.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min_value, int max_value) {
  if (dx->m_bSaveAndValidate && (value < min_value || value > max_value))
    FailWith(dx, FormatRange("eine ganze Zahl", std::to_string(min_value), std::to_string(max_value)));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min_value, UINT max_value) {
  if (dx->m_bSaveAndValidate && (value < min_value || value > max_value))
    FailWith(dx, FormatRange("eine ganze Zahl", std::to_string(min_value), std::to_string(max_value)));
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long min_value, long max_value) {
  if (dx->m_bSaveAndValidate && (value < min_value || value > max_value))
    FailWith(dx, FormatRange("eine ganze Zahl", std::to_string(min_value), std::to_string(max_value)));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min_value, double max_value) {
  if (dx->m_bSaveAndValidate && (value < min_value || value > max_value))
    FailWith(dx, FormatRange("eine Zahl", RealText(min_value), RealText(max_value)));
}
