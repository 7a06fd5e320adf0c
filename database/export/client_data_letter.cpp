// The client-data document: the client's and session's data as key lines of KLKLIDAT.TXT in the Word
// folder, which the document template reads to build the document its first line names.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "brunok/clients.h"
#include "brunok/exports.h"
#include "clients/session_operations.h"
#include "common/numbers/format_number.h"
#include "core/module_tag.h"
#include "export/word_letter.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/folders.h"
#include "win/library.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kClientDocument = 11301022;
constexpr LONG kBmiUnit = 15002131;
constexpr LONG kClientDataLetterNumber = 16;

CString AliasFolder(const char* alias) {
  char folder[261] = {};
  CString path = KTGetAliasPath(alias, folder);
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/') path += '\\';
  return path;
}

CString DateText(LONG day, LONG month, LONG year) {
  CString text;
  text.Format("%02ld.%02ld.%04ld", static_cast<long>(day), static_cast<long>(month), static_cast<long>(year));
  return text;
}

CString JulianText(LONG julian) {
  LONG day = 0, month = 0, year = 0;
  ZentorSetJulianDate(julian, &day, &month, &year, 1);
  return DateText(day, month, year);
}

// A blank birthday reads as the earliest day the client table knows: it has no date.
CString BirthdayText(LONG julian) { return julian <= CKundeRec::kEarliestBirthday ? CString() : JulianText(julian); }

CString SessionDateText(LONG c_time) {
  return c_time <= 0 ? CString() : JulianText(ZentorMakeJulianDateFromCDate(c_time, 0));
}

// The diet library links this one: it is found when needed, since a link back would start it before this
// library on every load.
CString DietText(const ClientDataRecord& record) {
  using DietDisplay = char* (*)(const char*, const char*, LONG, LONG, LONG, LONG, LONG, LONG, LONG, void*, BOOL*);
  const HMODULE library = win::LoadLibrary(win::LibraryFolder() + "/libmorvax.so");
  if (!library) return CString();
  const auto display = reinterpret_cast<DietDisplay>(win::GetProcAddress(library, "KDFuzzyDietDisp"));
  CString text;
  if (display) {
    char folder[261] = {};
    KTGetAliasPath(":GMO:", folder);
    BOOL found = 0;
    const std::unique_ptr<char, decltype(&std::free)> shown(
        display(folder, record.Diet, record.Sex, record.AgeMonths, static_cast<SHORT>(record.Height * 100),
                static_cast<LONG>(record.Weight * 1000), static_cast<SHORT>(record.BodyFat * 10), 0, 1, nullptr,
                &found),
        &std::free);
    if (shown) text = shown.get();
  }
  win::FreeLibrary(library);
  return text;
}

// A text that runs to an end mark: a line of its own that reads "@" would end it early.
std::string MarkedText(const CString& text) {
  std::string out, line;
  const std::string& in = text.str();
  for (std::size_t i = 0; i <= in.size(); ++i) {
    if (i < in.size() && in[i] != '\n') {
      line += in[i];
      continue;
    }
    if (line == "@" || line == "@\r") line.insert(1, " ");
    out += line;
    if (i < in.size()) out += '\n';
    line.clear();
  }
  return out;
}

// The counters as the session list shows them: a stored one counts its entries plus one, and one not set
// is counted. Both go through the count, so that the letter never shows a stored counter's extra one.
void TakeSessionCounters(const CFK& key, ClientDataRecord& record) {
  CSitzungRec session(0);
  if (!session.IsOpen() || !ClientParts::Of(key).FindSessionIn(session)) return;
  CVerzehrRec entries(0);
  LONG consumption = session.AnzahlVerzehr, plan = session.AnzahlPlan;
  RefillSessionCounters(&consumption, &plan, entries.IsOpen() ? &entries : nullptr, session);
  record.ConsumptionCounter = consumption;
  record.PlanCounter = plan;
}

