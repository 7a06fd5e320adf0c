/*
 * Holds an edit control's text, selection and single undo step, and applies the editing rules
 * without touching a window. Keys and characters arrive through KeyDown and Type, which move the
 * selection or take a Snapshot and then edit. Text edits other than Load, SetText and Undo funnel
 * into Insert, which replaces the current selection, so DeleteRange first selects what it removes.
 * Changed and SelectionMoved then report to the host. The snapshot must come before the selection
 * is altered, because it stores anchor and caret along with the text.
 */
#include "edit_model.h"

#include <algorithm>

#include "gui_controls/control_messages.h"
#include "text_case.h"
#include "window/messages.h"

namespace gui::controls {
namespace {

// One shared do-nothing host stands in for a null one, so the model can call host_ without
// checking it. The base class keeps no state, which makes sharing between models possible.
EditHost& NoHost() {
  static EditHost host;
  return host;
}

// Only blanks and line ends separate words, so punctuation belongs to the word: "a-b, c" holds the
// words "a-b," and "c".
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

}  // namespace

EditHost::~EditHost() = default;

bool EditHost::Fits(const std::string& /*candidate*/) { return true; }

// An override must append at least one line even for an empty range, because KeyDown indexes the
// result of Lines() directly.
void EditHost::Wrap(const std::string& /*text*/, int start, int end, std::vector<EditLine>& lines) {
  lines.push_back({start, end - start});
}

EditModel::EditModel(EditHost* host) : host_(host ? host : &NoHost()) {}

bool EditModel::Multiline() const { return (style_ & ES_MULTILINE) != 0; }
bool EditModel::ReadOnly() const { return (style_ & ES_READONLY) != 0; }
int EditModel::SelStart() const { return std::min(anchor_, caret_); }
int EditModel::SelEnd() const { return std::max(anchor_, caret_); }

std::string EditModel::SelectedText() const {
  return text_.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelEnd() - SelStart()));
}

void EditModel::ApplyCase(std::string& text) const {
  if (!(style_ & (ES_UPPERCASE | ES_LOWERCASE))) return;
  for (char& c : text) {
    // The byte goes through unsigned char because plain char may be signed, and letters above 0x7F
    // would become negative. With both case styles set, upper case wins.
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>((style_ & ES_UPPERCASE) ? UpperAnsi(u) : LowerAnsi(u));
  }
}

// The limit is not applied here, so the text may be longer than limit_; Insert allows for that.
void EditModel::Load(const std::string& text) {
  text_ = text;
  ApplyCase(text_);
  caret_ = anchor_ = 0;
}

void EditModel::SetText(const std::string& text) {
  Load(text);
  can_undo_ = false;
  modified_ = false;
  Changed(false);
}

void EditModel::SetLimit(WPARAM limit) {
  // Capped before the cast to int, so that a huge WPARAM cannot turn into a negative limit.
  limit_ = limit == 0 ? kNoLimit : static_cast<int>(std::min<WPARAM>(limit, kNoLimit));
}

void EditModel::SetSel(int start, int end) {
  if (start == -1) {
    anchor_ = caret_;
  } else {
    // With 10 characters, (3, -1) gives anchor 3 and caret 10. A start beyond the end is kept as
    // given: (5, 2) gives anchor 5 and caret 2.
    if (end < 0 || end > Length()) end = Length();
    anchor_ = std::clamp(start, 0, Length());
    caret_ = std::clamp(end, 0, Length());
  }
  host_->SelectionMoved();
}

void EditModel::MoveCaret(int index, bool extend) {
  caret_ = std::clamp(index, 0, Length());
  if (!extend) anchor_ = caret_;
  host_->SelectionMoved();
}

void EditModel::SelectWord(int index) {
  int start = index, end = index;
  while (start > 0 && IsWordChar(text_[start - 1])) --start;
  while (end < Length() && IsWordChar(text_[end])) ++end;
  SetSel(start, end);
}

