#pragma once
// The nutrient lists of the society's logo: the nutrients a counsellor may show with the logo (the others
// of the profile always belong to it), and among them those that carry a coupling of their own.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

class LogoNutrientList {
 public:
  // Age in months (-1 without a person) and the group code decide on MJ and VB9G.
  LogoNutrientList(SHORT age, LONG group_code);

  const std::vector<CString>& Switchable() const { return switchable_; }
  const std::vector<CString>& Special() const { return special_; }
  // The position of the code, compared without case; -1 when it is not listed.
  int FindSwitchable(const char* code) const { return Find(switchable_, code); }
  int FindSpecial(const char* code) const { return Find(special_, code); }

 private:
  static int Find(const std::vector<CString>& list, const char* code);

  std::vector<CString> switchable_;
  std::vector<CString> special_;
};
