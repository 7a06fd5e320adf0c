// Clients created with the next free number, deleted with everything kept for them, and renumbered.
// Creation, delete and key change run as one unit of work each, so that no consumption record, session
// or measured value is left under a number the next new client would get, nor a half-made client.

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "brunok/clients.h"
#include "clients/client_operations.h"
#include "clients/client_rows.h"
#include "core/module_tag.h"
#include "core/rename_progress.h"
#include "core/write_unit.h"
#include "plans/plan_item_cache.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr int kLongestNumber = 31;
// Far more numbers than a type and provider hold: a number that cannot be counted ends the search.
constexpr int kMostTries = 100000;

// Deletes the client's records from the last one on; a step per record when a prefix is given.
template <typename Rec>
BOOL DeleteEach(const ClientParts& client, ClientSteps& steps, const char* prefix) {
  Rec rows(1);
  if (!rows.IsOpen() || !client.RangeOn(rows)) return 0;
  if (rows.IsEmpty()) return 1;
  if (!rows.Last()) return 0;
  while (!rows.IsEmpty()) {
    if (prefix) steps.Step(prefix, client.SessionKey(SessionOf(rows)));
    if (!rows.Delete()) return 0;
  }
  return 1;
}

// Gives every record of one client the other client's key; a step per record when a prefix is given.
template <typename Rec>
BOOL RekeyEach(const ClientParts& from, const ClientParts& to, ClientSteps& steps, const char* prefix) {
  Rec rows(1);
  if (!rows.IsOpen() || !from.RangeOn(rows)) return 0;
  while (from.FindIn(rows)) {
    const CString session = SessionOf(rows);
    SetOwner(rows, to);
    if (!rows.Modify()) return 0;
    if constexpr (std::is_same_v<Rec, CSitzungRec>)
      plan_cache::MoveSessionOnCommit(from.SessionKey(session), to.SessionKey(session));
    if (prefix) {
      const CFK target = to.SessionKey(session);
      steps.Step(prefix, from.SessionKey(session), &target);
    }
  }
  return 1;
}

// Whole years from the birthday (a Julian day number) to the day of a C time, at least one, in months.
SHORT AgeInMonthsOn(LONG birthday, LONG c_time) {
  LONG birth_day = 0, birth_month = 0, birth_year = 0, day = 0, month = 0, year = 0;
  ZentorSetJulianDate(birthday, &birth_day, &birth_month, &birth_year, 1);
  ZentorSetCDate(c_time, &day, &month, &year);
  LONG years = year - birth_year - 1;
  if (birth_month < month || (birth_month == month && birth_day <= day)) ++years;
  return static_cast<SHORT>(std::max<LONG>(years, 1) * 12);
}

// The client row and its first session as one unit: a session that cannot be written takes the new
// client along, and the caller's key stays as it was.
LONG NewClient(CFK& key, LONG with_session) {
  CWriteUnit unit({kKundeTable, kSitzungTable});
  if (!unit.IsOpen()) return 0;
  const ClientParts asked = ClientParts::Of(key);
  CKundeRec client(1);
  if (!client.IsOpen()) return 0;
  ClientParts made = asked;
  made.number = NextClientNumber(asked.type, asked.provider);
  if (made.number.IsEmpty() || made.FindIn(client)) return 0;
  const char type = key.GetTypeChar();
  const SHORT sex = SexCodeOfType(type);
  client.InitNew(made.type, made.provider, made.number);
  client.Sex = sex;
  if (sex == 0) client.Anrede = T(18000001);
  if (!client.Insert()) return 0;
  CFK made_key = made.ClientKey();
  if (with_session && (type == 'C' || type == 'F')) {
    CSitzungRec session(1);
    if (!session.IsOpen()) return 0;
    made.session = "0001";
    if (!made.FindSessionIn(session)) {
      made_key = made.SessionKey(made.session);
      session.InitNew(made_key);
      // A client's first age is that of the new client's birthday, not the record's default age.
      if (type == 'C') session.Wert7 = AgeInMonthsOn(client.Birthday, session.Datum);
      session.Wert24 = sex;
      session.Text6 = T(type == 'C' ? 8000034 : 8000033);
      if (!session.Insert()) return 0;
    }
  }
  if (!unit.Commit()) return 0;
  key = made_key;
  return 1;
}

