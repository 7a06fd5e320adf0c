// Lines, shapes, fills and pixels of the DC.

#include <QPainterPath>
#include <cmath>
#include <vector>

#include "dc_state.h"
#include "gui/system_metrics.h"

using gui::DcState;
using gui::LiveHandle;

namespace {

// Draws the lines, shapes, fills and single pixels of CDC. Most calls turn logical coordinates
// into device ones through DcState, then hand DcState::Paint a bounding rectangle and a lambda
// that does the painting, so clipping and raster operations are handled there. Shapes drawn with
// the DC's pen and brush ask for the DC's raster operation; fills and frames with a given brush or
// colour simply replace what is there. Inversion, flood fill and pixel access work on the image's
// words instead. MoveTo, LineTo and PolylineTo share the current position, kept in logical units
// in the DC's state.
QRect Grown(QRect r, int by) { return r.normalized().adjusted(-by - 1, -by - 1, by + 2, by + 2); }

// Each point counts as a 1 x 1 rectangle, so points on one row or column still give a box that is
// not empty.
QRect Around(const std::vector<QPoint>& points) {
  if (points.empty()) return QRect();
  QRect r(points[0], QSize(1, 1));
  for (const QPoint& p : points) r |= QRect(p, QSize(1, 1));
  return r;
}

// The angle, in sixteenths of a degree counter-clockwise, at which the ray from the centre towards
// the point leaves the ellipse, as Qt's arcs measure it on the ellipse's own circle.
int ArcAngle(const QRect& box, QPoint toward) {
  // The centre may fall between two pixels: a box with left 0 and width 10 has it at 5.0.
  const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
  const double rx = std::max(box.width() / 2.0, 0.5), ry = std::max(box.height() / 2.0, 0.5);
  // Dividing by the radii turns the ellipse into a circle, and y is negated because device rows
  // grow downwards. For a 100 x 50 box at the origin, the point (50, 0) gives atan2(1, 0), which
  // is 90 degrees and returns 1440.
  double angle = std::atan2(-(toward.y() - cy) / ry, (toward.x() - cx) / rx) * 180.0 / M_PI;
  // atan2 answers between -180 and 180 degrees; this moves the lower half up to 180 to 360.
  if (angle < 0) angle += 360.0;
  return static_cast<int>(std::lround(angle * 16));
}

// The counter-clockwise way from start to end, above zero in every case. From 4320 to 1440 the
// difference is -2880, which becomes 2880, half a turn; equal angles become 5760, the whole
// ellipse.
int ArcSpan(int start, int end) {
  int span = end - start;
  while (span <= 0) span += 360 * 16;
  return span;
}

}  // namespace

CPoint CDC::GetCurrentPosition() const { return State().a.current; }

// Returns the position held before the move, which callers can use to put it back.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(State().a.current, POINT{x, y}); }

BOOL CDC::LineTo(int x, int y) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  // The old position has to be read before the next line replaces it.
  const QPoint from = s.ToDevice(s.a.current.x, s.a.current.y), to = s.ToDevice(x, y);
  s.a.current = POINT{x, y};
  // A null pen draws nothing, but the position has already moved, so a following LineTo starts
  // from the right place.
  if (s.PenIsNull()) return TRUE;
  const int width = s.PenWidth();
  // The shortcut takes solid horizontal or vertical lines in copy mode on a 32-bit image. It
  // returns false for anything else, having drawn nothing, and the general path below takes over.
  if (width <= 1 && s.FillStraightLine(from, to)) return TRUE;
  // The end may lie left of or above the start, so Grown normalizes the rectangle first. The
  // margin of the pen's width leaves room for round caps; with other raster operations than copy,
  // ink outside these bounds would be lost.
  s.Paint(Grown(QRect(from, to), width), true, [&](QPainter& p) {
    if (width <= 1) {
      s.CosmeticLine(p, from, to);
    } else {
      p.setPen(s.QtPen());
      p.drawLine(from, to);
    }
  });
  return TRUE;
}

