#pragma once
// Inside the device context: the device it draws on and the state GDI keeps per DC. Drawing happens
// in device pixels; the DC converts logical coordinates itself, so pixels land where GDI puts them.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gdi_handle.h"
#include "gui/dc.h"

namespace gui {

// The device under a DC: an image (window surface, memory bitmap, scratch display) or a printer.
class DcTarget {
 public:
  virtual ~DcTarget();
  // The image drawn into; nullptr for a printer.
  virtual QImage* Image() = 0;
  virtual bool Monochrome() const { return false; }
  virtual bool IsPrinter() const { return false; }
  virtual bool IsMemory() const { return false; }
  virtual int Caps(int index) const;
  // The device's drawing area in device pixels.
  virtual QRect Bounds();
  // The painter of the printer page being drawn; nullptr outside a page and for images.
  virtual QPainter* PagePainter() { return nullptr; }
  // A memory DC draws into the bitmap selected.
  virtual void SetBitmap(std::shared_ptr<BitmapData> /*bitmap*/) {}
  virtual int StartDoc(const DOCINFO& /*document*/) { return SP_ERROR; }
  virtual int StartPage() { return SP_ERROR; }
  virtual int EndPage() { return SP_ERROR; }
  virtual int EndDoc() { return SP_ERROR; }
  virtual int AbortDoc() { return SP_ERROR; }
  // Pixels changed in the device area (a window surface keeps it for the next frame).
  virtual void Touch(const QRect& /*device_area*/) {}
  // A line of text drawn, as it shows (a window surface keeps one with an ampersand left in it).
  virtual void NoteText(const QString& /*text*/) {}
};

// The caps of the 96-dpi display.
int DisplayCaps(int index);
std::unique_ptr<DcTarget> MakeMemoryTarget();
std::unique_ptr<DcTarget> MakeDisplayTarget();
std::unique_ptr<DcTarget> MakeSurfaceTarget(HWND window);

struct DcAttributes {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  LOGPEN pen_data;
  LOGBRUSH brush_data;
  std::shared_ptr<BitmapData> pattern;
  LOGFONT font_data;
  std::shared_ptr<BitmapData> bitmap_data;

  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int poly_fill = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  int char_extra = 0;
  POINT brush_org;
  POINT current;  // logical

  int map_mode = MM_TEXT;
  POINT window_org;
  POINT viewport_org;
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};

  std::optional<QRegion> clip;  // device units, as selected by the caller
};

// The pixels a drawing gave over a plain background, kept for drawing it again the same.
struct PlainPixels {
  struct Kept;
  std::shared_ptr<const Kept> kept;
};

struct DcState {
  explicit DcState(CDC* owner);
  ~DcState();
  DcState(const DcState&) = delete;
  DcState& operator=(const DcState&) = delete;

  CDC* dc;
  std::unique_ptr<DcTarget> target;
  DcAttributes a;
  std::vector<DcAttributes> saved;
  std::optional<QRegion> system_clip;  // a paint DC's update area
  HGDIOBJ palette = nullptr;           // selected, never drawn with

  bool HasDevice() const { return target != nullptr; }
  // Ends this DC's open painter, before its device goes.
  void ReleasePainter();
  void ResetAttributes();

  // Coordinates.
  QPoint ToDevice(LONG x, LONG y) const;
  POINT ToLogical(int x, int y) const;
  // Normalised, right and bottom outside.
  QRect ToDevice(LONG left, LONG top, LONG right, LONG bottom) const;
  QRect ToDevice(const RECT& rect) const { return ToDevice(rect.left, rect.top, rect.right, rect.bottom); }
  RECT ToLogical(const QRect& rect) const;
  // Magnitudes of lengths along an axis.
  int LengthToDeviceX(int length) const;
  int LengthToDeviceY(int length) const;
  int LengthToLogicalX(int length) const;
  int LengthToLogicalY(int length) const;

