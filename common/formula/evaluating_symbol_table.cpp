/*
 * Keeps formula entries in sets under a base name, copies them deeply and renders them as text
 * lines, evaluating each formula as it is listed. NextLine walks the sets and asks the current
 * one's NextText for its next entry; an empty string tells it that the set is finished. Both
 * levels keep an iterator and a listing_ flag, and the iterator means something only while the
 * flag is set. Changes to the table therefore restart the listing.
 */
#include "common/formula/evaluating_symbol_table.h"

#include <algorithm>
#include <vector>

#include "common/formula/formula.h"
#include "common/formula/number_text.h"

// A text is evaluated anew on each call until it fails; the failing status is kept, and later
// calls only render it. The value passes through float, and an entry without text just shows its
// stored value.
CString CFormulaEntry::Format(CSymbolSource& symbols) {
  if (status == 0 && !text.IsEmpty()) {
    CTextFormula formula(text);
    value = static_cast<float>(formula.Evaluate(symbols));
    status = formula.GetStatus();
  }
  switch (status) {
    case 0:
      return text.IsEmpty() ? FormatFixed(value, 8) : text + "=" + FormatFixed(value, 8);
    case 1:
      return "INVALID_TOKEN";
    case 2:
      return "INVALID";
    case 3:
      return "MISMATCH_PAREN";
    case 4:
      return "INVALID_NUMBER";
    default:
      return "UNKNOWN_ERROR";
  }
}

CFormulaSet::CFormulaSet(const CFormulaSet& other) { *this = other; }

CFormulaSet& CFormulaSet::operator=(const CFormulaSet& other) {
  if (this == &other) return *this;
  // Clear also resets listing_, which matters because position_ is not copied: it would point into
  // the other set's map.
  Clear();
  if (other.main_) main_ = std::make_unique<CFormulaEntry>(*other.main_);
  for (const auto& [suffix, entry] : other.named_) named_[suffix] = std::make_unique<CFormulaEntry>(*entry);
  return *this;
}

void CFormulaSet::Clear() {
  main_.reset();
  named_.clear();
  listing_ = false;
}

void CFormulaSet::SetMain(const CFormulaEntry& entry) {
  Clear();
  main_ = std::make_unique<CFormulaEntry>(entry);
}

void CFormulaSet::SetNamed(const CString& suffix, const CFormulaEntry& entry) {
  // A set holds either a main entry or named ones, so adding a part drops the main entry, as
  // SetMain drops the parts.
  main_.reset();
  named_[suffix] = std::make_unique<CFormulaEntry>(entry);
  listing_ = false;
}

int CFormulaSet::RemoveNamed(const CString& suffix) {
  if (named_.empty() || suffix.IsEmpty()) return 0;
  listing_ = false;
  return named_.erase(suffix) > 0 ? 1 : 0;
}

CFormulaEntry CFormulaSet::GetEntry(const CString& suffix) const {
  // The main entry answers for whatever suffix is asked, so "A.X" finds A's main entry.
  if (main_) return *main_;
  const auto found = named_.find(suffix);
  return found != named_.end() ? *found->second : CFormulaEntry{};
}

CString CFormulaSet::NextText(CSymbolSource& symbols) {
  if (main_) {
    if (listing_) {
      listing_ = false;
      return CString();
    }
    listing_ = true;
    return ":\t" + main_->Format(symbols);
  }
  if (!listing_) {
    position_ = named_.begin();
    listing_ = true;
  }
  if (position_ == named_.end()) {
    listing_ = false;
    return CString();
  }
  CString text = "." + position_->first + ":\t" + position_->second->Format(symbols);
  ++position_;
  return text;
}

CEvaluatingSymbolTable::CEvaluatingSymbolTable(const CEvaluatingSymbolTable& other) : CSymbolSource(other) {
  for (const auto& [name, set] : other.sets_) sets_[name] = std::make_unique<CFormulaSet>(*set);
}

