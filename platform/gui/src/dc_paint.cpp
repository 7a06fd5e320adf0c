// How the DC puts pixels on its device: the painter setup, the raster operations, pens and brushes.

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "dc_state.h"

namespace gui {
namespace {

// Dash patterns of the 1-pixel pens, on and off lengths in pixels.
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> solid;
  static const std::vector<int> dash = {18, 6};
  static const std::vector<int> dot = {3, 3};
  static const std::vector<int> dash_dot = {9, 6, 3, 6};
  static const std::vector<int> dash_dot_dot = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dash_dot;
    case PS_DASHDOTDOT:
      return dash_dot_dot;
    default:
      return solid;
  }
}

// The 8 x 8 hatch of a hatched brush.
bool HatchSet(UINT_PTR hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 7;
    case HS_VERTICAL:
      return x == 7;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == 7;
    case HS_CROSS:
      return x == 7 || y == 7;
    case HS_DIAGCROSS:
      return x == y || x + y == 7;
    default:
      return false;
  }
}

}  // namespace

QRgb ApplyRop3(BYTE code, QRgb pattern, QRgb source, QRgb destination) {
  QRgb result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    const QRgb p = (i & 4) ? pattern : ~pattern;
    const QRgb s = (i & 2) ? source : ~source;
    const QRgb d = (i & 1) ? destination : ~destination;
    result |= p & s & d;
  }
  return (result & 0x00FFFFFFu) | 0xFF000000u;
}

QRgb ApplyRop2(int rop2, QRgb pen, QRgb destination) {
  const int code = rop2 - 1;
  QRgb result = 0;
  for (int i = 0; i < 4; ++i) {
    if (!((code >> i) & 1)) continue;
    const QRgb p = (i & 2) ? pen : ~pen;
    const QRgb d = (i & 1) ? destination : ~destination;
    result |= p & d;
  }
  return (result & 0x00FFFFFFu) | 0xFF000000u;
}

QBrush DcState::QtBrush() const { return QtBrush(a.brush_data.lbStyle == BS_PATTERN ? a.brush : nullptr); }

QBrush DcState::QtBrush(HGDIOBJ brush) const {
  LOGBRUSH data = a.brush_data;
  std::shared_ptr<BitmapData> pattern = a.pattern;
  if (const GdiObjectHandle* h = LiveHandle(brush); h && h->kind == OBJ_BRUSH) {
    data = h->brush;
    pattern = h->pattern;
  }
  switch (data.lbStyle) {
    case BS_NULL:
      return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
      QImage tile(8, 8, QImage::Format_ARGB32);
      const QRgb back = a.bk_mode == OPAQUE ? Ink(a.bk_color).rgb() : 0u;
      const QRgb line = Ink(data.lbColor).rgb();
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchSet(data.lbHatch, x, y) ? line : back);
      return QBrush(tile);
    }
    case BS_PATTERN: {
      if (!pattern) return QBrush(Qt::NoBrush);
      QImage tile = pattern->image;
      if (pattern->monochrome) {
        // A monochrome pattern draws its black in the text colour and its white in the background colour.
        const QRgb fore = Ink(a.text_color).rgb(), back = Ink(a.bk_color).rgb();
        for (int y = 0; y < tile.height(); ++y)
          for (int x = 0; x < tile.width(); ++x) tile.setPixel(x, y, qGray(tile.pixel(x, y)) >= 128 ? back : fore);
      }
      return QBrush(tile);
    }
    default:
      return QBrush(Ink(data.lbColor));
  }
}

int DcState::PenWidth() const {
  const int width = LengthToDeviceX(a.pen_data.lopnWidth.x);
  return std::max(width, 1);
}

