#pragma once
// CListBox: single, multiple and extended selection list boxes over the "LISTBOX" class procedure.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox();
  ~CListBox() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCount() const;
  int GetTopIndex() const;
  int SetTopIndex(int index);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const;
  int SetItemDataPtr(int index, void* data);
  int GetItemRect(int index, LPRECT rect) const;
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, UINT height);
  // The nearest item in the low word; the high word is 1 when the point lies outside the client area.
  UINT ItemFromPoint(CPoint point, BOOL& outside) const;
  int GetSel(int index) const;
  int GetText(int index, LPTSTR buffer) const;
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;

  // Single selection.
  int GetCurSel() const;
  int SetCurSel(int select);
  // Multiple and extended selection; index -1 selects or clears every item.
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  int GetSelItems(int max_items, LPINT items) const;
  int GetCaretIndex() const;
  int SetCaretIndex(int index, BOOL scroll = TRUE);

  // Tab stops in dialog template units (4 to a character's average width); none gives stops every 32 units,
  // one stop repeats at its distance.
  void SetTabStops();
  BOOL SetTabStops(const int& each_stop);
  BOOL SetTabStops(int count, LPINT stops);

  // Pixels the lines may take; wider than the list, a list with WS_HSCROLL shows a horizontal scroll bar.
  void SetHorizontalExtent(int extent);
  int GetHorizontalExtent() const;

  int AddString(LPCTSTR text);
  int DeleteString(UINT index);
  int InsertString(int index, LPCTSTR text);
  void ResetContent();
  // Searches after start_after (-1: from the top) and wraps; FindString matches a prefix without case.
  int FindString(int start_after, LPCTSTR text) const;
  int FindStringExact(int start_after, LPCTSTR text) const;
  int SelectString(int start_after, LPCTSTR text);

  // Owner-drawn kinds (CBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED): called for each item when the parent
  // leaves WM_DRAWITEM unanswered; the default draws nothing. Without LBS_HASSTRINGS an owner-drawn list
  // keeps no texts: LB_ADDSTRING's pointer becomes the item's data, and a sorted one orders its items by
  // WM_COMPAREITEM (else CompareItem). The height of a fixed one comes from WM_MEASUREITEM (else
  // MeasureItem), asked when it is made and again before its first item once this object is bound.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
  // The default leaves the height as it is.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
  // The default keeps the order of insertion (the new item goes after the others).
  virtual int CompareItem(LPCOMPAREITEMSTRUCT compare);
};
