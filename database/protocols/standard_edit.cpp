// Foods added to and removed from a standard protocol: several at once by rewriting the protocol's
// positions with order numbers 1 to n, one at a time by shifting the order numbers behind it. Each change
// is one unit of work, so a failure leaves the protocol as it was.

#include <algorithm>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "protocols/consumption_table.h"
#include "protocols/standard_table.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kDone = 0;
constexpr LONG kWriteFailed = 1;
constexpr LONG kAlreadyThere = 204;
constexpr LONG kNothingNew = 220;

// One position of the new sequence. Rows read keep their food columns as stored, so that writing them
// back changes nothing but the order number.
struct Working {
  CFK key;
  KeyParts columns;
  SHORT order = 0;
  CString min_formula, max_formula;
  LONG serving = 0, name_number = 0;

  static Working Of(const CFK& food) {
    Working w;
    w.key = food;
    w.columns = PartsOf(food);
    return w;
  }
};

Working FromRow(const CStddPosRec& row) {
  return {FoodKeyOf(row), FoodColumnsOf(row), row.Position, row.FormulaB, row.FormulaA, row.SvlNumber, row.NameNumber};
}

// A new food; with the caller's record it keeps the record's serving (a mass unit travels as the unit
// number) and name number, never its formulas.
Working FromEntry(const LMEntry& entry, bool with_numbers) {
  Working w = Working::Of(entry.Key);
  if (with_numbers && entry.Values) {
    const VerzehrDatenSatz& v = *entry.Values;
    w.serving = v.UnitNumber > kServingListBase ? v.UnitNumber : v.ServingNumber;
    w.name_number = v.NameNumber;
  }
  return w;
}

void FillPosition(CStddPosRec& row, const ProtocolParts& protocol, const Working& w, SHORT order) {
  SetProtocolColumns(row, protocol);
  SetFoodColumns(row, w.columns);
  row.Position = order;
  row.FormulaB = w.min_formula;
  row.FormulaA = w.max_formula;
  row.SvlNumber = w.serving;
  row.NameNumber = w.name_number;
  row.Text12.Empty();
  row.m_wert13_blank = 1;
}

enum class Rewrite { done, index_failed, range_failed, write_failed };

// Replaces the protocol's positions by the sequence, numbered 1 to n; all or nothing.
Rewrite RewritePositions(const ProtocolParts& protocol, const std::vector<Working>& sequence) {
  CWriteUnit unit({kStddPosTable});
  if (!unit.IsOpen()) return Rewrite::write_failed;
  {
    CStddPosRec rows(1);
    if (!rows.IsOpen() || !UsePrimaryIndex(rows)) return Rewrite::index_failed;
    if (!RangeOnProtocol(rows, protocol)) return Rewrite::range_failed;
    if (!rows.IsEmpty() && !rows.DeleteAll()) return Rewrite::write_failed;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      FillPosition(rows, protocol, sequence[i], static_cast<SHORT>(i + 1));
      if (!rows.Insert()) return Rewrite::write_failed;
    }
  }
  return unit.Commit() ? Rewrite::done : Rewrite::write_failed;
}

bool ProtocolExists(const ProtocolParts& protocol) {
  CStddPlanRec plans(0);
  return plans.IsOpen() && FindProtocol(plans, protocol);
}

// The protocol's positions as the plan-and-food index delivers them, or false when it cannot be used.
bool ReadByFood(const ProtocolParts& protocol, std::vector<Working>& rows) {
  CStddPosRec positions(0);
  if (!positions.IsOpen() || !UsePlanFoodIndex(positions) || !RangeOnProtocol(positions, protocol)) return false;
  if (!positions.IsEmpty() && positions.First()) do {
      rows.push_back(FromRow(positions));
    } while (positions.Next());
  return true;
}

bool ByKeyText(const Working& a, const Working& b) { return CompareKeyTexts(a.key, b.key) < 0; }
bool ByOrder(const Working& a, const Working& b) { return a.order < b.order; }

const LMEntry& EntryAt(const CPointerArray& list, int i) { return *static_cast<const LMEntry*>(list.GetAt(i)); }

