#pragma once
// The walk of a combo box's drop list: opening and closing the list, the keys and letters that move
// the selection, which notifications the parent hears and when, and the selection a cancelled list
// gives back. The items and the selection live in the list; the model reaches them, and the field, the
// list's window and the parent, through its host, so that tests walk the list without a window.

#include <string>

#include "framework/types.h"
#include "gui_controls/api.h"

namespace gui::controls {

class GUI_CONTROLS_API ComboBoxHost {
 public:
  virtual ~ComboBoxHost();
  // The list's items and its selection (-1: none).
  virtual int Count() = 0;
  virtual int CurSel() = 0;
  virtual void SelectItem(int index) = 0;
  // The first item after start_after that begins with prefix, wrapping round; -1 when none does.
  virtual int FindPrefix(int start_after, const std::string& prefix) = 0;
  // The edit field's text (the kinds with an edit field).
  virtual std::string EditText() { return std::string(); }
  // The field shows the list's selection.
  virtual void ShowSelection() {}
  // A CBN_ notification to the parent.
  virtual void Notify(UINT /*code*/) {}
  virtual bool Enabled() { return true; }
  // Places the list below the field before it shows, with the selection in view.
  virtual void PlaceList() {}
  virtual void ShowList(bool /*shown*/) {}
  // Tab goes on to the next field of the dialog.
  virtual void TabOn() {}
};

class GUI_CONTROLS_API ComboBoxModel {
 public:
  explicit ComboBoxModel(ComboBoxHost& host) : host_(host) {}

  // The combo box styles (CBS_) of its kind, and whether it has an edit field; before each message.
  void SetStyle(DWORD style, bool has_edit);
  bool Dropped() const { return dropped_; }

  void Drop();
  // chosen: the user took the list's selection; otherwise a selection field gets its old one back.
  void CloseUp(bool chosen);
  // A click on the button, Alt+Up or Alt+Down: opens a closed list, takes the choice of an open one.
  void Toggle();
  // From the list: the user chose an item (or cancelled), the list's selection moved.
  void ListChosen(bool chosen);
  void ListSelChanged();
  // The program set the selection, or emptied the list: nothing of it is reported later.
  void SelectedByProgram();
  void ContentReset() { notified_sel_ = -1; }

  // A key (WM_KEYDOWN) and a typed character (WM_CHAR) of the combo box.
  void KeyDown(UINT key);
  void Type(unsigned char c);

 private:
  bool Simple() const;
  void NotifySelChange();
  // A move of the selection by the keyboard while the list is closed (or in the simple kind).
  void MoveTo(int index);

  ComboBoxHost& host_;
  DWORD kind_ = 0;
  bool has_edit_ = false;
  bool dropped_ = false;
  int sel_at_drop_ = -1;
  int notified_sel_ = -1;
};

}  // namespace gui::controls
