#pragma once
// What lies behind a drawing object's handle. Handles live in one registry, so a stale handle is
// recognised instead of followed; a bitmap's pixels are shared with the memory DCs that hold it.

#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "gui/gdi.h"
#include "gui/palette.h"

namespace gui {

// Pixels of a bitmap, 32-bit RGB; a monochrome bitmap holds only black and white.
struct BitmapData {
  QImage image;
  bool monochrome = false;
};

std::shared_ptr<BitmapData> MakeBitmapData(int width, int height, bool monochrome);

// A DC's painter stays open between its drawing calls; it ends before anything else touches its
// image: another painter, a direct pixel change, a new size, the image shared or freed.
void EndPainting();
void EndPaintingOn(const QImage* image);

}  // namespace gui

struct GdiObjectHandle {
  int kind = 0;  // OBJ_PEN ...
  bool stock = false;
  CGdiObject* owner = nullptr;           // the object that holds the handle
  std::unique_ptr<CGdiObject> stand_in;  // FromHandle's object when none holds it
  LOGPEN pen;
  LOGBRUSH brush;
  std::shared_ptr<gui::BitmapData> pattern;  // of a pattern brush
  LOGFONT font;
  std::shared_ptr<gui::BitmapData> bitmap;
  QRegion region;
  std::vector<PALETTEENTRY> palette;
};

namespace gui {

HGDIOBJ NewHandle(int kind);
// nullptr for a handle that does not exist (any more).
GdiObjectHandle* LiveHandle(HGDIOBJ handle);
// Frees a handle that is not a stock object; false otherwise.
bool FreeHandle(HGDIOBJ handle);
// The LOGFONT of the stock system font, the DC's initial font.
const LOGFONT& SystemLogFont();

}  // namespace gui
