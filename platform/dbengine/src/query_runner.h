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

class TableFile;
// A table a query reads: its file, or for a table of the server a read-only cursor on it; with its layout.
Result OpenQuerySource(const std::string& canonical_path, std::shared_ptr<const Layout>& layout,
                       std::shared_ptr<TableFile>& file, std::unique_ptr<Cursor>& server_table);

// qbe_match(value, word): the tolerant match of the query by example.
void RegisterTolerantMatch(sqlite3* db);
// LIKE over the Windows-1252 letters and the tolerant match, on a connection that runs queries.
void RegisterQueryFunctions(sqlite3* db);
// The statement making the temporary view `name` over `table` with its columns named as the fields.
std::string FieldView(const std::string& name, const Layout& layout, const std::string& table);

}  // namespace dbengine::detail
