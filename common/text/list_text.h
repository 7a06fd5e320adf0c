#pragma once
// CListText: a list of items joined into one phrase ("a, b und c"), from parts a subclass gives: the items,
// the text for no item, the prefixes for one and for several items, the separators and the suffix. The
// filter's kind lists and the calculation modules' summaries of their stored data use it.

#include "framework/cstring.h"

class CListText {
 public:
  virtual ~CListText() = default;
  CString GetText();

 protected:
  // The first item, then each following one; an empty text ends the list.
  virtual CString NextItem(bool first) = 0;
  virtual CString NoItemText() { return CString(); }
  virtual CString PrefixForOne() { return CString(); }
  virtual CString PrefixForSeveral() { return CString(); }
  virtual CString Separator() { return CString(); }
  virtual CString LastSeparator() { return CString(); }
  virtual CString Suffix() { return CString(); }
};
