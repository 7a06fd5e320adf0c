// A client copied with its consumption records and sessions to another key, and moved: a copy and the
// deletion of the source in one unit of work. Between a client (C) and a catering group (F) the copy
// converts the data and notes where it came from.

#include "clients/client_copy.h"

#include <algorithm>
#include <cstring>

#include "brunok/clients.h"
#include "clients/client_name.h"
#include "clients/client_operations.h"
#include "clients/client_rows.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "plans/plan_item_cache.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// Writes a client row, its sessions and its consumption records again under a target key, and for
// a move deletes the source afterwards. FreeTarget settles the key first and may change the
// caller's target; CopyEach then walks the consumption records and the sessions, and CopyClientRow
// adds the client last. Each step returns 0 on failure, and the caller then leaves without
// committing its unit of work. The exported functions check their pointers and run the work inside
// WithClientSteps, which supplies the progress steps.
constexpr int kNameBufferSize = 192;
// The sex code handed to the session copy when the target key was free.
constexpr SHORT kTargetWasFree = 3;

// The defaults stand for a full copy that takes the diet text of the new kind when the kind
// changes and leaves the contact data behind.
struct CopyOptions {
  LONG keep_diet = 0;
  char* name = nullptr;       // the client row alone, and the source's name here
  bool keep_contact = false;  // e-mail, occupation, insurer and insurance number go along (a move)
};

// A taken target becomes the number after the last client of its type and provider; the sex code for
// the sessions is then the holder's.
BOOL FreeTarget(ClientParts& to, CFK& target, SHORT& sex) {
  CKundeRec clients(0);
  if (!clients.IsOpen()) return 0;
  // No row under the target key means that the number is free and the key stays as the caller gave
  // it.
  if (!to.FindIn(clients)) {
    sex = kTargetWasFree;
    return 1;
  }
  sex = clients.Sex;
  // The range is one type and one provider, so its last row has the highest number there in index
  // order. The search fails if the range cannot be set or read.
  if (!clients.SetRange2(to.type.c_str(), to.provider.c_str(), to.provider.c_str()) || !clients.Last()) return 0;
  char number[32] = {};
  // Copies one byte less than the zeroed buffer holds, so the number is terminated even when it is
  // cut.
  std::strncpy(number, clients.Kunden_Nr.c_str(), sizeof number - 1);
  if (!KTAlpha_Hochzaehlen(number, 8)) return 0;
  to.number = number;
  // The caller's key is changed in place: MoveClient reads the target again after the copy, and
  // the caller of the export learns which number was used.
  target = to.ClientKey();
  return 1;
}

// Two overloads for one purpose: the session number has a different column name in each record,
// and CopyEach can serve both through them.
void SetSession(CVerzehrRec& row, const CString& session) { row.OwnerSession = session; }
void SetSession(CSitzungRec& row, const CString& session) { row.Sitzungs_Nr = session; }

// Reads with one record and inserts with a second one that is reused for every row, so copy_values
// must set or clear every column it is responsible for; a column left out would keep the value of
// the row before.
template <typename Rec, typename CopyValues>
BOOL CopyEach(const ClientParts& from, const ClientParts& to, ClientSteps& steps, CopyValues copy_values) {
  Rec source(0);
  Rec target(1);
  if (!source.IsOpen() || !target.IsOpen() || !from.RangeOn(source)) return 0;
  // A client without such rows passes: First returns 0, nothing is inserted and the result is
  // still success.
  for (BOOL more = source.First(); more; more = source.Next()) {
    const CString session = SessionOf(source);
    // The owner comes before copy_values because CopySessionWithOrigin compares the types of both
    // records. The session number is kept, only the owner changes.
    SetOwner(target, to);
    SetSession(target, session);
    copy_values(target, source);
    if (!target.Insert()) return 0;
    const CFK target_key = to.SessionKey(session);
    steps.Step("von ", from.SessionKey(session), &target_key);
  }
  // The loop ends alike at the last row and at a read error. Without this test a copy cut short
  // would be committed, and a move would then delete the source.
  return !source.ReadFailed();
}

