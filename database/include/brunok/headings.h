#pragma once
// Headings and separators of consumption and standard protocols.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: headings and separators ----
// The headings stand in consumption protocols (keys C, F, d) and standard protocols (S, g) like foods,
// with keys of type U; their texts live once in the heading table. A protocol key whose last part is not
// one to eight digits or capitals gives 0 everywhere.

// An element of a heading list; lists go back to BrunokUeTrRemoveList, which frees the elements.
struct UeTrEntry {
  CFK Key;
  CString Text;
};

// Append every heading, or those the protocol does not hold yet (all when it holds none), in key order;
// the number appended.
BRUNOK_API LONG BrunokUeTrGetList(CPointerArray* list);
BRUNOK_API LONG BrunokUeTrGetClientStdd(const CFK* protocol, CPointerArray* list);
// The number BrunokUeTrGetClientStdd would append.
BRUNOK_API LONG BrunokUeTrHasSome(const CFK* protocol);
// 1 when the protocol holds a heading and lacks at least one of the table's.
BRUNOK_API LONG BrunokUeTrHasToInsert(const CFK* protocol);
// A new heading with the provider's next code; a text already there asks first (only Yes adds). 1 when added.
BRUNOK_API LONG BrunokUeTrAdd(HWND owner, const char* text);
// Changes the heading's text, or inserts the heading with this key; 1 when written.
BRUNOK_API LONG BrunokUeTrUpdate(const CFK* heading, const char* text);
// The heading nearest to the position (the one before on equal distances) into out; 1 when found.
BRUNOK_API LONG BrunokUeTrGetNearestUeTr(const CFK* protocol, const CFK* position, CFK* out);
BRUNOK_API LONG BrunokUeTrUsedIn(const CFK* protocol, const CFK* heading);
// 1 when no protocol uses the heading; else 0 and, when message is given, the reason in German.
BRUNOK_API LONG BrunokCanBeUeTrDelete(const CFK* heading, const char* text, CString* message);
BRUNOK_API LONG BrunokUeTrDelete(const CFK* heading);
// The heading's text into out; the result points to it, or to an empty text when there is none.
BRUNOK_API const char* BrunokGetUeTrName(const CFK* heading, CString* out);
BRUNOK_API void BrunokUeTrRemoveList(CPointerArray* list);
