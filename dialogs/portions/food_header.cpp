/*
 * Builds the header text and does the placing and control work that the name and portion dialogs
 * have in common. BuildFoodHeaderText fetches names and sizes in one lookup, settles which name
 * counts as the one in use, and prints both sizes through FormatAmountText. The item helpers find
 * a control by its id on every call, so the dialog window must already exist.
 */
#include "portions/food_header.h"

#include <cstring>

#include "brunok/portions.h"
#include "common/numbers/quantity.h"
#include "framework/ansi_literal.h"
#include "gui/system_metrics.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "gui_display/cursor.h"
#include "tamsil/tamsil.h"

namespace {

constexpr const char* kOriginMarks[] = {" (org. BLS)", " (org. BLS-Ext.)", " (org. Rez.)"};

char DecimalCharacter() {
  const LONG c = KTGetIniDecimalChar();
  // Only a value from 1 to 255 is taken as a character: 46 gives '.', while 0, a negative value or
  // 256 falls back to the comma.
  return c > 0 && c < 256 ? static_cast<char>(c) : ',';
}

}  // namespace

CString FormatAmountText(double amount) {
  char text[41] = {};
  CQuantity quantity(DecimalCharacter(), 9, 1);
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = amount;
  quantity.SetUnit("");
  quantity.Format(text, sizeof text);
  KNutCorrectFixedUnitFixedCommaText(text, 1);
  return text;
}

CString BuildFoodHeaderText(const CFK* key, LONG serving, LONG name_number, FoodHeaderDetails* details) {
  if (!key) return CString();
  double used_size = 10.2, original_size = 10.1;
  LONG unit_id = -1;
  CString singular, plural, name_in_use, base_name;
  KLGetNewBLSAend(key, serving, name_number, &used_size, &singular, &plural, &name_in_use, 0, &original_size,
                  &base_name, &unit_id);
  if (name_in_use.IsEmpty()) name_in_use = base_name;
  if (details) {
    details->unit_id = unit_id;
    details->singular = singular;
    details->plural = plural;
    if (original_size > 0) details->original_size = original_size;
  }
  // With the new features on, the number decides again: above 0 the name stored under it wins if
  // the lookup finds one, 0 forces the base name, and a negative number keeps what was settled
  // above.
  if (KTGetNewFeatures()) {
    CString alternative;
    if (name_number > 0 && KLGetBezFromBezList(key, name_number, &alternative)) name_in_use = alternative;
    if (name_number == 0) name_in_use = base_name;
  }
  return "Lebensmittel BLS      : " + key->GetDisplayText() + "\nBLS-Name                  : " + base_name +
         "\nVerwendeter Name : " + name_in_use +
         "\norg. Portionsgr\xF6\xDF"
         "e   : " +
         FormatAmountText(original_size) + ", verw. P.G.: " + FormatAmountText(used_size);
}

CString StripOriginMark(const CString& text) {
  for (const char* mark : kOriginMarks) {
    const int length = static_cast<int>(std::strlen(mark));
    // The length test comes first so that the comparison cannot start before the text. "Apfel
    // (org. BLS)" has 16 characters and the mark 11, so the first 5 remain.
    if (text.GetLength() >= length && std::strcmp(text.c_str() + text.GetLength() - length, mark) == 0)
      return text.Left(text.GetLength() - length);
  }
  return text;
}

void PlaceDialog(CWnd& dialog, CWnd* parent, LONG right_aligned, LONG x, LONG y, bool keep_top) {
  CRect own;
  dialog.GetWindowRect(&own);
  int left = 0, top = 0;
  if (right_aligned) {
    CRect around(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (parent && parent->m_hWnd) parent->GetWindowRect(&around);
    // y plays no part here. With x 900, a dialog of 400 by 300 and a parent reaching from 100 to
    // 700, left is 500 and top is 100 + 300 - 150 = 250.
    left = x - own.Width();
    top = around.top + around.Height() / 2 - own.Height() / 2;
  } else {
    left = x;
    top = y - own.Height();
    if (keep_top && top < 0) top = 0;
  }
  ::SetWindowPos(dialog.m_hWnd, 0, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SendItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(::GetDlgItem(dialog, id), message, wparam, lparam);
}

void EnableItem(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void ShowItem(HWND dialog, int id, bool on) { ::ShowWindow(::GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

CString ListLineText(HWND dialog, int list_id, int line) {
  const HWND list = ::GetDlgItem(dialog, list_id);
  const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
  // A line that does not exist reports LB_ERR, which is negative.
  if (length < 0) return CString();
  // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence one more byte.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
  return CString(text.c_str());
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(previous_); }
