// The in-cell editor: mask, keys, finishing and cancelling an edit, the amount checker and the undo history.

#include "common/grid/grid_edit.h"

#include <cctype>

#include "common/grid/cell_grid.h"
#include "common/numbers/test_string.h"
#include "gui_controls/control_messages.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"

namespace {

// Shared by all editors. HandleEditKey sets it on Ctrl; key release, focus loss and window
// destruction clear it.
bool g_ctrlDown = false;

constexpr UINT kKeyFlagExtended = 0x0100;  // in the high word of a key message's lParam
constexpr int kMaxPastedCharacters = 256;

// Tells whether a character fits one mask position. It takes an unsigned char because the ctype
// functions must not get negative values.
bool Accepts(char mask_char, unsigned char c) {
  switch (mask_char) {
    case '0':
      return std::isdigit(c) != 0;
    case '9':
      return std::isdigit(c) || c == ' ';
    case '#':
      return std::isdigit(c) || c == ' ' || c == 'k' || c == 'm';
    case 'L':
      return std::isalpha(c) != 0;
    case '?':
      return std::isalpha(c) || c == ' ';
    case 'A':
      return std::isalnum(c) != 0;
    case 'a':
      return std::isalnum(c) || c == ' ';
    case '&':
    case 'C':
      return std::isprint(c) != 0;
    default:  // a literal position takes the character as it is
      return true;
  }
}

bool ShiftHeld() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

CGridEditor::CGridEditor() = default;
CGridEditor::~CGridEditor() = default;

bool CGridEditor::IsCtrlDown() { return g_ctrlDown; }
void CGridEditor::SetCtrlDown(bool down) { g_ctrlDown = down; }

CString CGridEditor::Text() const {
  CString text;
  // Without a window the text is empty, so callers need no check of their own.
  if (m_hWnd) GetWindowText(text);
  return text;
}

// Splits the mask into two templates of equal length, one entry per text position. Each position
// holds either a rule in accept_template_ or a fixed character in literal_template_, with
// kTemplateGap in the other. An empty mask only switches masking off.
void CGridEditor::SetMask(const char* mask) {
  if (!mask || !*mask) {
    mask_active_ = 0;
    return;
  }
  mask_ = mask;
  mask_active_ = 1;
  if (m_hWnd) LimitText(mask_.GetLength());
  accept_template_.Empty();
  literal_template_.Empty();
  for (int i = 0; i < mask_.GetLength(); ++i) {
    char c = mask_[i];
    // A backslash makes the next mask character a literal and takes no position itself. As the
    // last character it has nothing to escape and falls through to the branches below.
    if (c == '\\' && i + 1 < mask_.GetLength()) {
      accept_template_ += kTemplateGap;
      literal_template_ += mask_[++i];
    } else if (mask_characters_.Find(c) >= 0) {
      accept_template_ += c;
      literal_template_ += kTemplateGap;
    } else {
      accept_template_ += kTemplateGap;
      literal_template_ += c;
    }
  }
  if (m_hWnd) ApplyMask(Text());
}

// Fits text to the templates: literals are inserted without using up input, and input that does
// not suit a rule position is skipped. With two '0' rules, a literal '.' and two more '0' rules,
// "1234" becomes "12.34", and "12.34" stays as it is because its own point is skipped. The loop
// ends with the input, so "12" gets no trailing point.
CString CGridEditor::MaskedText(const char* text) const {
  CString result;
  const CString input = text ? text : "";
  int next = 0;
  for (int position = 0; position < accept_template_.GetLength() && next < input.GetLength(); ++position) {
    if (literal_template_[position] != kTemplateGap) {
      result += literal_template_[position];
      continue;
    }
    while (next < input.GetLength() && !Accepts(accept_template_[position], static_cast<unsigned char>(input[next])))
      ++next;
    if (next < input.GetLength()) result += input[next++];
  }
  return result;
}

int CGridEditor::ApplyMask(const char* text) {
  if (!mask_active_) return 1;
  const CString masked = MaskedText(text);
  // Writing only on a difference leaves the window alone when the text already fits. busy_ keeps
  // OnTextUpdated from applying the mask again during the write; it is a counter, so such sections
  // may nest.
  if (masked != Text()) {
    int start = 0, end = 0;
    GetSel(start, end);
    ++busy_;
    SetWindowText(masked);
    SetSel(start, end, TRUE);
    --busy_;
  }
  return 0;
}

// Returns 1 when the character may go on to the edit control, 0 when it must be dropped. Control
// characters such as backspace pass unchecked.
int CGridEditor::CheckMaskChar(UINT character) {
  const auto c = static_cast<unsigned char>(character);
  if (!mask_active_ || !std::isprint(c)) return 1;
  int start = 0, end = 0;
  GetSel(start, end);
  if (end > start) {  // the typed character replaces the selection
    ++busy_;
    ReplaceSel("");
    --busy_;
  }
  int caret = start;
  if (caret >= accept_template_.GetLength()) return 0;
  // A literal at the caret is typed for the user first, and the character is then judged at the
  // next position. After "12" in the mask above, typing 3 inserts the point and tests 3 against
  // position 3.
  if (literal_template_[caret] != kTemplateGap) {
    const char literal[2] = {literal_template_[caret], 0};
    ++busy_;
    ReplaceSel(literal);
    --busy_;
    ++caret;
    if (caret >= accept_template_.GetLength()) return 0;
  }
  return Accepts(accept_template_[caret], c) ? 1 : 0;
}

// Stores the text in the grid cell. Returns 1 if no edit is pending, 0 if OnEditFinish refuses,
// else the answer of OnEditEndKey; callers move on or close the window only on a nonzero result
// where they check it.
int CGridEditor::FinishEdit(UINT key) {
  if (!edit_pending_ || !grid_) return 1;
  // Cleared before the grid is called, so a focus loss during those calls cannot finish the same
  // edit twice. OnSetFocus sets it again.
  edit_pending_ = 0;
  finishing_ = 1;
  const int result = grid_->OnEditEndKey(key);
  const int column = grid_->State().editColumn;
  const int row = grid_->State().editRow;
  if (!grid_->OnEditFinish(column, row, this)) {
    finishing_ = 0;
    return 0;
  }
  CGridCell cell;
  // The existing record is read first, so only its text is replaced before it is written back.
  grid_->GetCellRaw(column, row, &cell);
  cell.SetText(Text());
  grid_->SetCell(column, row, &cell);
  grid_->RedrawCell(column, row);
  finishing_ = 0;
  return result;
}

void CGridEditor::CancelEdit() {
  // Cleared before the window goes, so that a focus loss during destruction does not store the
  // cancelled text.
  edit_pending_ = 0;
  // Must be asked before DestroyWindow, after which the editor can no longer hold the focus.
  const bool had_focus = ::GetFocus() == m_hWnd;
  DestroyWindow();
  if (grid_) {
    if (had_focus) grid_->Area().SetFocus();
    grid_->OnEditCancel();
  }
}

void CGridEditor::SetTextQuietly(const CString& text, int caret) {
  ++busy_;
  SetWindowText(text);
  SetSel(caret, caret);
  SendMessage(EM_SCROLLCARET);
  --busy_;
}

void CGridEditor::RecordUndoEntry() {
  if (!undo_) return;
  int start = 0, end = 0;
  GetSel(start, end);
  undo_->Append(Text(), start, end);
}

bool CGridEditor::HandleCheckedDelete(UINT repeat, UINT flags) {
  CString text = Text();
  int start = 0, end = 0;
  GetSel(start, end);
  if (start >= text.GetLength() && end <= start) return true;  // nothing behind the caret
  // Delete is judged as a backspace behind the next character (or on the selection).
  int sel_start = end > start ? start : start + 1;
  int sel_end = end > start ? end : start + 1;
  BOOL changed = FALSE;
  // The checker works on a local copy, so a refusal by the grid's hook below leaves the window as
  // it was. With the caret at 2 in "12345", it is asked about a backspace at 3, which concerns the
  // 3.
  const int accepted = checker_->TestInput(text, sel_start, sel_end, CTestString::kBackspace, changed);
  UINT character = VK_DELETE;
  if (grid_ && !grid_->OnEditInput(grid_->State().editColumn, grid_->State().editRow, this, &character)) return true;
  if (changed) {
    SetTextQuietly(text, start + 1);
    return true;
  }
  if (accepted) CEdit::OnKeyDown(VK_DELETE, repeat, flags);
  return true;
}

// Returns true when the key is used up here. Tab and Enter move only if FinishEdit agrees; the
// arrow and page keys go on whatever it returns.
bool CGridEditor::HandleEditKey(UINT key) {
  if (!grid_) return false;
  const int last_row = grid_->GetRowCount() - 1;
  const int row = grid_->GetCurrentRow();
  switch (key) {
    case VK_TAB:
      if (FinishEdit(0)) grid_->MoveEditToNext(ShiftHeld() ? -1 : 1, 0);
      return true;
    case VK_RETURN: {
      const bool ctrl = g_ctrlDown || ::GetKeyState(VK_CONTROL) < 0;
      // A row step of 0 is passed with Ctrl held or on the last row, otherwise 1.
      if (FinishEdit(13)) grid_->MoveEditToNext(0, (ctrl || row >= last_row) ? 0 : 1);
      return true;
    }
    case VK_CONTROL:
      g_ctrlDown = true;
      // Only noted here; the key still goes to the edit control.
      return false;
    case VK_ESCAPE:
      CancelEdit();
      return true;
    case VK_UP:
      FinishEdit(0);
      if (row == 0)
        grid_->OnBeforeFirstRow(-1, -2);
      else
        grid_->MoveEditToNext(0, -1);
      return true;
    case VK_DOWN:
      FinishEdit(0);
      if (row >= last_row)
        grid_->OnPastLastRow(-1, -2, -1);
      else
        grid_->MoveEditToNext(0, 1);
      return true;
    case VK_PRIOR: {
      FinishEdit(0);
      int target = row;
      // target starts at the current row, so an unchanged value means there is no row further up.
      // The edit moves by the difference: from row 30 to target 10 is -20.
      grid_->MoveCurrentRow(kMovePageUp, &target);
      if (target == row)
        grid_->OnBeforeFirstRow(-1, -2);
      else
        grid_->MoveEditToNext(0, target - row);
      return true;
    }
    case VK_NEXT: {
      FinishEdit(0);
      if (row >= last_row) {
        grid_->OnPastLastRow(-1, -2, -1);
      } else {
        int target = row;
        grid_->MoveCurrentRow(kMovePageDown, &target);
        grid_->MoveEditToNext(0, target - row);
      }
      return true;
    }
    default:
      return false;
  }
}

void CGridEditor::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (undo_) {
    if (key == VK_DELETE) removal_ = 1;
    // The text before the key takes effect, for OnKeyUp to compare with. It is taken ahead of the
    // hook and the checker, since either may change the text.
    undo_->last_text = Text();
    undo_->character_typed = 0;
  }
  // The owner's hook sees every key first, a checked Delete too (Ctrl+Del may be the owner's command).
  if (key_hook_ && key_hook_(key, flags, 0)) return;
  if (key == VK_DELETE && checker_) {
    HandleCheckedDelete(repeat, flags);
    return;
  }
  if (HandleEditKey(key)) return;
  CEdit::OnKeyDown(key, repeat, flags);
}

