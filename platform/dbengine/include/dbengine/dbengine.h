#pragma once
// The database engine the database library reaches its tables through: one SQLite file per table, the
// original engine's logical field types, positioned keyset cursors and result codes, and a read-only
// dBASE driver. It knows nothing of the system's tables; texts cross it as Windows-1252 bytes and are
// stored as UTF-8. It sits on the win layer (code pages, paths) and SQLite.

#include "dbengine/cursor.h"
#include "dbengine/deferred_indexes.h"
#include "dbengine/query.h"
#include "dbengine/record.h"
#include "dbengine/result.h"
#include "dbengine/session.h"
#include "dbengine/table_def.h"
#include "dbengine/unit_of_work.h"
