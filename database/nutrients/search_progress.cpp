/*
 * Turns the steps of a search into moves of a progress bar, redrawing only once in every wrap_ + 1
 * candidates and remembering a stop, so that each later step reports it again.
 */
#include "nutrients/search_progress.h"

#include "progress/progress.h"
#include "tamsil/tamsil.h"

SearchProgress::SearchProgress(HWND window, LONG total, const CString& space_caption) {
  // For 1500 candidates wrap_ is 15, so the bar moves once in 16 steps and starts at 100 - 1500 /
  // 16 = 7. Starting the counter at wrap_ makes the first step redraw at once.
  wrap_ = total / 100;
  counter_ = wrap_;
  position_ = position_start_ = 100 - total / (wrap_ + 1);
  if (total <= 1000 || window == kNoProgressWindow) return;
  const CString caption = CString(T(5048610)) + space_caption + T(5048611);
  KDProgressBarInitFW(window, 1, 0, caption.c_str());
  KDProgressBarSet(position_, "");
  active_ = true;
  start_ = std::time(nullptr);
  text_.Format(T(3001045), static_cast<int>(total));
  text_ += CString(" ") + T(5048600);
}

SearchProgress::~SearchProgress() {
  if (active_) KDProgressBarDestroy();
}

bool SearchProgress::Step() {
  if (stopped_) return true;
  const LONG seen = seen_++;
  if (!active_) return false;
  counter_ = counter_ >= wrap_ ? 0 : counter_ + 1;
  if (counter_ != 0) return false;
  ++position_;
  CString line;
  line.Format("%05d %s, %03ld s", static_cast<int>(seen), text_.c_str(),
              static_cast<LONG>(std::time(nullptr) - start_));
  stopped_ = KDProgressBarSet(position_, line.c_str()) != 0;
  return stopped_;
}
