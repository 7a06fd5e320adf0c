#pragma once
// The food-table name and serving change: the state the dialog works on, shared by the two exports.

#include "framework/cstring.h"
#include "framework/types.h"

namespace morvax {

struct BlsChangeState {
  static constexpr DWORD kNameSelf = 0x40;
  static constexpr DWORD kServingSelf = 0x80;
  static constexpr DWORD kEquivalentSelf = 0x100;
  // Buffer sizes, their zero included.
  static constexpr int kBlsNameSize = 260;
  static constexpr int kNameSize = 60;
  static constexpr int kUnitNameSize = 16;
  static constexpr int kAmountSize = 32;

  CString bls_name;
  CString name;
  CString singular;
  CString plural;
  CString bls_serving;
  CString serving;
  CString equivalent;
  DWORD flags = 0;
};

BlsChangeState& TheBlsChangeState();

// An amount as the dialog shows it: at most 31 characters, 0 as "0,1" (or "0.1"), a leading separator
// with a "0" in front.
CString NormalisedAmount(const CString& text);
// The amount with "," read as the decimal point.
double AmountValue(const CString& text);
// The text cut to a buffer of size bytes with its zero.
CString Cut(const char* text, int size);

// Dialog 109 over the shared state; IDOK when its values were taken. Its help button opens the system's
// help page of the dialog.
INT_PTR RunBlsChange(const char* caption, HWND parent);

}  // namespace morvax
