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

  // The lock as this workstation's writable tables take it: on the server or in the file, under the
  // settings' machine id. False without a machine id, or when the wait was given up or failed (reported).
  static bool EnterForWorkstation();
  static void LeaveForWorkstation();

  // Removes every entry this process still holds (the process is about to end).
  static void LeaveAll();

  // The lock file ":SEMAPHORE:DB_LOCK.SEM" (text 1300013) as a host path; empty when its alias is unknown.
  static std::string File();
};

// The workstation's lock for as long as the object lives, as a writable table holds it while open: a work
// over the whole practice (a complete restore on the server) holds it from its start to its end.
class MultiUserLockHeld {
 public:
  MultiUserLockHeld() : held_(MultiUserLock::EnterForWorkstation()) {}
  ~MultiUserLockHeld() {
    if (held_) MultiUserLock::LeaveForWorkstation();
  }
  MultiUserLockHeld(const MultiUserLockHeld&) = delete;
  MultiUserLockHeld& operator=(const MultiUserLockHeld&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};
