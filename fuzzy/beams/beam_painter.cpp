// The library's painter of single value beams for the plan grid's analysis cells: its layout from the
// settings, with the decimal character and the fuzzy digits.

#include "beams/beam_painter.h"

#include "common/layout/beam_drawing.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFuzzyDigits = 10006;

CQuantityOutfit& Painter() {
  static CQuantityOutfit painter = [] {
    // Until the library's start takes the settings: a point and three digits.
    CQuantityOutfit outfit(CQuantity('.', 3, 0));
    outfit.m_quantity.m_allowed = kPrefixAll;
    return outfit;
  }();
  return painter;
}

}  // namespace

namespace morvax {

const CQuantityOutfit& BeamPainter() { return Painter(); }

}  // namespace morvax

void KLInitFuzzyBeamWithValue(const char* /*settings_file*/, const char* section) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    CQuantityOutfit& painter = Painter();
    if (section && *section) painter.LoadFromProfile(section);
    painter.m_quantity.m_decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
    LONG digits = 0;
    if (KTGetIniInteger(kFuzzyDigits, &digits) == 0 && digits > 0) painter.m_quantity.m_digits = digits;
  });
}

void KLDrawFuzzyBeamWithValue(CDC* dc, const RECT* row, float value, LONG right_side) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (dc && row) Painter().DrawOutfitLine(dc, *row, value, right_side ? TRUE : FALSE, TRUE);
  });
}