// Leaves the current position alone; PolylineTo is the variant that uses and moves it.
BOOL CDC::Polyline(const POINT* points, int count) {
  if (!m_hDC || !points || count < 2) return FALSE;
  DcState& s = State();
  if (s.PenIsNull()) return TRUE;
  std::vector<QPoint> device;
  for (int i = 0; i < count; ++i) device.push_back(s.ToDevice(points[i].x, points[i].y));
  const int width = s.PenWidth();
  s.Paint(Grown(Around(device), width), true, [&](QPainter& p) {
    if (width <= 1) {
      // On an image CosmeticLine leaves out the end point of a segment, and the next segment
      // begins with it, so joints are set once and the last point of the whole line stays unset.
      // The dash pattern starts afresh with each segment.
      for (std::size_t i = 1; i < device.size(); ++i) s.CosmeticLine(p, device[i - 1], device[i]);
    } else {
      p.setPen(s.QtPen());
      p.drawPolyline(device.data(), static_cast<int>(device.size()));
    }
  });
  return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count) {
  if (!m_hDC || !points || count < 1) return FALSE;
  // The current position becomes the first point, so even a count of 1 gives Polyline the two
  // points it needs.
  std::vector<POINT> all{State().a.current};
  all.insert(all.end(), points, points + count);
  Polyline(all.data(), static_cast<int>(all.size()));
  State().a.current = points[count - 1];
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return PolyPolygon(points, &count, 1);
}

// The points of all polygons lie one after another in a single array: counts of 3 and 4 use points
// 0 to 2 and then 3 to 6. The array must hold as many points as the counts add up to.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygon_count) {
  if (!m_hDC || !points || !counts || polygon_count < 1) return FALSE;
  DcState& s = State();
  std::vector<std::vector<QPoint>> polygons;
  // Gathers the points of all polygons just to find the bounds of the painting.
  std::vector<QPoint> all;
  const POINT* p = points;
  for (int i = 0; i < polygon_count; ++i) {
    std::vector<QPoint> polygon;
    for (int k = 0; k < counts[i]; ++k, ++p) polygon.push_back(s.ToDevice(p->x, p->y));
    all.insert(all.end(), polygon.begin(), polygon.end());
    polygons.push_back(std::move(polygon));
  }
  const int width = s.PenWidth();
  s.Paint(Grown(Around(all), width), true, [&](QPainter& painter) {
    QPainterPath path;
    // All polygons go into one path, so the fill rule works across them: with the odd-even rule, a
    // polygon inside another leaves a hole.
    path.setFillRule(s.a.poly_fill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& polygon : polygons) {
      QPolygonF shape;
      for (const QPoint& q : polygon) shape << QPointF(q);
      path.addPolygon(shape);
      path.closeSubpath();
    }
    // The inside is filled before the outline, so that the pen ends up on top of the brush.
    painter.fillPath(path, s.QtBrush());
    if (s.PenIsNull()) return;
    for (const auto& polygon : polygons) {
      if (polygon.size() < 2) continue;
      if (width <= 1) {
        // The remainder leads the last point back to the first: three points give the edges 0-1,
        // 1-2 and 2-0.
        for (std::size_t i = 0; i < polygon.size(); ++i)
          s.CosmeticLine(painter, polygon[i], polygon[(i + 1) % polygon.size()]);
      } else {
        painter.setPen(s.QtPen());
        // The inside is already filled; without this, drawPolygon would fill it again with
        // whatever brush the painter holds.
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
      }
    }
  });
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  const QRect r = s.ToDevice(left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  const bool null_pen = s.PenIsNull();
  // The limit of just over half the size keeps the border inside the rectangle. A pen of 20 on a
  // 10 x 10 rectangle becomes 6, and 10 <= 12 then selects the all-border case below.
  const int width = null_pen ? 0 : std::min({s.PenWidth(), r.width() / 2 + 1, r.height() / 2 + 1});
  s.Paint(r, true, [&](QPainter& p) {
    // Without a pen the fill covers one pixel less on the right and bottom, as GDI's does.
    const QRect inside = null_pen ? r.adjusted(0, 0, -1, -1) : r.adjusted(width, width, -width, -width);
    // Where the borders meet, the inner rectangle has no pixels left and is skipped.
    if (inside.isValid()) p.fillRect(inside, s.QtBrush());
    if (null_pen) return;
    // The last column and row that belong to the rectangle, both inclusive.
    const int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
    if (r.width() <= 2 * width || r.height() <= 2 * width) {
      // All border: filled once, so that raster operations touch each pixel once.
      p.fillRect(r, s.Ink(s.a.pen_data.lopnColor));
      return;
    }
    // The edges run round in one direction. Each leaves out its end point on an image, and the
    // next edge starts there, so all four corners are set.
    if (width == 1) {
      s.CosmeticLine(p, QPoint(l, t), QPoint(rr, t));
      s.CosmeticLine(p, QPoint(rr, t), QPoint(rr, b));
      s.CosmeticLine(p, QPoint(rr, b), QPoint(l, b));
      s.CosmeticLine(p, QPoint(l, b), QPoint(l, t));
      return;
    }
    const QBrush ink(s.Ink(s.a.pen_data.lopnColor));
    // The top and bottom bars take the full width and the side bars just the rows between, so no
    // bars overlap. For 10 x 8 and a pen of 2, the sides are 4 rows high.
    p.fillRect(QRect(l, t, r.width(), width), ink);
    p.fillRect(QRect(l, b - width + 1, r.width(), width), ink);
    p.fillRect(QRect(l, t + width, width, r.height() - 2 * width), ink);
    p.fillRect(QRect(rr - width + 1, t + width, width, r.height() - 2 * width), ink);
  });
  return TRUE;
}

