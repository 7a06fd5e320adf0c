/*
 * Runs the message loop over one shared state: a pass serves the work sources, then posted
 * messages, paints and due timers, and calls the idle handlers only if none of these had work. The
 * main loop and the nested modal loops repeat this same pass and differ only in the condition that
 * ends them. Ending is done by flags, so a loop returns after the running pass, not from inside a
 * handler.
 */
#include "window/message_loop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "model_state.h"
#include "timers.h"

namespace {

// How long an idle pass waits when no timer is due, so that a quit or an end set from a source is seen.
constexpr int kIdleWaitMs = 50;

// Steady time does not jump when the system time is set, so due times of timers stay right.
class RealClock : public window::Clock {
 public:
  std::uint64_t NowMs() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
};

// Lives on the stack of its DoModal call; the list in LoopState only points to it until that call
// takes it out.
struct ModalRun {
  HWND dialog;
  bool ended = false;
  int result = -1;
};

struct LoopState {
  window::Clock* clock = nullptr;
  window::EventLoop* loop = nullptr;
  std::vector<window::WorkSource> sources;
  std::vector<std::pair<int, std::function<void()>>> idle_handlers;
  int next_source = 1;
  std::vector<ModalRun*> modal_runs;  // innermost last
  bool quit = false;
  int exit_code = 0;
};

LoopState& State() {
  static LoopState state;
  return state;
}

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

window::EventLoop& TheEventLoop() {
  static window::PlainEventLoop plain;
  window::EventLoop* loop = State().loop;
  return loop ? *loop : plain;
}

// Passes until done(); waits between passes that found nothing to do.
template <typename Done>
void RunUntil(Done done) {
  while (!done()) {
    if (window::ProcessPendingWork() > 0) continue;
    // A handler in the empty pass may have ended the loop; without this second check it would
    // still wait once.
    if (done()) break;
    TheEventLoop().Wait(window::detail::MillisecondsToNextTimer());
  }
}

}  // namespace

namespace window {

Clock::~Clock() = default;
EventLoop::~EventLoop() = default;

Clock& TheClock() {
  Clock* clock = State().clock;
  return clock ? *clock : TheRealClock();
}

Clock* SetClock(Clock* clock) { return std::exchange(State().clock, clock); }

int AddWorkSource(int fd, std::function<int()> serve) {
  LoopState& state = State();
  // Sources and idle handlers draw from one counter, so an id names an entry in only one of the
  // two lists.
  const int id = state.next_source++;
  state.sources.push_back({id, fd, std::move(serve)});
  return id;
}

void RemoveWorkSource(int id) {
  auto& sources = State().sources;
  sources.erase(std::remove_if(sources.begin(), sources.end(), [&](const WorkSource& s) { return s.id == id; }),
                sources.end());
}

std::vector<WorkSource> WorkSources() { return State().sources; }

int AddIdleHandler(std::function<void()> handler) {
  LoopState& state = State();
  const int id = state.next_source++;
  state.idle_handlers.emplace_back(id, std::move(handler));
  return id;
}

void RemoveIdleHandler(int id) {
  auto& handlers = State().idle_handlers;
  std::erase_if(handlers, [&](const auto& handler) { return handler.first == id; });
}

void PlainEventLoop::Wait(int timeout_ms) {
  if (timeout_ms < 0) timeout_ms = kIdleWaitMs;
  Clock& clock = TheClock();
  std::vector<pollfd> fds;
  for (const WorkSource& source : State().sources)
    if (source.fd >= 0) fds.push_back({source.fd, POLLIN, 0});
  // With a clock that is not real, poll only looks and returns at once; the time to pass goes to
  // Idle instead.
  const int wait = clock.IsReal() ? timeout_ms : 0;
  int ready = 0;
  if (!fds.empty())
    ready = poll(fds.data(), fds.size(), wait);
  else if (wait > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  if (ready <= 0) clock.Idle(timeout_ms);
}

EventLoop* SetEventLoop(EventLoop* loop) { return std::exchange(State().loop, loop); }

int ProcessPendingWork() {
  int work = 0;
  // The loop walks a copy, so a source removed by an earlier one is still served in this pass.
  for (const WorkSource& source : WorkSources())  // a source may remove itself
    if (source.serve) work += source.serve();
  work += DispatchPostedMessages();
  work += DispatchPaints();
  work += detail::DispatchDueTimers();
  if (work == 0) {
    const auto handlers = State().idle_handlers;  // a handler may remove itself
    for (const auto& [id, handler] : handlers)
      if (handler) handler();
  }
  return work;
}

int RunMessageLoop() {
  LoopState& state = State();
  RunUntil([&] { return state.quit; });
  // Cleared here so that a later loop can run. DoModal leaves the flag set, which lets a quit end
  // the nested loops and then the main one.
  state.quit = false;
  return state.exit_code;
}

void PostQuitMessage(int exit_code) {
  State().quit = true;
  State().exit_code = exit_code;
}

int DoModal(HWND dialog) {
  if (!detail::Find(dialog)) return -1;
  LoopState& state = State();
  ModalRun run{dialog};
  state.modal_runs.push_back(&run);
  const HWND owner = GetOwner(dialog);
  // An owner that was already disabled, say by an outer dialog, must stay so afterwards.
  const bool owner_was_enabled = owner && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  RunUntil([&] { return run.ended || state.quit || !detail::Find(dialog); });
  state.modal_runs.erase(std::find(state.modal_runs.begin(), state.modal_runs.end(), &run));
  // The owner is enabled before the dialog is hidden, because hiding hands the activation only to
  // an enabled owner.
  if (owner_was_enabled) EnableWindow(owner, TRUE);
  if (detail::Find(dialog)) ShowWindow(dialog, SW_HIDE);
  return run.ended ? run.result : -1;
}

int ModalDepth() { return static_cast<int>(State().modal_runs.size()); }

std::vector<HWND> ModalDialogs() {
  std::vector<HWND> dialogs;
  for (const ModalRun* run : State().modal_runs)
    if (!run->ended && detail::Find(run->dialog)) dialogs.push_back(run->dialog);
  return dialogs;
}

}  // namespace window

BOOL EndDialog(HWND dialog, int result) {
  auto& runs = State().modal_runs;
  // Searched from the innermost run, skipping ended ones: if a dialog runs twice, two calls end
  // the inner run and then the outer.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    if ((*it)->dialog != dialog || (*it)->ended) continue;
    (*it)->ended = true;
    (*it)->result = result;
    return TRUE;
  }
  return FALSE;
}