QPen DcState::QtPen() const {
  if (PenIsNull()) return QPen(Qt::NoPen);
  const int width = PenWidth();
  QPen pen(Ink(a.pen_data.lopnColor));
  if (width > 1) {
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
  pen.setWidth(0);
  pen.setCapStyle(Qt::SquareCap);
  const auto& dashes = DashPattern(static_cast<int>(a.pen_data.lopnStyle & PS_STYLE_MASK));
  if (!dashes.empty()) {
    QList<qreal> pattern;
    for (int d : dashes) pattern << d;
    pen.setDashPattern(pattern);
  }
  return pen;
}

namespace {

// A painter whose fills and points set exactly the pixels given, in the colour given.
bool PlainRaster(const QPainter& painter) {
  const auto* image = dynamic_cast<const QImage*>(painter.device());
  if (!image) return false;
  const QImage::Format format = image->format();
  return (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
          format == QImage::Format_ARGB32_Premultiplied) &&
         !painter.testRenderHint(QPainter::Antialiasing) && painter.transform().isIdentity() &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

}  // namespace

void DcState::CosmeticLine(QPainter& painter, QPoint from, QPoint to) const {
  if (target && target->IsPrinter()) {
    // Paper has no pixels to leave out; a line keeps the page small where points would not.
    QPen pen = QtPen();
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
    return;
  }
  const auto& dashes = DashPattern(static_cast<int>(a.pen_data.lopnStyle & PS_STYLE_MASK));
  if (dashes.empty() && (from.x() == to.x() || from.y() == to.y()) && PlainRaster(painter)) {
    // A solid straight line sets the same pixels as its points; one fill instead of a point each.
    const QColor ink = Ink(a.pen_data.lopnColor);
    painter.setPen(QPen(ink, 0));
    if (from == to) return;
    const QPoint last = from.x() == to.x() ? QPoint(to.x(), to.y() + (from.y() < to.y() ? -1 : 1))
                                           : QPoint(to.x() + (from.x() < to.x() ? -1 : 1), to.y());
    painter.fillRect(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                           QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
                     ink);
    return;
  }
  QPolygon on, off;
  int x = from.x(), y = from.y();
  const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
  const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
  int error = dx + dy;
  std::size_t dash = 0;
  int left_in_dash = dashes.empty() ? 0 : dashes[0];
  while (x != to.x() || y != to.y()) {
    (dashes.empty() || dash % 2 == 0 ? on : off) << QPoint(x, y);
    if (!dashes.empty() && --left_in_dash == 0) {
      dash = (dash + 1) % dashes.size();
      left_in_dash = dashes[dash];
    }
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
  painter.setPen(QPen(Ink(a.pen_data.lopnColor), 0));
  painter.drawPoints(on);
  if (!off.isEmpty() && a.bk_mode == OPAQUE) {
    painter.setPen(QPen(Ink(a.bk_color), 0));
    painter.drawPoints(off);
  }
}

namespace {

// At most one painter is open: two on one image would not begin, and one per DC would pin images.
struct OpenPainter {
  const DcState* owner = nullptr;
  QImage* image = nullptr;
  qint64 key = 0;  // the image's key while only this painter changed it
  QPainter painter;
  bool clipped = false;
  QRegion clip;
  // Rows of the image seen as an image of their own, for drawing cut by a rectangle; it lives and
  // ends with the painter above.
  QImage band;
  QPainter band_painter;
  int band_top = 0;
  const uchar* band_bits = nullptr;
};

OpenPainter& Open() {
  static auto* open = new OpenPainter;  // never destroyed, so it outlives the images at exit
  return *open;
}

// The open painter of the DC on its image, begun anew when anything else had the image meanwhile.
QPainter& PainterOn(const DcState& owner, QImage& image) {
  OpenPainter& open = Open();
  if (open.owner == &owner && open.image == &image && image.isDetached() && image.cacheKey() == open.key)
    return open.painter;
  EndPainting();
  open.painter.begin(&image);
  open.painter.setRenderHint(QPainter::Antialiasing, false);
  open.owner = &owner;
  open.image = &image;
  open.key = image.cacheKey();
  open.clipped = false;
  open.clip = QRegion();
  return open.painter;
}

// Formats whose pixels an opaque colour sets to the word 0xFFRRGGBB, as the raster engine fills them.
bool OpaqueWords(const QImage& image) {
  const QImage::Format format = image.format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// An opaque colour over area inside clip, written straight into the words. A painter open on the image
// stays good: the raster engine keeps no pixels of its own.
static_assert(sizeof(wchar_t) == sizeof(QRgb));

// The image's pixels to write directly.
uchar* WordsOf(QImage& image) {
  // A shared image is copied on write, which no painter may see.
  if (!image.isDetached()) EndPaintingOn(&image);
  uchar* bits = image.bits();
  OpenPainter& open = Open();
  if (open.image == &image) open.key = image.cacheKey();
  return bits;
}

void FillWords(QImage& image, const QRegion& clip, const QRect& area, QRgb value) {
  uchar* bits = WordsOf(image);
  const qsizetype stride = image.bytesPerLine();
  for (const QRect& r : clip) {
    const QRect part = Intersection(r, area);
    if (part.isEmpty()) continue;
    const int width = part.width();
    for (int y = part.top(); y <= part.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + y * stride) + part.left();
      // The library sets wide runs of 32-bit words many at a time (wchar_t is 32 bits here).
      if (width < 8)
        std::fill_n(line, width, value);
      else
        std::wmemset(reinterpret_cast<wchar_t*>(line), static_cast<wchar_t>(value), static_cast<std::size_t>(width));
    }
  }
}

// A clip set on a painter of the whole image costs work in proportion to the image's height, each time
// anew; on a band of rows around the area it costs a few dozen. The band shares the image's pixels and
// is kept while drawing stays within it, as cells of one row do.
QPainter& BandOn(const DcState& owner, QImage& image, const QRect& area) {
  PainterOn(owner, image);
  OpenPainter& open = Open();
  if (open.band_painter.isActive() && open.band_bits == image.constBits() && open.band_top <= area.top() &&
      area.bottom() < open.band_top + open.band.height())
    return open.band_painter;
  if (open.band_painter.isActive()) open.band_painter.end();
  constexpr int kSpare = 32;  // rows above and below, for the cells around
  const int top = std::max(0, area.top() - kSpare);
  const int bottom = std::min(image.height(), area.bottom() + 1 + kSpare);
  uchar* bits = image.bits();
  open.key = image.cacheKey();
  open.band =
      QImage(bits + top * image.bytesPerLine(), image.width(), bottom - top, image.bytesPerLine(), image.format());
  open.band_painter.begin(&open.band);
  open.band_painter.setRenderHint(QPainter::Antialiasing, false);
  // Whole pixels of shift: glyphs land on the same pixels, with the same coverage, as on the image.
  open.band_painter.translate(0, -top);
  open.band_top = top;
  open.band_bits = image.constBits();
  return open.band_painter;
}

}  // namespace

void EndPainting() {
  OpenPainter& open = Open();
  if (!open.owner) return;
  if (open.band_painter.isActive()) open.band_painter.end();
  open.band = QImage();
  open.band_bits = nullptr;
  open.painter.end();
  open.owner = nullptr;
  open.image = nullptr;
  open.clip = QRegion();
}

void EndPaintingOn(const QImage* image) {
  if (image && Open().image == image) EndPainting();
}

DcState::~DcState() { ReleasePainter(); }

void DcState::ReleasePainter() {
  if (Open().owner == this) EndPainting();
}

QImage* DcState::Pixels(const QRect& area) {
  QImage* image = target ? target->Image() : nullptr;
  if (!image) return nullptr;
  EndPaintingOn(image);
  target->Touch(area & EffectiveClip().boundingRect());
  return image;
}

QPainter* DcState::OpenOn(QImage& image, const QRegion& clip, const QRect& area) {
  target->Touch(area);
  QPainter& painter = PainterOn(*this, image);
  OpenPainter& open = Open();
  const bool clipped = clip.rectCount() != 1 || clip.boundingRect() != image.rect();
  if (clipped != open.clipped || (clipped && clip != open.clip)) {
    if (clipped)
      painter.setClipRegion(clip);
    else
      painter.setClipping(false);
    open.clipped = clipped;
    open.clip = clipped ? clip : QRegion();
  }
  return &painter;
}

void DcState::FillSolid(const QRect& bounds, const QColor& color) {
  if (!target || bounds.isEmpty()) return;
  if (QImage* image = target->Image()) {
    const QRegion& clip = ClipWithin(image->rect());
    const QRect area = Intersection(bounds, clip.boundingRect());
    if (area.isEmpty()) return;
    if (color.alpha() == 255 && OpaqueWords(*image)) {
      target->Touch(area);
      FillWords(*image, clip, area, color.rgb());
      return;
    }
    // A plain colour fill changes no painter state, so it needs no save and restore.
    OpenOn(*image, clip, area)->fillRect(bounds, color);
    return;
  }
  const QBrush brush(color);
  Paint(bounds, false, [&](QPainter& p) { p.fillRect(bounds, brush); });
}

bool DcState::FillStraightLine(QPoint from, QPoint to) {
  if (!target || target->IsPrinter() || a.rop2 != R2_COPYPEN) return false;
  if (!DashPattern(static_cast<int>(a.pen_data.lopnStyle & PS_STYLE_MASK)).empty()) return false;
  if (from.x() != to.x() && from.y() != to.y()) return false;
  const QImage* image = target->Image();
  if (!image || !OpaqueWords(*image)) return false;
  if (from == to) return true;
  // The points CosmeticLine sets: all but the end point.
  const QPoint last = from.x() == to.x() ? QPoint(to.x(), to.y() + (from.y() < to.y() ? -1 : 1))
                                         : QPoint(to.x() + (from.x() < to.x() ? -1 : 1), to.y());
  FillSolid(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                  QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
            Ink(a.pen_data.lopnColor));
  return true;
}

bool DcState::FillTiled(const QRect& bounds, const QImage& texture) {
  QImage* image = target ? target->Image() : nullptr;
  if (!image || !OpaqueWords(*image) || texture.isNull()) return false;
  const QImage tile = texture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x)
      if (qAlpha(tile.pixel(x, y)) != 255) return false;
  const QRegion& clip = ClipWithin(image->rect());
  const QRect area = Intersection(bounds, clip.boundingRect());
  if (area.isEmpty()) return true;
  target->Touch(area);
  uchar* bits = WordsOf(*image);
  const qsizetype stride = image->bytesPerLine();
  const int w = tile.width(), h = tile.height();
  // The tile's pixel at a device point counts from the brush origin, as the painter lays it.
  const auto wrap = [](int value, int size) { return ((value % size) + size) % size; };
  for (const QRect& r : clip) {
    const QRect part = Intersection(r, area);
    if (part.isEmpty()) continue;
    const int first = wrap(part.left() - a.brush_org.x, w);
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(tile.constScanLine(wrap(y - a.brush_org.y, h)));
      auto* line = reinterpret_cast<QRgb*>(bits + y * stride) + part.left();
      for (int x = 0, t = first; x < part.width(); ++x, t = t + 1 == w ? 0 : t + 1) line[x] = row[t];
    }
  }
  return true;
}

void DcState::PaintPenAndFont(const QRect& bounds, const std::function<void(QPainter&)>& paint) {
  QImage* image = target ? target->Image() : nullptr;
  if (!image) {
    Paint(bounds, false, paint);
    return;
  }
  const QRegion& clip = EffectiveClip();
  const QRect area = bounds.intersected(clip.boundingRect());
  if (!area.isEmpty()) paint(*OpenOn(*image, clip, area));
}

void DcState::PaintCut(const QRect& cut, const QRect& bounds, const std::function<void(QPainter&)>& paint) {
  QImage* image = target ? target->Image() : nullptr;
  if (image && OpaqueWords(*image) && ClipWithin(image->rect()).rectCount() == 1) {
    const QRect area = Intersection(Intersection(bounds, cut), ClipWithin(image->rect()).boundingRect());
    if (area.isEmpty()) return;
    target->Touch(area);
    QPainter& painter = BandOn(*this, *image, area);
    painter.setClipRect(area);
    paint(painter);
    return;
  }
  Paint(bounds, false, [&](QPainter& p) {
    p.setClipRect(cut, Qt::IntersectClip);
    paint(p);
  });
}

// Kept pixels count against one budget, so that a plan of many different texts keeps memory bounded.
struct PlainPixels::Kept {
  Kept(QRgb background, QRgb pen, QImage pixels) : background(background), pen(pen), pixels(std::move(pixels)) {
    Budget() += this->pixels.sizeInBytes();
  }
  ~Kept() { Budget() -= pixels.sizeInBytes(); }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
  static qsizetype& Budget() {
    static qsizetype bytes = 0;
    return bytes;
  }
  QRgb background;
  QRgb pen;
  QImage pixels;
};

bool DcState::PaintOverPlain(const QRect& ink, QRgb pen, PlainPixels& kept,
                             const std::function<void(QPainter&)>& paint) {
  constexpr int kMostPixels = 64 * 256;
  constexpr qsizetype kMostBytes = qsizetype{32} << 20;
  QImage* image = target ? target->Image() : nullptr;
  if (!image || !OpaqueWords(*image) || ink.isEmpty() || ink.width() * ink.height() > kMostPixels ||
      !image->rect().contains(ink))
    return false;
  const QRegion& clip = EffectiveClip();
  if (clip.rectCount() != 1 || !clip.boundingRect().contains(ink)) return false;
  const qsizetype stride = image->bytesPerLine();
  const uchar* bits = image->constBits();
  const QRgb background = reinterpret_cast<const QRgb*>(bits + ink.top() * stride)[ink.left()];
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride) + ink.left();
    if (std::find_if(line, line + ink.width(), [background](QRgb word) { return word != background; }) !=
        line + ink.width())
      return false;
  }
  const PlainPixels::Kept* known = kept.kept.get();
  if (known && known->background == background && known->pen == pen && known->pixels.size() == ink.size() &&
      known->pixels.format() == image->format()) {
    target->Touch(ink);
    uchar* words = WordsOf(*image);
    const qsizetype row_bytes = qsizetype{ink.width()} * 4;
    for (int y = 0; y < ink.height(); ++y)
      std::memcpy(words + (ink.top() + y) * stride + qsizetype{ink.left()} * 4, known->pixels.constScanLine(y),
                  static_cast<std::size_t>(row_bytes));
    return true;
  }
  paint(*OpenOn(*image, clip, ink));
  if (PlainPixels::Kept::Budget() < kMostBytes)
    kept.kept = std::make_shared<const PlainPixels::Kept>(background, pen, image->copy(ink));
  return true;
}

