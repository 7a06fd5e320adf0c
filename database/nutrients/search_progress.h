#pragma once
// The progress bar of a foodstuff search: shown only for more than 1000 candidates and an owner window,
// moved once per percent, closed on every way out. A stop asked for at the bar ends the search.

#include <ctime>

#include "framework/cstring.h"
#include "framework/types.h"

inline constexpr HWND kNoProgressWindow = static_cast<HWND>(-1);

class SearchProgress {
 public:
  SearchProgress(HWND window, LONG total, const CString& space_caption);
  ~SearchProgress();
  SearchProgress(const SearchProgress&) = delete;
  SearchProgress& operator=(const SearchProgress&) = delete;

  // One candidate; true once the user asked to stop.
  bool Step();
  bool Stopped() const { return stopped_; }
  bool Shown() const { return active_; }
  LONG StartPosition() const { return position_start_; }

 private:
  bool active_ = false;
  bool stopped_ = false;
  LONG wrap_ = 0;
  LONG counter_ = 0;
  LONG position_ = 0;
  LONG position_start_ = 0;
  LONG seen_ = 0;
  std::time_t start_ = 0;
  CString text_;
};
