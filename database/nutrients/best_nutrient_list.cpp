/*
 * Produces, nutrient by nutrient, a fixed block of text lines about the foods that contributed
 * most. The calls build on one another: Start clears the state and loads the permitted codes,
 * AddNutrient queues codes, RunFilter reads the consumption and filters for the current nutrient,
 * and GetNext hands out one line per call and runs the filter for the next nutrient itself when a
 * block is used up. The filter's results live in result_list_, while consumed_foods_ holds the
 * amounts by key, and FoodLine joins the two. The exported functions at the end pass their calls
 * on to the library's current list.
 */
#include "nutrients/best_nutrient_list.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "brunok/food_search.h"
#include "common/arrays/growable_arrays.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "core/module_tag.h"
#include "frame/library_frame.h"
#include "kulbra/kulbra.h"
#include "nutrients/food_keys.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr DWORD kLetterListMask = 64;
// Sizes the buffer of five-byte codes and caps the count read from it.
constexpr int kAllowedSlots = 207;
constexpr LONG kLineLimitSetting = 10020;
// The smallest value that prints as at least 1 g: FoodLine computes (500 + 500) * 0.001 = 1, while
// 499 would come out as 0 g.
constexpr double kShownFrom = 500;
// Replaces a portion weight of 0, which could not be divided by; the constant below applies when
// the food's source is not found at all.
constexpr double kPortionWhenUnknown = 50;
constexpr double kPortionWithoutSource = 10;
constexpr char kNoBreakSpace = '\xA0';
constexpr const char* kSeparator = "\n\r\xA0";

// Keys and codes compare as unsigned bytes up to the first NUL.
int CompareTexts(const char* a, const char* b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
}

CFK EmptyKey() {
  CFK key;
  key.SetFromText(nullptr, 'b');
  return key;
}

bool IsFilled(char c) { return c != ' ' && c != '\0'; }

CKLFResultListEntry* EntryAt(CPointerArray& list, int index) {
  return static_cast<CKLFResultListEntry*>(list.GetAt(index));
}

// Entries without a value array count as 0, so they fall below the display threshold instead of
// being read out of bounds.
double FirstValue(const CKLFResultListEntry* entry) {
  return entry && entry->m_values && entry->m_value_count > 0 ? entry->m_values[0] : 0.0;
}

// The condition has no effective upper bound. The caller owns the object and has to delete it
// after the filter has run.
CKLFCompareValue* NewCondition(const char* nutrient, const char* reference, double lower) {
  auto* condition = new CKLFCompareValue();
  condition->SetNutrient(nutrient);
  condition->SetReference(reference);
  condition->m_lower = lower;
  condition->m_upper = DBL_MAX;
  return condition;
}

// Portions with a decimal comma: one decimal when not whole.
CString PortionText(double portions) {
  char text[64];
  // 3 portions print as "3", 2.5 as "2,5"; 1.04 is not whole and prints as "1,0".
  if (portions == std::floor(portions))
    std::snprintf(text, sizeof text, "%.0f", portions);
  else
    std::snprintf(text, sizeof text, "%.1f", portions);
  for (char* c = text; *c; ++c)
    if (*c == '.') *c = ',';
  return CString(text);
}

// Keys of the older layout carry no type; the kind character of the code says where the food comes from.
CFK SourceKey(const CFK& key, const KeyParts& parts) {
  const char type = key.GetTypeChar();
  if (type == 'B' || type == 'R' || type == 'X') return key;
  CFK typed;
  switch (KindOf(1, CString(), parts.art)) {
    case FoodKind::recipe:
      typed.SetParts('R', "A0", parts.Code(), "    ");
      break;
    case FoodKind::extension:
      typed.SetParts('X', "A0", parts.Code(), "    ");
      break;
    case FoodKind::food:
      typed.SetParts('B', "LS", parts.Code(), "    ");
      break;
  }
  return typed;
}

