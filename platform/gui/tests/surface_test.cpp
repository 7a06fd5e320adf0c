// Window surfaces: paint DCs clipped to the update area, and composed window pictures.

#include "gui/surface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <functional>

#include "gui/wnd.h"
#include "test_paths.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// COLORREF keeps red in the lowest byte and QRgb keeps it above green and blue, so the channels
// are taken apart and packed again. Alpha is dropped.
COLORREF PixelOf(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Paints its whole client area in one colour; the paint DC keeps it to the update area.
class FillingWnd : public CWnd {
 public:
  COLORREF color = kRed;
  int erases = 0;
  CRect painted;

  void OnPaint() override {
    // Constructing the paint DC begins the paint: it fills rcPaint and, when an erase was asked
    // for, calls OnEraseBkgnd. The fill below therefore lands on top of the erased background.
    CPaintDC dc(this);
    painted = dc.m_ps.rcPaint;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, color);
  }
  // Counts its calls, because the green it draws is covered again by OnPaint. TRUE tells the
  // caller that the background is done.
  BOOL OnEraseBkgnd(CDC* dc) override {
    ++erases;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kGreen);
    return TRUE;
  }
};

TEST(Surface, APaintDCDrawsOnlyIntoTheUpdateAreaAndErasesWhenAsked) {
  FillingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "QuillarPlain", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 80}, nullptr, 0));
  // Takes away the update area left from creating the window, so the next paint sees only the
  // rectangle invalidated below.
  window::TakeUpdateRect(wnd, nullptr);
  const RECT area{10, 10, 30, 30};
  wnd.InvalidateRect(&area, FALSE);
  // UpdateWindow paints at once, without waiting for a message loop, so the results can be read on
  // the next line.
  wnd.UpdateWindow();
  EXPECT_EQ(CRect(area), wnd.painted);
  EXPECT_EQ(0, wnd.erases);
  const QImage* surface = gui::SurfaceOf(wnd);
  ASSERT_NE(nullptr, surface);
  EXPECT_EQ(QSize(100, 80), surface->size());
  EXPECT_EQ(kRed, PixelOf(*surface, 10, 10));
  // Right and bottom are exclusive: the rectangle 10 to 30 covers pixels 10 to 29, and pixel 30
  // keeps the white the surface began with.
  EXPECT_EQ(kRed, PixelOf(*surface, 29, 29));
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(*surface, 30, 29));
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(*surface, 9, 10));

  wnd.color = kBlue;
  const RECT corner{60, 50, 70, 60};
  wnd.InvalidateRect(&corner, TRUE);
  wnd.UpdateWindow();
  EXPECT_EQ(1, wnd.erases);
  EXPECT_EQ(kBlue, PixelOf(*gui::SurfaceOf(wnd), 65, 55));
  EXPECT_EQ(kRed, PixelOf(*gui::SurfaceOf(wnd), 15, 15));
  // One pixel left of the corner is still white, so neither the green erase nor the blue fill went
  // outside the update area, although both were given the whole client area.
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(*gui::SurfaceOf(wnd), 59, 55));
}

TEST(Surface, TheSurfaceFollowsTheClientSizeAndKeepsItsPicture) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "QuillarPlain", "", WS_POPUP, RECT{0, 0, 20, 20}, nullptr, 0));
  {
    // The inner block ends this DC before the window is resized.
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 20, 20, kRed);
  }
  wnd.MoveWindow(0, 0, 40, 30);
  const QImage* surface = gui::SurfaceOf(wnd);
  EXPECT_EQ(QSize(40, 30), surface->size());
  // Pixel 19 is the last of the old 20 by 20 picture and must survive the growth; pixel 20 is new
  // and starts white.
  EXPECT_EQ(kRed, PixelOf(*surface, 19, 19));
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(*surface, 20, 19));
  CDC* dc = wnd.GetDC();
  ASSERT_NE(nullptr, dc);
  dc->SetPixel(39, 29, kBlue);
  EXPECT_EQ(kBlue, dc->GetPixel(39, 29));
  EXPECT_EQ(1, wnd.ReleaseDC(dc));
  wnd.DestroyWindow();
  EXPECT_EQ(nullptr, gui::SurfaceOf(wnd.GetSafeHwnd()));
}