// Leaves out type, provider and number, which CopyClientRow sets from the target key.
void CopyClientValues(CKundeRec& t, const CKundeRec& s, bool keep_contact) {
  for (auto [to, from] : {std::pair{&t.Anrede, &s.Anrede},
                          {&t.Name, &s.Name},
                          {&t.Vorname, &s.Vorname},
                          {&t.Strasse, &s.Strasse},
                          {&t.PLZ, &s.PLZ},
                          {&t.Ort, &s.Ort},
                          {&t.Telefon, &s.Telefon},
                          {&t.Mobil, &s.Mobil},
                          {&t.Telefax, &s.Telefax},
                          {&t.Text17, &s.Text17},
                          {&t.Notiz, &s.Notiz},
                          {&t.Text21, &s.Text21},
                          {&t.Text22, &s.Text22},
                          {&t.Text23, &s.Text23},
                          {&t.Notiz2, &s.Notiz2},
                          {&t.PlanOrdner, &s.PlanOrdner}})
    *to = *from;
  // Without keep_contact these four are emptied outright, not merely skipped.
  for (auto [to, from] : {std::pair{&t.EMail, &s.EMail},
                          {&t.Beruf, &s.Beruf},
                          {&t.Versicherung, &s.Versicherung},
                          {&t.VersicherungsNummer, &s.VersicherungsNummer}})
    *to = keep_contact ? *from : CString();
  t.m_kennung16 = s.m_kennung16;
  t.Kennung = s.Kennung;
  t.Birthday = s.Birthday;
  t.m_birthday_blank = s.m_birthday_blank;
  t.Wert13 = s.Wert13;
  t.Wert14 = s.Wert14;
  t.Wert15 = s.Wert15;
  t.Wert16 = s.Wert16;
  t.Wert19 = s.Wert19;
  t.Wert20 = s.Wert20;
  t.m_wert24_16 = s.m_wert24_16;
  t.Wert24 = s.Wert24;
  t.Wert25 = s.Wert25;
  t.Wert27 = s.Wert27;
  t.Wert28 = s.Wert28;
  t.Wert29 = s.Wert29;
  t.Sex = s.Sex;
  t.Daten.Copy(s.Daten);
  // The blank marks go along with the values, so that a column nobody filled in does not arrive as
  // an entered 0.
  t.m_wert13_blank = s.m_wert13_blank;
  t.m_wert14_blank = s.m_wert14_blank;
  t.m_wert15_blank = s.m_wert15_blank;
  t.m_wert16_blank = s.m_wert16_blank;
  t.m_wert25_blank = s.m_wert25_blank;
  t.m_wert27_blank = s.m_wert27_blank;
  t.m_wert29_blank = s.m_wert29_blank;
  t.m_sex_blank = s.m_sex_blank;
}

// Writes up to 191 bytes and a terminator, so the caller's buffer must have room for 192. A name
// of 200 bytes loses its last 9.
void WriteName(char* buffer, const CString& name) {
  const std::size_t length = std::min<std::size_t>(name.GetLength(), kNameBufferSize - 1);
  std::memcpy(buffer, name.c_str(), length);
  buffer[length] = '\0';
}

BOOL CopyClientRow(const ClientParts& from, const ClientParts& to, ClientSteps& steps, const CopyOptions& options) {
  CKundeRec source(0);
  CKundeRec target(1);
  // An existing client under the target key is never overwritten; the copy fails instead.
  if (!source.IsOpen() || !target.IsOpen() || to.FindIn(target)) return 0;
  // Without its client row nothing is copied: sessions under a key without a client would go to the
  // next client of that number.
  if (!from.FindIn(source)) return 0;
  CString name;
  BuildClientName(name, source);
  // The caller gets the source's name before the insert, so the buffer may be filled although the
  // function returns 0.
  if (options.name) WriteName(options.name, name);
  CopyClientValues(target, source, options.keep_contact);
  target.FKType = to.type;
  target.FKProvider = to.provider;
  target.Kunden_Nr = to.number;
  const CString origin = CString("von ") + from.ClientKey().GetKeyText();
  // Must follow CopyClientValues, whose values it replaces. A group's folder is named after the
  // origin and the client, in the form "von <key text> <name>", or the origin alone when the name
  // is empty. Between two clients or two groups neither branch applies.
  if (to.type == "F" && from.type == "C") {
    target.PlanOrdner = name.IsEmpty() ? origin : origin + " " + name;
    target.Notiz = CSitzungRec::kDefaultGroupDiet;
    target.Sex = 2;
  } else if (to.type == "C" && from.type == "F") {
    // The way back: the group's folder name becomes the first name and the origin the surname,
    // while the group's diet note is dropped.
    target.Vorname = source.PlanOrdner;
    target.Name = origin;
    target.Notiz.Empty();
    target.Sex = 0;
  }
  if (!target.Insert()) return 0;
  const CFK target_key = to.ClientKey();
  steps.Step("von ", from.ClientKey(), &target_key);
  return 1;
}

