// The branded diet line's tables and the lookups on them.

#include "morvax/branded_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "library/module_tag.h"
#include "win/export_guard.h"

namespace {

constexpr std::array<LONG, 27> kVitaminProducts = {
    500021, 500025, 500031, 500035, 500041, 500110, 500115, 500120, 500125, 500140, 500145, 500255, 500260, 500265,
    500270, 500275, 500305, 500310, 500315, 500320, 500325, 500330, 500400, 500455, 500460, 500465, 500470};

struct Product {
  const char* code;
  const char* key;
  double amount;
};

// SI28 and SI29 name the keys ...28 and ...27 in this crossed order.
constexpr std::array<Product, 28> kProducts = {
    {{"SI03", "X 38 2090001", 2}, {"SI04", "X 38 2090002", 2}, {"SI05", "X 38 2090003", 2},
     {"SI06", "X 38 2090004", 2}, {"SI07", "X 38 2090005", 2}, {"SI08", "X 38 2090006", 2},
     {"SI09", "X 38 2090007", 2}, {"SI10", "X 38 2090008", 2}, {"SI11", "X 38 2090009", 2},
     {"SI12", "X 38 2090010", 2}, {"SI13", "X 38 2090011", 2}, {"SI14", "X 38 2090012", 2},
     {"SI15", "X 38 2090014", 2}, {"SI16", "X 38 2090015", 1}, {"SI17", "X 38 2090016", 1},
     {"SI18", "X 38 2090017", 1}, {"SI19", "X 38 2090018", 2}, {"SI20", "X 38 2090019", 2},
     {"SI21", "X 38 2090020", 2}, {"SI22", "X 38 2090021", 2}, {"SI23", "X 38 2090022", 1},
     {"SI24", "X 38 2090023", 1}, {"SI25", "X 38 2090024", 3}, {"SI26", "X 38 2090025", 1},
     {"SI27", "X 38 2090026", 1}, {"SI28", "X 38 2090028", 1}, {"SI29", "X 38 2090027", 2},
     {"SI30", "X 38 2090030", 1}}};
// Appended after the 28 products, which makes 31 keys for a list that was empty. 2090027 also
// belongs to SI29, so it appears twice.
constexpr std::array<const char*, 3> kFurtherFoods = {"X 38 2090013", "X 38 2090027", "X 38 2090029"};

// What SI15 turns into under a diet. second_amount repeats amount in each row but is read only
// where second_key is set, which is the case for 500041 alone.
struct DietProduct {
  LONG modifier;
  const char* key;
  const char* second_key;
  double amount;
  double second_amount;
};

constexpr std::array<DietProduct, 19> kDietProducts = {{
    {500021, "X 38 2090014", nullptr, 2, 2}, {500025, "X 38 2090014", nullptr, 2, 2},
    {500310, "X 38 2090014", nullptr, 2, 2}, {500041, "X 38 2090013", "X 38 2090014", 2, 2},
    {500115, "X 38 2090013", nullptr, 2, 2}, {500125, "X 38 2090013", nullptr, 2, 2},
    {500265, "X 38 2090013", nullptr, 2, 2}, {500315, "X 38 2090013", nullptr, 2, 2},
    {501994, "X 38 2090030", nullptr, 1, 1}, {501995, "X 38 2090030", nullptr, 1, 1},
    {501996, "X 38 2090030", nullptr, 1, 1}, {502030, "X 38 2090024", nullptr, 3, 3},
    {502031, "X 38 2090024", nullptr, 3, 3}, {502032, "X 38 2090024", nullptr, 3, 3},
    {502033, "X 38 2090024", nullptr, 3, 3}, {502040, "X 38 2090024", nullptr, 9, 9},
    {502041, "X 38 2090024", nullptr, 9, 9}, {502042, "X 38 2090024", nullptr, 9, 9},
    {502043, "X 38 2090024", nullptr, 9, 9},
}};

// replacement is a modifier id, 0 or -1; for a modifier without a row the lookup leaves the
// caller's pair as it is.
struct Replacement {
  LONG modifier;
  LONG replacement;
};

constexpr std::array<Replacement, 43> kReplacements = {{
    {500014, -1},     {500021, 0},      {500025, 0},      {500031, 0},      {500035, 0},      {500041, 0},
    {500100, -1},     {500110, 0},      {500115, 0},      {500120, 0},      {500125, 0},      {500135, -1},
    {500140, 0},      {500145, 0},      {500245, -1},     {500255, 0},      {500260, 0},      {500265, 0},
    {500270, 0},      {500275, 0},      {500305, 0},      {500310, 0},      {500315, 0},      {500320, 41014},
    {500325, 0},      {500330, 0},      {500450, -1},     {500455, 0},      {500460, 0},      {500465, 0},
    {500470, 0},      {501099, 41013},  {501994, 502994}, {501995, 502995}, {501996, 502996}, {502030, 502034},
    {502031, 502035}, {502032, 502036}, {502033, 502037}, {502040, 502044}, {502041, 502045}, {502042, 502046},
    {502043, 502047},
}};

const KDDietEntry* EntryAt(const CPointerArray* entries, int i) {
  return static_cast<const KDDietEntry*>(entries->GetAt(i));
}

int EntryCount(const CPointerArray* entries) { return entries ? entries->GetCount() : 0; }

// "X 38 2090001": type letter, provider and number.
CFK KeyOf(const char* text) {
  // The widths leave one byte for the terminator in each array, and the zeroed arrays make a
  // missing part an empty string. The sample text gives 'X', "38" and "2090001".
  char type[4] = {}, provider[4] = {}, number[16] = {};
  std::sscanf(text, "%3s %3s %15s", type, provider, number);
  CFK key;
  key.SetParts(type[0], provider, number, nullptr);
  return key;
}

}  // namespace

