// The IS, VK and SH lines of a Group or Modifier block: atoms and shift entries of the current section.
#include <algorithm>

#include "modules/common/def_words.h"
#include "modules/common/diet_object.h"

namespace {

struct Word {
  const char* text;
  LONG number;
};

// NULL and SET5 are two spellings of the same target, 5.
constexpr Word kPresets[] = {{"REF", 0},   {"LOW", 1},    {"UPPER", 2}, {"BAD", 3},   {"ALL", 4},    {"NULL", 5},
                             {"SET5", 5},  {"NONULL", 6}, {"NORM", 7},  {"LIMIT", 8}, {"DELETE", 9}, {"RRS", 10},
                             {"RRV1", 11}, {"RRV2", 12},  {"ON", 13},   {"OFF", 14}};
constexpr Word kOperators[] = {{"=", 1}, {"+", 2}, {"-", 3}, {"*", 4}, {"/", 5}, {"SCALE", 6}, {"SHIFT", 7}};
// The coupling numbers lie above the operators 1 to 7, so a VK atom cannot be mistaken for a
// calculating one.
constexpr LONG kCouplingTo = 9;
constexpr LONG kCouplingRemoved = 10;
constexpr LONG kAllLimits = 4;

// Leaves the number untouched when the word is not in the table; ParsePreset keeps its default
// that way and ParseOperator the operator read before.
bool Find(const Word* begin, const Word* end, const CString& word, LONG& number) {
  const Word* found = std::find_if(begin, end, [&](const Word& w) { return word.CompareNoCase(w.text) == 0; });
  if (found == end) return false;
  number = found->number;
  return true;
}

// Operation 0 marks an atom that still waits for its operand; SetOperand goes by it.
AtomOperator PendingAtom() {
  AtomOperator atom;
  atom.m_target = 0;
  atom.m_operation = 0;
  return atom;
}

}  // namespace

// Needs at least one pending atom and writes into the last. A word that is no preset still sets
// the target to ALL, which is how "VC = 5" comes to apply to all limits.
int ParsePreset(std::vector<AtomOperator>& pending, const CString& word) {
  AtomOperator& last = pending.back();
  last.m_target = kAllLimits;
  return Find(std::begin(kPresets), std::end(kPresets), word, last.m_target) ? 1 : 0;
}

int ParseOperator(const CString& word, LONG& current_operator) {
  return Find(std::begin(kOperators), std::end(kOperators), word, current_operator) ? 1 : 0;
}

// Goes backwards from the newest atom and stops at the first older one that already has an
// operation. In "VC LOW UPPER = 5 BAD * 2" the 5 goes to UPPER and LOW, and the 2 to BAD alone.
void SetOperand(LONG line_number, std::vector<AtomOperator>& pending, LONG current_operator, const CString& word) {
  for (auto atom = pending.rbegin(); atom != pending.rend(); ++atom) {
    if (atom != pending.rbegin() && atom->m_operation != 0) break;
    atom->m_operation = current_operator;
    atom->m_text = word;
    atom->m_line = line_number;
  }
}

// Stores a copy of each pending atom for each code, so two codes with three atoms give six
// entries. Codes are cut to four characters.
void CDietObject::AppendAtoms(DefParseState& state, LONG line_number, const CTextPtrArray& codes,
                              const std::vector<AtomOperator>& pending) {
  SubObject& sub = RequireSubObject(state, line_number);
  for (int i = 0; i < codes.GetCount(); ++i) {
    for (const AtomOperator& atom : pending) {
      auto stored = std::make_unique<AtomOperator>(atom);
      stored->m_code = codes.GetAt(i).Left(4);
      sub.m_atoms.push_back(std::move(stored));
      state.atom = static_cast<WORD>(state.atom + 1);
    }
  }
}

void CDietObject::ParseAtomLine(DefParseState& state, LONG line_number, const CString& keyword, const CString& first,
                                const std::vector<CString>& rest) {
  CTextPtrArray codes;
  codes.Add(first);
  std::vector<AtomOperator> pending{PendingAtom()};
  if (keyword == "VK") {
    // VK with a word couples the code to that word's first five characters; without one it records
    // the coupling as removed.
    pending.back().m_operation = rest.empty() ? kCouplingRemoved : kCouplingTo;
    if (!rest.empty()) pending.back().m_text = rest[0].Left(5);
    AppendAtoms(state, line_number, codes, pending);
    return;
  }
  if (keyword == "SH") {
    const CString code = first.Left(4);
    // SH with two or more words adds an entry of up to four texts, with none it deletes the first
    // entry of that code, and with exactly one it changes nothing.
    if (rest.size() >= 2) {
      auto entry = std::make_unique<CShiftEntry>();
      entry->m_code = code;
      for (std::size_t i = 0; i < 4 && i < rest.size(); ++i) entry->m_texts[i] = rest[i];
      RequireSubObject(state, line_number).m_shifts.push_back(std::move(entry));
    } else if (rest.empty()) {
      if (SubObject* sub = CurrentSubObject(state)) {
        auto& shifts = sub->m_shifts;
        const auto found = std::find_if(shifts.begin(), shifts.end(), [&](const auto& s) { return s->m_code == code; });
        if (found != shifts.end()) shifts.erase(found);
      }
    }
    return;
  }
  if (first.Left(1) == "@") ++m_atCount;
  LONG current_operator = 0;
  bool list_ended = false;
  bool preset_expected = false;
  bool operator_expected = false;
  for (const CString& word : rest) {
    if (word.Left(1) == "'" || word.Left(1) == ";") break;
    // Until the first preset or operator, words are further codes. From then on the flags tell
    // what may come next: presets, then an operator, then an operand, after which presets may
    // start again.
    if (!list_ended) {
      if (ParsePreset(pending, word)) {
        list_ended = preset_expected = operator_expected = true;
      } else if (ParseOperator(word, current_operator)) {
        list_ended = preset_expected = true;
      } else {
        codes.Add(word);
      }
      continue;
    }
    if (preset_expected) {
      // ParsePreset writes into the last atom, so a fresh one is added on trial and taken away
      // again if the word is no preset.
      pending.push_back(PendingAtom());
      if (ParsePreset(pending, word)) continue;
      pending.pop_back();
      preset_expected = false;
    }
    if (operator_expected) {
      if (ParseOperator(word, current_operator)) continue;
      operator_expected = false;
    }
    SetOperand(line_number, pending, current_operator, word);
    preset_expected = operator_expected = true;
  }
  // A line of codes without a preset or operator stores nothing.
  if (list_ended) AppendAtoms(state, line_number, codes, pending);
}
