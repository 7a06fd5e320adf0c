/*
 * Builds short display texts from a kind mask's characters, a sort word's bits and plain strings.
 */
#include "model/list_text.h"

#include "model/filter.h"
#include "tamsil/tamsil.h"

CString CKLFKindMaskListText::NextItem(bool first) {
  // Starting over here lets one object be listed repeatedly.
  if (first) next_ = 0;
  if (next_ >= text_.GetLength()) return CString();
  return CString(text_[next_++]);
}

CString RightPart(const CString& text, int n) { return n <= 0 ? CString() : text.Right(n); }

CString PadOrCut(const CString& text, char pad, int n) {
  if (n <= 0) return CString();
  if (text.GetLength() >= n) return text.Left(n);
  return text + CString(pad, n - text.GetLength());
}

CString SortWordText(DWORD word) {
  const DWORD key = word & sort_word::kKeyMask;
  CString text = T(8900210 + LONG(key));
  if (key != 0) text += T((word & sort_word::kDescending) ? 8900215 : 8900214);
  if (word & sort_word::kSummaryGiven) {
    const bool by_bls = (word & sort_word::kSummariseByBls) != 0;
    const bool by_name = (word & sort_word::kSummariseByName) != 0;
    text += T(8900216);
    // Both bits choose 8900220, BLS alone 8900218, name alone 8900219, and neither 8900217, so a
    // given summary always gets a closing text.
    text += T(by_bls && by_name ? 8900220 : by_bls ? 8900218 : by_name ? 8900219 : 8900217);
  }
  return text;
}
