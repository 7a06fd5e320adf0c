#pragma once
// The scan of every client's sessions for the batch analysis, its list helpers, and the menu section
// the settings form remembers.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"

struct CategoryListRequest;

// Appends a new copy (CFK*, owned by the caller) of every session whose consumption protocol holds more
// than one entry, client by client; the number of clients with such a session goes to client_count. With
// show the status line reports each session and the result. Answers the number of sessions added.
int CollectClientSessions(CPointerArray* result, bool show, int* client_count);
// The categories of the key type (0 or blank: the blank type); the number of entries.
int GetCategoryListOfType(char type, CategoryListRequest* list);
void RemoveCategoryList(CategoryListRequest* list);
// ClientListEntry lists of a category's clients and of a client's sessions with their consumption counts;
// null when there are none. RemoveClientList frees either (null is ignored).
CPointerArray* GetClientList(const CFK& category);
CPointerArray* GetClientSessionList(const CFK& client);
void RemoveClientList(CPointerArray* list);
// The section (0 to 3) the menu dialog shows, -1 without a menu dialog.
int GetMenuSection();
