#pragma once
// What a print of a client's session (a result, a plan, its allergens) is headed with and what its PDF is
// named after: "Analyse für Frau Erika Muster", "Klient: C 01 00000001 0001   Zeitraum: 7 Tage, 1 Person
// Datum: 28.12.2026" and "Analyse Erika Muster", named as the letters are.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

struct PrintHeading {
  CString title;    // what for whom
  CString details;  // the key, the period and the date
  CString name;     // what, then the client's first name and surname (a group plan: its title)
};

// Fills the heading for the session (a plan display key E or H names its C or F session); what: "Analyse",
// "Plan" ... (Windows-1252). The session's period and persons unless days and persons are given (above 0, a
// plan's own); the session's date, today's for a key without a session. A key of no client or plan gives
// what alone.
BRUNOK_API void BrunokPrintHeading(const CFK* session, const char* what, LONG days, LONG persons,
                                   PrintHeading* heading);