LONG CopyClient(const CFK& source, CFK& target, ClientSteps& steps, const CopyOptions& options) {
  // Names all three tables the copy writes to, so that rows already inserted do not stay behind
  // when a later step fails.
  CWriteUnit unit({kKundeTable, kSitzungTable, kVerzehrTable});
  if (!unit.IsOpen()) return 0;
  const ClientParts from = ClientParts::Of(source);
  ClientParts to = ClientParts::Of(target);
  SHORT sex = 0;
  // Has to run before anything is copied: the rows below take their owner from to, and the
  // sessions their sex code from sex.
  if (!FreeTarget(to, target, sex)) return 0;
  if (!options.name) {
    if (!CopyEach<CVerzehrRec>(from, to, steps, CopyConsumptionValues)) return 0;
    const auto copy_session = [&](CSitzungRec& t, const CSitzungRec& s) {
      CopySessionWithOrigin(t, s, sex, options.keep_diet);
      // Both keys carry the same session number, as CopyEach does not renumber sessions. The
      // cached plan is handed over for the commit, not copied at this point.
      plan_cache::CopySessionOnCommit(from.SessionKey(s.Sitzungs_Nr), to.SessionKey(s.Sitzungs_Nr));
    };
    if (!CopyEach<CSitzungRec>(from, to, steps, copy_session)) return 0;
  }
  // A missing source client is noticed only here, after its other rows were inserted; returning
  // without Commit drops them.
  if (!CopyClientRow(from, to, steps, options)) return 0;
  return unit.Commit();
}

LONG MoveClient(const CFK& source, CFK& target, ClientSteps& steps, LONG keep_diet) {
  // Opened before the copy opens its own unit and wider by the two indicator tables, so that copy,
  // indicator values and deletion succeed or fail together.
  CWriteUnit unit({kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable});
  if (!unit.IsOpen()) return 0;
  CopyOptions options;
  options.keep_diet = keep_diet;
  options.keep_contact = true;
  if (!CopyClient(source, target, steps, options)) return 0;
  const ClientParts from = ClientParts::Of(source);
  // The target is split into its parts only now, because the copy may have given it another
  // number.
  if (!MoveIndicatorValues(from, ClientParts::Of(target))) return 0;
  // Deleting comes last, when everything has been written under the new key.
  if (!DeleteClientWithRecords(from, steps)) return 0;
  return unit.Commit();
}

}  // namespace

// FKType and FKProvider are among the copied values here, as the owner is kept in columns of its
// own.
void CopyConsumptionValues(CVerzehrRec& t, const CVerzehrRec& s) {
  t.FKType = s.FKType;
  t.FKProvider = s.FKProvider;
  t.Art = s.Art;
  t.Gruppe = s.Gruppe;
  t.Ident = s.Ident;
  t.Menge2 = s.Menge2;
  t.Amount = s.Amount;
  t.Code = s.Code;
  t.LimitA = s.LimitA;
  t.LimitB = s.LimitB;
  t.m_blankA = s.m_blankA;
  t.m_blankB = s.m_blankB;
  t.Position = s.Position;
  t.FormulaB = s.FormulaB;
  t.FormulaA = s.FormulaA;
  t.SvlNumber = s.SvlNumber;
  t.NameNumber = s.NameNumber;
  t.Text22.Empty();
  // The value 0 together with the blank mark 1 leaves the column empty rather than zero.
  t.Wert23 = 0;
  t.m_wert23_blank = 1;
}

