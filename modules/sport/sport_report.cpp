/*
 * Sends a message for the user to a box, or to the trace when nobody could answer.
 */
#include "modules/sport/sport_report.h"

#include "tamsil/tamsil.h"
#include "win/interaction.h"

bool SportIsHeadless() { return win::IsHeadless() || KTGetNTSQLSupressMessages() != 0; }

void ReportSportMessage(const CString& text) {
  if (SportIsHeadless())
    J(kSportTag, text);
  else
    win::ShowMessageBox(0, text, "", MB_OK);
}
