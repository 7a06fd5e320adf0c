// The restore of clients: the client row, its sessions with their consumption lines and indicator
// values, all in one loop over the client record's lines. A client of the user's own data is updated
// field by field; one of another category that exists is left alone unless the overwrite option is on.
// Each client record is written in one unit of work, so a failed one leaves nothing of it.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backup/record_lines.h"
#include "backup/restore.h"
#include "clients/client_operations.h"
#include "common/arrays/byte_buffer.h"
#include "core/module_tag.h"
#include "plans/plan_key_changes.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Passed as the function name to the error and trace calls of this file, also from the helpers
// that SerInBulkCust2 calls, so an error in a session or consumption line is reported under the
// reader's name.
constexpr const char* kFunction = "CKLRestore::SerInBulkCust2";
constexpr const char* kCodeCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
// Digits and the decimal comma: a minus sign is not among the allowed characters, so signed fields
// use kWithMinus instead.
constexpr const char* kPlain = "1234567890,";
constexpr const char* kWithMinus = "1234567890,-";

// The takeover categories of level-1 archives for standard protocols and catering-group plans.
constexpr int kProtocolTakeover = 3;
constexpr int kPlanTakeover = 5;

void Trace(const CString& text) { J(kBrunokModule, text); }

// A line's code against a tag, inline: every line of a client record is dispatched by its code.
bool Is(const CString& code, std::string_view tag) { return code.view() == tag; }

// A code seen before in its group: error 4007, and false when the repeat ends the record.
bool FirstTime(std::set<std::string>& seen, const CString& code, bool ends, LONG line, const CString& file) {
  // The set's insert says whether the code is new, so one call both tests and records it. With
  // ends false the answer is true even for a repeat, and the caller goes on to overwrite the
  // earlier value.
  if (seen.insert(code.str()).second) return true;
  E3(kBrunokModule, kFunction, 4007, "", NumberText(line), file);
  return !ends;
}

// A German date text turned into a day number or a time; the field's blank flag is cleared.
bool ReadDate(CArchiveFieldReader& reader, LONG (*convert)(const char*), LONG& value, BOOL& blank) {
  // On a failed read neither value nor the blank flag is touched. Callers return the bool as their
  // line result, so true becomes 1 (taken) and false becomes 0 (record failed).
  CString date;
  if (!reader.GetString(date, 1, -1, nullptr, 0)) return false;
  value = convert(date);
  blank = 0;
  return true;
}

// The longest text a field of the table holds, at least the file format's own limit: every text the table
// holds comes back from a backup of it.
int TextLimit(LONG table_id, SHORT field, int limit) {
  // Field numbers count from 1, hence the index field - 1. With a limit of 40, a column of width
  // 60 gives 60 and one of width 30 still gives 40; an unknown table or field number falls back to
  // the format's limit.
  const TableDefinition* definition = FindTableDefinition(table_id);
  if (!definition || field < 1 || field > static_cast<SHORT>(definition->def.fields.size())) return limit;
  return std::max<int>(limit, definition->def.fields[field - 1].width);
}

// Builds a food key without a version part, the form MapChangedFoodKey and the key-change list are
// asked with.
CFK FoodKey(const CString& type, const CString& provider, const CString& code) {
  CFK key;
  key.SetPartsChecked(type, provider, code, nullptr);
  return key;
}

}  // namespace

// The state of one client record: its key, what is pending, and the codes seen for the repeat check.
struct CKLRestore::ClientState {
  CFK key;
  CString type, provider, number;
  bool is_new = false;
  bool session_pending = false;
  bool line_pending = false;
  bool data_read = false;  // the current session's "so" line
  SHORT lines = 0;         // consumption lines of the current session
  CFK food;                // of the pending consumption line, for its serving and name numbers
  bool notes_started = false;
  std::set<std::string> client_seen, session_seen;
  std::vector<LONG> held_lines;  // the archive line of each consumption line held back
};

// Layout 2 is the one that is read. Layout 1 gets a message box and fails; any other value fails
// without a message.
BOOL CKLRestore::RouteClient(const CFK& key, std::vector<CFK>* created) {
  if (client_layout_ == 2) return SerInBulkCust2(key, created);
  if (client_layout_ == 1)
    win::ShowMessageBox(0, "Vermischung von alter und neuer Datenbank, bitte neu installieren oder Hotline anrufen.",
                        T(9100000), MB_OK);
  return 0;
}