void DcState::Paint(const QRect& bounds, bool use_rop2, const std::function<void(QPainter&)>& paint) {
  if (!target) return;
  const int rop = use_rop2 ? a.rop2 : R2_COPYPEN;
  if (rop == R2_NOP) return;
  const QRegion& clip = EffectiveClip();
  const QRect area = bounds.intersected(clip.boundingRect());
  if (area.isEmpty()) return;
  const QPoint brush_origin(a.brush_org.x, a.brush_org.y);  // device units, as GDI keeps it
  if (QImage* image = target->Image(); image && rop == R2_COPYPEN) {
    QPainter& painter = *OpenOn(*image, clip, area);
    // What a call changes beyond pen, brush and font (transform, clip, mode) ends with the call.
    painter.save();
    painter.setBrushOrigin(brush_origin);
    paint(painter);
    painter.restore();
    return;
  }
  auto setup = [&](QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrushOrigin(brush_origin);
  };
  if (QImage* image = Pixels(area)) {
    // Other operations combine what the painting would leave with what is there, pixel by pixel.
    QImage layer(area.size(), QImage::Format_ARGB32);
    layer.fill(0);
    {
      QPainter painter(&layer);
      painter.translate(-area.topLeft());
      setup(painter);
      paint(painter);
    }
    for (const QRect& r : clip.intersected(area)) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        const auto* ink = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.top()));
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb pen = ink[x - area.left()];
          if (qAlpha(pen) == 0) continue;
          line[x] = ApplyRop2(rop, pen, line[x]);
        }
      }
    }
    return;
  }
  if (QPainter* page = target->PagePainter()) {
    // Paper knows no raster operations: what would change the page is drawn as it is.
    page->save();
    setup(*page);
    page->setClipRegion(clip);
    paint(*page);
    page->restore();
  }
}

}  // namespace gui
