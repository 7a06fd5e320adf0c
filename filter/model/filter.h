#pragma once
// CKLFFilter: one named foodstuff filter - a name pattern, the allowed BLS kinds, a nutrient condition, an
// allergen condition, a sort and summary word - and links to filters of the same pool whose conditions
// it includes. Combine merges a filter with everything it links to for a search.

#include <memory>
#include <vector>

#include "common/filter/allergen_part.h"
#include "common/filter/compare_value.h"
#include "common/filter/kind_mask.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CInFile;
class COutFile;
class CKLFMergedFilter;

// The sort and summary word: bits 0-1 the sort key, bit 2 descending, bit 16 a summary given, bits 17
// and 18 summarise by BLS code and by name.
namespace sort_word {
inline constexpr DWORD kKeyMask = 0x3;
inline constexpr DWORD kByBls = 1;
inline constexpr DWORD kByName = 2;
inline constexpr DWORD kByOwnValue = 3;
inline constexpr DWORD kDescending = 0x4;
inline constexpr DWORD kSummaryGiven = 0x10000;
inline constexpr DWORD kSummariseByBls = 0x20000;
inline constexpr DWORD kSummariseByName = 0x40000;
inline constexpr DWORD kLowHalf = 0xFFFF;
inline constexpr DWORD kHighHalf = 0xFFFF0000;
}  // namespace sort_word

// A text the text filter file carries as one word: no tab, carriage return or line feed in it.
bool FitsOneWord(const CString& text);
// Whether the text filter file tells two filter names apart: there each blank, underscore and control
// character is one "_" (an empty name is one too), which reads back as a blank.
bool SameFilterName(const CString& a, const CString& b);

class CKLFFilter {
 public:
  static constexpr int kNameLength = 40;
  static constexpr int kPatternLength = 60;
  // A chain of this many filters still combines.
  static constexpr int kMaxDepth = 10;

  explicit CKLFFilter(const CString& name = CString());
  ~CKLFFilter();
  CKLFFilter(const CKLFFilter&) = delete;
  CKLFFilter& operator=(const CKLFFilter&) = delete;

  // Name, flags, sort word, the same links and copies of every part; the merged filter and the link
  // names stay the target's own.
  void Assign(const CKLFFilter& source);
  // Every part, link, link name and the merged filter go; the name stays.
  void Clear();
  // Merges the filter with its links into its merged filter; 0 when they nest deeper than kMaxDepth
  // (a cycle always does).
  BOOL Combine(BOOL patterns_and_masks, BOOL conditions_and_sort, BOOL allergen_parts, BOOL collect_filters);
  // 0 for null, a filter already linked, or one whose links would then nest too deep.
  BOOL AddLink(CKLFFilter* filter);
  CKLFMergedFilter* GetMergedFilter() const { return merged_.get(); }
  void DeleteMergedFilter();

  // The record of the pool file (the caller has read the byte before it); 0 after an unknown tag.
  BOOL BinRead(CInFile& in);
  void BinWrite(COutFile& out);
  // One block of a text filter file after its "F0" word: expected is the name the block ends with,
  // given the name the filter gets. 0 when an error was recorded.
  BOOL AscRead(CInFile& in, const CString& expected, const CString& given);
  void AscWrite(COutFile& out);

  // Each part counts only with its flag set and the part present; the sort word only needs its flag.
  bool UsesPattern() const { return m_has_pattern && m_pattern; }
  // Whether name, pattern and link names each read back from the text filter file as one word (none
  // holds a tab or a line break, which would end the word there and could add lines of its own), and the
  // condition's limits are numbers.
  bool FitsTheTextFile() const;
  bool UsesKindMask() const { return m_has_kind_mask && m_kind_mask; }
  bool UsesCondition() const { return m_has_condition && m_condition; }
  bool UsesAllergenPart() const { return m_has_allergen_part && m_allergen_part; }

  CString m_name;
  BOOL m_has_pattern = 0;
  BOOL m_has_kind_mask = 0;
  BOOL m_has_condition = 0;
  BOOL m_has_allergen_part = 0;
  BOOL m_has_sort_word = 0;
  std::unique_ptr<CString> m_pattern;
  std::unique_ptr<CKLFKindMask> m_kind_mask;
  std::unique_ptr<CKLFCompareValue> m_condition;
  std::unique_ptr<CKLFAllergenPart> m_allergen_part;
  DWORD m_sort_word = 0;
  // Filters of the same pool, not owned.
  std::vector<CKLFFilter*> m_links;
  // Only between reading a file and resolving its links.
  std::vector<CString> m_link_names;

 private:
  BOOL MergeInto(CKLFMergedFilter& merged);

  std::unique_ptr<CKLFMergedFilter> merged_;
};