BOOL CKLRestore::SerInBulkCust2(const CFK& key, std::vector<CFK>* created) {
  Trace(CString(kFunction) + ":begin:" + key.GetLogText());
  const CString prefix = CString(T(key.GetTypeChar() == 'F' ? 19990008 : 19990000)) + key.GetLogText() + " ";
  const char* last = key.GetLastPart();
  if (!Message(prefix + (last ? last : ""))) return 0;
  ClientState state;
  state.key = key;
  state.type = CString(key.GetTypeChar()), state.provider = key.GetProvider(), state.number = key.GetVersionedIdent();
  CKundeRec& client = *m_pKunde;
  const CString section = CString("\"Cust:") + key.GetLogText() + "\"";
  auto find = [&] {
    return !client.IsEmpty() && client.FindKey3(state.type.c_str(), state.provider.c_str(), state.number.c_str());
  };
  const bool level_one = reader_.m_level == 1;
  if (!UserCategory(state.provider) && !overwrite_ && !level_one && find()) {
    if (!SkipRecord(kFunction, section)) return 0;
    return Message(prefix + key.GetVersion());
  }
  state.is_new = !find();
  if (state.is_new) {
    // The numbers a client's sessions stand for in the archive keep what every new client gets.
    client.InitNew(state.type, state.provider, state.number);
    client.WriteBlankNumbersBlank();
    // No birthday until a "bi" line gives one: a day number of 0 is written blank.
    client.Birthday = 0, client.Wert28 = 0;
    client.Sex = -1;
    client.m_birthday_blank = client.m_wert29_blank = client.m_sex_blank = 1;
  }
  if (level_one) {
    // Level-1 files carry no sessions: the consumption lines go to the client's default session.
    const CString number = KTGetDefaultSessionNoClient();
    CFK session_key;
    if (!PrepareSession(state, number, &session_key)) return 0;
    if (created) created->push_back(session_key);
  }

  CString first;
  BOOL ok = 1;
  bool ended = false;
  while (ok) {
    if (!reader_.GetLine(first)) break;
    if (Is(first, "@")) {
      ended = true;
      break;
    }
    if (first.GetLength() != 2) {
      reader_.ReportSyntax(kFunction, first);
      ok = 0;
      break;
    }
    // The codes of the three kinds of lines differ; the consumption lines, most of a record, are tried
    // first.
    int taken = ConsumptionLine(state, first);
    if (taken < 0) taken = ClientLine(state, first);
    if (taken < 0) taken = SessionLine(state, first);
    if (taken < 0) reader_.ReportSyntax(kFunction, first);
    if (taken <= 0) ok = 0;
  }
  if (ok && !ended) {
    reader_.ReportIncomplete(kFunction, section);
    ok = 0;
  }
  // A failed record is rolled back as a whole: nothing pending is written then.
  if (ok) ok = EndClient(state);
  if (!ok) {
    if (m_pVerzehr) m_pVerzehr->DropHeld();
    return 0;
  }
  Trace(CString(kFunction) + ":end");
  return Message(prefix + key.GetVersion());
}

// ---- Client lines ----

int CKLRestore::ClientLine(ClientState& state, const CString& code) {
  CKundeRec& client = *m_pKunde;
  // Repeat: reported goes on with the later value, anything else ends the record.
  auto first_time = [&](bool ends) { return FirstTime(state.client_seen, code, ends, reader_.m_line, m_file_name); };
  struct TextField {
    const char* code;
    CString CKundeRec::*field;
    SHORT number;
    int maximum;
    bool ends;
  };
  static const TextField kTexts[] = {{"an", &CKundeRec::Anrede, 4, 20, false},
                                     {"na", &CKundeRec::Name, 5, 40, false},
                                     {"vn", &CKundeRec::Vorname, 6, 30, false},
                                     {"st", &CKundeRec::Strasse, 7, 40, false},
                                     {"pz", &CKundeRec::PLZ, 8, 10, false},
                                     {"or", &CKundeRec::Ort, 9, 40, false},
                                     {"tl", &CKundeRec::Telefon, 10, 20, false},
                                     {"em", &CKundeRec::EMail, 32, 60, true},
                                     {"bf", &CKundeRec::Beruf, 33, 60, true},
                                     {"kv", &CKundeRec::Versicherung, 34, 60, true},
                                     {"vr", &CKundeRec::VersicherungsNummer, 35, 60, true},
                                     {"po", &CKundeRec::PlanOrdner, 36, 60, true},
                                     {"mt", &CKundeRec::Mobil, 37, 60, true},
                                     {"fx", &CKundeRec::Telefax, 38, 60, true}};
  for (const TextField& text : kTexts) {
    if (!Is(code, text.code)) continue;
    if (!first_time(text.ends)) return 0;
    CString& field = client.*text.field;
    field.Empty();
    return GetText(field, 1, TextLimit(kTableKunde, text.number, text.maximum)) ? 1 : 0;
  }
  if (Is(code, "ge")) {
    if (!first_time(false)) return 0;
    if (!reader_.GetSex(client.Sex)) return 0;
    client.m_sex_blank = 0;
    return 1;
  }
  if (Is(code, "bi"))
    return first_time(true) && ReadDate(reader_, ZentorGetGerJulianString, client.Birthday, client.m_birthday_blank);
  if (Is(code, "tx")) {
    CString text;
    if (!reader_.GetString(text, 0, -1, nullptr, 0)) return 0;
    client.Notiz2 = state.notes_started ? client.Notiz2 + "\r\n" + text : text;
    state.notes_started = true;
    return 1;
  }
  return -1;
}

