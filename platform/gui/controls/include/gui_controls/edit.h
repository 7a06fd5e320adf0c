#pragma once
// CEdit: single- and multi-line edit fields over the "EDIT" class procedure. Selections are byte
// positions in the Windows-1252 text; -1 as end means the end of the text.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit();
  ~CEdit() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL CanUndo() const;
  void EmptyUndoBuffer();
  BOOL Undo();
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  BOOL SetReadOnly(BOOL read_only = TRUE);

  // The selection start in the low word and its end in the high word (positions above 65535 saturate).
  DWORD GetSel() const;
  void GetSel(int& start, int& end) const;
  void SetSel(DWORD selection, BOOL no_scroll = FALSE);
  // start 0 and end -1 select everything; start -1 removes the selection.
  void SetSel(int start, int end, BOOL no_scroll = FALSE);
  void ReplaceSel(LPCTSTR text, BOOL can_undo = FALSE);

  // 0 puts the default limit back (no practical limit).
  void LimitText(int max_chars = 0);
  void SetLimitText(UINT max_chars);
  UINT GetLimitText() const;

  TCHAR GetPasswordChar() const;
  void SetPasswordChar(TCHAR character);

  // The formatting rectangle the text is laid out in, in client coordinates.
  void GetRect(LPRECT rect) const;
  void SetRect(LPCRECT rect);
  void SetRectNP(LPCRECT rect);

  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineLength(int line = -1) const;
  int LineFromChar(int index = -1) const;
  // Copies at most max_chars bytes of the line, without a terminating zero; answers how many.
  int GetLine(int index, LPTSTR buffer, int max_chars) const;
  int GetFirstVisibleLine() const;
  CPoint PosFromChar(UINT index) const;
  // The character nearest to the point in the low word, its line in the high word.
  int CharFromPos(CPoint point) const;

  // Through the clipboard of the display layer.
  void Clear();
  void Copy();
  void Cut();
  void Paste();
};
