// Sessions created, deleted, renumbered, copied and moved, and filled from the optimisation result. Each
// operation is one unit of work: a failure leaves no consumption record or measured value under a
// session that does not exist, which the next session of that number would inherit.

#include "brunok/sessions.h"

#include <cstring>
#include <type_traits>

#include "clients/client_copy.h"
#include "clients/client_name.h"
#include "clients/client_operations.h"
#include "clients/session_operations.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "framework/cstring.h"
#include "nutrients/amount_formula.h"
#include "plans/plan_item_cache.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr LONG kErgVerzTable = 10102002;

// The session is passed as both lower and upper end, which narrows the range to this one session.
BOOL RangeOnSession(CBDETCursor& rows, const ClientParts& s) {
  return rows.SetRangeOnKeys5(s.type.c_str(), s.provider.c_str(), s.number.c_str(), s.session.c_str(),
                              s.session.c_str());
}

// A client table that cannot be opened also gives 0, so callers stop in that case too.
BOOL ClientExists(const ClientParts& client) {
  CKundeRec clients(0);
  return clients.IsOpen() && client.FindIn(clients);
}

// The overloads share one name so that RekeySessionRows can work on any of the three records,
// whose key columns are named differently. In this record FKType and FKProvider belong to the
// food, so the session's key goes into the Owner columns.
void SetSessionOwner(CVerzehrRec& row, const ClientParts& s) {
  row.OwnerType = s.type;
  row.OwnerProvider = s.provider;
  row.OwnerNumber = s.number;
  row.OwnerSession = s.session;
}
void SetSessionOwner(CSitzungRec& row, const ClientParts& s) {
  row.FKType = s.type;
  row.FKProvider = s.provider;
  row.Kunden_Nr = s.number;
  row.Sitzungs_Nr = s.session;
}
void SetSessionOwner(CZIndiDatRec& row, const ClientParts& s) {
  row.FKType = s.type;
  row.FKProvider = s.provider;
  row.ClientNumber = s.number;
  row.SessionPart = s.session;
}

// Deletes the session's rows from the last one on, a progress step before each when given.
template <typename Rec>
BOOL DeleteSessionRows(const ClientParts& session, CopyProgress* progress) {
  Rec rows(1);
  if (!rows.IsOpen() || !RangeOnSession(rows, session)) return 0;
  // A session without rows counts as successfully deleted; callers treat 0 as a failure of the
  // whole operation.
  if (rows.IsEmpty()) return 1;
  if (!rows.Last()) return 0;
  while (!rows.IsEmpty()) {
    // Step takes a consumption record, so the call must not be compiled for other record types. It
    // comes before Delete because its text is read from the row.
    if constexpr (std::is_same_v<Rec, CVerzehrRec>)
      if (progress) progress->Step(&rows);
    // The loop ends only when the range is empty, so a failed delete has to leave it here or it
    // would repeat forever.
    if (!rows.Delete()) return 0;
  }
  return 1;
}

// Gives every row of the session the other session's key.
template <typename Rec>
BOOL RekeySessionRows(const ClientParts& from, const ClientParts& to) {
  Rec rows(1);
  if (!rows.IsOpen() || !RangeOnSession(rows, from)) return 0;
  // Each changed row leaves the old key, so the next one is searched afresh instead of stepped to.
  // The loop ends when no row has the old key; from and to must therefore differ, or the same row
  // would be found again and again.
  while (from.FindSessionIn(rows)) {
    SetSessionOwner(rows, to);
    if (!rows.Modify()) return 0;
  }
  return 1;
}

