#pragma once
// CKLFListText: a list of items as one text ("0,2,3, 9"), built from parts a subclass gives: the items,
// the text for no item, the prefixes for one and for several items, the separators and the suffix.
// Also the two text helpers of the filter dialogs.

#include "common/filter/kind_mask.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKLFListText {
 public:
  virtual ~CKLFListText() = default;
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

// The kinds a mask lets through: "0,2,3, 9".
class CKLFKindMaskListText : public CKLFListText {
 public:
  explicit CKLFKindMaskListText(const CKLFKindMask& mask) : text_(mask.GetText()) {}

 protected:
  CString NextItem(bool first) override;
  CString Separator() override { return ","; }
  CString LastSeparator() override { return ", "; }

 private:
  CString text_;
  int next_ = 0;
};

// A sort and summary word as the filter dialog shows it: "Bez. ab zus. BLS ".
CString SortWordText(DWORD word);
// The last n characters of a text.
CString RightPart(const CString& text, int n);
// The text cut to n characters, or padded with the character up to n.
CString PadOrCut(const CString& text, char pad, int n);