// ---- Sessions ----

BOOL CKLRestore::DeleteSession(const ClientState& state, const CString& number, bool session_row) {
  // The check pass reports success without touching the tables, so the reading goes on just as it
  // would when writing.
  if (!writing_) return 1;
  const char *type = state.type.c_str(), *provider = state.provider.c_str(), *client = state.number.c_str();
  auto clear = [&](auto& table, LONG table_id) {
    // The session number is given as both lower and upper bound, which narrows the range to the
    // rows of that single session. An empty range counts as success.
    const BOOL ranged = table.SetRange4(type, provider, client, number.c_str(), number.c_str());
    const BOOL deleted = ranged && (table.IsEmpty() || table.DeleteAll());
    // Evaluated even after a failed delete, so that the shared table object is not left limited to
    // this session for the records after it.
    const BOOL reset = table.ResetRange();
    if (ranged && deleted && reset) return true;
    E1(kBrunokModule, kFunction, 207, record_lines::TableNameOf(table_id));
    return false;
  };
  // With session_row false the session's own row stays and only its consumption lines are removed.
  if (session_row && !clear(*m_pSitzung, kTableSitzung)) return 0;
  return clear(*m_pVerzehr, kTableVerzehr) ? 1 : 0;
}

BOOL CKLRestore::StartSession(ClientState& state, const CString& number) {
  if (!InsertPendingLine(state) || !WriteHeldLines(state)) return 0;
  InsertPendingSession(state);
  state.session_seen.clear();
  state.data_read = false;
  state.lines = 0;
  CFK session_key;
  if (!PrepareSession(state, number, &session_key)) return 0;
  return Message(CString(T(state.type == "F" ? 19990008 : 19990000)) + state.key.GetLogText() + " " + number);
}

BOOL CKLRestore::PrepareSession(ClientState& state, const CString& number, CFK* session_key) {
  // A client not yet stored has no sessions to clear. For an existing one the old session goes
  // completely, so that its lines do not mix with those from the archive.
  if (!state.is_new && !DeleteSession(state, number, true)) return 0;
  session_key->SetPartsChecked(state.type, state.provider, state.number, number);
  m_pSitzung->InitNew(*session_key);
  // A measure the archive leaves out stays unknown.
  m_pSitzung->WriteBlankMeasures();
  m_pSitzung->Sitzungs_Nr = number;
  state.session_pending = true;
  return 1;
}

void CKLRestore::InsertPendingSession(ClientState& state) {
  if (!state.session_pending) return;
  // Cleared before the insert, so a session closed by "S@" is not inserted a second time by the
  // next "SZ" line or by EndClient.
  state.session_pending = false;
  // Must come before the insert, as it still changes the row. At level 1 the session stays pending
  // while the client lines are read, so a "ge" line has normally been seen by now.
  SetSessionKindFromClient();
  if (writing_) m_pSitzung->Insert();
}

void CKLRestore::SetSessionKindFromClient() {
  if (reader_.m_level != 1 || !m_pSitzung || !m_pKunde) return;
  // A kind other than -1, such as one from a "gs" line, is kept. The blank flag is copied along
  // with the value so that the two still agree.
  if (m_pSitzung->Wert24 != -1) return;
  m_pSitzung->Wert24 = m_pKunde->Sex;
  m_pSitzung->m_wert24_blank = m_pKunde->m_sex_blank;
}