// The measured values go to the other session, with the selections of their categories that the other
// client lacks, so that they stay shown there.
BOOL MoveMeasuredValues(const ClientParts& from, const ClientParts& to) {
  {
    // The selections are handled before the values are rekeyed, since afterwards the range of the
    // old session would be empty. The block also closes both cursors before RekeySessionRows opens
    // its own on the values.
    CZIndiDatRec values(0);
    CZIndiSelRec selections(1);
    if (!values.IsOpen() || !selections.IsOpen() || !RangeOnSession(values, from)) return 0;
    for (BOOL more = values.First(); more; more = values.Next()) {
      const char* category = values.Category.c_str();
      // Several values may share a category: the first one inserts the selection, the next ones
      // find it here and go on.
      if (selections.FindKey4(to.type.c_str(), to.provider.c_str(), to.number.c_str(), category)) continue;
      // This look-up must come last before the insert: it loads the old client's selection, of
      // which just the client columns are then changed. The old client keeps its own row.
      if (!selections.FindKey4(from.type.c_str(), from.provider.c_str(), from.number.c_str(), category)) continue;
      selections.FKType = to.type;
      selections.FKProvider = to.provider;
      selections.ClientNumber = to.number;
      if (!selections.Insert()) return 0;
    }
    // Next returns 0 at the end and also on a read error; without this check a broken read would
    // pass for a complete one.
    if (values.ReadFailed()) return 0;
  }
  return RekeySessionRows<CZIndiDatRec>(from, to);
}

// The dependent rows go before the session row. A missing session row is no failure, so entries
// left without one can still be cleared. Every early return leaves the unit uncommitted.
LONG DeleteSession(const ClientParts& session, CopyProgress* progress) {
  if (!ClientExists(session)) return 0;
  CWriteUnit unit({kSitzungTable, kVerzehrTable, kZIndiDatTable});
  if (!unit.IsOpen()) return 0;
  if (!DeleteSessionRows<CVerzehrRec>(session, progress) || !DeleteSessionRows<CZIndiDatRec>(session, nullptr))
    return 0;
  {
    CSitzungRec row(1);
    if (!row.IsOpen()) return 0;
    if (session.FindSessionIn(row) && !row.Delete()) return 0;
  }
  // Registered for the commit, so that the cached plan stays when the unit fails.
  plan_cache::RemoveSessionOnCommit(session.SessionKey(session.session));
  return unit.Commit();
}

// The key names the client on entry and the new session on success; on failure it is left
// unchanged.
LONG NewSession(CFK& key) {
  ClientParts client = ClientParts::Of(key);
  if (!ClientExists(client)) return 0;
  CWriteUnit unit({kSitzungTable});
  if (!unit.IsOpen()) return 0;
  SessionTemplate values;
  CSitzungRec row(1);
  if (!row.IsOpen() || !client.RangeOn(row)) return 0;
  client.session = NextSessionNumber(client, row, values);
  // The range served the number search. It is lifted before the last check that the number is free
  // and before the row is filled anew.
  if (client.session.IsEmpty() || !row.ResetRange() || client.FindSessionIn(row)) return 0;
  const CFK made = client.SessionKey(client.session);
  row.InitNew(made);
  // InitNew comes first, since the template overwrites its initial values. The sex taken over here
  // is replaced below by the one that belongs to the key's type.
  values.GiveToSession(row);
  const char type = key.GetTypeChar();
  if (type == 'C' || type == 'F') row.Text6 = T(type == 'C' ? 8000034 : 8000033);
  row.Wert24 = SexCodeOfType(type);
  row.m_wert24_blank = 0;
  if (!row.Insert() || !unit.Commit()) return 0;
  key = made;
  return 1;
}

LONG ChangeSession(const ClientParts& from, const ClientParts& to) {
  CWriteUnit unit({kSitzungTable, kVerzehrTable, kZIndiDatTable, kZIndiSelTable});
  if (!unit.IsOpen()) return 0;
  {
    // Refuses a number already in use; otherwise the rows of two sessions would be mixed under one
    // key.
    CSitzungRec taken(0);
    if (!taken.IsOpen() || to.FindSessionIn(taken)) return 0;
  }
  if (!RekeySessionRows<CVerzehrRec>(from, to) || !MoveMeasuredValues(from, to) ||
      !RekeySessionRows<CSitzungRec>(from, to))
    return 0;
  plan_cache::MoveSessionOnCommit(from.SessionKey(from.session), to.SessionKey(to.session));
  return unit.Commit();
}

