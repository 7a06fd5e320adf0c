#pragma once
// The engine's standard database and sessions: handles the database library keeps while the engine runs.
// Tables open by path; the handles only tell that the caller has opened what it closes.

#include <cstdint>
#include <string>

#include "dbengine/api.h"
#include "dbengine/result.h"

namespace dbengine {

using Handle = std::uint32_t;

DBENGINE_API Result OpenDatabase(Handle& database);
DBENGINE_API Result CloseDatabase(Handle database);
// A session with a network control folder (the folder must exist).
DBENGINE_API Result StartSession(const std::string& control_folder, Handle& session);
DBENGINE_API Result CloseSession(Handle session);

}  // namespace dbengine
