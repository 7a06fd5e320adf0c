/*
 * Splits a key into the text columns of the client tables, builds keys back from them, and
 * searches or ranges a table on those columns.
 */
#include "records/client_key.h"

#include "core/table_cursor.h"

ClientParts ClientParts::Of(const CFK& key) {
  ClientParts parts;
  const char type = key.GetTypeChar();
  if (type) parts.type = CString(type);
  parts.provider = key.GetProvider();
  parts.number = key.GetIdentTrimmed().TrimRight();
  parts.session = key.GetVersion();
  return parts;
}

CFK ClientParts::SessionKey(const CString& session) const {
  CFK key;
  // Any length other than four, such as the empty text from ClientKey, gives four blanks.
  key.SetPartsChecked(type, provider, number, session.GetLength() == 4 ? session.c_str() : "    ");
  return key;
}

BOOL ClientParts::RangeOn(CBDETCursor& table) const {
  // The number is both lower and upper bound, so the range holds one client only.
  return table.SetRange3(type.c_str(), provider.c_str(), number.c_str(), number.c_str());
}

BOOL ClientParts::FindIn(CBDETCursor& table) const {
  return table.FindKey3(type.c_str(), provider.c_str(), number.c_str());
}

BOOL ClientParts::FindSessionIn(CBDETCursor& table) const {
  return table.FindKey4(type.c_str(), provider.c_str(), number.c_str(), session.c_str());
}
