/*
 * Turns a position and a total into a whole percentage and sets the progress bar to it, with the
 * key's text. Both display functions store the percentage they showed, so a call of either can
 * make the next ShowRenameProgress with the same value draw nothing.
 */
#include "core/rename_progress.h"

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "progress/progress.h"

namespace {

// A total below 1 counts as 1, which avoids a division by zero. Fractions are cut: 1 of 3 gives
// 33.
LONG Percent(LONG position, LONG total) {
  const double n = total < 1 ? 1.0 : static_cast<double>(total);
  return static_cast<LONG>(100.0 / n * position);
}

// Clients and menu plans show their session part too.
CString TextOf(const CFK* key) { return key ? key->GetText() : CString(); }

}  // namespace

LONG& LastProgressPercent() {
  static LONG percent = -1;
  return percent;
}

void ShowRenameProgress(LONG show, LONG position, LONG total, const char* prefix, const CFK* key, const CFK* target) {
  if (!show) return;
  const LONG percent = Percent(position, total);
  if (percent == LastProgressPercent()) return;
  LastProgressPercent() = percent;
  CString text = CString(prefix ? prefix : "") + TextOf(key);
  if (target) text += CString(" nach ") + TextOf(target);
  KDProgressBarSet(percent, text);
}

void ShowKeyProgress(LONG show, LONG position, LONG total, const char* prefix, const CFK* key) {
  if (!show) return;
  const LONG percent = Percent(position, total);
  LastProgressPercent() = percent;
  KDProgressBarSet(percent, CString(prefix ? prefix : "") + TextOf(key));
}
