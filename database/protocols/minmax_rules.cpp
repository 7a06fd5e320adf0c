// The minimum and maximum amounts of a session's consumption rows by rule: the customer settings and one
// row's bounds, and the branded diet line's first step. Each is one unit of work, so a failed write leaves
// every row as it was.

#include "brunok/minmax_rules.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/diet_entry.h"
#include "common/fuzzy/fuzzy.h"
#include "common/key/foodstuff_key.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "protocols/consumption_limits.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "win/export_guard.h"

namespace {

// Answer of the rule functions when a Modify or Commit fails. 0 means finished, but also that the
// unit, table or row could not be had; the first step answers 1 after a complete run with sets.
constexpr LONG kWriteFailed = 47;

enum class Kind { kSpecialProduct, kRow, kUntouched };

bool StartsWith(const CString& text, const char* prefix) {
  return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// An empty type becomes b, which ApplyRules has no case for, so such a row is left alone.
char TypeOf(const CVerzehrRec& row) { return row.FKType.IsEmpty() ? 'b' : row.FKType.c_str()[0]; }

// Together with type and provider this matches joined codes that start with 2090, such as X 38
// 2090014.
bool IsBrandedProduct(const CVerzehrRec& row) {
  return TypeOf(row) == 'X' && row.FKProvider == "38" && row.Art == "2" && row.Gruppe == "0" &&
         StartsWith(row.Ident, "90");
}

bool IsSpecialTableProduct(const CVerzehrRec& row) {
  return TypeOf(row) == 'B' && row.Art == "9" && row.Gruppe == "G" && StartsWith(row.Ident, "90");
}

// The extensions whose maximum stays open under rule 3.
bool IsOpenMaximumExtension(const CFK& key) {
  static const CString kFirst = CFK(nullptr, 'b').SetPartsChecked("X", "NO", "2000009", nullptr).GetKeyText();
  static const CString kSecond = CFK(nullptr, 'b').SetPartsChecked("X", "NO", "2000006", nullptr).GetKeyText();
  const CString text = key.GetKeyText();
  return text == kFirst || text == kSecond;
}

bool IsOpenMaximumTableGroup(const CVerzehrRec& row) {
  return row.Art == "N" && (row.Gruppe == "1" || row.Gruppe == "6" || row.Gruppe == "7");
}

// The special-product rule on the row; false when it leaves the row.
bool ApplySpecialRule(CVerzehrRec& row, LONG rule) {
  if (rule != 1 && rule != 2) return false;
  row.LimitA = row.LimitB = 0;
  // Rule 1 puts both bounds in force at 0, which holds the row at nothing; rule 2 marks them
  // blank, which leaves it open.
  row.m_blankA = row.m_blankB = rule == 2;
  return true;
}

// The row rule; open_maximum says whether the row belongs to its type's open-maximum class.
bool ApplyRowRule(CVerzehrRec& row, LONG rule, bool recipe, bool open_maximum) {
  switch (rule) {
    case 1:
    case 3:
      // Rule 1 spares a recipe the new minimum, rule 3 does not. Both set the maximum to the
      // present amount: 120 gives a maximum of 120, unless rule 3 meets an open-maximum row, whose
      // maximum ends up blank.
      if (rule == 3 || !recipe) RecalcMin(row);
      row.LimitA = row.Amount;
      row.m_blankA = 0;
      if (rule == 3 && open_maximum) {
        row.LimitA = 0;
        row.m_blankA = 1;
      }
      return true;
    case 2:
      RecalcMinMax(row);
      return true;
    case 4:
      // Rule 4 pins the row: an amount of 80 gives 80 as minimum and as maximum.
      row.LimitA = row.LimitB = row.Amount;
      row.m_blankA = row.m_blankB = 0;
      return true;
    default:
      return false;
  }
}

// The special products are tested first and obey special_rule alone, even where it leaves them
// unchanged; the other rows of types X, B and R follow row_rule. False means that nothing was
// changed, and the caller skips the write.
bool ApplyRules(CVerzehrRec& row, LONG special_rule, LONG row_rule) {
  const CFK key = FoodKeyOf(row);
  switch (TypeOf(row)) {
    case 'X':
      if (IsBrandedProduct(row)) return ApplySpecialRule(row, special_rule);
      return ApplyRowRule(row, row_rule, false, IsOpenMaximumExtension(key));
    case 'B':
      if (IsSpecialTableProduct(row)) return ApplySpecialRule(row, special_rule);
      return ApplyRowRule(row, row_rule, false, IsOpenMaximumTableGroup(row));
    case 'R':
      return ApplyRowRule(row, row_rule, true, false);
    default:
      return false;
  }
}

KLBrandedLineLookups& Lookups() {
  // One set of lookups shared by the whole module and filled by KLSetBrandedLineLookups. An entry
  // may be null, so each function tests those it needs before calling them.
  static KLBrandedLineLookups lookups;
  return lookups;
}

// "X 38 2090014" as a key: three parts are type, provider and code, one part a code of type b; anything
// else leaves a blank key of type b.
CFK KeyOfProductText(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> parts;
  // Reading stops at a fourth part, which is enough to tell a text that is too long from one with
  // exactly three.
  for (std::string part; in >> part && parts.size() < 4;) parts.push_back(part);
  if (parts.size() == 3)
    return CFK(nullptr, 'b').SetPartsChecked(parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), nullptr);
  if (parts.size() == 1) return CFK(parts[0].c_str(), 'b');
  return CFK(nullptr, 'b');
}

LONG SetCorvalleSpecialMinMaxSettings(const ClientParts& session, LONG special_rule, LONG row_rule) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  {
    // The cursor lives in an inner block so that it is gone before Commit; a failed Modify returns
    // without committing.
    CVerzehrRec rows(1);
    if (!rows.IsOpen() || !RangeOnSession(rows, session)) return 0;
    for (BOOL more = rows.First(); more; more = rows.Next()) {
      if (!ApplyRules(rows, special_rule, row_rule)) continue;
      if (!rows.Modify()) {
        ShowProtocolMessage("SetCorvalleSpecialMinMaxSettings::Fehler beim Ändern."_ansi);
        return kWriteFailed;
      }
    }
  }
  return unit.Commit() ? 0 : kWriteFailed;
}

