// The client and plan search of the search and progress dialogs. Texts run as queries by example, each
// criterion a value the engine binds; the limits are tested here on the rows read.

#include "clients/client_search.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brunok/client_search.h"
#include "brunok/clients.h"
#include "common/numbers/quantity.h"
#include "core/array_data.h"
#include "core/bde_database.h"
#include "core/module_tag.h"
#include "records/client_answer_recs.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// SearchPlans collects the bits of two queries in one mask, so this bit must differ from those of
// the session columns (0x1, 0x10, 0x20 and 0x40).
constexpr DWORD kPlanFolderBit = 0x100;

// A plain word or words stand bare in the cell; anything else goes in quotes with \" and \\ escaped,
// so that no character of it can end the cell, close the dots or add a condition.
CString CriterionValue(const CString& text) {
  const std::string& s = text.str();
  // front() and back() need a text that is not empty; QueryByExample calls this only for a
  // criterion that is given. The cast keeps isalnum from getting a negative value for bytes above
  // 0x7F.
  const bool plain = s.front() != ' ' && s.back() != ' ' && std::all_of(s.begin(), s.end(), [](char c) {
                       const auto u = static_cast<unsigned char>(c);
                       return std::isalnum(u) || u >= 0xC0 || c == ' ' || c == '-';
                     });
  if (plain) return text;
  // The text a"b becomes "a\"b" with the outer quotes included.
  CString quoted('"');
  for (char c : s) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The key of an answer row; a row without type or provider keeps the old compact key of its number.
CFK RowKey(const CString& type, const CString& provider, const CString& number, const CString& session) {
  // Only a session of exactly four characters goes into the key. Any other length, such as the ""
  // passed for a client, gives four blanks, so all client keys built here share one form and can
  // be compared with each other.
  CFK key;
  key.SetPartsChecked(type.c_str(), provider.c_str(), number.c_str(),
                      session.GetLength() == 4 ? session.c_str() : "    ");
  return key;
}

// Joins the columns of one hit with tabs. An empty column is written as one blank, so a missing
// value still holds its place in the line.
class Line {
 public:
  Line& operator<<(const CString& column) {
    if (!first_) text_ += '\t';
    first_ = false;
    text_ += column.IsEmpty() ? CString(" ") : column;
    return *this;
  }
  const CString& Text() const { return text_; }

 private:
  CString text_;
  bool first_ = true;
};

CString Number(LONG value) {
  CString text;
  text.Format("%ld", static_cast<long>(value));
  return text;
}

// From the clients answer or from the client table: both name their columns alike.
template <typename Client>
CString ClientLine(const Client& c) {
  // Ten columns in a fixed order. SearchClients puts the session columns behind them, so a column
  // added here moves all the later ones.
  Line line;
  line << c.Anrede << c.Vorname << c.Name << SexMark(c.Sex, c.m_sex_blank) << c.Strasse << c.PLZ << c.Ort << c.Beruf
       << c.Versicherung << c.VersicherungsNummer;
  return line.Text();
}

CString SessionColumns(const CSitzungRec& s) {
  Line line;
  // Wert7 is an age in months and is shown in full years: 431 gives 35. The BMI is worked out only
  // for a height above 0, which keeps the division from running on zero; otherwise its column is
  // blank.
  line << Number(s.Datum) << Number(s.Wert7 / 12) << MeasuredText(s.Groesse) << MeasuredText(s.Gewicht)
       << (s.Groesse > 0 ? MeasuredText(s.Gewicht / (s.Groesse * s.Groesse)) : CString(" ")) << MeasuredText(s.Wert10);
  return line.Text();
}

bool PassesLimits(const SearchLimits& l, const CSitzungRec& s) {
  // The result is handed from test to test, and once it is 0 it stays 0. The measured values go
  // through the same scaling as the limits, so both sides are whole numbers; Wert7 is in months
  // already and is compared as it is.
  BOOL r = 1;
  r = InTextRange(r, l.providerFrom, l.providerTo, s.FKProvider);
  r = InTextRange(r, l.identFrom, l.identTo, s.Kunden_Nr);
  r = InTextRange(r, l.sessionFrom, l.sessionTo, s.Sitzungs_Nr);
  r = InNumberRange(r, l.ageFrom, l.ageTo, s.Wert7);
  r = InNumberRange(r, l.heightFrom, l.heightTo, ScaledValue(s.Groesse, 100));
  r = InNumberRange(r, l.weightFrom, l.weightTo, ScaledValue(s.Gewicht, 1000));
  r = InNumberRange(r, l.bmiFrom, l.bmiTo, ScaledBmi(s.Groesse, s.Gewicht));
  r = InNumberRange(r, l.fatFrom, l.fatTo, ScaledValue(s.Wert10, 100));
  return r != 0;
}

// Key and line of a hit stay together until HandOut spreads them over two lists.
struct Hit {
  CFK key;
  CString line;
};
using Hits = std::vector<Hit>;

// The answer of a query; a query the engine refused gives a cursor that is not open and adds nothing.
template <typename Answer>
std::unique_ptr<Answer> Run(const CString& query) {
  // The cursor is moved into the answer record, which then lives as long as the returned pointer.
  // Callers must ask IsOpen before they read a row.
  std::unique_ptr<dbengine::Cursor> answer;
  CBDEDatabase::Instance().Query(1, query.c_str(), answer);
  return std::make_unique<Answer>(std::move(answer));
}

// Works in one of two directions. With a client criterion the clients are found first and, if
// limits are wanted, the sessions of each are tested. Without one, the sessions are tested first
// and their clients looked up afterwards. Without limits a hit is a client; with limits it is a
// session.
Hits SearchClients(const ClientSearchCriteria& c) {
  using S = ClientSearchCriteria;
  DWORD mask = 0;
  const CString query = QueryByExample(kKundeTable,
                                       {{"FKType", c[S::kKeyType], 0x1},
                                        {"FKProvider"},
                                        {"Kunden_Nr"},
                                        {"Anrede"},
                                        {"Name", c[S::kName], 0x20},
                                        {"Vorname", c[S::kFirstName], 0x40},
                                        {"Strasse", c[S::kStreet], 0x80},
                                        {"PLZ", c[S::kPostcode], 0x100},
                                        {"Ort", c[S::kTown], 0x200},
                                        {"Beruf", c[S::kProfession], 0x400},
                                        {"Versicherung", c[S::kInsurance], 0x800},
                                        {"VersicherungsNummer", c[S::kInsuranceNumber], 0x1000},
                                        {"Birthday"},
                                        {"Sex", c[S::kSex], 0x4000}},
                                       mask);
  // The birthday is stored as a day number: it is compared as a date here, not as the number's text.
  const CString& birthday = c[S::kBirthday];
  // The Birthday column carries no criterion in the query, so its bit is set by hand. Without it a
  // search by birthday alone would leave the mask at 0 and run no query. The query then answers
  // rows of any birthday, and the loop below picks the matching ones.
  if (!birthday.IsEmpty()) mask |= 0x2000;
  Hits clients;
  if (mask) {
    const auto rows = Run<CKundeAnswerRec>(query);
    if (rows->IsOpen())
      for (BOOL more = rows->First(); more; more = rows->Next())
        if (birthday.IsEmpty() || BirthdayMatches(birthday, rows->Birthday, rows->m_birthday_blank))
          clients.push_back({RowKey(rows->FKType, rows->FKProvider, rows->Kunden_Nr, ""), ClientLine(*rows)});
  }
  // With neither a criterion nor limits the list is still empty here: an empty form finds nothing
  // instead of listing every client.
  if (!c.WithLimits) return clients;

  const SearchLimits limits = SearchLimits::Of(c);
  Hits sessions;
  {
    CSitzungRec rows(0);
    if (!rows.IsOpen()) return sessions;
    // Walks whatever range is set on rows at the time of the call, so the range must be set first.
    // With a client, its line goes in front of the session columns; with nullptr the key is built
    // from the row itself and the client columns follow in the pass further down.
    const auto test_all = [&](const Hit* client) {
      for (BOOL more = rows.First(); more; more = rows.Next()) {
        if (!PassesLimits(limits, rows)) continue;
        if (client)
          sessions.push_back(
              {ClientParts::Of(client->key).SessionKey(rows.Sitzungs_Nr), client->line + "\t" + SessionColumns(rows)});
        else
          sessions.push_back(
              {RowKey(rows.FKType, rows.FKProvider, rows.Kunden_Nr, rows.Sitzungs_Nr), SessionColumns(rows)});
      }
    };
    if (mask) {
      for (const Hit& client : clients)
        if (ClientParts::Of(client.key).RangeOn(rows)) test_all(&client);
    } else if (rows.SetRange1("C", "C")) {
      test_all(nullptr);
    }
  }
  // The client columns are put in front now, which gives the same column order as the search that
  // starts from clients. The session record has gone out of scope by then.
  if (!mask) {
    CKundeRec client(0);
    if (client.IsOpen())
      for (Hit& hit : sessions)
        if (ClientParts::Of(hit.key).FindIn(client)) hit.line = ClientLine(client) + "\t" + hit.line;
  }
  return sessions;
}

// Looks at the key alone. The sort and the binary search in SearchPlans must both use this order.
bool ByKey(const PlanFolderHit& a, const PlanFolderHit& b) { return a.Key < b.Key; }

// Finds sessions by plan name, weeks or key type. With a plan folder criterion the clients with a
// matching folder are read first and limit the sessions; without it the folder is only looked up
// for display. Key ranges are applied at the end to the finished hits.
Hits SearchPlans(const SessionSearchCriteria& c) {
  using S = SessionSearchCriteria;
  DWORD mask = 0;
  const CString query = QueryByExample(kSitzungTable,
                                       {{"FKType", c[S::kKeyType], 0x1},
                                        {"FKProvider"},
                                        {"Kunden_Nr"},
                                        {"Sitzungs_Nr"},
                                        {"Planname", c[S::kPlanName], 0x10},
                                        {"KW_Von", c[S::kWeekFrom], 0x20},
                                        {"KW_Bis", c[S::kWeekTo], 0x40},
                                        {"Diet"},
                                        {"Datum"}},
                                       mask);
  CString folder_query;
  // The plan folder counts as a criterion only when WithRanges is set; otherwise folder_query
  // stays empty and its bit stays clear.
  if (c.WithRanges)
    folder_query = QueryByExample(
        kKundeTable, {{"FKType"}, {"FKProvider"}, {"Kunden_Nr"}, {"PlanOrdner", c[S::kPlanFolder], kPlanFolderBit}},
        mask);
  Hits plans;
  // Ranges alone set no bit, so they narrow a search but do not start one.
  if (!mask) return plans;

  std::vector<PlanFolderHit> folders;
  const bool by_folder = (mask & kPlanFolderBit) != 0;
  if (by_folder) {
    const auto rows = Run<CPlanOrdnerAnswerRec>(folder_query);
    if (rows->IsOpen())
      for (BOOL more = rows->First(); more; more = rows->Next())
        folders.push_back({RowKey(rows->FKType, rows->FKProvider, rows->Kunden_Nr, ""), rows->PlanOrdner});
    // No client has a matching folder, so no plan can pass and the session query is not run.
    if (folders.empty()) return plans;
    std::sort(folders.begin(), folders.end(), ByKey);
  }

  const auto rows = Run<CSitzungAnswerRec>(query);
  // The client table is opened only when folders must be looked up one by one. With by_folder the
  // optional stays empty, and the loop must not reach into it.
  std::optional<CKundeRec> clients;
  if (!by_folder) clients.emplace(0);
  if (rows->IsOpen()) {
    for (BOOL more = rows->First(); more; more = rows->Next()) {
      const CFK client_key = RowKey(rows->FKType, rows->FKProvider, rows->Kunden_Nr, "");
      CString folder;
      if (by_folder) {
        // lower_bound gives the first entry not less than the key, which may belong to another
        // client or be the end, so the key is compared once more. The probe needs no folder text
        // because ByKey ignores it.
        const auto found = std::lower_bound(folders.begin(), folders.end(), PlanFolderHit{client_key, {}}, ByKey);
        if (found == folders.end() || found->Key != client_key) continue;
        folder = found->PlanOrdner;
      } else if (clients->IsOpen() && ClientParts::Of(client_key).FindIn(*clients)) {
        folder = clients->PlanOrdner;
      }
      Line line;
      line << folder << rows->Planname << DietMark(rows->Diet) << Number(rows->Datum) << rows->KW_Von << rows->KW_Bis;
      plans.push_back({RowKey(rows->FKType, rows->FKProvider, rows->Kunden_Nr, rows->Sitzungs_Nr), line.Text()});
    }
  }

  if (c.WithRanges) {
    const SearchLimits limits = SearchLimits::Of(c);
    // The predicate says which plans to remove, hence the negated result. Only keys of type C to H
    // have a session part to test; for others it is empty, and an empty text lies below any given
    // lower limit, so a session range drops them.
    std::erase_if(plans, [&](const Hit& plan) {
      const CFK& key = plan.key;
      const char type = key.GetTypeChar();
      const CString session = type >= 'C' && type <= 'H' ? CString(key.GetLastPart()) : CString();
      BOOL r = InTextRange(1, limits.providerFrom, limits.providerTo, key.GetProvider());
      r = InTextRange(r, limits.identFrom, limits.identTo, key.GetVersionedIdent());
      return !InTextRange(r, limits.sessionFrom, limits.sessionTo, session);
    });
  }
  return plans;
}

// Adds to both lists in step: entry i of keys belongs to entry i of lines. The lists own the
// objects afterwards, and BrunokClientSearchRemoveErgList deletes them.
void HandOut(Hits hits, CPointerArray& keys, CPointerArray& lines) {
  for (Hit& hit : hits) {
    auto key = std::make_unique<CFK>(hit.key);
    auto line = std::make_unique<CString>(std::move(hit.line));
    keys.Add(key.get());
    lines.Add(line.get());
    key.release();
    line.release();
  }
}

template <typename T>
void RemoveAll(CPointerArray* list) {
  // The list holds untyped pointers, so T must be the type the entries were created with. They are
  // deleted before the array's storage is freed, as their addresses are lost after that.
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<T*>(list->GetAt(i));
  FreeArrayData(*list);
}

}  // namespace

