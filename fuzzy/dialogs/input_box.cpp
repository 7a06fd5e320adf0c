/*
 * Implements a modal box that asks for one line of text and returns it in the caller's buffer. The
 * constructor settles the length limits and the character filter and puts the initial text into
 * the buffer. OnInitDialog then sets the captions and makes room for long labels, and FilterEdit
 * checks the edit field after each change. OK copies the text out and closes if it is long enough,
 * while Cancel puts the initial text back. The buffer, and the persons flag if given, must outlive
 * the dialog.
 */
#include "dialogs/input_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/dialog_placement.h"
#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui_controls/control_messages.h"
#include "win/interaction.h"

namespace {

constexpr int kPrompt = 1092;
constexpr int kEdit = 1093;
constexpr int kSecondLabel = 1094;
constexpr int kConvert = 1100;
constexpr int kOnlySet = 1101;

// Equal limits ask for an exact count, others for the minimum; a count of 1 has its own singular
// wording.
CString LengthMessage(int min_length, int max_length) {
  if (min_length == max_length) {
    if (min_length == 1) return "Es muss genau ein Zeichen eingegeben werden.";
    return CString("Es müssen genau "_ansi) + CString(std::to_string(min_length).c_str()) +
           " Zeichen eingegeben werden.";
  }
  if (min_length == 1) return "Es muss mindestens ein Zeichen eingegeben werden.";
  return CString("Es müssen mindestens "_ansi) + CString(std::to_string(min_length).c_str()) +
         " Zeichen eingegeben werden.";
}

}  // namespace

// A persons pointer selects the template with the two radio buttons and the second label.
CInputBoxDlg::CInputBoxDlg(CWnd* parent, const char* title, const char* prompt, char* buffer, DWORD buffer_size,
                           const char* initial, const char* allowed, int min_length, int max_length, BOOL upper_case,
                           const Options& options)
    : CDialog(options.persons ? kPersonsTemplate : kPlainTemplate, parent),
      title_(title ? title : ""),
      prompt_(prompt ? prompt : ""),
      initial_(initial ? initial : ""),
      buffer_(buffer),
      buffer_size_(buffer_size),
      min_length_(std::max(min_length, 0)),
      options_(options) {
  // The buffer's capacity bounds what can be typed, whatever the caller asks.
  const int capacity = buffer_size > 0 ? static_cast<int>(std::min<DWORD>(buffer_size - 1, 32767)) : 0;
  // One byte is kept for the terminator: a 64-byte buffer allows 63 characters, a requested
  // maximum of 4 stays 4, and 0 or less means the full 63.
  max_length_ = max_length > 0 ? std::min(max_length, capacity) : capacity;
  filter_.Set(upper_case, "", allowed && *allowed ? allowed : "", max_length_);
  if (!allowed || !*allowed) filter_.kind = CNumberFormat::kText;
  text_ = initial_;
  CopyToBuffer(initial_);
}

void CInputBoxDlg::CopyToBuffer(const CString& text) {
  if (!buffer_ || buffer_size_ == 0) return;
  // A longer text is cut to leave room for the terminator: a size of 64 takes at most 63
  // characters.
  const std::size_t n = std::min<std::size_t>(text.GetLength(), buffer_size_ - 1);
  std::memcpy(buffer_, text.c_str(), n);
  buffer_[n] = '\0';
}

void CInputBoxDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kEdit, text_); }

