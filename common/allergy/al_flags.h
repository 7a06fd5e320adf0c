#pragma once
// CAlFlags: the allergen flags of one food, recipe, client or plan in two groups (contains, traces
// possible), each four 32-bit words and the 24-character text in which the tables store and the
// libraries pass it. Word k of a group always carries its selector bit 1 << k; the flags proper are
// bits 4 to 31. An allergen is named by its constant: a selector bit (the lowest set picks the word) and
// its allergen bit. The allergen table that gives the constants is common/allergy/allergen_table.h.

#include "framework/cstring.h"
#include "framework/types.h"

// The states of one allergen in a set: free, contained, traces possible (contained bit and traces bit).
inline constexpr LONG kAllergenFree = 0;
inline constexpr LONG kAllergenContained = 1;
inline constexpr LONG kAllergenTraces = 2;

// A mark of the contains group beside the allergens (a bit of the third word no allergen uses): what the
// set describes is not known, as of a food whose table gives no allergen text. It travels with the words, so
// a mixture with such a part is marked too.
inline constexpr DWORD kAllergensNotKnown = 0x80000004;

class CAlFlags {
 public:
  CAlFlags();
  CAlFlags(const CAlFlags&) = default;
  // Copies the eight words only: the snapshots and texts keep describing the old words until UpdateTexts.
  CAlFlags& operator=(const CAlFlags& other);

  void Clear();
  void SetSelectorBits();
  // Selector bits, snapshots and both texts from the words; call before storing or handing on the texts.
  void UpdateTexts();
  // The words from the set's own two texts (through the snapshots); the texts stay as they are.
  void SetFromTexts();

  // One state per allergen table row, rows 0 to count - 1 (at most the table's rows).
  void GetStates(LONG* states, int count) const;
  // Clears the set, then sets every row of state 1 or 2; the texts are left for UpdateTexts.
  void SetStates(const LONG* states, int count);

  // 1 when every bit of the constant is set in the word its selector picks; 0 for a constant without one.
  BOOL Contains(DWORD allergen) const;
  BOOL AllergensNotKnown() const { return Contains(kAllergensNotKnown); }
  void MarkAllergensNotKnown() { m_contains[2] |= kAllergensNotKnown; }
  BOOL HasTraces(DWORD allergen) const;
  void ClearTraces(DWORD allergen);
  void OrWith(const CAlFlags& other);
  // Merges this set, an ingredient's, into the set of its mixture: contained outright wins over traces.
  void MergeIngredient(CAlFlags& mixture) const;
  // The German text of contained allergens and possible traces shown beside a mixture's nutrients.
  void BuildAllergenText(CString& text) const;

  DWORD m_contains[4] = {};
  DWORD m_traces[4] = {};
  DWORD m_contains_snapshot[4] = {};
  DWORD m_traces_snapshot[4] = {};
  CString m_contains_text;
  CString m_traces_text;
};

// The words of both groups from the two texts just read: each decoded into a 16-byte block (zeros when
// shorter), then the selector bits.
void UnpackFlagBlocks(CAlFlags& flags);
