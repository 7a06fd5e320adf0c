/*
 * Opens and closes the one database of the process and turns engine results into BOOLs. Open and
 * OpenWithConfig start the engine if asked; OpenDatabase then connects a configured server, opens
 * the database and registers the idle handler. Hold counts the successful opens, and Close takes
 * things down when the last holder leaves. Check reports failures and can end the process. Query
 * and QueryRows need the database open and resolve table names through QueryTablePath.
 */
#include "core/bde_database.h"

#include <cstdlib>
#include <cstring>

#include "core/multi_user_lock.h"
#include "dbengine/cursor.h"
#include "dbengine/query.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"
#include "window/window_model.h"

namespace {

// strncpy writes no terminator when the text fills the buffer, so the last byte is set by hand: a
// 261-byte field keeps at most 260 characters. A null text gives an empty string.
void CopyText(char* out, std::size_t size, const char* text) {
  std::strncpy(out, text ? text : "", size - 1);
  out[size - 1] = '\0';
}

// A table path of a query text: ":ALIAS:NAME.DB" through the alias's folder, any other path as it stands.
std::string QueryTablePath(const std::string& path) {
  if (path.size() > 2 && path[0] == ':') {
    // For ":DATEN:X.DB" end is 6: characters 1 to 5 name the alias, and the file name starts at 7.
    // An alias without a folder falls through, and the whole path is used as it stands.
    if (const std::size_t end = path.find(':', 1); end != std::string::npos) {
      char folder[261] = {};
      KTGetAliasPath(path.substr(1, end - 1).c_str(), folder);
      if (folder[0]) return framework::HostPath(std::string(folder) + "/" + path.substr(end + 1));
    }
  }
  return framework::HostPath(path);
}

// A practice with several workstations keeps the tables of ":DATEN:", ":REZEPTE:" and ":GRAFIK:" on its
// database server: connected before the first table opens. The tables must never fall back to local files the others do
// not see.
dbengine::Result UseDatabaseServer() {
  char host[256] = {}, port[256] = {}, database[256] = {}, user[256] = {};
  if (!KTGetDatabaseServer(host, port, database, user) || dbengine::ServerInUse()) return dbengine::code::ok;
  char folder[261] = {};
  KTGetAliasPath(":DATEN:", folder);
  // Without the data folder no connection is tried, and the failure makes OpenDatabase give up
  // before it opens any tables.
  if (!folder[0]) return dbengine::Fail(dbengine::code::invalid_parameter, ":DATEN:");
  dbengine::ServerSettings settings;
  settings.host = host;
  settings.port = port;
  settings.database = database;
  settings.user = user;
  settings.data_folder = framework::HostPath(folder);
  // The recipes and their pictures are the practice's as well.
  for (const char* name : {"REZEPTE", "GRAFIK"}) {
    char more[261] = {};
    KTGetAliasPath((std::string(":") + name + ":").c_str(), more);
    if (more[0]) settings.more_folders.emplace_back(name, framework::HostPath(more));
  }
  return dbengine::UseServer(settings);
}

}  // namespace

BOOL& BDECheckingSwitch() {
  static BOOL checking = 1;
  return checking;
}

BDEEnvironment& BDEEnvironmentRecord() {
  static BDEEnvironment environment;
  return environment;
}

CBDEDatabase& CBDEDatabase::Instance() {
  static CBDEDatabase database;
  return database;
}

BOOL CBDEDatabase::OpenDatabase() {
  if (!database_open_ && !Check(UseDatabaseServer())) return 0;
  if (!database_open_) database_open_ = Check(dbengine::OpenDatabase(database_));
  // The reads a pass of the event loop began end when the loop goes idle, so that a form that holds a
  // record object for an hour never blocks the other program's writes.
  if (database_open_ && !idle_handler_) idle_handler_ = window::AddIdleHandler([] { dbengine::ReleaseReadLocks(); });
  return database_open_;
}

BOOL CBDEDatabase::Hold(BOOL open) {
  if (open) ++holders_;
  return open;
}

// The latest caller's close_database_on_exit replaces the earlier one for every holder.
// engine_started_ is set only when this object started the engine, so Close leaves an engine
// started elsewhere running. The result is that of OpenDatabase alone.
BOOL CBDEDatabase::Open(BOOL start_engine, BOOL close_database_on_exit, const char* network_directory) {
  close_on_exit_ = close_database_on_exit;
  if (!engine_started_ && start_engine) {
    engine_started_ = Check(dbengine::InitEngine());
    if (engine_started_ && network_directory) Check(dbengine::StartSession(network_directory, session_));
  }
  return Hold(OpenDatabase());
}

BOOL CBDEDatabase::OpenWithConfig(const char* working_directory, SHORT force_local, BOOL start_engine,
                                  BOOL close_database_on_exit) {
  close_on_exit_ = close_database_on_exit;
  // The directory and force_local are recorded only by a call that starts the engine; once
  // engine_started_ is set, they are ignored.
  if (!engine_started_ && start_engine) {
    BDEEnvironment& environment = BDEEnvironmentRecord();
    CopyText(environment.working_directory, sizeof environment.working_directory, working_directory);
    environment.force_local = force_local;
    environment.configuration_file[0] = environment.language_driver[0] = environment.client_name[0] = '\0';
    engine_started_ = Check(dbengine::InitEngine());
  }
  return Hold(OpenDatabase());
}

