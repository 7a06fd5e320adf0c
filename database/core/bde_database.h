#pragma once
// CBDEDatabase: the one database object of the process. It starts and ends the engine, keeps the standard
// database open, and owns the result check every engine call of the library passes through: success, the
// quiet failure, a reported failure, or the fatal end of the process when the settings ask for it.
// The open database is shared: each open that opened or joined it holds it, each close lets one holder go,
// and only the last really closes, so that a library's own open and close inside a program that has the
// database open leave the program's database alone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/cursor.h"
#include "dbengine/result.h"
#include "dbengine/session.h"
#include "framework/types.h"

class CBDEDatabase {
 public:
  BOOL Open(BOOL start_engine, BOOL close_database_on_exit, const char* network_directory);
  BOOL OpenWithConfig(const char* working_directory, SHORT force_local, BOOL start_engine, BOOL close_database_on_exit);
  // Lets one holder go; the last closes the database, the session and the engine.
  BOOL Close();
  // Closes whatever is open, however many hold it.
  void CloseSpezial();
  // 1 for success, 0 for a failure (the result code in the low 16 bits).
  BOOL Check(LONG result);
  // The engine's direct query on the open database: language 1 a query by example, 2 SQL; tables named by
  // their alias paths. The text is Windows-1252, as every text of the engine (no OEM conversion). The
  // answer (null on failure) is read-only; the result passes the check. SQL binds the values to ?1, ?2, ...
  BOOL Query(SHORT language, const char* text, std::unique_ptr<dbengine::Cursor>& answer,
             const std::vector<std::string>& values = {});
  // The SQL query's rows handed to `row` as they are read, none kept (a search that takes each row once);
  // `row` answering 0 ends the run. The result passes the check.
  BOOL QueryRows(const char* text, const std::vector<std::string>& values,
                 const std::function<BOOL(const dbengine::Record&)>& row);
  std::string GetErrorStack();
  std::string GetErrorContext();

  BOOL IsOpen() const { return database_open_; }
  // More than one open holds the database, so a close only lets one go.
  bool IsShared() const { return holders_ > 1; }

  static CBDEDatabase& Instance();

 private:
  BOOL OpenDatabase();
  BOOL Hold(BOOL open);

  dbengine::Handle database_ = 0;
  dbengine::Handle session_ = 0;
  BOOL engine_started_ = 0;
  BOOL database_open_ = 0;
  BOOL close_on_exit_ = 0;
  int holders_ = 0;       // the opens that hold the open database; a failed open holds nothing
  int idle_handler_ = 0;  // the event loop's idle handler that releases the read locks
};

// The module-wide checking switch: 0 once the fatal path has begun, after which every result is success.
BOOL& BDECheckingSwitch();

// The engine's environment record of the configured start.
struct BDEEnvironment {
  char working_directory[261] = {};
  char configuration_file[261] = {};
  SHORT force_local = 0;
  char language_driver[32] = {};
  char client_name[32] = {};
};
BDEEnvironment& BDEEnvironmentRecord();

// The plan window's message that the database aborts the program.
inline constexpr WPARAM KM_DATABASE_ABORT = 666;
