#pragma once
// The value copies of single records that a client copy and a session copy share: everything but the
// owner's key columns, and the remarks on the origin when a client becomes a catering group or back.

#include "framework/types.h"

class CSitzungRec;
class CVerzehrRec;

// Every column of the consumption record but the owner key; fields 22 and 23 stay empty.
void CopyConsumptionValues(CVerzehrRec& target, const CVerzehrRec& source);
// Every column of the session but the owner key, with its blank state; fields 26 and 28 stay empty,
// field 34 becomes 0 and the session's sex the given code.
void CopySessionValues(CSitzungRec& target, const CSitzungRec& source, SHORT sex);
// The value copy, then by the two owners' types (the target's key columns set): the same type keeps the
// session's sex; a client's session becomes a plan named after its title, a plan a session titled after
// its plan. keep_diet 0 gives the diet text of the new kind.
void CopySessionWithOrigin(CSitzungRec& target, const CSitzungRec& source, SHORT sex, LONG keep_diet);
