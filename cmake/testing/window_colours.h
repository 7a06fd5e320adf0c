#pragma once
// How many pixels of a window's picture have one colour: a beam drawn with colour bands shows their
// colours, one drawn without any shows green alone.

#include <QImage>

#include "gui/surface.h"

namespace quillar_test {

// The pixels of the window, its visible children drawn in, whose colour is rgb (0xRRGGBB).
inline int PixelsOfColour(HWND window, QRgb rgb) {
  const QImage shown = gui::ComposeWindow(window);
  int count = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) count += (shown.pixel(x, y) & 0xFFFFFF) == rgb;
  return count;
}

inline constexpr QRgb kBandYellow = 0xFFFF00, kBandRed = 0xFF0000;

}  // namespace quillar_test
