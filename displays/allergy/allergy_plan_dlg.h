#pragma once
// CKDAllergyPlanDlg: the plan allergy dialog (template 110). The allergens of every line of a client's
// plan against the client's own in the plan grid; the export SavenoAlPlan runs it modally.

#include "allergy/allergy_plan_grid.h"
#include "allergy/dialog_stack.h"
#include "common/allergy/al_flags.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"

inline constexpr int kAllergyPlanTemplate = 110;
inline constexpr int kPlanSeparatorId = 1429;

class CKDAllergyPlanDlg : public CDialog {
 public:
  // The lines (PlanLine*), the key and the set are the caller's.
  CKDAllergyPlanDlg(CWnd* parent, const char* title, const CPointerArray* lines, const CFK* client,
                    const CAlFlags* client_flags, CWnd* main_window, CWnd* third);
  ~CKDAllergyPlanDlg() override;

  CKDAllergyPlanGrid& grid() { return grid_; }
  int total_width() const { return total_width_; }

  int OnCreate() override;
  BOOL OnInitDialog() override;

 protected:
  // The tool bar's height above the separator line and the grid; 0 without tool bar.
  virtual int ToolBarHeight() const { return 0; }
  void PositionWindow();
  // False when nothing is relevant (the dialog then ends with 0).
  bool CheckRelevance();

  CWnd* parent_;
  CWnd* main_window_;
  CString title_;
  const CPointerArray* lines_;
  const CFK* client_;
  CAlFlags client_flags_;
  CWnd* third_;
  CKDAllergyPlanGrid grid_;
  int total_width_ = 0;
  BOOL zero_values_;
};

// The innermost open plan allergy dialog, null when none runs.
inline CKDAllergyPlanDlg* OpenAllergyPlanDialog() { return DialogStack<CKDAllergyPlanDlg>::Innermost(); }
