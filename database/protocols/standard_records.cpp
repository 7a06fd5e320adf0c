// The standard protocols themselves for the standard-record dialog: listed, created, renamed, copied and
// deleted with their positions, and the sessions that refer to one tested or carried to a new name. Every
// change is one unit of work, so a failure leaves the protocols and sessions as they were.

#include <memory>
#include <vector>

#include "brunok/protocols.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/ansi_literal.h"
#include "protocols/entry_list.h"
#include "protocols/standard_table.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/trace.h"

namespace {

// Maintains the standard protocols and the references sessions hold to them. A list entry carries
// two keys: the stored one finds the existing row, the current one says what is to be written.
// Modify uses them to change the protocol row and, through CopyPositions, the positions keyed by
// it. NotInUse works on the sessions instead and either tests for a reference or redirects all of
// them. Changes run inside a write unit whose Commit is the last step, after the cursors are
// closed.
constexpr LONG kProviderTable = 100006;
constexpr LONG kPlanIndexText = 10600000;
constexpr LONG kIndexSwitchFailed = 52;

// The values are distinct bits, but Modify compares them for equality: a combination such as 3 is
// refused.
enum Operation : LONG { kRename = 1, kDelete = 2, kInsert = 4, kCopy = 8 };

// Only layout mode 2 takes type and provider from the row; otherwise the key is made from the name
// with type 'g'.
CFK KeyOfPlanRow(const CStddPlanRec& row) {
  if (row.GetLayoutMode() == 2) return ProtocolKeyOf(row);
  return CFK(row.Ident.c_str(), 'g');
}

CPointerArray* GetList(CPointerArray* previous, LONG* layout) {
  CStddPlanRec plans(0);
  // Reported before the open check, so the caller gets the layout even when the list cannot be
  // read.
  if (layout) *layout = plans.GetLayoutMode();
  // Without a row to list, the previous list is returned untouched. It is deleted only after this
  // point, so the caller must go on with the returned pointer alone.
  if (!plans.IsOpen() || plans.IsEmpty() || !plans.First()) return previous;
  DeleteEntryList<StddRecordEntry>(previous);
  EntryList<StddRecordEntry> list;
  do {
    auto entry = std::make_unique<StddRecordEntry>();
    // Both keys start out equal; a rename is a CurrentKey that differs from StoredKey.
    entry->StoredKey = entry->CurrentKey = KeyOfPlanRow(plans);
    list.Add(std::move(entry));
  } while (plans.Next());
  return list.HandOut();
}

// The category of the key's provider, made when missing: user providers are those up to "99".
BOOL EnsureProvider(const CFK& key) {
  CProviderRec providers(1);
  if (!providers.IsOpen()) return 0;
  const CString type(key.GetTypeChar()), provider = key.GetProvider();
  if (providers.FindKey2(type.c_str(), provider.c_str())) return 1;
  providers.FKType = type;
  providers.FKProvider = provider;
  // Compares the first two characters as text: "07" and "99" count as user, "A1" as protected
  // because 'A' sorts after '9'.
  const bool user = std::strncmp(provider.c_str(), "99", 2) <= 0;
  providers.ProviderName = CString("Stdd-Protokoll-Provider") + (user ? " für User"_ansi : " für Protected"_ansi);
  return providers.Insert();
}

// Sets the key columns only; the other columns of the record keep what they hold, which the copy
// in Modify relies on.
void SetPlanColumns(CStddPlanRec& row, const ProtocolParts& protocol) {
  if (row.GetLayoutMode() == 2) {
    row.FKType = protocol.type;
    row.FKProvider = protocol.provider;
  }
  row.Ident = protocol.name;
}

// Positions carried to a renamed protocol keep everything; a copy leaves columns 12 and 13 blank.
BOOL CopyPositions(const ProtocolParts& from, const ProtocolParts& to, bool move) {
  // Holds every column that is carried over, because a rename deletes the source rows before the
  // new ones are inserted.
  struct Copied {
    SHORT order;
    KeyParts food;
    CString min_formula, max_formula, text12;
    double value13;
    BOOL value13_blank;
    LONG serving, name_number;
  };
  std::vector<Copied> copied;
  {
    // The scope closes the reader before the writer opens.
    CStddPosRec reader(0);
    if (!reader.IsOpen() || !RangeOnProtocol(reader, from)) return 0;
    if (!reader.IsEmpty() && reader.First()) do {
        copied.push_back({reader.Position, FoodColumnsOf(reader), reader.FormulaB, reader.FormulaA, reader.Text12,
                          reader.Wert13, reader.m_wert13_blank, reader.SvlNumber, reader.NameNumber});
      } while (reader.Next());
  }
  CStddPosRec writer(1);
  if (!writer.IsOpen()) return 0;
  // Only a rename removes the old rows. With nothing copied there is nothing to delete, and the
  // step is skipped.
  if (move && !copied.empty() && (!RangeOnProtocol(writer, from) || !writer.DeleteAll())) return 0;
  // After the delete the range still covers the old protocol; it is lifted before rows with the
  // new key are inserted.
  writer.ResetRange();
  for (const Copied& c : copied) {
    SetProtocolColumns(writer, to);
    writer.Position = c.order;
    SetFoodColumns(writer, c.food);
    writer.FormulaB = c.min_formula;
    writer.FormulaA = c.max_formula;
    writer.Text12 = move ? c.text12 : CString();
    writer.Wert13 = move ? c.value13 : 0;
    // The blank flag is a column state of its own: a copy stores 0 and marks it blank, a rename
    // keeps the flag as read.
    writer.m_wert13_blank = move ? c.value13_blank : 1;
    writer.SvlNumber = c.serving;
    writer.NameNumber = c.name_number;
    if (!writer.Insert()) return 0;
  }
  return 1;
}

BOOL Modify(LONG code, const StddRecordEntry& entry) {
  if (code != kRename && code != kDelete && code != kInsert && code != kCopy) return 0;
  const ProtocolParts stored = ProtocolParts::Of(entry.StoredKey), current = ProtocolParts::Of(entry.CurrentKey);
  CWriteUnit unit({kProviderTable, kStddPlanTable, kStddPosTable});
  if (!unit.IsOpen()) return 0;
  // Happens inside the unit, so a category made here is not kept if a later step fails. A delete
  // needs no provider.
  if (code != kDelete && !EnsureProvider(entry.CurrentKey)) return 0;
  {
    CStddPlanRec plans(1);
    if (!plans.IsOpen()) return 0;
    // Puts the record on the stored protocol, which rename, delete and copy then work on. A plain
    // insert has no source row.
    if (code != kInsert && !FindProtocol(plans, stored)) return 0;
    switch (code) {
      case kRename: {
        SetPlanColumns(plans, current);
        if (!plans.Modify()) return 0;
        // The positions are keyed by the protocol: they go with it, or the protocol would be empty.
        const bool same =
            stored.type == current.type && stored.provider == current.provider && stored.name == current.name;
        // With an unchanged key the move is skipped; it would only delete the positions and insert
        // the same ones again.
        if (!same && !CopyPositions(stored, current, true)) return 0;
        break;
      }
      case kDelete: {
        CStddPosRec positions(1);
        if (!positions.IsOpen() || !RangeOnProtocol(positions, stored)) return 0;
        // Positions go before their protocol row; a protocol without any skips DeleteAll and is
        // still deleted.
        if (!positions.IsEmpty() && !positions.DeleteAll()) return 0;
        if (!plans.Delete()) return 0;
        break;
      }
      case kInsert:
      case kCopy:
        SetPlanColumns(plans, current);
        // For a copy the record still holds the source's text, so it is emptied before the insert.
        plans.Text4.Empty();
        if (!plans.Insert()) return 0;
        if (code == kCopy && !CopyPositions(stored, current, false)) return 0;
        break;
    }
  }
  return unit.Commit();
}

// The name is both lower and upper bound, which narrows the range to the sessions of exactly this
// protocol.
BOOL SessionsRange(CSitzungRec& sessions, const ProtocolParts& protocol) {
  return sessions.SetRange3(protocol.type.c_str(), protocol.provider.c_str(), protocol.name.c_str(),
                            protocol.name.c_str());
}

// With replace 0 the result 1 means that no session refers to the protocol, and 0 that one does or
// the test failed. With replace set, 1 means that the references were rewritten and committed.
LONG NotInUse(const StddRecordEntry& entry, CFK* owner, LONG replace) {
  const ProtocolParts stored = ProtocolParts::Of(entry.StoredKey);
  CWriteUnit unit({kSitzungTable});
  // The test alone writes nothing, so an unopened unit stops only the replacement.
  if (replace && !unit.IsOpen()) return 0;
  std::vector<CFK> using_sessions;
  {
    CSitzungRec sessions(0);
    const char* index = T(kPlanIndexText);
    // Both the key search and the range below go by protocol type, provider and name, so this
    // index has to be active first.
    if (!sessions.IsOpen() || !sessions.SwitchIndex(index, nullptr)) {
      E1(kBrunokModule, "StddNotInUse", kIndexSwitchFailed, index);
      return 0;
    }
    if (!replace) {
      if (!sessions.FindKey3(stored.type.c_str(), stored.provider.c_str(), stored.name.c_str())) return 1;
      // Names the client of the first session found; the session number is not part of the key.
      if (owner)
        owner->SetPartsChecked(sessions.FKType.c_str(), sessions.FKProvider.c_str(), sessions.Kunden_Nr.c_str(),
                               nullptr);
      return 0;
    }
    // The sessions are collected first: each one updated leaves the range.
    if (!SessionsRange(sessions, stored) || sessions.IsEmpty() || !sessions.First()) return 0;
    do {
      using_sessions.push_back(
          ClientParts{sessions.FKType, sessions.FKProvider, sessions.Kunden_Nr, ""}.SessionKey(sessions.Sitzungs_Nr));
    } while (sessions.Next());
  }
  const ProtocolParts current = ProtocolParts::Of(entry.CurrentKey);
  // A current key without a name detaches the sessions: the three columns get blanks, not empty
  // strings.
  const bool cleared = entry.CurrentKey.IsIdentEmpty();
  CSitzungRec sessions(1);
  if (!sessions.IsOpen()) return 0;
  for (const CFK& key : using_sessions) {
    // Each session is found by its own key, so the loop does not depend on the range its update
    // would change.
    if (!ClientParts::Of(key).FindSessionIn(sessions)) return 0;
    sessions.StddFKType = cleared ? " " : current.type;
    sessions.StddFKProvider = cleared ? "  " : current.provider;
    sessions.StddName = cleared ? " " : current.name;
    if (!sessions.Modify()) return 0;
  }
  // Closed explicitly because this cursor would otherwise stay open until after the commit.
  sessions.Close();
  return unit.Commit();
}

}  // namespace

