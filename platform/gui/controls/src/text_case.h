#pragma once
// Case of Windows-1252 bytes, independent of the C locale.

namespace gui::controls {

constexpr unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}

constexpr unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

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
