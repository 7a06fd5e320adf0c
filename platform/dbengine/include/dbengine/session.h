#pragma once
// The engine's standard database and sessions: handles the database library keeps while the engine runs.
// Tables open by path; the handles only tell that the caller has opened what it closes.

#include <cstdint>
#include <string>

#include "dbengine/result.h"

namespace dbengine {

using Handle = std::uint32_t;

FRAMEWORK_API Result OpenDatabase(Handle& database);
FRAMEWORK_API Result CloseDatabase(Handle database);
// A session with a network control folder (the folder must exist).
FRAMEWORK_API Result StartSession(const std::string& control_folder, Handle& session);
FRAMEWORK_API Result CloseSession(Handle session);

}  // namespace dbengine
