/*
 * Hands out and takes back the numbers that stand for open databases and sessions, all from one
 * counter, so a database and a session never share a number and 0 can mean none.
 */
#include "dbengine/session.h"

#include <filesystem>
#include <set>

#include "dbengine/cursor.h"

namespace dbengine {

namespace {

struct Handles {
  Handle next = 1;
  std::set<Handle> databases, sessions;
};

Handles& Open() {
  static Handles handles;
  return handles;
}

}  // namespace

Result OpenDatabase(Handle& database) {
  database = 0;
  if (!EngineStarted()) return Fail(code::not_initialised, "Datenbank");
  database = Open().next++;
  Open().databases.insert(database);
  return code::ok;
}

Result CloseDatabase(Handle database) {
  // A handle closes once: a second close, or a session's handle passed here, finds nothing to
  // erase.
  if (Open().databases.erase(database) == 0) return Fail(code::invalid_parameter, "Datenbank");
  return code::ok;
}

Result StartSession(const std::string& control_folder, Handle& session) {
  session = 0;
  if (!EngineStarted()) return Fail(code::not_initialised, "Sitzung");
  // With an error code is_directory reports trouble as false instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_directory(control_folder, error)) return Fail(code::file_error, control_folder);
  session = Open().next++;
  Open().sessions.insert(session);
  return code::ok;
}

Result CloseSession(Handle session) {
  if (Open().sessions.erase(session) == 0) return Fail(code::invalid_parameter, "Sitzung");
  return code::ok;
}

}  // namespace dbengine