LONG SetSpecialMinMaxSettings(const ClientParts& session, const CFK& food, double minimum, LONG clear_minimum,
                              double maximum, LONG clear_maximum) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  {
    CVerzehrRec row(1);
    if (!row.IsOpen() || !FindConsumptionRow(row, session, food)) return 0;
    row.LimitB = minimum;
    // A bound turns blank when its value is 0 and its clear flag is set. A 0 without the flag is a
    // real bound of zero, and a value of 50 stays in force whatever the flag says.
    row.m_blankB = minimum == 0 && clear_minimum;
    row.LimitA = maximum;
    row.m_blankA = maximum == 0 && clear_maximum;
    if (!row.Modify()) return kWriteFailed;
  }
  return unit.Commit() ? 0 : kWriteFailed;
}

// Both bounds of the product's row at the portion in effect times multiplier and factor; a product
// without a row is skipped.
LONG FixProduct(const CFK& session, const CFK& product, double factor, LONG multiplier) {
  ConsumptionPosition* position = KLGetSingleConsumPos(&session, &product);
  if (!position) return 0;
  // A portion of 30 with multiplier 7 and factor 0.5 gives 105 for both bounds. The value is taken
  // before the position is deleted.
  const double value = position->Portion * multiplier * factor;
  KLDeleteSingleConsumPos(position);
  return SetSpecialMinMaxSettings(ClientParts::Of(session), product, value, 0, value, 0);
}

LONG FreeProduct(const CFK& session, const CFK& product) {
  return SetSpecialMinMaxSettings(ClientParts::Of(session), product, 0, 1, 0, 1);
}

LONG FixSetProducts(const CFK& session, const CKDFuzzy& set, const CPointerArray* diets, LONG multiplier,
                    CFK* product_key) {
  const KLBrandedLineLookups& lookups = Lookups();
  // This code fixes nothing: it frees the listed products that have a row in the session. The list
  // goes back to removeAllProducts even when a failed write ends the loop early.
  if (set.m_code.CompareNoCase("SI02") == 0) {
    if (!lookups.allProducts || !lookups.removeAllProducts) return 0;
    CPointerArray products;
    lookups.allProducts(&products);
    LONG result = 0;
    for (int i = 0; i < products.GetCount() && result == 0; ++i) {
      const CFK& product = *static_cast<const CFK*>(products[i]);
      if (ConsumptionPosition* position = KLGetSingleConsumPos(&session, &product)) {
        KLDeleteSingleConsumPos(position);
        result = FreeProduct(session, product);
      }
    }
    lookups.removeAllProducts(&products);
    return result;
  }
  if (!lookups.productOfCode) return 0;
  double factor = 0, second_factor = 0;
  const char* second = nullptr;
  // One code can stand for two products. The first factor becomes 1 when it is not positive, so a
  // lookup that leaves it at 0 still gives a usable amount.
  const char* text = lookups.productOfCode(set.m_code.c_str(), &factor, diets, &second, &second_factor);
  if (factor <= 0) factor = 1.0;
  if (text) {
    const CFK product = KeyOfProductText(text);
    // When several sets are fixed, the caller ends up with the first product of the last set that
    // named one.
    if (product_key) *product_key = product;
    if (const LONG result = FixProduct(session, product, factor, multiplier)) return result;
  }
  if (second) return FixProduct(session, KeyOfProductText(second), second_factor, multiplier);
  return 0;
}