// The session number a copy goes to, written into the target parts; 0 when none can be formed.
BOOL ChooseCopyNumber(const ClientParts& from, ClientParts& to, LONG as_first, CFK& stdd) {
  // A copy as first session goes to "0001" even if that exists; CopySession then modifies the row
  // instead of inserting one. The source's Stdd key is handed back through stdd, which stays unset
  // when the source is not found.
  if (as_first) {
    to.session = "0001";
    CSitzungRec source(0);
    if (source.IsOpen() && from.FindSessionIn(source))
      stdd.SetPartsChecked(source.StddFKType, source.StddFKProvider, source.StddName, "    ");
    return 1;
  }
  CSitzungRec sessions(0);
  if (!sessions.IsOpen() || !to.RangeOn(sessions)) return 0;
  if (sessions.IsEmpty() || !sessions.Last()) {
    to.session = "0001";
    return 1;
  }
  char number[8] = {};
  std::strncpy(number, sessions.Sitzungs_Nr.c_str(), 4);
  // Unlike NextSessionNumber this tries just the number after the last one and does not look for
  // gaps: if it cannot be counted up, the copy fails.
  if (!KTAlpha_Hochzaehlen(number, 4)) return 0;
  to.session = number;
  return 1;
}

BOOL CopyConsumption(const ClientParts& from, const ClientParts& to, CopyProgress* progress) {
  // A session copied over another keeps none of the other's entries, also when the source has none.
  if (!DeleteSessionRows<CVerzehrRec>(to, nullptr)) return 0;
  CVerzehrRec source(0);
  CVerzehrRec target(1);
  if (!source.IsOpen() || !target.IsOpen() || !RangeOnSession(source, from)) return 0;
  // One target record serves all inserts, so owner and values are set anew for each row. Progress
  // steps once per inserted entry; the deletion above is not counted.
  for (BOOL more = source.First(); more; more = source.Next()) {
    SetSessionOwner(target, to);
    CopyConsumptionValues(target, source);
    if (!target.Insert()) return 0;
    if (progress) progress->Step(&target);
  }
  return !source.ReadFailed();
}

// Decides whose person data the copy carries. For a copy into a client ("C") from a plan or client
// it is the target client's last session, for a copy into a plan ("F") the source session. Type
// pairs outside these keep kOtherKinds and get the defaults at the end.
SessionOrigin ChooseOrigin(const CSitzungRec& source, const ClientParts& from, const ClientParts& to) {
  SessionOrigin origin;
  const bool target_group = to.type == "F";
  if (from.type == to.type)
    origin.kind = SessionOrigin::kSameKind;
  else if (from.type == "F" && to.type == "C")
    origin.kind = SessionOrigin::kPlanIntoClient;
  else if (from.type == "C" && to.type == "F")
    origin.kind = SessionOrigin::kClientIntoPlan;
  // Sex and diet are left out because the branches below set them differently.
  const auto take = [&origin](const CSitzungRec& row) {
    origin.date = row.Datum;
    origin.age = row.Wert7;
    origin.height = row.Groesse;
    origin.weight = row.Gewicht;
    origin.body_fat = row.Wert10;
    origin.mode = SessionOrigin::kTakeAll;
  };
  // Runs before the target row is written, so the last session found is one the client already
  // had. A client without sessions leaves the mode unset and falls through to the defaults.
  if (origin.kind == SessionOrigin::kPlanIntoClient || (origin.kind == SessionOrigin::kSameKind && from.type == "C")) {
    CSitzungRec last(0);
    if (last.IsOpen() && to.RangeOn(last) && !last.IsEmpty() && last.Last()) {
      take(last);
      origin.sex = last.Wert24;
      origin.diet = last.Diet;
    }
  } else if (origin.kind == SessionOrigin::kClientIntoPlan ||
             (origin.kind == SessionOrigin::kSameKind && target_group)) {
    take(source);
    const bool same = origin.kind == SessionOrigin::kSameKind;
    // From client to plan, the person's own diet and sex are replaced by the group diet and code
    // 2; from plan to plan both are kept.
    origin.diet = same ? source.Diet : CString(CSitzungRec::kDefaultGroupDiet);
    origin.sex = same ? source.Wert24 : SHORT{2};
  }
  // No session supplied the data: just sex and diet are preset (2 and the group diet for a plan, 0
  // and empty for others), while date and measurements stay as copied.
  if (origin.mode != SessionOrigin::kTakeAll) {
    origin.diet = target_group ? CSitzungRec::kDefaultGroupDiet : "";
    origin.sex = target_group ? 2 : 0;
    origin.mode = SessionOrigin::kTakeSexAndDiet;
  }
  return origin;
}

