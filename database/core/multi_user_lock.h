#pragma once
// The multi-user lock: a workstation that writes any table holds the database-wide lock file while its
// writable cursor is open; another workstation waits. The file holds one line "machine-id process-id" per
// writable use, the first line holds the lock. Test and append happen under an exclusive flock of the
// file; lines of this machine whose process is gone are dropped, so a crashed program blocks nobody.
// With the tables on a database server the lock is held there instead (EnterServer).

#include <string>

#include "framework/types.h"

class MultiUserLock {
 public:
  // True once the lock is this workstation's (an entry appended); false when the user cancelled the wait
  // or the file cannot be used (reported).
  static bool Enter(const std::string& host_path, const std::string& machine_id, long process_id);
  // Removes this process's last entry; other workstations' entries stay.
  static void Leave(const std::string& host_path, const std::string& machine_id, long process_id);

  // The same lock of a practice whose tables live on a database server: an entry is a share of the
  // machine id's lock in this process's server session, which ends with the process however it ends.
  static bool EnterServer(const std::string& machine_id);
  static void LeaveServer(const std::string& machine_id);

  // Removes every entry this process still holds (the process is about to end).
  static void LeaveAll();

  // The lock file ":SEMAPHORE:DB_LOCK.SEM" (text 1300013) as a host path; empty when its alias is unknown.
  static std::string File();
};