BRUNOK_API CPointerArray* BrunokStddGetList(CPointerArray* previous, LONG* layout) {
  win::Trace(kBrunokModule, "BrunokStddGetList:begin");
  CPointerArray* list = win::GuardExport(kBrunokModule, __func__, previous, [&] { return GetList(previous, layout); });
  win::Trace(kBrunokModule, "BrunokStddGetList:end");
  return list;
}

BRUNOK_API LONG BrunokStddRemoveList(CPointerArray* list) {
  win::Trace(kBrunokModule, "BrunokStddRemoveList:begin");
  win::GuardExport(kBrunokModule, __func__, [&] { DeleteEntryList<StddRecordEntry>(list); });
  win::Trace(kBrunokModule, "BrunokStddRemoveList:end");
  return 0;
}

BRUNOK_API LONG BrunokStddModifyList(LONG code, StddRecordEntry* entry) {
  win::Trace(kBrunokModule, "BrunokStddModifyList:begin");
  // A null entry gives 0, the same result as a failed change.
  const LONG result =
      win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG { return entry ? Modify(code, *entry) : 0; });
  win::Trace(kBrunokModule, "BrunokStddModifyList:end");
  return result;
}

BRUNOK_API LONG BrunokStddNotInUse(StddRecordEntry* entry, CFK* owner, LONG replace) {
  win::Trace(kBrunokModule, "BrunokStddNotInUse:begin");
  const LONG result = win::GuardExport(kBrunokModule, __func__, LONG{0},
                                       [&]() -> LONG { return entry ? NotInUse(*entry, owner, replace) : 0; });
  win::Trace(kBrunokModule, "BrunokStddNotInUse:end");
  return result;
}