// A measure with its unit in the settings' decimal character, "" when it is not known.
std::string Measure(double value, int decimals, const char* unit) {
  if (value <= 0) return "";
  CString text = FormatNumber(value, decimals);
  text.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  return text.str() + " " + unit;
}

std::string ClientDataLines(const CFK& key, const ClientDataRecord& record, const CString& document) {
  char bmi[64] = {};
  KABMI(bmi, record.Weight, record.Height);
  // Without a height or a weight there is no index to tell.
  const std::string bmi_text = record.Weight > 0 && record.Height > 0 ? std::string(bmi) + " " + T(kBmiUnit) : "";
  const CString title = key.GetTypeChar() == 'F' ? record.PlanName : record.Title;
  CString counters[2];
  counters[0].Format("%ld", static_cast<long>(record.ConsumptionCounter));
  counters[1].Format("%ld", static_cast<long>(record.PlanCounter));
  const std::pair<const char*, std::string> lines[] = {
      {"FN", document.str()},
      {"FK", key.GetText().str()},
      {"", ""},
      {"an", record.Salutation.str()},
      {"vn", record.FirstName.str()},
      {"na", record.Surname.str()},
      {"st", record.Street.str()},
      {"or", (record.Postcode + " " + record.Town).str()},
      {"bi", BirthdayText(record.Birthday).str()},
      {"", ""},
      {"tl", record.Telephone.str()},
      {"fx", record.Fax.str()},
      {"em", record.EMail.str()},
      {"mt", record.Mobile.str()},
      {"", ""},
      {"kv", record.Insurer.str()},
      {"vr", record.InsuranceNumber.str()},
      {"bf", record.Occupation.str()},
      {"", ""},
      {"dt", SessionDateText(record.SessionDate).str()},
      {"bm", bmi_text},
      {"di", MarkedText(DietText(record))},
      {"@", ""},
      {"AM", "0"},
      {"am", "Anamese nicht vorhanden"},
      {"SP", counters[0].str()},
      {"sp", record.StandardProtocol.GetKeyText().str()},
      {"PL", counters[1].str()},
      {"pl", title.str()},
      {"BT", "0"},
      {"bt", "Beratungstext nicht vorhanden"},
      {"LL", "0"},
      {"ll", "Lebensmittelliste n. v."},
      {"", ""},
      {"tx", MarkedText(record.ClientMemo)},
      {"@", ""},
      {"tt", MarkedText(record.SessionMemo)},
      {"@", ""},
      // The session's height, weight and age, after every line other documents know by its place.
      {"", ""},
      {"gr", Measure(record.Height, 2, "m")},
      {"gw", Measure(record.Weight, 1, "kg")},
      {"al", record.AgeMonths < 12   ? std::string()
             : record.AgeMonths < 24 ? std::string("1 Jahr")
                                     : std::to_string(record.AgeMonths / 12) + " Jahre"},
  };
  std::string bytes;
  for (const auto& [name, value] : lines) {
    const std::string item(name);
    bytes += item.empty() || item == "@" ? item : item + "=" + value;
    bytes += "\r\n";
  }
  return bytes;
}

LONG ClientDataToWord(const CFK& key) {
  ClientDataRecord record;
  if (!BrunokClientGetData(&key, &record)) return 0;
  TakeSessionCounters(key, record);
  const CString folder = AliasFolder(":WORD:");
  CString document = folder + key.GetText() + "_KD" + ".DOC";
  if (ZentorWordOpensDocx()) document += "X";
  const CString data = folder + "KLKLIDAT.TXT";
  // Without its data file the template would build the last client's document.
  if (WritePrivateFile(data, ClientDataLines(key, record, document)) != PrivateWrite::done) return 0;
  KTWriteIniWordLetterNo(kClientDataLetterNumber);
  char template_path[261] = {};
  KTGetTrueTableName(kClientDocument, template_path);
  ZentorStarteWord(0, template_path, 0);
  return 1;
}

}  // namespace

BRUNOK_API LONG BrunokClientDataToWord(const CFK* key, LONG /*mode*/) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG { return key ? ClientDataToWord(*key) : 0; });
}
