#pragma once
// CStringListBox: an owner-drawn list box without stored strings that keeps its own copy of every item
// text and draws each item itself: tabbed text, colours per item from a colour callback, and an indent
// with coloured level bars from an indent callback. Every item is 17 pixels high.

#include "common/arrays/growable_arrays.h"
#include "framework/gdi_types.h"
#include "gui_controls/list_box.h"

// One colour scheme of the owner's table (colours 0x00BBGGRR).
struct ListColourRecord {
  DWORD unused;
  LONG selection_allowed;    // 0: never drawn as selected
  LONG focus_frame_allowed;  // 0: no focus frame
  COLORREF background;
  COLORREF text;
  COLORREF selected_background;
  COLORREF selected_text;
  COLORREF frame;
};

// One indent level; both indents are used minus 8 pixels.
struct ListIndentRecord {
  DWORD unused;
  LONG right_indent;
  LONG left_indent;
};

// (user data, table, the item's data, item index, out emphasis flag) -> index into the table, or -1.
using ListColourCallback = int (*)(LONG user, ListColourRecord* table, DWORD_PTR item_data, int index, int* emphasis);
using ListIndentCallback = int (*)(LONG user, ListIndentRecord* table, DWORD_PTR item_data, int index, int* emphasis);

class CStringListBox : public CListBox {
 public:
  static constexpr int kItemHeight = 17;

  CStringListBox() = default;
  ~CStringListBox() override;
  CStringListBox(const CStringListBox&) = delete;
  CStringListBox& operator=(const CStringListBox&) = delete;

  // Keeps a copy of the text and adds the item with it; the new item's index or LB_ERR.
  int AddStringKeep(const char* text);
  // Empties the list and frees the kept copies, so that item n is again the n-th added.
  void ResetContentKeep();
  // The stored text of the item added n-th (empty outside).
  CString StoredText(int index) const;

  // The list box takes over the arrays (allocated with new[]) and frees them.
  void SetItemTabStops(int count, int* stops);
  void SetColourTable(ListColourRecord* table) { colours_ = table; }
  void SetIndentTable(ListIndentRecord* table) { indents_ = table; }
  void SetColourCallback(ListColourCallback callback, LONG user) { colour_callback_ = callback, colour_user_ = user; }
  void SetIndentCallback(ListIndentCallback callback, LONG user) { indent_callback_ = callback, indent_user_ = user; }

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  int CompareItem(LPCOMPAREITEMSTRUCT compare) override;

 private:
  CString TextOf(UINT index, DWORD_PTR data) const;

  CPointerArray texts_;  // of owned CString
  int* tab_stops_ = nullptr;
  int tab_stop_count_ = 0;
  LONG colour_user_ = 0;
  LONG indent_user_ = 0;
  ListColourRecord* colours_ = nullptr;
  ListIndentRecord* indents_ = nullptr;
  ListColourCallback colour_callback_ = nullptr;
  ListIndentCallback indent_callback_ = nullptr;
};

// The emphasis of an item: every channel 50 lighter (at most 255), or 150 darker (at least 0).
COLORREF LighterColour(COLORREF colour);
COLORREF DarkerColour(COLORREF colour);