LONG ChangeClient(const ClientParts& from, const ClientParts& to, ClientSteps& steps) {
  CWriteUnit unit({kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable});
  if (!unit.IsOpen()) return 0;
  {
    CKundeRec taken(0);
    if (!taken.IsOpen() || to.FindIn(taken)) return 0;
  }
  if (!RekeyEach<CVerzehrRec>(from, to, steps, "von ") || !RekeyEach<CSitzungRec>(from, to, steps, "von ") ||
      !MoveIndicatorValues(from, to))
    return 0;
  {
    CKundeRec client(1);
    if (!client.IsOpen() || to.FindIn(client) || !from.FindIn(client)) return 0;
    client.FKType = to.type;
    client.FKProvider = to.provider;
    client.Kunden_Nr = to.number;
    if (!client.Modify()) return 0;
  }
  return unit.Commit();
}

}  // namespace

void ClientSteps::Step(const char* prefix, const CFK& key, const CFK* target) {
  ++position;
  ShowRenameProgress(show, position, total, prefix, &key, target);
}

CString NextClientNumber(const CString& type, const CString& provider) {
  CKundeRec clients(0);
  if (!clients.IsOpen() || !clients.SetRange2(type.c_str(), provider.c_str(), provider.c_str())) return CString();
  if (clients.IsEmpty()) return "00000000";
  if (!clients.Last()) return CString();
  char number[kLongestNumber + 1] = {};
  std::strncpy(number, clients.Kunden_Nr.c_str(), kLongestNumber);
  for (int tries = 0; tries < kMostTries; ++tries) {
    if (!clients.FindKey3(type.c_str(), provider.c_str(), number)) return number;
    if (!KTAlpha_Hochzaehlen(number, 8)) std::strcpy(number, "00000000");
  }
  return CString();
}

BOOL MoveIndicatorValues(const ClientParts& from, const ClientParts& to) {
  ClientSteps none;
  return RekeyEach<CZIndiSelRec>(from, to, none, nullptr) && RekeyEach<CZIndiDatRec>(from, to, none, nullptr);
}

LONG DeleteClientWithRecords(const ClientParts& client, ClientSteps& steps) {
  std::vector<CFK> sessions;
  {
    CSitzungRec rows(0);
    if (rows.IsOpen() && client.RangeOn(rows) && !rows.IsEmpty() && rows.First()) {
      do {
        sessions.push_back(client.SessionKey(rows.Sitzungs_Nr));
      } while (rows.Next());
    }
  }
  CWriteUnit unit({kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable});
  if (!unit.IsOpen()) return 0;
  if (!DeleteEach<CVerzehrRec>(client, steps, "Verzehr ") || !DeleteEach<CSitzungRec>(client, steps, "Sitzung ") ||
      !DeleteEach<CZIndiSelRec>(client, steps, nullptr) || !DeleteEach<CZIndiDatRec>(client, steps, nullptr))
    return 0;
  LONG deleted = 0;
  {
    CKundeRec row(1);
    if (!row.IsOpen()) return 0;
    if (client.FindIn(row) && !(deleted = row.Delete())) return 0;
    steps.Step(client.type == "F" ? "Plan " : "Klient ", client.ClientKey());
  }
  // A client without a row still loses what was kept under its number.
  for (const CFK& session : sessions) plan_cache::RemoveSessionOnCommit(session);
  if (!unit.Commit()) return 0;
  return deleted;
}

BRUNOK_API LONG BrunokNewClient(CFK* key, LONG with_session) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? NewClient(*key, with_session) : 0; });
}

BRUNOK_API LONG BrunokDeleteClient(const CFK* key, LONG progress, LONG total, LONG* counter) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    return WithClientSteps(progress, total, counter,
                           [&](ClientSteps& steps) { return DeleteClientWithRecords(ClientParts::Of(*key), steps); });
  });
}

BRUNOK_API LONG BrunokChangeClient(const CFK* old_key, const CFK* new_key, LONG progress, LONG total, LONG* counter) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!old_key || !new_key) return 0;
    return WithClientSteps(progress, total, counter, [&](ClientSteps& steps) {
      return ChangeClient(ClientParts::Of(*old_key), ClientParts::Of(*new_key), steps);
    });
  });
}