LONG FreeSetProducts(const CFK& session, const CKDFuzzy& set, const CPointerArray* diets) {
  if (!Lookups().productOfCode) return 0;
  double factor = 0, second_factor = 0;
  const char* second = nullptr;
  const char* text = Lookups().productOfCode(set.m_code.c_str(), &factor, diets, &second, &second_factor);
  if (text)
    if (const LONG result = FreeProduct(session, KeyOfProductText(text))) return result;
  return second ? FreeProduct(session, KeyOfProductText(second)) : 0;
}

LONG FreeVitaminProduct(const CFK& session, const CPointerArray* diets) {
  if (!diets || !Lookups().isVitaminProduct) return 0;
  for (int i = 0; i < diets->GetCount(); ++i) {
    if (Lookups().isVitaminProduct(static_cast<const KDDietEntry*>(diets->GetAt(i))->m_id))
      return FreeProduct(session, CFK(nullptr, 'b').SetPartsChecked("X", "38", "2090029", nullptr));
  }
  return 0;
}

LONG SetMinMaxForNuvessa_FirstStep(const CFK& session, const CPointerArray* fuzzy_sets, const CPointerArray* diets,
                                   const LONG* multiplier, CFK* product_key, LONG fix_others) {
  // This unit stays open around the functions called below, which open units of their own on the
  // same table.
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  // Special rule 1 first holds all special products at zero; the sets and the vitamin step then
  // fix or free the ones in question. In the other order this pass would overwrite their bounds.
  // The other rows are pinned to their amount by rule 4 or limited by rule 3.
  if (const LONG result = SetCorvalleSpecialMinMaxSettings(ClientParts::Of(session), 1, fix_others ? 4 : 3))
    return result;
  // Without sets the step ends after the general rules and answers 0 instead of 1.
  if (!fuzzy_sets || fuzzy_sets->GetCount() == 0) return unit.Commit() ? 0 : kWriteFailed;
  // The sets come sorted by their zero value: the first ones up to 0.5 fix their products.
  for (int i = 0; i < fuzzy_sets->GetCount() && multiplier; ++i) {
    const auto& set = *static_cast<const CKDFuzzy*>(fuzzy_sets->GetAt(i));
    // The limit is tested on each set, not on its place in the list: 0.5 still fixes, 0.51 frees.
    const LONG result = set.m_fifth <= 0.5 ? FixSetProducts(session, set, diets, *multiplier, product_key)
                                           : FreeSetProducts(session, set, diets);
    if (result) return result;
  }
  if (const LONG result = FreeVitaminProduct(session, diets)) return result;
  return unit.Commit() ? 1 : kWriteFailed;
}

}  // namespace

BRUNOK_API void KLSetBrandedLineLookups(const KLBrandedLineLookups* lookups) {
  // The struct is copied, so the caller's own need not live on, though the functions it points to
  // must; null resets the lookups.
  Lookups() = lookups ? *lookups : KLBrandedLineLookups{};
}

BRUNOK_API LONG KLSetMinMaxForNuvessa_FirstStep(HWND, const CFK* session, const CPointerArray* fuzzy_sets,
                                                const CPointerArray* diets, const LONG* multiplier, CFK* product_key,
                                                LONG fix_others) {
  return win::GuardExport(kBrunokModule, __func__, kWriteFailed, [&]() -> LONG {
    if (!session) return 0;
    return SetMinMaxForNuvessa_FirstStep(*session, fuzzy_sets, diets, multiplier, product_key, fix_others);
  });
}

// special_rule acts for 1 and 2, row_rule for 1 to 4; another number leaves the rows it governs
// unchanged.
BRUNOK_API LONG KLSetCorvalleSpecialMinMaxSettings(HWND, const CFK* session, LONG special_rule, LONG row_rule) {
  return win::GuardExport(kBrunokModule, __func__, kWriteFailed, [&]() -> LONG {
    if (!session) return 0;
    return SetCorvalleSpecialMinMaxSettings(ClientParts::Of(*session), special_rule, row_rule);
  });
}

BRUNOK_API LONG KLSetSpecialMinMaxSettings(HWND, const CFK* session, const CFK* food, double minimum,
                                           LONG clear_minimum, double maximum, LONG clear_maximum) {
  return win::GuardExport(kBrunokModule, __func__, kWriteFailed, [&]() -> LONG {
    if (!session || !food) return 0;
    return SetSpecialMinMaxSettings(ClientParts::Of(*session), *food, minimum, clear_minimum, maximum, clear_maximum);
  });
}
