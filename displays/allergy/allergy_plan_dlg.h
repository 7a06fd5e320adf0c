#pragma once
// CKDAllergyPlanDlg: the plan allergy dialog (template 110). The allergens of every line of a client's
// plan against the client's own in the plan grid, with a tool bar to preview and print it in landscape;
// the export SavenoAlPlan runs it modally.

#include "allergy/allergy_plan_grid.h"
#include "allergy/dialog_stack.h"
#include "brunok/print_heading.h"
#include "common/allergy/al_flags.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"
#include "gui_frame/tool_bar.h"
#include "print/printable.h"

inline constexpr int kAllergyPlanTemplate = 110;
inline constexpr int kPlanSeparatorId = 1429;

class CKDAllergyPlanDlg : public CDialog, public CKDPrintable {
 public:
  // The lines (PlanLine*), the key and the set are the caller's.
  CKDAllergyPlanDlg(CWnd* parent, const char* title, const CPointerArray* lines, const CFK* client,
                    const CAlFlags* client_flags, CWnd* main_window, CWnd* third);
  ~CKDAllergyPlanDlg() override;

  CKDAllergyPlanGrid& grid() { return grid_; }
  int total_width() const { return total_width_; }

  CToolBar& tool_bar() { return tool_bar_; }
  double print_scale() const { return print_scale_; }
  const PrintFlow& print_flow() const { return print_flow_; }
  int page_count() const { return page_count_; }

  int OnCreate() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // CKDPrintable
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrinting() override;
  void SetPageInfo(CPrintInfo* info) override;
  void SetHeaderFooter() override;
  void FinishPage() override {}
  void PrintPage(CDC* dc) override;
  void ShowPrintable(int show_command) override { ShowWindow(show_command); }
  void PositionWindow() override;
  // The orientation found at construction comes back at destruction.
  void SetPrinterOrientation(BOOL landscape) override { SetDefaultPrinterLandscape(landscape); }
  CString PrintName() const override { return heading_.name; }

 protected:
  int ToolBarHeight() const { return tool_bar_.m_hWnd ? tool_bar_.Height() : 0; }
  void OnPreview();
  void OnPrint();
  // False when nothing is relevant (the dialog then ends with 0).
  bool CheckRelevance();

  CWnd* parent_;
  CWnd* main_window_;
  CString title_;
  PrintHeading heading_;  // of the client's plan: the print's title and the PDF's name
  const CPointerArray* lines_;
  const CFK* client_;
  CAlFlags client_flags_;
  CWnd* third_;
  CKDAllergyPlanGrid grid_;
  int total_width_ = 0;
  BOOL zero_values_;
  BOOL orientation_before_;
  CToolBar tool_bar_;
  PrintFlow print_flow_;
  double print_scale_ = 1.0;
  int page_count_ = 0;
};

// The innermost open plan allergy dialog, null when none runs.
inline CKDAllergyPlanDlg* OpenAllergyPlanDialog() { return DialogStack<CKDAllergyPlanDlg>::Innermost(); }
