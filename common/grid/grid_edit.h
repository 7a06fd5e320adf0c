#pragma once
// CGridEditor: the single-line edit control the cell area lays over the current cell while it is edited.
// It keeps an optional input mask ("00.00"), hands every key to the grid's notifications and to an
// optional amount checker, finishes, cancels or moves the edit on Tab, Enter, Esc and the cursor keys,
// and keeps an optional undo history up to date. One object per grid; its window is made for each edit.

#include <vector>

#include "framework/cstring.h"
#include "gui_controls/edit.h"

class CCellGrid;
class CTestString;

// The history the plan module attaches; the editor only appends to it, the owner undoes with it.
struct GridEditUndoEntry {
  CString text;
  int selection_start = 0;
  int selection_end = 0;
};

struct GridEditUndoHistory {
  CString last_text;
  int character_typed = 0;
  int current = -1;
  std::vector<GridEditUndoEntry> entries;

  void Append(const CString& text, int start, int end) {
    entries.push_back(GridEditUndoEntry{text, start, end});
    current = static_cast<int>(entries.size()) - 1;
  }
};

// Sees every key-down (key_up 0), key-up and character (key_up 1) first; a non-zero result swallows the key.
using GridEditKeyHook = int (*)(UINT key, UINT flags, int key_up);

class CGridEditor : public CEdit {
 public:
  static constexpr UINT kControlId = 237;
  // The byte that fills the other template at a mask or literal position.
  static constexpr char kTemplateGap = 8;

  CGridEditor();
  ~CGridEditor() override;

  void SetGrid(CCellGrid* grid) { grid_ = grid; }
  // Empty or null switches the mask off; otherwise the templates are built and the text reformatted.
  void SetMask(const char* mask);
  bool IsMaskActive() const { return mask_active_ != 0; }
  const CString& AcceptTemplate() const { return accept_template_; }
  const CString& LiteralTemplate() const { return literal_template_; }
  // Rebuilds the text through the templates and puts it into the window; 1 (nothing done) without a mask.
  int ApplyMask(const char* text);
  // The text as the templates rebuild it.
  CString MaskedText(const char* text) const;
  // 1 accept, 0 refuse; may type a literal of the mask itself.
  int CheckMaskChar(UINT character);
  // Stores the text into the cell unless the grid refuses; answers OnEditEndKey's result, 0 when refused,
  // 1 when no edit was pending.
  int FinishEdit(UINT key);
  // Esc: nothing is stored.
  void CancelEdit();

  void SetKeyHook(GridEditKeyHook hook) { key_hook_ = hook; }
  // The owner keeps both; null detaches.
  void SetNumberChecker(CTestString* checker) { checker_ = checker; }
  CTestString* NumberChecker() const { return checker_; }
  void SetUndoHistory(GridEditUndoHistory* history) { undo_ = history; }
  bool IsEditPending() const { return edit_pending_ != 0; }
  // A new edit: its text is stored once, by the next finish.
  void MarkEditPending() { edit_pending_ = 1; }
  bool HasFocus() const { return has_focus_ != 0; }

  // The edit control's change and update notifications, passed on by the cell area.
  void OnTextChanged();
  void OnTextUpdated();

  // Shared by every grid of the process: set while Ctrl is held in an editor.
  static bool IsCtrlDown();
  static void SetCtrlDown(bool down);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  void OnSetFocus(HWND old_focus) override;
  void OnKillFocus(HWND new_focus) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 private:
  // Both handle the key as the table of keys says; true when the key went no further.
  bool HandleCheckedDelete(UINT repeat, UINT flags);
  bool HandleEditKey(UINT key);
  void PasteThroughChecker();
  // Sets a text without the mask test, with the caret at the position.
  void SetTextQuietly(const CString& text, int caret);
  void RecordUndoEntry();
  CString Text() const;

  int busy_ = 0;
  int mask_active_ = 0;
  char prompt_ = '_';
  int prompt_word_ = 1;
  CString mask_characters_ = "09#L?Aa&C";
  CString mask_;
  CString accept_template_;
  CString literal_template_;
  GridEditKeyHook key_hook_ = nullptr;
  CCellGrid* grid_ = nullptr;
  int has_focus_ = 0;
  int edit_pending_ = 0;
  int finishing_ = 0;
  CTestString* checker_ = nullptr;
  GridEditUndoHistory* undo_ = nullptr;
  int removal_ = 0;
};

// The amount checker on an edit window (the in-cell editor and the plan grid use them).
namespace amount_edit {

// Runs CTestString::TestInput on the window's text and selection with the key; a text the test changed
// is put back with the caret one character behind the old selection start. 1 accept the key, 0 refuse.
int CheckEdit(CTestString& checker, CWnd* edit, UINT key, CString* old_text = nullptr, CString* new_text = nullptr);
// The window's text in canonical form; the window gets it when it changed.
CString FillUpFromWindow(CTestString& checker, CWnd* edit, const char* nutrient_code, int fixed_decimals);
double AtofWindow(CTestString& checker, CWnd* edit, const char* nutrient_code, int fixed_decimals);

}  // namespace amount_edit
