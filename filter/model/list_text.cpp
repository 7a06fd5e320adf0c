#include "model/list_text.h"

#include <vector>

#include "model/filter.h"
#include "tamsil/tamsil.h"

CString CKLFListText::GetText() {
  std::vector<CString> items;
  for (CString item = NextItem(true); !item.IsEmpty(); item = NextItem(false)) items.push_back(item);
  if (items.empty()) return NoItemText();
  if (items.size() == 1) return PrefixForOne() + items[0] + Suffix();
  CString text = PrefixForSeveral() + items[0];
  for (std::size_t i = 1; i < items.size(); ++i)
    text += (i + 1 == items.size() ? LastSeparator() : Separator()) + items[i];
  return text + Suffix();
}

CString CKLFKindMaskListText::NextItem(bool first) {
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
    text += T(by_bls && by_name ? 8900220 : by_bls ? 8900218 : by_name ? 8900219 : 8900217);
  }
  return text;
}
