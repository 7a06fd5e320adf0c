// Pictures on the clipboard: a packed picture block (CF_DIB: header, colour table, rows) handed to the
// clipboard, whose header may hold any numbers. A block the clipboard takes ("accepted") comes back as
// a picture block and a bitmap of the header's size; one it refuses stays the caller's.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "gui/dc.h"
#include "gui/dib.h"
#include "gui/gdi.h"
#include "gui_display/application.h"
#include "gui_display/clipboard.h"

namespace {

void Ready() {
  static const bool ready = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // never a person's clipboard
    gui::EnsureApplication();
    return true;
  }();
  (void)ready;
}

std::string BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  std::string copy(bytes ? bytes : "", bytes ? GlobalSize(block) : 0);
  GlobalUnlock(block);
  return copy;
}

// The packed block the drawing layer's GetDIBits writes of a picture, in the given depth.
std::string DrawnBlock(const QImage& image, WORD depth) {
  CBitmap bitmap;
  bitmap.CreateBitmap(image.width(), image.height(), 1, 32, nullptr);
  std::vector<DWORD> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
  bitmap.SetBitmapBits(static_cast<DWORD>(pixels.size() * sizeof(DWORD)), pixels.data());
  std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = image.width();
  info->bmiHeader.biHeight = image.height();
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = depth;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(image.height()), nullptr, info, 0);
  const std::size_t table = info->bmiHeader.biClrUsed * sizeof(RGBQUAD);
  std::vector<BYTE> rows(info->bmiHeader.biSizeImage);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(image.height()), rows.data(), info, 0);
  return std::string(reinterpret_cast<const char*>(header.data()), sizeof(BITMAPINFOHEADER) + table) +
         std::string(rows.begin(), rows.end());
}

QImage Sample(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(40 * x, 80 * y, 255 - 30 * x));
  return image;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  Ready();
  if (!OpenClipboard(0)) std::abort();
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) std::abort();
  if (size) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  if (!SetClipboardData(CF_DIB, block)) {
    GlobalFree(block);
    CloseClipboard();
    return kRefused;
  }
  BITMAPINFOHEADER given;
  std::memcpy(&given, data, sizeof given);
  const auto back = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
  const HANDLE bitmap = GetClipboardData(CF_BITMAP);
  if (!back || !bitmap || GlobalSize(back) < sizeof(BITMAPINFOHEADER)) std::abort();
  BITMAPINFOHEADER read;
  std::memcpy(&read, GlobalLock(back), sizeof read);
  GlobalUnlock(back);
  if (read.biWidth != given.biWidth || std::abs(read.biHeight) != std::abs(given.biHeight)) std::abort();
  CloseClipboard();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  Ready();
  std::vector<Seed> seeds;
  for (const WORD depth : {WORD(1), WORD(4), WORD(8), WORD(24), WORD(32)})
    seeds.push_back({"drawn-" + std::to_string(depth) + "-bit", DrawnBlock(Sample(5, 3), depth)});
  // The clipboard's own block of an image another program put there.
  if (OpenClipboard(0)) {
    EmptyClipboard();
    CloseClipboard();
  }
  QGuiApplication::clipboard()->setImage(Sample(3, 2));
  if (OpenClipboard(0)) {
    if (const auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB)))
      seeds.push_back({"outside-image", BlockBytes(dib)});
    CloseClipboard();
  }
  return seeds;
}

}  // namespace fuzz
