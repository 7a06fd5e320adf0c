// Stepping through clients and sessions in key order for the Vor and Nach buttons of the client form,
// and the single session values others read and write: the standard protocol, the date, the settings
// of the evaluation-mark operator and the two entry counters.

#include "brunok/clients.h"
#include "brunok/sessions.h"
#include "clients/session_operations.h"
#include "core/module_tag.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "win/export_guard.h"

namespace {

// The bytes of the plan data block that its header and the diet text take before the first item.
constexpr LONG kPlanHeaderBytes = 237;
// EstimatePlanItems divides by this, so it must match the size of one item in the plan data block.
constexpr LONG kPlanItemBytes = 60;

BOOL Move(CBDETCursor& rows, bool forward) { return forward ? rows.Next() : rows.Prior(); }

// Finds the client and moves one row on or back. With session_out the result tells whether the
// neighbour has a session to open, without it whether there is a neighbour at all.
LONG StepClient(const CFK& key, bool forward, CFK* session_out, LONG* more_sessions, LONG* more_clients) {
  CKundeRec clients(0);
  if (!clients.IsOpen() || !ClientParts::Of(key).FindIn(clients)) return 0;
  const BOOL moved = Move(clients, forward);
  LONG result = moved;
  if (moved && session_out) {
    // The key parts are copied out now because the clients cursor moves again below to look for a
    // further client.
    ClientParts client;
    client.type = clients.FKType;
    client.provider = clients.FKProvider;
    client.number = clients.Kunden_Nr;
    CSitzungRec sessions(0);
    // A catering group opens on its first plan, a client on the latest session.
    result = sessions.IsOpen() && client.RangeOn(sessions) && !sessions.IsEmpty() &&
             (client.type == "F" ? sessions.First() : sessions.Last());
    *session_out = client.SessionKey(result ? sessions.Sitzungs_Nr : CString());
    // Looks one row further in the same direction, after the session key has been taken. A client
    // opened on its latest session has none further forward, but an earlier one counts when
    // stepping back.
    if (more_sessions) *more_sessions = result && Move(sessions, forward);
  }
  if (more_clients) *more_clients = moved && Move(clients, forward);
  return result;
}

LONG StepSession(const CFK& key, bool forward, CFK* out, LONG* more) {
  CSitzungRec sessions(0);
  if (!sessions.IsOpen() || !ClientParts::Of(key).FindSessionIn(sessions)) return 0;
  // Without a neighbour the out key stays untouched and more becomes 0.
  const LONG result = Move(sessions, forward);
  if (result && out) {
    ClientParts session;
    session.type = sessions.FKType;
    session.provider = sessions.FKProvider;
    session.number = sessions.Kunden_Nr;
    *out = session.SessionKey(sessions.Sitzungs_Nr);
  }
  if (more) *more = result && Move(sessions, forward);
  return result;
}

// Opens the sessions, finds the row and hands it to work, whose result is returned. A null key, a
// failed opening and a session not found give 0 as well, so callers cannot tell these from a 0
// that work returned. The row lives just for the call, so work must copy out what it needs.
template <typename Work>
LONG WithSession(const CFK* key, BOOL writable, Work work) {
  if (!key) return 0;
  CSitzungRec row(writable);
  if (!row.IsOpen() || !ClientParts::Of(*key).FindSessionIn(row)) return 0;
  return work(row);
}

LONG SetConsumptionCounter(const CFK& key, LONG n) {
  const ClientParts session = ClientParts::Of(key);
  // A negative n asks for a count. The session number is given as both lower and upper bound,
  // which limits the range to this session's entries.
  if (n < 0) {
    CVerzehrRec entries(0);
    if (entries.IsOpen() &&
        entries.SetRangeOnKeys5(session.type.c_str(), session.provider.c_str(), session.number.c_str(),
                                session.session.c_str(), session.session.c_str()))
      n = entries.GetRecordCount();
  }
  return WithSession(&key, 1, [n](CSitzungRec& row) -> LONG {
    // Entries that could not be counted leave the counter as it was; that is no success.
    if (n < 0) return 0;
    // Stored one higher, so that 0 can stand for "not counted": five entries are kept as 6, and
    // RefillSessionCounters takes the one off again.
    row.AnzahlVerzehr = n + 1;
    return row.Modify();
  });
}

}  // namespace

// Estimates the items from the size of the plan data, rounding down. With 500 bytes and a diet
// text of 10, 500 - 247 = 253 bytes remain, which makes 4 items. A block shorter than its header
// part, such as an empty one, gives 0 instead of a negative number.
LONG EstimatePlanItems(const CSitzungRec& row) {
  const LONG bytes = static_cast<LONG>(row.Plan.GetSize()) - (row.Diet.GetLength() + kPlanHeaderBytes);
  return bytes < 0 ? 0 : bytes / kPlanItemBytes;
}

