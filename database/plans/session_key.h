#pragma once
// The session a plan key names: a stored plan used as a foodstuff (E, H) is the plan of the client (C) or
// catering-group (F) session with the same provider, number and session number.

#include "records/client_key.h"

inline ClientParts SessionPartsOf(const CFK& key) {
  ClientParts parts = ClientParts::Of(key);
  if (parts.type == "E") parts.type = "C";
  if (parts.type == "H") parts.type = "F";
  if (parts.session.GetLength() != 4) parts.session = "    ";
  return parts;
}
