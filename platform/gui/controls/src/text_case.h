#pragma once
// Case of Windows-1252 bytes, independent of the C locale: the code-page layer's rules.

#include "win/codepage.h"

namespace gui::controls {

using win::LowerAnsi;
using win::UpperAnsi;

// Case-insensitive comparison of the first n bytes (n < 0: whole texts), as the list searches do.
inline int CompareNoCaseAnsi(const char* a, const char* b, int n = -1) {
  for (int i = 0; n < 0 || i < n; ++i) {
    const unsigned char ca = UpperAnsi(static_cast<unsigned char>(a[i]));
    const unsigned char cb = UpperAnsi(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

}  // namespace gui::controls
