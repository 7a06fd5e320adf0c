// The search run of the filter dialog: the current filter merged with its links, checked, searched
// through the database library over its space, cleaned and handed to the result dialog; and the end of
// the dialog when the result dialog takes foods.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "common/filter/result_list_entry.h"
#include "dialogs/database_reads.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/group_disabled.h"
#include "dialogs/result_dialog.h"
#include "dialogs/wait_cursor.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "model/list_text.h"
#include "model/merged_filter.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// Shown by CheckCombination when the merged kind mask has no text left. The umlauts are
// single-byte codes; a letter that is itself a hex digit must not follow one directly, or it would
// be read as part of the code.
constexpr const char* kNoKindLeft =
    "Diese Kombination l\xE4\xDFt kein Ergebnis zu!\n\nVer\xE4ndern Sie die Einstellungen des Filters:\n\n"
    " - Ursache:\n - z. B. der BLS-Kode\n\n - Abhilfe:\n - BLS-Kode nicht weiter einschr\xE4nken.\n"
    " - Zur Suche nach Rezepten Filter f\xFCr Rezepte verwenden.\n"
    " - Zur Suche nach Lebensmitteln 'normale' Filter verwenden.\n - siehe Spalte 'm\xF6gliche Filter'.";
constexpr const char* kEmptySpaceHint = "\n\nZur Suche im BLS: Suchraum auf gesamte Datenbank schalten.";

// A null result means that the search space needs no check, as for 1 and 3.
const char* PerConsumedAmountMessage(LONG search_space) {
  switch (search_space) {
    case 0:
      return "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur im Verzehr suchen, nicht aber in der "
             "gesamten Datenbank. Bitte auf \"Dieser Verzehr\" umschalten.";
    case 2:
      return "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur im Rezept selber suchen, nicht aber in der "
             "gesamten Datenbank. Bitte auf \"Dieses Rezept\" umschalten.";
    case 4:
      return "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur im Plan suchen, nicht aber in der "
             "gesamten Datenbank. Bitte auf \"Dieser Plan\" umschalten.";
    case 5:
      return "Man kann einen Inhaltsstoff \"pro verzehrte Menge\" nur in den Zutaten der Rezepte suchen, nicht "
             "aber in der gesamten Datenbank. Bitte auf \"in den Zutaten\" umschalten.";
    default:
      return nullptr;
  }
}

CKLFCompareValue* ConditionAt(const CPointerArray& conditions, int index) {
  return static_cast<CKLFCompareValue*>(conditions.GetAt(index));
}

// "*" is the code the nutrient dialog stores for its reference choice 2, see kReferenceCodes
// there.
bool PerConsumedAmount(const CKLFCompareValue& condition) { return condition.GetReference() == CString("*"); }

// The first word of a name, after leading blanks, tabs and line breaks.
CString FirstWord(const CString& name) {
  // For "  siehe Apfel" begin is 2 and end is 7, so five characters are cut out. A name of blanks
  // alone gives an empty string, and a word that ends the name takes the rest of it.
  const std::string_view text = name.view();
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return CString();
  const std::size_t end = text.find_first_of(" \t\r\n", begin);
  return CString(text.substr(begin, end == std::string_view::npos ? text.size() - begin : end - begin));
}

// A "see" entry of the food table or a food of kind group 49, which the result never shows.
bool IsHiddenHit(const CKLFResultListEntry& entry) {
  // Lower-casing lets "Siehe" match as well. The whole first word must be equal, so a longer word
  // that merely starts with these letters stays in the result.
  CString word = FirstWord(entry.m_name);
  word.MakeLower();
  if (word == CString("siehe")) return true;
  const char type = entry.m_key.GetTypeChar();
  // The two digits are the ninth and tenth characters of the key text. The type '\0' is ruled out
  // by itself, so that an empty type cannot match whatever Find returns for it.
  return CString("bBRX?U").Find(type) >= 0 && type != '\0' && entry.m_key.m_text[8] == '4' &&
         entry.m_key.m_text[9] == '9';
}