// Writes no key column, so the target's owner and session number may be set before the call and
// survive it.
void CopySessionValues(CSitzungRec& t, const CSitzungRec& s, SHORT sex) {
  for (auto [to, from] : {std::pair{&t.Text6, &s.Text6},
                          {&t.Diet, &s.Diet},
                          {&t.StddFKType, &s.StddFKType},
                          {&t.StddFKProvider, &s.StddFKProvider},
                          {&t.StddName, &s.StddName},
                          {&t.Notiz2, &s.Notiz2},
                          {&t.Planname, &s.Planname},
                          {&t.KW_Von, &s.KW_Von},
                          {&t.KW_Bis, &s.KW_Bis},
                          {&t.Text32, &s.Text32},
                          {&t.Text33, &s.Text33}})
    *to = *from;
  t.Text26.Empty();
  t.Text28.Empty();
  // The columns are grouped by their value type, since one list can hold pairs of a single pointer
  // type only.
  for (auto [to, from] : {std::pair{&t.Wert7, &s.Wert7},
                          {&t.Zeitraum, &s.Zeitraum},
                          {&t.Wert13, &s.Wert13},
                          {&t.Wert14, &s.Wert14},
                          {&t.m_wert18_16, &s.m_wert18_16},
                          {&t.Wert21, &s.Wert21},
                          {&t.Wert22, &s.Wert22},
                          {&t.Personen, &s.Personen},
                          {&t.WochenModus, &s.WochenModus},
                          {&t.Kestil, &s.Kestil},
                          {&t.MinMarke, &s.MinMarke},
                          {&t.MaxMarke, &s.MaxMarke},
                          {&t.Wert42, &s.Wert42},
                          {&t.Kestil2, &s.Kestil2}})
    *to = *from;
  for (auto [to, from] : {std::pair{&t.Groesse, &s.Groesse},
                          {&t.Gewicht, &s.Gewicht},
                          {&t.Wert10, &s.Wert10},
                          {&t.Wert19, &s.Wert19},
                          {&t.KestilWert1, &s.KestilWert1},
                          {&t.KestilWert2, &s.KestilWert2},
                          {&t.KestilWert3, &s.KestilWert3},
                          {&t.KestilWert4, &s.KestilWert4}})
    *to = *from;
  for (auto [to, from] : {std::pair{&t.m_datum_blank, &s.m_datum_blank},
                          {&t.m_wert7_blank, &s.m_wert7_blank},
                          {&t.m_groesse_blank, &s.m_groesse_blank},
                          {&t.m_gewicht_blank, &s.m_gewicht_blank},
                          {&t.m_wert10_blank, &s.m_wert10_blank},
                          {&t.m_wert19_blank, &s.m_wert19_blank},
                          {&t.m_wert21_blank, &s.m_wert21_blank},
                          {&t.m_wert22_blank, &s.m_wert22_blank},
                          {&t.m_personen_blank, &s.m_personen_blank},
                          {&t.m_wochen_modus_blank, &s.m_wochen_modus_blank},
                          {&t.m_kestil_blank, &s.m_kestil_blank},
                          {&t.m_kestil2_blank, &s.m_kestil2_blank}})
    *to = *from;
  t.Datum = s.Datum;
  t.Wert18 = s.Wert18;
  t.AnzahlVerzehr = s.AnzahlVerzehr;
  t.AnzahlPlan = s.AnzahlPlan;
  t.Plan.Copy(s.Plan);
  // The blank mark 0 makes this an entered zero, not an empty column; the sex code below is marked
  // as filled in the same way.
  t.Wert34 = 0;
  t.m_wert34_blank = 0;
  t.Wert24 = sex;
  t.m_wert24_blank = 0;
}

// The sex code passed in survives only when none of the three cases applies: the same type
// restores the source's code, a new group gets 2 and a new client 0.
void CopySessionWithOrigin(CSitzungRec& t, const CSitzungRec& s, SHORT sex, LONG keep_diet) {
  CopySessionValues(t, s, sex);
  const CString from_session = CString("von ") + s.Sitzungs_Nr;
  if (t.FKType == s.FKType) {
    t.Wert24 = s.Wert24;
    t.m_wert24_blank = s.m_wert24_blank;
  } else if (t.FKType == "F" && s.FKType == "C") {
    t.Wert24 = 2;
    if (!keep_diet) t.Diet = CSitzungRec::kDefaultGroupDiet;
    // An untitled session 0003 gives the plan name "von 0003".
    t.Planname = s.Text6.IsEmpty() ? from_session : s.Text6;
  } else if (t.FKType == "C" && s.FKType == "F") {
    t.Wert24 = 0;
    if (!keep_diet) t.Diet.Empty();
    // t.Text6 already holds the source's title from the value copy. The title "Herbst" and the
    // plan name "Woche 2" give "Herbst Woche 2"; without a plan name the title is replaced by the
    // origin.
    t.Text6 = s.Planname.IsEmpty() ? from_session : t.Text6 + " " + s.Planname;
  }
}

// The target is read and may be changed: if its number was taken, it comes back with the number
// used. A null source or target gives 0 before any table is opened.
BRUNOK_API LONG BrunokCopyClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet, char* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!source || !target) return 0;
    CopyOptions options;
    options.keep_diet = keep_diet;
    options.name = name;
    return WithClientSteps(progress, total, counter,
                           [&](ClientSteps& steps) { return CopyClient(*source, *target, steps, options); });
  });
}

// Takes no name buffer, so a move always carries the sessions and consumption records along.
BRUNOK_API LONG BrunokMoveClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!source || !target) return 0;
    return WithClientSteps(progress, total, counter,
                           [&](ClientSteps& steps) { return MoveClient(*source, *target, steps, keep_diet); });
  });
}