// BrunokCopySession fills these by position, so the order of the members matters. If opt_step and
// keep_and_mark are both set, opt_step decides the names, while keep_and_mark still keeps the
// diet.
struct CopyOptions {
  LONG keep_and_mark = 0, opt_step = 0, as_first = 0;
};

// The target key needs to name the client; its session number is chosen here and written back. The
// order is fixed: number, entries, origin, then the session row, on which later steps overwrite
// what earlier ones set.
LONG CopySession(const CFK& source_key, CFK& target_key, CopyProgress* progress, const CopyOptions& options,
                 CFK* stdd_out) {
  ClientParts to = ClientParts::Of(target_key);
  if (to.number.IsEmpty()) return 0;
  const ClientParts from = ClientParts::Of(source_key);
  CWriteUnit unit({kSitzungTable, kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  CString client_name, key_text;
  {
    CKundeRec clients(0);
    if (clients.IsOpen() && from.FindIn(clients)) {
      BuildClientName(client_name, clients);
      key_text = source_key.GetKeyText();
    }
  }
  CFK stdd;
  if (!ChooseCopyNumber(from, to, options.as_first, stdd)) return 0;
  if (options.as_first && stdd_out && stdd.GetTypeChar()) *stdd_out = stdd;
  // Set before anything is written, so only a result other than 0 tells the caller that a session
  // stands under this key.
  target_key = to.SessionKey(to.session);

  CSitzungRec source(0);
  // Entries without their session row would be lost to the next session of that number.
  if (!source.IsOpen() || !from.FindSessionIn(source)) return 0;
  if (!CopyConsumption(from, to, progress)) return 0;
  SessionOrigin origin = ChooseOrigin(source, from, to);
  origin.client_name = client_name;
  origin.source_key_text = key_text;

  CSitzungRec target(1);
  if (!target.IsOpen()) return 0;
  // Also loads an existing row, which decides between Modify and Insert at the end.
  const BOOL exists = to.FindSessionIn(target);
  SetSessionOwner(target, to);
  CopySessionValues(target, source, source.Wert24);
  target.m_wert24_blank = source.m_wert24_blank;
  // Must follow CopySessionValues, which would otherwise overwrite the origin's values with those
  // of the source.
  ApplySessionOrigin(target, source, origin, options.keep_and_mark);
  if (options.as_first && stdd.GetTypeChar()) {
    target.StddFKType = CString(stdd.GetTypeChar());
    target.StddFKProvider = stdd.GetProvider();
    target.StddName = stdd.GetNameSuffix();
  }
  // The renaming comes after ApplySessionOrigin, which may have replaced a text: "von K 1 Anna"
  // then becomes "von K 1 Anna *".
  if (options.opt_step) {
    target.Text6 = NextOptStepName(target.Text6);
    target.Planname = NextOptStepName(target.Planname);
  } else if (options.keep_and_mark) {
    target.Text6 = MarkCopyName(target.Text6);
    target.Planname = MarkCopyName(target.Planname);
  }
  if (!(exists ? target.Modify() : target.Insert())) return 0;
  plan_cache::CopySessionOnCommit(from.SessionKey(from.session), target_key);
  return unit.Commit();
}

// The outer unit names the tables of all three steps. Progress steps once per copied and once per
// deleted entry, so a session of 3 entries needs a total of 6.
LONG MoveSession(const CFK& source, CFK& target, CopyProgress* progress, LONG keep_and_mark) {
  CWriteUnit unit({kSitzungTable, kVerzehrTable, kZIndiDatTable, kZIndiSelTable});
  if (!unit.IsOpen()) return 0;
  CopyOptions options;
  options.keep_and_mark = keep_and_mark;
  const ClientParts from = ClientParts::Of(source);
  // CopySession writes the new number into target, which the next call reads. The measured values
  // must have moved before DeleteSession, which deletes those still under the old key.
  if (!CopySession(source, target, progress, options, nullptr) || !MoveMeasuredValues(from, ClientParts::Of(target)) ||
      !DeleteSession(from, progress))
    return 0;
  return unit.Commit();
}

LONG CopyOptimisation(const ClientParts& session, CopyProgress* progress) {
  CWriteUnit unit({kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  CVerzehrRec rows(1);
  CErgVerzRec results(0);
  if (!rows.IsOpen() || !results.IsOpen() || !results.SwitchIndex("SBLS_Key_Index", nullptr)) return 0;
  // Used when the session row is not found; the same default as in SessionTemplate.
  LONG distance = 3;
  {
    CSitzungRec row(0);
    if (row.IsOpen() && session.FindSessionIn(row)) distance = row.Wert13;
  }
  if (!RangeOnSession(rows, session)) return 0;
  LONG written = 0;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    // Cleared first, so that a food missing from the result ends with amount 0 instead of its
    // former one.
    rows.Menge2 = 0;
    rows.Amount = 0;
    // The result table is searched by type, provider and the three code parts joined into one
    // text.
    const CString ident = rows.Art + rows.Gruppe + rows.Ident;
    if (results.FindKey3(rows.FKType.c_str(), rows.FKProvider.c_str(), ident.c_str())) rows.Amount = results.Amount2;
    // Needs the new amount, so it follows the look-up; the session's distance goes into the
    // calculation.
    RecalcMinMaxAmounts(rows, distance);
    written = rows.Modify();
    if (!written) {
      const CString text = "Fehler: Optimierung kopieren: Klient: " + session.SessionKey(session.session).GetKeyText() +
                           " - LM: " + rows.FKType + " " + rows.FKProvider + " " + ident;
      win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK);
      return 0;
    }
    if (progress) progress->Step(&rows);
  }
  if (rows.ReadFailed()) return 0;
  // Returns the result of the last Modify, so a session without entries gives 0 although nothing
  // failed.
  return unit.Commit() ? written : 0;
}

}  // namespace

BRUNOK_API LONG BrunokSessionExist(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    CSitzungRec row(0);
    return row.IsOpen() && ClientParts::Of(*key).FindSessionIn(row);
  });
}

