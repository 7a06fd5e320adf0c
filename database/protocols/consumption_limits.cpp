// Minimum and maximum values of consumption rows, their removal or computation for a whole protocol, and
// the removal of foodstuffs: unused rows, or chosen ones by a rebuild. Each change of a protocol is one
// unit of work, so a failure leaves it as it was, and the exports say that it failed.

#include "protocols/consumption_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "common/key/foodstuff_key.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "nutrients/amount_formula.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kFormulaMode = 2;

// A formula's value (negative values 0, not blank), or 0 and blank when it is empty or wrong.
void FromFormula(CString formula, double actual, double& value, BOOL& blank) {
  // A formula worth -5 gives 0 with blank 0, which is a real limit of 0. An empty or wrong one
  // gives 0 with blank 1, which is no limit. The value alone therefore does not tell the two
  // apart.
  double result = 0;
  if (!formula.IsEmpty() && InterpretAmountFormula(formula, actual, kFormulaMode, &result)) {
    value = std::max(result, 0.0);
    blank = 0;
  } else {
    value = 0;
    blank = 1;
  }
}

struct LimitSwitches {
  bool remove_min = false, recalc_min = false, remove_max = false, recalc_max = false;
};

BOOL RemoveAllMinOrMax(const ClientParts& session, LimitSwitches s) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  {
    CVerzehrRec rows(1);
    if (!rows.IsOpen() || !RangeOnSession(rows, session)) return 0;
    for (BOOL more = rows.First(); more; more = rows.Next()) {
      // Removing clears the limit and sets its blank flag but keeps the formula in the row, so a
      // later recalculation can bring the limit back. The B fields belong to the minimum, the A
      // fields to the maximum.
      if (s.remove_min) {
        rows.LimitB = 0;
        rows.m_blankB = 1;
      }
      if (s.recalc_min) RecalcMin(rows);
      if (s.remove_max) {
        rows.LimitA = 0;
        rows.m_blankA = 1;
      }
      if (s.recalc_max) RecalcMax(rows);
      if (!rows.Modify()) {
        ShowProtocolMessage("RemoveAllMinOrMax::Fehler beim Ändern."_ansi);
        return 0;
      }
    }
  }
  return unit.Commit();
}

// Rows of amount 0 go, but headings, which have no amount; the rest is numbered 1 to n in its order.
BOOL RemoveAllUnusedFoodstuffs(const ClientParts& session) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  struct Row {
    CFK key;
    SHORT order;
    bool unused;
  };
  // The rows are read completely before the first write. Changing Position while walking along the
  // order index could move rows ahead of or behind the cursor, so that some are met twice or
  // missed.
  std::vector<Row> rows;
  {
    CVerzehrRec ordered(0);
    if (!ordered.IsOpen() || !UseOrderIndex(ordered) || !RangeOnSession(ordered, session)) return 0;
    for (BOOL more = ordered.First(); more; more = ordered.Next())
      rows.push_back({FoodKeyOf(ordered), ordered.Position, ordered.Amount == 0 && ordered.FKType != "U"});
  }
  // Without an unused row nothing is written, so existing gaps in the order numbers stay as well.
  if (std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.unused; })) return 1;
  {
    CVerzehrRec writer(1);
    if (!writer.IsOpen()) return 0;
    SHORT next = 0;
    for (const Row& row : rows) {
      if (!FindConsumptionRow(writer, session, row.key)) return 0;
      if (row.unused) {
        if (!writer.Delete()) {
          ShowProtocolMessage("RemoveAllUnusedFoodstuffs::Fehler beim löschen."_ansi);
          return 0;
        }
        continue;
      }
      // Deleted rows take no number: with orders 1 to 4 and the second row unused, rows 1, 3 and 4
      // become 1, 2 and 3.
      writer.Position = ++next;
      if (!writer.Modify()) {
        ShowProtocolMessage(CString("RemoveAllUnusedFoodstuffs::Fehler bei Reihenfolge anpassen, im Verzehr: ") +
                            std::to_string(row.order).c_str() + " neue Reihenfolge: " + std::to_string(next).c_str());
        return 0;
      }
    }
  }
  return unit.Commit();
}

int CompareEntryWithKey(void* element, void* key) {
  return CompareKeyTexts(static_cast<LMEntry*>(element)->Key, *static_cast<const CFK*>(key));
}

