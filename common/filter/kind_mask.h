#pragma once
// CKLFKindMask: which BLS kinds a foodstuff filter lets through, one flag per kind character 0-9 and A-Z
// (the first character of a food's kind code). The search run keeps three values of its own behind the
// flags; they travel with the mask but are never written to a file.

#include "framework/cstring.h"
#include "framework/types.h"

class CKLFKindMask {
 public:
  static constexpr int kKinds = 36;
  // Kinds 1, 5, 6, 7, 8 and Z are off.
  static constexpr const char* kDefaultText = "02349ABCDEFGHIJKLMNOPQRSTUVWXY";

  CKLFKindMask() { SetFromText(kDefaultText); }

  // Clears every flag and sets one for each digit or upper-case letter of the text; nothing else counts.
  void SetFromText(const char* text);
  // The set characters in index order, digits before letters.
  CString GetText() const;
  // Clears every flag that the other mask has cleared.
  void NarrowBy(const CKLFKindMask& other);

  // The index of a kind character, -1 for any other character.
  static int IndexOf(char kind);

  LONG m_flags[kKinds] = {};
  // Filled by the search run: all kinds allowed, more than half of them allowed, the kinds left out.
  LONG m_all_allowed = 0;
  LONG m_more_than_half = 0;
  CString m_excluded;
};
