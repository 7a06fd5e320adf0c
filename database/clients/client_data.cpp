// The client record of the forms: one client and one of its sessions read at once, and the values the
// caller flagged written back, by row.

#include "clients/client_data.h"

#include "brunok/clients.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "win/export_guard.h"

namespace {

// Fills the form's record from a client row and a session row and writes flagged values back into
// those rows. Reading needs the client, while a missing session just leaves the record's session
// values as they were. PutClient and PutSession change only columns whose flag is set, and PutData
// clears the flags once the write is committed. The two counters are read but never written back.
// E-mail addresses are converted on both ways, so that the table has a broken bar where the form
// has an underscore.
constexpr char kUnderscore = '_';
// One byte, the broken bar in Latin-1 and Windows-1252; the conversion goes byte by byte and
// expects text in such a code page.
constexpr char kBrokenBar = '\xA6';

void GetClient(const CKundeRec& row, ClientDataRecord& r) {
  r.Salutation = row.Anrede;
  r.Surname = row.Name;
  r.FirstName = row.Vorname;
  r.Street = row.Strasse;
  r.Postcode = row.PLZ;
  r.Town = row.Ort;
  r.Telephone = row.Telefon;
  r.Mobile = row.Mobil;
  r.Fax = row.Telefax;
  r.EMail = MapEMailUnderscore(row.EMail, 0);
  r.Occupation = row.Beruf;
  r.Insurer = row.Versicherung;
  r.InsuranceNumber = row.VersicherungsNummer;
  // Read through BirthdayForUse, not from the column, whereas PutClient writes the column itself.
  r.Birthday = row.BirthdayForUse();
  r.ClientMemo = row.Notiz2;
  r.Sex = row.Sex;
  r.PlanFolder = row.PlanOrdner;
}

// The protocol key stored in the session: its parts when type and provider are given, else a code.
CFK StandardProtocolOf(const CSitzungRec& row) {
  CFK key;
  // The session row stores type, provider and name only, so the key's session part is filled with
  // four blanks.
  key.SetPartsChecked(row.StddFKType, row.StddFKProvider, row.StddName, "    ");
  return key;
}

void GetSession(const CSitzungRec& row, ClientDataRecord& r) {
  r.SessionSex = row.Wert24;
  r.SessionDate = row.DateForUse();
  r.AgeMonths = row.Wert7;
  r.Height = row.Groesse;
  r.Weight = row.Gewicht;
  r.BodyFat = row.Wert10;
  r.Diet = row.Diet;
  r.StandardProtocol = StandardProtocolOf(row);
  r.Session21 = row.Wert21;
  r.Session22 = row.Wert22;
  r.PlanningDays = row.Zeitraum;
  r.Persons = row.Personen;
  r.OptimisationStrength = row.Wert14;
  r.HammingDistance = row.Wert13;
  r.SessionMemo = row.Notiz2;
  r.Title = row.Text6;
  r.PlanName = row.Planname;
  r.FirstWeek = row.KW_Von;
  r.LastWeek = row.KW_Bis;
  r.SessionText32 = row.Text32;
  r.SessionText33 = row.Text33;
  r.WeekMode = row.WochenModus;
  // A blank column reads as 0 whatever value it still holds; the same goes for the curve form.
  r.OperatorKind = row.m_kestil_blank ? SHORT{0} : row.Kestil;
  r.CurveForm = row.m_kestil2_blank ? SHORT{0} : row.Kestil2;
  r.ShiftMode = row.Wert42;
  r.Session34Flag = row.Wert34;
  r.ConsumptionCounter = row.AnzahlVerzehr;
  r.PlanCounter = row.AnzahlPlan;
  r.LP = row.KestilWert1;
  r.SW3 = row.KestilWert2;
  r.InitialSlope = row.KestilWert3;
  r.EndSlope = row.KestilWert4;
  r.MinMarksRemoved = row.MinMarke;
  r.MaxMarksRemoved = row.MaxMarke;
}

// Column and value must have exactly the same type for T to be deduced, hence the casts to SHORT
// at some calls. A flagged empty text does empty the column.
template <typename T>
void Take(LONG changed, T& column, const T& value) {
  if (changed) column = value;
}

BOOL PutClient(const ClientParts& parts, ClientDataRecord& r) {
  CKundeRec row(1);
  // Finding the row also loads it, so the columns without a flag are written back with their
  // present values.
  if (!parts.FindIn(row)) return 0;
  Take(r.SalutationChanged, row.Anrede, r.Salutation);
  Take(r.SurnameChanged, row.Name, r.Surname);
  Take(r.FirstNameChanged, row.Vorname, r.FirstName);
  Take(r.StreetChanged, row.Strasse, r.Street);
  Take(r.PostcodeChanged, row.PLZ, r.Postcode);
  Take(r.TownChanged, row.Ort, r.Town);
  Take(r.TelephoneChanged, row.Telefon, r.Telephone);
  Take(r.MobileChanged, row.Mobil, r.Mobile);
  Take(r.FaxChanged, row.Telefax, r.Fax);
  // The 1 converts for the table; GetClient converts back with 0.
  Take(r.EMailChanged, row.EMail, MapEMailUnderscore(r.EMail, 1));
  Take(r.OccupationChanged, row.Beruf, r.Occupation);
  Take(r.InsurerChanged, row.Versicherung, r.Insurer);
  Take(r.InsuranceNumberChanged, row.VersicherungsNummer, r.InsuranceNumber);
  Take(r.BirthdayChanged, row.Birthday, r.Birthday);
  Take(r.ClientMemoChanged, row.Notiz2, r.ClientMemo);
  Take(r.SexChanged, row.Sex, static_cast<SHORT>(r.Sex));
  Take(r.PlanFolderChanged, row.PlanOrdner, r.PlanFolder);
  return row.Modify();
}

BOOL PutSession(const ClientParts& parts, ClientDataRecord& r) {
  CSitzungRec row(1);
  if (!parts.FindSessionIn(row)) return 0;
  Take(r.SessionSexChanged, row.Wert24, static_cast<SHORT>(r.SessionSex));
  Take(r.SessionDateChanged, row.Datum, r.SessionDate);
  Take(r.AgeMonthsChanged, row.Wert7, r.AgeMonths);
  Take(r.HeightChanged, row.Groesse, r.Height);
  Take(r.WeightChanged, row.Gewicht, r.Weight);
  Take(r.BodyFatChanged, row.Wert10, r.BodyFat);
  Take(r.DietChanged, row.Diet, r.Diet);
  // One flag covers three columns, which together form the key that StandardProtocolOf puts
  // together again.
  if (r.StandardProtocolChanged) {
    const char type = r.StandardProtocol.GetTypeChar();
    // A key without a type yields the character 0, which has to become an empty text and not a
    // text of one zero character.
    row.StddFKType = type ? CString(type) : CString();
    row.StddFKProvider = r.StandardProtocol.GetProvider();
    row.StddName = r.StandardProtocol.GetNameSuffix();
  }
  Take(r.Session21Changed, row.Wert21, r.Session21);
  Take(r.Session22Changed, row.Wert22, r.Session22);
  Take(r.PlanningDaysChanged, row.Zeitraum, r.PlanningDays);
  Take(r.PersonsChanged, row.Personen, r.Persons);
  Take(r.OptimisationStrengthChanged, row.Wert14, r.OptimisationStrength);
  Take(r.HammingDistanceChanged, row.Wert13, r.HammingDistance);
  Take(r.SessionMemoChanged, row.Notiz2, r.SessionMemo);
  Take(r.TitleChanged, row.Text6, r.Title);
  Take(r.PlanNameChanged, row.Planname, r.PlanName);
  Take(r.FirstWeekChanged, row.KW_Von, r.FirstWeek);
  Take(r.LastWeekChanged, row.KW_Bis, r.LastWeek);
  Take(r.SessionText32Changed, row.Text32, r.SessionText32);
  Take(r.SessionText33Changed, row.Text33, r.SessionText33);
  Take(r.WeekModeChanged, row.WochenModus, r.WeekMode);
  Take(r.OperatorKindChanged, row.Kestil, r.OperatorKind);
  Take(r.CurveFormChanged, row.Kestil2, r.CurveForm);
  Take(r.ShiftModeChanged, row.Wert42, r.ShiftMode);
  Take(r.Session34FlagChanged, row.Wert34, static_cast<SHORT>(r.Session34Flag));
  Take(r.LPChanged, row.KestilWert1, r.LP);
  Take(r.SW3Changed, row.KestilWert2, r.SW3);
  Take(r.InitialSlopeChanged, row.KestilWert3, r.InitialSlope);
  Take(r.EndSlopeChanged, row.KestilWert4, r.EndSlope);
  Take(r.MinMarksRemovedChanged, row.MinMarke, r.MinMarksRemoved);
  Take(r.MaxMarksRemovedChanged, row.MaxMarke, r.MaxMarksRemoved);
  // Without any flag set the row is still written, with unchanged values.
  return row.Modify();
}

LONG GetData(const CFK& key, ClientDataRecord& record) {
  const ClientParts parts = ClientParts::Of(key);
  {
    // The inner block releases the client record before the session record is opened.
    CKundeRec client(0);
    if (!parts.FindIn(client)) return 0;
    GetClient(client, record);
  }
  CSitzungRec session(0);
  // The result is 1 with or without a session, so a caller that reuses a record should expect the
  // earlier session values in it when none was found.
  if (parts.FindSessionIn(session)) GetSession(session, record);
  return 1;
}

// Both rows of mode 3 are one unit of work: a session row that is missing or cannot be written takes the
// client row's change back, and the flags of both stay set for the next put.
LONG PutData(const CFK& key, ClientDataRecord& record, LONG mode) {
  // Mode 1 writes the client, 2 the session, 3 both; any other value returns 0 before a unit is
  // opened.
  if (mode < 1 || mode > 3) return 0;
  const ClientParts parts = ClientParts::Of(key);
  const bool client = mode != 2, session = mode != 1;
  CWriteUnit unit({kKundeTable, kSitzungTable});
  // Evaluated from left to right: the session is tried only after the client succeeded, and Commit
  // is reached only when every requested row was written.
  if (!unit.IsOpen() || (client && !PutClient(parts, record)) || (session && !PutSession(parts, record)) ||
      !unit.Commit())
    return 0;
  // Clears just the flags of the part that was written: after mode 1 the session's flags still
  // wait for their own put.
  if (client) record.SetIntFieldsA(0);
  if (session) record.SetIntFieldsB(0);
  return 1;
}

// Writes this one column directly, with no record and no flags. The mode is narrowed to SHORT, so
// it has to fit that range.
LONG PutShiftMode(const CFK& key, LONG mode) {
  const ClientParts parts = ClientParts::Of(key);
  CSitzungRec row(1);
  if (!parts.FindSessionIn(row)) return 0;
  row.Wert42 = static_cast<SHORT>(mode);
  return row.Modify();
}

}  // namespace

// Works on a copy and leaves the argument as it is. With to_table set, "diet_team" gets a broken
// bar in place of the underscore; with 0 the underscore returns. The length stays the same.
CString MapEMailUnderscore(const CString& text, BOOL to_table) {
  const char from = to_table ? kUnderscore : kBrokenBar;
  const char to = to_table ? kBrokenBar : kUnderscore;
  std::string mapped = text.str();
  for (char& c : mapped)
    if (c == from) c = to;
  return CString(mapped);
}

// A null key or record gives 0, and the record is not touched.
BRUNOK_API LONG BrunokClientGetData(const CFK* key, ClientDataRecord* record) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key && record ? GetData(*key, *record) : 0; });
}

BRUNOK_API LONG BrunokClientPutData(const CFK* key, ClientDataRecord* record, LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key && record ? PutData(*key, *record, mode) : 0; });
}

// A record read before this call keeps its old ShiftMode; a later put writes that old value only
// if ShiftModeChanged is set.
BRUNOK_API LONG BrunokSessionPutShiftModeVerzehr(const CFK* key, LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key ? PutShiftMode(*key, mode) : 0; });
}
