#pragma once
// The switch dialogs of the on/off modifier (template 102: which nutrients contribute to the evaluation
// value) and the logo modifier (template 152: which nutrients are shown with the society's logo): a page
// of twenty check boxes over the switch list, scrolled by the dialog's own bar and the wheel. Every click
// writes its switch at once; the list is the caller's, read after IDOK.

#include <vector>

#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "modules/pool/nutrient_switches.h"
#include "pool_dialog_ids.h"

class CNutrientSwitchDlg : public CDialog {
 public:
  static constexpr int kOnOffTemplate = IDD_ONOFF;
  static constexpr int kLogoTemplate = IDD_LOGO;
  // The boxes of both templates, numbered alike.
  static constexpr int kFirstBox = IDC_ONOFF_BOX_01;
  static_assert(IDC_LOGO_BOX_01 == kFirstBox && IDC_LOGO_BOX_20 == IDC_ONOFF_BOX_20);
  static constexpr int kBoxes = 20;
  static constexpr int kHelp = 3;

  // The on/off dialog.
  explicit CNutrientSwitchDlg(CWnd* parent);
  // The logo dialog, for a person's age in months (-1 without a person) and the profile's group code.
  CNutrientSwitchDlg(CWnd* parent, SHORT age, LONG group_code);

  void SetSwitches(std::vector<NutrientSwitch>* switches) { switches_ = switches; }
  int TopIndex() const { return top_; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

 private:
  int Count() const { return switches_ ? static_cast<int>(switches_->size()) : 0; }
  void SetupPage();
  void FillPage();
  void ScrollTo(int top);

  bool logo_ = false;
  SHORT age_ = -1;
  LONG group_code_ = 0;
  std::vector<NutrientSwitch>* switches_ = nullptr;
  int top_ = 0;
  int largest_top_ = 0;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