namespace {

// The box Qt strokes so that a pen of the width stays inside the rectangle's pixels.
QRect StrokeBox(const QRect& r, int width) {
  // The pen is centred on the outline, so the box moves in by half its width; one more comes off
  // because Qt's outline ends one pixel past the size. For 10 x 10 and a pen of 3 the box is 7 x 7
  // at (1, 1), and the stroke covers pixels 0 to 9.
  const int inset = width > 1 ? width / 2 : 0;
  return QRect(r.left() + inset, r.top() + inset, r.width() - 1 - 2 * inset, r.height() - 1 - 2 * inset);
}

}  // namespace

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int corner_width, int corner_height) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  const QRect r = s.ToDevice(left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  // The corner sizes are the full width and height of the corner's ellipse, while drawRoundedRect
  // takes radii, hence the halves.
  const double rx = s.LengthToDeviceX(corner_width) / 2.0, ry = s.LengthToDeviceY(corner_height) / 2.0;
  s.Paint(r, true, [&](QPainter& p) {
    p.setPen(s.QtPen());
    p.setBrush(s.QtBrush());
    // Without a pen the box is still one pixel smaller on the right and bottom, which matches the
    // fill in Rectangle.
    p.drawRoundedRect(StrokeBox(r, s.PenIsNull() ? 0 : s.PenWidth()), rx, ry);
  });
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  const QRect r = s.ToDevice(left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  s.Paint(r, true, [&](QPainter& p) {
    p.setPen(s.QtPen());
    p.setBrush(s.QtBrush());
    p.drawEllipse(StrokeBox(r, s.PenIsNull() ? 0 : s.PenWidth()));
  });
  return TRUE;
}

namespace {

enum class ArcKind { kArc, kPie, kChord };

// Common body of Arc, Pie and Chord. The first two points give the bounding rectangle, the third
// the ray where the curve starts and the fourth the ray where it ends, going counter-clockwise.
BOOL DrawArc(CDC& dc, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!dc.m_hDC) return FALSE;
  DcState& s = dc.State();
  const QRect r = s.ToDevice(x1, y1, x2, y2);
  if (r.isEmpty()) return TRUE;
  const QRect box = StrokeBox(r, s.PenIsNull() ? 0 : s.PenWidth());
  // The angles are measured on the full rectangle, while the curve itself is drawn in the smaller
  // stroke box.
  const int start = ArcAngle(r, s.ToDevice(x3, y3));
  const int span = ArcSpan(start, ArcAngle(r, s.ToDevice(x4, y4)));
  s.Paint(r, true, [&](QPainter& p) {
    p.setPen(s.QtPen());
    p.setBrush(s.QtBrush());
    switch (kind) {
      case ArcKind::kArc:
        // drawArc leaves the brush unused; the pie and the chord are closed shapes and are filled
        // with it.
        p.drawArc(box, start, span);
        break;
      case ArcKind::kPie:
        p.drawPie(box, start, span);
        break;
      case ArcKind::kChord:
        p.drawChord(box, start, span);
        break;
    }
  });
  return TRUE;
}

}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArc(*this, ArcKind::kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArc(*this, ArcKind::kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArc(*this, ArcKind::kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Fills and frames.

namespace {

// Fills a rectangle given in device units by the quickest way the brush allows. The DC's raster
// operation is not applied on any of the ways.
void FillDevice(DcState& s, const QRect& r, const QBrush& brush) {
  if (r.isEmpty()) return;
  // A plain colour or an opaque tile takes the fill path that writes the pixels directly.
  if (brush.style() == Qt::SolidPattern && brush.transform().isIdentity()) {
    s.FillSolid(r, brush.color());
    return;
  }
  // FillTiled refuses before writing a pixel if there is no 32-bit image or the tile has
  // see-through pixels, so falling through to Paint draws nothing twice.
  if (brush.style() == Qt::TexturePattern && brush.transform().isIdentity() && s.FillTiled(r, brush.textureImage()))
    return;
  s.Paint(r, false, [&](QPainter& p) { p.fillRect(r, brush); });
}

// Calls change(pixel, x, y) for every pixel of the area that the clipping lets through; images only.
template <typename Change>
void ChangePixels(DcState& s, const QRect& area, Change change) {
  // Pixels also closes a painter open on this image and reports the area as touched, so it has to
  // come before the words are changed.
  QImage* image = s.target ? s.Pixels(area) : nullptr;
  if (!image) return;
  // The rectangles of a QRegion do not overlap, so a pixel is changed once at most. Inversion
  // depends on this, as a second change would undo the first.
  for (const QRect& r : s.EffectiveClip().intersected(area)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) change(line[x], x, y);
    }
  }
}

}  // namespace

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (!m_hDC || !rect || !brush) return;
  DcState& s = State();
  // A handle that is no live brush makes QtBrush fall back to the DC's own brush.
  FillDevice(s, s.ToDevice(*rect), s.QtBrush(brush->m_hObject));
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (!m_hDC || !rect) return;
  DcState& s = State();
  // The background colour stays changed afterwards, as it always has.
  s.a.bk_color = color & 0xFFFFFF;
  s.FillSolid(s.ToDevice(*rect), s.Ink(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // The right and bottom sides are exclusive, so cx and cy are the numbers of units filled.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  if (!m_hDC || !rect || !brush) return;
  DcState& s = State();
  const QRect r = s.ToDevice(*rect);
  if (r.isEmpty()) return;
  const QBrush b = s.QtBrush(brush->m_hObject);
  s.Paint(r, false, [&](QPainter& p) {
    // The frame is one device pixel thick whatever the mapping, because the strips are cut after
    // the conversion.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), b);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), b);
  });
}

void CDC::InvertRect(const RECT* rect) {
  if (!m_hDC || !rect) return;
  // Flips the three colour bytes and keeps the pixel opaque: 0xFF102030 becomes 0xFFEFDFCF.
  // Inverting the same rectangle again restores it.
  ChangePixels(State(), State().ToDevice(*rect), [](QRgb& px, int, int) { px = (~px & 0x00FFFFFFu) | 0xFF000000u; });
}

void CDC::Draw3dRect(const RECT* rect, COLORREF top_left, COLORREF bottom_right) {
  if (!rect) return;
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, top_left, bottom_right);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right) {
  if (!m_hDC) return;
  DcState& s = State();
  auto fill = [&](int l, int t, int w, int h, COLORREF c) {
    // Each strip is converted from logical units by itself, so its thickness follows the mapping,
    // unlike that of FrameRect.
    FillDevice(s, s.ToDevice(l, t, l + w, t + h), QBrush(s.Ink(c)));
  };
  // The top and left strips stop one unit short, leaving the top right and bottom left corners to
  // the other colour. With cx = 10 the top covers x to x + 8 and the right strip takes x + 9.
  fill(x, y, cx - 1, 1, top_left);
  fill(x, y, 1, cy - 1, top_left);
  fill(x + cx - 1, y, 1, cy, bottom_right);
  fill(x, y + cy - 1, cx, 1, bottom_right);
}

void CDC::DrawFocusRect(const RECT* rect) {
  if (!m_hDC || !rect) return;
  DcState& s = State();
  const QRect r = s.ToDevice(*rect);
  if (r.isEmpty()) return;
  auto dotted = [&](const QRect& band) {
    ChangePixels(s, band, [](QRgb& px, int x, int y) {
      // Every other pixel is inverted, chosen by its device position, so drawing the same
      // rectangle a second time removes the dots.
      if (((x + y) & 1) == 0) px = (~px & 0x00FFFFFFu) | 0xFF000000u;
    });
  };
  dotted(QRect(r.left(), r.top(), r.width(), 1));
  // The size checks keep the bands from sharing pixels. In a rectangle one row high the top and
  // bottom are the same row, and inverting it twice would leave nothing visible.
  if (r.height() > 1) dotted(QRect(r.left(), r.bottom(), r.width(), 1));
  if (r.height() > 2) {
    dotted(QRect(r.left(), r.top() + 1, 1, r.height() - 2));
    if (r.width() > 1) dotted(QRect(r.right(), r.top() + 1, 1, r.height() - 2));
  }
  // A page has no pixels to invert, so the bands above did nothing there and a dotted black
  // outline is drawn instead.
  if (!s.target->Image() && s.target->PagePainter()) {
    s.Paint(r, false, [&](QPainter& p) {
      QPen pen(Qt::black, 0, Qt::DotLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    });
  }
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
  if (!m_hDC || !rect) return FALSE;
  DcState& s = State();
  // The rings and the middle fill share this rectangle; a ring shrinks it, and the next step works
  // on what is left.
  QRect r = s.ToDevice(*rect);
  struct Colors {
    COLORREF top_left, bottom_right;
  };
  const bool flat = flags & (BF_FLAT | BF_MONO);
  // BF_MONO goes before BF_FLAT, and both go before the edge bits, so a flat or mono edge gets an
  // outer ring even if the edge asks for none.
  auto outer = [&]() -> std::optional<Colors> {
    if (flags & BF_MONO) return Colors{GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT) return Colors{GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW)};
    if (edge & BDR_RAISEDOUTER) return Colors{GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
    if (edge & BDR_SUNKENOUTER) return Colors{GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT)};
    return std::nullopt;
  };
  auto inner = [&]() -> std::optional<Colors> {
    if (flat) {
      // Unlike the outer ring, a flat inner ring appears only if the edge has an inner bit.
      if (!(edge & BDR_INNER)) return std::nullopt;
      const COLORREF c = GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
      return Colors{c, c};
    }
    if (edge & BDR_RAISEDINNER) return Colors{GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW)};
    if (edge & BDR_SUNKENINNER) return Colors{GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
    return std::nullopt;
  };
  auto ring = [&](const Colors& c) {
    if (r.isEmpty()) return;
    const QBrush tl(s.Ink(c.top_left)), br(s.Ink(c.bottom_right));
    // The top and left lines end one pixel early, so the shared corners take the bottom right
    // colour if that side is drawn.
    if (flags & BF_TOP) FillDevice(s, QRect(r.left(), r.top(), r.width() - 1, 1), tl);
    if (flags & BF_LEFT) FillDevice(s, QRect(r.left(), r.top(), 1, r.height() - 1), tl);
    if (flags & BF_BOTTOM) FillDevice(s, QRect(r.left(), r.bottom(), r.width(), 1), br);
    if (flags & BF_RIGHT) FillDevice(s, QRect(r.right(), r.top(), 1, r.height()), br);
    // Only sides that were drawn move inwards. With BF_TOP alone, a 20 x 20 rectangle becomes 20 x
    // 19, and the inner ring still reaches the other three sides.
    r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
             (flags & BF_BOTTOM) ? -1 : 0);
  };
  // The outer ring must come first, since the inner one is placed by the shrunken rectangle.
  if (const auto c = outer()) ring(*c);
  if (const auto c = inner()) ring(*c);
  if ((flags & BF_MIDDLE) && !r.isEmpty())
    FillDevice(s, r, QBrush(s.Ink(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE))));
  // Hands the caller the area inside the drawn sides, back in logical units.
  if (flags & BF_ADJUST) *rect = s.ToLogical(r);
  return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  const GdiObjectHandle* h = region ? LiveHandle(region->m_hObject) : nullptr;
  if (!m_hDC || !h || !brush) return FALSE;
  DcState& s = State();
  // The region is used as it stands, in device units; the DC's mapping is not applied to it.
  const QRegion area = h->region;
  const QBrush b = s.QtBrush(brush->m_hObject);
  s.Paint(area.boundingRect(), false, [&](QPainter& p) {
    for (const QRect& r : area) p.fillRect(r, b);
  });
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  const GdiObjectHandle* h = region ? LiveHandle(region->m_hObject) : nullptr;
  if (!m_hDC || !h || !brush) return FALSE;
  DcState& s = State();
  // A thickness that scales down to zero is raised to one pixel, so the frame does not vanish.
  const int w = std::max(1, s.LengthToDeviceX(width)), hgt = std::max(1, s.LengthToDeviceY(height));
  // A pixel is inside if the pixels at the frame's distance to the left, right, top and bottom all
  // belong to the region. A 10 x 10 square with a thickness of 1 keeps 8 x 8 inside, which leaves
  // a frame of 36 pixels.
  const QRegion inside = h->region.translated(w, 0) & h->region.translated(-w, 0) & h->region.translated(0, hgt) &
                         h->region.translated(0, -hgt);
  const QRegion frame = h->region.subtracted(inside);
  const QBrush b = s.QtBrush(brush->m_hObject);
  s.Paint(frame.boundingRect(), false, [&](QPainter& p) {
    for (const QRect& r : frame) p.fillRect(r, b);
  });
  return TRUE;
}

