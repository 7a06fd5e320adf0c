// The device context's state: devices, selected objects, attributes, mapping modes and clipping.

#include "gui/dc.h"

#include <strings.h>

#include <cstdlib>
#include <map>

#include "dc_state.h"
#include "fonts.h"

namespace gui {
namespace {

// Keeps the state behind a CDC and the calls that change it. Each CDC owns a DcState, which pairs
// the target drawn on with the attributes in `a`; the setters write those, and the mapping and
// clipping calls use them to get device pixels. Bind swaps the target and resets the rest, and
// m_hDC is non-null only while there is a target, so a method can test it before using the target.
// An HDC is a plain CDC pointer; DCs from CreateCompatibleDC(HDC) or Detach belong to the map here
// until DeleteDC or Attach takes them out.
std::map<CDC*, std::unique_ptr<CDC>>& HeapDCs() {
  static std::map<CDC*, std::unique_ptr<CDC>> dcs;
  return dcs;
}

// Built on first use and then shared by the memory DCs that have no bitmap selected yet. The
// handle is marked as stock and stays for the life of the program, so nobody has to track who
// still uses it.
HGDIOBJ DefaultBitmap() {
  static HGDIOBJ bitmap = [] {
    HGDIOBJ h = NewHandle(OBJ_BITMAP);
    h->bitmap = MakeBitmapData(1, 1, true);
    h->stock = true;
    return h;
  }();
  return bitmap;
}

}  // namespace

// The rectangle count decides, not the number of pieces: an L shape is one piece but needs two
// rectangles, so it is COMPLEXREGION.
int RegionType(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Isotropic mapping keeps one scale on both axes: the larger viewport extent shrinks.
void AdjustIsotropic(DcAttributes& a) {
  // The window extents are divisors below, so a zero leaves the viewport as it is.
  if (a.map_mode != MM_ISOTROPIC || a.window_ext.cx == 0 || a.window_ext.cy == 0) return;
  const double sx = std::abs(static_cast<double>(a.viewport_ext.cx) / a.window_ext.cx);
  const double sy = std::abs(static_cast<double>(a.viewport_ext.cy) / a.window_ext.cy);
  // With window 100 by 100 and viewport 200 by -400, sx is 2 and sy is 4, so cy becomes
  // MulDiv(100, 200, 100) = 200 and the viewport ends as 200 by -200. The sign is put back because
  // it holds the direction of the axis, not its scale.
  if (sx < sy) {
    const LONG cy = MulDiv(std::abs(a.window_ext.cy), std::abs(a.viewport_ext.cx), std::abs(a.window_ext.cx));
    a.viewport_ext.cy = a.viewport_ext.cy < 0 ? -cy : cy;
  } else if (sy < sx) {
    const LONG cx = MulDiv(std::abs(a.window_ext.cx), std::abs(a.viewport_ext.cy), std::abs(a.window_ext.cy));
    a.viewport_ext.cx = a.viewport_ext.cx < 0 ? -cx : cx;
  }
}

DcTarget::~DcTarget() = default;

int DcTarget::Caps(int index) const { return DisplayCaps(index); }

// A target without an image has empty bounds, which ClipWithin turns into an empty region.
QRect DcTarget::Bounds() {
  QImage* image = Image();
  return image ? image->rect() : QRect();
}

DcState::DcState(CDC* owner) : dc(owner) { ResetAttributes(); }

// Returns the DC to its defaults, including mapping and clip. Each stock handle is stored together
// with its data, the same pairing SelectObject keeps. It reads `target`, so a new target must be
// in place before the call.
void DcState::ResetAttributes() {
  a = DcAttributes();
  a.pen = GetStockObject(BLACK_PEN);
  a.pen_data = LiveHandle(a.pen)->pen;
  a.brush = GetStockObject(WHITE_BRUSH);
  a.brush_data = LiveHandle(a.brush)->brush;
  a.font = GetStockObject(SYSTEM_FONT);
  a.font_data = LiveHandle(a.font)->font;
  // Saved levels go too: they may name a bitmap selected under the former target, and RestoreDC
  // would hand it to the new one.
  saved.clear();
  // Only memory targets draw into a selected bitmap. In the constructor there is no target yet, so
  // this step is skipped.
  if (target && target->IsMemory()) {
    a.bitmap = DefaultBitmap();
    a.bitmap_data = LiveHandle(a.bitmap)->bitmap;
    target->SetBitmap(a.bitmap_data);
  }
}

// Takes off the window origin, scales, then adds the viewport origin. In MM_LOENGLISH at 96 dpi
// with both origins at zero, y = 50 gives MulDiv(50, -96, 100) = -48, a point above the origin.
QPoint DcState::ToDevice(LONG x, LONG y) const {
  // Equal extents scale by one, which MulDiv would work out exactly with a division a coordinate.
  const auto axis = [](LONG value, LONG window_ext, LONG viewport_ext) {
    // Two zero extents are equal as well, so they are kept off the shortcut and go to MulDiv,
    // which answers -1 for a zero divisor.
    return window_ext == viewport_ext && window_ext != 0 ? value : MulDiv(value, viewport_ext, window_ext);
  };
  return QPoint(axis(x - a.window_org.x, a.window_ext.cx, a.viewport_ext.cx) + a.viewport_org.x,
                axis(y - a.window_org.y, a.window_ext.cy, a.viewport_ext.cy) + a.viewport_org.y);
}

// Undoes ToDevice in the reverse order, but rounding makes the round trip inexact: with 254 units
// to 96 pixels, logical 1 maps to pixel 0, which maps back to logical 0.
POINT DcState::ToLogical(int x, int y) const {
  return POINT{MulDiv(x - a.viewport_org.x, a.window_ext.cx, a.viewport_ext.cx) + a.window_org.x,
               MulDiv(y - a.viewport_org.y, a.window_ext.cy, a.viewport_ext.cy) + a.window_org.y};
}

// Sorts the corners after mapping, since a negative extent swaps top and bottom. The right and
// bottom edges are exclusive: 0 to 10 at scale one gives a QRect of width 10, and equal edges give
// an empty one.
QRect DcState::ToDevice(LONG left, LONG top, LONG right, LONG bottom) const {
  const QPoint p = ToDevice(left, top);
  const QPoint q = ToDevice(right, bottom);
  const int l = std::min(p.x(), q.x()), r = std::max(p.x(), q.x());
  const int t = std::min(p.y(), q.y()), b = std::max(p.y(), q.y());
  return QRect(l, t, r - l, b - t);
}

RECT DcState::ToLogical(const QRect& rect) const {
  // QRect::right() is the last pixel inside, so the exclusive edge is worked out as left plus
  // width; using right() would lose a pixel on each pass through ToDevice and back.
  const POINT p = ToLogical(rect.left(), rect.top());
  const POINT q = ToLogical(rect.left() + rect.width(), rect.top() + rect.height());
  CRect r(p.x, p.y, q.x, q.y);
  r.NormalizeRect();
  return r;
}

// The length helpers leave out the origins and take absolute extents, so an axis that runs upward
// still gives a positive length. Short lengths can round to zero: 1 unit at 254 units to 96 pixels
// is 0 pixels.
int DcState::LengthToDeviceX(int length) const {
  return std::abs(MulDiv(length, std::abs(a.viewport_ext.cx), std::abs(a.window_ext.cx)));
}
int DcState::LengthToDeviceY(int length) const {
  return std::abs(MulDiv(length, std::abs(a.viewport_ext.cy), std::abs(a.window_ext.cy)));
}
int DcState::LengthToLogicalX(int length) const {
  return std::abs(MulDiv(length, std::abs(a.window_ext.cx), std::abs(a.viewport_ext.cx)));
}
int DcState::LengthToLogicalY(int length) const {
  return std::abs(MulDiv(length, std::abs(a.window_ext.cy), std::abs(a.viewport_ext.cy)));
}

// Cuts the bounds down by the system clip and the DC's own clip, where either is set; all three
// are in device pixels. The reference returned is to the cache itself, so a later call with other
// inputs changes what it shows. Copy the region to keep it longer.
const QRegion& DcState::ClipWithin(const QRect& bounds) const {
  ClipCache& cache = clip_cache_;
  // Kept regions share their data with the DC's own, so the comparisons are cheap while nothing changed.
  if (cache.valid && cache.bounds == bounds && cache.system_clip == system_clip && cache.clip == a.clip)
    return cache.region;
  QRegion region;
  if (!bounds.isEmpty()) {
    region = QRegion(bounds);
    if (system_clip) region &= *system_clip;
    if (a.clip) region &= *a.clip;
  }
  // The cache holds each input that the test above compares. Any new input to the region must be
  // added in both places, or a stale clip would be returned.
  cache = ClipCache{true, bounds, system_clip, a.clip, region};
  return cache.region;
}

// On a monochrome target the colour is cut to black or white at grey level 128. qGray weighs green
// most, yet pure green comes to 255 * 16 / 32 = 127 and turns black, while yellow comes to 215 and
// turns white.
QColor DcState::Ink(COLORREF color) const {
  const QColor c(GetRValue(color), GetGValue(color), GetBValue(color));
  if (target && target->Monochrome()) return qGray(c.rgb()) >= 128 ? QColor(Qt::white) : QColor(Qt::black);
  return c;
}

}  // namespace gui

using gui::AdjustIsotropic;
using gui::DcState;
using gui::LiveHandle;
using gui::RegionType;

// Multiplies in 64 bits, then rounds to nearest with halves going away from zero: 7 * 1 / 2 is (7
// + 1) / 2 = 4, and -7 * 1 / 2 is -4. Working on magnitudes and putting the sign back last keeps
// both directions symmetric, so mirrored axes round alike. A zero denominator answers -1, which a
// caller cannot tell from a real -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() : state_(std::make_unique<DcState>(this)) {}

// Defined here, where DcState is a complete type, as destroying the unique_ptr requires.
CDC::~CDC() = default;

// The one place that installs or removes a target. The painter is released first because Qt wants
// a painter ended before the device it paints on is destroyed, and the attributes are reset last
// because the reset asks the new target whether it is a memory one. Passing null leaves the DC
// unbound with m_hDC null.
void CDC::Bind(std::unique_ptr<gui::DcTarget> target) {
  state_->ReleasePainter();
  state_->target = std::move(target);
  state_->system_clip.reset();
  state_->ResetAttributes();
  m_hDC = m_hAttribDC = state_->target ? this : nullptr;
}

// The argument is not used: the new memory target is the same whatever DC is passed. Until a
// bitmap is selected it draws on the shared default one.
BOOL CDC::CreateCompatibleDC(CDC* /*dc*/) {
  Bind(gui::MakeMemoryTarget());
  return TRUE;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data) {
  // The device name wins over the driver name. With no device, or an empty one, the driver
  // decides, and with neither the display is opened.
  const char* name = device && *device ? device : driver;
  if (!name || strcasecmp(name, "DISPLAY") == 0) {
    Bind(gui::MakeDisplayTarget());
    return TRUE;
  }
  HDC printer = ::CreateDC(driver, device, output, init_data);
  // Attach takes the state out of the new DC and lets its heap shell go, so this object ends up
  // owning the printer.
  return printer ? Attach(printer) : FALSE;
}

BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data) {
  return CreateDC(driver, device, output, init_data);
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Must come before Bind, which destroys the target and with it the job to be aborted.
  if (state_->target && state_->target->IsPrinter()) state_->target->AbortDoc();
  Bind(nullptr);
  return TRUE;
}

