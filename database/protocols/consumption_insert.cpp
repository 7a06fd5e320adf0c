// Foodstuffs inserted into a consumption protocol: after the current row, or in the order of the
// session's standard protocol with the others at the end. A rebuild (the session's rows deleted, the new
// list written) is one unit of work, so a failure leaves the protocol as it was.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "brunok/consumption.h"
#include "common/key/foodstuff_key.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "protocols/consumption_limits.h"
#include "protocols/consumption_table.h"
#include "records/client_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/trace.h"

namespace {

// The result when nothing was inserted, both if every foodstuff is already in the protocol and if
// a step failed.
constexpr LONG kNothingNew = 220;
constexpr LONG kPlanIndexText = 600003;

struct StandardPosition {
  SHORT order = 0;
  CString min_formula, max_formula;
  LONG serving = 0, name_number = 0;
};

// The positions of the session's standard protocol, found by the protocol's and the foodstuff's keys.
class StandardPositions {
 public:
  // A null protocol leaves the object empty, and so does a table that cannot be opened or switched
  // to its index, though that also shows a message. Find then answers false, and the insertion
  // goes on as if no foodstuff belonged to the standard protocol.
  StandardPositions(const CFK* protocol, const char* switch_failure) {
    if (!protocol) return;
    plan_type_ = CString(protocol->GetTypeChar());
    plan_provider_ = protocol->GetProvider();
    plan_ident_ = protocol->GetNameSuffix();
    positions_ = std::make_unique<CStddPosRec>(0);
    if (!positions_->IsOpen() || !positions_->SwitchIndex(T(kPlanIndexText), nullptr)) {
      ShowProtocolMessage(switch_failure);
      positions_.reset();
    }
  }
  bool Given() const { return !plan_type_.IsEmpty(); }

  bool Find(const CFK& food, StandardPosition& out) {
    if (!positions_) return false;
    const KeyParts p = PartsOf(food);
    // Layout 2 needs all three protocol parts and all five foodstuff parts. Otherwise the
    // protocol's ident with the foodstuff's art, gruppe and ident is enough, and type and provider
    // play no part.
    const BOOL found =
        positions_->GetLayoutMode() == 2
            ? positions_->FindKey8(plan_type_.c_str(), plan_provider_.c_str(), plan_ident_.c_str(), p.type.c_str(),
                                   p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str())
            : positions_->FindKey4(plan_ident_.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str());
    if (!found) return false;
    out = {positions_->Position, positions_->FormulaB, positions_->FormulaA, positions_->SvlNumber,
           positions_->NameNumber};
    return true;
  }

 private:
  CString plan_type_, plan_provider_, plan_ident_;
  std::unique_ptr<CStddPosRec> positions_;
};

// The formulas have to be in the record first, because RecalcEntryMinMax reads them from there and
// evaluates them with an actual amount of 0.
void TakeFormulas(VerzehrDatenSatz& record, const StandardPosition& position, const CFK& food) {
  CopyFormula(record.MinimumFormula, position.min_formula, food);
  CopyFormula(record.MaximumFormula, position.max_formula, food);
  RecalcEntryMinMax(record);
}

// The records the library makes for new foodstuffs, freed when the insertion returns.
class NewRecords {
 public:
  // With own null, serving and unit keep what the record's constructor gave them; the name number
  // is left to the caller. The reference stays valid while more records are made, since a growing
  // vector moves only the pointers.
  VerzehrDatenSatz& Make(const VerzehrDatenSatz* own, bool with_unit) {
    records_.push_back(std::make_unique<VerzehrDatenSatz>());
    VerzehrDatenSatz& record = *records_.back();
    // No minimum or maximum until a formula gives one: a maximum of 0 g would hold the optimisation at 0.
    record.MinimumBlank = record.MaximumBlank = 1;
    if (own) {
      record.ServingNumber = own->ServingNumber;
      if (with_unit) record.UnitNumber = own->UnitNumber;
    }
    return record;
  }

