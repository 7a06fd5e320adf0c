/*
 * Runs a one-line text input whose result goes straight into a buffer of the caller. The
 * constructor fills that buffer with the initial text, OnOK overwrites it with the entered text
 * and OnCancel puts the initial text back. All writes pass through WriteResult, which keeps them
 * within the maximum length. While the user types, OnCommand hands each change to a checker built
 * from the format set in the constructor.
 */
#include "dialogs/input_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/system_metrics.h"
#include "kulbra_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

CKDSavenoInput::CKDSavenoInput(const char* caption, const char* prompt, char* result, int max_length,
                               const char* initial, const char* allowed, int min_length, BOOL to_capitals, CWnd* parent)
    : CDialog(IDD_SAVENO_INPUT, parent),
      caption_(caption ? caption : ""),
      prompt_(prompt ? prompt : ""),
      initial_(initial ? initial : ""),
      result_(result),
      min_length_(std::clamp(min_length, 0, 32767)),
      max_length_(std::clamp(max_length, 0, 32767)) {
  format_.Set(to_capitals, "", allowed ? allowed : "", max_length_);
  WriteResult(initial_);
}

void CKDSavenoInput::WriteResult(const CString& text) {
  if (!result_) return;
  // With a maximum of 5, a text of 6 characters is cut to 5 and the NUL goes to index 5, so the
  // buffer needs 6 bytes.
  const std::size_t n = std::min<std::size_t>(text.GetLength(), std::size_t(max_length_));
  std::memcpy(result_, text.c_str(), n);
  result_[n] = '\0';
}

void CKDSavenoInput::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_INPUT_TEXT, m_edit); }

BOOL CKDSavenoInput::OnInitDialog() {
  CDialog::OnInitDialog();
  checker_ = std::make_unique<CNumberEdit>(&m_edit, nullptr, NumberInputRule(format_));
  PlaceBesideParent();
  SetWindowText(caption_.IsEmpty() ? T(5311000) : caption_.c_str());
  SetDlgItemText(IDC_INPUT_PROMPT, prompt_.IsEmpty() ? T(5311000) : prompt_.c_str());
  SetDlgItemText(IDC_INPUT_TEXT, initial_);
  SetDlgItemText(IDOK, T(5111000));
  SetDlgItemText(IDCANCEL, T(5111001));
  gui::GotoDlgCtrl(m_hWnd, m_edit.m_hWnd);
  // FALSE tells Windows to leave the focus where it was just set.
  return FALSE;
}

// Beside the parent, vertically centred on it: to its right, or to its left when the screen ends first.
void CKDSavenoInput::PlaceBesideParent() {
  RECT parent{};
  RECT own{};
  if (!m_pParentWnd || !::GetWindowRect(m_pParentWnd->m_hWnd, &parent) || !::GetWindowRect(m_hWnd, &own)) return;
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  LONG left = parent.right;
  // With a parent from 700 to 1100, an own width of 300 and a limit of 1300, 1400 is too far, so
  // left becomes 400. The lower limit 0 keeps the left edge on the screen.
  if (left + width > ::GetSystemMetrics(SM_CXMAXIMIZED)) left = std::max<LONG>(parent.left - width, 0);
  const LONG top = (parent.top + parent.bottom - height) / 2;
  ::MoveWindow(m_hWnd, left, top, width, height, TRUE);
}

BOOL CKDSavenoInput::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == IDC_INPUT_TEXT && HIWORD(wparam) == EN_CHANGE && checker_) checker_->OnChange(FALSE);
  return CDialog::OnCommand(wparam, lparam);
}

CString CKDSavenoInput::LengthMessage() const {
  if (min_length_ == max_length_) {
    if (max_length_ == 1) return T(9411000);
    return CString(T(9411001)) + std::to_string(max_length_).c_str() + T(9411002);
  }
  if (min_length_ == 1) return T(9411003);
  return CString(T(9411004)) + std::to_string(min_length_).c_str() + T(9411005);
}

void CKDSavenoInput::OnOK() {
  CString text;
  GetDlgItemText(IDC_INPUT_TEXT, text);
  // Written before the length check, so a refused text is already in the buffer; a later cancel
  // replaces it.
  WriteResult(text);
  const int length = std::min(text.GetLength(), max_length_);
  // With both lengths at 3, "ab" is refused, while "abcd" counts as 3 after the cut and passes.
  // Two zeros switch the check off.
  const bool too_short = min_length_ == max_length_ ? length < max_length_ : length < min_length_;
  if ((min_length_ != 0 || max_length_ != 0) && too_short) {
    win::ShowMessageBox(m_hWnd, LengthMessage(), T(9411006), MB_OK | MB_ICONERROR);
    gui::GotoDlgCtrl(m_hWnd, m_edit.m_hWnd);
    return;
  }
  EndDialog(IDOK);
}

void CKDSavenoInput::OnCancel() {
  WriteResult(initial_);
  EndDialog(IDCANCEL);
}
