#pragma once
// The Tobrin analysis's nutrients (dialog 102): a page of twenty check boxes over the profile's nutrient
// switches, scrolled by its bar and the wheel. A box the counsellor may not switch stays checked and
// grey; the others set their switch's state. The switches are the caller's, read after the run.

#include <vector>

#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "modules/basis/tobrin_switches.h"

class CTobrinNutrientDlg : public CDialog {
 public:
  static constexpr int kTemplate = 102;
  static constexpr int kFirstBox = 1068;
  static constexpr int kBoxes = 20;
  static constexpr int kScrollBar = 1091;
  static constexpr int kHelp = 1090;

  // The person's age in months (-1 without a person) and the profile's group code come with the dialog,
  // but the nutrients the counsellor may switch are the same for every person and group.
  CTobrinNutrientDlg(CWnd* parent, SHORT age, LONG group_code);

  void SetSwitches(std::vector<TobrinSwitch>* switches) { switches_ = switches; }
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
  void ShowHelp() const;

  std::vector<TobrinSwitch>* switches_ = nullptr;
  int top_ = 0;
  int largest_top_ = 0;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