BOOL CBDEDatabase::Close() {
  // With a program and a library both holding the database, holders_ is 2: the library's Close
  // lowers it to 1 and answers 1, and the program's Close then runs the steps below.
  if (holders_ > 1) {
    --holders_;
    return 1;
  }
  holders_ = 0;
  // Taken off first, so that the event loop no longer calls into an engine that is closing; the
  // zero lets a later open register it again.
  if (idle_handler_) window::RemoveIdleHandler(idle_handler_);
  idle_handler_ = 0;
  if (database_open_ && close_on_exit_) {
    Check(dbengine::CloseDatabase(database_));
    database_open_ = 0;
    database_ = 0;
  }
  if (session_) {
    Check(dbengine::CloseSession(session_));
    session_ = 0;
  }
  dbengine::LeaveServer();
  if (!engine_started_) return 0;
  engine_started_ = 0;
  return Check(dbengine::ExitEngine());
}

// Does not pass its results through Check, so a failed close is neither reported from here nor
// able to abort the process.
void CBDEDatabase::CloseSpezial() {
  holders_ = 0;
  if (idle_handler_) window::RemoveIdleHandler(idle_handler_);
  idle_handler_ = 0;
  if (database_open_ && close_on_exit_) {
    dbengine::CloseDatabase(database_);
    database_open_ = 0;
    database_ = 0;
  }
  dbengine::LeaveServer();
  if (engine_started_) {
    dbengine::ExitEngine();
    engine_started_ = 0;
  }
}

BOOL CBDEDatabase::Check(LONG result) {
  // Only the low 16 bits count: 0x12A04 is judged as 0x2A04, and 0x10000 passes as success.
  const auto code = static_cast<dbengine::Result>(result & 0xFFFF);
  if (!BDECheckingSwitch() || code == 0) return 1;
  if (code == dbengine::code::cancelled) return 0;
  const std::string line = FormatText("(%04X) %s\n", code, dbengine::Message(code).c_str());
  const std::string context = GetErrorContext();
  const std::string stack = GetErrorStack();
  E3("Z_BDE", "CBDEDatabase::Check", 200, line.c_str(), context.c_str(), stack.c_str());
  if ((KTEndOnBDEError() & 0xFFFF) == 0) return 0;
  const HWND plan = KTGetPlanHwnd();
  // Switched off before the clean-up, so that a failure in it that reaches Check counts as success
  // instead of starting this path again.
  BDECheckingSwitch() = 0;
  if (plan) PostMessage(plan, WM_USER, KM_DATABASE_ABORT, 0);
  // The lock entries go, an open unit of work is rolled back and every read released before the end.
  MultiUserLock::LeaveAll();
  dbengine::RollbackActiveUnit();
  dbengine::ReleaseReadLocks();
  // abort runs no destructors, which is why the locks and the open unit are dealt with explicitly
  // before it.
  std::abort();
}

BOOL CBDEDatabase::Query(SHORT language, const char* text, std::unique_ptr<dbengine::Cursor>& answer,
                         const std::vector<std::string>& values) {
  // Cleared first, so that no early return leaves the caller with the cursor of a former query.
  answer.reset();
  if (!database_open_) return 0;
  const std::string query = text ? text : "";
  if (language == 1) return Check(dbengine::ExecuteQueryByExample(query, QueryTablePath, answer));
  if (language == 2) return Check(dbengine::ExecuteQuery(query, values, QueryTablePath, answer));
  return Check(dbengine::Fail(dbengine::code::invalid_parameter, "Abfragesprache"));
}

BOOL CBDEDatabase::QueryRows(const char* text, const std::vector<std::string>& values,
                             const std::function<BOOL(const dbengine::Record&)>& row) {
  if (!database_open_) return 0;
  return Check(dbengine::ForEachQueryRow(text ? text : "", values, QueryTablePath,
                                         [&row](const dbengine::Record& record) { return row(record) != 0; }));
}

std::string CBDEDatabase::GetErrorStack() {
  std::string lines;
  // Entries count from 1. A code of 0 ends the list unprinted, while no_more_errors is printed
  // before it ends the loop.
  for (int n = 1;; ++n) {
    const dbengine::ErrorEntry entry = dbengine::ErrorStackEntry(n);
    if (entry.code == 0) break;
    const std::string message = dbengine::Message(entry.code);
    if (entry.native != 0)
      lines += FormatText("(%04X, %08X) %s %s\n", entry.code, static_cast<DWORD>(entry.native), message.c_str(),
                          entry.context.c_str());
    else
      lines += FormatText("(%04X) %s %s\n", entry.code, message.c_str(), entry.context.c_str());
    if (entry.code == dbengine::code::no_more_errors) break;
  }
  return "Error stack:\n" + (lines.empty() ? std::string("<empty>") : lines);
}

std::string CBDEDatabase::GetErrorContext() {
  dbengine::ErrorInfo info;
  if (const dbengine::Result result = dbengine::GetErrorInfo(info))
    return FormatText("Error from DbiGetErrorInfo: %04X", result);
  return "Error context:\n" + FormatText("(%04X) %s\n%s\n%s\n%s\n%s\n", info.code, info.text.c_str(),
                                         info.context[0].c_str(), info.context[1].c_str(), info.context[2].c_str(),
                                         info.context[3].c_str());
}
