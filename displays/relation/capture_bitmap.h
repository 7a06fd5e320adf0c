#pragma once
// The relation window's picture as a 24-bit BMP file: the capture rectangle of a snapshot of the window,
// bottom row first, with the window's background colour turned white outside the recipe picture. The
// window takes the snapshot; this writes it, with a progress bar for large pictures.

#include <array>
#include <vector>

#include "framework/gdi_types.h"
#include "framework/types.h"

// The window's pixels, rows top first, each pixel a COLORREF.
struct PixelSnapshot {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  // CLR_INVALID outside, as GetPixel answers there.
  COLORREF At(int x, int y) const;
};

inline constexpr int kCaptureHeaderSize = 54;
// Bytes of a row of W pixels: three a pixel, padded to a multiple of four.
inline int CaptureRowSize(int width) { return ((width * 24 + 31) / 8) / 4 * 4; }
std::array<BYTE, kCaptureHeaderSize> CaptureBitmapHeader(int width, int height);
// Row y of the capture (0 the top) as the file holds it. The reference colour becomes white outside the
// picture rectangle (bounds inclusive; an empty one holds nothing).
void CaptureRow(const PixelSnapshot& snapshot, const RECT& capture, const RECT& picture, COLORREF reference, int y,
                BYTE* row);

// The clipboard picture's width for the capture's: narrower from Windows version 6 on (setting 10066).
inline int EnergyPictureWidth(int capture_width, LONG windows_version) {
  return windows_version > 5 ? capture_width - 24 : capture_width + 16;
}

// Writes the file; with more than 2,000,000 bytes of rows a progress bar over the owner counts the pixels
// and may be stopped. 1 when the file was written whole; an abort or a write error removes the file
// (both with a box) and answers 0. The default file is named in the bar's text.
int WriteCaptureBitmap(HWND owner, const PixelSnapshot& snapshot, const RECT& capture, const RECT& picture,
                       const char* path, bool path_given);
