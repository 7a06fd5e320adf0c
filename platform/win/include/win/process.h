#pragma once
// Processes as the system starts and watches them: a program started on its own with an argument list,
// never through a shell, found on the search path when asked, and whether a process still exists. The
// one place that forks, executes or signals; the libraries above start programs and ask about processes
// only here.

#include <string>
#include <vector>

#include "framework/file_descriptor.h"
#include "framework/types.h"
#include "win/api.h"

namespace win {

// A regular file at the host path (a link followed).
PLATFORM_WIN_API bool IsRegularFile(const std::string& host_path);

// The first executable regular file of that name in the folders of PATH; empty when no folder has one.
PLATFORM_WIN_API std::string FindOnPath(const std::string& program);

// Starts the program (a host path) with the arguments, detached: it is no child of this process, so it
// is never left as a zombie and lives on after us. 0 once the program runs, else the errno of the step
// that failed, the start of the program itself included (ENOENT, EACCES, ENOEXEC ...).
PLATFORM_WIN_API int StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Starts the program (a host path) with the arguments as a child of this process, for a caller that
// ends it itself, in the working folder when one is given, with this process's environment and the
// "NAME=value" entries given (an entry replaces a variable of the same name). Its id once the program
// runs, else the negated errno of the step that failed (a missing working folder included).
PLATFORM_WIN_API long StartChild(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& working_folder = {},
                                 const std::vector<std::string>& environment = {});

// Starts the program (a host path) with the arguments as a child of this process in a session of its own,
// so that neither a closing terminal nor a signal to this process's group reaches it; the caller reaps it
// with ChildEnded. Its id once the program runs, else the negated errno of the step that failed.
PLATFORM_WIN_API long StartOwnSessionChild(const std::string& program, const std::vector<std::string>& arguments);

// Whether a child has ended, without waiting: 1 when it has (reaped, with its exit code, 128 + the signal
// when a signal ended it), 0 while it runs, -1 when the id is no child of ours.
PLATFORM_WIN_API int ChildEnded(long id, int& exit_code);

// A descriptor that becomes readable once the child has ended, for an event loop to watch; the caller
// closes it. -1 when the system has none for it.
PLATFORM_WIN_API int ChildEndDescriptor(long id);

// The end of a child as an event loop watches it: a descriptor that becomes readable once the child has
// ended, closed with the watch. Not valid when the system has none for the child.
class PLATFORM_WIN_API ChildEndWatch {
 public:
  ChildEndWatch() = default;
  explicit ChildEndWatch(long id);
  bool valid() const { return descriptor_.valid(); }
  int descriptor() const { return descriptor_.get(); }
  // Whether the child has ended, without waiting; false without a descriptor.
  bool Ended() const;

 private:
  framework::FileDescriptor descriptor_;
};

// Waits up to ms milliseconds for a child of StartChild to end and reaps it when it has (with 0 it only
// asks). 1 when it has ended, 0 while it still runs, -1 when the id is no child of ours.
PLATFORM_WIN_API int WaitForChild(long id, unsigned ms);

// Ends a child of StartChild at once, without letting it clean up (SIGKILL), and reaps it. False when
// the id is no child of ours.
PLATFORM_WIN_API bool TerminateChild(long id);

// Whether a process of the id exists, one of another user too; never for ids below 1.
PLATFORM_WIN_API bool ProcessExists(long id);

}  // namespace win