// Copies the text into the caller's buffer, at most size - 1 characters.
void CopyOut(char* buffer, int size, const char* text) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
}

}  // namespace

BestNutrientList::BestNutrientList() : session_key_(EmptyKey()) {}

BestNutrientList::~BestNutrientList() { Close(); }

LONG BestNutrientList::Start(const CFK* key) {
  if (!key) {
    session_key_ = EmptyKey();
  } else if (IsFilled(key->RawText()[0]) && IsFilled(key->RawText()[1])) {
    // A key whose first two raw characters are both filled is taken unchanged; otherwise just its
    // versioned ident is kept, under type 'd'.
    session_key_ = *key;
  } else {
    session_key_.SetFromText(key->GetVersionedIdent(), 'd');
  }
  // The result entries have to be released while the old array still exists, because replacing the
  // array further down does not free what its pointers refer to.
  FreeResults();
  CloseTables();
  current_nutrient_ = 0;
  // One before the first line, since GetNext advances the index before it reads.
  line_index_ = -1;
  result_list_ = std::make_unique<CPointerArray>();
  changes_ = std::make_unique<CBlsAendRec>();
  sources_ = std::make_unique<FoodSources>();
  data_field_names_ = "GP";
  gbf_flag_ = 1;
  lines_shown_ = 0;
  line_limit_ = 0;
  nutrient_codes_.clear();
  consumed_foods_.clear();
  LoadAllowedCodes();
  started_ = true;
  running_ = false;
  return 1;
}

void BestNutrientList::LoadAllowedCodes() {
  allowed_codes_.clear();
  // The codes lie in the buffer without terminators, five bytes apart. The six-byte copy below
  // supplies the closing NUL.
  std::vector<char> slots(kAllowedSlots * 5, '\0');
  // A negative count means no codes, and a count above the number of slots cannot lead the loop
  // past the buffer.
  const LONG count = std::clamp<LONG>(KNutGetFlagOnList(kLetterListMask, slots.data()), 0, kAllowedSlots);
  for (LONG i = 0; i < count; ++i) {
    char code[6] = {};
    std::memcpy(code, slots.data() + 5 * i, 5);
    CString text(code);
    text.MakeUpper();
    allowed_codes_.push_back(text);
  }
  // AddNutrient searches this list by bisection with the same comparison, so order and upper case
  // must both be settled here.
  std::sort(allowed_codes_.begin(), allowed_codes_.end(),
            [](const CString& a, const CString& b) { return CompareTexts(a, b) < 0; });
}

void BestNutrientList::AddNutrient(const char* code) {
  // Before Start has loaded the codes the list is empty and the call has no effect.
  if (!code || allowed_codes_.empty()) return;
  if (!std::binary_search(allowed_codes_.begin(), allowed_codes_.end(), CString(code),
                          [](const CString& a, const CString& b) { return CompareTexts(a, b) < 0; }))
    return;
  // "GBF" is checked against the permitted codes under its own name and replaced afterwards.
  // Duplicates are kept, so a code added twice gets two blocks of lines.
  nutrient_codes_.emplace_back(gbf_flag_ && std::strcmp(code, "GBF") == 0 ? "ZF" : code);
}

LONG BestNutrientList::RunFilter() {
  // Cleared first, so that a refused run leaves GetNext answering 0 instead of continuing with
  // older results.
  running_ = false;
  if (!started_ || nutrient_codes_.empty()) return 0;
  // Has to come before the filter, which searches the list read here. The nutrient index is not
  // reset; that happens in Start.
  ReadConsumption();
  RunNutrient(current_nutrient_);
  running_ = true;
  return 1;
}

