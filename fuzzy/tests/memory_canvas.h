/*
 * The constructor builds the whole drawing surface, tests paint through the public dc, and Pixel
 * or Save then read the result back.
 */
#pragma once
// A white colour bitmap in a memory DC for the drawing tests, saved as a picture in the artifacts.

#include <QImage>
#include <filesystem>
#include <string>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "test_paths.h"

namespace morvax_test {

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) {
    screen_.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc.CreateCompatibleDC(&screen_);
    // Made compatible with the screen, because a fresh memory DC holds a monochrome bitmap and
    // would yield a monochrome one.
    bitmap_.CreateCompatibleBitmap(&screen_, width, height);
    old_ = dc.SelectObject(&bitmap_);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  // Members are destroyed in reverse order, bitmap_ before dc, so the bitmap must be deselected
  // first.
  ~MemoryCanvas() { dc.SelectObject(old_); }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  COLORREF Pixel(int x, int y) { return dc.GetPixel(x, y); }
  bool Save(const char* name) {
    std::filesystem::create_directories(quillar_test::kArtifacts);
    const QImage* image = gui::ImageOf(&dc);
    return image && image->save(QString::fromStdString(std::string(quillar_test::kArtifacts) + "/" + name), "PNG");
  }

  CDC dc;

 private:
  CDC screen_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

}  // namespace morvax_test
