#pragma once
// SQL over the engine's tables: a table is named by its path in single quotes after FROM or JOIN, its
// columns by their field names. The answer is a read-only cursor; LIKE ignores the letter case of
// Windows-1252.

#include <functional>
#include <memory>
#include <string>

#include "dbengine/cursor.h"

namespace dbengine {

// Turns a table path of the query text (":TEMPDATEN:BLSKURZ.DB") into the host path of its file.
using PathResolver = std::function<std::string(const std::string& system_path)>;

// The query text is Windows-1252. Only a single reading statement is run.
FRAMEWORK_API Result ExecuteQuery(const std::string& sql, const PathResolver& resolve, std::unique_ptr<Cursor>& answer);

}  // namespace dbengine
