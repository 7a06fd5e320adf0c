// Block transfers between DCs and scrolling inside one.

#include <QImage>
#include <cstring>

#include "dc_state.h"
#include "gui/resources.h"

using gui::DcState;
using gui::LiveHandle;

namespace {

// Copies, fills and scrolls pixels under a raster operation. BitBlt, StretchBlt and PatBlt map
// their rectangles to device pixels and pass them to Transfer, which builds a source and a pattern
// image of the target's size as the operation needs them, then combines them with the destination
// inside the clip. Where the DC gives no pixels to write to, Transfer paints an approximation
// instead. ScrollDC works alone, moving pixels within one surface and reporting the area left
// uncovered.
bool UsesSource(BYTE code) { return (((code >> 2) ^ code) & 0x33) != 0; }
// The code is a truth table of eight bits, indexed by pattern (4), source (2) and destination (1).
// An operand matters if flipping it changes some entry, so the table is compared with itself
// shifted by 4 here and by 2 for the source. 0xF0 gives (0x0F ^ 0xF0) & 0x0F = 0x0F, so it uses
// the pattern; 0xCC gives 0xC0 & 0x0F = 0, so it does not.
bool UsesPattern(BYTE code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// The source pixels as the destination sees them: monochrome black becomes the destination's text
// colour and white its background colour; colour becomes monochrome by the source's background colour.
QImage Converted(const DcState& source, const DcState& destination, QImage pixels) {
  const bool from_mono = source.target->Monochrome(), to_mono = destination.target->Monochrome();
  if (from_mono == to_mono) return pixels;
  // Plays two parts: from monochrome it is the colour white turns into, and to monochrome it is
  // the source colour that turns white.
  const QRgb back =
      from_mono ? destination.Ink(destination.a.bk_color).rgb()
                : qRgb(GetRValue(source.a.bk_color), GetGValue(source.a.bk_color), GetBValue(source.a.bk_color));
  const QRgb fore = destination.Ink(destination.a.text_color).rgb();
  for (int y = 0; y < pixels.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      // Towards monochrome only an exact match turns white, with the unused high byte masked off:
      // against a white background 0xFEFEFE already becomes black.
      if (from_mono)
        line[x] = qGray(line[x]) >= 128 ? back : fore;
      else
        line[x] = (line[x] & 0x00FFFFFFu) == (back & 0x00FFFFFFu) ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return pixels;
}

// Combines pattern, source and the destination over the destination rectangle.
BOOL Transfer(CDC& dc, const QRect& target, CDC* source, const QRect& from, DWORD rop, bool mirror_x = false,
              bool mirror_y = false) {
  // An empty rectangle on a live DC is a success with nothing to do, whatever the operation.
  if (!dc.m_hDC || target.isEmpty()) return dc.m_hDC ? TRUE : FALSE;
  DcState& s = dc.State();
  // The table sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  const BYTE code = static_cast<BYTE>((rop >> 16) & 0xFF);
  QImage pixels;
  if (UsesSource(code)) {
    // A missing source fails the call only when the operation reads one.
    if (!source || !source->m_hDC) return FALSE;
    DcState& src = source->State();
    QImage* image = src.target->Image();
    if (!image) return FALSE;
    // Outside the source image the copy holds black, as GDI leaves it undefined.
    pixels = image->copy(from).convertToFormat(QImage::Format_RGB32);
    // Scaling picks the nearest pixel and mixes no new colours, which the exact background match
    // in Converted depends on. The pixels are a copy by now, so a DC can be blitted onto itself
    // with overlap.
    if (pixels.size() != target.size())
      pixels = pixels.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirror_x || mirror_y) pixels = pixels.mirrored(mirror_x, mirror_y);
    pixels = Converted(src, s, pixels);
  }
  QImage pattern;
  if (UsesPattern(code)) {
    pattern = QImage(target.size(), QImage::Format_RGB32);
    pattern.fill(Qt::black);
    QPainter p(&pattern);
    // Shifts the painter so that the fill runs in the DC's own device coordinates. The pattern
    // then lines up with brush_org and not with the corner of each rectangle, and neighbouring
    // fills join without a seam.
    p.translate(-target.topLeft());
    p.setBrushOrigin(QPoint(s.a.brush_org.x, s.a.brush_org.y));
    p.fillRect(target, s.QtBrush());
  }
  if (QImage* image = s.Pixels(target)) {
    // Staying inside the target keeps the offsets sx and sy within the two scratch images.
    for (const QRect& r : s.EffectiveClip().intersected(target)) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        const int sy = y - target.top();
        const QRgb* src_line = pixels.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pixels.constScanLine(sy));
        const QRgb* pat_line = pattern.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pattern.constScanLine(sy));
        for (int x = r.left(); x <= r.right(); ++x) {
          const int sx = x - target.left();
          // A missing operand is passed as 0, which cannot matter: its image is left out only when
          // no entry of the table depends on it.
          line[x] = gui::ApplyRop3(code, pat_line ? pat_line[sx] : 0u, src_line ? src_line[sx] : 0u, line[x]);
        }
      }
    }
    return TRUE;
  }
  // On paper: what a mask operation would leave shows best as the source or pattern drawn.
  s.Paint(target, false, [&](QPainter& p) {
    if (code == 0x00 || code == 0xFF) {
      p.fillRect(target, code ? Qt::white : Qt::black);
    } else if (!pixels.isNull()) {
      // Multiplying stands in for SRCAND: white source pixels leave the paper as it is and black
      // ones print black.
      if (code == 0x88) p.setCompositionMode(QPainter::CompositionMode_Multiply);
      // These two codes work on the inverted source, so it is inverted before being drawn.
      if (code == 0x33 || code == 0x11) pixels.invertPixels();
      p.drawImage(target.topLeft(), pixels);
    } else if (!pattern.isNull()) {
      p.drawImage(target.topLeft(), pattern);
    }
  });
  return TRUE;
}

}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int x_source, int y_source, DWORD rop) {
  if (!m_hDC) return FALSE;
  const QRect target = State().ToDevice(x, y, x + width, y + height);
  QRect from;
  if (source && source->m_hDC) {
    const QPoint origin = source->State().ToDevice(x_source, y_source);
    // Only the source's origin goes through its mapping; the size is the target's in device
    // pixels, so nothing is scaled.
    from = QRect(origin, target.size());
  }
  return Transfer(*this, target, source, from, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int x_source, int y_source, int source_width,
                     int source_height, DWORD rop) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  // The raw corners are kept beside the sorted rectangle because sorting loses the direction. A
  // width of -100 here with a positive source width mirrors the picture; negative on both sides
  // does not.
  const QPoint a = s.ToDevice(x, y), b = s.ToDevice(x + width, y + height);
  const QRect target = s.ToDevice(x, y, x + width, y + height);
  QRect from;
  if (source && source->m_hDC) {
    const QPoint sa = source->State().ToDevice(x_source, y_source);
    const QPoint sb = source->State().ToDevice(x_source + source_width, y_source + source_height);
    // A flip on one side and not the other mirrors the picture.
    const bool flip_x = (b.x() < a.x()) != (sb.x() < sa.x()), flip_y = (b.y() < a.y()) != (sb.y() < sa.y());
    const QRect box = QRect(QPoint(std::min(sa.x(), sb.x()), std::min(sa.y(), sb.y())),
                            QSize(std::abs(sb.x() - sa.x()), std::abs(sb.y() - sa.y())));
    return Transfer(*this, target, source, box, rop, flip_x, flip_y);
  }
  // Without a live source, operations that ignore it still work; the others fail in Transfer.
  return Transfer(*this, target, source, from, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (!m_hDC) return FALSE;
  const BYTE code = static_cast<BYTE>((rop >> 16) & 0xFF);
  // Checked up front, as Transfer would accept such a code for an empty rectangle.
  if (UsesSource(code)) return FALSE;
  return Transfer(*this, State().ToDevice(x, y, x + width, y + height), nullptr, QRect(), rop);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
  const QImage image = gui::IconImage(icon);
  if (!m_hDC || image.isNull()) return FALSE;
  const QRect target = State().ToDevice(x, y, x + image.width(), y + image.height());
  State().Paint(target, false, [&](QPainter& p) { p.drawImage(target.topLeft(), image); });
  return TRUE;
}

BOOL CDC::ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* update_region, RECT* update_rect) {
  if (!m_hDC) return FALSE;
  DcState& s = State();
  const QRect bounds = s.target->Bounds();
  const QRect scroll_area = scroll ? s.ToDevice(*scroll) & bounds : bounds;
  const QRect clip_area = clip ? s.ToDevice(*clip) & bounds : bounds;
  // The difference of two mapped points is a pure distance, free of the origins.
  const QPoint shift = s.ToDevice(dx, dy) - s.ToDevice(0, 0);
  // Only pixels inside both areas move. With both 100 by 100 and a shift of 10 up, rows 10 to 99
  // land on 0 to 89, and rows 90 to 99 are reported as uncovered.
  const QRect valid = scroll_area & clip_area;
  const QRect moved = valid.translated(shift);
  if (QImage* image = s.Pixels(moved & clip_area)) {
    const QRegion writable = s.EffectiveClip() & QRegion(clip_area);
    const QRegion target = writable & QRegion(moved);
    // The byte arithmetic below counts four bytes a pixel, hence the test on depth.
    if (target.rectCount() == 1 && image->depth() == 32) {
      // One rectangle moves in place, line by line in the order that reads each line before it is
      // overwritten: a window's scroll copies no more than it must.
      const QRect to = target.boundingRect();
      // The target lies within `moved`, so stepping back by the shift stays within `valid` and
      // inside the bounds.
      const QRect from = to.translated(-shift);
      const std::size_t bytes = static_cast<std::size_t>(to.width()) * 4;
      for (int i = 0; i < to.height(); ++i) {
        const int row = shift.y() > 0 ? to.height() - 1 - i : i;
        // On a purely sideways scroll source and destination share a row and overlap, which
        // memmove allows and memcpy does not.
        std::memmove(image->scanLine(to.top() + row) + to.left() * 4,
                     image->constScanLine(from.top() + row) + from.left() * 4, bytes);
      }
    } else if (!target.isEmpty()) {
      // A clip of several rectangles is painted from a copy, since drawing an image onto itself
      // could read pixels already overwritten.
      const QImage part = image->copy(valid);
      QPainter p(image);
      p.setClipRegion(writable);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(moved.topLeft(), part);
    }
  }
  // Worked out even when no pixels could be moved, and without regard to the DC's own clip. A
  // shift larger than the area uncovers all of it.
  const QRegion uncovered = QRegion(valid).subtracted(QRegion(moved));
  // The region stays in device pixels while the rectangle is turned into logical units. The
  // caller's CRgn must already hold a region, or it is left alone.
  if (update_region && LiveHandle(update_region->m_hObject)) LiveHandle(update_region->m_hObject)->region = uncovered;
  if (update_rect) *update_rect = uncovered.isEmpty() ? RECT{} : s.ToLogical(uncovered.boundingRect());
  return TRUE;
}
