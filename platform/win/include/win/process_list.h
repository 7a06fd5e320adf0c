#pragma once
// The processes of this user, listed from /proc, and the end of leftover ones by their program's file
// name. The shell uses it to end a plan module that outlived an earlier run.

#include <string>

#include "win/api.h"

namespace win {

struct ProcessEntry {
  // The executable's host path; "N/A (security restriction)" when it cannot be read.
  std::string name;
  int process_id = 0;
};

// Walks the processes of the calling user in the order /proc lists them.
class PLATFORM_WIN_API CProcessList {
 public:
  CProcessList();
  ~CProcessList();
  CProcessList(const CProcessList&) = delete;
  CProcessList& operator=(const CProcessList&) = delete;

  // 1 when an entry was filled, 0 at the end of the list.
  int ProcessFirst(ProcessEntry& entry);
  int ProcessNext(ProcessEntry& entry);

 private:
  struct Listing;
  Listing* listing_;
};

// Ends (SIGKILL) every process of this user whose executable has the file name, compared without case
// and without a ".exe" on either side; a longer name that merely holds it does not match. With a
// variable named, only processes that have the same value of it as this one (both unset counts as the
// same): the programs of another data root are not ours to end. A null or empty name does nothing;
// failures are silent.
PLATFORM_WIN_API void EndProcessesByName(const char* file_name, const char* same_variable = nullptr);

}  // namespace win
