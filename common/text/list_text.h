#pragma once
// CListText: a list of items joined into one phrase ("a, b und c"), from parts a subclass gives: the items,
// the text for no item, the prefixes for one and for several items, the separators and the suffix. The
// filter's kind lists and the calculation modules' summaries of their stored data use it.

#include <vector>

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

// Texts given as a whole, one separator between every two; the list stays the caller's.
class CJoinedTexts : public CListText {
 public:
  CJoinedTexts(const std::vector<CString>& items, CString separator, CString none = CString(), CString one = CString(),
               CString several = CString())
      : items_(items), separator_(separator), none_(none), one_(one), several_(several) {}

 protected:
  CString NextItem(bool first) override;
  CString NoItemText() override { return none_; }
  CString PrefixForOne() override { return one_; }
  CString PrefixForSeveral() override { return several_; }
  CString Separator() override { return separator_; }
  CString LastSeparator() override { return separator_; }

 private:
  const std::vector<CString>& items_;
  CString separator_, none_, one_, several_;
  std::size_t next_ = 0;
};
