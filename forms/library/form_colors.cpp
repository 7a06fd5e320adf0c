/*
 * Keeps one table that SetFormColorScheme rewrites in place and FormColor reads after a range
 * check; it starts out colourful.
 */
#include "library/form_colors.h"

#include "gui/system_metrics.h"

namespace {

COLORREF g_colors[kFormColorCount] = {0xC0FFC0, 0xFFC0C0, 0xFFC0FF, 0xCD9BFF, 0xA4A480, 0xFFE4E4};

}  // namespace

void SetFormColorScheme(int scheme) {
  static constexpr COLORREF kColourful[kFormColorCount] = {0xC0FFC0, 0xFFC0C0, 0xFFC0FF, 0xCD9BFF, 0xA4A480, 0xFFE4E4};
  for (int i = 0; i < kFormColorCount; ++i) {
    switch (scheme) {
      case 0:
        g_colors[i] = kColourful[i];
        break;
      case 1:
        g_colors[i] = 0xC0C0C0;
        break;
      case 2:
        // Copied now, so a later change of system colours shows only after another call.
        g_colors[i] = GetSysColor(COLOR_WINDOW);
        break;
      default:
        return;
    }
  }
}

COLORREF FormColor(int entry) { return entry >= 0 && entry < kFormColorCount ? g_colors[entry] : 0xC0C0C0; }