BOOL CDC::Attach(HDC dc) {
  // Attaching a DC to itself counts as success and does nothing; going on would delete the very
  // state to be taken over.
  if (!dc || dc == this) return dc ? TRUE : FALSE;
  // Drops the present target first, or the swap below would hand it to the other DC.
  if (m_hDC) DeleteDC();
  // Swapping leaves both CDCs with a state, so state_ is never null on either side. The back
  // pointers must then be set again, as each state still names its former owner.
  std::swap(state_, dc->state_);
  state_->dc = this;
  dc->state_->dc = dc;
  m_hDC = m_hAttribDC = state_->target ? this : nullptr;
  dc->m_hDC = dc->m_hAttribDC = nullptr;
  // The result is thrown away on purpose: if the heap map owned `dc`, it is destroyed here, so the
  // caller must not use that pointer again. A CDC owned elsewhere lives on, unbound.
  gui::ReleaseHeapDC(dc);
  return m_hDC ? TRUE : FALSE;
}

// Moves the state into a new heap CDC, so the handle returned is not the old m_hDC, which pointed
// at this object. This CDC keeps a fresh, unbound state. The caller must pass the handle to
// DeleteDC or Attach, or it stays in the map.
HDC CDC::Detach() {
  if (!m_hDC) return nullptr;
  auto detached = std::make_unique<CDC>();
  std::swap(state_, detached->state_);
  state_->dc = this;
  detached->state_->dc = detached.get();
  detached->m_hDC = detached->m_hAttribDC = detached.get();
  m_hDC = m_hAttribDC = nullptr;
  return gui::AdoptHeapDC(std::move(detached));
}

