#pragma once
// CKLFAllergenPart: the allergen condition of a foodstuff filter, an allergy flag set and the mode of the
// test. The filter library builds the parts; the database library tests foods against them in place.

#include "common/allergy/al_flags.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKLFAllergenPart {
 public:
  // Finds foods free of the marked allergens, or foods that contain them.
  enum Mode : LONG { kFree = 0, kContaining = 1 };

  CKLFAllergenPart() = default;
  CKLFAllergenPart(const CKLFAllergenPart&) = delete;
  CKLFAllergenPart& operator=(const CKLFAllergenPart&) = delete;

  // The eight words (selector bits forced) and the mode; the texts are rebuilt when the part is written.
  void Assign(const CKLFAllergenPart& source);
  bool SameWords(const CKLFAllergenPart& other) const;
  // Any allergen bit set in either group.
  bool HasAllergen() const;
  // "Flag Filter", with " aktiv" and whether it finds foods free of or containing the allergens once any
  // word holds more than its selector bit.
  CString GetLabel() const;
  // The 24-character text of the contains group, rebuilt from the words.
  CString ContainsText();
  // The words from the text of the contains group; the traces group stays empty.
  void SetFromContainsText(const char* text);

  CAlFlags m_flags;
  LONG m_mode = kFree;
};
