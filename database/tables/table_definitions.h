#pragma once
// One definition per table of the system in its current layout: field names, engine types and widths,
// the primary key and the named indexes the record classes switch to. A new data root gets every table
// from them, empty, so that the programs start on an empty database.

#include <string>
#include <vector>

#include "dbengine/table_def.h"
#include "framework/types.h"

struct TableDefinition {
  LONG table_id = 0;
  const char* record_class = "";
  dbengine::TableDef def;
};

const std::vector<TableDefinition>& EveryTableDefinition();
const TableDefinition* FindTableDefinition(LONG table_id);

// Whether the table of a host path is there: its file, or for a table of the server its entry there.
bool TableExists(const std::string& host_path);
// Creates the empty table of every definition whose file is missing; tables that exist are left as they
// are. 1 when every table exists afterwards, else 0 (the failure reported).
BOOL CreateEveryTable();
// Creates (or replaces) the empty table of one id; 1/0.
BOOL CreateTableFromDefinition(LONG table_id, bool replace);