CEvaluatingSymbolTable& CEvaluatingSymbolTable::operator=(const CEvaluatingSymbolTable& other) {
  if (this == &other) return *this;
  CSymbolSource::operator=(other);
  sets_.clear();
  for (const auto& [name, set] : other.sets_) sets_[name] = std::make_unique<CFormulaSet>(*set);
  RestartListing();
  return *this;
}

// Takes the part before the first point and the part after the last: "A.B.C" gives "A" and "C",
// and B is dropped. Without a point both are the whole name, so GetEntry("A") on a set of parts
// looks for a part called "A".
int CEvaluatingSymbolTable::SplitName(const CString& name, CString& base, CString& suffix) {
  const int first = name.Find('.');
  if (first < 0) {
    base = name;
    suffix = name;
    return 0;
  }
  const int last = name.ReverseFind('.');
  base = name.Left(first);
  suffix = name.Mid(last + 1);
  return 1;
}

void CEvaluatingSymbolTable::RestartListing() {
  listing_ = false;
  for (auto& [name, set] : sets_) set->RestartListing();
}

void CEvaluatingSymbolTable::SetEntry(const CString& name, const CFormulaEntry& entry) {
  CString base;
  CString suffix;
  const bool named = SplitName(name, base, suffix) != 0;
  auto& set = sets_[base];
  if (!set) set = std::make_unique<CFormulaSet>();
  if (named) {
    set->SetNamed(suffix, entry);
  } else {
    set->SetMain(entry);
  }
  RestartListing();
}

void CEvaluatingSymbolTable::AddEntry(const CString& name, const char* text, double value) {
  SetEntry(name, CFormulaEntry{CString(text ? text : ""), value, 0});
}

void CEvaluatingSymbolTable::PutSet(const CString& name, const CFormulaSet& set) {
  sets_[name] = std::make_unique<CFormulaSet>(set);
  RestartListing();
}

int CEvaluatingSymbolTable::Remove(const CString& name) {
  CString base;
  CString suffix;
  const bool named = SplitName(name, base, suffix) != 0;
  const auto found = sets_.find(base);
  if (found == sets_.end()) return 0;
  // The erasures below may destroy the element that a position_ stands on, so the walk has to
  // start over.
  RestartListing();
  if (named) return found->second->RemoveNamed(suffix);
  sets_.erase(found);
  return 1;
}

CFormulaEntry CEvaluatingSymbolTable::GetEntry(const CString& name) const {
  CString base;
  CString suffix;
  SplitName(name, base, suffix);
  const auto found = sets_.find(base);
  return found != sets_.end() ? found->second->GetEntry(suffix) : CFormulaEntry{};
}

CString CEvaluatingSymbolTable::NextLine() {
  if (!listing_) {
    position_ = sets_.begin();
    listing_ = true;
  }
  while (position_ != sets_.end()) {
    const CString text = position_->second->NextText(*this);
    // position_ stays on this set until its NextText returns empty, so a set with several parts
    // gives several lines; a set left without parts is passed over.
    if (!text.IsEmpty()) return position_->first + text;
    ++position_;
  }
  listing_ = false;
  return CString();
}

CString CEvaluatingSymbolTable::ListAll() {
  RestartListing();
  std::vector<CString> lines;
  for (CString line = NextLine(); !line.IsEmpty(); line = NextLine()) lines.push_back(line);
  // Sorts whole lines, suffixes and rendered values included, so the order can differ from that of
  // the map.
  std::sort(lines.begin(), lines.end());
  CString text;
  for (const CString& line : lines) text += line + "\n";
  return text;
}

void CEvaluatingSymbolTable::ForEachEntry(
    const std::function<void(const CString& name, const CFormulaEntry& entry)>& visit) const {
  for (const auto& [name, set] : sets_) {
    if (const CFormulaEntry* main = set->Main()) visit(name, *main);
    for (const auto& [suffix, entry] : set->Named()) visit(name + "." + suffix, *entry);
  }
}