// Reads the "so" line's fields in their fixed order. Each number is read even when its flag says
// blank, because skipping one would shift all the fields after it.
BOOL CKLRestore::ReadSessionData(ClientState& state) {
  CSitzungRec& s = *m_pSitzung;
  const bool level_one = reader_.m_level == 1;
  BOOL flag = 0, blank = 0;
  double value = 0;
  CString text;
  // Read and not stored: the writer's constant "N".
  if (!reader_.GetYesNo(flag, 0)) return 0;
  if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 999)) return 0;
  s.m_wert7_blank = blank;
  // Level-1 values are multiplied by 12: 3 becomes 36. The range check before it allows at most
  // 999, so the product is at most 11988 and fits the 16-bit field.
  if (!blank) s.Wert7 = static_cast<SHORT>(level_one ? value * 12 : value);
  if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 9.99)) return 0;
  s.m_groesse_blank = blank;
  if (!blank) s.Groesse = value;
  if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 999.9)) return 0;
  s.m_gewicht_blank = blank;
  if (!blank) s.Gewicht = value;
  // Read to keep its place in the field order; the text is overwritten by the next read and not
  // stored.
  if (!reader_.GetString(text, 1, 8, nullptr, 0)) return 0;
  if (!reader_.GetNumber(kPlain, value, 1, 999)) return 0;
  s.Zeitraum = static_cast<SHORT>(value);
  if (!reader_.GetNumber(kPlain, value, 2, 999)) return 0;
  s.Wert13 = static_cast<SHORT>(value);
  if (level_one) {
    LONG distances[3] = {};
    // Level-1 files carry no level here, so it is derived: the first of the three distances that
    // is not below Wert13 gives it. With distances 10, 20 and 30, a Wert13 of 15 gives level 1;
    // above 30 the level stays as InitNew left it.
    KTGetHammingDistance(distances, 3);
    for (SHORT level = 0; level < 3; ++level)
      if (s.Wert13 <= distances[level]) {
        s.Wert14 = level;
        break;
      }
  } else {
    // One text holds both parts: "X01" gives the type "X" and the provider "01".
    if (!GetText(text, 1, 3, kCodeCharacters)) return 0;
    s.StddFKType = text.Left(1);
    s.StddFKProvider = text.Mid(1, 2);
  }
  if (!GetText(text, 1, 8, kCodeCharacters)) return 0;
  // An empty name means no standard is attached, so neither the takeover category nor the key map
  // is asked.
  if (text.IsEmpty()) {
    s.StddName.Empty();
  } else {
    if (level_one) {
      s.StddFKType = KTGetTypeStddRec(), s.StddFKProvider = KTGetDefaultProviderStddRec();
      // The protocol category of the old database, as the protocol records get it.
      EnsureTakeoverCategory(kProtocolTakeover);
    }
    // A record read earlier may have been stored under a changed key; going through the map keeps
    // the session pointing at the name it has now.
    s.StddName = MapChangedFoodKey(FoodKey(s.StddFKType, s.StddFKProvider, text)).GetNameSuffix();
  }
  // Read and not stored; it holds the place before the next flag and number.
  if (!reader_.GetYesNo(flag, 0)) return 0;
  // The analysed energy the writer gives five digits.
  if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 99999)) return 0;
  s.m_wert19_blank = blank;
  s.Wert19 = value;
  // From here on the session's "vz" lines are accepted.
  state.data_read = true;
  return 1;
}

