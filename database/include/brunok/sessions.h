#pragma once
// Sessions: creating, deleting, copying and moving them with their consumption, and the session's
// stored values.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"

// ---- Clients: sessions ----
// A session key is a client key (C or F) with the session number "0001" upward. Every session operation
// changes all or nothing: the session row, its consumption records and its measured values.

class CVerzehrRec;

// The caller's progress of one session operation; the client forms open the bar only for more than 80
// entries and set active then.
struct CopyProgress {
  LONG total = 0;   // consumption records the operation will touch
  LONG count = 0;   // done so far
  LONG active = 0;  // nonzero while the caller's bar is open
  // One record done: the bar shows the share done and "count / total", after the row's food key.
  void Step(const CVerzehrRec* row);
};

BRUNOK_API LONG BrunokSessionExist(const CFK* key);
// The session after the client's last one, taking over its person and planning values, dated today;
// the key becomes the new session's. 1/0 (the key unchanged on 0).
BRUNOK_API LONG BrunokNewSession(CFK* key);
// 1 when the session row was deleted or was missing; its consumption and measured values go with it.
BRUNOK_API LONG BrunokDeleteSession(CopyProgress* progress, const CFK* key);
// The session under a free other key, with its consumption and measured values. 0 for a taken key.
BRUNOK_API LONG BrunokChangeSession(CopyProgress* progress, const CFK* old_key, const CFK* new_key);
// Copies the session with its consumption to the target client, as its session "0001" (replacing it)
// with as_first, else after its last one; the key shows the session used. opt_step names the copy the
// next optimisation step, keep_and_mark marks it as a copy and keeps the diet text. With as_first the
// source's standard protocol is handed out (stdd may be null). 1/0.
BRUNOK_API LONG BrunokCopySession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark,
                                  LONG opt_step, LONG as_first, CFK* stdd);
// A copy that takes the measured values along, and the deletion of the source. 1/0.
BRUNOK_API LONG BrunokMoveSession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark);
// The optimisation result (ERGVERZ) as the session's amounts, its limits computed again; 1/0.
BRUNOK_API LONG BrunokCopyOptimierungZurSession(CopyProgress* progress, const CFK* key);

// ---- Sessions: the standard protocol, the date, the operator and the entry counters ----
// The session's standard protocol goes out; 1 when it names a protocol (type, provider and name).
BRUNOK_API LONG BrunokGetStddRecord(const CFK* key, CFK* stdd);
// The session date (seconds since 1970); 0 for a missing session.
BRUNOK_API LONG BrunokGetDateFromSitzung(const CFK* key);
// The evaluation-mark operator of the session: its kind is the result (0 for a missing session, when
// nothing is written); each out pointer may be null. Set leaves a value of a null pointer as it was.
BRUNOK_API LONG BrunokGetKestilOperator(const CFK* key, float* lp, float* sw3, short* curve, float* initial_slope,
                                        float* end_slope);
BRUNOK_API LONG BrunokSetKestilOperator(const CFK* key, LONG kind, const double* lp, const double* sw3, LONG curve,
                                        const double* initial_slope, const double* end_slope);
// The session's entry counters store the number of entries plus 1: the consumption entries counted, or
// given; the plan entries given (a negative number stores nothing and answers 1). 0 for a missing
// session, and when the consumption entries cannot be counted.
BRUNOK_API LONG BrunokSetNumberVerzProtCalcEntries(const CFK* key);
BRUNOK_API LONG BrunokSetNumberVerzProtEntries(const CFK* key, LONG n);
BRUNOK_API LONG BrunokSetNumberPlanEntries(const CFK* key, LONG n);
