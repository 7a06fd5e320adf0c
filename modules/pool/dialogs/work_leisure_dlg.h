#pragma once
// Work and leisure (template 111): the PAL of the client, typed or stepped by the bar, with the sport
// allowance box; the lines beside it show the person, the energy the PAL gives and the band of work and
// leisure it describes. The caller stores the PAL and the sport flag after IDOK.

#include <memory>

#include "common/fuzzy/person_info.h"
#include "common/numbers/number_format.h"
#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"
#include "pool_dialog_ids.h"

class CWorkLeisureDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_WORK_LEISURE;
  // The controls, as the template names them.
  static constexpr int kPalEdit = IDC_WORK_LEISURE_PAL_EDIT;
  static constexpr int kSex = IDC_WORK_LEISURE_SEX;
  static constexpr int kWeight = IDC_WORK_LEISURE_WEIGHT;
  static constexpr int kEnergy = IDC_WORK_LEISURE_ENERGY;
  static constexpr int kBar = IDC_WORK_LEISURE_BAR;
  static constexpr int kDescription = IDC_WORK_LEISURE_DESCRIPTION;
  static constexpr int kSport = IDC_WORK_LEISURE_SPORT;
  static constexpr int kExamples = IDC_WORK_LEISURE_EXAMPLES;
  static constexpr int kFirstLabel = IDC_WORK_LEISURE_FIRST_LABEL;

  // The person is borrowed (null: none); the reference energy is in kJ.
  CWorkLeisureDlg(CWnd* parent, const CKDPersonInfo* person, double reference_energy);
  ~CWorkLeisureDlg() override;

  double m_pal = 1.4;
  WORD m_sport = 0;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnVScroll(UINT code, UINT position, HWND scroll_bar) override;
  void OnDestroy() override;

 private:
  void WriteInfo();
  void WritePal();

  const CKDPersonInfo* person_;
  double reference_;
  char decimal_ = ',';
  CEdit edit_;
  CNumberFormat format_;
  std::unique_ptr<CNumberEdit> check_;
  bool writing_ = false;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
