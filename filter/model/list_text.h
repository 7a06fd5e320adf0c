#pragma once
// The kinds a mask lets through as one list text, and the text helpers of the filter dialogs.

#include "common/filter/kind_mask.h"
#include "common/text/list_text.h"
#include "framework/cstring.h"
#include "framework/types.h"

// The kinds a mask lets through: "0,2,3, 9".
class CKLFKindMaskListText : public CListText {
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