LONG InsertSomeFoodstuff(const CFK& protocol_key, const CFK& position_key, const CPointerArray& entries,
                         CFK* already_present, CFK* last_inserted) {
  if (entries.GetCount() == 0) return kDone;
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  std::vector<Working> rows;
  if (!ProtocolExists(protocol) || !ReadByFood(protocol, rows)) return kDone;
  // The index orders short idents apart from their key texts; the search needs the key-text order.
  std::sort(rows.begin(), rows.end(), ByKeyText);
  std::vector<const LMEntry*> added;
  std::vector<CFK> seen;
  for (int i = 0; i < entries.GetCount(); ++i) {
    const LMEntry& entry = EntryAt(entries, i);
    const Working probe = Working::Of(entry.Key);
    if (std::binary_search(rows.begin(), rows.end(), probe, ByKeyText)) {
      if (already_present) *already_present = entry.Key;
      if (entry.Values) entry.Values->Used = 1;
    } else if (std::find(seen.begin(), seen.end(), entry.Key) == seen.end()) {
      // A food listed twice goes in once: a protocol holds each food at most once.
      seen.push_back(entry.Key);
      added.push_back(&entry);
    }
  }
  const bool nothing_new = added.empty();
  std::vector<Working> sequence;
  const auto add_new = [&](bool with_numbers) {
    for (const LMEntry* entry : added) {
      sequence.push_back(FromEntry(*entry, with_numbers));
      if (last_inserted) *last_inserted = entry->Key;
    }
  };
  std::stable_sort(rows.begin(), rows.end(), ByOrder);
  if (rows.empty()) {
    add_new(true);
  } else if (!IsKeySet(position_key)) {
    add_new(false);
    sequence.insert(sequence.end(), rows.begin(), rows.end());
  } else {
    bool placed = false;
    for (const Working& row : rows) {
      sequence.push_back(row);
      if (!placed && CompareKeyTexts(row.key, position_key) == 0) {
        add_new(true);
        placed = true;
      }
    }
    // A line that is not in the protocol (any more) places the new foods at its end.
    if (!placed) add_new(true);
  }
  switch (RewritePositions(protocol, sequence)) {
    case Rewrite::done:
      break;
    case Rewrite::index_failed:
      ShowProtocolMessage("InsertSomeFoodstuff::SwitchIndex does not work.");
      return nothing_new ? kNothingNew : kDone;
    case Rewrite::range_failed:
      ShowProtocolMessage("InsertSomeFoodstuff::SetRange does not work.");
      return nothing_new ? kNothingNew : kDone;
    case Rewrite::write_failed:
      return kWriteFailed;
  }
  return nothing_new ? kNothingNew : kDone;
}

// The highest order number of the protocol, 0 for none.
SHORT HighestOrder(CStddPosRec& rows, const ProtocolParts& protocol) {
  if (!UsePrimaryIndex(rows) || !RangeOnProtocol(rows, protocol) || rows.IsEmpty() || !rows.Last()) return 0;
  return rows.Position;
}

LONG InsertFoodstuff(const CFK& protocol_key, const CFK& food, const CFK* predecessor) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  if (!ProtocolExists(protocol)) return kDone;
  CWriteUnit unit({kStddPosTable});
  if (!unit.IsOpen()) return kWriteFailed;
  SHORT order = 1;
  {
    CStddPosRec rows(1);
    if (!rows.IsOpen() || !UsePlanFoodIndex(rows)) return kWriteFailed;
    if (FindFood(rows, protocol, food)) return kAlreadyThere;
    if (predecessor) {
      // A predecessor that is not in the protocol puts the food at the end instead of nowhere.
      order = FindFood(rows, protocol, *predecessor) ? static_cast<SHORT>(rows.Position + 1)
                                                     : static_cast<SHORT>(HighestOrder(rows, protocol) + 1);
    }
    if (!UsePrimaryIndex(rows) || !RangeOnProtocol(rows, protocol)) return kWriteFailed;
    // The order number is part of the primary key: the rows behind move up one by one from the last.
    std::vector<SHORT> behind;
    if (!rows.IsEmpty() && rows.First()) do {
        if (rows.Position >= order) behind.push_back(rows.Position);
      } while (rows.Next());
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) {
      SHORT at = *it;
      const BOOL found = rows.GetLayoutMode() == 2 ? rows.FindKey4(protocol.type.c_str(), protocol.provider.c_str(),
                                                                   protocol.name.c_str(), &at)
                                                   : rows.FindKey2(protocol.name.c_str(), &at);
      if (!found) return kWriteFailed;
      rows.Position = static_cast<SHORT>(at + 1);
      if (!rows.Modify()) return kWriteFailed;
    }
    const Working w = Working::Of(food);
    FillPosition(rows, protocol, w, order);
    if (!rows.Insert()) return kWriteFailed;
  }
  return unit.Commit() ? kDone : kWriteFailed;
}

