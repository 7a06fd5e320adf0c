#pragma once
// The installation kind of several workstations: the tables of one data folder live on a PostgreSQL
// server every workstation reaches, behind the same cursors; every other table (the temporary and
// search tables, the dBASE food table) stays a local file. Without a server nothing changes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/result.h"

namespace dbengine {

struct ServerSettings {
  std::string host;  // a host name, or a Unix socket folder (starts with "/")
  std::string port;  // empty: libpq's default
  std::string database;
  std::string user;         // the password comes from libpq's password file or its environment only
  std::string data_folder;  // host path: the tables directly in it live on the server
  // Further folders of shared tables, by a name every workstation gives them (their host paths may
  // differ): their tables live on the server as "name/FILE".
  std::vector<std::pair<std::string, std::string>> more_folders;
};

// Connects this process to the server; tables of the data folder open there from now on. A failure
// (file_error) carries the server's message without the connection's secrets.
DBENGINE_API Result UseServer(const ServerSettings& settings);
// Closes the connection (releasing every lock it held); tables are local files again.
DBENGINE_API void LeaveServer();
DBENGINE_API bool ServerInUse();
// Whether a table of this host path lives on the server.
DBENGINE_API bool OnServer(const std::string& path);

// The database-wide lock of the workstations, one entry per call, held by the connection's session: a
// workstation that ends or is killed leaves it free. TryEnter takes one entry when no session of another
// machine id holds the lock (the processes of one workstation share it) and tells whether it did.
DBENGINE_API Result TryEnterServerLock(const std::string& machine_id, bool& entered);
DBENGINE_API Result LeaveServerLock(const std::string& machine_id);

}  // namespace dbengine
