#pragma once
// The workers behind the client exports that the copy and move build on: the next free client number,
// the deletion of a client with everything kept for it, and the measured values moved to another client.

#include "framework/types.h"
#include "records/client_key.h"

// The progress of one run over several clients: the flag of the bar (0 none), the total, the position.
struct ClientSteps {
  LONG show = 0;
  LONG total = 0;
  LONG position = 0;
  // One record handled: the position counts on, the bar shows the prefix with the key (and target).
  void Step(const char* prefix, const CFK& key, const CFK* target = nullptr);
};

// Runs a worker with the caller's step counter (may be null): read before, stored back after.
template <typename Work>
LONG WithClientSteps(LONG show, LONG total, LONG* counter, Work work) {
  ClientSteps steps;
  steps.show = show;
  steps.total = total;
  steps.position = counter ? *counter : 0;
  const LONG result = work(steps);
  if (counter) *counter = steps.position;
  return result;
}

// The sex code of a new client or session: 2 for a catering group, 0 for everyone else.
inline SHORT SexCodeOfType(char type) { return type == 'F' ? 2 : 0; }

// The number after the last client of the type and provider that no client holds; "00000000" for the
// first; empty when the table cannot be read.
CString NextClientNumber(const CString& type, const CString& provider);

// Deletes the client's consumption records, sessions, measured values and row as one unit (joining an
// open one); 1 when the client row was deleted. A failure leaves everything as it was.
LONG DeleteClientWithRecords(const ClientParts& client, ClientSteps& steps);

// The client's indicator selection and measured values under another client's key; 1/0. Runs inside the
// caller's unit.
BOOL MoveIndicatorValues(const ClientParts& from, const ClientParts& to);