MORVAX_API LONG KDTestForVitaminProduct(LONG modifier) {
  return std::find(kVitaminProducts.begin(), kVitaminProducts.end(), modifier) != kVitaminProducts.end() ? 1 : 0;
}

MORVAX_API const char* KDGetSBLSFromSI(const char* code, double* amount, const CPointerArray* entries,
                                       const char** second_key, double* second_amount) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<const char*>(nullptr), [&]() -> const char* {
    // Where null is returned, here or for an unknown code, none of the outputs is written.
    if (!code) return nullptr;
    const auto row = std::find_if(kProducts.begin(), kProducts.end(),
                                  [&](const Product& product) { return std::strcmp(product.code, code) == 0; });
    if (row == kProducts.end()) return nullptr;
    const char* key = row->key;
    double factor = row->amount;
    const bool si30 = std::strcmp(row->code, "SI30") == 0, si25 = std::strcmp(row->code, "SI25") == 0;
    // The first current diet of the kind decides.
    for (int i = 0; i < EntryCount(entries); ++i) {
      const LONG id = EntryAt(entries, i)->m_id;
      // Multiplies by the place in the range: with SI30's own amount of 1, 501994 gives 1, 501995
      // gives 2 and 501996 gives 3.
      if (si30 && id >= 501994 && id <= 501996) {
        factor *= static_cast<double>(id - 501993);
        break;
      }
      // SI25 starts at 3, so these four diets give 9, the amount kDietProducts holds for them too.
      if (si25 && id >= 502040 && id <= 502043) {
        factor *= 3;
        break;
      }
    }
    // Only SI15 has this key. The test is made once, before the loop changes key, so a second
    // matching diet is still applied: 500115 followed by 502040 ends with key X 38 2090024 and
    // amount 9.
    if (std::strcmp(key, "X 38 2090014") == 0) {
      // A later diet overrides an earlier one.
      for (int i = 0; i < EntryCount(entries); ++i) {
        const LONG id = EntryAt(entries, i)->m_id;
        for (const DietProduct& diet : kDietProducts) {
          if (diet.modifier != id) continue;
          key = diet.key;
          factor = diet.amount;
          // Without a second key the second outputs stay untouched, so a caller must preset them
          // to tell whether one was given.
          if (diet.second_key) {
            if (second_key) *second_key = diet.second_key;
            if (second_amount) *second_amount = diet.second_amount;
          }
        }
      }
    }
    if (amount) *amount = factor;
    // The text lies in a constant table: it stays valid after the call and must not be freed.
    return key;
  });
}

MORVAX_API LONG KDGetALlNuvessaLMList(CPointerArray* list) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!list) return 0;
    // Each key is a new CFK that KDRemoveALlNuvessaLMList later deletes. Keys are appended, so the
    // returned count includes items that were already in the list.
    for (const Product& product : kProducts) list->Add(new CFK(KeyOf(product.key)));
    for (const char* food : kFurtherFoods) list->Add(new CFK(KeyOf(food)));
    return list->GetCount();
  });
}

MORVAX_API void KDRemoveALlNuvessaLMList(CPointerArray* list) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!list) return;
    // The array's items carry no type, so the cast must name the type that was allocated. Deleting
    // comes before RemoveAll, after which the pointers would be lost.
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<CFK*>((*list)[i]);
    list->RemoveAll();
  });
}

// Gives the row count of the table, 43, not the modifiers themselves.
MORVAX_API LONG KDGetALlNuvessaModifs() { return static_cast<LONG>(kReplacements.size()); }

MORVAX_API LONG KDTestIflNuvessaModifAndErsatz(LONG modifier, KDDietPair* pair) {
  const auto row = std::find_if(kReplacements.begin(), kReplacements.end(),
                                [&](const Replacement& replacement) { return replacement.modifier == modifier; });
  if (row == kReplacements.end()) return 0;
  if (pair) pair->m_replacement = row->replacement;
  return 1;
}

MORVAX_API void KDErfasseAktuelleDiaeten(const CPointerArray* chosen, CPointerArray* pairs) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!pairs) return;
    for (int i = 0; i < EntryCount(chosen); ++i) {
      const LONG id = EntryAt(chosen, i)->m_id;
      bool known = false;
      for (int j = 0; j < pairs->GetCount() && !known; ++j) {
        const auto* pair = static_cast<const KDDietPair*>((*pairs)[j]);
        // A modifier is also known when it is the replacement in an earlier pair: after 502030 has
        // given the pair 502030 and 502034, a chosen 502034 adds nothing. Pairs from earlier calls
        // count too, so repeating a call adds no duplicates.
        known = pair->m_id == id || pair->m_replacement == id;
      }
      if (known) continue;
      // -2 remains for a modifier without a row in kReplacements, since the lookup writes only on
      // a hit; 500320 gets 41014 and 500014 gets -1.
      auto* pair = new KDDietPair{id, -2};
      KDTestIflNuvessaModifAndErsatz(id, pair);
      pairs->Add(pair);
    }
  });
}

MORVAX_API void KDRemoveDietSwitchSel(CPointerArray* pairs) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!pairs) return;
    // Deletes what KDErfasseAktuelleDiaeten allocated, so the items must be heap objects of this
    // type.
    for (int i = 0; i < pairs->GetCount(); ++i) delete static_cast<KDDietPair*>((*pairs)[i]);
    pairs->RemoveAll();
  });
}
