// The minimum and maximum amounts of a session's consumption rows by rule: the customer settings and one
// row's bounds. Each is one unit of work, so a failed write leaves every row as it was.

#include "brunok/minmax_rules.h"

#include <cstring>

#include "common/key/foodstuff_key.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "protocols/consumption_limits.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kWriteFailed = 47;

enum class Kind { kSpecialProduct, kRow, kUntouched };

bool StartsWith(const CString& text, const char* prefix) {
  return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

char TypeOf(const CVerzehrRec& row) { return row.FKType.IsEmpty() ? 'b' : row.FKType.c_str()[0]; }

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
  row.m_blankA = row.m_blankB = rule == 2;
  return true;
}

// The row rule; open_maximum says whether the row belongs to its type's open-maximum class.
bool ApplyRowRule(CVerzehrRec& row, LONG rule, bool recipe, bool open_maximum) {
  switch (rule) {
    case 1:
    case 3:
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
      row.LimitA = row.LimitB = row.Amount;
      row.m_blankA = row.m_blankB = 0;
      return true;
    default:
      return false;
  }
}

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

LONG SetCorvalleSpecialMinMaxSettings(const ClientParts& session, LONG special_rule, LONG row_rule) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  {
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
    row.m_blankB = minimum == 0 && clear_minimum;
    row.LimitA = maximum;
    row.m_blankA = maximum == 0 && clear_maximum;
    if (!row.Modify()) return kWriteFailed;
  }
  return unit.Commit() ? 0 : kWriteFailed;
}

}  // namespace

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