LONG DeleteSomeLM(const CFK& protocol_key, const CPointerArray& entries, CFK* selection) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  if (!ProtocolExists(protocol)) return 1;
  std::vector<CFK> dropped_keys;
  for (int i = 0; i < entries.GetCount(); ++i) dropped_keys.push_back(EntryAt(entries, i).Key);
  std::sort(dropped_keys.begin(), dropped_keys.end(),
            [](const CFK& a, const CFK& b) { return CompareKeyTexts(a, b) < 0; });
  std::vector<Working> kept;
  CFK selected(nullptr, 'b');
  {
    CStddPosRec rows(0);
    if (!rows.IsOpen() || !UsePrimaryIndex(rows) || !RangeOnProtocol(rows, protocol) || rows.IsEmpty() || !rows.First())
      return 1;
    bool after_dropped = false, chosen = false;
    do {
      const Working row = FromRow(rows);
      if (std::binary_search(dropped_keys.begin(), dropped_keys.end(), row.key,
                             [](const CFK& a, const CFK& b) { return CompareKeyTexts(a, b) < 0; })) {
        after_dropped = true;
        continue;
      }
      if (after_dropped) {
        selected = row.key;
        chosen = true;
      }
      after_dropped = false;
      kept.push_back(row);
    } while (rows.Next());
    if (!chosen && !kept.empty()) selected = kept.back().key;
  }
  if (RewritePositions(protocol, kept) != Rewrite::done) {
    ShowProtocolMessage("Die Lebensmittel konnten nicht aus dem Standardprotokoll gelöscht werden."_ansi);
    return 0;
  }
  if (selection) *selection = selected;
  return 1;
}

LONG DeleteFoodstuff(const CFK& protocol_key, const CFK& food) {
  const ProtocolParts protocol = ProtocolParts::Of(protocol_key);
  if (!ProtocolExists(protocol)) return 1;
  CStddPosRec rows(1);
  if (!rows.IsOpen() || !UsePlanFoodIndex(rows) || !FindFood(rows, protocol, food)) return 1;
  return rows.Delete();
}

}  // namespace

BRUNOK_API LONG KLInsertSomeFoodstuff(HWND, const CFK* protocol, const CFK* position, CPointerArray* entries,
                                      CFK* already_present, CFK* last_inserted) {
  return win::GuardExport(kBrunokModule, __func__, kWriteFailed, [&]() -> LONG {
    if (!protocol || !entries) return kDone;
    const CFK top(nullptr, 'b');
    return InsertSomeFoodstuff(*protocol, position ? *position : top, *entries, already_present, last_inserted);
  });
}

BRUNOK_API LONG KLInsertFoodstuff(const CFK* protocol, const CFK* food, const CFK* predecessor) {
  return win::GuardExport(kBrunokModule, __func__, kWriteFailed,
                          [&] { return protocol && food ? InsertFoodstuff(*protocol, *food, predecessor) : kDone; });
}

BRUNOK_API LONG KLDeleteSomeLM(HWND, const CFK* protocol, LONG, CPointerArray* entries, CFK* selection) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return protocol && entries ? DeleteSomeLM(*protocol, *entries, selection) : 1;
  });
}

BRUNOK_API LONG KLDeleteFoodstuff(const CFK* protocol, const CFK* food) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return protocol && food ? DeleteFoodstuff(*protocol, *food) : LONG{1}; });
}
