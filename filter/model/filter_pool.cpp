/*
 * Keeps an ordered, owning list of filters and runs one editing cycle over it. Edits go straight
 * into the current filter, while m_saved holds its last committed state. Restore puts that state
 * back, or drops a filter that is still temporary; NewFilter, Select and Leave call it before they
 * move on. Select and Keep end in a Commit, so that m_saved matches the new current filter. Links
 * are plain pointers between the pool's filters, so deleting has to mind the links of m_saved as
 * well as those in the list.
 */
#include "model/filter_pool.h"

#include <algorithm>
#include <set>
#include <string>

#include "model/merged_filter.h"
#include "tamsil/tamsil.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal text of the digit run's value plus one, however long the run.
std::string NextNumber(const std::string& digits) {
  // Leading zeros are dropped first, so "007" gives "8" and "099" gives "100". A run of zeros
  // alone leaves nothing here and counts from "0" to "1".
  std::string number = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (number.empty()) number = "0";
  int at = int(number.size()) - 1;
  while (at >= 0 && number[std::size_t(at)] == '9') number[std::size_t(at--)] = '0';
  if (at < 0)
    number.insert(number.begin(), '1');
  else
    ++number[std::size_t(at)];
  return number;
}

// One step of counting a taken name up: a digit run counted up wherever it occurs, else a "1" appended.
std::string CountedUp(std::string name) {
  const std::size_t first = name.find_first_of("0123456789");
  if (first == std::string::npos) {
    // A full name gives up its last character, or the caller's cut would take the "1" off again
    // and leave the name unchanged.
    if (name.size() >= std::size_t(CKLFFilter::kNameLength)) name.resize(CKLFFilter::kNameLength - 1);
    return name + "1";
  }
  std::size_t end = first;
  while (end < name.size() && IsDigit(name[end])) ++end;
  const std::string run = name.substr(first, end - first);
  const std::string next = NextNumber(run);
  std::string counted;
  for (std::size_t at = 0; at < name.size();) {
    // The run is matched as text, inside longer numbers too: "9 of 19" becomes "10 of 110".
    if (name.compare(at, run.size(), run) == 0) {
      counted += next;
      at += run.size();
    } else {
      counted += name[at++];
    }
  }
  return counted;
}

}  // namespace

CKLFFilterPool::CKLFFilterPool() : m_saved(T(8000009)) {}

CKLFFilter* CKLFFilterPool::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? filters_[std::size_t(index)].get() : nullptr;
}

CString CKLFFilterPool::GetName(int index) const {
  const CKLFFilter* filter = GetAt(index);
  return filter ? filter->m_name : CString();
}

int CKLFFilterPool::FindByName(const CString& name) const {
  const CString wanted = name.Left(CKLFFilter::kNameLength);
  for (int i = 0; i < GetCount(); ++i)
    if (SameFilterName(filters_[std::size_t(i)]->m_name, wanted)) return i;
  return -1;
}

int CKLFFilterPool::IndexOf(const CKLFFilter* filter) const {
  for (int i = 0; i < GetCount(); ++i)
    if (filters_[std::size_t(i)].get() == filter) return i;
  return -1;
}

void CKLFFilterPool::MakeUniqueName(CString& name) const {
  // Every candidate is cut to 40 characters before it is tested, as the pool file keeps no more; a count
  // that cutting turns back onto names already tried ends in a plain number at the end instead.
  std::string candidate = name.Left(CKLFFilter::kNameLength).str();
  std::set<std::string> tried;
  while (FindByName(CString(candidate)) >= 0) {
    // Take 39 letters and a "9": counting up ends in "10", the cut leaves "1", and if the names up
    // to "8" are taken as well, "9" comes round again. Without the set this would loop forever.
    if (!tried.insert(candidate).second) {
      const std::string base = name.Left(CKLFFilter::kNameLength).str();
      for (int n = 1;; ++n) {
        const std::string number = std::to_string(n);
        // The base gives way to the number, so the cut cannot remove digits: a full name keeps 39
        // characters before "7" and 38 before "12".
        candidate = base.substr(0, std::min(base.size(), CKLFFilter::kNameLength - number.size())) + number;
        if (FindByName(CString(candidate)) < 0) break;
      }
      break;
    }
    candidate = CountedUp(candidate).substr(0, CKLFFilter::kNameLength);
  }
  name = CString(candidate);
}

int CKLFFilterPool::Insert(std::unique_ptr<CKLFFilter> filter) {
  MakeUniqueName(filter->m_name);
  filters_.push_back(std::move(filter));
  return GetCount() - 1;
}