BRUNOK_API LONG BrunokNewSession(CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? NewSession(*key) : 0; });
}

// The result is 1 or another non-zero value also when no session row existed, as long as the
// client does and the unit commits.
BRUNOK_API LONG BrunokDeleteSession(CopyProgress* progress, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? DeleteSession(ClientParts::Of(*key), progress) : 0; });
}

BRUNOK_API LONG BrunokChangeSession(CopyProgress*, const CFK* old_key, const CFK* new_key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return old_key && new_key ? ChangeSession(ClientParts::Of(*old_key), ClientParts::Of(*new_key)) : 0;
  });
}

BRUNOK_API LONG BrunokCopySession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark,
                                  LONG opt_step, LONG as_first, CFK* stdd) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!source || !target) return 0;
    return CopySession(*source, *target, progress, CopyOptions{keep_and_mark, opt_step, as_first}, stdd);
  });
}

// On success target holds the key under which the session now stands, with a newly chosen number;
// a number passed in is not used.
BRUNOK_API LONG BrunokMoveSession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return source && target ? MoveSession(*source, *target, progress, keep_and_mark) : 0;
  });
}

BRUNOK_API LONG BrunokCopyOptimierungZurSession(CopyProgress* progress, const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? CopyOptimisation(ClientParts::Of(*key), progress) : 0; });
}
