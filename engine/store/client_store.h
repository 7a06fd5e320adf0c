#pragma once
// The in-memory client store: the clients the host loaded or created, in the order of insertion, each a
// host record (CGmoClient, whose address the host gets) beside the diet library's own lists of groups,
// diets and chosen diets, which the host record's lists mirror. Also the database bracket and the
// writing back of a client.

#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"
#include "orvenal/orvenal.h"

struct StoredClient {
  CGmoClient host;                      // first member: the host's pointer is the record's
  CPointerArray groups, diets, chosen;  // KDDietEntry*, owned

  StoredClient(LONG id, LONG age, LONG height, LONG weight, LONG sex);
  ~StoredClient();
  StoredClient(const StoredClient&) = delete;
  StoredClient& operator=(const StoredClient&) = delete;
};

using ClientStore = std::vector<std::unique_ptr<StoredClient>>;
ClientStore& Store();

StoredClient* FindClient(LONG id);
int FindClientIndex(LONG id);
LONG NextClientId();

// The host's copies of the diet library's lists, made anew.
void MirrorLists(StoredClient& client);
// Deletes the entries of a list of KDDietEntry* and empties it.
void DeleteDietEntries(CPointerArray& list);

// Texts the record owns.
void SetOwnedText(char*& field, const char* text);
void FreeOwnedText(char*& field);

// One database bracket for the scope.
class DatabaseBracket {
 public:
  DatabaseBracket();
  ~DatabaseBracket();
  DatabaseBracket(const DatabaseBracket&) = delete;
  DatabaseBracket& operator=(const DatabaseBracket&) = delete;
};

// The client's person data, selection and per-client settings into its database records; the mode of the
// database's put (2 the session, 3 client and session). Inside a bracket.
LONG WriteClientToDatabase(StoredClient& client, LONG mode);

// The client trace line under its label.
void TraceClient(const char* label, const StoredClient& client);
