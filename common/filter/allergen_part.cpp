/*
 * Copies, compares and describes an allergen condition through its flag words. Each of the four
 * words in a group carries a selector bit, 1 shifted by the word's index, which stands for no
 * allergen and which Assign restores after copying.
 */
#include "common/filter/allergen_part.h"

#include <cstring>

void CKLFAllergenPart::Assign(const CKLFAllergenPart& source) {
  if (this == &source) return;
  std::memcpy(m_flags.m_contains, source.m_flags.m_contains, sizeof m_flags.m_contains);
  std::memcpy(m_flags.m_traces, source.m_flags.m_traces, sizeof m_flags.m_traces);
  m_flags.SetSelectorBits();
  m_mode = source.m_mode;
}

bool CKLFAllergenPart::SameWords(const CKLFAllergenPart& other) const {
  return std::memcmp(m_flags.m_contains, other.m_flags.m_contains, sizeof m_flags.m_contains) == 0 &&
         std::memcmp(m_flags.m_traces, other.m_flags.m_traces, sizeof m_flags.m_traces) == 0;
}

bool CKLFAllergenPart::HasAllergen() const {
  // The low four bits are left out because the selectors 1, 2, 4 and 8 lie there: 0x12 in word 1
  // leaves 0x10 and counts, 0x02 does not.
  for (int k = 0; k < 4; ++k)
    if ((m_flags.m_contains[k] | m_flags.m_traces[k]) & ~DWORD(0xF)) return true;
  return false;
}

CString CKLFAllergenPart::GetLabel() const {
  CString label = "Flag Filter";
  bool empty = true;
  for (int k = 0; k < 4; ++k)
    if (m_flags.m_contains[k] != (1u << k) || m_flags.m_traces[k] != (1u << k)) empty = false;
  if (!empty) label += m_mode == kContaining ? " aktiv (Allergen haltig)" : " aktiv (Allergen frei)";
  return label;
}

CString CKLFAllergenPart::ContainsText() {
  m_flags.UpdateTexts();
  return m_flags.m_contains_text;
}

void CKLFAllergenPart::SetFromContainsText(const char* text) {
  m_flags.m_contains_text = text != nullptr ? text : "";
  // Emptied before unpacking, so that traces from an earlier text do not come back as flags.
  m_flags.m_traces_text.Empty();
  UnpackFlagBlocks(m_flags);
}
