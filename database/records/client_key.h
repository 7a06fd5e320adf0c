#pragma once
// The key columns of a client, its sessions and everything kept per client (consumption, measured
// values): type letter, provider and client number, and the session number of a key of type C to H.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CBDETCursor;

// The tables kept per client: the clients, their consumption records, sessions, measured values and the
// indicators selected for them.
inline constexpr LONG kKundeTable = 10100000;
inline constexpr LONG kVerzehrTable = 10100001;
inline constexpr LONG kSitzungTable = 10100005;
inline constexpr LONG kZIndiDatTable = 10100016;
inline constexpr LONG kZIndiSelTable = 10100018;

struct ClientParts {
  CString type, provider, number, session;

  static ClientParts Of(const CFK& key);
  // The key of one of the client's sessions (four blanks for none), or of the client itself.
  CFK SessionKey(const CString& session) const;
  CFK ClientKey() const { return SessionKey(CString()); }

  // The client's rows: a range over the first three key columns, a key search on them.
  BOOL RangeOn(CBDETCursor& table) const;
  BOOL FindIn(CBDETCursor& table) const;
  // The key search on all four columns of a session.
  BOOL FindSessionIn(CBDETCursor& table) const;
};
