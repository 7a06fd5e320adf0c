#pragma once
// The pieces of the session operations that tests and the other client workers reach: the values a new
// session takes over, where a copied session takes its person data from, and the two renaming rules of
// copied sessions.

#include "framework/cstring.h"
#include "framework/types.h"
#include "records/client_key.h"

class CSitzungRec;
class CVerzehrRec;

// What a new session takes over from the client's last one (its date is kept but not given on: a new
// session is dated today).
struct SessionTemplate {
  LONG date = 0;
  SHORT age = 408;
  double height = 0, weight = 0, body_fat = 0;
  CString diet;
  SHORT period = 7, distance = 3, strength = 0;
  CString stdd_type, stdd_provider, stdd_name;
  CString memo;
  SHORT field18 = 0;
  LONG field18_long = 0;
  SHORT persons = 1, sex = -1;

  void TakeFromSession(const CSitzungRec& row);
  // Everything but the date and the plan, which the new row keeps from its initialisation.
  void GiveToSession(CSitzungRec& row) const;
};

// Where a copied session takes its person data from.
struct SessionOrigin {
  enum Mode : LONG { kTakeNothing = 0, kTakeSexAndDiet = 1, kTakeAll = 2 };
  enum Kind : LONG { kOtherKinds = 0, kSameKind = 3, kPlanIntoClient = 4, kClientIntoPlan = 5 };

  LONG date;
  SHORT sex = -1;
  SHORT age = 408;
  double height = 0, weight = 0, body_fat = 0;
  CString diet;
  CString client_name;
  CString source_key_text;
  LONG mode = kTakeNothing;
  LONG kind = kOtherKinds;

  SessionOrigin();
};

void ApplySessionOrigin(CSitzungRec& target, const CSitzungRec& source, const SessionOrigin& origin,
                        LONG keep_and_mark);

// "Opt. Schritt n" counted on (or " Opt. Schritt 1" appended), and " *" appended; both cut to 59
// characters with "..." at the end.
CString NextOptStepName(const CString& text);
CString MarkCopyName(const CString& text);

// The number after the client's last session that no session of the client holds ("0001" for the
// first), the template filled from that last session; empty when no free number was found. The cursor
// is ranged to the client's sessions.
CString NextSessionNumber(const ClientParts& client, CSitzungRec& sessions, SessionTemplate& values);

// The plan items a session's plan data block holds, estimated from its size.
LONG EstimatePlanItems(const CSitzungRec& row);
// For loops that step a bar per consumption entry and plan item of many sessions: each countdown above
// 0 counts down, one at 0 is refilled from the session (its entries counted on the cursor when given,
// its plan items estimated).
void RefillSessionCounters(LONG* consumption, LONG* plan, CVerzehrRec* entries, const CSitzungRec& row);