// The template's labels hold one line: a longer text (the amount box's prompt names the nutrient and, two
// lines below, its base unit; the persons box's second label wraps) takes the height its lines need, and
// what lies below it moves down with the box's bottom.
void CInputBoxDlg::FitLabelHeight(int label, const CString& text, std::initializer_list<int> below) {
  const HWND control = ::GetDlgItem(m_hWnd, label);
  if (!control) return;
  CRect place;
  ::GetWindowRect(control, &place);
  // Child windows are placed in client coordinates, so the screen rectangle is converted first.
  ScreenToClient(&place);
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return;
  const HFONT font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
  // The text is measured in the label's own font; with another one the line breaks and the height
  // would differ.
  CFont* old = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
  RECT need{0, 0, place.Width(), 0};
  // DT_CALCRECT draws nothing: it keeps the width and extends the bottom as far as the wrapped
  // lines need.
  dc.DrawText(text, &need, DT_CALCRECT | DT_WORDBREAK);
  if (old) dc.SelectObject(old);
  // A label 16 high whose text needs 48 gives 32, added to the label, to the top of what lies
  // below and to the box. A label that is high enough changes nothing.
  const int extra = static_cast<int>(need.bottom - need.top) - place.Height();
  if (extra <= 0) return;
  ::SetWindowPos(control, 0, 0, 0, place.Width(), place.Height() + extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const int id : below) {
    const HWND moved = ::GetDlgItem(m_hWnd, id);
    // An id the current template lacks is skipped, so one list serves both templates.
    if (!moved) continue;
    CRect rect;
    ::GetWindowRect(moved, &rect);
    ScreenToClient(&rect);
    ::SetWindowPos(moved, 0, rect.left, rect.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CRect box;
  GetWindowRect(&box);
  ::SetWindowPos(m_hWnd, 0, 0, 0, box.Width(), box.Height() + extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CInputBoxDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(title_);
  SetDlgItemText(kPrompt, prompt_);
  FitLabelHeight(kPrompt, prompt_, {kEdit, kSecondLabel, kConvert, kOnlySet, IDOK, IDCANCEL});
  if (options_.persons) {
    if (options_.convert_caption) SetDlgItemText(kConvert, options_.convert_caption);
    if (options_.only_set_caption) SetDlgItemText(kOnlySet, options_.only_set_caption);
    if (options_.second_label) {
      SetDlgItemText(kSecondLabel, options_.second_label);
      // Measures from the place the first fit left, so the extra heights of both labels add up.
      FitLabelHeight(kSecondLabel, options_.second_label, {kConvert, kOnlySet, IDOK, IDCANCEL});
    }
    CheckRadioButton(kConvert, kOnlySet, *options_.persons ? kConvert : kOnlySet);
  }
  // Centred after the labels have settled the box's height.
  morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : 0);
  gui::GotoDlgCtrl(m_hWnd, ::GetDlgItem(m_hWnd, kEdit));
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
  // control itself.
  return FALSE;
}

BOOL CInputBoxDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == kEdit && HIWORD(wparam) == EN_CHANGE) FilterEdit();
  return CDialog::OnCommand(wparam, lparam);
}

// Removes what may not be typed; the change it makes notifies again, which is not filtered twice.
void CInputBoxDlg::FilterEdit() {
  if (filtering_) return;
  // Stays set while the message below is open, so changes made in that time are not filtered
  // either.
  filtering_ = true;
  const HWND edit = ::GetDlgItem(m_hWnd, kEdit);
  CString text;
  GetDlgItemText(kEdit, text);
  DWORD start = 0;
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  // Check corrects the text in place and answers the new caret; a negative answer leaves the edit
  // field untouched.
  const int caret = filter_.Check(text, static_cast<int>(start));
  if (caret >= 0) {
    SetDlgItemText(kEdit, text);
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  }
  // A key of restricted characters says which, rather than swallowing what was typed.
  if (filter_.kind == CNumberFormat::kCharSet && filter_.refused) {
    win::ShowMessageBox(m_hWnd,
                        CString("Hier sind nur diese Zeichen erlaubt: ") +
                            DescribeCharacterSet(filter_.allowed_characters, filter_.upper_case) + ".",
                        "Hinweis", MB_OK | MB_ICONINFORMATION);
    // The message took the focus, so the edit field gets it back, with the caret where typing had
    // stopped.
    gui::GotoDlgCtrl(m_hWnd, edit);
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret >= 0 ? caret : start), caret >= 0 ? caret : start);
  }
  filtering_ = false;
}

void CInputBoxDlg::OnOK() {
  if (options_.persons) *options_.persons = IsDlgButtonChecked(kConvert) ? 1 : 0;
  CString text;
  GetDlgItemText(kEdit, text);
  // Enforces the maximum once more on the final text, so the check below needs to look at the
  // minimum alone.
  if (text.GetLength() > max_length_) text = text.Left(max_length_);
  CopyToBuffer(text);
  if ((min_length_ != 0 || max_length_ != 0) && text.GetLength() < min_length_) {
    win::ShowMessageBox(m_hWnd, LengthMessage(min_length_, max_length_), "Fehlerhafte Eingabe:", MB_OK | MB_ICONERROR);
    gui::GotoDlgCtrl(m_hWnd, ::GetDlgItem(m_hWnd, kEdit));
    // The box stays open for another try: with a minimum of 1, an empty entry ends here.
    return;
  }
  EndDialog(IDOK);
}

void CInputBoxDlg::OnCancel() {
  // An OK refused for its length has already written the short text to the buffer, so the initial
  // text must be put back.
  CopyToBuffer(initial_);
  EndDialog(IDCANCEL);
}
