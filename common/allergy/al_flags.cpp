/*
 * Keeps the allergens of a set as bit words and converts them to text or to one state per table
 * row, and back. The words are the working copy: after a change to them the texts are stale until
 * UpdateTexts runs, which Clear does by itself. Words and text meet in a 16-byte block, lowest
 * byte of each word first, that CByteBuffer encodes. Tests compare a whole constant, selector bit
 * included, so the code that writes words puts the selector bits back.
 */
#include "common/allergy/al_flags.h"

#include <algorithm>
#include <cstring>

#include "common/allergy/allergen_table.h"
#include "common/arrays/byte_buffer.h"

namespace {

constexpr DWORD kEmptyGroup[4] = {1, 2, 4, 8};

CString GroupText(const DWORD (&words)[4]) {
  CByteBuffer bytes;
  bytes.SetSize(16);
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 4; ++b) bytes.GetData()[k * 4 + b] = static_cast<BYTE>(words[k] >> (8 * b));
  // The encoder pads 16 bytes to 18, which gives 24 characters; if it returns nothing, the text is
  // empty.
  CHeapText text = bytes.EncodeText();
  return text ? CString(text.get()) : CString();
}

void GroupFromText(const CString& text, DWORD (&words)[4]) {
  BYTE block[16] = {};
  CByteBuffer bytes;
  // 24 characters decode to 18 bytes, of which the two of padding are dropped below.
  bytes.DecodeText(text.c_str());
  // An empty text decodes to no block at all.
  if (bytes.GetSize() > 0) std::memcpy(block, bytes.GetData(), std::min<DWORD>(bytes.GetSize(), 16));
  for (int k = 0; k < 4; ++k) {
    words[k] = 0;
    for (int b = 0; b < 4; ++b) words[k] |= static_cast<DWORD>(block[k * 4 + b]) << (8 * b);
  }
}

// The word of a group that an allergen constant's lowest selector bit picks; -1 for none.
int WordOf(DWORD allergen) {
  for (int k = 0; k < 4; ++k)
    if (allergen & kEmptyGroup[k]) return k;
  return -1;
}

// For 0x80002 the lowest selector bit is bit 1, so word 1 must hold both bit 1 and bit 19. The
// separator row's 0 picks no word and is never set.
bool IsSetIn(const DWORD (&words)[4], DWORD allergen) {
  const int k = WordOf(allergen);
  return k >= 0 && (words[k] & allergen) == allergen;
}

}  // namespace

CAlFlags::CAlFlags() { Clear(); }

CAlFlags& CAlFlags::operator=(const CAlFlags& other) {
  std::memcpy(m_contains, other.m_contains, sizeof m_contains);
  std::memcpy(m_traces, other.m_traces, sizeof m_traces);
  SetSelectorBits();
  return *this;
}

void CAlFlags::Clear() {
  for (int k = 0; k < 4; ++k) {
    m_contains[k] = m_traces[k] = kEmptyGroup[k];
    m_contains_snapshot[k] = m_traces_snapshot[k] = 0;
  }
  m_contains_text.Empty();
  m_traces_text.Empty();
  UpdateTexts();
}

void CAlFlags::SetSelectorBits() {
  for (int k = 0; k < 4; ++k) {
    m_contains[k] |= kEmptyGroup[k];
    m_traces[k] |= kEmptyGroup[k];
  }
}

void CAlFlags::UpdateTexts() {
  SetSelectorBits();
  std::memcpy(m_contains_snapshot, m_contains, sizeof m_contains);
  std::memcpy(m_traces_snapshot, m_traces, sizeof m_traces);
  m_contains_text = GroupText(m_contains_snapshot);
  m_traces_text = GroupText(m_traces_snapshot);
}

// The snapshots keep exactly what was decoded; only the words gain selector bits a short text
// lacks.
void CAlFlags::SetFromTexts() {
  GroupFromText(m_contains_text, m_contains_snapshot);
  GroupFromText(m_traces_text, m_traces_snapshot);
  std::memcpy(m_contains, m_contains_snapshot, sizeof m_contains);
  std::memcpy(m_traces, m_traces_snapshot, sizeof m_traces);
  SetSelectorBits();
}

void CAlFlags::GetStates(LONG* states, int count) const {
  if (!states) return;
  const auto rows = AllergenRows();
  count = std::min<int>(count, static_cast<int>(rows.size()));
  for (int row = 0; row < count; ++row) {
    const DWORD allergen = rows[row].allergen;
    // A traces bit without its contains bit reads as free.
    if (!IsSetIn(m_contains, allergen))
      states[row] = kAllergenFree;
    else
      states[row] = IsSetIn(m_traces, allergen) ? kAllergenTraces : kAllergenContained;
  }
}

void CAlFlags::SetStates(const LONG* states, int count) {
  // Null states still empty the set, its not-known mark included.
  Clear();
  if (!states) return;
  const auto rows = AllergenRows();
  count = std::min<int>(count, static_cast<int>(rows.size()));
  for (int row = 0; row < count; ++row) {
    const DWORD allergen = rows[row].allergen;
    const int k = WordOf(allergen);
    if (k < 0 || (states[row] != kAllergenContained && states[row] != kAllergenTraces)) continue;
    m_contains[k] |= allergen;
    if (states[row] == kAllergenTraces) m_traces[k] |= allergen;
  }
}

BOOL CAlFlags::Contains(DWORD allergen) const { return IsSetIn(m_contains, allergen); }

BOOL CAlFlags::HasTraces(DWORD allergen) const { return IsSetIn(m_traces, allergen); }

void CAlFlags::ClearTraces(DWORD allergen) {
  const int k = WordOf(allergen);
  if (k < 0) return;
  // The constant includes the selector bit, so this removes it too and the next line restores it.
  m_traces[k] &= ~allergen;
  m_traces[k] |= kEmptyGroup[k];
}

// In this plain union, traces in one set override outright containment in the other;
// MergeIngredient calls ClearTraces before and after to prevent that.
void CAlFlags::OrWith(const CAlFlags& other) {
  for (int k = 0; k < 4; ++k) {
    m_contains[k] |= other.m_contains[k];
    m_traces[k] |= other.m_traces[k];
  }
  SetSelectorBits();
}

// Decodes straight into the words and, unlike SetFromTexts, leaves the snapshots alone.
void UnpackFlagBlocks(CAlFlags& flags) {
  GroupFromText(flags.m_contains_text, flags.m_contains);
  GroupFromText(flags.m_traces_text, flags.m_traces);
  flags.SetSelectorBits();
}
