// The owner-window stack: its top owns every message box of this library, so that nested phases of work
// each give their boxes the right owner.

#include <vector>

#include "library/module_tag.h"
#include "win/export_guard.h"
#include "win/trace.h"
#include "zentor/zentor.h"

namespace {

std::vector<HWND>& Stack() {
  static std::vector<HWND> stack;
  return stack;
}

}  // namespace

void KAPushPARADOXWnd(HWND window) {
  win::GuardExport(kZentorModule, __func__, [&] { Stack().push_back(window); });
}

void KAPopPARADOXWnd() {
  win::GuardExport(kZentorModule, __func__, [&] {
    auto& stack = Stack();
    // A pop without its push is a caller's slip: it must not end the caller's work.
    if (stack.empty()) {
      win::Trace("Zentor", "KAPopPARADOXWnd: Stack Underflow...");
      return;
    }
    stack.pop_back();
  });
}

HWND KAGetPARADOXWnd() {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND {
    const auto& stack = Stack();
    return stack.empty() ? 0 : stack.back();
  });
}
