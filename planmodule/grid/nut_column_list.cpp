/*
 * Keeps the nutrient codes the grid shows and the pairs that tie a grid column to a slot of the
 * caller's code buffer. Build or Rebuild fills the codes and drops all pairs, so AssignColumn has
 * to follow before CodeOfColumn can answer. The pairs hold positions, not codes, so they are valid
 * just as long as the buffer keeps its order.
 */
#include "grid/nut_column_list.h"

#include <strings.h>

#include <cstring>

#include "tamsil/tamsil.h"

bool NutrientFamilyShown(const char* code) {
  const auto starts = [code](const char* prefix) { return std::strncmp(code, prefix, std::strlen(prefix)) == 0; };
  if (starts("OEK") && code[3] >= '1' && code[3] <= '5') return KTGetOekozahlen() != 0;
  if (starts("OCO2")) return KTGetCO2Aequivalent() != 0;
  if (starts("HCO3")) return KTGetHCO3() != 0;
  if (starts("MSE")) return KTGetMSE() != 0;
  if (starts("SI01")) return KTGetACOF() != 0;
  if (starts("SI")) {
    // "SI07" gives 7 and follows the SI30 setting, while "SI31" falls through and is shown, like
    // codes of no listed family.
    const int number = (code[2] - '0') * 10 + (code[3] - '0');
    if (code[2] >= '0' && code[2] <= '9' && code[3] >= '0' && code[3] <= '9' && number >= 2 && number <= 30)
      return KTGetSI30() != 0;
  }
  return true;
}

void CNutColumnList::Build(char* codes, int& count) {
  Free();
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const char* code = codes + i * kCodeBytes;
    if (!NutrientFamilyShown(code)) continue;
    // Closes the gaps: if the second of three codes is switched off, the third moves to slot 1 and
    // count becomes 2.
    if (kept != i) std::memmove(codes + kept * kCodeBytes, code, kCodeBytes);
    Append(codes + kept * kCodeBytes);
    ++kept;
  }
  count = kept;
}

void CNutColumnList::Rebuild(const char* codes, int count) {
  Free();
  for (int i = 0; i < count; ++i) Append(codes + i * kCodeBytes);
}

void CNutColumnList::Append(const char* code, int index) {
  CString text(std::string(code, strnlen(code, kCodeBytes - 1)).c_str());
  if (index < 0 || index >= CodeCount())
    codes_.push_back(text);
  else
    codes_.insert(codes_.begin() + index, text);
}

int CNutColumnList::AssignColumn(const char* code, int column, int index) {
  for (const CString& held : codes_) {
    if (strcasecmp(held.c_str(), code) != 0) continue;
    if (column != -1 && index != -1) pairs_.push_back({column, index});
    return 1;
  }
  return 0;
}

bool CNutColumnList::Holds(const char* code) const {
  for (const CString& held : codes_)
    if (strcasecmp(held.c_str(), code) == 0) return true;
  return false;
}

int CNutColumnList::IndexOfColumn(int column) const {
  for (const Pair& pair : pairs_)
    if (pair.column == column) return pair.index;
  return -1;
}

CString CNutColumnList::CodeOfColumn(int column, const char* codes) const {
  const int index = IndexOfColumn(column);
  if (index < 0 || !codes) return CString();
  return CString(std::string(codes + index * kCodeBytes, strnlen(codes + index * kCodeBytes, kCodeBytes - 1)).c_str());
}

void CNutColumnList::Free() {
  codes_.clear();
  pairs_.clear();
}
