#pragma once
// The coloured evaluation beams: the fuzzy curve of one nutrient definition as a beam with markers for
// two values and their labels (through the fuzzy-set library), the rating beam of one value, and the
// ratio bar.

#include <algorithm>

#include "common/layout/outfit.h"
#include "common/numbers/quantity.h"
#include "framework/gdi_types.h"

class CDC;
class CKDFuzzy;

// Draws nothing for a definition that does not validate. "%s" in a label stands for its quantity's
// text; labels are cut to 48 characters. A font height of 0 or less starts the label font search at 50.
void DrawFuzzyBeam(CDC* dc, const RECT& rect, const COutfit& layout, const CKDFuzzy& fuzzy, const CQuantity& first,
                   const CQuantity& second, const char* first_label, const char* second_label, int font_height,
                   BOOL compact);

// One rating beam; with show_value the value (below 0.001 as 0) is written centred through the quantity.
void DrawOutfitLine(const COutfit& layout, CDC* dc, const RECT& rect, float value, BOOL right_side, BOOL show_value,
                    const CQuantity& format);

// The beam layout that carries the number format of its values; its owner gives the format, with the
// decimal character of the settings.
class CQuantityOutfit : public CAllOutfit {
 public:
  explicit CQuantityOutfit(const CQuantity& format) : m_quantity(format) {}
  void DrawOutfitLine(CDC* dc, const RECT& rect, float value, BOOL right_side, BOOL show_value) const {
    ::DrawOutfitLine(*this, dc, rect, value, right_side, show_value, m_quantity);
  }

  CQuantity m_quantity;
};

// The ratio as a dark red bar over the left half for 0..1 and on to the right edge for 2; a ratio above 2
// fills the right half red. A light yellow line marks 100 %; with show_text "<ratio> %" is centred.
void DrawRatioBar(CDC* dc, const RECT& rect, COLORREF background, COLORREF text_color, double ratio, BOOL show_text);

namespace layout {

// The label font search: grows or shrinks the height (within 5 and 255) until the labels fill their
// boxes well (result 1), halving the step at each turn; fit answers 2 (too big), 1 (good) or 0 (too
// small) for a height.
template <typename Fit>
int SearchFontHeight(int start, Fit fit) {
  int height = start > 0 ? start : 50;
  int step = start > 0 ? std::max(start / 4, 1) : 20;
  int previous = -1;
  for (;;) {
    const int result = fit(height);
    if (result == 1) return height;
    if (result == 2 && previous == 0) step /= 2;
    if (result == 0 && previous == 2) step /= 2;
    const int next = std::clamp(result == 2 ? height - step : height + step, 5, 255);
    if (next == height) return height;
    previous = result;
    height = next;
  }
}

}  // namespace layout
