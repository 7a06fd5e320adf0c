#pragma once
// CListFormDlg: the base of the management forms (clients, recipes, food extensions): lists beside each
// other under a row of picture buttons, placed from the shell's windows. It keeps the picture buttons by
// their ids, the placement the form was opened with, and the window's moves, of which every one but the
// first takes the shell's frame along.

#include <memory>
#include <vector>

#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "gui_controls/control_layer.h"

class CListFormDlg : public CDataFormDlg {
 public:
  // A placement value of 0x80000000 is derived from the shell's windows.
  CListFormDlg(UINT template_id, CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu,
               CWnd* frame);
  ~CListFormDlg() override;
  CListFormDlg(const CListFormDlg&) = delete;
  CListFormDlg& operator=(const CListFormDlg&) = delete;

  // The picture button of the id; null for any other control.
  CFormButton* Button(int id);
  // Enables or greys a control; a change redraws it, as a picture button draws its own face.
  void EnableControl(int id, bool on);

  void DoDataExchange(CDataExchange* dx) override;

 protected:
  // One picture button for each entry's id, in the entries' order.
  template <typename Entries>
  void MakeButtons(const Entries& entries) {
    for (const auto& entry : entries) buttons_.push_back({entry.id, std::make_unique<CFormButton>(this)});
  }
  // The modeless window on the parent; FALSE when it could not be made (a bitmap is missing).
  BOOL CreateFormWindow() { return CreateModeless(parent_); }
  // Places and shows the window for the placement; answers the size its controls are laid out in.
  CSize PlaceWindow(LONG x, LONG y, LONG width, LONG height);
  void OnMove(int x, int y) override;
  // Enter and Escape leave the form open: it closes by its own button or the menu.
  void OnCancel() override {}
  void OnOK() override {}

  CWnd* parent_;
  LONG place_x_, place_y_, place_width_, place_height_;
  gui::WindowControls controls_{*this};

 private:
  struct ButtonSlot {
    int id;
    std::unique_ptr<CFormButton> button;
  };

  std::vector<ButtonSlot> buttons_;
  bool first_move_ = true;
};