TEST(Surface, ComposeWindowDrawsVisibleChildrenAtTheirPlaces) {
  CWnd parent, child, hidden, later;
  ASSERT_TRUE(parent.CreateEx(0, "QuillarPlain", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 180, 160}, nullptr, 0));
  // The child covers x 20 to 49 and y 10 to 39 of the parent, the later one x 45 to 59 and y 35 to
  // 49. They overlap from (45, 35), which is why the pixels on both sides of that point are
  // checked.
  ASSERT_TRUE(child.Create("QuillarPlain", "", WS_CHILD | WS_VISIBLE, RECT{20, 10, 50, 40}, &parent, 1));
  ASSERT_TRUE(hidden.Create("QuillarPlain", "", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 2));
  ASSERT_TRUE(later.Create("QuillarPlain", "", WS_CHILD | WS_VISIBLE, RECT{45, 35, 60, 50}, &parent, 3));
  CClientDC(&parent).FillSolidRect(0, 0, 80, 60, kGreen);
  CClientDC(&child).FillSolidRect(0, 0, 30, 30, kBlue);
  // The hidden child is filled red over the parent's corner, so green at (5, 5) proves that it was
  // left out.
  CClientDC(&hidden).FillSolidRect(0, 0, 10, 10, kRed);
  CClientDC(&later).FillSolidRect(0, 0, 15, 15, kRed);

  const QImage composed = gui::ComposeWindow(parent);
  ASSERT_EQ(QSize(80, 60), composed.size());
  EXPECT_EQ(kGreen, PixelOf(composed, 5, 5));
  EXPECT_EQ(kBlue, PixelOf(composed, 20, 10));
  EXPECT_EQ(kBlue, PixelOf(composed, 44, 34));
  EXPECT_EQ(kRed, PixelOf(composed, 45, 35));  // the later child lies on top
  EXPECT_EQ(kRed, PixelOf(composed, 59, 49));
  EXPECT_EQ(kGreen, PixelOf(composed, 60, 49));
  EXPECT_EQ(kGreen, PixelOf(composed, 19, 10));

  ASSERT_TRUE(QDir().mkpath(quillar_test::kArtifacts));
  const std::string path = std::string(quillar_test::kArtifacts) + "/gui_composed_window.png";
  ASSERT_TRUE(gui::SaveWindowImage(parent, path.c_str()));
  // The image read from the file may come in another pixel format, so it is converted before the
  // two are compared.
  EXPECT_EQ(composed, QImage(QString::fromStdString(path)).convertToFormat(composed.format()));
}

// A top-level window with a child over its middle and a grandchild inside that, each filled in a colour.
struct PictureTree {
  CWnd parent, child, grandchild;
  PictureTree() {
    EXPECT_TRUE(parent.CreateEx(0, "QuillarPlain", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 90, 70}, nullptr, 0));
    EXPECT_TRUE(child.Create("QuillarPlain", "", WS_CHILD | WS_VISIBLE, RECT{20, 10, 70, 60}, &parent, 1));
    // Its corner lies at (20 + 30, 10 + 30) = (50, 40) in the parent. The child ends at (70, 60),
    // so only 20 by 20 of its 30 by 30 pixels show.
    EXPECT_TRUE(grandchild.Create("QuillarPlain", "", WS_CHILD | WS_VISIBLE, RECT{30, 30, 60, 60}, &child, 2));
    CClientDC(&parent).FillSolidRect(0, 0, 90, 70, kGreen);
    CClientDC(&child).FillSolidRect(0, 0, 50, 50, kBlue);
    CClientDC(&grandchild).FillSolidRect(0, 0, 30, 30, kRed);
  }
};