void EditModel::Snapshot() {
  undo_text_ = text_;
  undo_anchor_ = anchor_;
  undo_caret_ = caret_;
  can_undo_ = true;
  // Ends the typing run; Type sets the flag again after its character has gone in.
  typing_ = false;
}

BOOL EditModel::Undo() {
  if (!can_undo_) return FALSE;
  // Swapping instead of copying makes a second Undo restore what the first one took back.
  std::swap(text_, undo_text_);
  std::swap(anchor_, undo_anchor_);
  std::swap(caret_, undo_caret_);
  anchor_ = std::clamp(anchor_, 0, Length());
  caret_ = std::clamp(caret_, 0, Length());
  typing_ = false;
  Changed(true);
  return TRUE;
}

void EditModel::Changed(bool by_user) {
  if (by_user) modified_ = true;
  host_->Changed(by_user);
}

bool EditModel::Insert(std::string inserted, bool by_user) {
  ApplyCase(inserted);
  const int start = SelStart(), end = SelEnd();
  // The selected characters leave, so they count as free room: limit 10, length 8 and 3 selected
  // give 10 - (8 - 3) = 5, and a text of 7 is cut to 5.
  const int room = limit_ - (Length() - (end - start));
  if (static_cast<int>(inserted.size()) > room) {
    // Room is negative when the text already exceeds the limit, hence the floor of 0.
    inserted.resize(static_cast<std::size_t>(std::max(room, 0)));
    host_->LimitReached();
    if (inserted.empty() && start == end) return false;
  }
  if (!Multiline() && !(style_ & ES_AUTOHSCROLL)) {
    // The check runs on a copy, so a refused insertion leaves text and selection as they were.
    std::string candidate = text_;
    candidate.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
    if (password_) std::fill(candidate.begin(), candidate.end(), password_);
    if (!host_->Fits(candidate)) {
      host_->LimitReached();
      return false;
    }
  }
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
  caret_ = anchor_ = start + static_cast<int>(inserted.size());
  Changed(by_user);
  return true;
}

// By passing false to Insert, the replacement does not mark the text as modified.
void EditModel::ReplaceSel(const std::string& text, bool can_undo) {
  if (can_undo) Snapshot();
  Insert(text, false);
}

void EditModel::DeleteRange(int start, int end) {
  anchor_ = start;
  caret_ = end;
  Insert("", true);
}

void EditModel::Clear() {
  if (ReadOnly() || SelStart() == SelEnd()) return;
  Snapshot();
  Insert("", true);
}

void EditModel::Copy() {
  // A password is never handed out.
  if (SelStart() == SelEnd() || password_) return;
  host_->CopyText(SelectedText());
}

void EditModel::Cut() {
  // On a read-only field this still copies, while Clear returns without deleting.
  Copy();
  Clear();
}

void EditModel::Paste() {
  if (ReadOnly()) return;
  std::string text;
  // The undo step is taken only after the clipboard has delivered text, so a failed paste keeps
  // the previous one.
  if (!host_->PasteText(text)) return;
  if (!Multiline()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
  }
  Snapshot();
  Insert(text, true);
}

int EditModel::Before(int index) const {
  // In "a\r\nb", index 3 steps back to 1 and After(1) leads to 3, so neither leaves the caret
  // between CR and LF. Before(0) gives -1, which MoveCaret clamps.
  return index >= 2 && text_[index - 1] == '\n' && text_[index - 2] == '\r' ? index - 2 : index - 1;
}

int EditModel::After(int index) const {
  return index + 1 < Length() && text_[index] == '\r' && text_[index + 1] == '\n' ? index + 2 : index + 1;
}

