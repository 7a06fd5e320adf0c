// Timers: each fires at most once a pass, the due ones in order of due time, and is due again a period
// after it fired (late timers do not fire twice to catch up).

#include "timers.h"

#include <algorithm>

#include "model_state.h"
#include "window/message_loop.h"

namespace {

constexpr UINT kMinimumPeriod = 10;

}  // namespace

namespace window::detail {

void ForgetTimersOf(HWND window) {
  auto& timers = TheModel().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
               timers.end());
}

int DispatchDueTimers() {
  Model& model = TheModel();
  const std::uint64_t now = TheClock().NowMs();
  std::vector<Timer> due;
  for (const Timer& t : model.timers)
    if (t.due <= now) due.push_back(t);
  std::sort(due.begin(), due.end(),
            [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  int delivered = 0;
  for (const Timer& fired : due) {
    // An earlier handler may have killed or restarted this timer.
    auto it = std::find_if(model.timers.begin(), model.timers.end(), [&](const Timer& t) {
      return t.window == fired.window && t.id == fired.id && t.order == fired.order;
    });
    if (it == model.timers.end()) continue;
    it->due = now + it->period;
    Call(fired.window, WM_TIMER, fired.id, 0);
    ++delivered;
  }
  return delivered;
}

int MillisecondsToNextTimer() {
  const Model& model = TheModel();
  if (model.timers.empty()) return -1;
  std::uint64_t next = model.timers.front().due;
  for (const Timer& t : model.timers) next = std::min(next, t.due);
  const std::uint64_t now = TheClock().NowMs();
  return next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(next - now, 1u << 30));
}

}  // namespace window::detail

using window::detail::TheModel;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms) {
  if (id == 0 || !window::detail::Find(window)) return 0;
  KillTimer(window, id);
  const UINT period = std::max(period_ms, kMinimumPeriod);
  auto& model = TheModel();
  model.timers.push_back({window, id, period, window::TheClock().NowMs() + period, ++model.timer_order});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = TheModel().timers;
  const auto it =
      std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
