#pragma once
// What the layout tests share: the fixture settings file in place and a memory DC to draw into.

#include <QImage>
#include <filesystem>
#include <string>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "test_paths.h"
#include "win/folders.h"

namespace layout_test {

// The fixture settings file becomes the local settings file of the test's root.
inline void InstallSettings() {
  const std::filesystem::path folder = win::ConfigFolder();
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(quillar_test::kFixtures) + "/Quillar1.INI", folder / "Quillar1.INI",
                             std::filesystem::copy_options::overwrite_existing);
}

inline std::string Fixture(const char* name) { return std::string(quillar_test::kFixtures) + "/" + name; }

// A colour bitmap of the given size in a memory DC, white.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) {
    screen_.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc.CreateCompatibleDC(&screen_);
    bitmap_.CreateCompatibleBitmap(&screen_, width, height);
    old_ = dc.SelectObject(&bitmap_);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  ~MemoryCanvas() {
    if (old_) dc.SelectObject(old_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y); }
  bool SavePng(const std::string& name) const {
    std::filesystem::create_directories(quillar_test::kArtifacts);
    const QImage* image = gui::ImageOf(const_cast<CDC*>(&dc));
    return image && image->save(QString::fromStdString(std::string(quillar_test::kArtifacts) + "/" + name), "PNG");
  }

  CDC dc;

 private:
  CDC screen_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

}  // namespace layout_test