void CGridEditor::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key_hook_ && key_hook_(key, flags, 1)) return;
  if (key == VK_CONTROL) g_ctrlDown = false;
  if (key == VK_DELETE && (flags & kKeyFlagExtended) && checker_) return;
  // Typed characters are recorded on key release, so a key held down gives at most one undo entry.
  if (undo_ && undo_->character_typed && m_hWnd && Text() != undo_->last_text) {
    undo_->character_typed = 0;
    RecordUndoEntry();
  }
  CEdit::OnKeyUp(key, repeat, flags);
}

void CGridEditor::OnChar(UINT character, UINT repeat, UINT flags) {
  if (undo_) undo_->character_typed = 1;
  if (checker_) {
    if (character == '.' && (flags & kKeyFlagExtended)) return;
    if (character != VK_TAB && character != VK_RETURN && character != VK_ESCAPE &&
        !amount_edit::CheckEdit(*checker_, this, character))
      return;
  }
  if (key_hook_ && key_hook_(character, flags, 1)) return;
  // These keys did their work in OnKeyDown. Their characters pass the hook but must not reach the
  // edit control or the mask.
  if (character == VK_TAB || character == VK_RETURN || character == VK_ESCAPE) return;
  if (!busy_) {
    if (!CheckMaskChar(character)) return;
    if (grid_ && !grid_->OnEditInput(grid_->State().editColumn, grid_->State().editRow, this, &character)) return;
  }
  CEdit::OnChar(character, repeat, flags);
}