BOOL CKLFFilterPool::Rename(int index, const CString& name) {
  CKLFFilter* filter = GetAt(index);
  if (filter == nullptr || !FitsOneWord(name)) return 0;
  CString wanted = name.Left(CKLFFilter::kNameLength);
  // Must come before MakeUniqueName, which would find the filter's own name taken and count it up.
  if (wanted == filter->m_name) return 1;
  MakeUniqueName(wanted);
  filter->m_name = wanted;
  return 1;
}

BOOL CKLFFilterPool::IsLinked(const CKLFFilter* filter) const {
  for (const auto& other : filters_)
    if (std::find(other->m_links.begin(), other->m_links.end(), filter) != other->m_links.end()) return 1;
  return 0;
}

BOOL CKLFFilterPool::DeleteFilter(int index) {
  CKLFFilter* filter = GetAt(index);
  // A filter that is linked to stays, as the m_links of the other one would be left pointing at a
  // destroyed object.
  if (filter == nullptr || IsLinked(filter)) return 0;
  // The saved copy may still link to it from before the last edits; restoring it must not bring the
  // link back.
  std::erase(m_saved.m_links, filter);
  filters_.erase(filters_.begin() + index);
  // The filters behind the deleted one move down by one: with index 4 current, deleting 1 makes it
  // 3.
  if (index < m_current) --m_current;
  return 1;
}

void CKLFFilterPool::RemoveAll() {
  filters_.clear();
  // These pointers would otherwise outlive the filters just destroyed.
  m_saved.m_links.clear();
  m_current = -1;
  m_temporary = 1;
}

void CKLFFilterPool::Restore() {
  if (m_temporary) {
    // With no current filter the index is -1 and this does nothing, so Restore may also run after
    // Leave or RemoveAll.
    DeleteFilter(m_current);
    m_current = -1;
  } else if (CKLFFilter* current = GetCurrent()) {
    current->Assign(m_saved);
  }
}

void CKLFFilterPool::Commit() {
  if (m_temporary) {
    Keep(CString());
  } else if (const CKLFFilter* current = GetCurrent()) {
    m_saved.Assign(*current);
  }
}

void CKLFFilterPool::NewFilter() {
  Restore();
  m_current = Insert(std::make_unique<CKLFFilter>(T(8000009)));
  m_temporary = 1;
}

void CKLFFilterPool::Select(int index) {
  if (GetAt(index) == nullptr || index == m_current) return;
  // A new filter is always the last one, so dropping it leaves the chosen index in place.
  Restore();
  m_current = index;
  m_temporary = 0;
  Commit();
}

BOOL CKLFFilterPool::Keep(const CString& name) {
  if (!FitsOneWord(name)) return 0;
  if (m_temporary) {
    if (!name.IsEmpty()) Rename(m_current, name);
    // Cleared before Commit, which calls Keep as long as the flag is set.
    m_temporary = 0;
    Commit();
    return 1;
  }
  const CKLFFilter* current = GetCurrent();
  if (current == nullptr) return 0;
  auto copy = std::make_unique<CKLFFilter>();
  // Copied before Restore takes the edits back: the new filter carries them, and the one edited so
  // far returns to its last committed state.
  copy->Assign(*current);
  copy->m_name = name;
  const int index = Insert(std::move(copy));
  Restore();
  m_current = index;
  Commit();
  return 1;
}

void CKLFFilterPool::Leave() {
  Restore();
  m_current = -1;
  m_temporary = 1;
}

BOOL CKLFFilterPool::LinkToCurrent(int index) {
  CKLFFilter* current = GetCurrent();
  if (current == nullptr || index < 0 || index == m_current) return 0;
  return current->AddLink(GetAt(index));
}

void CKLFFilterPool::UnlinkFromCurrent(int position) {
  CKLFFilter* current = GetCurrent();
  // The position counts within the current filter's own links, not within the pool.
  if (current == nullptr || position < 0 || position >= int(current->m_links.size())) return;
  current->m_links.erase(current->m_links.begin() + position);
}

void CKLFFilterPool::GetLinkCandidates(std::vector<int>& indices) {
  indices.clear();
  CKLFFilter* current = GetCurrent();
  if (current == nullptr) return;
  current->Combine(0, 0, 0, 1);
  const std::vector<CKLFFilter*>& reached = current->GetMergedFilter()->m_filters;
  for (int i = 0; i < GetCount(); ++i)
    if (std::find(reached.begin(), reached.end(), filters_[std::size_t(i)].get()) == reached.end())
      indices.push_back(i);
}
