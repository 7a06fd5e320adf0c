// Links travel through both file forms as names; reading turns them back into filters of the pool.

#include <algorithm>

#include "files/filter_errors.h"
#include "model/filter_pool.h"

// Replaces m_links by the filters named in m_link_names and clears the names, so a call for a
// filter without pending names leaves it with no links. A name not found is recorded and dropped;
// the other links stay.
BOOL CKLFFilterPool::ResolveLinks(CKLFFilter& filter) {
  BOOL ok = 1;
  std::vector<CKLFFilter*> links(filter.m_link_names.size(), nullptr);
  for (std::size_t i = 0; i < links.size(); ++i) {
    links[i] = GetAt(FindByName(filter.m_link_names[i]));
    if (links[i] == nullptr) {
      RecordFilterError("Link", kLinkNotFound, filter.m_link_names[i]);
      ok = 0;
    }
  }
  filter.m_link_names.clear();
  std::erase(links, nullptr);
  filter.m_links = std::move(links);
  return ok;
}

BOOL CKLFFilterPool::ResolveAllLinks() {
  BOOL ok = 1;
  for (const auto& filter : filters_)
    if (!ResolveLinks(*filter)) ok = 0;
  return ok;
}

void CKLFFilterPool::RenameLinks(CKLFFilter& filter, const RenamePairs& renames) {
  for (CString& name : filter.m_link_names) {
    // The binary search needs renames sorted by old name. Of several pairs with the same old name
    // it takes the first.
    const auto found = std::lower_bound(renames.begin(), renames.end(), name,
                                        [](const auto& pair, const CString& wanted) { return pair.first < wanted; });
    if (found != renames.end() && found->first == name) name = found->second;
  }
}
