#pragma once
// The progress-bar library the system calls around long work: open a bar over an owner window, move it
// (the answer tells whether the user asked to stop), close it. Each open bar is a window of the window
// model; a bar opened while another is open stacks on it. Without a display the bar traces and never
// stops the work; a display or a test installs a presenter. It sits on the window layer.

#include <string>

#include "framework/types.h"

// The mark of what the progress layer exports; the bar's calls are C functions, as the system calls them.
#define PROGRESS_API __attribute__((visibility("default")))

extern "C" {
PROGRESS_API void KDProgressBarInit(HWND owner, LONG flags, const char* title, const char* text);
PROGRESS_API void KDProgressBarInitFW(HWND owner, LONG flags, LONG reserved, const char* caption);
// Non-zero once the user has asked to stop the work, until KDProgressBarResetAbort; positions are
// clamped to 0 to 100.
PROGRESS_API LONG KDProgressBarSet(LONG percent, const char* text);
PROGRESS_API void KDProgressBarSetDoText(const char* text);
// Closes the topmost bar; without a bar nothing happens.
PROGRESS_API void KDProgressBarDestroy();
// Forgets the user's request to stop.
PROGRESS_API void KDProgressBarResetAbort();
// The window of the topmost bar, 0 while none is open.
PROGRESS_API HWND KDGetProgressBarWindowHandle();
// The menu mode: the plan module marks the bars it opens while the menu dialog drives it.
PROGRESS_API void KDProgressBarSetFromMenu();
PROGRESS_API void KDProgressBarResetFromMenu();
}

namespace progress {

// The class name of the bars' windows.
inline constexpr const char* kBarClass = "KDProgressBar";

// What a shown bar does; the default presenter traces and never asks to stop. The bar's window exists
// (hidden) from before Open until after Close.
class PROGRESS_API Presenter {
 public:
  virtual ~Presenter();
  virtual void Open(HWND bar, HWND owner, const std::string& title, const std::string& text) = 0;
  virtual bool Move(HWND bar, int percent, const char* text) = 0;  // true: the user asked to stop
  virtual void SetText(HWND bar, const std::string& text) = 0;
  virtual void Close(HWND bar) = 0;
};

// Installs a presenter (null restores the default); returns the previous one.
PROGRESS_API Presenter* SetPresenter(Presenter* presenter);
// Bars opened and not yet closed.
PROGRESS_API int OpenBars();
// The user's request to stop, as the bar's cancel button (IDCANCEL) or closing its window makes it.
PROGRESS_API void RequestStop();
PROGRESS_API bool StopRequested();
PROGRESS_API bool MenuMode();

}  // namespace progress