int CKLRestore::SessionLine(ClientState& state, const CString& code) {
  CSitzungRec& s = *m_pSitzung;
  const SHORT fields = s.FieldCount();
  auto first_time = [&](bool ends) { return FirstTime(state.session_seen, code, ends, reader_.m_line, m_file_name); };
  if (Is(code, "SZ")) {
    CString number;
    if (!GetText(number, 1, 4)) return 0;
    return StartSession(state, number) ? 1 : 0;
  }
  if (Is(code, "S@")) {
    InsertPendingSession(state);
    return 1;
  }
  if (Is(code, "so")) return first_time(true) && ReadSessionData(state) ? 1 : 0;
  if (Is(code, "dt")) return first_time(true) && ReadDate(reader_, ZentorGetGerCTimeString, s.Datum, s.m_datum_blank);
  if (Is(code, "di") || Is(code, "tt")) {
    CString text;
    if (!reader_.GetString(text, Is(code, "di"), -1, nullptr, 0)) return 0;
    CString& memo = Is(code, "di") ? s.Diet : s.Notiz2;
    const bool more = !state.session_seen.insert(code.str()).second;
    memo = more ? memo + (Is(code, "tt") ? "\r\n" : "") + text : text;
    return 1;
  }
  struct TextField {
    const char* code;
    CString CSitzungRec::*field;
    SHORT number;
    int maximum;
  };
  static const TextField kTexts[] = {{"bs", &CSitzungRec::Text6, 6, 60},     {"vs", &CSitzungRec::Text26, 26, 30},
                                     {"pn", &CSitzungRec::Planname, 27, 60}, {"ns", &CSitzungRec::Text28, 28, 40},
                                     {"k1", &CSitzungRec::KW_Von, 30, 2},    {"k2", &CSitzungRec::KW_Bis, 31, 2},
                                     {"gr", &CSitzungRec::Text32, 32, 60},   {"dg", &CSitzungRec::Text33, 33, 80}};
  for (const TextField& text : kTexts) {
    if (!Is(code, text.code)) continue;
    if (!first_time(true)) return 0;
    CString& field = s.*text.field;
    field.Empty();
    return GetText(field, 1, TextLimit(kTableSitzung, text.number, text.maximum)) ? 1 : 0;
  }
  if (Is(code, "pl")) {
    CString text;
    if (!reader_.GetString(text, 1, -1, nullptr, 0)) return 0;
    CByteBuffer piece;
    piece.DecodeText(text);
    if (piece.GetSize() > 0) s.Plan.Append(piece.GetData(), piece.GetSize());
    return 1;
  }
  if (Is(code, "pv")) {
    // Stored in 16-bit fields: larger numbers are clamped to what the field holds.
    double first = 0, second = 0;
    if (!first_time(true) || !reader_.GetNumber(kPlain, first, 0, 32767) ||
        !reader_.GetNumber(kPlain, second, 0, 32767))
      return 0;
    s.Wert21 = static_cast<SHORT>(first), s.Wert22 = static_cast<SHORT>(second);
    s.m_wert21_blank = s.m_wert22_blank = 0;
    return 1;
  }
  if (Is(code, "gs")) {
    if (!first_time(false) || !reader_.GetSex(s.Wert24)) return 0;
    s.m_wert24_blank = 0;
    return 1;
  }
  // The numbers: field, range, the characters allowed, the fields the table needs, whether the code is
  // checked for repeats and ends the record then, and the blank flag it clears.
  struct NumberField {
    const char* code;
    double minimum, maximum;
    const char* allowed;
    SHORT needs;
    int repeat;  // 0 reported, 1 ends the record, 2 not checked
    void (*store)(CSitzungRec&, double);
  };
  static const NumberField kNumbers[] = {
      {"fa", 0, 99.9, kPlain, 0, 1, [](CSitzungRec& r, double v) { r.Wert10 = v, r.m_wert10_blank = 0; }},
      // The levels the writer writes: 0 weak, 1 normal, 2 strong.
      {"hs", 0, 2, kPlain, 0, 0, [](CSitzungRec& r, double v) { r.Wert14 = static_cast<SHORT>(v); }},
      {"ap", 1, 1000, kPlain, 0, 0,
       [](CSitzungRec& r, double v) { r.Personen = static_cast<SHORT>(v), r.m_personen_blank = 0; }},
      {"kf", 0, 1, kPlain, 0, 0,
       [](CSitzungRec& r, double v) { r.WochenModus = static_cast<SHORT>(v), r.m_wochen_modus_blank = 0; }},
      {"mk", 0, 1, kPlain, 0, 0,
       [](CSitzungRec& r, double v) { r.Wert34 = static_cast<SHORT>(v), r.m_wert34_blank = 0; }},
      {"op", 0, 10, kPlain, 0, 0,
       [](CSitzungRec& r, double v) { r.Kestil = static_cast<SHORT>(v), r.m_kestil_blank = 0; }},
      {"zv", 0, 10000000, kPlain, 0, 0, [](CSitzungRec& r, double v) { r.AnzahlVerzehr = static_cast<LONG>(v); }},
      {"zp", 0, 10000000, kPlain, 0, 0, [](CSitzungRec& r, double v) { r.AnzahlPlan = static_cast<LONG>(v); }},
      {"l1", 0.1, 99.9, kWithMinus, 38, 0, [](CSitzungRec& r, double v) { r.KestilWert1 = v; }},
      {"l2", 0.1, 99.9, kWithMinus, 38, 0, [](CSitzungRec& r, double v) { r.KestilWert2 = v; }},
      {"mi", 0, 1, kPlain, 38, 0, [](CSitzungRec& r, double v) { r.MinMarke = static_cast<SHORT>(v); }},
      {"ma", 0, 1, kPlain, 38, 0, [](CSitzungRec& r, double v) { r.MaxMarke = static_cast<SHORT>(v); }},
      {"sm", 0, 1, kPlain, 42, 0, [](CSitzungRec& r, double v) { r.Wert42 = static_cast<SHORT>(v); }},
      {"ff", 0, 10, kPlain, 43, 0,
       [](CSitzungRec& r, double v) { r.Kestil2 = static_cast<SHORT>(v), r.m_kestil2_blank = 0; }},
      {"fm", -100, 100, kWithMinus, 43, 0, [](CSitzungRec& r, double v) { r.KestilWert3 = v; }},
      {"f1", -100, 100, kWithMinus, 45, 2, [](CSitzungRec& r, double v) { r.KestilWert4 = v; }},
  };
  for (const NumberField& number : kNumbers) {
    if (!Is(code, number.code)) continue;
    // A field the table does not have: the line is passed over, its repeats unchecked.
    if (fields < number.needs) return 1;
    if (number.repeat != 2 && !first_time(number.repeat == 1)) return 0;
    double value = 0;
    if (!reader_.GetNumber(number.allowed, value, number.minimum, number.maximum)) return 0;
    number.store(s, value);
    return 1;
  }
  return -1;
}

