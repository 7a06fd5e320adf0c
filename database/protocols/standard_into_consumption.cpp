// A standard protocol brought into a session's consumption protocol: all its positions appended, or the
// protocol rebuilt in the standard protocol's order with the values of the rows already entered. Each is
// one unit of work with the clearing of the session's min/max marks, so a failure changes nothing.

#include "protocols/standard_into_consumption.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "protocols/consumption_limits.h"
#include "protocols/consumption_table.h"
#include "protocols/standard_table.h"
#include "records/client_recs.h"
#include "win/export_guard.h"
#include "win/trace.h"

namespace {

// Reads a standard protocol's positions into memory and writes them as rows of a session's
// consumption table, in one of two ways. The append path numbers new rows after the session's last
// one and inserts them singly. The rebuild path first merges the caller's current entries with the
// positions in memory, drops superfluous headings and then hands the complete row list to
// RewriteProtocol. Both open a write unit over the consumption and session tables and commit as
// the last step, so an early return in between leaves the unit uncommitted.
constexpr LONG kDone = 0;
constexpr LONG kFailed = 1;
// Result of the rebuild for a standard protocol without positions, returned before a write unit is
// opened. The append path has nothing to insert in that case and simply commits.
constexpr LONG kEmptyStandard = 84002001;

// A detached copy of one position row, so that the reader is gone before the consumption table is
// opened for writing.
struct Position {
  CFK key;
  SHORT order = 0;
  CString min_formula, max_formula;
  LONG serving = 0, name_number = 0;
};

// The standard protocol's positions in order; false when they cannot be read.
bool ReadPositions(const CFK& standard, std::vector<Position>& positions) {
  CStddPosRec rows(0);
  if (!rows.IsOpen() || !RangeOnProtocol(rows, ProtocolParts::Of(standard))) return false;
  // An empty protocol is a success with no positions; false is kept for a failed open or range.
  if (!rows.IsEmpty() && rows.First()) do {
      // The braces fill Position in the order of its fields: FormulaB becomes the minimum formula
      // and FormulaA the maximum.
      positions.push_back(
          {FoodKeyOf(rows), rows.Position, rows.FormulaB, rows.FormulaA, rows.SvlNumber, rows.NameNumber});
    } while (rows.Next());
  return true;
}

// Overwrites formulas, serving, unit and name number and touches nothing else, so it serves new
// rows as well as copies of rows that already carry an amount.
void TakePosition(VerzehrDatenSatz& values, const Position& p) {
  CopyFormula(values.MinimumFormula, p.min_formula, p.key);
  CopyFormula(values.MaximumFormula, p.max_formula, p.key);
  values.ServingNumber = p.serving;
  // One number covers two kinds of unit: above kServingListBase it is stored as the unit number
  // too, otherwise the unit number is 0.
  values.UnitNumber = p.serving > kServingListBase ? p.serving : 0;
  values.NameNumber = p.name_number;
}

// A new row of a position: no amount, popularity 3, the position's formulas with their values at 0 g.
std::unique_ptr<VerzehrDatenSatz> NewRowOf(const Position& p) {
  auto values = std::make_unique<VerzehrDatenSatz>();
  TakePosition(*values, p);
  // Has to follow TakePosition, which supplies the formulas.
  RecalcEntryMinMax(*values);
  return values;
}

LONG InsertAllLMFromStddPlanC(const CFK& session_key, const CFK& standard) {
  std::vector<Position> positions;
  if (!ReadPositions(standard, positions)) return kFailed;
  const ClientParts session = ClientParts::Of(session_key);
  CWriteUnit unit({kVerzehrTable, kSitzungTable});
  if (!unit.IsOpen()) return kFailed;
  {
    // New rows follow the protocol's last one; a food already in it stays as it is.
    SHORT order = 0;
    {
      // This reader has its own scope, so it is closed before the writing cursor opens. A session
      // without rows leaves order at 0 and its first new row gets 1.
      CVerzehrRec ordered(0);
      if (!ordered.IsOpen() || !UseOrderIndex(ordered) || !RangeOnSession(ordered, session)) return kFailed;
      if (!ordered.IsEmpty() && ordered.Last()) order = ordered.Position;
    }
    CVerzehrRec rows(1);
    if (!rows.IsOpen()) return kFailed;
    for (const Position& p : positions) {
      // The skip comes before ++order, so it leaves no gap: with 5 as the last position and A, B,
      // C to add, of which B is present, A gets 6 and C gets 7.
      if (FindConsumptionRow(rows, session, p.key)) continue;
      const std::unique_ptr<VerzehrDatenSatz> values = NewRowOf(p);
      FillRow(rows, session, {p.key, values.get()}, ++order);
      if (!rows.Insert()) {
        ShowProtocolMessage("InsertAllLMFromStddPlanC::Fehler beim Einfügen."_ansi);
        return kFailed;
      }
    }
  }
  if (!positions.empty() && !UpdateMinMaxFlags(session_key, 0, 0)) return kFailed;
  return unit.Commit() ? kDone : kFailed;
}

// Owns nothing: values points into the caller's entries or into a record held by the records
// vector of the rebuild.
struct Taken {
  CFK key;
  SHORT order;
  const VerzehrDatenSatz* values;  // null: a row without values
};

// The two lists stay the caller's. chosen, taken_over and new_key may be null; current may not.
struct RebuildArgs {
  const CPointerArray& current;
  const CPointerArray* chosen;
  CFK* taken_over;
  CFK* new_key;
};

// The array is untyped, so each element has to be an LMEntry.
const LMEntry& EntryAt(const CPointerArray& list, int i) { return *static_cast<const LMEntry*>(list.GetAt(i)); }

LONG InsertSomeLMFromStddPlanC(const CFK& session_key, const CFK& standard, const RebuildArgs& a) {
  const ClientParts session = ClientParts::Of(session_key);
  {
    // Only a probe: no row is read, the range is tried before the merge begins.
    CVerzehrRec rows(0);
    if (!rows.IsOpen() || !RangeOnSession(rows, session)) {
      ShowProtocolMessage("InsertSomeLMFromStddPlanC::SetRange does not work.");
      return kDone;
    }
  }
  std::vector<Position> positions;
  if (!ReadPositions(standard, positions)) return kDone;
  if (positions.empty()) return kEmptyStandard;

  std::map<CFK, int> current;  // key → index in the current entries
  // emplace keeps the first index of a repeated key. A later duplicate is therefore never marked
  // as used and ends up among the other entries behind the standard's positions.
  for (int i = 0; i < a.current.GetCount(); ++i) current.emplace(EntryAt(a.current, i).Key, i);
  std::vector<bool> used(static_cast<std::size_t>(a.current.GetCount()), false);
  // An empty selection counts like a null one: every position is then taken.
  const bool with_chosen = a.chosen && a.chosen->GetCount() > 0;
  std::vector<CFK> chosen;
  for (int i = 0; with_chosen && i < a.chosen->GetCount(); ++i) chosen.push_back(EntryAt(*a.chosen, i).Key);
  const auto is_chosen = [&](const CFK& key) { return std::find(chosen.begin(), chosen.end(), key) != chosen.end(); };

  // Owns the copied and new records. Through unique_ptr their addresses survive growth of the
  // vector, which the raw pointers in taken and rows depend on until RewriteProtocol has run.
  std::vector<std::unique_ptr<VerzehrDatenSatz>> records;
  std::vector<Taken> taken;
  // Points into positions, which must not change from here on.
  std::map<CFK, const Position*> in_standard;
  for (const Position& q : positions) {
    in_standard.emplace(q.key, &q);
    const auto found = current.find(q.key);
    const VerzehrDatenSatz* values = nullptr;
    if (found != current.end()) {
      used[static_cast<std::size_t>(found->second)] = true;
      values = EntryAt(a.current, found->second).Values;
    }
    // With a selection, a position that was not chosen stays only if the session already has it. A
    // chosen one goes to taken_over when present and to new_key when new; with several, the last
    // one is reported.
    if (with_chosen) {
      if (!is_chosen(q.key)) {
        if (found == current.end()) continue;
      } else if (found != current.end()) {
        if (a.taken_over) *a.taken_over = q.key;
      } else if (a.new_key) {
        *a.new_key = q.key;
      }
    } else if (values && (values->ServingNumber == 0 || values->NameNumber == 0)) {
      // The change is made on a copy, because values still points into the caller's entry.
      records.push_back(std::make_unique<VerzehrDatenSatz>(*values));
      if (values->ServingNumber == 0) records.back()->ServingNumber = q.serving;
      if (values->NameNumber == 0) records.back()->NameNumber = q.name_number;
      values = records.back().get();
    }
    taken.push_back({q.key, q.order, values});
  }
  std::vector<const LMEntry*> others;
  for (int i = 0; i < a.current.GetCount(); ++i)
    if (!used[static_cast<std::size_t>(i)]) others.push_back(&EntryAt(a.current, i));
  // Entries the standard does not know keep their previous relative order; equal orders stay in
  // list order.
  std::stable_sort(others.begin(), others.end(),
                   [](const LMEntry* x, const LMEntry* y) { return x->Order < y->Order; });
  // Numbering goes on from the last position taken: after order 12, leftovers with orders 3 and 8
  // become 13 and 14. With nothing taken they start at 1.
  SHORT next = taken.empty() ? 0 : taken.back().order;
  for (const LMEntry* entry : others) taken.push_back({entry->Key, ++next, entry->Values});

  std::vector<Taken> cleaned;
  // Runs after the leftovers are appended, since one of them may be the food that keeps a trailing
  // heading. Orders of dropped headings are not closed up.
  CleanUpHeadings(taken, cleaned, [](const Taken& t) { return t.key.GetTypeChar() == 'U'; });

  std::vector<RowToWrite> rows;
  std::vector<SHORT> orders;
  bool formulas_taken = false;
  for (const Taken& t : cleaned) {
    const auto standard_position = in_standard.find(t.key);
    const Position* p = standard_position == in_standard.end() ? nullptr : standard_position->second;
    std::unique_ptr<VerzehrDatenSatz> values;
    // Existing values are copied, negative minima and maxima are raised to 0, and a position of
    // the standard replaces formulas, serving and name number. A position without values gets a
    // new row; an entry with neither is written with null values.
    if (t.values) {
      values = std::make_unique<VerzehrDatenSatz>(*t.values);
      values->Minimum = std::max(values->Minimum, 0.0);
      values->Maximum = std::max(values->Maximum, 0.0);
      if (p) TakePosition(*values, *p);
    } else if (p) {
      values = NewRowOf(*p);
      formulas_taken = true;
    }
    rows.push_back({t.key, values.get()});
    orders.push_back(t.order);
    // Moving the unique_ptr leaves the record where it is, so the pointer just stored in rows
    // stays valid.
    if (values) records.push_back(std::move(values));
  }
  CWriteUnit unit({kVerzehrTable, kSitzungTable});
  if (!unit.IsOpen()) return kFailed;
  // rows and orders run in parallel: the same index means the same row.
  if (!RewriteProtocol(session, rows, orders,
                       {"InsertSomeLMFromStddPlanC::SetRange does not work.", "Fehler beim Einfügen."_ansi}))
    return kFailed;
  if (formulas_taken && !UpdateMinMaxFlags(session_key, 0, 0)) return kFailed;
  return unit.Commit() ? kDone : kFailed;
}

}  // namespace

BRUNOK_API LONG KLInsertAllLMFromStddPlanC(HWND, const CFK* session, const CFK* standard) {
  return win::GuardExport(kBrunokModule, __func__, kFailed, [&]() -> LONG {
    return session && standard ? InsertAllLMFromStddPlanC(*session, *standard) : kDone;
  });
}

BRUNOK_API LONG KLInsertSomeLMFromStddPlanC(HWND, const CFK* session, const CFK* standard, LONG skip,
                                            CPointerArray* current, CPointerArray* chosen, CFK* taken_over,
                                            CFK* new_key) {
  return win::GuardExport(kBrunokModule, __func__, kFailed, [&]() -> LONG {
    // A nonzero skip turns the whole call into a successful no-op, as does a missing session,
    // standard or current list.
    if (!session || !standard || !current || skip) return kDone;
    return InsertSomeLMFromStddPlanC(*session, *standard, {*current, chosen, taken_over, new_key});
  });
}
