/*
 * Checks that a bitmap button takes its size from its bitmaps, shows the second one while the
 * mouse button is down and reports a click on release. Each bitmap is one solid colour, so the
 * pixel at the centre tells which of them is drawn.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "controls_fixture.h"
#include "gui/resources.h"
#include "gui/surface.h"

namespace {

QImage Solid(QRgb color) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

class BitmapButtonTest : public ControlsTest {};

TEST_F(BitmapButtonTest, DrawsItsDownBitmapWhilePressed) {
  gui::RegisterBitmap(9001, Solid(qRgb(0, 0, 255)));
  gui::RegisterBitmap(9002, Solid(qRgb(255, 0, 0)));
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.ShowWindow(SW_SHOW);
  CBitmapButton button;
  ASSERT_TRUE(button.SubclassDlgItem(120, &dialog));
  ASSERT_TRUE(button.LoadBitmaps(9001, 9002));
  button.SizeToContent();
  CRect rect;
  button.GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 40);
  EXPECT_EQ(rect.Height(), 30);

  const auto centre = [&] {
    const QImage image = gui::ComposeWindow(button.m_hWnd);
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
  };
  const auto settle = [] {
    // One pass may queue more work, such as painting, so it repeats until nothing is left.
    while (window::ProcessPendingWork() > 0) {
    }
  };
  settle();
  EXPECT_EQ(centre(), 0x0000FFu);
  ::SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  settle();
  EXPECT_EQ(centre(), 0xFF0000u);
  // Emptied here so that the click heard below must come from the release.
  dialog.notifications.clear();
  ::SendMessage(button.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  settle();
  EXPECT_EQ(centre(), 0x0000FFu);
  EXPECT_TRUE(dialog.Heard(120, BN_CLICKED));
}

}  // namespace
