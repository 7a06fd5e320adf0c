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
// LIKE over the Windows-1252 letters and the tolerant match, on a connection that runs queries.
void RegisterQueryFunctions(sqlite3* db);
// The statement making the temporary view `name` over `table` with its columns named as the fields.
std::string FieldView(const std::string& name, const Layout& layout, const std::string& table);

}  // namespace dbengine::detail