// Marks the records to delete through Used and rebuilds the protocol from the rest. Used has to be
// 0 in current on entry, because a record already marked is left out too, and current has to be
// sorted by key for the binary search.
BOOL DeleteSomeLMC(const ClientParts& session, const CPointerArray& current, const CPointerArray& deleted) {
  for (int i = 0; i < deleted.GetCount(); ++i) {
    auto* entry = static_cast<LMEntry*>(deleted.GetAt(i));
    const int found = entry ? current.BinarySearch(CompareEntryWithKey, &entry->Key) : -1;
    if (found < 0) continue;
    if (VerzehrDatenSatz* values = static_cast<LMEntry*>(current.GetAt(found))->Values) values->Used = 1;
  }
  std::vector<const LMEntry*> kept;
  for (int i = 0; i < current.GetCount(); ++i) {
    const auto* entry = static_cast<const LMEntry*>(current.GetAt(i));
    if (entry && !(entry->Values && entry->Values->Used)) kept.push_back(entry);
  }
  // The search needs current in key order, but the protocol is written in row order; without this
  // sort the foodstuffs would end up arranged by their keys.
  std::stable_sort(kept.begin(), kept.end(), [](const LMEntry* a, const LMEntry* b) { return a->Order < b->Order; });
  std::vector<RowToWrite> rows;
  for (const LMEntry* entry : kept) rows.push_back({entry->Key, entry->Values});
  return RewriteProtocol(session, rows, {},
                         {"DeleteSomeLMC::SetRange does not work.", "DeleteSomeLMC::Fehler beim Einfügen."_ansi});
}

}  // namespace

// The result is 0 only when the write itself fails, which makes InsertSomeFoodstuffC give up its
// whole unit. Marks that already match are not written again.
BOOL UpdateMinMaxFlags(const CFK& key, LONG min_removed, LONG max_removed) {
  CSitzungRec session(1);
  if (!session.IsOpen() || !ClientParts::Of(key).FindSessionIn(session)) return 1;
  if (session.MinMarke == min_removed && session.MaxMarke == max_removed) return 1;
  session.MinMarke = static_cast<SHORT>(min_removed);
  session.MaxMarke = static_cast<SHORT>(max_removed);
  if (session.Modify()) return 1;
  // The table and the session, which the user can look up (the original named a cursor's address).
  ShowProtocolMessage(CString("UpdateMinMaxFlags Fehler beim Ändern von "_ansi) + T(kSitzungTable) + ", Sitzung " +
                      key.GetText());
  return 0;
}

// The row's own amount stands for "IST": at an amount of 100, a formula for half of it gives a
// minimum of 50.
void RecalcMin(CVerzehrRec& row) { FromFormula(row.FormulaB, row.Amount, row.LimitB, row.m_blankB); }

void RecalcMax(CVerzehrRec& row) { FromFormula(row.FormulaA, row.Amount, row.LimitA, row.m_blankA); }

void RecalcMinMax(CVerzehrRec& row) {
  RecalcMin(row);
  RecalcMax(row);
}

void RecalcEntryMinMax(VerzehrDatenSatz& values) {
  const auto text = [](const char* formula) {
    // strnlen stops at kVerzehrFormulaSize, so a formula that fills its whole array without a
    // terminating zero is not read beyond its end.
    return CString(formula, static_cast<int>(strnlen(formula, kVerzehrFormulaSize)));
  };
  FromFormula(text(values.MinimumFormula), 0, values.Minimum, values.MinimumBlank);
  FromFormula(text(values.MaximumFormula), 0, values.Maximum, values.MaximumBlank);
}

// A remove other than 0 clears the minimum in each row of the session; 0 computes it again from
// the formulas. The result is 0 for success and 1 for failure, and a null session counts as
// success.
BRUNOK_API LONG KLRemoveOrRecalcAllMin(HWND, const CFK* session, LONG remove) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&]() -> LONG {
    if (!session) return 0;
    LimitSwitches s;
    (remove ? s.remove_min : s.recalc_min) = true;
    return RemoveAllMinOrMax(ClientParts::Of(*session), s) ? 0 : 1;
  });
}

BRUNOK_API LONG KLRemoveOrRecalcAllMax(HWND, const CFK* session, LONG remove) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&]() -> LONG {
    if (!session) return 0;
    LimitSwitches s;
    (remove ? s.remove_max : s.recalc_max) = true;
    return RemoveAllMinOrMax(ClientParts::Of(*session), s) ? 0 : 1;
  });
}

BRUNOK_API LONG KLRemoveAllUnusedFoodstuffs(HWND, const CFK* session) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&]() -> LONG {
    if (!session) return 0;
    return RemoveAllUnusedFoodstuffs(ClientParts::Of(*session)) ? 0 : 1;
  });
}

// The result runs opposite to the other exports here: 1 for success, also when an argument is
// null, and 0 for failure.
BRUNOK_API LONG KLDeleteSomeLMC(HWND, const CFK* session, LONG, CPointerArray* current, CPointerArray* deleted) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!session || !current || !deleted) return 1;
    return DeleteSomeLMC(ClientParts::Of(*session), *current, *deleted);
  });
}