// The scope list, freed through the database library whatever ends the run.
class ScopeList {
 public:
  ScopeList() = default;
  ~ScopeList() {
    // The destructor body runs before the member goes, so the library still gets a live array.
    if (DatabaseReads().free_scope_list) DatabaseReads().free_scope_list(&list);
  }
  ScopeList(const ScopeList&) = delete;
  ScopeList& operator=(const ScopeList&) = delete;
  CPointerArray list;
};

// Frees the entries and empties the array, so no freed pointer is left in it; the array object
// stays with its owner.
void DeleteResults(CPointerArray& results) {
  for (int i = 0; i < results.GetCount(); ++i)
    CKLFResultListEntry::Delete(static_cast<CKLFResultListEntry*>(results.GetAt(i)));
  results.RemoveAll();
}

}  // namespace

// The order of the steps matters. The checks work on the merged filter, and DescribeSearch and the
// search itself must come before DescriptorFromSortWord, which empties the merged conditions. An
// early return leaves the earlier view and its value columns in place, since they are replaced in
// the last two steps alone.
void CKDSavenoFilter::OnButtonSearch() {
  UpdateData(TRUE);
  CKLFFilter* filter = m_pool->GetCurrent();
  if (filter == nullptr) return;
  // Declared before the other cleaning locals and therefore destroyed after them: the dialogs are
  // enabled again once the scope list and the merged filter are gone, whichever return is taken.
  const GroupDisabled disabled(this);
  const WaitCursor wait;
  // A checked box stores the text even when it is empty; empty patterns are dropped from the
  // merged filter further down. With the box unchecked the filter keeps the pattern it has.
  if (Checked(IDC_FILTER_HAS_PATTERN)) {
    CString text;
    GetDlgItemText(IDC_FILTER_PATTERN, text);
    if (!filter->m_pattern) filter->m_pattern = std::make_unique<CString>();
    *filter->m_pattern = text.Left(CKLFFilter::kPatternLength);
  }
  // The merged filter goes with the run, whatever ends it; the conditions it hands on are taken out first.
  struct MergedGoes {
    CKLFFilter* filter;
    ~MergedGoes() { filter->DeleteMergedFilter(); }
  } merged_goes{filter};
  // The merged filter is dereferenced below without a test, so a failed merge has to end the run
  // here.
  if (!filter->Combine(1, 1, 1, 0)) {
    win::ShowMessageBox(m_hWnd, T(9448001), T(9000000), MB_OK | MB_ICONERROR);
    return;
  }
  CKLFMergedFilter& merged = *filter->GetMergedFilter();
  if (!CheckCombination(merged)) return;
  ScopeList scope;
  if (!CollectScope(scope.list)) return;
  if (!CheckPerConsumedAmount(merged)) return;

  // Backwards, so that a removal does not shift the entries still to be visited. Going forwards
  // over "a", "", "" would remove the first empty pattern and miss the second.
  for (int i = merged.m_patterns.GetCount() - 1; i >= 0; --i) {
    const auto* pattern = static_cast<const CString*>(merged.m_patterns.GetAt(i));
    if (pattern == nullptr || pattern->IsEmpty()) merged.m_patterns.RemoveAt(i);
  }
  SummariseKinds(merged.m_kind_mask);
  // In these spaces "*" is exchanged for "GP" before the description is built, so that the lines,
  // the search and the later value columns agree.
  if (m_search_space == 1 || m_search_space == 3 || m_search_space == 5)
    for (int i = 0; i < merged.m_conditions.GetCount(); ++i)
      if (CKLFCompareValue* condition = ConditionAt(merged.m_conditions, i); condition && PerConsumedAmount(*condition))
        condition->SetReference("GP");
  std::vector<CString> lines = DescribeSearch(merged);

  auto results = std::make_unique<CPointerArray>();
  const bool keyed_space = m_search_space <= 2 || m_search_space == 4;
  std::unique_ptr<CFK> context_copy;
  // The search works on its own copy, so a change it makes to the key does not reach
  // m_context_key. In the other cases it gets a null pointer.
  if (m_scope_choice == 1 && keyed_space && m_context_key != nullptr)
    context_copy = std::make_unique<CFK>(*m_context_key);
  LONG scope_in_use = scope.list.GetCount() > 0 ? 1 : 0;
  if (m_search_space == 5) {
    if (m_scope_choice == 1) {
      // CollectScope leaves the list empty in space 5, so the count above has given 0 and the flag
      // must be set by hand.
      scope_in_use = 1;
    } else {
      // The recipe database holds kind "0" alone, whatever the filter allows.
      merged.m_kind_mask.SetFromText("0");
      // SummariseKinds appends to m_excluded and has already run once; without this reset the
      // letters of the first run would stay in front of the new ones.
      merged.m_kind_mask.m_excluded = CString();
      SummariseKinds(merged.m_kind_mask);
    }
  }
  // The library takes the flags as one array with an extra last slot for the all-allowed mark. The
  // copy must follow the last SummariseKinds, or it would carry outdated values.
  LONG kinds[CKLFKindMask::kKinds + 1] = {};
  std::copy(std::begin(merged.m_kind_mask.m_flags), std::end(merged.m_kind_mask.m_flags), kinds);
  kinds[CKLFKindMask::kKinds] = merged.m_kind_mask.m_all_allowed;
  // A missing search function does not count as a failure: the run goes on with an empty list.
  bool failed = false;
  if (DatabaseReads().search) {
    failed = DatabaseReads().search(m_hWnd, &scope.list, kinds, &merged.m_patterns, &merged.m_conditions,
                                    &merged.m_allergen_parts, context_copy.get(), LONG(SearchMode()), m_restricted,
                                    scope_in_use, results.get()) != 0;
  }
  context_copy.reset();
  // The hits are ingredients here and are exchanged for recipes. This replaces the array behind
  // results, so the clean-up and the count below work on the new list.
  if (m_search_space == 5 && m_scope_choice == 1) BuildResultListForIngredientsSearch(results);
  if (failed) {
    DeleteResults(*results);
    return;
  }
  // Cleaning comes before the count, so a run whose hits are all hidden also ends with the message
  // for no result.
  CleanResults(*results);
  if (results->GetCount() == 0) {
    win::ShowMessageBox(m_hWnd, T(9448005), T(9000000), MB_OK | MB_ICONERROR);
    if (m_search_space == 5) Globals().recipes.entries.clear();
    return;
  }
  const CKLFViewDescriptor descriptor = DescriptorFromSortWord(merged);
  ShowNewResult(std::move(results), std::move(lines), descriptor);
}

