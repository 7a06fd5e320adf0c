// Regions: sets of pixels kept as a QRegion, combined and tested the GDI way.

#include <utility>

#include "gdi_handle.h"
#include "gui/dc.h"

using gui::LiveHandle;
using gui::NewHandle;

// Keeps each region as a QRegion in its handle and maps GDI's calls onto Qt's set operations.
// Rectangles pass through RectOf and results through TypeOf, so edges and return codes are treated
// alike throughout. Methods check the handle before they use RegionOf; SetRectRgn and CombineRgn
// make a region first if the object has none.
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

QRegion& RegionOf(HGDIOBJ handle) {
  static QRegion none;
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) {
    // The spare region is shared by all calls with a dead handle and handed out writable, so it is
    // emptied each time.
    none = QRegion();
    return none;
  }
  return h->region;
}

int TypeOf(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order. Right and bottom are exclusive: 10 to 20 gives a width of 10,
// covering pixels 10 to 19.
QRect RectOf(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  HGDIOBJ h = NewHandle(OBJ_REGION);
  h->region = QRegion(RectOf(left, top, right, bottom));
  return Attach(h);
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  HGDIOBJ h = NewHandle(OBJ_REGION);
  h->region = QRegion(RectOf(left, top, right, bottom), QRegion::Ellipse);
  return Attach(h);
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
  // Fewer than three points enclose no area.
  if (!points || count < 3) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  HGDIOBJ h = NewHandle(OBJ_REGION);
  // Any mode but WINDING counts as the alternating fill, which leaves doubly enclosed parts out.
  h->region = QRegion(polygon, fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return Attach(h);
}

// Changes the region behind the existing handle, so everyone who holds that handle sees the new
// shape.
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
  if (!LiveHandle(m_hObject)) {
    CreateRectRgn(left, top, right, bottom);
    return;
  }
  RegionOf(m_hObject) = QRegion(RectOf(left, top, right, bottom));
}

// Replaces this region with the combination and returns its type. Taking (5,5)-(20,20) from
// (0,0)-(10,10) with RGN_DIFF leaves an L of two rectangles, a COMPLEXREGION; RGN_AND gives
// (5,5)-(10,10), a SIMPLEREGION.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !LiveHandle(a->m_hObject)) return ERROR;
  // RGN_COPY reads only the first source, so CopyRgn may pass nullptr for the second.
  if (mode != RGN_COPY && (!b || !LiveHandle(b->m_hObject))) return ERROR;
  if (!LiveHandle(m_hObject)) CreateRectRgn(0, 0, 0, 0);
  // Taken as copies, and the result is stored last, so this region may itself be one of the
  // sources.
  const QRegion ra = RegionOf(a->m_hObject);
  const QRegion rb = mode == RGN_COPY ? QRegion() : RegionOf(b->m_hObject);
  QRegion result;
  switch (mode) {
    case RGN_AND:
      result = ra.intersected(rb);
      break;
    case RGN_OR:
      result = ra.united(rb);
      break;
    case RGN_XOR:
      result = ra.xored(rb);
      break;
    case RGN_DIFF:
      result = ra.subtracted(rb);
      break;
    case RGN_COPY:
      result = ra;
      break;
    default:
      // An unknown mode leaves the contents of the target as they were.
      return ERROR;
  }
  RegionOf(m_hObject) = result;
  return TypeOf(result);
}

int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }

int CRgn::OffsetRgn(int dx, int dy) {
  if (!LiveHandle(m_hObject)) return ERROR;
  QRegion& region = RegionOf(m_hObject);
  region.translate(dx, dy);
  return TypeOf(region);
}

int CRgn::GetRgnBox(RECT* rect) const {
  if (!LiveHandle(m_hObject) || !rect) return ERROR;
  const QRegion& region = RegionOf(m_hObject);
  // QRect's own right() and bottom() name the last pixel inside, so the RECT is built from left
  // plus width and top plus height: pixels 10 to 19 give a right edge of 20.
  const QRect box = region.boundingRect();
  *rect = region.isEmpty() ? RECT{} : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  return TypeOf(region);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  return LiveHandle(m_hObject) && RegionOf(m_hObject).contains(QPoint(x, y)) ? TRUE : FALSE;
}

// One common pixel is enough; the rectangle need not lie wholly inside.
BOOL CRgn::RectInRegion(const RECT* rect) const {
  if (!LiveHandle(m_hObject) || !rect) return FALSE;
  return RegionOf(m_hObject).intersects(RectOf(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
  if (!other || !LiveHandle(m_hObject) || !LiveHandle(other->m_hObject)) return FALSE;
  // Compares the pixels covered, not the handles, so two empty regions are equal.
  return RegionOf(m_hObject) == RegionOf(other->m_hObject) ? TRUE : FALSE;
}

CRgn* CRgn::FromHandle(HRGN handle) { return dynamic_cast<CRgn*>(CGdiObject::FromHandle(handle)); }
