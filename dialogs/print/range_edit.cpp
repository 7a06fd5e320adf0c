#include "print/range_edit.h"

#include "common/grid/grid_edit.h"

CRangeEdit::CRangeEdit() { Setup(0, 9, 0, 999999999); }

CRangeEdit::~CRangeEdit() = default;

void CRangeEdit::Setup(int decimals, int digits, double minimum, double maximum) {
  // No prefix or unit letters: the field holds the bare number.
  range_ = std::make_unique<CTestString>(TRUE, decimals, digits, "", "", maximum, minimum);
}

void CRangeEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (!amount_edit::CheckEdit(*range_, this, character)) return;
  CEdit::OnChar(character, repeat, flags);
}
