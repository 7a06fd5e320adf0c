#pragma once
// The shell's main windows (frame, menu and open form) disabled through the texts library while a
// library's dialog or box runs, and enabled again on every way out of the scope.

#include "tamsil/tamsil.h"

class ShellWindowsDisabled {
 public:
  explicit ShellWindowsDisabled(bool disable = true) : disabled_(disable) {
    if (disabled_) KTEnableQuillarWindows(FALSE);
  }
  ~ShellWindowsDisabled() {
    if (disabled_) KTEnableQuillarWindows(TRUE);
  }
  ShellWindowsDisabled(const ShellWindowsDisabled&) = delete;
  ShellWindowsDisabled& operator=(const ShellWindowsDisabled&) = delete;

 private:
  bool disabled_;
};
