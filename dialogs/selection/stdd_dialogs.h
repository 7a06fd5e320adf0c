#pragma once
// The standard plans (standard protocols): CStddWahl lists them all and lets the user choose one;
// StddPlanFoodsDialog shows the foods (positions) of one and hands one or several to the caller, leading to
// the plan choice when the plan is empty or missing.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "saveno/saveno.h"

class CPointerArray;

inline constexpr int kStddFoodsTemplate = 101;
inline constexpr int kStddChoiceTemplate = 102;
inline constexpr int kStddChoiceList = 1102;
inline constexpr int kStddSingleList = 1107;
inline constexpr int kStddMultiList = 1104;
inline constexpr int kStddHelpButton = 1078;
inline constexpr int kStddAllButton = 1049;
inline constexpr int kStddNoneButton = 1050;
inline constexpr int kStddOtherPlanButton = 1051;

class CStddWahl : public CDialog {
 public:
  CStddWahl(const char* type, const char* provider, const char* preselected, CWnd* parent);

  int KeyForm() const { return form_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  CListBox list_;
  CWnd* parent_;
  int form_;
  CString help_file_;
};

// The chosen plan's ident (the text after the last blank of StddChoiceKey for types g and S) after OK, else
// the empty text; the provider buffer gets the chosen provider when the caller's texts name one.
const char* ChooseStandardPlan(const char* type, char* provider, const char* preselected, HWND parent);

class StddPlanFoodsDialog : public CDialog {
 public:
  StddPlanFoodsDialog(const CFK* plan_key, CFK* caller_key, int multiple, CWnd* parent,
                      SavenoKeyListCallback list_callback, SavenoPositionCallback position_callback, LPARAM user,
                      CPointerArray* positions);
  ~StddPlanFoodsDialog() override;

  const CFK& PlanKey() const { return plan_key_; }

  int OnCreate() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  bool Fill();
  bool ChooseAnotherPlan();
  void FreeItemData();
  std::vector<int> SelectedLines();

  CFK plan_key_;
  CFK* caller_key_;
  int multiple_;
  CListBox list_;
  CWnd* parent_;
  SavenoKeyListCallback list_callback_;
  SavenoPositionCallback position_callback_;
  LPARAM user_;
  CPointerArray* positions_;
  CString help_file_;
};

// The key of a line's first 12 characters: one part a code of type b, three parts type, provider and ident.
CFK KeyOfLine(const CString& line);