bool CKDSavenoFilter::CheckCombination(CKLFMergedFilter& merged) {
  if (merged.m_kind_mask.GetText().IsEmpty()) {
    win::ShowMessageBox(m_hWnd, kNoKindLeft, T(9000000), MB_OK | MB_ICONERROR);
    return false;
  }
  bool unsatisfiable = false;
  // The loop goes on after a hit, so the user gets a message for each unsatisfiable condition
  // before the run is refused. The nutrient dialog sets m_empty_range when the lower bound exceeds
  // the upper one.
  for (int i = 0; i < merged.m_conditions.GetCount(); ++i) {
    const CKLFCompareValue* condition = ConditionAt(merged.m_conditions, i);
    if (condition == nullptr || !condition->m_empty_range) continue;
    win::ShowMessageBox(m_hWnd, CString(T(9448003)) + condition->GetText(), T(9000000), MB_OK | MB_ICONERROR);
    unsatisfiable = true;
  }
  return !unsatisfiable;
}

// True with an untouched list means that no scope had to be collected. False means that the user
// has been told that the chosen scope holds nothing; a missing scope_list function ends the same
// way.
bool CKDSavenoFilter::CollectScope(CPointerArray& scope) {
  if (m_scope_choice != 1 || m_search_space == 3 || m_search_space == 5) return true;
  if (DatabaseReads().scope_list) DatabaseReads().scope_list(m_search_space, m_context_key, &scope, m_only_consumed);
  if (scope.GetCount() > 0) return true;
  win::ShowMessageBox(m_hWnd, CString(T(9448004)) + kEmptySpaceHint, T(9000000), MB_OK | MB_ICONERROR);
  return false;
}

