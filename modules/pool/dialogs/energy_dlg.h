#pragma once
// The energy change (template 151): the profile's requirement shown, and the counsellor's own value of
// it in kJ or kcal ("Änderung:") or the default ("Vorgabe:"). OK refuses a value the stored form cannot
// hold; the caller stores the choice and the value after IDOK.

#include <memory>

#include "common/numbers/number_format.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"
#include "pool_dialog_ids.h"

class CEnergyChangeDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_ENERGY_CHANGE;
  // The controls, as the template names them.
  static constexpr int kRequirement = IDC_ENERGY_CHANGE_REQUIREMENT;
  static constexpr int kValueEdit = IDC_ENERGY_CHANGE_VALUE_EDIT;
  static constexpr int kDefault = IDC_ENERGY_CHANGE_DEFAULT;
  static constexpr int kChanged = IDC_ENERGY_CHANGE_CHANGED;
  static constexpr int kHelp = IDC_ENERGY_CHANGE_HELP;
  static constexpr int kUnit = IDC_ENERGY_CHANGE_UNIT;
  static constexpr LONG kHelpTopic = 140;

  explicit CEnergyChangeDlg(CWnd* parent);
  ~CEnergyChangeDlg() override;

  CString m_requirement;
  int m_choice = 0;  // 0 the default, 1 the value
  LONG m_value = 0;
  bool m_calories = false;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  CEdit edit_;
  CNumberFormat format_;
  std::unique_ptr<CNumberEdit> check_;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
