#pragma once
// MinMaxFormulaDialog: the minimum and the maximum rule of one food in one standard protocol, each a
// choice of its group (some with a number), read from and written back as the formula texts the
// optimisation evaluates. A group the user left alone gives its formula back as it came, also one that fits
// no choice.

#include <array>
#include <memory>

#include "common/key/foodstuff_key.h"
#include "common/numbers/test_string.h"
#include "framework/cstring.h"
#include "gui_controls/dialog.h"
#include "gui_controls/edit.h"
#include "selection/insert_by_key_dialog.h"

inline constexpr int kMinMaxTemplate = 124;
// The formula store keeps so many characters of each formula.
inline constexpr int kStoredFormulaLength = 15;
// The caller's buffers hold so many characters (and a zero).
inline constexpr int kFormulaBufferLength = 32;

// A formula as its group shows it: the chosen radio and the number of its edit (0 for none).
struct FormulaChoice {
  int radio = 0;
  CString number;
};

// The choice a formula opens with; decimal is the settings' decimal character, which the number shows.
FormulaChoice ReadMinimumFormula(const char* formula, char decimal);
FormulaChoice ReadMaximumFormula(const char* formula, char decimal);
// The formula of a choice; an empty number is "0,0".
CString BuildFormula(const FormulaChoice& choice);
// The edit of a radio with a number, 0 for the others.
int EditOfChoice(int radio);

// An edit that takes only what its amount test accepts, typed, deleted or pasted.
class NumberTestEdit : public CEdit {
 public:
  NumberTestEdit();
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The clipboard text fed through the test at the selection, up to the first refused character.
  void PasteThroughTest(const CString& pasted);

 private:
  bool HandleDelete();
  std::unique_ptr<CTestString> test_;
  bool ctrl_ = false;
};

class MinMaxFormulaDialog : public CDialog {
 public:
  MinMaxFormulaDialog(CWnd* parent, const CFK& food, const CFK& plan, char* minimum, char* maximum);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;

 private:
  FormulaChoice Chosen(bool minimum);
  void ShowChoice(const FormulaChoice& choice, bool minimum);
  void Choose(int radio);

  CFK food_, plan_;
  CString minimum_, maximum_;
  char* minimum_out_;
  char* maximum_out_;
  FormulaChoice opened_minimum_, opened_maximum_;
  std::array<CaptionedBitmapButton, 3> buttons_;
  std::array<NumberTestEdit, 9> edits_;
};

// Whether a character belongs to a formula's trimmed ends.
bool IsFormulaBlank(char c);