// Must run before OnButtonSearch exchanges "*" for "GP", because afterwards no such condition
// would be found in space 5.
bool CKDSavenoFilter::CheckPerConsumedAmount(const CKLFMergedFilter& merged) {
  const char* message = PerConsumedAmountMessage(m_search_space);
  if (m_scope_choice != 0 || message == nullptr) return true;
  for (int i = 0; i < merged.m_conditions.GetCount(); ++i) {
    if (const CKLFCompareValue* condition = ConditionAt(merged.m_conditions, i);
        condition && PerConsumedAmount(*condition)) {
      win::ShowMessageBox(m_hWnd, message, T(9000000), MB_OK | MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void CKDSavenoFilter::SummariseKinds(CKLFKindMask& mask) {
  const std::vector<CString> kinds = DatabaseReads().kinds ? DatabaseReads().kinds() : std::vector<CString>{};
  int allowed = 0;
  for (const CString& kind : kinds) {
    if (kind.IsEmpty()) continue;
    // A letter IndexOf does not know gives a negative index, which must be tested before the array
    // access; the kind then counts as excluded.
    const int index = CKLFKindMask::IndexOf(kind[0]);
    if (index >= 0 && mask.m_flags[index])
      ++allowed;
    else
      mask.m_excluded += kind[0];
  }
  // With 5 kinds count / 2 is 2, so 3 allowed kinds are more than half; with 4 kinds, 2 allowed
  // are not. Without any kinds the mask is marked all-allowed, but not more than half.
  const int count = int(kinds.size());
  mask.m_all_allowed = allowed == count ? 1 : 0;
  mask.m_more_than_half = allowed > count / 2 ? 1 : 0;
}

// Builds the lines shown with the result: kinds, patterns, conditions, allergen parts. The line
// for the kinds is left out when all are allowed, as they then restrict nothing.
std::vector<CString> CKDSavenoFilter::DescribeSearch(const CKLFMergedFilter& merged) {
  std::vector<CString> lines;
  if (!merged.m_kind_mask.m_all_allowed)
    lines.push_back(CString(T(8900225)) + CKLFKindMaskListText(merged.m_kind_mask).GetText());
  for (int i = 0; i < merged.m_patterns.GetCount(); ++i)
    if (const auto* pattern = static_cast<const CString*>(merged.m_patterns.GetAt(i)))
      lines.push_back(CString(T(8900224)) + *pattern);
  for (int i = 0; i < merged.m_conditions.GetCount(); ++i)
    if (const CKLFCompareValue* condition = ConditionAt(merged.m_conditions, i)) lines.push_back(condition->GetText());
  for (int i = 0; i < merged.m_allergen_parts.GetCount(); ++i)
    if (const auto* part = static_cast<const CKLFAllergenPart*>(merged.m_allergen_parts.GetAt(i)))
      lines.push_back(part->GetLabel());
  return lines;
}

// Closes the gaps in place and keeps the order. From A, null, hidden, C, D it writes A, C, D to 0,
// 1, 2 and cuts the size to 3. The cut slots hold deleted or moved pointers, so nothing there may
// be deleted again.
void CKDSavenoFilter::CleanResults(CPointerArray& results) {
  int kept = 0;
  for (int i = 0; i < results.GetCount(); ++i) {
    auto* entry = static_cast<CKLFResultListEntry*>(results.GetAt(i));
    if (entry == nullptr) continue;
    if (IsHiddenHit(*entry)) {
      CKLFResultListEntry::Delete(entry);
      continue;
    }
    results.SetAt(kept++, entry);
  }
  results.SetSize(kept);
}

// Turns the merged sort word into the start settings of the result view and takes over the merged
// conditions as value columns.
CKLFViewDescriptor CKDSavenoFilter::DescriptorFromSortWord(CKLFMergedFilter& merged) {
  DWORD word = merged.m_sort_word;
  CKLFViewDescriptor descriptor;
  if ((word & sort_word::kKeyMask) == sort_word::kByOwnValue) {
    int column = -1;
    // Looks for the first condition on the sort nutrient. The comparison covers the leading bytes
    // of the condition, so it relies on the nutrient code standing first in CKLFCompareValue.
    // Without a match the whole word, not just its key, is replaced by the sort by BLS.
    for (int i = 0; i < merged.m_conditions.GetCount() && column < 0; ++i)
      if (const CKLFCompareValue* condition = ConditionAt(merged.m_conditions, i);
          condition && std::memcmp(condition, merged.m_sort_nutrient, sizeof merged.m_sort_nutrient) == 0)
        column = i;
    if (column >= 0)
      descriptor.value_column = column;
    else
      word = sort_word::kByBls;
  }
  // The key bits are used directly as the SortKind number. A key of 0 stands for no choice and
  // gives an ascending sort by key.
  const DWORD key = word & sort_word::kKeyMask;
  descriptor.sort_kind = key == 0 ? LONG(SortKind::key) : LONG(key);
  if (descriptor.sort_kind != LONG(SortKind::value)) descriptor.value_column = 0;
  descriptor.descending = key != 0 && (word & sort_word::kDescending) ? 1 : 0;
  // Without this bit the descriptor keeps its defaults for both summaries.
  if (word & sort_word::kSummaryGiven) {
    descriptor.by_bls = (word & sort_word::kSummariseByBls) ? 1 : 0;
    descriptor.by_name = (word & sort_word::kSummariseByName) ? 1 : 0;
  }
  // The conditions become the dialog's value columns.
  FreeColumnConditions();
  // The pointers change owner: RemoveAll takes them out of the merged filter, so that its deletion
  // at the end of the run does not free conditions the columns still use.
  for (int i = 0; i < merged.m_conditions.GetCount(); ++i) m_column_conditions.Add(merged.m_conditions.GetAt(i));
  merged.m_conditions.RemoveAll();
  return descriptor;
}

// The ingredient hits must live until the library has read them, so they are deleted after the
// call. Without the library function the new list stays empty.
void CKDSavenoFilter::BuildResultListForIngredientsSearch(std::unique_ptr<CPointerArray>& results) {
  auto recipes = std::make_unique<CPointerArray>();
  if (DatabaseReads().recipes_of_ingredients)
    DatabaseReads().recipes_of_ingredients(m_hWnd, results.get(), recipes.get());
  DeleteResults(*results);
  results = std::move(recipes);
}

void CKDSavenoFilter::ShowNewResult(std::unique_ptr<CPointerArray> results, std::vector<CString> lines,
                                    const CKLFViewDescriptor& descriptor) {
  m_description_lines = std::move(lines);
  // The result dialog shows the old view until it is handed the new one.
  std::unique_ptr<CKLFResultView> old_view = std::move(m_result_view);
  // The old view frees the entries of its list, so the list goes after it.
  std::unique_ptr<CPointerArray> old_list = std::move(m_result_list);
  // At most three value columns are visible at once, and m_last_first is the furthest start of
  // that window. Five conditions give width 3 and last start 2; two give width 2 and 0.
  const int count = m_column_conditions.GetCount();
  m_column_window.Init(count);
  m_column_window.m_width = std::min(count, 3);
  m_column_window.m_last_first = count - m_column_window.m_width;
  m_column_window.m_first = 0;
  m_column_window.Apply();
  m_result_view = std::make_unique<CKLFResultView>();
  // The view keeps the raw address of the list. Moving the unique_ptr on the next line hands over
  // the ownership without changing that address.
  m_result_view->SetLists(&m_column_window, &m_column_conditions, results.get());
  m_result_list = std::move(results);
  RecentTermStep();
  if (m_result != nullptr) {
    m_result->Reinit(descriptor, m_result_view.get(), &m_description_lines);
    ::BringWindowToTop(m_result->m_hWnd);
  } else {
    m_result = new CKDSavenoResult(m_context_key, descriptor, m_result_view.get(), &m_description_lines, this,
                                   &m_result, m_parent);
    Enable(IDC_FILTER_RESULT, true);
  }
  old_view.reset();
  old_list.reset();
}

// The cast in ConditionAt is needed for the delete, since the array holds untyped pointers.
void CKDSavenoFilter::FreeColumnConditions() {
  for (int i = 0; i < m_column_conditions.GetCount(); ++i) delete ConditionAt(m_column_conditions, i);
  m_column_conditions.RemoveAll();
}

// Ends the dialog with the chosen key. Marking in the plan is an extra step, and the dialog closes
// with IDOK whether or not it takes place.
void CKDSavenoFilter::Take(const CFK& key, CPointerArray* keys) {
  UpdateData(TRUE);
  m_chosen_key = key;
  FilterDatabaseReads& reads = DatabaseReads();
  if (Globals().extra_info == 1 && m_result_view && m_result && reads.has_quick_plan && reads.has_quick_plan() &&
      reads.mark_in_plan) {
    const CKLFViewDescriptor& descriptor = m_result->Descriptor();
    // The two summary flags form a number from 0 to 3: by name alone gives 2, both give 3. Zoom
    // takes precedence and selects list 4.
    const int list = descriptor.zoom ? 4 : int(descriptor.by_bls != 0) + 2 * int(descriptor.by_name != 0);
    reads.mark_in_plan(m_result_view->GetList(list), m_only_consumed, keys);
  }
  EndDialog(IDOK);
}

// Uses free to match the calloc and malloc of StoreCallerKeyTexts. Pointer and count are reset, so
// a second call does nothing.
void CKDSavenoFilter::FreeCallerKeyTexts() {
  if (m_caller_keys == nullptr || *m_caller_keys == nullptr) return;
  const LONG count = m_caller_count ? *m_caller_count : 0;
  for (LONG i = 0; i < count; ++i) std::free((*m_caller_keys)[i]);
  std::free(*m_caller_keys);
  *m_caller_keys = nullptr;
  if (m_caller_count) *m_caller_count = 0;
}

// Replaces the caller's earlier array. If the new array cannot be allocated, the caller is left
// with a null pointer and a count of 0.
void CKDSavenoFilter::StoreCallerKeyTexts(const std::vector<CString>& texts) {
  if (m_caller_keys == nullptr || m_caller_count == nullptr) return;
  FreeCallerKeyTexts();
  // The caller frees the array and its texts with free after the dialog.
  auto** array = static_cast<char**>(std::calloc(std::max<std::size_t>(texts.size(), 1), sizeof(char*)));
  if (array == nullptr) return;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // One byte more for the terminating NUL, which the copy includes. If this allocation fails,
    // the slot stays null but is still counted.
    array[i] = static_cast<char*>(std::malloc(std::size_t(texts[i].GetLength()) + 1));
    if (array[i] != nullptr) std::memcpy(array[i], texts[i].c_str(), std::size_t(texts[i].GetLength()) + 1);
  }
  *m_caller_keys = array;
  *m_caller_count = LONG(texts.size());
}

void CKDSavenoFilter::PassToCaller(CPointerArray* keys) {
  if (m_callback != nullptr) m_callback(keys, m_callback_data);
}
