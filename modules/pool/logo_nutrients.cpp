/*
 * Builds the list of switchable nutrient codes from age and group code, and looks codes up in it.
 */
#include "modules/pool/logo_nutrients.h"

LogoNutrientList::LogoNutrientList(SHORT age, LONG group_code)
    : switchable_{"VAR", "VA",  "VD",  "VK",  "VB2", "VB3A", "VB5", "VB6", "VB7", "VB12", "MNA", "MK",
                  "MP",  "MZN", "MCU", "MMN", "MF",  "FC",   "ZA",  "KDS", "FS",  "FN3",  "FN6", "ZW"},
      special_{"KDS", "FS", "FN3", "FN6"} {
  // The age is in months, so 216 is 18 years; -1, for no person, passes as well.
  if (age <= 216) switchable_.emplace_back("MJ");
  if (group_code == 10016 || group_code == 10017 || group_code == 11004 || group_code == 11005)
    switchable_.emplace_back("VB9G");
}

// Ignores case, treats a null code as empty and returns -1 without a match.
int LogoNutrientList::Find(const std::vector<CString>& list, const char* code) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].CompareNoCase(code ? code : "") == 0) return static_cast<int>(i);
  return -1;
}
