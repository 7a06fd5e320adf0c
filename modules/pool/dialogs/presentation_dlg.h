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
#include "pool_dialog_ids.h"

class CPresentationEditDlg : public CDialog {
 public:
  static constexpr int kTemplate = IDD_PRESENTATION_EDIT;
  // The controls, as the template names them.
  static constexpr int kName = IDC_PRESENTATION_EDIT_NAME;
  static constexpr int kUnit = IDC_PRESENTATION_EDIT_UNIT;
  static constexpr int kFormula = IDC_PRESENTATION_EDIT_FORMULA;
  static constexpr int kNameOriginal = IDC_PRESENTATION_EDIT_NAME_ORIGINAL;
  static constexpr int kUnitOriginal = IDC_PRESENTATION_EDIT_UNIT_ORIGINAL;
  static constexpr int kFormulaOriginal = IDC_PRESENTATION_EDIT_FORMULA_ORIGINAL;
  static constexpr int kNormal = IDC_PRESENTATION_EDIT_NORMAL;
  static constexpr int kPerWeight = IDC_PRESENTATION_EDIT_PER_WEIGHT;
  static constexpr int kMaxName = 50;
  static constexpr int kMaxUnit = 21;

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
  static constexpr int kTemplate = IDD_PRESENTATIONS;
  // The controls, as the template names them.
  static constexpr int kNutrients = IDC_PRESENTATIONS_NUTRIENTS;
  static constexpr int kPresentations = IDC_PRESENTATIONS_PRESENTATIONS;
  static constexpr int kUp = IDC_PRESENTATIONS_UP;
  static constexpr int kDown = IDC_PRESENTATIONS_DOWN;
  static constexpr int kRemove = IDC_PRESENTATIONS_REMOVE;
  static constexpr int kAdd = IDC_PRESENTATIONS_ADD;
  static constexpr int kChange = IDC_PRESENTATIONS_CHANGE;
  static constexpr int kSelect = IDC_PRESENTATIONS_SELECT;
  static constexpr int kHeading = IDC_PRESENTATIONS_HEADING;
  static constexpr int kNoClassic = IDC_PRESENTATIONS_NO_CLASSIC;
  static constexpr int kNoBar = IDC_PRESENTATIONS_NO_BAR;
  static constexpr int kLegend = IDC_PRESENTATIONS_LEGEND;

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
