#pragma once
// CKDSavenoNutFilter: the nutrient condition dialog (102). It edits a working copy of one condition -
// the nutrient, what it is counted per, the two bounds - and writes it back on a valid OK only.
// Values are shown in kcal where the settings ask for it; they are stored as the tables hold them.

#include <memory>

#include "common/filter/compare_value.h"
#include "common/numbers/number_format.h"
#include "framework/cstring.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "gui_controls/number_edit.h"

class CKDSavenoNutFilter : public CDialog {
 public:
  CKDSavenoNutFilter(CKLFCompareValue* condition, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Reads the controls into the working copy and shows its line.
  void UpdateInnerData();

  const CKLFCompareValue& WorkingCopy() const { return m_work; }

 private:
  void FillNutrientList(CComboBox& list, bool reference, const CString& selected);
  void UnitStep();
  void FixReferenceToPer100g();
  CString ShownBound(double value) const;
  double ReadBound(int id) const;

  CEdit m_lower_field;
  CComboBox m_upper_field;
  CComboBox m_reference_list;
  CComboBox m_nutrient_list;
  int m_reference_choice = 0;
  BOOL m_ready = 0;
  BOOL m_kcal = 0;
  char m_decimal = ',';
  double m_unit_factor = 1.0;
  int m_digits = 0;
  CKLFCompareValue* m_condition;
  CKLFCompareValue m_work;
  CNumberFormat lower_format_;
  CNumberFormat upper_format_;
  std::unique_ptr<CNumberEdit> m_lower_checker;
  std::unique_ptr<CNumberEdit> m_upper_checker;
};

// The reference choice (0-4) a reference code belongs to: empty, "GP", "*", "GJ", any other nutrient.
int ReferenceChoiceOf(const CString& reference);
