// The one place where the filter library depends on the allergen table: the flag value of each of its
// 54 rows, in row order (row 33 is the separator without allergen).

#include "allergy/diet_presets.h"

namespace {

constexpr DWORD Flag(int word, int bit) { return (DWORD(1) << bit) | (DWORD(1) << word); }

constexpr DWORD kRowFlags[54] = {
    Flag(0, 4),  Flag(1, 19), Flag(0, 7),  Flag(1, 6),  Flag(0, 25), Flag(1, 12), Flag(0, 5),  Flag(1, 20), Flag(0, 29),
    Flag(1, 21), Flag(1, 22), Flag(1, 23), Flag(1, 24), Flag(1, 5),  Flag(0, 9),  Flag(0, 10), Flag(0, 11), Flag(0, 12),
    Flag(0, 16), Flag(0, 17), Flag(0, 15), Flag(0, 20), Flag(0, 22), Flag(0, 21), Flag(0, 23), Flag(1, 13), Flag(0, 13),
    Flag(1, 11), Flag(1, 25), Flag(1, 26), Flag(1, 27), Flag(1, 28), Flag(1, 29), 0,           Flag(0, 18), Flag(0, 14),
    Flag(0, 19), Flag(1, 30), Flag(1, 31), Flag(0, 24), Flag(2, 4),  Flag(2, 5),  Flag(0, 27), Flag(0, 28), Flag(0, 30),
    Flag(0, 31), Flag(1, 4),  Flag(1, 7),  Flag(1, 8),  Flag(1, 10), Flag(1, 9),  Flag(1, 14), Flag(1, 15), Flag(1, 16),
};

}  // namespace

int AllergenTablePosition(DWORD flag_value) {
  for (int row = 0; row < 54; ++row)
    if (kRowFlags[row] == flag_value) return row;
  return -1;
}