// ---- Consumption lines and indicators ----

// A session's lines are written together when it ends: one statement for all of them.
BOOL CKLRestore::InsertPendingLine(ClientState& state) {
  if (!state.line_pending) return 1;
  state.line_pending = false;
  if (!writing_) return 1;
  state.held_lines.push_back(reader_.m_line);
  return m_pVerzehr->HoldInsert();
}

// A refused line is reported at the archive line that would have written it alone.
BOOL CKLRestore::WriteHeldLines(ClientState& state) {
  if (!writing_) return 1;
  std::size_t refused = 0;
  const BOOL written = m_pVerzehr->InsertHeld(refused);
  if (!written && refused < state.held_lines.size()) reader_.m_line = state.held_lines[refused];
  state.held_lines.clear();
  return written;
}

int CKLRestore::ConsumptionLine(ClientState& state, const CString& code) {
  CVerzehrRec& line = *m_pVerzehr;
  if (Is(code, "vz")) {
    if (!state.data_read) {
      E3(kBrunokModule, kFunction, 4008, "", NumberText(reader_.m_line), m_file_name);
      return 0;
    }
    if (!InsertPendingLine(state)) return 0;
    CString type, provider, food_code, session;
    if (reader_.m_level == 1) {
      if (!GetText(food_code, 1, 7, kCodeCharacters, 7)) return 0;
      LevelOneTypeOf(food_code, type, provider);
      session = KTGetSaveSessionFromClient(&state.key);
    } else {
      // A bad type or provider is reported and the line read on; only a bad code ends the record.
      GetText(type, 1, 1, kCodeCharacters, 1);
      GetText(provider, 1, 2, kCodeCharacters, 2);
      if (!GetText(food_code, 1, 7, kCodeCharacters, 7)) return 0;
      session = m_pSitzung->Sitzungs_Nr;
    }
    double menge = 0, amount = 0, code_value = 0;
    if (!reader_.GetNumber(kPlain, menge, 0, 9999.9) || !reader_.GetNumber(kPlain, amount, 0, 999999.9) ||
        !reader_.GetNumber(kPlain, code_value, 0, 5))
      return 0;
    ++state.lines;
    // The check pass reads the line for its errors only: the row it would make is never written.
    if (!writing_) return 1;
    CFK& food = state.food;
    food = MapChangedFoodKey(FoodKey(type, provider, food_code));
    for (const KeyPairEntry& change : m_UeTrMap)
      if (change.old_key == food) {
        food = change.new_key;
        break;
      }
    line.OwnerType = state.type, line.OwnerProvider = state.provider, line.OwnerNumber = state.number;
    line.OwnerSession = session;
    line.Position = state.lines;
    line.SetFoodKey(food);
    line.Menge2 = menge;
    line.Amount = amount;
    line.Code = static_cast<SHORT>(code_value);
    line.LimitA = line.LimitB = 0;
    line.m_blankA = line.m_blankB = 1;
    line.FormulaA.Empty(), line.FormulaB.Empty();
    line.Text22.Empty(), line.Wert23 = 0, line.m_wert23_blank = 1;
    line.SvlNumber = line.NameNumber = 0;
    state.line_pending = true;
    return 1;
  }
  if (Is(code, "sb")) {
    double serving = 0, alt_name = 0;
    if (!reader_.GetNumber(kPlain, serving, 0, 99999999) || !reader_.GetNumber(kPlain, alt_name, 0, 99999999)) return 0;
    if (!writing_) return 1;
    line.SvlNumber = MappedServing(state.food, static_cast<LONG>(serving));
    line.NameNumber = MappedAltName(state.food, static_cast<LONG>(alt_name));
    return 1;
  }
  if (Is(code, "mm")) {
    BOOL blank = 0;
    double value = 0;
    if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 999999.9)) return 0;
    line.m_blankB = blank, line.LimitB = value;
    if (!reader_.GetYesNo(blank, 1) || !reader_.GetNumber(kPlain, value, 0, 999999.9)) return 0;
    line.m_blankA = blank, line.LimitA = value;
    return 1;
  }
  if (Is(code, "fo")) return GetText(line.FormulaB, 1, 15) && GetText(line.FormulaA, 1, 15) ? 1 : 0;
  if (Is(code, "ik")) {
    CString category;
    double unit = 0;
    const bool good_code = GetText(category, 1, 4) != 0;
    if (!reader_.GetNumber(kPlain, unit, 0, 60000)) return 0;
    if (!good_code || !writing_) return 1;
    CZIndiSelRec selections(1);
    if (!selections.IsOpen()) return 1;
    const LONG number = static_cast<LONG>(unit);
    const bool known = !selections.IsEmpty() && selections.FindKey5(state.type.c_str(), state.provider.c_str(),
                                                                    state.number.c_str(), category.c_str(), &number);
    if (!known) {
      CFK owner;
      owner.SetPartsChecked(state.type, state.provider, state.number, "0001");
      selections.SetKey(owner, category, number);
      selections.Insert();
    }
    return 1;
  }
  if (Is(code, "iv")) {
    CString category, flag;
    double unit = 0, value = 0;
    const bool good = GetText(category, 1, 4) && reader_.GetNumber(kPlain, unit, 0, 60000) &&
                      reader_.GetNumber("1234567890,.", value, 0, 999999);
    if (!GetText(flag, 1, 1)) return 0;
    if (!good || !writing_) return 1;
    CZIndiDatRec values(1);
    if (!values.IsOpen()) return 1;
    CFK owner;
    owner.SetPartsChecked(state.type, state.provider, state.number, m_pSitzung->Sitzungs_Nr);
    const LONG number = static_cast<LONG>(unit);
    const BOOL blank = flag == "Y";
    if (!values.IsEmpty() && values.FindByKey(owner, category, number)) {
      values.Value = value, values.m_blank_value = blank;
      values.Modify();
    } else {
      values.SetKey(owner, category, number, value, blank);
      values.Insert();
    }
    return 1;
  }
  return -1;
}

