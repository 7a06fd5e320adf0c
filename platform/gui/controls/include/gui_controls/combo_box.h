#pragma once
// CComboBox: simple, drop-down and drop-down-list combo boxes over the "COMBOBOX" class procedure.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  CComboBox();
  ~CComboBox() override;

  // For the drop-down kinds the height of the rectangle is that of the control with its list dropped.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int select);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int start_char, int end_char);
  BOOL LimitText(int max_chars);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const;
  int SetItemDataPtr(int index, void* data);
  int GetLBText(int index, LPTSTR text) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  void GetDroppedControlRect(LPRECT rect) const;
  int GetTopIndex() const;
  int SetTopIndex(int index);

  int AddString(LPCTSTR text);
  int DeleteString(UINT index);
  int InsertString(int index, LPCTSTR text);
  void ResetContent();
  // Searches after start_after (-1: from the top) and wraps; FindString matches a prefix without case.
  int FindString(int start_after, LPCTSTR text) const;
  int FindStringExact(int start_after, LPCTSTR text) const;
  int SelectString(int start_after, LPCTSTR text);

  void Clear();
  void Copy();
  void Cut();
  void Paste();

  // Owner-drawn kinds (CBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED): called for each item when the parent
  // leaves WM_DRAWITEM unanswered; the default draws nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
};
