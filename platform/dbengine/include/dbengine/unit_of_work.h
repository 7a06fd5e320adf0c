#pragma once
// Writes that belong together: the unit's table files (at most ten) are attached to one connection and
// committed at once; tables opened while the unit is active read and write through it. A failed write
// makes the unit roll back; a unit left without commit rolls back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/result.h"

namespace dbengine {

class DBENGINE_API UnitOfWork {
 public:
  // Host paths of the unit's table files; one unit at a time in a process.
  static Result Begin(const std::vector<std::string>& paths, std::unique_ptr<UnitOfWork>& unit);
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  // Commits every write of the unit, or rolls all back (and answers the failure) when one failed.
  Result Commit();
  Result Rollback();

  // A mark inside the unit, one at a time: the writes after it can be taken back on their own while
  // those before it stay in the unit (many records in one unit, each whole or not at all).
  Result Mark();
  // The writes since the mark stay in the unit; the mark goes.
  Result KeepMark();
  // The writes since the mark are taken back, a failed one among them included; the unit goes on with
  // those before it. When the storage ended the whole unit meanwhile, it is rolled back and fails.
  Result BackToMark();

  struct State;

 private:
  explicit UnitOfWork(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// While one lives, the units of work begun commit without waiting for the disk: for a rebuild of tables
// that a copy of their files guards until they are synced (framework::FileDescriptor::Sync) and the copy
// goes. Rollbacks, marks and a killed process's hot journals work as in any unit.
class DBENGINE_API UnsyncedUnits {
 public:
  UnsyncedUnits();
  ~UnsyncedUnits();
  UnsyncedUnits(const UnsyncedUnits&) = delete;
  UnsyncedUnits& operator=(const UnsyncedUnits&) = delete;

  static bool Active();
};

// Rolls back the unit of work still open, if any (the process is about to end).
DBENGINE_API void RollbackActiveUnit();

// For tests of what a write broken off leaves behind: called after each row a cursor wrote (inserted,
// modified or deleted), in a unit of work or not. An empty function removes it.
DBENGINE_API void SetRowWrittenHook(std::function<void()> hook);

}  // namespace dbengine
