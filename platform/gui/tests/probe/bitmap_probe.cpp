// A library of its own for the tests of the module state: its bitmap and icon carry ids the test program
// also uses, and it looks them up in its own state, as an export does.
#include <QImage>

#include "framework/module_state.h"
#include "gui/resources.h"

extern "C" __attribute__((visibility("default"))) QRgb ProbeBitmapPixel(UINT id) {
  const framework::ModuleStateScope state(framework::ThisModule());
  const QImage image = gui::FindBitmap(id);
  return image.isNull() ? 0 : image.pixel(0, 0);
}

extern "C" __attribute__((visibility("default"))) HICON ProbeIcon(UINT id) {
  const framework::ModuleStateScope state(framework::ThisModule());
  return gui::LoadIcon(id);
}

extern "C" __attribute__((visibility("default"))) HMODULE ProbeModule() { return framework::ThisModule(); }