// The session's rows with an amount, as the filter's search space and as the foods the lines name.
// Read anew for each run, so that a second run does not list the rows twice.
void BestNutrientList::ReadConsumption() {
  if (consumption_list_) KLDeleteResultList(consumption_list_.get());
  consumption_list_ = std::make_unique<CPointerArray>();
  KLGetVERZEHR(&session_key_, consumption_list_.get(), 1);
  consumed_foods_.clear();
  for (int i = 0; i < consumption_list_->GetCount(); ++i) {
    const auto* entry = static_cast<const FoodAmountEntry*>(consumption_list_->GetAt(i));
    // Rows with amount 0 stay in consumption_list_ but get no entry among the foods that lines can
    // name.
    if (entry && entry->amount != 0) consumed_foods_.push_back({entry->key, entry->amount});
  }
  // FindConsumed relies on this order. The stable sort keeps rows with equal keys in reading
  // order, so the first of them is the one found.
  std::stable_sort(consumed_foods_.begin(), consumed_foods_.end(), [](const ConsumedFood& a, const ConsumedFood& b) {
    return CompareTexts(a.key.RawText(), b.key.RawText()) < 0;
  });
}

// Empties the array but keeps it usable for the next nutrient. Without an array it does nothing,
// which lets Close be called twice.
void BestNutrientList::FreeResults() {
  if (!result_list_) return;
  for (int i = 0; i < result_list_->GetCount(); ++i) Kulbra_Remove_RLE(EntryAt(*result_list_, i));
  result_list_->RemoveAll();
}

void BestNutrientList::RunNutrient(int index) {
  const CString code = nutrient_codes_[static_cast<std::size_t>(index)].Left(5);
  CPointerArray conditions;
  // The lower bound 0 applies to each nutrient; "ZF" and "ZA" get a second condition with a bound
  // of its own.
  conditions.Add(NewCondition(code, "*", 0));
  if (code == "ZF") conditions.Add(NewCondition("GBF", "GJ", 0.3));
  if (code == "ZA") conditions.Add(NewCondition("ZA", "*", 2000));

  FreeResults();
  KLFoodstuffFilter(static_cast<HWND>(-1), consumption_list_.get(), nullptr, nullptr, &conditions, nullptr,
                    &session_key_, 0, 0, 1, result_list_.get());
  // The array holds bare pointers, so the conditions are deleted here once the filter is done with
  // them.
  for (int i = 0; i < conditions.GetCount(); ++i) delete static_cast<CKLFCompareValue*>(conditions.GetAt(i));

  const CFK empty = EmptyKey();
  // Short results are filled up with entries under the empty key, so that each nutrient yields the
  // same number of lines. With 3 hits and 10 lines, 7 entries are added. More hits than that stay
  // in the list, but GetNext stops after the first ten.
  while (result_list_->GetCount() < lines_per_nutrient_) {
    const int next = result_list_->GetCount();
    Kulbra_RL_NewEntry(result_list_.get(), next, &empty, "");
    Kulbra_RLE_NewArray(EntryAt(*result_list_, next), 3, 0);
  }
  // Sorting after the padding brings the largest values to the front, where GetNext reads.
  SortResults(0);

  lines_shown_ = 0;
  // Only lines from 500 on are shown, so only they count towards the last separator; a smaller value
  // would leave a separator after the last shown line.
  LONG shown = 0;
  for (int i = 0; i < result_list_->GetCount(); ++i)
    if (FirstValue(EntryAt(*result_list_, i)) >= kShownFrom) ++shown;
  // GetNext leaves the separator off the line whose number equals this limit. Three shown foods
  // and a setting of 10 give 3, so the third line ends without one.
  line_limit_ = std::min(shown, KTGetIniIntegerSimple(kLineLimitSetting));
}

void BestNutrientList::SortResults(int value_index) {
  // The sort works directly on the array's pointers: the entries change places in the list but are
  // not copied.
  CKLFResultListEntry** begin = reinterpret_cast<CKLFResultListEntry**>(result_list_->GetData());
  std::stable_sort(begin, begin + result_list_->GetCount(),
                   [value_index](const CKLFResultListEntry* a, const CKLFResultListEntry* b) {
                     const double va = a->m_value_count > value_index ? a->m_values[value_index] : 0.0;
                     const double vb = b->m_value_count > value_index ? b->m_values[value_index] : 0.0;
                     if (va != vb) return va > vb;
                     // Equal values are ordered by key, which keeps the sequence the same from run
                     // to run.
                     return CompareTexts(a->m_key.RawText(), b->m_key.RawText()) < 0;
                   });
}

