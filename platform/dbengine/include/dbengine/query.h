#pragma once
// SQL over the engine's tables: a table is named by its path in single quotes after FROM or JOIN, its
// columns by their field names. The answer is a read-only cursor; LIKE ignores the letter case of
// Windows-1252.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/cursor.h"

namespace dbengine {

// Turns a table path of the query text (":TEMPDATEN:BLSKURZ.DB") into the host path of its file.
using PathResolver = std::function<std::string(const std::string& system_path)>;

// The query text is Windows-1252. Only a single reading statement is run.
DBENGINE_API Result ExecuteQuery(const std::string& sql, const PathResolver& resolve, std::unique_ptr<Cursor>& answer);
// The same with Windows-1252 texts bound to ?1, ?2, ... in order, so that typed words never become SQL.
DBENGINE_API Result ExecuteQuery(const std::string& sql, const std::vector<std::string>& values,
                                 const PathResolver& resolve, std::unique_ptr<Cursor>& answer);
// The same query's rows handed to `row` one by one as they are read, none of them kept: a caller that
// takes each row once needs no answer cursor. The buffer is reused from row to row; `row` answering false
// ends the run.
DBENGINE_API Result ForEachQueryRow(const std::string& sql, const std::vector<std::string>& values,
                                    const PathResolver& resolve, const std::function<bool(const Record&)>& row);

// A query by example, Windows-1252: the table's path, its field list ("|A|B|C|" then a line feed, a carriage
// return and "|") and one cell per field, each ended by "|". A cell "Check" puts its column into the answer;
// conditions follow it (or stand alone, filtering without answering): ",", between conditions, means and;
// " or " between alternatives means or. An alternative is a value (equal), "..value.." (the column contains
// the value) or "like value"; the last two match tolerantly: case, umlauts and "ß" folded, or one word of
// the column a single edit away from a value of four characters or more. A value is bare or in double quotes
// with backslash escapes (\" and \\), a bar inside one belonging to it. The answer holds each distinct row of the
// checked columns once, in ascending order of the columns from left to right.
DBENGINE_API Result ExecuteQueryByExample(const std::string& text, const PathResolver& resolve,
                                          std::unique_ptr<Cursor>& answer);

}  // namespace dbengine