 private:
  std::vector<std::unique_ptr<VerzehrDatenSatz>> records_;
};

const LMEntry& EntryAt(const CPointerArray& list, int i) { return *static_cast<const LMEntry*>(list.GetAt(i)); }

int CompareEntryWithKey(void* element, void* key) {
  return CompareKeyTexts(static_cast<LMEntry*>(element)->Key, *static_cast<const CFK*>(key));
}

// Writes through the const pointers into the records of the caller's current list as well, so it
// runs only after a successful rewrite; otherwise a failed insertion would leave changed flags
// behind.
void MarkUsed(const std::vector<RowToWrite>& rows) {
  for (const RowToWrite& row : rows)
    if (row.values) const_cast<VerzehrDatenSatz*>(row.values)->Used = 1;
}

// Starts as "nothing new", so success has to be set explicitly. formulas_taken tells
// InsertSomeFoodstuffC to clear the session's marks.
struct Outcome {
  LONG result = kNothingNew;
  bool formulas_taken = false;
};

// Builds the whole new list: current rows up to the position, new foodstuffs in the order of
// added, then the remaining current rows. With current rows A, B, C, position B and added B, X,
// the result is A, B, X, C, and B is reported in already_present.
Outcome InsertAfterRow(const ClientParts& session, StandardPositions& standard, const CFK& position_key,
                       const CPointerArray& current, const CPointerArray& added, CFK* already_present,
                       CFK* last_inserted) {
  struct Working {
    CFK key;
    int place;
    VerzehrDatenSatz* record;
    bool present = false;
  };
  NewRecords records;
  std::vector<Working> working;
  for (int i = 0; i < added.GetCount(); ++i) {
    const LMEntry& entry = EntryAt(added, i);
    working.push_back({entry.Key, i + 1, &records.Make(entry.Values, true)});
  }
  // leading counts the current rows that stay in front. An unset position key gives 0, so new
  // foodstuffs come first; a set key that matches no row leaves the full count, so they go to the
  // end.
  const bool position_set = IsKeySet(position_key);
  int leading = position_set ? current.GetCount() : 0;
  for (int i = 0; i < current.GetCount(); ++i) {
    const LMEntry& row = EntryAt(current, i);
    for (Working& w : working)
      if (w.key == row.Key) w.present = true;
    if (position_set && leading == current.GetCount() && row.Key == position_key) leading = i + 1;
  }
  std::vector<RowToWrite> rows;
  for (int i = 0; i < leading; ++i) rows.push_back({EntryAt(current, i).Key, EntryAt(current, i).Values});
  Outcome outcome;
  const CFK* inserted = nullptr;
  const CFK* present = nullptr;
  for (const Working& w : working) {
    if (w.present) {
      present = &w.key;
      continue;
    }
    StandardPosition p;
    if (standard.Find(w.key, p)) {
      TakeFormulas(*w.record, p, w.key);
      outcome.formulas_taken = true;
    }
    rows.push_back({w.key, w.record});
    inserted = &w.key;
  }
  // Written before the rewrite, so the caller learns of a present foodstuff even when nothing is
  // inserted. Unlike in the other two ways of inserting, it also stays set after a success.
  if (present && already_present) *already_present = *present;
  for (int i = leading; i < current.GetCount(); ++i)
    rows.push_back({EntryAt(current, i).Key, EntryAt(current, i).Values});
  // Only an insertion is a step to undo: with nothing new the protocol stays as it is.
  if (!inserted) return {kNothingNew, false};
  if (!RewriteProtocol(session, rows, {},
                       {nullptr, "InsertSomeLMPerhapsWithStddplanCNORF::Fehler beim Einfügen."_ansi}))
    return {kNothingNew, false};
  MarkUsed(rows);
  if (last_inserted) *last_inserted = *inserted;
  outcome.result = 0;
  return outcome;
}

// Without a standard protocol the new foodstuffs go to the end, after the last order number.
LONG AppendAtEnd(const ClientParts& session, const CPointerArray& current, const CPointerArray& added,
                 CFK* already_present, CFK* last_inserted) {
  std::vector<const LMEntry*> working;
  for (int i = 0; i < added.GetCount(); ++i) {
    const LMEntry& entry = EntryAt(added, i);
    // The binary search needs current sorted in the order of CompareKeyTexts; the other two
    // insertions compare row by row and do not.
    if (current.BinarySearch(CompareEntryWithKey, const_cast<CFK*>(&entry.Key)) >= 0) {
      if (already_present) *already_present = entry.Key;
    } else {
      working.push_back(&entry);
    }
  }
  if (working.empty()) return kNothingNew;
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return kNothingNew;
  {
    CVerzehrRec rows(1);
    if (!rows.IsOpen() || !UseOrderIndex(rows) || !RangeOnSession(rows, session)) {
      ShowProtocolMessage("InsertSomeLMPerhapsWithStddplanCRF::SetRange does not work.");
      return kNothingNew;
    }
    // Under the order index and the session's range, Last is the row with the highest order
    // number. If that is 7, two new foodstuffs get 8 and 9; in an empty session they get 1 and 2.
    SHORT base = rows.Last() ? rows.Position : 0;
    for (const LMEntry* entry : working) {
      VerzehrDatenSatz values;
      values.MinimumBlank = values.MaximumBlank = 1;
      if (entry->Values) {
        values.ServingNumber = entry->Values->ServingNumber;
        values.UnitNumber = entry->Values->UnitNumber;
        values.NameNumber = entry->Values->NameNumber;
      }
      FillRow(rows, session, {entry->Key, &values}, ++base);
      if (!rows.Insert()) {
        ShowProtocolMessage("InsertSomeLMPerhapsWithStddplanCRF::Fehler beim Einfügen."_ansi);
        return kNothingNew;
      }
    }
  }
  if (!unit.Commit()) return kNothingNew;
  // Replaces a key noted during the search, so the caller sees a present foodstuff only if nothing
  // was inserted.
  if (already_present) *already_present = CFK(nullptr, 'b');
  if (last_inserted) *last_inserted = working.back()->Key;
  return 0;
}

// Puts current and new foodstuffs of the standard protocol first, by their order there, then the
// other current rows in their own order, then the new foodstuffs outside it. If the standard has A
// 1, B 2, C 3, the current rows are C, X and the added ones B, Y, the result is B, C, X, Y.
Outcome InsertInStandardOrder(const ClientParts& session, StandardPositions& standard, const CPointerArray& current,
                              const CPointerArray& added, CFK* already_present, CFK* last_inserted, LONG take_values) {
  struct Working {
    CFK key;
    LONG order;
    const VerzehrDatenSatz* values;
    bool present = false;
    bool is_new = false;
  };
  NewRecords records;
  std::vector<Working> in_standard, outside;  // lists S and N
  Outcome outcome;
  for (int i = 0; i < added.GetCount(); ++i) {
    const LMEntry& entry = EntryAt(added, i);
    StandardPosition p;
    if (standard.Find(entry.Key, p)) {
      // With take_values set and values given, the entry's own serving, unit and name are used.
      // Otherwise serving and name come from the standard position and the unit keeps its default.
      // The formulas come from the standard position either way.
      const bool own = take_values && entry.Values;
      VerzehrDatenSatz& record = records.Make(own ? entry.Values : nullptr, own);
      if (own) {
        record.NameNumber = entry.Values->NameNumber;
      } else {
        record.ServingNumber = p.serving;
        record.NameNumber = p.name_number;
      }
      TakeFormulas(record, p, entry.Key);
      outcome.formulas_taken = true;
      in_standard.push_back({entry.Key, p.order, &record, false, true});
    } else {
      VerzehrDatenSatz& record = records.Make(entry.Values, true);
      if (entry.Values) record.NameNumber = entry.Values->NameNumber;
      outside.push_back({entry.Key, static_cast<LONG>(outside.size()) + 1, &record, false, true});
    }
  }
  std::vector<Working> placed, others;  // lists P and Q
  LONG present_order = -1;
  const auto mark = [&](std::vector<Working>& list, const CFK& key, LONG order) {
    for (Working& w : list)
      if (w.key == key) {
        w.present = true;
        if (order > present_order) {
          present_order = order;
          if (already_present) *already_present = key;
        }
      }
  };
  for (int i = 0; i < current.GetCount(); ++i) {
    const LMEntry& row = EntryAt(current, i);
    StandardPosition p;
    if (standard.Find(row.Key, p)) {
      // Takes the order from the standard protocol, not from the row, so existing rows are
      // rearranged too.
      placed.push_back({row.Key, p.order, row.Values});
      mark(in_standard, row.Key, p.order);
    } else {
      others.push_back({row.Key, row.Order, row.Values});
      mark(outside, row.Key, row.Order);
    }
  }
  // Points to keys in in_standard and outside, which no longer change. A pointer into placed would
  // go wrong, because push_back and the sort move its elements.
  const CFK* inserted = nullptr;
  LONG inserted_order = -1;
  const auto appended = [&](const Working& w, LONG order) {
    if (order > inserted_order) {
      inserted_order = order;
      inserted = &w.key;
    }
  };
  for (const Working& w : in_standard)
    if (!w.present) {
      placed.push_back(w);
      appended(w, w.order);
    }
  const auto by_order = [](const Working& a, const Working& b) { return a.order < b.order; };
  // Stable, so at equal order numbers a current row stays ahead of a new foodstuff, which joined
  // placed later.
  std::stable_sort(placed.begin(), placed.end(), by_order);
  std::stable_sort(others.begin(), others.end(), by_order);
  // Counts on from the last standard order to rank the new foodstuffs outside it. If placed ends
  // at 12 and three others follow, next is 15 and the first of them gets 16. That is above each
  // order in placed, so such a foodstuff wins as last_inserted.
  LONG next = placed.empty() ? 0 : placed.back().order;
  std::vector<RowToWrite> rows;
  for (const Working& w : placed) rows.push_back({w.key, w.values});
  for (const Working& w : others) {
    rows.push_back({w.key, w.values});
    ++next;
  }
  // New foodstuffs outside the standard protocol follow with the defaults and their own serving and name.
  std::vector<std::unique_ptr<VerzehrDatenSatz>> defaults;
  for (const Working& w : outside)
    if (!w.present) {
      defaults.push_back(std::make_unique<VerzehrDatenSatz>());
      VerzehrDatenSatz& d = *defaults.back();
      d.MinimumBlank = d.MaximumBlank = 1;
      d.ServingNumber = w.values->ServingNumber;
      d.UnitNumber = w.values->UnitNumber;
      d.NameNumber = w.values->NameNumber;
      rows.push_back({w.key, &d});
      appended(w, ++next);
    }
  // The sorted list is dropped here, so a protocol with nothing new keeps its order even where it
  // differs from the standard.
  if (!inserted) return {kNothingNew, false};
  if (!RewriteProtocol(session, rows, {},
                       {"InsertSomeLMPerhapsWithStddplanCRF::SetRange does not work.",
                        "InsertSomeLMPerhapsWithStddplanCRF::Fehler beim Einfügen."_ansi}))
    return {kNothingNew, false};
  MarkUsed(rows);
  if (already_present) *already_present = CFK(nullptr, 'b');
  if (last_inserted) *last_inserted = *inserted;
  outcome.result = 0;
  return outcome;
}

// Chooses the way of inserting. position_key wins over standard_key, which then only supplies
// formulas; standard_key alone also decides the order; with neither, the foodstuffs are appended.
// A result other than 0 returns before the commit of the unit opened here.
LONG InsertSomeFoodstuffC(const CFK& key, const CFK* standard_key, const CFK* position_key,
                          const CPointerArray& current, const CPointerArray& added, CFK* already_present,
                          CFK* last_inserted, LONG take_values) {
  if (added.GetCount() == 0) return 0;
  const ClientParts session = ClientParts::Of(key);
  // The session's mark update joins the rebuild, so that both are kept or neither.
  CWriteUnit unit({kVerzehrTable, kSitzungTable});
  if (!unit.IsOpen()) return kNothingNew;
  Outcome outcome;
  if (position_key) {
    StandardPositions standard(standard_key,
                               "InsertSomeLMPerhapsWithStddplanCNORF::pStddPos->SwitchIndex( 600003 ) failed");
    outcome = InsertAfterRow(session, standard, *position_key, current, added, already_present, last_inserted);
  } else if (standard_key) {
    StandardPositions standard(standard_key,
                               "InsertSomeLMPerhapsWithStddplanCRF::pStddPos->SwitchIndex( 600003 ) failed.");
    outcome = InsertInStandardOrder(session, standard, current, added, already_present, last_inserted, take_values);
  } else {
    outcome.result = AppendAtEnd(session, current, added, already_present, last_inserted);
  }
  if (outcome.result != 0) return outcome.result;
  // The formulas gave limits again, so the marks that minimum and maximum were removed are
  // cleared, before Commit so that they belong to the same unit.
  if (outcome.formulas_taken && !UpdateMinMaxFlags(key, 0, 0)) return kNothingNew;
  return unit.Commit() ? 0 : kNothingNew;
}

}  // namespace

BRUNOK_API LONG KLInsertSomeFoodstuffC(HWND, const CFK* session, const CFK* standard_protocol, const CFK* position,
                                       CPointerArray* current, CPointerArray* added, CFK* already_present,
                                       CFK* last_inserted, LONG take_values) {
  return win::GuardExport(kBrunokModule, __func__, kNothingNew, [&]() -> LONG {
    // A missing session or list counts as nothing to do and gives 0, like an empty added list.
    if (!session || !current || !added) return 0;
    return InsertSomeFoodstuffC(*session, standard_protocol, position, *current, *added, already_present, last_inserted,
                                take_values);
  });
}
