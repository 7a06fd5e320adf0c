// The image devices of DCs that belong to no window: memory DCs and the display DC.

#include "dc_state.h"
#include "gui/system_metrics.h"

namespace gui {

// Answers the capability queries of a 96-dpi display and supplies two image devices for DCs to
// draw on. One draws into the bitmap last given to SetBitmap and has no image before that; the
// other owns a screen-sized image that its first Image call creates. The factories hand both out
// as plain DcTargets, so callers work through the virtual methods.
int DisplayCaps(int index) {
  switch (index) {
    case DRIVERVERSION:
      return 0x0400;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return GetSystemMetrics(SM_CYSCREEN);
    case HORZSIZE:
      // 25.4 mm per inch over 96 pixels per inch, scaled by ten: 1920 pixels give 508 mm.
      return MulDiv(GetSystemMetrics(SM_CXSCREEN), 254, 960);
    case VERTSIZE:
      return MulDiv(GetSystemMetrics(SM_CYSCREEN), 254, 960);
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    default:
      return 0;
  }
}

namespace {

class MemoryTarget : public DcTarget {
 public:
  QImage* Image() override { return bitmap_ ? &bitmap_->image : nullptr; }
  bool Monochrome() const override { return bitmap_ && bitmap_->monochrome; }
  bool IsMemory() const override { return true; }
  void SetBitmap(std::shared_ptr<BitmapData> bitmap) override {
    // Ends painting while bitmap_ still keeps the old image alive; the assignment below may free
    // it.
    if (bitmap_) EndPaintingOn(&bitmap_->image);
    bitmap_ = std::move(bitmap);
  }

 private:
  std::shared_ptr<BitmapData> bitmap_;
};

// Drawing on "the screen" lands in an image of the screen's size, made when first drawn into.
class DisplayTarget : public DcTarget {
 public:
  QImage* Image() override {
    if (image_.isNull()) {
      image_ = QImage(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), QImage::Format_RGB32);
      image_.fill(Qt::white);
    }
    return &image_;
  }
  // Taken from the screen metrics, so asking for the bounds does not create the image.
  QRect Bounds() override { return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

 private:
  QImage image_;
};

}  // namespace

std::unique_ptr<DcTarget> MakeMemoryTarget() { return std::make_unique<MemoryTarget>(); }
std::unique_ptr<DcTarget> MakeDisplayTarget() { return std::make_unique<DisplayTarget>(); }

}  // namespace gui
