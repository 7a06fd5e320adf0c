/*
 * Converts between a text of kind characters and one flag per kind, and narrows one mask by
 * another.
 */
#include "common/filter/kind_mask.h"

namespace {

char KindAt(int index) { return index < 10 ? char('0' + index) : char('A' + index - 10); }

}  // namespace

int CKLFKindMask::IndexOf(char kind) {
  if (kind >= '0' && kind <= '9') return kind - '0';
  // Letters follow the ten digits, so B is 11 and Z is 35, the last flag.
  if (kind >= 'A' && kind <= 'Z') return 10 + kind - 'A';
  return -1;
}

void CKLFKindMask::SetFromText(const char* text) {
  for (LONG& flag : m_flags) flag = 0;
  for (; text != nullptr && *text; ++text)
    if (const int index = IndexOf(*text); index >= 0) m_flags[index] = 1;
}

CString CKLFKindMask::GetText() const {
  CString text;
  for (int i = 0; i < kKinds; ++i)
    if (m_flags[i]) text += KindAt(i);
  return text;
}

// An intersection: it can only clear flags, and the search run's own values stay as they were.
void CKLFKindMask::NarrowBy(const CKLFKindMask& other) {
  for (int i = 0; i < kKinds; ++i)
    if (!other.m_flags[i]) m_flags[i] = 0;
}
