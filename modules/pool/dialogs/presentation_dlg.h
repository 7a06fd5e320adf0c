#pragma once
// The presentations of a profile's nutrients: the overview (template 121) lists the nutrients with their
// presentations, orders them, marks the one used in "Letzte Änderung", hides their fuzzy bars, removes and
// adds them; the editor (template 122) edits one presentation's name, unit and formula, with the "Zaubern:"
// buttons filling in ready-made ones. Both change the sets in place; the caller compares with its copy.

#include <map>
#include <memory>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "modules/pool/magic_formulas.h"

class CPresentationEditDlg : public CDialog {
 public:
  static constexpr int kTemplate = 122;
  static constexpr int kName = 1207, kUnit = 1208, kFormula = 1211;
  static constexpr int kNameOriginal = 1209, kUnitOriginal = 1210, kFormulaOriginal = 1231;
  static constexpr int kNormal = 1226, kPerWeight = 1230;
  static constexpr int kMaxName = 50, kMaxUnit = 21;

  // The result flag is the caller's: set to 1 when the editor ends with an energy or nutrient density.
  CPresentationEditDlg(CWnd* parent, CKDFuzzy& set, int presentation, int& result_flag);

  bool EnergyPercent() const { return energy_percent_; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void Fill(const CString* name, const CString* unit, const CString* formula);

  CKDFuzzy& set_;
  int presentation_;
  int& result_flag_;
  DWORD id_;
  int density_ = 0;  // 0 normal, 1 energy density, 2 nutrient density
  bool energy_percent_ = false;
  std::map<int, MagicFormula> magic_;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};

class CPDlg : public CDialog {
 public:
  static constexpr int kTemplate = 121;
  static constexpr int kNutrients = 1200, kPresentations = 1201, kUp = 1202, kDown = 1203, kRemove = 1204;
  static constexpr int kAdd = 1205, kChange = 1206, kSelect = 1212, kHeading = 1214, kNoClassic = 1234;
  static constexpr int kNoBar = 1238, kLegend = 1239;

  CPDlg(CWnd* parent, std::vector<std::unique_ptr<CKDFuzzy>>& nutrients);

  // The code of the nutrient chosen last, as the setting keeps it.
  CString m_code;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  void NutrientChosen();
  void Rebuild();
  void EnableButtons(bool on);
  int Line() const { return presentations_.GetCurSel(); }
  void Select(int line);
  void Swap(int line, int other);
  void Remove(int line);
  void Change(int line);
  void Add();

  std::vector<std::unique_ptr<CKDFuzzy>>& nutrients_;
  CKDFuzzy* current_ = nullptr;
  CListBox nutrient_list_, presentations_;
  bool pushed_ = false;
  gui::WindowControls controls_{*this};
};