// With a scale of 1000, "72,5" becomes 72.5 and then 72500. The comma is replaced because
// from_chars knows only the point, whatever the locale. A negative number is raised to 0, so a
// typed "-1" cannot be taken for the -1 that means no limit.
LONG ScaledLimit(const CString& text, double scale) {
  CString number = text;
  number.Trim();
  if (number.IsEmpty()) return -1;
  number.Replace(',', '.');
  // Read as far as it is a number; a text that begins with none counts as 0.
  double value = 0;
  const char* begin = number.c_str();
  std::from_chars(begin, begin + number.GetLength(), value);
  return ScaledValue(std::max(value, 0.0), scale);
}

// Rounds to the nearest whole unit: 24.96 on a scale of 10 gives 250. Values outside the range of
// LONG are held at its ends, because casting them would be undefined. The negated comparison also
// catches a NaN, which gives the lowest value.
LONG ScaledValue(double value, double scale) {
  const double scaled = std::round(value * scale);
  if (!(scaled > std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  if (scaled >= std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(scaled);
}

// 81 kg at 1.80 m is a BMI of 25 and gives 250. A session without a height counts as 0 and so
// fails any lower limit above 0.
LONG ScaledBmi(double height, double weight) { return height > 0 ? ScaledValue(weight / (height * height), 10) : 0; }

namespace {

// A single bound is copied to the other side, which turns the range into an exact match: from
// 70000 with no upper bound means 70000 to 70000. If both are missing, both stay -1 and nothing is
// limited.
void CompletePair(LONG& from, LONG& to) {
  if (from == -1) from = to;
  if (to == -1) to = from;
}

void CompletePair(CString& from, CString& to) {
  if (from.IsEmpty()) from = to;
  if (to.IsEmpty()) to = from;
}

// Reads six neighbouring criteria through one pointer. Both criteria types must therefore keep
// these slots next to each other in this order, starting at kProviderFrom.
void KeyParts(SearchLimits& l, const CString* texts) {
  l.providerFrom = texts[0];
  l.providerTo = texts[1];
  l.identFrom = texts[2];
  l.identTo = texts[3];
  l.sessionFrom = texts[4];
  l.sessionTo = texts[5];
  CompletePair(l.providerFrom, l.providerTo);
  CompletePair(l.identFrom, l.identTo);
  CompletePair(l.sessionFrom, l.sessionTo);
}

}  // namespace

SearchLimits SearchLimits::Of(const ClientSearchCriteria& c) {
  using S = ClientSearchCriteria;
  SearchLimits l;
  // The upper bound is read from the slot right after the lower one, so each "to" slot must follow
  // its "from" slot in the enumeration.
  const auto pair = [&](LONG& from, LONG& to, S::Slot slot, double scale) {
    from = ScaledLimit(c[slot], scale);
    to = ScaledLimit(c[static_cast<S::Slot>(slot + 1)], scale);
    CompletePair(from, to);
  };
  // Ages are typed in years and compared in months: 35 becomes 420. The other scales match those
  // used in PassesLimits and must change together with them.
  pair(l.ageFrom, l.ageTo, S::kAgeFrom, 12);
  pair(l.heightFrom, l.heightTo, S::kHeightFrom, 100);
  pair(l.weightFrom, l.weightTo, S::kWeightFrom, 1000);
  pair(l.bmiFrom, l.bmiTo, S::kBmiFrom, 10);
  pair(l.fatFrom, l.fatTo, S::kFatFrom, 100);
  KeyParts(l, &c[S::kProviderFrom]);
  return l;
}

SearchLimits SearchLimits::Of(const SessionSearchCriteria& c) {
  SearchLimits l;
  KeyParts(l, &c[SessionSearchCriteria::kProviderFrom]);
  return l;
}

// Compares byte by byte, not as numbers: "10" lies between "1" and "2", and "9" comes after "10".
// Bounds given in the wrong order match nothing.
BOOL InTextRange(BOOL running, const CString& lo, const CString& hi, const CString& value) {
  if (!running) return 0;
  if (lo.IsEmpty() || hi.IsEmpty()) return running;
  if (lo.str() == hi.str()) return value.str() == lo.str();
  return lo.str() <= value.str() && value.str() <= hi.str();
}

// Both bounds belong to the range. A pair with a -1 in it leaves the running result as it was.
BOOL InNumberRange(BOOL running, LONG lo, LONG hi, LONG value) {
  if (!running) return 0;
  if (lo == -1 || hi == -1) return running;
  if (lo == hi) return value == lo;
  return lo <= value && value <= hi;
}

// For FKType without a criterion and Name with Kohl, the first line is the table path followed by
// |FKType|Name| and the second is |Check|Check ..Kohl..|. Check asks for the column in the answer,
// and the dots allow any text on either side. Bits are only added to mask, so the caller must
// clear it first and can share it between queries.
CString QueryByExample(LONG table_id, std::initializer_list<QueryColumn> columns, DWORD& mask) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  CString names(path), cells;
  names += '|';
  for (const QueryColumn& column : columns) {
    names += column.name;
    names += '|';
    cells += "Check";
    if (!column.criterion.IsEmpty()) {
      cells += " ..";
      cells += CriterionValue(column.criterion);
      cells += "..";
      mask |= column.bit;
    }
    cells += '|';
  }
  return names + "\n\r|" + cells;
}

CString SexMark(SHORT sex, BOOL blank) {
  if (blank) return "-";
  // A number without a case of its own gets the same mark as a blank column.
  switch (sex) {
    case 0:
      return " w";
    case 1:
      return " m";
    case 2:
      return "GV";
    default:
      return "-";
  }
}

BOOL BirthdayMatches(const CString& criterion, LONG day, BOOL blank) {
  if (blank) return 0;
  CString text = criterion;
  text.Trim();
  // Reads up to three groups of digits for day, month and year. A dot is accepted only after a
  // digit and at most twice, and a group holds at most four digits. Anything else makes the
  // criterion plain text.
  int parts[3] = {};
  int digits[3] = {};
  int part = 0;
  bool whole_date = !text.IsEmpty();
  for (int i = 0; i < text.GetLength() && whole_date; ++i) {
    const char ch = text[i];
    if (ch == '.' && part < 2 && digits[part] > 0) {
      ++part;
    } else if (ch >= '0' && ch <= '9' && digits[part] < 4) {
      parts[part] = parts[part] * 10 + (ch - '0');
      ++digits[part];
    } else {
      whole_date = false;
    }
  }
  // "3.2.1970" has groups of 1, 1 and 4 digits and is a whole date. "3.2.70" is not, because the
  // year needs four digits, and is searched for as text.
  whole_date = whole_date && part == 2 && digits[0] <= 2 && digits[1] <= 2 && digits[2] == 4;
  if (whole_date) return ZentorGetJulianDate(parts[0], parts[1], parts[2], 1) == day;
  // A part of a date ("1970", "03.1970") is looked for in the date as it is shown.
  char shown[32] = {};
  ZentorSetGerJulianString(day, shown);
  // A criterion of blanks alone is empty after Trim, and an empty text is found in every date, so
  // any birthday that is not blank matches.
  return std::string(shown).find(text.str()) != std::string::npos;
}

CString DietMark(const CString& diet) {
  // The mark starts at the 17th character, and the last character of the text is not taken into
  // it: a length of 17 gives no mark, 18 gives one character, 19 or more give two.
  const int n = std::clamp(diet.GetLength() - 17, 0, 2);
  const CString source = n ? diet.Mid(16, n) : CString();
  // Only marks of two characters are looked up. A single character, or a pair in neither list, is
  // returned as it stands.
  if (source.GetLength() == 2) {
    for (const char* code : {":8", ";8", "<8", "=8", "?8", "@L", "j[", "k[", "l[", "m[", "o[", "dh"})
      if (source.str() == code) return "T";
    for (const char* code : {">8", "AL", "OL", "PL", "QL", "n[", "Ph", "3i", "4i", "5i"})
      if (source.str() == code) return "M";
  }
  return source.IsEmpty() ? CString(" ") : source;
}

CString MeasuredText(double value) {
  if (value == 0) return " ";
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar()), 3, 1);
  quantity.m_value = value;
  char text[41] = {};
  return quantity.Format(text, sizeof text);
}

