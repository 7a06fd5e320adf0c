#pragma once
// Which personal values and evaluations the client progress shows: nine integers of the caller, edited in
// place on OK (age, height, weight, BMI, body fat, number of days, Hesk rating, nutrient rating, and
// whether the nutrient rating may be chosen).

#include "gui_controls/dialog.h"

inline constexpr int kMeasuredChoiceTemplate = 134;

class CDlgMesswerte : public CDialog {
 public:
  CDlgMesswerte(CWnd* owner, LONG* choice);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  CWnd* owner_;
  LONG* choice_;
};