// Turns the stored counters into real numbers: 6 becomes 5, and 1 becomes 0. For a consumption
// counter of 0 the entries are counted, which changes the range of the cursor passed in; without a
// cursor or a range the value stays as it came. A plan counter of 0 is replaced by the estimate.
void RefillSessionCounters(LONG* consumption, LONG* plan, CVerzehrRec* entries, const CSitzungRec& row) {
  if (consumption) {
    if (*consumption > 0) {
      --*consumption;
    } else if (entries && entries->SetRangeOnKeys5(row.FKType.c_str(), row.FKProvider.c_str(), row.Kunden_Nr.c_str(),
                                                   row.Sitzungs_Nr.c_str(), row.Sitzungs_Nr.c_str())) {
      *consumption = entries->GetRecordCount();
    }
  }
  if (plan) *plan = *plan > 0 ? *plan - 1 : EstimatePlanItems(row);
}

// A null key returns 0 and leaves the out parameters as they were, here and in the three functions
// that follow.
BRUNOK_API LONG BrunokGetClientPrev(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? StepClient(*key, false, session, more_sessions, more_clients) : 0; });
}

BRUNOK_API LONG BrunokGetClientNext(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? StepClient(*key, true, session, more_sessions, more_clients) : 0; });
}

BRUNOK_API LONG BrunokGetSessionPrev(const CFK* key, CFK* session, LONG* more) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? StepSession(*key, false, session, more) : 0; });
}

BRUNOK_API LONG BrunokGetSessionNext(const CFK* key, CFK* session, LONG* more) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? StepSession(*key, true, session, more) : 0; });
}

BRUNOK_API LONG BrunokGetStddRecord(const CFK* key, CFK* stdd) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!stdd) return 0;
    return WithSession(key, 0, [stdd](CSitzungRec& row) -> LONG {
      // The key is handed out even when it is incomplete; the result is 1 only if type, provider
      // and name are all present.
      CFK made;
      made.SetPartsChecked(row.StddFKType, row.StddFKProvider, row.StddName, "    ");
      *stdd = made;
      return made.GetTypeChar() && !made.GetProvider().IsEmpty() && !made.GetNameSuffix().IsEmpty();
    });
  });
}

// A 0 can also mean that the session was not found; BrunokPrintHeading then takes the current
// time.
BRUNOK_API LONG BrunokGetDateFromSitzung(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return WithSession(key, 0, [](CSitzungRec& row) { return row.Datum; }); });
}

// Returns the operator's kind, with 0 for a blank column as well as for a missing session. In the
// latter case the out values are not written.
BRUNOK_API LONG BrunokGetKestilOperator(const CFK* key, float* lp, float* sw3, short* curve, float* initial_slope,
                                        float* end_slope) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return WithSession(key, 0, [&](CSitzungRec& row) -> LONG {
      if (lp) *lp = static_cast<float>(row.KestilWert1);
      if (sw3) *sw3 = static_cast<float>(row.KestilWert2);
      if (curve) *curve = row.m_kestil2_blank ? 0 : row.Kestil2;
      if (initial_slope) *initial_slope = static_cast<float>(row.KestilWert3);
      if (end_slope) *end_slope = static_cast<float>(row.KestilWert4);
      return row.m_kestil_blank ? 0 : row.Kestil;
    });
  });
}

BRUNOK_API LONG BrunokSetKestilOperator(const CFK* key, LONG kind, const double* lp, const double* sw3, LONG curve,
                                        const double* initial_slope, const double* end_slope) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return WithSession(key, 1, [&](CSitzungRec& row) {
      row.Kestil = static_cast<SHORT>(kind);
      row.Kestil2 = static_cast<SHORT>(curve);
      // The flags must be cleared along with the new values, or BrunokGetKestilOperator would go
      // on reporting 0 for both.
      row.m_kestil_blank = row.m_kestil2_blank = 0;
      // A null pointer leaves its column as it is, whereas kind and curve are stored on each call.
      for (auto [field, value] : {std::pair{&row.KestilWert1, lp},
                                  {&row.KestilWert2, sw3},
                                  {&row.KestilWert3, initial_slope},
                                  {&row.KestilWert4, end_slope}})
        if (value) *field = *value;
      return row.Modify();
    });
  });
}

// Passing -1 makes SetConsumptionCounter count the entries itself.
BRUNOK_API LONG BrunokSetNumberVerzProtCalcEntries(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? SetConsumptionCounter(*key, -1) : 0; });
}

BRUNOK_API LONG BrunokSetNumberVerzProtEntries(const CFK* key, LONG n) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? SetConsumptionCounter(*key, n) : 0; });
}

BRUNOK_API LONG BrunokSetNumberPlanEntries(const CFK* key, LONG n) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return WithSession(key, 1, [n](CSitzungRec& row) -> LONG {
      // A negative number leaves the row unchanged and still reports success, provided the session
      // exists.
      if (n < 0) return 1;
      // Kept one higher like the consumption counter, since RefillSessionCounters takes 0 as a
      // request to estimate.
      row.AnzahlPlan = n + 1;
      return row.Modify();
    });
  });
}