const BestNutrientList::ConsumedFood* BestNutrientList::FindConsumed(const CFK& key) const {
  const auto found = std::lower_bound(
      consumed_foods_.begin(), consumed_foods_.end(), key,
      [](const ConsumedFood& food, const CFK& k) { return CompareTexts(food.key.RawText(), k.RawText()) < 0; });
  // The bisection stops at the first key that is not smaller, which may belong to another food, so
  // equality is tested separately. The returned pointer holds until consumed_foods_ is rebuilt.
  if (found == consumed_foods_.end() || CompareTexts(found->key.RawText(), key.RawText()) != 0) return nullptr;
  return &*found;
}

// "portions\tunit name (grams g)\tamount g"; a line too long for the caller loses the end of the food's
// name first, then of the unit, never the amounts or the separator.
CString BestNutrientList::FoodLine(const ConsumedFood& food, const CFK& key, double value, bool with_separator) const {
  CString name, singular, plural;
  double portion = kPortionWithoutSource;
  const KeyParts parts = PartsOf(key);
  if (!sources_ || !sources_->Find(SourceKey(key, parts), &name, &portion)) portion = kPortionWithoutSource;
  // Looked up after the food's own source, so that a changed name or portion weight replaces the
  // original one. The unit names come from this record alone.
  if (changes_ && changes_->IsOpen() && FindByParts(*changes_, changes_->GetLayoutMode(), parts)) {
    if (changes_->NameChanged && !changes_->UserName.IsEmpty()) name = changes_->UserName;
    if (changes_->PortionChanged) portion = changes_->PortionAmount;
    singular = changes_->UnitSingular;
    plural = changes_->UnitPlural;
  }
  // Tested after both sources, since either can deliver 0. An amount of 150 then counts as 150 /
  // 50 = 3 portions.
  if (portion == 0) portion = kPortionWhenUnknown;
  const double portions = food.amount / portion;
  CString count, unit;
  // Exactly one portion takes the singular; 0.5 and 1.5 take the plural.
  if (portions == 1) {
    count = "1";
    unit = singular.IsEmpty() ? CString("Portion") : singular;
  } else {
    count = PortionText(portions);
    unit = plural.IsEmpty() ? CString("Portionen") : plural;
  }
  char amounts[96];
  // Both numbers are rounded by adding half a unit and cutting off: an amount of 149.6 prints as
  // 150, a value of 1600 as 2 and one of 1400 as 1.
  std::snprintf(amounts, sizeof amounts, " (%ld g)\t%ld g%s", static_cast<long>(food.amount + 0.5),
                static_cast<long>((value + 500) * 0.001), with_separator ? kSeparator : "");
  // What remains for unit and name after the terminator, the amounts, the count, one tab and one
  // space. With 20 characters of amounts and a one-digit count that is 127 - 20 - 1 - 2 = 104, so
  // a unit of 8 leaves 96 for the name.
  const int room = kTextBufferSize - 1 - static_cast<int>(std::strlen(amounts)) - count.GetLength() - 2;
  if (name.GetLength() > room - unit.GetLength()) name = name.Left(std::max(0, room - unit.GetLength()));
  if (unit.GetLength() > room - name.GetLength()) unit = unit.Left(std::max(0, room - name.GetLength()));
  return count + "\t" + unit + " " + name + amounts;
}

