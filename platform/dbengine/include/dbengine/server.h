#pragma once
// The installation kind of several workstations: the tables of one data folder live on a PostgreSQL
// server every workstation reaches, behind the same cursors; every other table (the temporary and
// search tables, the dBASE food table) stays a local file. Without a server nothing changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/record.h"
#include "dbengine/result.h"

struct pg_result;  // libpq's answer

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

// One row of a server's answer in binary (the row id, then the layout's fields in order) into a record of
// the layout: the server cursor's reader, public for its fuzz target. A value whose width is not the one
// its field's type has on the server (a row another client wrote, a damaged answer) refuses the row with
// corrupt_table naming the table; the record is then left as it was.
DBENGINE_API Result ReadServerRow(const pg_result* answer, int row, const std::shared_ptr<const Layout>& layout,
                                  Record& record, const std::string& table);

// Removes every row of a table of the server in one statement (inside a ServerWork, with it).
DBENGINE_API Result EmptyServerTable(const std::string& path);

// Work over many of the server's tables that lands whole or not at all (a complete restore): from Begin
// to Commit every write of this process to the server is one transaction, and a unit of work inside it
// one savepoint of it. A failed write outside a unit, the end of the object without Commit, or the
// workstation killed meanwhile leaves the server's tables as they were at Begin.
class DBENGINE_API ServerWork {
 public:
  static Result Begin(std::unique_ptr<ServerWork>& work);  // not while a unit of work is open
  ~ServerWork();
  ServerWork(const ServerWork&) = delete;
  ServerWork& operator=(const ServerWork&) = delete;
  // From here on the work's inserts travel in batches, a table's rows as one statement (a complete
  // restore): an insert is sent before the next other statement, which answers its failure, at the
  // latest when a unit's mark is kept or the unit or the work commits.
  void BatchInserts();
  // Commits every write since Begin, or rolls all back (and answers the failure) when one failed.
  Result Commit();

 private:
  ServerWork() = default;
  bool open_ = true;
};

// The database-wide lock of the workstations, one entry per call, held by the connection's session: a
// workstation that ends or is killed leaves it free. TryEnter takes one entry when no session of another
// machine id holds the lock (the processes of one workstation share it) and tells whether it did.
DBENGINE_API Result TryEnterServerLock(const std::string& machine_id, bool& entered);
DBENGINE_API Result LeaveServerLock(const std::string& machine_id);

// For tests of what the server is asked: called before each statement with values runs, with its text
// and its values as literals of the statement's language (NULL, '\x...' for bytes, '...' for the rest),
// as EXECUTE takes them. An empty function removes it.
DBENGINE_API void SetServerStatementHook(
    std::function<void(const std::string& sql, const std::vector<std::string>& literals)> hook);

}  // namespace dbengine
