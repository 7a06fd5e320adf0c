#pragma once
// The template folders the clearing refills the data folders from: ":VIRGIN:" the empty tables of
// ":DATEN:", ":VIRGIN2:" and ":VIRGIN3:" the temporary tables, ":VIRGIN4:" the empty picture table and the
// semaphore files.

#include <string>
#include <vector>

#include "framework/types.h"

// The names of the files a complete template holds; empty for an alias that is no template.
std::vector<std::string> TemplateFileNames(const std::string& template_alias);
// Makes every template file that is missing; files there are left alone. 1 when all exist afterwards.
BOOL CreateTemplateFolders();
// The template table's rows added to an emptied table (field by field number, as many as both have);
// false when either does not open or a row is refused.
bool CopyTemplateRows(const std::string& from, const std::string& to);
// A table of the temporary folder that is gone (the folder emptied by hand, a start cut short) made again
// before it opens: a copy of its template in ":VIRGIN2:" when that holds it, else empty from its
// definition with the rows it is delivered with. True when the table is there afterwards; false also for
// a table id outside the temporary folder and for the last analysis's results, which are left alone.
bool MakeMissingTemporaryTable(LONG table_id);
