#pragma once
// The contents of a list box: its items with their texts and data, the selection (single, multiple or
// extended), the caret and anchor, and the top index, apart from the window that paints the list and
// takes the mouse, so that tests drive the selection rules without a window. The window tells the
// model how many items it shows; the model tells its host when to scroll, redraw or report.

#include <string>
#include <vector>

#include "framework/types.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

namespace gui::controls {

struct ListItem {
  std::string text;
  DWORD_PTR data = 0;
  bool selected = false;  // in the multiple and extended kinds
};

class GUI_CONTROLS_API ListBoxHost {
 public:
  virtual ~ListBoxHost();
  // The top index moved.
  virtual void Scrolled() {}
  // The selection or the caret moved.
  virtual void Redraw() {}
  // The user changed the selection; the window reports it.
  virtual void UserChanged() {}
};

class GUI_CONTROLS_API ListBoxModel {
 public:
  static constexpr int kError = -1;  // LB_ERR

  explicit ListBoxModel(ListBoxHost* host = nullptr);

  // The list box styles (LBS_) that rule the selection and the order; handed over before each message.
  void SetStyle(DWORD style) { style_ = style; }
  // How many items the window shows at once (at least 1).
  void SetPage(int items) { page_ = items < 1 ? 1 : items; }
  int Page() const { return page_; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void SetData(int index, DWORD_PTR data) { items_[static_cast<std::size_t>(index)].data = data; }
  bool Multi() const;
  bool Extended() const;

  int CurSel() const { return cur_sel_; }
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  int Top() const { return top_; }
  bool IsSelected(int index) const;
  std::vector<int> SelectedItems() const;

  // At index, -1 at the end, -2 where it belongs (at the end unless sorted); the index, or kError.
  int Insert(int index, const std::string& text);
  // The count left, or kError.
  int Delete(int index);
  void Reset();
  // The first item after start_after that begins with text (or equals it), wrapping round; kError.
  int Find(int start_after, const char* text, bool exact) const;

  // Single selection: the item (or -1 for none) becomes the selection and the caret, and is shown.
  void Select(int index, bool by_user);
  void SetCaret(int index);
  void SetAnchor(int index) { anchor_ = index; }
  // LB_SETSEL: selects or deselects one item (index -1: every item); 0 or kError.
  int SetSel(bool select, int index);
  void SetTop(int index);
  // The top index after the items or the page changed, so that the last page is full.
  void ClampTop();
  void EnsureVisible(int index);

  // The user's choices: a click on an item with the state of Shift and Ctrl, a key, a typed character.
  void Click(int index, bool shift, bool ctrl);
  void MoveBy(int target, bool shift, bool ctrl);
  void KeyDown(UINT key, bool shift, bool ctrl);
  void Type(unsigned char c);

 private:
  void SelectRange(int from, int to, bool keep_others);

  ListBoxHost* host_;
  DWORD style_ = 0;
  int page_ = 1;
  std::vector<ListItem> items_;
  int cur_sel_ = -1;
  int caret_ = 0;
  int anchor_ = 0;
  int top_ = 0;
};

}  // namespace gui::controls
