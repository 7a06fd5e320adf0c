#pragma once
// The kinds and groups of the food table as delivered in the templates of the temporary folder: one
// ARTEN row per kind and one GRUPPEN row per group, each named in German, the other language and
// Swedish; the search-table build shows the installation's language. The data folder's template
// delivers the food table's provider "LS" in PROVIDER.

#include <functional>

#include "dbengine/cursor.h"
#include "framework/types.h"

struct DeliveredKind {
  const char* art;
  const char* gruppe;  // empty for a kind
  const char* german;
  const char* other;
  const char* swedish;
};

// The kinds, then the groups.
const DeliveredKind* DeliveredKinds(int& count);
inline constexpr const char* kFoodTableProviderName = "Lebensmittel";

// The delivered rows of ARTEN (103000), GRUPPEN (103001) or PROVIDER (100006), written through a cursor on
// the new table as it is made; none for another table, which starts empty.
std::function<dbengine::Result(dbengine::Cursor&)> DeliveredRows(LONG table_id);
