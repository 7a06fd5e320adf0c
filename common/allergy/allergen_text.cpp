// The allergens of mixtures: merging an ingredient's set into its recipe's or protocol's, and the German
// text of a set, with the gluten-containing cereals and the nuts gathered under their heading rows.

#include <vector>

#include "common/allergy/al_flags.h"
#include "common/allergy/allergen_table.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kContainedHeadingText = 8023503;
constexpr LONG kTracesHeadingText = 8023502;

bool IsGroupMember(const AllergenRow& row) { return row.picture == kCerealGroup || row.picture == kNutGroup; }

bool IsGroupHeading(const AllergenRow& row) {
  return (row.picture == kCerealGroup && row.name == T(kCerealHeadingText)) ||
         (row.picture == kNutGroup && row.name == T(kNutHeadingText));
}

// The list of one pass: the rows of the pass's state, a group's members in brackets after its heading.
CString PassList(std::span<const AllergenRow> rows, const std::vector<LONG>& states, LONG pass) {
  CString list;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LONG state = states[i];
    if (state != pass && !(pass == kAllergenTraces && state == kAllergenContained)) continue;
    const AllergenRow& row = rows[i];
    if (IsGroupHeading(row)) {
      const CString before = list;
      list += row.name + " (";
      bool any = false;
      for (std::size_t m = 0; m < rows.size(); ++m) {
        if (m == i || rows[m].picture != row.picture || states[m] != pass) continue;
        list += rows[m].name + ", ";
        any = true;
      }
      if (any) {
        list = list.Left(list.GetLength() - 2) + "), ";
      } else {
        list = before;
      }
      continue;
    }
    if (IsGroupMember(row) || (pass == kAllergenTraces && state == kAllergenContained)) continue;
    list += row.name + ", ";
  }
  return list;
}

}  // namespace

void CAlFlags::MergeIngredient(CAlFlags& mixture) const {
  const auto rows = AllergenRows();
  std::vector<DWORD> marked;
  for (const AllergenRow& row : rows) {
    const DWORD v = row.allergen;
    if (Contains(v) && !HasTraces(v)) mixture.ClearTraces(v);
    if (Contains(v) && HasTraces(v) && mixture.Contains(v) && !mixture.HasTraces(v)) marked.push_back(v);
  }
  mixture.OrWith(*this);
  for (DWORD v : marked) mixture.ClearTraces(v);
}

void CAlFlags::BuildAllergenText(CString& text) const {
  text.Empty();
  const auto rows = AllergenRows();
  std::vector<LONG> states(rows.size());
  GetStates(states.data(), static_cast<int>(states.size()));
  for (const LONG pass : {kAllergenContained, kAllergenTraces}) {
    CString list = PassList(rows, states, pass);
    if (list.IsEmpty()) continue;
    if (list.GetLength() >= 2 && list[list.GetLength() - 2] == ',') list = list.Left(list.GetLength() - 2);
    const CString heading = T(pass == kAllergenContained ? kContainedHeadingText : kTracesHeadingText);
    text += heading + ":\n\r" + list + "\n\r";
  }
}