void EditModel::Type(unsigned char c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      SetSel(0, -1);
      return;
    case 0x03:  // Ctrl+C
      Copy();
      return;
    case 0x16:  // Ctrl+V
      Paste();
      return;
    case 0x18:  // Ctrl+X
      Cut();
      return;
    case 0x1A:  // Ctrl+Z
      Undo();
      return;
    case VK_BACK:
      if (ReadOnly()) return;
      Snapshot();
      if (SelStart() != SelEnd())
        DeleteRange(SelStart(), SelEnd());
      else if (caret_ > 0)
        DeleteRange(Before(caret_), caret_);
      return;
    case '\r':
      if (!Multiline() || ReadOnly()) return;
      Snapshot();
      Insert("\r\n", true);
      return;
    default:
      break;
  }
  if (c < 0x20 || ReadOnly()) return;
  if ((style_ & ES_NUMBER) && (c < '0' || c > '9')) return;
  // Snapshot clears typing_, so the flag is set only after it, and only when Insert changed the
  // text.
  if (!typing_) Snapshot();
  if (Insert(std::string(1, static_cast<char>(c)), true)) typing_ = true;
}

// Skips blanks first, then the word: in "ab cd", 5 leads to 3 and 3 to 0. WordRight skips the word
// first, so 0 leads to 3.
int EditModel::WordLeft(int index) const {
  while (index > 0 && !IsWordChar(text_[index - 1])) --index;
  while (index > 0 && IsWordChar(text_[index - 1])) --index;
  return index;
}

int EditModel::WordRight(int index) const {
  while (index < Length() && IsWordChar(text_[index])) ++index;
  while (index < Length() && !IsWordChar(text_[index])) ++index;
  return index;
}

void EditModel::KeyDown(UINT key, bool shift, bool ctrl) {
  const auto lines = Lines();
  const int line_no = LineOf(caret_);
  const EditLine& line = lines[line_no];
  const bool selection = SelStart() != SelEnd();
  typing_ = typing_ && (key == VK_SHIFT || key == VK_CONTROL);
  switch (key) {
    case VK_LEFT:
      if (!shift && selection)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(ctrl ? WordLeft(caret_) : Before(caret_), shift);
      return;
    case VK_RIGHT:
      if (!shift && selection)
        MoveCaret(SelEnd(), false);
      else
        MoveCaret(ctrl ? WordRight(caret_) : After(caret_), shift);
      return;
    case VK_HOME:
      MoveCaret(ctrl ? 0 : line.start, shift);
      return;
    case VK_END:
      MoveCaret(ctrl ? Length() : line.start + line.length, shift);
      return;
    case VK_UP:
    case VK_DOWN: {
      if (!Multiline()) return;
      const int target = line_no + (key == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(lines.size())) return;
      // The column is taken afresh from the caret at each step: from column 8 into a line of 3 the
      // caret lands at 3, and the next step starts from 3.
      const int column = caret_ - line.start;
      MoveCaret(lines[target].start + std::min(column, lines[target].length), shift);
      return;
    }
    case VK_DELETE:
      if (ReadOnly()) return;
      if (shift) {
        Cut();
        return;
      }
      Snapshot();
      if (selection)
        DeleteRange(SelStart(), SelEnd());
      else if (caret_ < Length())
        DeleteRange(caret_, After(caret_));
      return;
    case VK_INSERT:
      if (ctrl)
        Copy();
      else if (shift)
        Paste();
      return;
    default:
      return;
  }
}

std::vector<EditLine> EditModel::Lines() const {
  std::vector<EditLine> lines;
  if (!Multiline()) {
    lines.push_back({0, Length()});
    return lines;
  }
  int start = 0;
  // Running up to and including Length() closes the last line, so an empty text still gives one
  // line and a trailing line end gives an empty last one. "ab\r\ncd" gives {0, 2} and {4, 2}.
  for (int i = 0; i <= Length(); ++i) {
    if (i == Length() || text_[i] == '\n') {
      const int end = i > start && i < Length() && text_[i - 1] == '\r' ? i - 1 : i;
      if (style_ & ES_AUTOHSCROLL)
        lines.push_back({start, end - start});
      else
        host_->Wrap(text_, start, end, lines);
      start = i + 1;
    }
  }
  return lines;
}

int EditModel::LineOf(int index) const {
  const auto lines = Lines();
  // Searching from the back puts an index at a wrap point on the later line, and one inside a CR
  // LF on the line it ends.
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (index >= lines[i].start) return i;
  return 0;
}

}  // namespace gui::controls
