#pragma once
// The reference person of a plan (SavenoClientGVData): a client (sex, salutation, names, age, height,
// weight, body fat, with the BMI) or a catering group (a group of the diet model's list, a plan name,
// height and weight), each with its diet. The dialog works on two copies of the plan header that mirror
// each other and writes the one of the current mode back on OK.

#include <memory>

#include "common/numbers/test_string.h"
#include "common/plan/plan_header.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"

inline constexpr int kClientGVDataTemplate = 104;

// An edit whose typing, Delete and pasting go through its input test.
class CQuantityEdit : public CEdit {
 public:
  // name: the field's label text, which a refused paste names.
  CQuantityEdit(CTestString& test, LONG name) : test_(test), name_(name) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

 private:
  CTestString& test_;
  LONG name_;
};

class CDlgClientGVData : public CDialog {
 public:
  CDlgClientGVData(LONG protection, CPlanHeader* header, CWnd* parent);
  ~CDlgClientGVData() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  bool ClientMode() const { return client_mode_; }
  const CPlanHeader& ClientCopy() const { return client_; }
  const CPlanHeader& GroupCopy() const { return group_; }

  // The age edit's text in months: "40" and "40 a" are years, "6 m" months, 0 gives 408.
  static SHORT ReadAge(const CString& text);

 private:
  void ShowMode();
  void ShowDiet();
  void ShowBMI();
  void ShowQuantities(const CPlanHeader& copy);
  void ReadClientFields();
  void ReadGroupFields();
  void ReadHeightAndWeight(CPlanHeader& copy);
  void ReadCurrentFields();
  // The quantity edit's text in its test's form; false for any other control.
  bool Normalise(int id);
  void ChooseDiet();
  void SetDefaultSalutation(LONG sex);
  CPlanHeader& Current() { return client_mode_ ? client_ : group_; }
  int FocusedQuantityEdit() const;

  CPlanHeader client_;
  CPlanHeader group_;
  CPlanHeader* header_;
  bool client_mode_ = true;
  LONG protection_;
  CTestString age_test_, height_test_, weight_test_, fat_test_;
  std::unique_ptr<CQuantityEdit> edits_[4];
};

LONG ShowClientGVData(LONG protection, CPlanHeader* header, HWND parent);
