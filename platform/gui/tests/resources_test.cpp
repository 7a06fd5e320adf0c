// Pictures compiled in from their sources (quillar_pictures, quillar_bitmaps) and icons drawn through a DC.

#include "gui/resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "test_paths.h"

namespace {

struct Canvas {
  CDC screen;
  CDC dc;
  CBitmap bitmap;
  Canvas() {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap.CreateCompatibleBitmap(&screen, 40, 40);
    dc.CreateCompatibleDC(&screen);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 255, 0));
  }
};

QImage Solid(QRgb colour) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

}  // namespace

TEST(Resources, PicturesRenderedFromTheirSourcesAreRegisteredAtLoad) {
  const QImage mark = gui::FindBitmap("test_mark");
  ASSERT_EQ(QSize(20, 10), mark.size());
  EXPECT_EQ(qRgb(0, 0, 255), mark.pixel(2, 5));
  EXPECT_EQ(qRgb(255, 255, 255), mark.pixel(15, 5));  // a bitmap file keeps no transparency
  const HICON icon = gui::LoadIcon(77);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(icon, gui::LoadIcon(77));
  EXPECT_EQ(nullptr, gui::LoadIcon(78));
  EXPECT_EQ(QSize(32, 32), gui::IconImage(icon).size());
}

// One source drawn at another width: every step scaled, the height in proportion, transparency kept.
TEST(Resources, APictureDrawnAtAnotherWidthScalesEveryStep) {
  const QImage icon = gui::IconImage(gui::LoadIcon(79));
  ASSERT_EQ(QSize(64, 64), icon.size());
  EXPECT_EQ(0, qAlpha(icon.pixel(2, 2)));                                         // the corner outside the disc
  EXPECT_EQ(qRgb(255, 0, 0), icon.pixel(40, 10));                                 // the disc
  for (const int x : {15, 16}) EXPECT_EQ(qRgb(0, 0, 0), icon.pixel(x, 32)) << x;  // the frame, twice as wide
  EXPECT_EQ(qRgb(255, 0, 0), icon.pixel(17, 32));
  const QImage mark = gui::FindBitmap("test_mark_wide");
  ASSERT_EQ(QSize(50, 25), mark.size());
  EXPECT_EQ(qRgb(0, 0, 255), mark.pixel(5, 12));
  EXPECT_EQ(qRgb(0, 0, 255), mark.pixel(23, 24));
  EXPECT_EQ(qRgb(255, 255, 255), mark.pixel(27, 12));
}

TEST(Resources, AnIconDrawsAtItsSizeAndLeavesTheBackgroundWhereItIsTransparent) {
  Canvas c;
  ASSERT_TRUE(c.dc.DrawIcon(4, 4, gui::LoadIcon(77)));
  EXPECT_EQ(RGB(0, 255, 0), c.dc.GetPixel(4, 4));    // the corner outside the disc
  EXPECT_EQ(RGB(255, 0, 0), c.dc.GetPixel(20, 8));   // the disc
  EXPECT_EQ(RGB(0, 0, 0), c.dc.GetPixel(12, 12));    // the frame
  EXPECT_EQ(RGB(0, 255, 0), c.dc.GetPixel(37, 37));  // beyond the icon
  EXPECT_FALSE(c.dc.DrawIcon(0, 0, nullptr));
}

TEST(Resources, FileBytesThatDoNotDecodeRegisterNothing) {
  const unsigned char junk[] = {'B', 'M', 0, 1, 2, 3};
  EXPECT_FALSE(gui::RegisterBitmap("JUNK", junk, sizeof junk));
  EXPECT_TRUE(gui::FindBitmap("JUNK").isNull());
  EXPECT_FALSE(gui::RegisterIcon(90, junk, sizeof junk));
  EXPECT_EQ(nullptr, gui::LoadIcon(90));
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QByteArray bmp = Encoded(image, "BMP");
  EXPECT_TRUE(gui::RegisterBitmap(91, reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
  EXPECT_EQ(QSize(3, 2), gui::FindBitmap(91).size());
}

// The test library registers its own 4801 (blue) and 4802 (green) at load; the program others under them.
TEST(ModuleResources, EachModuleFindsItsOwnPicturesFirstAndLosesThemWhenItUnloads) {
  const QRgb red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0);
  gui::RegisterBitmap(4801, Solid(red));
  gui::RegisterIcon(4802, Solid(yellow));
  const HICON program_icon = gui::LoadIcon(4802);

  const std::string path = std::string(quillar_test::kBinDir) + "/libgui_bitmap_probe.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  const auto bitmap_pixel = reinterpret_cast<QRgb (*)(UINT)>(dlsym(library, "ProbeBitmapPixel"));
  const auto icon_of = reinterpret_cast<HICON (*)(UINT)>(dlsym(library, "ProbeIcon"));
  const auto module_of = reinterpret_cast<HMODULE (*)()>(dlsym(library, "ProbeModule"));
  ASSERT_TRUE(bitmap_pixel && icon_of && module_of);
  const HMODULE probe = module_of();
  ASSERT_NE(probe, framework::ProgramModule());

  // Inside the library's state its own come first, an id only the program has after them.
  EXPECT_EQ(blue, bitmap_pixel(4801));
  const HICON probe_icon = icon_of(4802);
  ASSERT_NE(nullptr, probe_icon);
  EXPECT_NE(program_icon, probe_icon);
  EXPECT_EQ(green, gui::IconImage(probe_icon).pixel(0, 0));
  EXPECT_EQ(gui::LoadIcon(77), icon_of(77));
  // Outside it, and after the program registers the id again, the program's.
  gui::RegisterBitmap(4801, Solid(red));
  EXPECT_EQ(red, gui::FindBitmap(4801).pixel(0, 0));
  EXPECT_EQ(program_icon, gui::LoadIcon(4802));
  EXPECT_EQ(blue, bitmap_pixel(4801));

  ASSERT_EQ(0, dlclose(library));
  ASSERT_EQ(nullptr, dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) << "the library stayed loaded";
  {
    const framework::ModuleStateScope state(probe);
    EXPECT_EQ(red, gui::FindBitmap(4801).pixel(0, 0));
    EXPECT_EQ(program_icon, gui::LoadIcon(4802));
  }
  // A handle loaded before the unload stays drawable.
  EXPECT_EQ(green, gui::IconImage(probe_icon).pixel(0, 0));
}

// Compiled-in pictures decode when first drawn; a handle first drawn after its library unloaded still draws.
TEST(ModuleResources, AnIconFirstDrawnAfterItsLibraryUnloadedStillDraws) {
  const std::string path = std::string(quillar_test::kBinDir) + "/libgui_bitmap_probe.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  const auto icon_of = reinterpret_cast<HICON (*)(UINT)>(dlsym(library, "ProbeIcon"));
  ASSERT_NE(nullptr, icon_of);
  const HICON probe_icon = icon_of(4802);
  ASSERT_NE(nullptr, probe_icon);
  ASSERT_EQ(0, dlclose(library));
  ASSERT_EQ(nullptr, dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) << "the library stayed loaded";
  EXPECT_EQ(qRgb(0, 255, 0), gui::IconImage(probe_icon).pixel(0, 0));
}