BOOL CDC::IsPrinting() const { return state_->target && state_->target->IsPrinter() ? TRUE : FALSE; }

// Selection.

CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(SelectObject(pen ? pen->m_hObject : static_cast<HGDIOBJ>(nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(SelectObject(brush ? brush->m_hObject : static_cast<HGDIOBJ>(nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(SelectObject(font ? font->m_hObject : static_cast<HGDIOBJ>(nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(SelectObject(bitmap ? bitmap->m_hObject : static_cast<HGDIOBJ>(nullptr)));
}
int CDC::SelectObject(CRgn* region) { return region ? SelectClipRgn(region) : ERROR; }

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (!object) return nullptr;
  if (object->GetObjectType() == OBJ_REGION) {
    SelectClipRgn(static_cast<CRgn*>(object));
    return nullptr;
  }
  return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

// The kind stored in the handle picks the slot to fill, and the former handle comes back so the
// caller can select it again later. The other typed overloads end up here, save those for regions,
// which go to the clip.
HGDIOBJ CDC::SelectObject(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h || !m_hDC) return nullptr;
  gui::DcAttributes& a = state_->a;
  HGDIOBJ previous = nullptr;
  switch (h->kind) {
    case OBJ_PEN:
      previous = a.pen;
      a.pen = handle;
      a.pen_data = h->pen;
      break;
    case OBJ_BRUSH:
      previous = a.brush;
      a.brush = handle;
      a.brush_data = h->brush;
      // Assigned even for a brush without a pattern, or the previous brush's pattern would remain
      // in use.
      a.pattern = h->pattern;
      break;
    case OBJ_FONT:
      previous = a.font;
      a.font = handle;
      a.font_data = h->font;
      break;
    case OBJ_BITMAP:
      // A bitmap can be selected only into a memory DC; elsewhere the call fails before anything
      // has changed.
      if (!state_->target->IsMemory() || !h->bitmap) return nullptr;
      previous = a.bitmap;
      a.bitmap = handle;
      a.bitmap_data = h->bitmap;
      state_->target->SetBitmap(h->bitmap);
      break;
    case OBJ_REGION:
      // A region has no slot, so the value returned is the region type dressed as a handle. It
      // must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(SelectClipRgn(CRgn::FromHandle(handle))));
    default:
      return nullptr;
  }
  return previous;
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = GetStockObject(index);
  return stock ? CGdiObject::FromHandle(SelectObject(stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(state_->a.pen); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(state_->a.brush); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(state_->a.font); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(state_->a.bitmap); }

// Copies the whole attribute set, clip and mapping included. The system clip lives outside `a` and
// is not saved. The result is the new depth, so levels count from 1 and 0 means failure.
int CDC::SaveDC() {
  if (!m_hDC) return 0;
  state_->saved.push_back(state_->a);
  return static_cast<int>(state_->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
  auto& stack = state_->saved;
  // Negative values count back from the top: with three levels saved, -1 gives 3 - 1 + 1 = 3, the
  // latest, and -3 gives 1, the first.
  const int level = saved < 0 ? static_cast<int>(stack.size()) + saved + 1 : saved;
  if (level < 1 || level > static_cast<int>(stack.size())) return FALSE;
  // Copied before the resize, which drops this level along with those above it. Restoring level 1
  // of three therefore empties the stack.
  state_->a = stack[static_cast<std::size_t>(level - 1)];
  stack.resize(static_cast<std::size_t>(level - 1));
  // The target draws into its own current bitmap, so it must be told when the restored attributes
  // name another.
  if (state_->target && state_->target->IsMemory()) state_->target->SetBitmap(state_->a.bitmap_data);
  return TRUE;
}

// Attributes.

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(state_->a.text_color, color & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return state_->a.text_color; }
// The mask drops the high byte, so 0x020000FF is stored as 0x000000FF.
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(state_->a.bk_color, color & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return state_->a.bk_color; }
int CDC::SetBkMode(int mode) {
  // 0 is not a valid mode, so it can report a refusal; the old mode then stays. SetROP2 and
  // SetPolyFillMode do the same.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return std::exchange(state_->a.bk_mode, mode);
}
int CDC::GetBkMode() const { return state_->a.bk_mode; }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(state_->a.text_align, flags); }
UINT CDC::GetTextAlign() const { return state_->a.text_align; }
int CDC::SetROP2(int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(state_->a.rop2, mode);
}
int CDC::GetROP2() const { return state_->a.rop2; }
int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(state_->a.poly_fill, mode);
}
int CDC::GetPolyFillMode() const { return state_->a.poly_fill; }
int CDC::SetStretchBltMode(int mode) { return std::exchange(state_->a.stretch_mode, mode); }
int CDC::GetStretchBltMode() const { return state_->a.stretch_mode; }
int CDC::SetTextCharacterExtra(int extra) { return std::exchange(state_->a.char_extra, extra); }
int CDC::GetTextCharacterExtra() const { return state_->a.char_extra; }
CPoint CDC::SetBrushOrg(int x, int y) { return std::exchange(state_->a.brush_org, POINT{x, y}); }
CPoint CDC::GetBrushOrg() const { return state_->a.brush_org; }

// Mapping modes.

int CDC::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  gui::DcAttributes& a = state_->a;
  const int previous = a.map_mode;
  const int dpi_x = GetDeviceCaps(LOGPIXELSX), dpi_y = GetDeviceCaps(LOGPIXELSY);
  // Sets a scale in physical units: so many logical units cover one inch of pixels. The negative
  // viewport height makes y grow upward. At 96 dpi in MM_LOMETRIC, 254 units span 96 pixels.
  auto fixed = [&](LONG units_per_inch) {
    a.window_ext = SIZE{units_per_inch, units_per_inch};
    a.viewport_ext = SIZE{dpi_x, -dpi_y};
  };
  switch (mode) {
    case MM_TEXT:
      a.window_ext = SIZE{1, 1};
      a.viewport_ext = SIZE{1, 1};
      break;
    case MM_LOMETRIC:
      fixed(254);
      break;
    case MM_HIMETRIC:
      fixed(2540);
      break;
    case MM_LOENGLISH:
      fixed(100);
      break;
    case MM_HIENGLISH:
      fixed(1000);
      break;
    case MM_TWIPS:
      fixed(1440);
      break;
    case MM_ISOTROPIC:
      // Isotropic mode needs a square scale to start from. Coming from a metric, English or twips
      // mode the extents already have one and are kept.
      if (previous == MM_TEXT || previous == MM_ANISOTROPIC) fixed(254);
      break;
    // Keeps the extents in force until SetWindowExt or SetViewportExt changes them. The origins
    // are left alone in each mode.
    case MM_ANISOTROPIC:
      break;
  }
  a.map_mode = mode;
  AdjustIsotropic(a);
  return previous;
}

int CDC::GetMapMode() const { return state_->a.map_mode; }

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(state_->a.window_org, POINT{x, y}); }
CPoint CDC::GetWindowOrg() const { return state_->a.window_org; }
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  const POINT previous = state_->a.window_org;
  state_->a.window_org = POINT{previous.x + dx, previous.y + dy};
  return previous;
}

// The old extent comes back whether or not the new one was taken, so the result does not show a
// refusal. Modes with a fixed scale ignore the call, and zero is refused because the extents serve
// as divisors.
CSize CDC::SetWindowExt(int cx, int cy) {
  gui::DcAttributes& a = state_->a;
  const SIZE previous = a.window_ext;
  if ((a.map_mode == MM_ISOTROPIC || a.map_mode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
    a.window_ext = SIZE{cx, cy};
    AdjustIsotropic(a);
  }
  return previous;
}
CSize CDC::GetWindowExt() const { return state_->a.window_ext; }

CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(state_->a.viewport_org, POINT{x, y}); }
CPoint CDC::GetViewportOrg() const { return state_->a.viewport_org; }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  const POINT previous = state_->a.viewport_org;
  state_->a.viewport_org = POINT{previous.x + dx, previous.y + dy};
  return previous;
}

// In isotropic mode set the window extent first, as the viewport shrinks to fit the window in
// force. From the default 254 by 254 window, viewport 400 by 200 is cut to 200 by 200, and a later
// window of 200 by 100 makes it 200 by 100. With the window set first, 400 by 200 stays whole.
CSize CDC::SetViewportExt(int cx, int cy) {
  gui::DcAttributes& a = state_->a;
  const SIZE previous = a.viewport_ext;
  if ((a.map_mode == MM_ISOTROPIC || a.map_mode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
    a.viewport_ext = SIZE{cx, cy};
    AdjustIsotropic(a);
  }
  return previous;
}
CSize CDC::GetViewportExt() const { return state_->a.viewport_ext; }

CSize CDC::ScaleViewportExt(int x_num, int x_denom, int y_num, int y_denom) {
  const SIZE e = state_->a.viewport_ext;
  // If either scaled extent rounds to zero, as 1 * 1 / 4 does, SetViewportExt refuses both axes
  // and the scale stays.
  return SetViewportExt(MulDiv(e.cx, x_num, x_denom), MulDiv(e.cy, y_num, y_denom));
}

CSize CDC::ScaleWindowExt(int x_num, int x_denom, int y_num, int y_denom) {
  const SIZE e = state_->a.window_ext;
  return SetWindowExt(MulDiv(e.cx, x_num, x_denom), MulDiv(e.cy, y_num, y_denom));
}

void CDC::LPtoDP(POINT* points, int count) const {
  for (int i = 0; points && i < count; ++i) {
    const QPoint d = state_->ToDevice(points[i].x, points[i].y);
    points[i] = POINT{d.x(), d.y()};
  }
}

// Reads the rectangle as its two corner points and does not sort them, so an upward y axis can
// leave bottom less than top.
void CDC::LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }

void CDC::LPtoDP(SIZE* size) const {
  const gui::DcAttributes& a = state_->a;
  // Absolute extents keep the sign the size came with, so a height does not turn negative on an
  // upward axis.
  size->cx = MulDiv(size->cx, std::abs(a.viewport_ext.cx), std::abs(a.window_ext.cx));
  size->cy = MulDiv(size->cy, std::abs(a.viewport_ext.cy), std::abs(a.window_ext.cy));
}

void CDC::DPtoLP(POINT* points, int count) const {
  for (int i = 0; points && i < count; ++i) points[i] = state_->ToLogical(points[i].x, points[i].y);
}

void CDC::DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }

void CDC::DPtoLP(SIZE* size) const {
  const gui::DcAttributes& a = state_->a;
  size->cx = MulDiv(size->cx, std::abs(a.window_ext.cx), std::abs(a.viewport_ext.cx));
  size->cy = MulDiv(size->cy, std::abs(a.window_ext.cy), std::abs(a.viewport_ext.cy));
}

void CDC::HIMETRICtoDP(SIZE* size) const {
  // 2540 hundredths of a millimetre make an inch, so 1270 at 96 dpi is 48 pixels. The mapping mode
  // plays no part.
  size->cx = MulDiv(size->cx, GetDeviceCaps(LOGPIXELSX), 2540);
  size->cy = MulDiv(size->cy, GetDeviceCaps(LOGPIXELSY), 2540);
}

void CDC::DPtoHIMETRIC(SIZE* size) const {
  size->cx = MulDiv(size->cx, 2540, GetDeviceCaps(LOGPIXELSX));
  size->cy = MulDiv(size->cy, 2540, GetDeviceCaps(LOGPIXELSY));
}

// Clipping.

namespace {
// With no clip set, the whole target stands in, since a rectangle can only be cut from a finite
// region. Once stored, that clip is fixed: selecting a larger bitmap later does not widen it.
QRegion BaseClip(const DcState& s) { return s.a.clip ? *s.a.clip : QRegion(s.target ? s.target->Bounds() : QRect()); }
}  // namespace

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  if (!m_hDC) return ERROR;
  // The corners are mapped now and the clip is stored in device pixels, so later changes to origin
  // or scale do not move it.
  state_->a.clip = BaseClip(*state_) & QRegion(state_->ToDevice(left, top, right, bottom));
  // Reports the clip actually in effect, which can be smaller than the one just stored.
  return RegionType(state_->EffectiveClip());
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  if (!m_hDC) return ERROR;
  state_->a.clip = BaseClip(*state_).subtracted(QRegion(state_->ToDevice(left, top, right, bottom)));
  return RegionType(state_->EffectiveClip());
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode) {
  if (!m_hDC) return ERROR;
  const GdiObjectHandle* h = region ? LiveHandle(region->m_hObject) : nullptr;
  // No region with RGN_COPY removes the clip altogether, rather than clipping everything away. The
  // other modes need a region to combine with.
  if (!h) {
    if (mode != RGN_COPY) return ERROR;
    state_->a.clip.reset();
    return RegionType(state_->EffectiveClip());
  }
  const QRegion base = BaseClip(*state_);
  switch (mode) {
    case RGN_COPY:
      // The region is taken as device pixels and does not go through the mapping.
      state_->a.clip = h->region;
      break;
    case RGN_AND:
      state_->a.clip = base & h->region;
      break;
    case RGN_OR:
      state_->a.clip = base | h->region;
      break;
    case RGN_XOR:
      state_->a.clip = base ^ h->region;
      break;
    case RGN_DIFF:
      state_->a.clip = base.subtracted(h->region);
      break;
    default:
      return ERROR;
  }
  return RegionType(state_->EffectiveClip());
}

int CDC::OffsetClipRgn(int dx, int dy) {
  if (!m_hDC) return ERROR;
  // Subtracting the mapped zero point cancels the origins. With a viewport origin of 50 at scale
  // one, 10 maps to 60 and 0 to 50, so the clip moves by 10. Without a clip there is nothing to
  // move.
  if (state_->a.clip) state_->a.clip->translate(state_->ToDevice(dx, dy) - state_->ToDevice(0, 0));
  return RegionType(state_->EffectiveClip());
}

int CDC::GetClipBox(RECT* rect) const {
  if (!m_hDC) return ERROR;
  const QRegion clip = state_->EffectiveClip();
  // The box goes back through the mapping, so the caller gets logical units with ordered corners;
  // an empty clip gives all zeros.
  if (rect) *rect = clip.isEmpty() ? RECT{} : state_->ToLogical(clip.boundingRect());
  return RegionType(clip);
}

BOOL CDC::PtVisible(int x, int y) const {
  return m_hDC && state_->EffectiveClip().contains(state_->ToDevice(x, y)) ? TRUE : FALSE;
}

BOOL CDC::RectVisible(const RECT* rect) const {
  return m_hDC && rect && state_->EffectiveClip().intersects(state_->ToDevice(*rect)) ? TRUE : FALSE;
}

int CDC::GetDeviceCaps(int index) const {
  // An unbound DC answers with the display's values, so SetMapMode and the HIMETRIC conversions
  // still have a resolution to work with.
  return state_->target ? state_->target->Caps(index) : gui::DisplayCaps(index);
}

// Printing.

int CDC::StartDoc(LPDOCINFO document) {
  if (!m_hDC || !document) return SP_ERROR;
  return state_->target->StartDoc(*document);
}

int CDC::StartDoc(LPCSTR document_name) {
  DOCINFO document;
  document.lpszDocName = document_name;
  return StartDoc(&document);
}

// The page and document calls rest on m_hDC being non-null only with a target, and pass on
// whatever the target answers.
int CDC::StartPage() { return m_hDC ? state_->target->StartPage() : SP_ERROR; }

int CDC::EndPage() { return m_hDC ? state_->target->EndPage() : SP_ERROR; }
int CDC::EndDoc() { return m_hDC ? state_->target->EndDoc() : SP_ERROR; }
int CDC::AbortDoc() { return m_hDC ? state_->target->AbortDoc() : SP_ERROR; }

// The heap DCs.

namespace gui {

// The map becomes the owner and the address serves as the handle. The raw pointer is read first,
// as the unique_ptr is empty after the move.
HDC AdoptHeapDC(std::unique_ptr<CDC> dc) {
  CDC* raw = dc.get();
  HeapDCs()[raw] = std::move(dc);
  return raw;
}

// Compares addresses without reading through the pointer.
bool IsHeapDC(HDC dc) { return HeapDCs().count(dc) != 0; }

// Gives ownership back to the caller; ignoring the result destroys the DC. Null means the map did
// not own it.
std::unique_ptr<CDC> ReleaseHeapDC(HDC dc) {
  auto it = HeapDCs().find(dc);
  if (it == HeapDCs().end()) return nullptr;
  // Moved out before the erase, which would otherwise destroy the DC along with its entry.
  std::unique_ptr<CDC> owned = std::move(it->second);
  HeapDCs().erase(it);
  return owned;
}

}  // namespace gui

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return dc ? dc->SelectObject(object) : nullptr; }

HDC CreateCompatibleDC(HDC dc) {
  auto memory = std::make_unique<CDC>();
  memory->CreateCompatibleDC(dc);
  return gui::AdoptHeapDC(std::move(memory));
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data) {
  return CreateDC(driver, device, output, init_data);
}

// Destroys only DCs the map owns. A CDC object owned elsewhere gives FALSE and is left untouched.
BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  if (auto owned = gui::ReleaseHeapDC(dc)) return TRUE;
  return FALSE;
}

int GetDeviceCaps(HDC dc, int index) { return dc ? dc->GetDeviceCaps(index) : gui::DisplayCaps(index); }
// CLR_INVALID has its high byte set, so it cannot be mistaken for a colour stored through the
// masking setters.
COLORREF SetTextColor(HDC dc, COLORREF color) { return dc ? dc->SetTextColor(color) : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF color) { return dc ? dc->SetBkColor(color) : CLR_INVALID; }
int SetBkMode(HDC dc, int mode) { return dc ? dc->SetBkMode(mode) : 0; }
