/*
 * Edits a private copy of the print settings and writes it back to the caller's record only on OK.
 * Switches and margins change copy_ at once, while the header text is read from its field in OnOK.
 * kMargins ties each margin's edit field and scroll bar to a record field, and ShowMargin keeps
 * the two controls in step. filling_ stops the dialog's own writes from coming back as user input.
 */
#include "print/print_layout_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/text/string_helpers.h"
#include "gui_display/scroll_bar.h"
#include "tamsil/tamsil.h"

// Each row gives edit field, scroll bar, record field and lowest value. The row index also picks
// the matching element of edits_.
const CDlgPrintLayout::Margin CDlgPrintLayout::kMargins[4] = {
    {kTopEdit, kTopBar, &PrintLayoutRecord::TopMargin, 0},
    {kBottomEdit, kBottomBar, &PrintLayoutRecord::BottomMargin, 0},
    {kLeftEdit, kLeftBar, &PrintLayoutRecord::LeftMargin, 0},
    // A negative right margin lets a printer that cuts the right edge short print wider.
    {kRightEdit, kRightBar, &PrintLayoutRecord::RightMargin, -kMarginLimit},
};

namespace {

// The leading digits with an optional sign; 0 when there are none.
LONG LeadingNumber(const CString& text) { return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

CDlgPrintLayout::CDlgPrintLayout(PrintLayoutRecord* record, CWnd* parent)
    : CDialog(static_cast<UINT>(kPrintLayoutTemplate), parent), record_(record) {
  // Without a record the dialog works on the default copy, and OnOK writes nothing back.
  if (record_) copy_ = *record_;
  // The header text is shown as a zero-terminated string, so a completely filled array has to be
  // cut here.
  copy_.HeaderText[PrintLayoutRecord::kHeaderTextSize - 1] = '\0';
}

int CDlgPrintLayout::OnCreate() {
  const int result = CDialog::OnCreate();
  if (result == -1) return result;
  // Centred over the parent, but never off the screen's top or left edge.
  const HWND parent = ::GetParent(m_hWnd);
  RECT own{}, over{};
  GetWindowRect(&own);
  if (parent && ::GetWindowRect(parent, &over)) {
    const int width = own.right - own.left, height = own.bottom - own.top;
    // With a parent from 100 to 500 and a dialog 800 wide, 100 + (400 - 800) / 2 gives -100, which
    // becomes 0.
    const int x = std::max(0, over.left + ((over.right - over.left) - width) / 2);
    const int y = std::max(0, over.top + ((over.bottom - over.top) - height) / 2);
    ::SetWindowPos(m_hWnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return result;
}

// Returns a pointer into copy_, so the caller can read and change the switch. OnCommand uses null
// to recognise other controls; OnInitDialog does not test for it, so each id in its list needs a
// case here.
LONG* CDlgPrintLayout::SwitchOf(int id) {
  switch (id) {
    case kCustomHeader:
      return &copy_.CustomHeader;
    case kStandardHeader:
      return &copy_.StandardHeader;
    case kFileName:
      return &copy_.FileNameBottomLeft;
    case kPageNumbers:
      return &copy_.PageNumbers;
    case kBlackWhite:
      return &copy_.BlackWhite;
    case kWithFrame:
      return &copy_.WithFrame;
    case kPrinterCorrection:
      return &copy_.PrinterCorrection;
    default:
      return nullptr;
  }
}

BOOL CDlgPrintLayout::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const int id :
       {kCustomHeader, kStandardHeader, kFileName, kPageNumbers, kBlackWhite, kWithFrame, kPrinterCorrection})
    CheckDlgButton(id, *SwitchOf(id) ? BST_CHECKED : BST_UNCHECKED);
  // The file name switch is kept in the record but not offered, nor the name it would print: standing
  // under the headers it read as the heading.
  ::ShowWindow(::GetDlgItem(m_hWnd, kFileName), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kFileNameText), SW_HIDE);
  SetDlgItemText(kFileNameText, copy_.FileNameText ? copy_.FileNameText : "");
  SetWindowText(T(5038000));
  static constexpr struct {
    int id;
    LONG text;
  } kCaptions[] = {{kCustomHeader, 5038004}, {kStandardHeader, 5038005},
                   {kFileName, 5038006},     {kBlackWhite, 5038007},
                   {kPageNumbers, 5038008},  {kWithFrame, 5038009},
                   {4221, 5038010},          {4250, 5038011},
                   {4255, 5038012},          {4260, 5038013},
                   {IDOK, 15138001},         {IDCANCEL, 15138002}};
  for (const auto& caption : kCaptions) SetDlgItemText(caption.id, T(caption.text));
  SetDlgItemText(kPrinterCorrection, "Drucker Korrektur");
  SetDlgItemText(kHeaderText, copy_.HeaderText);
  for (std::size_t i = 0; i < std::size(kMargins); ++i) {
    const Margin& margin = kMargins[i];
    ::SetScrollRange(::GetDlgItem(m_hWnd, margin.bar), SB_CTL, 0, kMarginLimit, FALSE);
    edits_[i].SubclassDlgItem(static_cast<UINT>(margin.edit), this);
    // The lowest value differs by margin, while the scroll bars all start at 0.
    edits_[i].Setup(0, 3, margin.minimum, kMarginLimit);
    ShowMargin(margin, true);
  }
  KTSetDlgHwndForPlan(m_hWnd);
  return TRUE;
}

// in_edit is false when the value comes from the edit field itself; rewriting the text then would
// disturb the user's typing. A negative value leaves the bar at its lower end.
void CDlgPrintLayout::ShowMargin(const Margin& margin, bool in_edit) {
  const LONG value = copy_.*margin.field;
  if (in_edit) {
    // SetDlgItemText sends EN_CHANGE before it returns, and OnCommand would otherwise read the
    // text straight back into the record.
    filling_ = true;
    SetDlgItemText(margin.edit, IntToString(value));
    filling_ = false;
  }
  ::SetScrollPos(::GetDlgItem(m_hWnd, margin.bar), SB_CTL, static_cast<int>(value), TRUE);
}

BOOL CDlgPrintLayout::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (code == BN_CLICKED)
    if (LONG* field = SwitchOf(id)) {
      *field = *field ? 0 : 1;
      CheckDlgButton(id, *field ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
  if (code == EN_CHANGE && !filling_)
    for (const Margin& margin : kMargins)
      if (margin.edit == id) {
        CString text;
        GetDlgItemText(id, text);
        // An empty field or a lone minus sign counts as 0 while the user is still typing.
        copy_.*margin.field = LeadingNumber(text);
        ShowMargin(margin, false);
        return TRUE;
      }
  return CDialog::OnCommand(wparam, lparam);
}

void CDlgPrintLayout::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  for (const Margin& margin : kMargins) {
    // The bar is recognised by its window handle, as the message carries no control id.
    if (::GetDlgItem(m_hWnd, margin.bar) != scroll_bar) continue;
    LONG value = copy_.*margin.field;
    switch (code) {
      case SB_LINEUP:
        // The upper arrow raises the margin and the lower one reduces it, the reverse of an
        // ordinary scroll position.
        ++value;
        break;
      case SB_LINEDOWN:
        --value;
        break;
      case SB_PAGEUP:
        value += 10;
        break;
      case SB_PAGEDOWN:
        value -= 10;
        break;
      // The value follows the thumb when it is released; messages during the drag end in the
      // default case.
      case SB_THUMBPOSITION:
        value = static_cast<LONG>(static_cast<int>(position));
        break;
      default:
        return;
    }
    // A top margin of 5 paged down gives -5 and is held at 0; only the right margin may go below.
    copy_.*margin.field = std::clamp<LONG>(value, margin.minimum, kMarginLimit);
    ShowMargin(margin, true);
    return;
  }
  CDialog::OnVScroll(code, position, scroll_bar);
}

void CDlgPrintLayout::OnOK() {
  // The buffer starts zeroed and is copied whole, so nothing of a longer earlier text remains
  // behind the new one.
  char text[PrintLayoutRecord::kHeaderTextSize] = {};
  GetDlgItemText(kHeaderText, text, PrintLayoutRecord::kHeaderTextSize);
  std::memcpy(copy_.HeaderText, text, sizeof text);
  // All settings reach the caller in one assignment, before the base class closes the dialog.
  if (record_) *record_ = copy_;
  CDialog::OnOK();
}