LONG BestNutrientList::GetNext(char* key_buffer, char* text_buffer) {
  // Cleared before any test, so each return of 0 leaves empty texts in the buffers that were
  // passed.
  if (key_buffer) key_buffer[0] = '\0';
  if (text_buffer) text_buffer[0] = '\0';
  if (!running_ || !key_buffer || !text_buffer) return 0;
  // Index of the block's last line, 9 for ten lines. Two nutrients therefore give 20 lines before
  // the 0.
  const LONG last = std::max<LONG>(0, std::min<LONG>(lines_per_nutrient_, result_list_->GetCount()) - 1);
  if (line_index_ < last) {
    ++line_index_;
  } else if (current_nutrient_ + 1 >= nutrient_count()) {
    // The end also withdraws the start: another RunFilter returns 0 until Start is called again.
    // The result list stays allocated until then or until Close.
    running_ = false;
    started_ = false;
    CloseTables();
    return 0;
  } else {
    // Set to 0 and not to -1, because this same call already returns the new block's first line.
    line_index_ = 0;
    ++current_nutrient_;
    RunNutrient(current_nutrient_);
  }

  const CKLFResultListEntry* entry = EntryAt(*result_list_, line_index_);
  const double value = FirstValue(entry);
  // Lines below the threshold consist of this one character, so the caller still receives the full
  // block.
  CString text(CString(kNoBreakSpace, 1));
  if (value >= kShownFrom) {
    ++lines_shown_;
    // Counts shown lines of the current nutrient; RunNutrient sets the counter back to 0.
    const bool with_separator = lines_shown_ != line_limit_;
    if (const ConsumedFood* food = FindConsumed(entry->m_key))
      text = FoodLine(*food, entry->m_key, value, with_separator);
    else if (with_separator)
      text += kSeparator;
  }
  CopyOut(text_buffer, kTextBufferSize, text);
  CopyOut(key_buffer, kKeyBufferSize, CString("V") + nutrient_codes_[static_cast<std::size_t>(current_nutrient_)]);
  return 1;
}

void BestNutrientList::CloseTables() {
  changes_.reset();
  sources_.reset();
}

// Entries go before the arrays that hold them. Each step copes with members that are already gone,
// so the destructor may run this after an explicit close. Session key and nutrient codes stay
// until the next Start.
void BestNutrientList::Close() {
  FreeResults();
  result_list_.reset();
  if (consumption_list_) KLDeleteResultList(consumption_list_.get());
  consumption_list_.reset();
  CloseTables();
  started_ = false;
  running_ = false;
}

// ---- Exports: nothing happens while the library has no list ----

BRUNOK_API LONG KLBNLInit(const CFK* session) {
  return win::GuardExport(kBrunokModule, __func__, 0L, [&]() -> LONG {
    BestNutrientList* list = CurrentBestNutrientList();
    return list ? list->Start(session) : 0;
  });
}

BRUNOK_API void KLBNLAddNut(const char* code) {
  // A refused code is not reported; the caller notices it at the earliest when KLBNLRunFilter
  // returns 0 because no code was accepted.
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (BestNutrientList* list = CurrentBestNutrientList()) list->AddNutrient(code);
  });
}

BRUNOK_API LONG KLBNLRunFilter() {
  return win::GuardExport(kBrunokModule, __func__, 0L, [&]() -> LONG {
    BestNutrientList* list = CurrentBestNutrientList();
    return list ? list->RunFilter() : 0;
  });
}

BRUNOK_API LONG KLBNLGetNext(char* key_buffer, char* text_buffer) {
  return win::GuardExport(kBrunokModule, __func__, 0L, [&]() -> LONG {
    BestNutrientList* list = CurrentBestNutrientList();
    if (!list) {
      // Same promise as GetNext: a caller that looks at the texts despite the 0 finds them empty,
      // not left over from an earlier call.
      if (key_buffer) key_buffer[0] = '\0';
      if (text_buffer) text_buffer[0] = '\0';
      return 0;
    }
    return list->GetNext(key_buffer, text_buffer);
  });
}

BRUNOK_API void KLBNLClose() {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (BestNutrientList* list = CurrentBestNutrientList()) list->Close();
  });
}
