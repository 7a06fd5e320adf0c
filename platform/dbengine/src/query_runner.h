#pragma once
// The common run of a query text over attached table files, with values bound to ?1, ?2, ...

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/query.h"

namespace dbengine::detail {

// The values are Windows-1252 texts.
Result RunQuery(const std::string& sql, const std::vector<std::string>& values, const PathResolver& resolve,
                std::unique_ptr<Cursor>& answer);

// qbe_match(value, word): the tolerant match of the query by example.
void RegisterTolerantMatch(sqlite3* db);

}  // namespace dbengine::detail
