// The person data and diet text of a session for the planner's callers, and the number of recommendation
// days of the plan in hand.

#include <cstring>

#include "brunok/planner.h"
#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Centimetres or grams, rounded; -1 for a value that is not above 0.
SHORT ScaledOrMissing16(double value, double factor) {
  return value > 0 ? static_cast<SHORT>(value * factor + 0.5) : SHORT{-1};
}
LONG ScaledOrMissing(double value, double factor) {
  return value > 0 ? static_cast<LONG>(value * factor + 0.5) : LONG{-1};
}

void GetClientData(const CFK& session, char* diet, BOPersonData* person) {
  CSitzungRec sessions;
  if (!sessions.IsOpen()) return;
  const CString type(session.GetTypeChar());
  const CString provider = session.GetProvider();
  const CString client = session.GetVersionedIdent();
  const CString number = session.GetVersion();
  if (!sessions.FindKey4(type.c_str(), provider.c_str(), client.c_str(), number.c_str())) return;
  if (person) {
    person->Sex = sessions.Wert24;
    // The session keeps the age in months, which is what the planner reads.
    person->Age = sessions.Wert7;
    person->Height = ScaledOrMissing16(sessions.Groesse, 100);
    person->Weight = ScaledOrMissing(sessions.Gewicht, 1000);
    person->Reserved1 = 0;
    person->Reserved2 = 0;
  }
  if (!diet) return;
  if (std::strlen(diet) > static_cast<std::size_t>(sessions.Diet.GetLength()))
    std::memcpy(diet, sessions.Diet.c_str(), sessions.Diet.GetLength() + 1);
  else
    win::ShowMessageBox(0, "Zu wenig Speicher für die Diät, nehmen Sie ein paar Diäten heraus."_ansi, kBrunokModule,
                        MB_OK);
}

}  // namespace

BRUNOK_API void KLGetClientData(const CFK* session, char* diet, BOPersonData* person) {
  win::GuardExport(kBrunokModule, __func__, 0, [&] {
    if (session) GetClientData(*session, diet, person);
    return 0;
  });
}

BRUNOK_API SHORT KLGetRecoDaysForActualPlan() {
  return win::GuardExport(kBrunokModule, __func__, SHORT{1}, [] {
    const SHORT level = PlanHeadlineLevel();
    return level > 0 ? level : SHORT{1};
  });
}