BOOL CDC::InvertRgn(CRgn* region) {
  const GdiObjectHandle* h = region ? LiveHandle(region->m_hObject) : nullptr;
  if (!m_hDC || !h) return FALSE;
  for (const QRect& r : h->region)
    ChangePixels(State(), r, [](QRgb& px, int, int) { px = (~px & 0x00FFFFFFu) | 0xFF000000u; });
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) { return FillRgn(region, GetCurrentBrush()); }

BOOL CDC::FloodFill(int x, int y, COLORREF border) { return ExtFloodFill(x, y, border, FLOODFILLBORDER); }

// Finds the connected area first and paints it afterwards. The colour tests need the image
// unchanged, since painted pixels could look fillable or like a border.
BOOL CDC::ExtFloodFill(int x, int y, COLORREF color, UINT fill_type) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  // The extent of the fill is not known yet, so the whole target is reported as touched.
  QImage* image = s.Pixels(s.target->Bounds());
  if (!image) return FALSE;
  const QPoint start = s.ToDevice(x, y);
  const QRegion clip = s.EffectiveClip();
  if (!clip.contains(start)) return FALSE;
  const QRgb key = s.Ink(color).rgb() & 0x00FFFFFFu;
  auto fillable = [&](int px, int py) {
    const QRgb c = image->pixel(px, py) & 0x00FFFFFFu;
    // A surface fill spreads over pixels of the given colour; a border fill spreads until it meets
    // that colour.
    return fill_type == FLOODFILLSURFACE ? c == key : c != key;
  };
  if (!fillable(start.x(), start.y())) return FALSE;
  const int w = image->width(), h = image->height();
  std::vector<bool> reached(static_cast<std::size_t>(w) * h, false);
  // Pending points wait in a list instead of in recursive calls, so a large area cannot exhaust
  // the call stack.
  std::vector<QPoint> todo{start};
  QRect box(start, QSize(1, 1));
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    int left = p.x(), right = p.x();
    auto open = [&](int px, int py) {
      return px >= 0 && py >= 0 && px < w && py < h && !reached[static_cast<std::size_t>(py) * w + px] &&
             clip.contains(QPoint(px, py)) && fillable(px, py);
    };
    // A point may be queued several times before its run is filled; the later copies are dropped
    // here.
    if (!open(p.x(), p.y())) continue;
    while (open(left - 1, p.y())) --left;
    while (open(right + 1, p.y())) ++right;
    // Marks the whole horizontal run and queues the fillable pixels directly above and below it.
    // Diagonal neighbours do not connect.
    for (int px = left; px <= right; ++px) {
      reached[static_cast<std::size_t>(p.y()) * w + px] = true;
      if (open(px, p.y() - 1)) todo.emplace_back(px, p.y() - 1);
      if (open(px, p.y() + 1)) todo.emplace_back(px, p.y() + 1);
    }
    box |= QRect(left, p.y(), right - left + 1, 1);
  }
  // The brush is laid over the reached area as a whole, so its pattern keeps its place.
  QImage paint(box.size(), QImage::Format_ARGB32);
  paint.fill(0);
  {
    QPainter p(&paint);
    // The shift lets the brush be laid in device coordinates although the layer holds just the
    // reached box.
    p.translate(-box.topLeft());
    p.setBrushOrigin(QPoint(s.a.brush_org.x, s.a.brush_org.y));
    p.fillRect(box, s.QtBrush());
  }
  // Only reached pixels where the brush left ink are replaced, so the gaps of a hatch in
  // transparent mode keep the old image.
  for (int py = box.top(); py <= box.bottom(); ++py) {
    auto* line = reinterpret_cast<QRgb*>(image->scanLine(py));
    const auto* ink = reinterpret_cast<const QRgb*>(paint.constScanLine(py - box.top()));
    for (int px = box.left(); px <= box.right(); ++px)
      if (reached[static_cast<std::size_t>(py) * w + px] && qAlpha(ink[px - box.left()]))
        line[px] = ink[px - box.left()] | 0xFF000000u;
  }
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!m_hDC) return CLR_INVALID;
  DcState& s = State();
  const QPoint d = s.ToDevice(x, y);
  // A clipped point is reported as a failure, which SetPixelV turns into FALSE.
  if (!s.EffectiveClip().contains(d)) return CLR_INVALID;
  const QColor ink = s.Ink(color);
  if (QImage* image = s.Pixels(QRect(d, QSize(1, 1)))) {
    image->setPixel(d, ink.rgb() | 0xFF000000u);
  } else {
    // Without an image, as on a page, the pixel is drawn as a 1 x 1 fill.
    FillDevice(s, QRect(d, QSize(1, 1)), QBrush(ink));
  }
  // The result is the colour that Ink produced, which need not equal the argument.
  return RGB(ink.red(), ink.green(), ink.blue());
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID ? TRUE : FALSE; }

COLORREF CDC::GetPixel(int x, int y) const {
  if (!m_hDC) return CLR_INVALID;
  const DcState& s = State();
  // Reading goes to the image itself and not through Pixels, so it reports no change and leaves an
  // open painter running.
  QImage* image = s.target->Image();
  const QPoint d = s.ToDevice(x, y);
  if (!image || !s.EffectiveClip().contains(d)) return CLR_INVALID;
  const QRgb c = image->pixel(d);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The functions over handles.

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect) return 0;
  // A system colour index plus one stands for its brush, as window classes give it.
  const auto value = reinterpret_cast<UINT_PTR>(brush);
  // Has to happen before the handle is looked up, as such a value is no real handle. Values 1 to
  // 32 count: 6 stands for system colour 5.
  if (value > 0 && value <= 32) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  CBrush* object = CBrush::FromHandle(brush);
  if (!object) return 0;
  dc->FillRect(rect, object);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!dc) return FALSE;
  dc->DrawFocusRect(rect);
  return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) { return dc ? dc->DrawEdge(rect, edge, flags) : FALSE; }