  // The area drawing reaches: the device, the paint area and the caller's clipping. Worked out again
  // only when one of them changed since the last call.
  const QRegion& EffectiveClip() const { return ClipWithin(target ? target->Bounds() : QRect()); }
  // The same for the device's bounds given (an image's, where its pixels are written directly).
  const QRegion& ClipWithin(const QRect& bounds) const;
  // The colour as the device shows it (black or white on a monochrome bitmap).
  QColor Ink(COLORREF color) const;
  QBrush QtBrush() const;
  QBrush QtBrush(HGDIOBJ brush) const;
  bool PenIsNull() const { return (a.pen_data.lopnStyle & PS_STYLE_MASK) == PS_NULL; }
  // The pen's width in device pixels, at least 1.
  int PenWidth() const;
  QPen QtPen() const;

  // Runs the painting in device pixels on the device, clipped, with the DC's binary raster operation
  // when use_rop2 is set; bounds (device) limit the area touched.
  // A DC keeps its painter open between calls, so state changes are the only set-up a call pays for.
  void Paint(const QRect& bounds, bool use_rop2, const std::function<void(QPainter&)>& paint);
  // Paint for drawing that changes nothing of the painter but its pen and font, which every such call
  // sets itself: no save and restore around it. Always with the copy operation.
  void PaintPenAndFont(const QRect& bounds, const std::function<void(QPainter&)>& paint);
  // PaintPenAndFont limited to the rectangle cut (device) as well.
  void PaintCut(const QRect& cut, const QRect& bounds, const std::function<void(QPainter&)>& paint);
  // PaintPenAndFont for drawing that stays inside ink (device) and gives the same pixels over the same
  // plain background wherever it lands, such as a line of text in one colour: where ink is wholly drawable
  // and of one colour, the pixels the drawing gave there last time are copied, or it is drawn and its
  // pixels kept. False, having drawn nothing, where that does not apply.
  bool PaintOverPlain(const QRect& ink, QRgb pen, PlainPixels& kept, const std::function<void(QPainter&)>& paint);
  // Paint for a solid colour over bounds (device).
  void FillSolid(const QRect& bounds, const QColor& color);
  // Paint for a tiled texture of opaque pixels over bounds (device), written straight into an image of
  // words; false, having drawn nothing, where that does not apply.
  bool FillTiled(const QRect& bounds, const QImage& texture);
  // A solid straight line of one pixel, copied onto an image of words, filled as the points it sets;
  // false, having drawn nothing, where that does not apply.
  bool FillStraightLine(QPoint from, QPoint to);
  // The DC's open painter on image, clipped to clip, area noted as drawn on.
  QPainter* OpenOn(QImage& image, const QRegion& clip, const QRect& area);
  // The device image for changing pixels directly inside area (device): ends any open painter first
  // and notes the change; nullptr for a printer.
  QImage* Pixels(const QRect& area);
  // A line of the 1-pixel pen from a to b, b itself left out, styled as the pen.
  void CosmeticLine(QPainter& painter, QPoint a, QPoint b) const;

 private:
  struct ClipCache {
    bool valid = false;
    QRect bounds;
    std::optional<QRegion> system_clip;
    std::optional<QRegion> clip;
    QRegion region;
  };
  mutable ClipCache clip_cache_;
};

// QRect's intersection and union without a call into the library, which drawing calls make by the
// thousand; an empty rectangle adds nothing to a union.
inline QRect Intersection(const QRect& a, const QRect& b) {
  const int left = std::max(a.left(), b.left()), right = std::min(a.right(), b.right());
  const int top = std::max(a.top(), b.top()), bottom = std::min(a.bottom(), b.bottom());
  return left > right || top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
inline QRect Union(const QRect& a, const QRect& b) {
  if (a.isEmpty()) return b.isEmpty() ? QRect() : b;
  if (b.isEmpty()) return a;
  return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
               QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

// The ternary and binary raster operations on 0x00RRGGBB values.
QRgb ApplyRop3(BYTE code, QRgb pattern, QRgb source, QRgb destination);
QRgb ApplyRop2(int rop2, QRgb pen, QRgb destination);

// The DCs this layer made on the heap (CreateDC, BeginPaint, GetDC, print dialogs).
HDC AdoptHeapDC(std::unique_ptr<CDC> dc);
bool IsHeapDC(HDC dc);
std::unique_ptr<CDC> ReleaseHeapDC(HDC dc);

}  // namespace gui
