#pragma once
// The progress-bar library the system calls around long work: open a bar over an owner window, move it
// (the answer tells whether the user asked to stop), close it. Without a display it traces and never stops
// the work; a display or a test installs a presenter. It sits on the win layer (trace).

#include <string>

#include "framework/types.h"

// The mark of what the progress layer exports; the bar's calls are C functions, as the system calls them.
#define PROGRESS_API __attribute__((visibility("default")))

extern "C" {
PROGRESS_API void KDProgressBarInit(HWND owner, LONG flags, const char* title, const char* text);
PROGRESS_API void KDProgressBarInitFW(HWND owner, LONG flags, LONG reserved, const char* caption);
// Non-zero when the user has asked to stop the work.
PROGRESS_API LONG KDProgressBarSet(LONG percent, const char* text);
PROGRESS_API void KDProgressBarSetDoText(const char* text);
PROGRESS_API void KDProgressBarDestroy();
}

namespace progress {

// What a shown bar does; the default presenter traces and never asks to stop.
class PROGRESS_API Presenter {
 public:
  virtual ~Presenter();
  virtual void Open(HWND owner, const std::string& title, const std::string& text) = 0;
  virtual bool Move(int percent, const char* text) = 0;  // true: the user asked to stop
  virtual void SetText(const std::string& text) = 0;
  virtual void Close() = 0;
};

// Installs a presenter (null restores the default); returns the previous one.
PROGRESS_API Presenter* SetPresenter(Presenter* presenter);
// Bars opened and not yet closed.
PROGRESS_API int OpenBars();

}  // namespace progress