void CGridEditor::OnSetFocus(HWND old_focus) {
  CEdit::OnSetFocus(old_focus);
  has_focus_ = 1;
  // Arms FinishEdit, which stores nothing until the editor has had the focus.
  edit_pending_ = 1;
}

// Ctrl's release goes to the window with the focus from now on: while still held, Enter reads it from the
// key state.
void CGridEditor::OnDestroy() {
  g_ctrlDown = false;
  CEdit::OnDestroy();
}

void CGridEditor::OnKillFocus(HWND new_focus) {
  g_ctrlDown = false;
  CEdit::OnKillFocus(new_focus);
  // The base handling may have ended the window, and the calls below need one.
  if (!m_hWnd) return;
  if ((grid_ && grid_->GetOptionWord() != 0) || !has_focus_) {
    // Closes without FinishEdit, so nothing is stored on this path. WM_CLOSE is posted, not sent,
    // so that the window is destroyed only after this message has been handled.
    PostMessage(WM_CLOSE);
    return;
  }
  mask_active_ = 0;
  // If the grid refuses the text, the window stays open.
  if (FinishEdit(0)) PostMessage(WM_CLOSE);
  has_focus_ = 0;
}

void CGridEditor::OnSize(UINT type, int cx, int cy) {
  CEdit::OnSize(type, cx, cy);
  RECT client{};
  GetClientRect(&client);
  client.left += 2;
  client.top += 1;
  // The margins are set after the base call, as the edit control works out its own text rectangle
  // on a size change.
  SetRectNP(&client);
}