// What a host shows: only where an update says the picture changed is it drawn again; a new size
// starts black, so an area the update left out shows.
struct ShownPicture {
  gui::WindowPicture picture;
  QImage image;
  // Draws only the reported region over the picture kept from earlier calls, so an area missing
  // from the report stays stale and the comparison with a full composition fails. The image is
  // replaced before the painter opens on it.
  QRegion Update(HWND window) {
    const QRegion changed = picture.Update(window);
    const QSize size = gui::SurfaceOf(window)->size();
    if (image.size() != size) {
      image = QImage(size, QImage::Format_RGB32);
      image.fill(Qt::black);
    }
    QPainter painter(&image);
    EXPECT_EQ(gui::WindowPicture::Draw(window, painter, changed), size);
    return changed;
  }
};

TEST(WindowPicture, RecomposesOnlyWhatWasDrawnSinceAndMatchesAFullComposition) {
  PictureTree tree;
  ShownPicture picture;
  EXPECT_EQ(QRegion(0, 0, 90, 70), picture.Update(tree.parent));
  EXPECT_EQ(gui::ComposeWindow(tree.parent), picture.image);
  // An update uses up what it reports: with nothing drawn in between, the next one is empty.
  EXPECT_TRUE(picture.Update(tree.parent).isEmpty());

  struct Case {
    const char* what;
    CWnd* window;
    RECT drawn;
    QRect changed;  // in the top-level window
  };
  // Drawn areas are in the window's own coordinates, changed ones in the parent's. The child's (1,
  // 1) becomes (21, 11). Drawing in the parent under the child is reported as well, although the
  // child covers it and the composed picture stays the same.
  const Case cases[] = {
      {"parent outside the child", &tree.parent, RECT{2, 3, 8, 9}, QRect(2, 3, 6, 6)},
      {"parent under the child", &tree.parent, RECT{25, 15, 35, 25}, QRect(25, 15, 10, 10)},
      {"child", &tree.child, RECT{1, 1, 5, 5}, QRect(21, 11, 4, 4)},
      // The grandchild shows only inside the child: what lies beyond is cut off.
      {"grandchild beyond its parent", &tree.grandchild, RECT{0, 0, 30, 30}, QRect(50, 40, 20, 20)},
  };
  COLORREF colour = RGB(10, 20, 30);
  for (const Case& c : cases) {
    CClientDC(c.window).FillSolidRect(&c.drawn, colour);
    // A new colour for each case keeps an area that was not redrawn from matching by chance. No
    // channel passes 255, so the sum never carries into the next one.
    colour += RGB(20, 20, 20);
    EXPECT_EQ(QRegion(c.changed), picture.Update(tree.parent)) << c.what;
    EXPECT_EQ(gui::ComposeWindow(tree.parent), picture.image) << c.what;
  }
}

TEST(WindowPicture, AChildMovedHiddenOrResizedRecomposesTheWhole) {
  PictureTree tree;
  ShownPicture picture;
  // Uses up the first update, which covers the whole window anyway, so the reports below come from
  // the changes alone.
  picture.Update(tree.parent);
  // The steps build on each other, so their order matters. Shrinking the child to 40 by 30 cuts
  // the grandchild off entirely, since that starts at y 30 inside it.
  const std::function<void()> changes[] = {
      [&] { tree.child.MoveWindow(10, 5, 50, 50); }, [&] { tree.grandchild.ShowWindow(SW_HIDE); },
      [&] { tree.grandchild.ShowWindow(SW_SHOW); },  [&] { tree.child.MoveWindow(10, 5, 40, 30); },
      [&] { tree.parent.MoveWindow(0, 0, 60, 50); },
  };
  for (const auto& change : changes) {
    change();
    // Composed anew after each change, because the last one shrinks the parent to 60 by 50 and the
    // expected region has to follow.
    const QImage full = gui::ComposeWindow(tree.parent);
    EXPECT_EQ(QRegion(full.rect()), picture.Update(tree.parent));
    EXPECT_EQ(full, picture.image);
  }
}

}  // namespace