// client_mode chooses which criteria are used; the others are ignored. Hits are added behind
// whatever the lists already hold. The result is 0 with or without hits, so the caller must look
// at the lists.
BRUNOK_API LONG BrunokClientSearch(const ClientSearchCriteria* clients, const SessionSearchCriteria* sessions,
                                   LONG client_mode, CPointerArray* keys, CPointerArray* lines) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!keys || !lines) return LONG{0};
    if (client_mode) {
      if (clients) HandOut(SearchClients(*clients), *keys, *lines);
    } else if (sessions) {
      HandOut(SearchPlans(*sessions), *keys, *lines);
    }
    return LONG{0};
  });
}

// The counterpart of HandOut: keys must hold CFK objects and lines CString objects. Either list
// may be null.
BRUNOK_API void BrunokClientSearchRemoveErgList(CPointerArray* keys, CPointerArray* lines) {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    RemoveAll<CFK>(keys);
    RemoveAll<CString>(lines);
    return 0;
  });
}

// The entries are read as ClientListEntry objects, so the key list filled by BrunokClientSearch
// must not be passed here.
BRUNOK_API void DumpNumFK(const CPointerArray* entries) {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    if (!entries) return 0;
    CString text;
    for (int i = 0; i < entries->GetCount(); ++i) {
      const auto* entry = static_cast<const ClientListEntry*>(entries->GetAt(i));
      text += entry->Key.GetKeyText() + " " + entry->Name + "\n";
    }
    win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK);
    return 0;
  });
}