// ---- The end line ----

BOOL CKLRestore::EndClient(ClientState& state) {
  if (!InsertPendingLine(state) || !WriteHeldLines(state)) return 0;
  InsertPendingSession(state);
  CKundeRec& client = *m_pKunde;
  if (client.Sex == -1) client.Sex = 0, client.m_sex_blank = 0;
  if (client.Sex == 2) {
    for (CString* text : {&client.Anrede, &client.Vorname, &client.Strasse, &client.PLZ, &client.Ort, &client.Telefon,
                          &client.Mobil, &client.Telefax})
      text->Empty();
  } else {
    client.Wert29 = 1, client.m_wert29_blank = 0;
  }
  if (!writing_) return 1;
  return state.is_new ? client.Insert() : client.Modify();
}

// ---- Level-1 catering groups and the key map over stored plans ----

BOOL CKLRestore::SerInCust2GV() {
  // The groups are collected before the first is converted, because a conversion changes the key
  // and would move rows out of the range being walked.
  std::vector<std::pair<CString, CString>> groups;
  {
    CKundeRec clients(0);
    if (!clients.IsOpen() || !clients.SetRange1("C", "C")) return 0;
    if (!clients.IsEmpty())
      for (BOOL more = clients.Last(); more; more = clients.Prior())
        if (clients.Sex == 2 && !clients.m_sex_blank) groups.emplace_back(clients.FKProvider, clients.Kunden_Nr);
    // A read error ends the loop just as the last row does; without this test a partial list would
    // be converted as if it were complete.
    if (clients.ReadFailed()) return 0;
  }
  // Each client has a unit of its own, so a failure stops here and leaves the earlier conversions
  // in place. Those are now of type "F" and are not picked up by another run.
  for (const auto& [provider, number] : groups)
    if (!ConvertGroupClient(provider, number)) return 0;
  return 1;
}

