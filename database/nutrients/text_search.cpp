// The foodstuff text search behind the filter: the criteria become one SQL statement over the search
// table BLSKURZ (each word a bound LIKE pattern, so that nothing typed changes the statement), or, with
// nothing to ask the engine, the search table is scanned provider by provider. Every candidate goes
// through the filter's conditions into the result list; a progress bar over more than 1000 candidates
// lets the user stop with the hits found so far.

#include <algorithm>
#include <cstring>

#include "brunok/food_search.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "core/bde_database.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "nutrients/food_keys.h"
#include "nutrients/foodstuff_search.h"
#include "nutrients/nutrient_cache.h"
#include "nutrients/search_progress.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"

namespace {

// Longer words are cut to this length before they are escaped, so a cut never separates an escape
// character from the one it protects.
constexpr int kWordLength = 60;
// A search type other than these three finds the word anywhere in the name.
constexpr LONG kSearchTypeTolerant = 1;
constexpr LONG kSearchTypeEnd = 3;
constexpr LONG kSearchTypeBeginning = 4;
// The place of a character in this text is its index in the flag arrays, so the order is part of
// what callers pass: '0' is 0, '9' is 9 and 'A' is 10.
constexpr char kKindCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Must match the length of the text above. The callers' arrays hold one flag more: when the one at
// this index is set, the kinds do not narrow the search.
constexpr int kKindCount = 36;

bool IsCodeType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

int KindIndex(char c) {
  const char* at = std::strchr(kKindCharacters, c);
  // strchr also finds the closing zero of the text, so without the test of c an empty character
  // would get index 36.
  return c && at ? static_cast<int>(at - kKindCharacters) : -1;
}

// "%", "_" and the escape character itself stand for themselves in the pattern.
std::string EscapeLike(const std::string& word) {
  std::string out;
  for (char c : word) {
    // The backslash is the one named in the ESCAPE clause of Like, and the two must stay the same.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Builds the text of the word tests and fills the bound values beside it. A placeholder's number
// is the count of values after adding its own, so nothing else may reorder the list or remove from
// it.
class WordConditions {
 public:
  explicit WordConditions(std::vector<std::string>& values) : values_(values) {}

  std::string Like(const std::string& pattern) {
    // Added before the number is read, so the first pattern becomes ?1.
    values_.push_back(pattern);
    return "ST LIKE ?" + std::to_string(values_.size()) + " ESCAPE '\\'";
  }
  std::string NotLike(const std::string& pattern) { return "NOT " + Like(pattern); }
  // "((any) AND NOT refused ...)", with the alternatives already bound.
  std::string Group(const std::vector<std::string>& any, std::initializer_list<const char*> refused) {
    std::string text = "((";
    for (const std::string& part : any) text += part;
    text += ")";
    for (const char* pattern : refused) text += " AND " + NotLike(pattern);
    return text + ")";
  }

  // The parts are bound in the order they stand in the text.
  std::string Of(const std::string& word, LONG search_type) {
    const std::string e = EscapeLike(word);
    // The tolerant match gets the word unescaped, since it is a function of its own and no LIKE
    // pattern.
    if (search_type == kSearchTypeTolerant) {
      values_.push_back(word);
      return "qbe_match(ST, ?" + std::to_string(values_.size()) + ")";
    }
    // "Ei" would find every "frei", "Brei" and "Eis": the egg has rules of its own.
    const bool egg = framework::EqualsNoCaseAnsi(word, "Ei");
    if (search_type == kSearchTypeEnd) {
      if (!egg) return Like("%" + e);
      // The list in braces is evaluated from left to right, so the two alternatives are bound
      // before Group binds the refused endings after them.
      return Group({Like("%Eier"), " OR ", Like("%" + e)}, {"%rei", "%bei", "%lei"});
    }
    if (search_type == kSearchTypeBeginning) {
      if (!egg) return Like(e + "%");
      // The refused beginnings keep out names such as "Eis" and "Eintopf", which start with the
      // same two letters.
      std::string text = "(" + Like(e + "%");
      for (const char* refused : {"eis%", "ein%"}) text += " AND " + NotLike(refused);
      return text + ")";
    }
    if (!egg) return Like("%" + e + "%");
    // The patterns are added one by one to fix their order: ?1 to ?3 are the alternatives and ?4
    // to ?6 the refused endings. A name ending in "ei" is found by the third, unless it ends in
    // "frei", "brei" or "bei".
    std::vector<std::string> any;
    any.push_back(Like("%Eier%"));
    any.push_back(" OR ");
    any.push_back(Like("ei %"));
    any.push_back(" OR ");
    any.push_back(Like("%" + e));
    return Group(any, {"%frei", "%brei", "%bei"});
  }

 private:
  std::vector<std::string>& values_;
};

std::vector<std::string> WordsOf(CPointerArray* words) {
  std::vector<std::string> out;
  for (int i = 0; words && i < words->GetCount(); ++i)
    if (const auto* word = static_cast<const CString*>(words->GetAt(i)); word && !word->IsEmpty())
      out.emplace_back(word->c_str());
  return out;
}

int CompareEntries(void* a, void* b) {
  return CompareKeyTexts(static_cast<FoodAmountEntry*>(a)->key, static_cast<FoodAmountEntry*>(b)->key);
}

// Whether the flags cover every kind of ARTEN, each counted by its first character.
bool CoversEveryKind(const LONG* flags) {
  CArtenRec kinds;
  // A kind whose first character has no index is passed over. When the table does not open or is
  // empty nothing contradicts the flags, and the answer is true.
  for (BOOL more = kinds.IsOpen() && kinds.First(); more; more = kinds.Next()) {
    const int index = kinds.Art.IsEmpty() ? -1 : KindIndex(kinds.Art[0]);
    if (index >= 0 && !flags[index]) return false;
  }
  return true;
}

// A text of a search answer row as the table cursor reads it: blank as empty, at most 255 characters.
void AnswerText(const dbengine::Record& row, std::uint16_t field, CString& text) {
  const dbengine::Record::Value& value = row.value(field);
  if (value.blank)
    text.Empty();
  else
    text.SetString(value.bytes.data(), static_cast<int>(std::min<std::size_t>(value.bytes.size(), 255)));
}

BOOL FindShortRow(CBlsKurzRec& record, const CFK& key) {
  return FindByParts(record, record.GetLayoutMode(), PartsOf(key));
}

}  // namespace

// Flags 0 and 11 give "0B". A null array gives an empty text, and the extra flag behind the 36
// kinds is not read.
std::string KindsText(const LONG* flags) {
  std::string text;
  for (int i = 0; flags && i < kKindCount; ++i)
    if (flags[i]) text += kKindCharacters[i];
  return text;
}

// Kinds "0B" and the word "Milch" searched anywhere give WHERE ((Art = '0') OR (Art = 'B')) AND
// (ST LIKE ?1 ESCAPE '\'), with %Milch% as the one bound value. Several words must all match.
// Without kinds and words has_clause stays false, and the caller does not run the statement.
SearchQuery BuildSearchQuery(const std::string& kinds, const std::vector<std::string>& words, LONG search_type,
                             LONG layout) {
  SearchQuery query;
  // Both layouts yield the same seven columns in the same order, because the caller reads them by
  // position. The older one fills the type and provider with empty texts.
  query.sql = layout == 2 ? "SELECT FKType, FKProvider, Art, Gruppe, Ident, Version, ST"
                          : "SELECT '' AS FKType, '' AS FKProvider, Art, Gruppe, Ident, Version, ST";
  query.sql += " FROM ':TEMPDATEN:BLSKURZ.DB'";
  std::string where;
  std::string kind_tests;
  for (char c : kinds) {
    // Only characters of the fixed kind list get through, which is why they can stand in the
    // statement itself while the words are bound.
    if (KindIndex(c) < 0) continue;
    kind_tests += (kind_tests.empty() ? "(Art = '" : " OR (Art = '") + std::string(1, c) + "')";
  }
  if (!kind_tests.empty()) where = "(" + kind_tests + ")";
  if (!words.empty()) {
    WordConditions conditions(query.values);
    std::string group;
    for (const std::string& word : words)
      group += (group.empty() ? "" : " AND ") + conditions.Of(word.substr(0, kWordLength), search_type);
    where += (where.empty() ? "(" : " AND (") + group + ")";
  }
  if (!where.empty()) {
    query.sql += " WHERE " + where;
    query.has_clause = true;
  }
  return query;
}

CString SpaceCaption(const CFK* key) {
  // Without a key the caption has a text of its own and names no space.
  if (!key) return T(5048621);
  CString caption;
  switch (key->GetTypeChar()) {
    case 'B':
      return CString(T(5048624)) + key->GetKeyText();
    case 'b':
      return CString(T(5048624)) + key->GetKeyTail();
    case 'D':
      return CString(T(5048622)) + key->GetKeyText();
    case 'd':
      return CString(T(5048622)) + key->GetVersionedIdent();
    case 'E':
      return CString(T(5048625)) + key->GetKeyText();
    case 'h':
      return CString(T(5048625)) + key->GetVersionedIdent();
    case 'S':
      return CString(T(5048623)) + key->GetKeyText();
    case 'g': {
      // Shows what follows the last blank of the raw key, or the whole key when it has none.
      const char* last = std::strrchr(key->RawText(), ' ');
      return CString(T(5048623)) + (last ? last + 1 : key->RawText());
    }
    default:
      return CString(T(5048626)) + key->GetKeyText();
  }
}

// ---- The search on the cache ----

LONG CFSFDNutrientCache::FoodstuffTextSearch(HWND window, CPointerArray* space_list, const LONG* kinds,
                                             CPointerArray* words, CPointerArray* conditions,
                                             CPointerArray* flag_conditions, const CFK* space_key, LONG search_type,
                                             LONG restricted, LONG space_in_use, CPointerArray* result_list) {
  // The space is kept in the cache object for the length of the search, where the methods called
  // for each candidate reach it through Space(). It is dropped again at the end.
  search_space_ = std::make_shared<SearchSpace>();
  SearchSpace& space = *search_space_;
  space.list = space_list;
  space.in_use = space_in_use;
  // A first size only; the slots are cut to the number of hits at the end.
  Kulbra_RL_SetSize(result_list, 200);
  LONG hits = 0;

  const int condition_count = conditions ? conditions->GetCount() : 0;
  if (condition_count > 0) {
    // The codes which the conditions ask for are selected once, before the first candidate, so the
    // selection holds for the whole search.
    ClearCodeLists();
    auto add = [this](const CString& code) {
      if (IsStoredNutrientCode(code.c_str()))
        AddStoredCode(code.c_str());
      else
        RegisterDerivedCode(code.c_str());
    };
    for (int i = 0; i < condition_count; ++i) {
      const auto* condition = static_cast<const CKLFCompareValue*>(conditions->GetAt(i));
      if (!condition) continue;
      add(condition->GetNutrient());
      const CString per = condition->GetReference();
      // A condition can relate its nutrient to a second one, whose code is then needed too. An
      // empty reference or "*" names no code.
      if (!per.IsEmpty() && per != "*") add(per);
    }
    SelectStoredCodes();
  }

  if (space_key) {
    space.has_key = true;
    space.key = *space_key;
    // The type of the key decides which table is opened for the space: results or consumption rows
    // for the first group, recipe ingredients for the second. For other types no table is opened.
    switch (space_key->GetTypeChar()) {
      case 'C':
      case 'D':
      case 'G':
      case 'd':
        if (ClientNutrient()) {
          space.results = std::make_unique<CErgVerzRec>();
          space.results->SwitchIndex("SBLS_Key_Index", "");
        } else {
          space.consumption = std::make_unique<CVerzehrRec>();
        }
        break;
      case 'B':
      case 'R':
      case 'X':
      case 'b':
        space.ingredients = std::make_unique<CRezZutRec>();
        space.ingredients->SwitchIndex("AGI_AGI_Index", "");
        break;
      default:
        break;
    }
  }

  const std::vector<std::string> word_list = WordsOf(words);
  std::string kinds_text = kinds ? KindsText(kinds) : "";
  // Without a list, the kinds narrow the statement unless the extra flag behind them is set.
  bool use_kinds = !kinds || !kinds[kKindCount];
  if (space.HasList()) {
    // The list is the caller's own and stays in this order afterwards.
    space_list->ShellSort(CompareEntries);
    LONG flags[kKindCount + 1] = {};
    char last = 0;
    for (int i = 0; i < space_list->GetCount(); ++i) {
      const auto* entry = static_cast<const FoodAmountEntry*>(space_list->GetAt(i));
      if (!entry || !IsCodeType(entry->key.GetTypeChar())) continue;
      const char c = entry->key.m_text[8];
      // Only a shortcut for runs of one kind: a kind that comes back later just sets its flag
      // again.
      if (c == last) continue;
      last = c;
      if (const int index = KindIndex(c); index >= 0) flags[index] = 1;
    }
    // A kind stays only if it occurs in the list and the caller asked for it. Without kinds from
    // the caller, those of the list stand.
    for (int i = 0; kinds && i < kKindCount; ++i) flags[i] = flags[i] && kinds[i];
    kinds_text = KindsText(flags);
    // When the flags leave out no kind of the table, a test for kinds would exclude nothing and is
    // dropped from the statement.
    use_kinds = !CoversEveryKind(flags);
  }
  // A list, a choice of kinds or a word leads to the candidate search. Otherwise the table is
  // scanned, but only for a restriction or a condition. With none of these neither way is taken
  // and the result list ends empty.
  const bool ask_engine =
      space.HasList() || (kinds && !kinds[kKindCount] && !KindsText(kinds).empty()) || !word_list.empty();

  CBlsKurzRec record;
  if (ask_engine) {
    const SearchQuery query =
        BuildSearchQuery(use_kinds ? kinds_text : "", word_list, search_type, record.GetLayoutMode());
    std::vector<Candidate> keys;
    if (query.has_clause) {
      // Each row of the statement goes straight into its candidate: no answer is kept in between.
      CString type, provider, kind, group, ident;
      CBDEDatabase::Instance().QueryRows(query.sql.c_str(), query.values, [&](const dbengine::Record& row) {
        // The fields count from 1 in the order of the SELECT; the first six make up key and
        // version, and the name is the seventh.
        if (row.FieldCount() < 6) return BOOL{0};
        AnswerText(row, 1, type);
        AnswerText(row, 2, provider);
        AnswerText(row, 3, kind);
        AnswerText(row, 4, group);
        AnswerText(row, 5, ident);
        const dbengine::Record::Value& version = row.value(6);
        Candidate& candidate = keys.emplace_back();
        candidate.key = SearchAnswerKey(type, provider, kind, group, ident);
        candidate.answered = true;
        candidate.type = type;
        // A blank version is stored as 0 with its own flag, so that it can still be told from a
        // stored 0.
        candidate.version = static_cast<SHORT>(version.blank ? 0 : version.number);
        candidate.version_blank = version.blank;
        if (row.FieldCount() >= 7) AnswerText(row, 7, candidate.name);
        return BOOL{1};
      });
    } else if (space.HasList()) {
      // Nothing narrows the space: its own foods are the candidates.
      for (int i = 0; i < space_list->GetCount(); ++i)
        if (const auto* entry = static_cast<const FoodAmountEntry*>(space_list->GetAt(i)))
          keys.push_back({entry->key, false, {}, 0, 0, {}});
    }
    // Room for every candidate at once: the list grows by 16 slots otherwise, copied each time.
    if (static_cast<LONG>(keys.size()) > result_list->GetCount())
      Kulbra_RL_SetSize(result_list, static_cast<LONG>(keys.size()));
    // Made only now, because the size of the bar's steps follows from the number of candidates.
    SearchProgress progress(window, static_cast<LONG>(keys.size()), SpaceCaption(space_key));
    SearchKeys(progress, record, keys, conditions, flag_conditions, hits, restricted, result_list);
  } else if (restricted || condition_count > 0 || (flag_conditions && flag_conditions->GetCount() > 0)) {
    ScanProviders(window, record, conditions, flag_conditions, hits, restricted, result_list);
  }

  // Cuts off the unused slots. This size is the only place where the number of hits is reported,
  // as the return value is 0 in each case.
  Kulbra_RL_SetSize(result_list, hits);
  search_space_.reset();
  return 0;
}

void CFSFDNutrientCache::SearchKeys(SearchProgress& progress, CBlsKurzRec& record, const std::vector<Candidate>& keys,
                                    CPointerArray* conditions, CPointerArray* flag_conditions, LONG& hits,
                                    LONG restricted, CPointerArray* result_list) {
  SearchSpace& space = Space();
  // Decides between two ways for the whole loop: with conditions TestAndAddHit tests and enters
  // the hit, without them the entry is made here and no nutrients are read.
  const bool tested =
      (conditions && conditions->GetCount() > 0) || (flag_conditions && flag_conditions->GetCount() > 0);
  for (const Candidate& candidate : keys) {
    const CFK& key = candidate.key;
    // Asked before any work on the candidate, so a stop keeps exactly the hits entered so far.
    if (progress.Step()) break;
    // The statement knows only kinds and words, so its answers still have to be looked for in the
    // list of the space.
    if (space.HasList() && !space.Find(key)) continue;
    // An answer of the search table is its row already: no second look-up.
    if (candidate.answered) {
      // Only these columns are refreshed for an answered candidate; the record's other key columns
      // keep older contents. Whatever is called from here must take the key from the candidate,
      // not from the record.
      record.FKType = candidate.type;
      record.Version = candidate.version;
      record.VersionBlank = candidate.version_blank;
      // The untested hit takes its name from the candidate: the record's copy is for the conditions.
      if (tested) record.ST = candidate.name;
    } else if (!FindShortRow(record, key)) {
      continue;
    }
    if (tested) {
      if (TestAndAddHit(key, &record, conditions, flag_conditions, hits, restricted, result_list)) ++hits;
      continue;
    }
    if (!PassesVersionTest(record, space.in_use)) continue;
    LONG mark = 0;
    // A food found in the space's own list counts as marked, so the restriction below lets it
    // pass.
    if (space.HasList()) {
      mark = 1;
    } else if (request_cursor_) {
      // The food table's index is in memory: it decides before the cache table is asked.
      const CString tail = IsCodeType(key.GetTypeChar()) ? key.GetKeyTail() : CString();
      // The mark needs both: a food-table row that carries the restricted mark, and no cache entry
      // for the key. An entry in any other state takes the mark away.
      mark = FoodTableMark(tail) && LookUpEntry(key) == EntryState::missing ? 1 : 0;
    }
    // A restricted search drops unmarked foods. An unrestricted one keeps them and records the
    // mark in the entry instead.
    if (restricted && !mark) continue;
    Kulbra_RL_NewEntry(result_list, hits, &key, candidate.answered ? candidate.name.c_str() : record.ST.c_str());
    // The slot is checked because hits is also the index of the new entry, and the list may be no
    // longer than that.
    if (hits < result_list->GetCount())
      if (auto* entry = static_cast<CKLFResultListEntry*>(result_list->GetAt(hits))) {
        // No nutrients were read on this way, so the entry says plainly that it holds no values.
        entry->m_value_count = 0;
        entry->m_values = nullptr;
        if (!restricted) entry->m_mark = mark;
      }
    ++hits;
  }
}

bool CFSFDNutrientCache::FoodTableMark(const CString& code) {
  bool mark = false;
  // Answers for foods without the mark, or missing from the food table, are kept as well, so a
  // repeated code is looked up only once either way.
  if (restricted_marks_.Find(code.view(), mark)) return mark;
  mark = request_cursor_->FindKey1(code.c_str()) && CarriesRestrictedMark(request_cursor_->Flags);
  restricted_marks_.Keep(code.view(), mark);
  return mark;
}

void CFSFDNutrientCache::ScanSearchRange(SearchProgress& progress, CBlsKurzRec& record, CPointerArray* conditions,
                                         CPointerArray* flag_conditions, LONG& hits, LONG restricted,
                                         CPointerArray* result_list) {
  // The caller has set the range on the record, and First and Next stay inside it. After a stop
  // this returns in the middle of the range, and ScanProviders skips the ranges that follow.
  for (BOOL more = record.First(); more; more = record.Next()) {
    if (progress.Step()) return;
    const CFK key =
        KeyOfColumns(record.GetLayoutMode(), record.FKType, record.FKProvider, record.Art, record.Gruppe, record.Ident);
    if (TestAndAddHit(key, &record, conditions, flag_conditions, hits, restricted, result_list)) ++hits;
  }
}

// Walks the providers twice with the same ranges of kinds: first to add up the rows for the
// progress bar, then to test them. The bar needs its total before the first candidate.
void CFSFDNutrientCache::ScanProviders(HWND window, CBlsKurzRec& record, CPointerArray* conditions,
                                       CPointerArray* flag_conditions, LONG& hits, LONG restricted,
                                       CPointerArray* result_list) {
  struct Range {
    const char* low;
    const char* high;
  };
  CProviderRec providers;
  const bool english = std::strcmp(T(5000000), "ENGLISH") == 0;
  // Type B covers the kinds 9 and B to Y, and A only when the language text is ENGLISH. R covers
  // 0, X covers 2 to 4, and other types have no range. The count for the bar takes only B to Y of
  // type B.
  auto ranges_of = [&](char type, bool counting) {
    std::vector<Range> ranges;
    if (type == 'B') {
      if (!counting) ranges.push_back({"9", "9"});
      if (!counting && english) ranges.push_back({"A", "A"});
      ranges.push_back({"B", "Y"});
    } else if (type == 'R') {
      ranges.push_back({"0", "0"});
    } else if (type == 'X') {
      ranges.push_back({"2", "4"});
    }
    return ranges;
  };
  // The older layout keeps no provider: each type's ranges are walked once.
  std::string walked_types;
  auto set_range = [&](const Range& range) {
    const CString type = CString(providers.FKType.IsEmpty() ? ' ' : providers.FKType[0]);
    // Layout 2 narrows by type and provider before the kinds; the older layout can narrow by the
    // kinds alone.
    if (record.GetLayoutMode() == 2)
      return record.SetRange3(type.c_str(), providers.FKProvider.c_str(), range.low, range.high);
    return record.SetRange1(range.low, range.high);
  };
  auto walk = [&](bool counting, auto each) {
    // Emptied for each walk. Otherwise, in the older layout, the counting walk would leave all
    // types marked as done and the second walk would find nothing to scan.
    walked_types.clear();
    for (BOOL more = providers.IsOpen() && providers.Last(); more; more = providers.Prior()) {
      const char type = providers.FKType.IsEmpty() ? '\0' : providers.FKType[0];
      if (record.GetLayoutMode() != 2) {
        // Several providers can share a type, and without a provider column their ranges are the
        // same rows. Walking them again would list each hit twice.
        if (walked_types.find(type) != std::string::npos) continue;
        walked_types += type;
      }
      for (const Range& range : ranges_of(type, counting))
        if (set_range(range)) each();
    }
  };
  LONG total = 0;
  walk(true, [&] { total += record.GetRecordCount(); });
  SearchProgress progress(window, total, SpaceCaption(nullptr));
  walk(false, [&] {
    // After a stop the remaining ranges are still set but no longer read.
    if (!progress.Stopped())
      ScanSearchRange(progress, record, conditions, flag_conditions, hits, restricted, result_list);
  });
}