void CGridEditor::OnLButtonDblClk(UINT flags, CPoint point) {
  if (grid_ && grid_->OnEditDoubleClick(flags, point.x, point.y)) return;
  CEdit::OnLButtonDblClk(flags, point);
}

void CGridEditor::OnTextChanged() {
  if (grid_) grid_->OnEditChange();
}

void CGridEditor::OnTextUpdated() {
  if (mask_active_ && !busy_) {
    const CString text = Text();
    if (!text.IsEmpty()) ApplyMask(text);
  }
  // removal_ was set before a Delete, cut, clear or plain paste; the undo entry is made here
  // because only now does the window hold the new text.
  if (removal_) {
    removal_ = 0;
    RecordUndoEntry();
  }
}

void CGridEditor::PasteThroughChecker() {
  CString pasted;
  if (!gui::GetClipboardText(pasted)) return;
  if (pasted.GetLength() > kMaxPastedCharacters) pasted = pasted.Left(kMaxPastedCharacters);
  CString text = Text();
  int start = 0, end = 0;
  GetSel(start, end);
  // Each character is tested against the text and selection left by the one before, all in local
  // variables. The window is written only after the last one passes, so a paste is taken whole or
  // not at all.
  for (int i = 0; i < pasted.GetLength(); ++i) {
    BOOL changed = FALSE;
    const UINT key = static_cast<unsigned char>(pasted[i]);
    if (!checker_->TestInput(text, start, end, key, changed) && !changed) return;  // one refusal: nothing changes
  }
  SetTextQuietly(text, start);
  SetSel(start, end);
  RecordUndoEntry();
}

LRESULT CGridEditor::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The end of the editor's life after a focus loss: OnKillFocus posts this message.
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_GETDLGCODE: {
      // The dialog manager names the key it asks about; Tab, Enter and Esc belong to the editor.
      const UINT key = static_cast<UINT>(wparam);
      const LRESULT standard = CEdit::WindowProc(message, wparam, lparam);
      // The key state is asked as well, because wparam is 0 when the dialog manager asks about no
      // particular key.
      if (key == VK_TAB || ::GetKeyState(VK_TAB) < 0) return standard | DLGC_WANTTAB;
      if (key == VK_RETURN || key == VK_ESCAPE || ::GetKeyState(VK_RETURN) < 0 || ::GetKeyState(VK_ESCAPE) < 0)
        return standard | DLGC_WANTALLKEYS;
      return standard;
    }
    case WM_PASTE:
      if (checker_) {
        PasteThroughChecker();
        return 0;
      }
      removal_ = 1;
      break;
    case WM_CUT:
    case WM_CLEAR:
      removal_ = 1;
      break;
    default:
      break;
  }
  return CEdit::WindowProc(message, wparam, lparam);
}

namespace amount_edit {

// Lets the checker judge one key against the window's text and selection and returns its verdict;
// OnChar drops the key on 0. new_text receives the checker's text even when the window is not
// rewritten.
int CheckEdit(CTestString& checker, CWnd* edit, UINT key, CString* old_text, CString* new_text) {
  DWORD start = 0, end = 0;
  edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  CString text;
  edit->GetWindowText(text);
  if (old_text) *old_text = text;
  int sel_start = static_cast<int>(start), sel_end = static_cast<int>(end);
  BOOL changed = FALSE;
  const int result = checker.TestInput(text, sel_start, sel_end, key, changed);
  if (new_text) *new_text = text;
  // An accepted key is left to the edit control, which types it as the checker did; only a text the
  // checker rewrote itself goes back into the window.
  if (changed) {
    edit->SetWindowText(text);
    const auto caret = static_cast<WPARAM>(start + 1);
    edit->SendMessage(EM_SETSEL, caret, static_cast<LPARAM>(caret));
    edit->SendMessage(EM_SCROLLCARET);
  }
  return result;
}

// The window is rewritten only if the checker reports a change; the text is returned either way.
CString FillUpFromWindow(CTestString& checker, CWnd* edit, const char* nutrient_code, int fixed_decimals) {
  CString text;
  edit->GetWindowText(text);
  if (checker.FillUpTestString(text, nutrient_code, fixed_decimals)) edit->SetWindowText(text);
  return text;
}

// Reading the number may also alter the window, since the text is filled up there first.
double AtofWindow(CTestString& checker, CWnd* edit, const char* nutrient_code, int fixed_decimals) {
  const CString text = FillUpFromWindow(checker, edit, nutrient_code, fixed_decimals);
  return checker.atof(text, nutrient_code, fixed_decimals);
}

}  // namespace amount_edit
