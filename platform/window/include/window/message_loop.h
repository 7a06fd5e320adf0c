#pragma once
// The message loop of the window model: timers on a clock tests can drive, the sources of outside work
// (the bus socket) served in every pass, the main loop and nested modal loops. Each pass serves, in this
// order, the work sources (incoming sends), the posted messages, the paints and the due timers; a pass that
// found none of them to do is idle and ends by calling the idle handlers. The waiting between passes is the
// event loop's: a plain one for headless runs, the toolkit's in the programs; it follows idle passes only.

#include <cstdint>
#include <functional>
#include <vector>

#include "window/api.h"
#include "window/window_model.h"

namespace window {

class WINDOW_API Clock {
 public:
  virtual ~Clock();
  virtual std::uint64_t NowMs() = 0;
  // Lets the time of an idle wait pass; the real clock passes it by waiting, so nothing is left to do.
  virtual void Idle(int /*milliseconds*/) {}
  virtual bool IsReal() const { return true; }
};

// A clock that moves only when told to, or when the loop waits for its next timer.
class WINDOW_API ManualClock : public Clock {
 public:
  std::uint64_t NowMs() override { return now_; }
  void Idle(int milliseconds) override { Advance(milliseconds); }
  bool IsReal() const override { return false; }
  void Advance(int milliseconds) { now_ += milliseconds > 0 ? static_cast<std::uint64_t>(milliseconds) : 0; }

 private:
  std::uint64_t now_ = 0;
};

WINDOW_API Clock& TheClock();
// nullptr puts the real clock back. Answers the previous clock (nullptr for the real one).
WINDOW_API Clock* SetClock(Clock* clock);

// Outside work the loop serves in every pass; fd (or -1) is what a waiting event loop watches.
struct WorkSource {
  int id = 0;
  int fd = -1;
  std::function<int()> serve;  // answers how much it did
};
WINDOW_API int AddWorkSource(int fd, std::function<int()> serve);
WINDOW_API void RemoveWorkSource(int id);
WINDOW_API std::vector<WorkSource> WorkSources();

// Called at the end of every idle pass, before the loop waits (the database ends its reads there).
WINDOW_API int AddIdleHandler(std::function<void()> handler);
WINDOW_API void RemoveIdleHandler(int id);

class WINDOW_API EventLoop {
 public:
  virtual ~EventLoop();
  // Waits until a work source has something, the toolkit has handled events, or the time-out (-1: no timer
  // is due, wait briefly) has passed.
  virtual void Wait(int timeout_ms) = 0;
};

// Waits on the work sources' sockets with poll(2); on a manual clock it lets the time pass instead.
class WINDOW_API PlainEventLoop : public EventLoop {
 public:
  void Wait(int timeout_ms) override;
};

// nullptr puts the plain loop back. Answers the previous loop (nullptr for the plain one).
WINDOW_API EventLoop* SetEventLoop(EventLoop* loop);

// One pass: work sources, posted messages, paints, due timers, and the idle handlers when none of these
// had anything to do. Answers how much work was done.
WINDOW_API int ProcessPendingWork();
// Runs passes until PostQuitMessage; answers its exit code.
WINDOW_API int RunMessageLoop();
WINDOW_API void PostQuitMessage(int exit_code);

// Runs a modal loop for the dialog: shows it, disables its owner for the run and restores the owner's
// state afterwards. Ends with EndDialog's result, or -1 when the run is ended from outside (the dialog is
// destroyed, or the program quits).
WINDOW_API int DoModal(HWND dialog);
WINDOW_API int ModalDepth();
// The dialogs whose modal runs are going, outermost first.
WINDOW_API std::vector<HWND> ModalDialogs();

}  // namespace window

// Delivers WM_TIMER with the id every period milliseconds; setting an id again restarts it. Answers the id,
// 0 for a window that is not this process's (or id 0).
WINDOW_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms);
WINDOW_API BOOL KillTimer(HWND window, UINT_PTR id);
// Ends the modal run of the dialog (any of the nested runs), which returns once the runs started inside it
// have. FALSE when the dialog has no run.
WINDOW_API BOOL EndDialog(HWND dialog, int result);