BOOL CKLRestore::ConvertGroupClient(const CString& provider, const CString& number) {
  const Tables ids = {kTableKunde, kTableSitzung, kTableVerzehr, kTableProvider};
  if (!BeginUnit(ids)) return 0;
  // Wrapped in a lambda so that every early return inside it passes through EndUnit, which
  // receives the outcome and closes the unit.
  const auto convert = [&]() -> BOOL {
    CKundeRec& client = *m_pKunde;
    if (!client.FindKey3("C", provider.c_str(), number.c_str())) return 0;
    const CString plan_provider = KTGetDefaultProviderGV();
    CString target = number;
    {
      // A second row object does the lookup, so that m_pKunde stays on the client that is about to
      // be modified.
      CKundeRec plans(0);
      // The old number is kept when it is free among the plans of that provider; otherwise the
      // next client number is taken. An empty result ends the conversion with 0.
      if (!plans.IsEmpty() && plans.FindKey3("F", plan_provider.c_str(), number.c_str()))
        target = NextClientNumber("F", plan_provider);
    }
    if (target.IsEmpty()) return 0;
    client.FKType = "F", client.FKProvider = plan_provider, client.Kunden_Nr = target;
    client.PlanOrdner = client.Name;
    if (!client.Modify()) return 0;
    EnsureTakeoverCategory(kPlanTakeover);
    // Rows of the old key, moved one at a time: each moved row leaves the range.
    const auto move_all = [&](auto& table, auto change) -> BOOL {
      for (;;) {
        // The range is set anew in each round and its last row moved out. Three rows take three
        // rounds, and the fourth finds the range empty. The loop ends only because change gives
        // the row another key, here type "F" instead of "C".
        if (!table.SetRange3("C", provider.c_str(), number.c_str(), number.c_str())) return 0;
        if (table.IsEmpty()) break;
        if (!table.Last()) return 0;
        change(table);
        if (!table.Modify()) return 0;
      }
      return table.ResetRange();
    };
    const BOOL rows = move_all(*m_pVerzehr, [&](CVerzehrRec& row) {
      row.OwnerType = "F", row.OwnerProvider = plan_provider, row.OwnerNumber = target;
    });
    if (!rows) return 0;
    return move_all(*m_pSitzung, [&](CSitzungRec& session) {
      // Besides the new owner key, each session takes over the group's texts and kind, so that the
      // plan carries what the client row held.
      session.FKType = "F", session.FKProvider = plan_provider, session.Kunden_Nr = target;
      session.Text26 = client.Anrede, session.Planname = client.Name, session.Text28 = client.Vorname;
      session.Wert24 = client.Sex, session.m_wert24_blank = 0;
    });
  };
  return EndUnit(ids, convert());
}

// The plans stored in sessions contain food keys of their own, which the key map has to reach
// separately from the consumption lines. It must run after the records that fill the map.
void CKLRestore::SerInBulkCustChangeBLSCodes(LONG context, const CFK& key) {
  (void)context;
  CKundeRec client(0);
  CSitzungRec sessions(1);
  if (!client.IsOpen() || !sessions.IsOpen()) {
    win::ShowMessageBox(0, "Fehler CKLRestore::SerInBulkCustChangeBLSCodes", T(9100000), MB_OK);
    return;
  }
  const CString type(key.GetTypeChar()), provider = key.GetProvider(), number = key.GetVersionedIdent();
  // Layout 2 finds a client by type, provider and number, the older layout by the number alone.
  const bool found = !client.IsEmpty() &&
                     (client.GetLayoutMode() == 2 ? client.FindKey3(type.c_str(), provider.c_str(), number.c_str())
                                                  : client.FindKey1(number.c_str()));
  // With an empty map no key could change, so the sessions are not walked at all; the older layout
  // is left alone too.
  if (!found || m_KeyMap.empty() || client.GetLayoutMode() != 2) return;
  if (!sessions.SetRange3(type.c_str(), provider.c_str(), number.c_str(), number.c_str())) return;
  // Goes through all sessions of the client, handing MapChangedKeysInPlan the key lookup as a
  // function; a key without a map entry is expected to come back unchanged.
  if (!sessions.IsEmpty())
    for (BOOL more = sessions.First(); more; more = sessions.Next())
      MapChangedKeysInPlan(0, sessions, [this](const CFK& food) { return MapChangedFoodKey(food); });
  sessions.ResetRange();
}
