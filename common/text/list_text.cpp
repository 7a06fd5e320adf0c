#include "common/text/list_text.h"

CString CListText::GetText() {
  CString text = NextItem(true);
  if (text.IsEmpty()) return NoItemText();
  CString previous = NextItem(false);
  if (previous.IsEmpty()) return PrefixForOne() + text + Suffix();
  // The last item waits for the next one: only then is it known which separator goes before it.
  for (CString current = NextItem(false); !current.IsEmpty(); current = NextItem(false)) {
    text += Separator() + previous;
    previous = current;
  }
  return PrefixForSeveral() + text + LastSeparator() + previous + Suffix();
}

CString CJoinedTexts::NextItem(bool first) {
  if (first) next_ = 0;
  return next_ < items_.size() ? items_[next_++] : CString();
}
