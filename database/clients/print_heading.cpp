// The heading and the PDF name of a print of a client's session.

#include "brunok/print_heading.h"

#include <ctime>

#include "brunok/clients.h"
#include "brunok/planner.h"
#include "brunok/sessions.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kFor = 8025001;                                  // " für "
constexpr LONG kClientLabel = 15303001, kPlanLabel = 15303009;  // "Klient: ", "Plan: "
constexpr LONG kPeriod = 15303002;                              // "   Zeitraum: "
constexpr LONG kDay = 15303003, kDays = 15303004;               // " Tag, ", " Tage, "
constexpr LONG kPerson = 15303005, kPersons = 15303006;         // " Person", " Personen"

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

// A plan display key (E, H) names the client's (C) or group's (F) session.
CFK SessionOf(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'E' && type != 'H') return key;
  CFK session;
  CString version = key.GetVersion();
  if (version.IsEmpty()) version = "    ";
  const char session_type[] = {type == 'E' ? 'C' : 'F', '\0'};
  session.SetPartsChecked(session_type, key.GetProvider().c_str(), key.GetVersionedIdent().c_str(), version.c_str());
  return session;
}

}  // namespace

void BrunokPrintHeading(const CFK* key, const char* what, LONG days, LONG persons, PrintHeading* out) {
  if (!out) return;
  PrintHeading& heading = *out;
  heading = PrintHeading{};
  heading.title = heading.name = what ? what : "";
  if (!key) return;
  const CFK session = SessionOf(*key);
  const char type = session.GetTypeChar();
  if (type != 'C' && type != 'F') return;
  CommonBlock* block = BrunokGetCommonBlock(&session);
  if (!block) return;
  const bool found = BrunokDoesClientExist(0, block) != 0;
  // A client is named by first name and surname, headed with the salutation too; a group plan by its title.
  CString whom = Trimmed(block->fullName), name = whom;
  if (days <= 0) days = found ? block->days : 0;
  if (persons <= 0) persons = found && block->persons > 0 ? block->persons : 1;
  BrunokDeleteCommonBlock(block);
  ClientDataRecord client;
  if (type == 'C') {
    name.Empty();
    if (BrunokClientGetData(&session, &client)) {
      const CString first = Trimmed(client.FirstName), surname = Trimmed(client.Surname);
      name = first + (first.IsEmpty() || surname.IsEmpty() ? "" : " ") + surname;
    }
    if (name.IsEmpty()) whom.Empty();
  }
  if (!whom.IsEmpty()) heading.title += CString(T(kFor)) + whom;
  if (!name.IsEmpty()) heading.name += " " + name;

  LONG date = found ? BrunokGetDateFromSitzung(&session) : 0;
  if (date <= 0) date = static_cast<LONG>(std::time(nullptr));
  char day[32] = {};
  ZentorSetGerCTimeString(date, day);
  CString period;
  if (days > 0)
    period.Format("%s%ld%s%ld%s", T(kPeriod), static_cast<long>(days), T(days == 1 ? kDay : kDays),
                  static_cast<long>(persons), T(persons == 1 ? kPerson : kPersons));
  heading.details = CString(T(type == 'F' ? kPlanLabel : kClientLabel)) + session.GetDisplayTextWithIdent() + period +
                    "   Datum: " + day;
}
