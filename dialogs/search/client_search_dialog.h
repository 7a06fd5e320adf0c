#pragma once
// CDlgClientSearch: the search dialog of the client management form, for clients (mode 1) or the plans
// of catering groups (mode 0). The check box before each field decides whether the field becomes a
// column of the result; the typed values are the criteria. Only a started search stores anything.

#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"

class CPointerArray;

inline constexpr int kClientSearchTemplate = 129;

class CDlgClientSearch : public CDialog {
 public:
  CDlgClientSearch(CWnd* parent, int mode, CPointerArray* keys, CPointerArray* rows);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  int extended_ = 0;
  int select_all_ = 0;

 private:
  void ApplyView();
  void SelectAll();
  void BoxClicked(int id);
  void LastWeekChanged();
  void ShowGuide();
  void LayOut();

  int mode_;
  int person_fields_ = 0;
  int full_width_ = 0;
  int full_height_ = 0;
  CPointerArray* keys_;
  CPointerArray* rows_;
  gui::WindowControls controls_{*this};
};

// The search flag bit of a check box in the mode; 0 for a box without one.
DWORD SearchBoxBit(int mode, int control_id);
