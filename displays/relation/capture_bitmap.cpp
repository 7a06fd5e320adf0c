/*
 * Writes part of a pixel snapshot as an uncompressed 24-bit BMP file. WriteCaptureBitmap writes
 * the header and then the rows from the bottom up, each built by CaptureRow in one reused buffer.
 * Background pixels outside the picture rectangle turn white on the way. Large images show a
 * progress bar through which the user can stop, and a stopped or failed write removes the file.
 */
#include "relation/capture_bitmap.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "common/files/low_level_file.h"
#include "common/files/out_file.h"
#include "frame/module_tag.h"
#include "gui/dc.h"
#include "progress/progress.h"
#include "win/interaction.h"

namespace {

// Compared with the image size in bytes including row padding, not with the number of pixels.
constexpr long kProgressThreshold = 2000000;

// Stores the low byte first, as BMP requires: 0x4D42 becomes 42 4D, the letters "BM".
void Put16(BYTE* at, unsigned value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}
void Put32(BYTE* at, DWORD value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

// Right and bottom edges count as inside, unlike in PtInRect. An empty or inverted rectangle
// contains nothing.
bool Contains(const RECT& r, int x, int y) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The progress bar of one write, closed on every way out.
class CaptureProgress {
 public:
  CaptureProgress(HWND owner, bool shown, const char* path, bool path_given) : shown_(shown) {
    if (!shown_) return;
    if (path_given)
      KDProgressBarInit(owner, 1, "Energiekreis und Bild vorbereiten", path);
    else
      KDProgressBarInit(owner, 1, "Energiekreis und Bild ausgeben", (std::string("in Datei '") + path + "'").c_str());
    start_ = std::time(nullptr);
  }
  ~CaptureProgress() {
    if (shown_) KDProgressBarDestroy();
  }
  CaptureProgress(const CaptureProgress&) = delete;
  CaptureProgress& operator=(const CaptureProgress&) = delete;

  // True when the user asked to stop.
  bool Rows(long rows, long width, long height) {
    // Without a bar there is nobody to ask, so the write cannot be stopped.
    if (!shown_) return false;
    const long done = rows * width;
    const long all = width * height;
    // Computed in double, since done * 100 could overflow a 32-bit long: 250 of 1000 rows give 25.
    const auto percent = static_cast<LONG>(static_cast<double>(done) / static_cast<double>(all) * 100.0);
    char text[96];
    std::snprintf(text, sizeof text, "%ld von %ld Pixel - %ld s", done, all,
                  static_cast<long>(std::time(nullptr) - start_));
    return KDProgressBarSet(percent, text) != 0;
  }

 private:
  bool shown_;
  std::time_t start_ = 0;
};

}  // namespace

COLORREF PixelSnapshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // Both factors are widened before multiplying, so a large snapshot does not overflow int.
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

std::array<BYTE, kCaptureHeaderSize> CaptureBitmapHeader(int width, int height) {
  std::array<BYTE, kCaptureHeaderSize> header{};
  const DWORD image = static_cast<DWORD>(CaptureRowSize(width)) * static_cast<DWORD>(height);
  BYTE* h = header.data();
  Put16(h, 0x4D42);
  Put32(h + 2, image + kCaptureHeaderSize);
  Put32(h + 10, kCaptureHeaderSize);
  Put32(h + 14, 40);
  Put32(h + 18, static_cast<DWORD>(width));
  // A positive height means the bottom row comes first in the file, which is why
  // WriteCaptureBitmap counts y down. Fields not set here stay zero, including the compression
  // field, where zero means none.
  Put32(h + 22, static_cast<DWORD>(height));
  Put16(h + 26, 1);
  Put16(h + 28, 24);
  Put32(h + 34, image);
  return header;
}

void CaptureRow(const PixelSnapshot& snapshot, const RECT& capture, const RECT& picture, COLORREF reference, int y,
                BYTE* row) {
  const int width = capture.right - capture.left;
  BYTE* out = row;
  for (int x = 0; x < width; ++x) {
    const int px = capture.left + x;
    const int py = capture.top + y;
    const COLORREF colour = snapshot.At(px, py);
    // Points outside the snapshot come back as CLR_INVALID, whose three colour bytes are 255, so
    // they turn out white as well.
    if (colour == reference && !Contains(picture, px, py)) {
      *out++ = 255;
      *out++ = 255;
      *out++ = 255;
    } else {
      *out++ = GetBValue(colour);
      *out++ = GetGValue(colour);
      *out++ = GetRValue(colour);
    }
  }
  // Fills the row up to its stored size with zeros; the buffer still holds the previous row.
  const BYTE* end = row + CaptureRowSize(width);
  while (out < end) *out++ = 0;
}

int WriteCaptureBitmap(HWND owner, const PixelSnapshot& snapshot, const RECT& capture, const RECT& picture,
                       const char* path, bool path_given) {
  const int width = std::max<int>(0, capture.right - capture.left);
  const int height = std::max<int>(0, capture.bottom - capture.top);
  const int row_size = CaptureRowSize(width);
  COutFile file;
  file.Open(path);
  file.binary = FileMode::binary;
  const std::array<BYTE, kCaptureHeaderSize> header = CaptureBitmapHeader(width, height);
  file.Write(header.data(), header.size());
  // The background colour is taken from one fixed point of the snapshot, independent of the
  // capture rectangle.
  const COLORREF reference = snapshot.At(2, 6);
  bool aborted = false;
  {
    // The enclosing block ends before the failure box below, so the bar is already closed when
    // that box appears.
    CaptureProgress progress(owner, static_cast<long>(row_size) * height > kProgressThreshold, path, path_given);
    std::vector<BYTE> row(static_cast<std::size_t>(row_size));
    long written = 0;
    for (int y = height - 1; y >= 0 && !file.error; --y) {
      CaptureRow(snapshot, capture, picture, reference, y, row.data());
      file.Write(row.data(), row.size());
      if (progress.Rows(++written, width, height)) {
        win::ShowMessageBox(owner, "Abbruch", kPelgraModule, MB_OK);
        aborted = true;
        break;
      }
    }
    // Flushed before the error is read, so that a failure in writing buffered data still counts.
    file.Flush();
  }
  const bool failed = file.error != 0;
  file.Close();
  // The file is closed by now, as Windows normally refuses to delete one that is still open.
  if (aborted || failed) {
    // A file whose header announces rows it does not hold is no picture.
    lowfile::Remove(path);
    if (failed)
      win::ShowMessageBox(owner, (std::string("Die Datei '") + path + "' konnte nicht geschrieben werden.").c_str(),
                          kPelgraModule, MB_OK);
    return 0;
  }
  return 1;
}
