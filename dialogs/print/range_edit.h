#pragma once
// CRangeEdit: a number field that refuses, key by key, what would leave its range or its digits; its
// owner reads the number from the text as it stands.

#include <memory>

#include "common/numbers/test_string.h"
#include "gui_controls/edit.h"

class CRangeEdit : public CEdit {
 public:
  CRangeEdit();
  ~CRangeEdit() override;

  // A minimum below 0 lets the field take a leading minus; digits counts the integer digits.
  void Setup(int decimals, int digits, double minimum, double maximum);

  void OnChar(UINT character, UINT repeat, UINT flags) override;

 private:
  std::unique_ptr<CTestString> range_;
};
