#pragma once
// The indicator groups of a basis object (dialog 101): one page per group, one row per indicator with its
// check box, value, unit, rating beam and relaxation time, and the health status graded by an icon. It
// works on the caller's indicator state: OK writes the entries into the stored data, Cancel reloads them.

#include <array>
#include <memory>

#include "common/numbers/number_format.h"
#include "framework/types.h"
#include "gui/resources.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"
#include "modules/basis/indicator_state.h"

class CIndDlg : public CDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kRows = 10;
  static constexpr int kCalculate = 9;
  static constexpr int kGradeIcon = 1064;
  static constexpr int kTotal = 1006;
  static constexpr int kFirstGradeIcon = 101;
  static constexpr int kGrades = 7;
  static constexpr std::array<int, CIndikatorSet::kMaxGroups> kGroupButtons = {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};

  // The first control of row r: check box, then value edit, unit, beam area and time edit.
  static constexpr int RowBase(int row) { return row == 0 ? 1001 : 1006 + 5 * row; }
  // 0 to 6 by the thresholds 0.2 to 0.96, compared in single precision as the stored limits are.
  static int GradeOf(double total);

  CIndDlg(CIndikatorState& state, CWnd* parent);
  ~CIndDlg() override;

  int CurrentGroup() const { return group_; }
  int Grade() const { return grade_; }

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint() override;
  void OnDestroy() override;

  // Draws row r's beam into its area (the beam windows ask for it when they paint).
  void DrawBeam(int row, CDC* dc, const RECT& rect) const;

 private:
  class Beam;

  CIndikatorGruppe* Group() const;
  CIndikator* Indicator(int row) const;
  void FillRows(int group);
  void HideRows();
  void ShowRowTexts(int row, const CIndikator& indicator);
  void ShowTotal();
  void PaintBeams(bool in_paint);
  void SwitchGroup(int group);
  void ReadValues();
  void OnRowCommand(int row, int offset, UINT code);
  void OnCheck(int row);
  void OnValueLeft(int row);
  void OnValueEntered(int row);
  void OnValueChanged(int row);
  void OnEditUpdate(int row, int offset);

  CIndikatorState& state_;
  bool busy_ = false;
  bool pushed_ = false;
  int group_ = 0;
  int grade_ = 0;
  std::array<HICON, kGrades> icons_{};
  std::array<std::unique_ptr<Beam>, kRows> beams_;
  std::array<CEdit, 2 * kRows> edits_;
  std::array<CNumberFormat, 2 * kRows> formats_;
  std::array<std::unique_ptr<CNumberEdit>, 2 * kRows> checks_;
  gui::WindowControls controls_{*this};
};
