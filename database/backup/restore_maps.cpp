/*
 * Orders the entries of the restore's maps field by field, with texts compared by their bytes. The
 * public functions build a list of single comparisons, and FirstDifference picks the first that is
 * not 0. With equal keys and file numbers 3 and 5, the result is 1.
 */
#include "backup/restore_maps.h"

#include <cstring>

namespace {

// 1 when a sorts before b.
template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? 1 : b < a ? -1 : 0;
}

int OrderOfKeys(const CFK& a, const CFK& b) {
  const int r = std::strncmp(a.m_text, b.m_text, CFK::kTextSize);
  return r < 0 ? 1 : r > 0 ? -1 : 0;
}

int OrderOfTexts(const CString& a, const CString& b) {
  const int r = std::strcmp(a.c_str(), b.c_str());
  return r < 0 ? 1 : r > 0 ? -1 : 0;
}

// The first comparison that tells the entries apart.
template <typename... Orders>
int FirstDifference(Orders... orders) {
  int result = 0;
  ((result == 0 ? result = orders : 0), ...);
  return result;
}

}  // namespace

int CompareHeadingChanges(const KeyPairEntry& a, const KeyPairEntry& b) { return OrderOfKeys(a.old_key, b.old_key); }

// The lookup compares the leading fields of CompareServingEntries. A map sorted by the full order
// is thus sorted for the lookup too, and entries equal to it stand side by side.
int CompareLookup(const SrvlMapEntry& a, const SrvlMapEntry& b) {
  return FirstDifference(OrderOfKeys(a.file_key, b.file_key), Order(a.file_number, b.file_number));
}

int CompareLookup(const AnmlMapEntry& a, const AnmlMapEntry& b) {
  return FirstDifference(OrderOfKeys(a.file_key, b.file_key), Order(a.file_number, b.file_number));
}

int CompareServingEntries(const SrvlMapEntry& a, const SrvlMapEntry& b) {
  return FirstDifference(OrderOfKeys(a.file_key, b.file_key), Order(a.file_number, b.file_number),
                         Order(a.file_unit, b.file_unit), Order(a.size, b.size));
}

int CompareAltNameEntries(const AnmlMapEntry& a, const AnmlMapEntry& b) {
  return FirstDifference(OrderOfKeys(a.file_key, b.file_key), Order(a.file_number, b.file_number),
                         OrderOfTexts(a.name, b.name));
}
