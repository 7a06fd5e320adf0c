#pragma once
// The document of an edit control: its text, the selection (anchor and caret), the limit, one level of
// undo and the editing rules of its styles, apart from the window that paints it and takes the keys, so
// that tests drive the rules without a window. What needs the window (measuring, the clipboard, the
// parent's notifications) the model asks of its host.

#include <string>
#include <vector>

#include "framework/types.h"
#include "gui_controls/api.h"

namespace gui::controls {

struct EditLine {
  int start;   // index of its first character
  int length;  // without the line end
};

// What the model needs of its window; each call comes at the point of the edit where the window's
// answer or report belongs.
class GUI_CONTROLS_API EditHost {
 public:
  virtual ~EditHost();
  // Whether a single-line field without automatic scrolling shows all of the (masked) candidate text.
  virtual bool Fits(const std::string& candidate);
  // Appends the lines that the text from start to end (one line, without its end) wraps into.
  virtual void Wrap(const std::string& text, int start, int end, std::vector<EditLine>& lines);
  virtual void LimitReached() {}
  // The text changed (by the user or by the program); the window shows it and tells its parent.
  virtual void Changed(bool /*by_user*/) {}
  // The selection moved without a change of the text.
  virtual void SelectionMoved() {}
  virtual void CopyText(const std::string& /*text*/) {}
  // The clipboard's text; false when it holds none.
  virtual bool PasteText(std::string& /*text*/) { return false; }
};

class GUI_CONTROLS_API EditModel {
 public:
  static constexpr int kDefaultLimit = 32767;
  static constexpr int kNoLimit = 0x7FFFFFFE;

  explicit EditModel(EditHost* host = nullptr);

  // The edit styles (ES_) that rule the editing; the window hands them over before each message.
  void SetStyle(DWORD style) { style_ = style; }
  DWORD Style() const { return style_; }
  void SetPasswordChar(char c) { password_ = c; }
  char PasswordChar() const { return password_; }

  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  int SelStart() const;
  int SelEnd() const;
  std::string SelectedText() const;
  int Limit() const { return limit_; }
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  bool CanUndo() const { return can_undo_; }
  void EmptyUndo() { can_undo_ = false; }

  // The text the window is made with: in the field's case, caret at the start, nothing reported.
  void Load(const std::string& text);
  // The program's text: in the field's case, caret at the start, no undo, not modified; reported.
  void SetText(const std::string& text);
  // EM_LIMITTEXT: 0 lifts the limit.
  void SetLimit(WPARAM limit);
  // EM_SETSEL: start -1 drops the selection; an end beyond the text (or below 0) is the end.
  void SetSel(int start, int end);
  void MoveCaret(int index, bool extend);
  void SelectWord(int index);

  // EM_REPLACESEL: with can_undo the replacement is one undo step.
  void ReplaceSel(const std::string& text, bool can_undo);
  BOOL Undo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();

  // A typed character (WM_CHAR), and a key (WM_KEYDOWN) with the state of Shift and Ctrl.
  void Type(unsigned char c);
  void KeyDown(UINT key, bool shift, bool ctrl);

  // The lines as shown: a single-line field is one line; a multi-line field breaks at CR LF and, without
  // automatic horizontal scrolling, wraps through the host.
  std::vector<EditLine> Lines() const;
  int LineOf(int index) const;

 private:
  bool Multiline() const;
  bool ReadOnly() const;
  void ApplyCase(std::string& text) const;
  void Snapshot();
  // Replaces the selection, cut to the limit; answers whether anything changed.
  bool Insert(std::string inserted, bool by_user);
  void Changed(bool by_user);
  void DeleteRange(int start, int end);
  int WordLeft(int index) const;
  int WordRight(int index) const;
  // The index one character before or after, a CR LF counting as one.
  int Before(int index) const;
  int After(int index) const;

  EditHost* host_;
  DWORD style_ = 0;
  char password_ = 0;
  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_ = kDefaultLimit;
  bool modified_ = false;
  std::string undo_text_;
  int undo_anchor_ = 0;
  int undo_caret_ = 0;
  bool can_undo_ = false;
  bool typing_ = false;  // the undo step of a run of typed characters is taken at its first
};

}  // namespace gui::controls
