/*
 * Builds the rating beams' layout once, in a function-local static, so settings changed later do
 * not reach it. A digits setting that cannot be read or is not positive leaves the layout's own
 * digits.
 */
#include "modules/basis/dialogs/beam_layout.h"

#include "tamsil/tamsil.h"

namespace {

constexpr const char* kLayoutSection = "fuzzy beam indicator";
constexpr LONG kFuzzyDigits = 10006;

}  // namespace

const CQuantityOutfit& IndicatorBeamLayout() {
  static const CQuantityOutfit layout = [] {
    CQuantityOutfit outfit(CQuantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 0));
    outfit.LoadWithDefaultBands(kLayoutSection);
    LONG digits = 0;
    if (KTGetIniInteger(kFuzzyDigits, &digits) == 0 && digits > 0) outfit.m_quantity.m_digits = digits;
    return outfit;
  }();
  return layout;
}
