#include <cstring>
#include <unordered_map>

#include "gdi_handle.h"
#include "gui/dc.h"
#include "gui/resources.h"
#include "gui/system_metrics.h"

namespace gui {
namespace {

// At the end of the process the stand-ins go with the registry; their destructors must then find
// no registry to look into.
bool registry_gone = false;

struct HandleRegistry {
  std::unordered_map<GdiObjectHandle*, std::unique_ptr<GdiObjectHandle>> handles;
  ~HandleRegistry() { registry_gone = true; }
};

std::unordered_map<GdiObjectHandle*, std::unique_ptr<GdiObjectHandle>>& Registry() {
  static HandleRegistry registry;
  return registry.handles;
}

LOGFONT MakeLogFont(LONG height, LONG weight, const char* face) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = weight;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

HGDIOBJ MakeStock(int index) {
  auto solid_brush = [](COLORREF color) {
    HGDIOBJ h = NewHandle(OBJ_BRUSH);
    h->brush.lbColor = color;
    return h;
  };
  auto pen = [](UINT style, COLORREF color) {
    HGDIOBJ h = NewHandle(OBJ_PEN);
    h->pen.lopnStyle = style;
    h->pen.lopnWidth.x = 1;
    h->pen.lopnColor = color;
    return h;
  };
  auto font = [](const LOGFONT& logfont) {
    HGDIOBJ h = NewHandle(OBJ_FONT);
    h->font = logfont;
    return h;
  };
  HGDIOBJ h = nullptr;
  switch (index) {
    case WHITE_BRUSH:
      h = solid_brush(RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      h = solid_brush(RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      h = solid_brush(RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      h = solid_brush(RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      h = solid_brush(RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      h = NewHandle(OBJ_BRUSH);
      h->brush.lbStyle = BS_NULL;
      break;
    case WHITE_PEN:
      h = pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      h = pen(PS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      h = pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      h = font(MakeLogFont(-13, FW_NORMAL, "Courier New"));
      break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      h = font(SystemLogFont());
      break;
    default:
      return nullptr;
  }
  h->stock = true;
  return h;
}

}  // namespace

std::shared_ptr<BitmapData> MakeBitmapData(int width, int height, bool monochrome) {
  auto data = std::make_shared<BitmapData>();
  data->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  data->image.fill(Qt::black);
  data->monochrome = monochrome;
  return data;
}

HGDIOBJ NewHandle(int kind) {
  auto handle = std::make_unique<GdiObjectHandle>();
  handle->kind = kind;
  HGDIOBJ raw = handle.get();
  Registry().emplace(raw, std::move(handle));
  return raw;
}

GdiObjectHandle* LiveHandle(HGDIOBJ handle) {
  if (!handle || registry_gone) return nullptr;
  return Registry().count(handle) ? handle : nullptr;
}

bool FreeHandle(HGDIOBJ handle) {
  if (registry_gone) return false;
  auto it = Registry().find(handle);
  if (it == Registry().end() || it->second->stock) return false;
  // Out of the registry first: the stand-in's destructor must find the handle gone.
  std::unique_ptr<GdiObjectHandle> doomed = std::move(it->second);
  Registry().erase(it);
  if (doomed->owner) doomed->owner->m_hObject = nullptr;
  doomed.reset();
  return true;
}

const LOGFONT& SystemLogFont() {
  static const LOGFONT font = MakeLogFont(-11, FW_NORMAL, "MS Sans Serif");
  return font;
}

}  // namespace gui

using gui::LiveHandle;
using gui::NewHandle;

HGDIOBJ GetStockObject(int index) {
  static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  if (!stock[index]) stock[index] = gui::MakeStock(index);
  return stock[index];
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return FALSE;
  if (h->stock) return TRUE;
  return gui::FreeHandle(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  const GdiObjectHandle* h = LiveHandle(handle);
  return h ? static_cast<DWORD>(h->kind) : 0;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
  const GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return 0;
  auto copy = [&](const auto& value) {
    const int n = static_cast<int>(sizeof(value));
    if (!buffer) return n;
    if (size < n) return 0;
    std::memcpy(buffer, &value, sizeof(value));
    return n;
  };
  switch (h->kind) {
    case OBJ_PEN:
      return copy(h->pen);
    case OBJ_BRUSH:
      return copy(h->brush);
    case OBJ_FONT:
      return copy(h->font);
    case OBJ_BITMAP: {
      BITMAP bitmap;
      CBitmap::FromHandle(handle)->GetBitmap(&bitmap);
      return copy(bitmap);
    }
    default:
      return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  HGDIOBJ h = NewHandle(OBJ_PEN);
  h->pen.lopnStyle = static_cast<UINT>(style);
  h->pen.lopnWidth.x = width;
  h->pen.lopnColor = color;
  return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  HGDIOBJ h = NewHandle(OBJ_BRUSH);
  h->brush.lbColor = color;
  return h;
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  HGDIOBJ h = NewHandle(OBJ_FONT);
  h->font = *font;
  h->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return h;
}

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
  GdiObjectHandle* h = LiveHandle(m_hObject);
  if (h && h->owner == this) gui::FreeHandle(m_hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return nullptr;
  if (h->owner) return h->owner;
  if (!h->stand_in) {
    switch (h->kind) {
      case OBJ_PEN:
        h->stand_in = std::make_unique<CPen>();
        break;
      case OBJ_BRUSH:
        h->stand_in = std::make_unique<CBrush>();
        break;
      case OBJ_FONT:
        h->stand_in = std::make_unique<CFont>();
        break;
      case OBJ_BITMAP:
        h->stand_in = std::make_unique<CBitmap>();
        break;
      case OBJ_REGION:
        h->stand_in = std::make_unique<CRgn>();
        break;
      default:
        h->stand_in = std::make_unique<CGdiObject>();
        break;
    }
    h->stand_in->m_hObject = handle;
  }
  return h->stand_in.get();
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ handle = m_hObject;
  GdiObjectHandle* h = LiveHandle(handle);
  m_hObject = nullptr;
  if (!h) return FALSE;
  if (h->owner == this) h->owner = nullptr;
  return ::DeleteObject(handle);
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return FALSE;
  if (m_hObject && m_hObject != handle) DeleteObject();
  m_hObject = handle;
  if (!h->stock) h->owner = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (GdiObjectHandle* h = LiveHandle(handle); h && h->owner == this) h->owner = nullptr;
  m_hObject = nullptr;
  return handle;
}

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ handle = ::GetStockObject(index);
  return handle ? Attach(handle) : FALSE;
}

// Pens.

CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return FALSE;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), pen); }

CPen* CPen::FromHandle(HPEN handle) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(handle)); }

// Brushes.

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush::CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
CBrush::CBrush(const CBitmap* pattern) { CreatePatternBrush(pattern); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return FALSE;
  HGDIOBJ h = NewHandle(OBJ_BRUSH);
  h->brush.lbStyle = BS_HATCHED;
  h->brush.lbColor = color;
  h->brush.lbHatch = static_cast<UINT_PTR>(hatch);
  return Attach(h);
}

BOOL CBrush::CreatePatternBrush(const CBitmap* pattern) {
  const GdiObjectHandle* source = pattern ? LiveHandle(pattern->m_hObject) : nullptr;
  if (!source || !source->bitmap) return FALSE;
  HGDIOBJ h = NewHandle(OBJ_BRUSH);
  h->brush.lbStyle = BS_PATTERN;
  h->pattern = std::make_shared<gui::BitmapData>(*source->bitmap);
  return Attach(h);
}

BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(::GetSysColor(index)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return FALSE;
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_NULL:
      return CreateStockObject(NULL_BRUSH);
    default:
      return FALSE;
  }
}

int CBrush::GetLogBrush(LOGBRUSH* brush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), brush); }

CBrush* CBrush::FromHandle(HBRUSH handle) { return dynamic_cast<CBrush*>(CGdiObject::FromHandle(handle)); }

// Fonts.

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                       BYTE pitch_and_family, LPCSTR face_name) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfUnderline = underline;
  font.lfStrikeOut = strike_out;
  font.lfCharSet = char_set;
  font.lfOutPrecision = out_precision;
  font.lfClipPrecision = clip_precision;
  font.lfQuality = quality;
  font.lfPitchAndFamily = pitch_and_family;
  if (face_name) std::strncpy(font.lfFaceName, face_name, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return font ? Attach(::CreateFontIndirect(font)) : FALSE; }

BOOL CFont::CreatePointFont(int point_size_tenths, LPCSTR face_name, CDC* dc) {
  LOGFONT font;
  font.lfHeight = point_size_tenths;
  font.lfWeight = FW_NORMAL;
  if (face_name) std::strncpy(font.lfFaceName, face_name, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONT scaled = *font;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  POINT points[2] = {{0, 0}, {0, MulDiv(dpi, font->lfHeight, 720)}};
  if (dc) dc->DPtoLP(points, 2);
  scaled.lfHeight = -std::abs(points[1].y - points[0].y);
  return CreateFontIndirect(&scaled);
}

int CFont::GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }

CFont* CFont::FromHandle(HFONT handle) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(handle)); }

// Bitmaps.

namespace {

int MonoRowBytes(int width) { return ((width + 15) / 16) * 2; }

std::shared_ptr<gui::BitmapData> BitmapOf(HGDIOBJ handle) {
  const GdiObjectHandle* h = LiveHandle(handle);
  return h ? h->bitmap : nullptr;
}

std::shared_ptr<gui::BitmapData> FromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto data = std::make_shared<gui::BitmapData>();
  data->monochrome = image.depth() == 1;
  data->image = image.convertToFormat(QImage::Format_RGB32);
  return data;
}

}  // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT /*planes*/, UINT bits_per_pixel, const void* bits) {
  if (width <= 0 || height <= 0) return FALSE;
  const bool mono = bits_per_pixel == 1;
  auto data = gui::MakeBitmapData(width, height, mono);
  HGDIOBJ h = NewHandle(OBJ_BITMAP);
  h->bitmap = data;
  if (!Attach(h)) return FALSE;
  if (!bits) return TRUE;
  if (mono || bits_per_pixel == 32) {
    const DWORD bytes = static_cast<DWORD>(mono ? MonoRowBytes(width) * height : width * height * 4);
    SetBitmapBits(bytes, bits);
  } else if (bits_per_pixel == 24) {
    const auto* p = static_cast<const BYTE*>(bits);
    const int row = ((width * 3 + 1) / 2) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* px = p + y * row + x * 3;
        data->image.setPixel(x, y, qRgb(px[2], px[1], px[0]));
      }
  }
  return TRUE;
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) return FALSE;
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  if (width <= 0 || height <= 0) return FALSE;
  bool mono = false;
  if (dc && dc->GetSafeHdc() && !dc->IsPrinting()) {
    const CBitmap* current = dc->GetCurrentBitmap();
    const auto data = current ? BitmapOf(current->m_hObject) : nullptr;
    mono = data && data->monochrome;
  }
  HGDIOBJ h = NewHandle(OBJ_BITMAP);
  h->bitmap = gui::MakeBitmapData(width, height, mono);
  return Attach(h);
}

BOOL CBitmap::LoadBitmap(UINT resource_id) {
  auto data = FromImage(gui::FindBitmap(resource_id));
  if (!data) return FALSE;
  HGDIOBJ h = NewHandle(OBJ_BITMAP);
  h->bitmap = data;
  return Attach(h);
}

BOOL CBitmap::LoadBitmap(LPCSTR resource_name) {
  if (!resource_name) return FALSE;
  if (IS_INTRESOURCE(resource_name)) return LoadBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(resource_name)));
  auto data = FromImage(gui::FindBitmap(resource_name));
  if (!data) return FALSE;
  HGDIOBJ h = NewHandle(OBJ_BITMAP);
  h->bitmap = data;
  return Attach(h);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
  const auto data = BitmapOf(m_hObject);
  if (!data || !bitmap) return 0;
  *bitmap = BITMAP{};
  bitmap->bmWidth = data->image.width();
  bitmap->bmHeight = data->image.height();
  bitmap->bmBitsPixel = data->monochrome ? 1 : 32;
  bitmap->bmWidthBytes = data->monochrome ? MonoRowBytes(bitmap->bmWidth) : bitmap->bmWidth * 4;
  bitmap->bmPlanes = 1;
  return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const {
  const auto data = BitmapOf(m_hObject);
  return data ? CSize(data->image.width(), data->image.height()) : CSize();
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
  const auto data = BitmapOf(m_hObject);
  if (!data || !bits) return 0;
  QImage& image = data->image;
  const auto* p = static_cast<const BYTE*>(bits);
  DWORD used = 0;
  if (data->monochrome) {
    const int row = MonoRowBytes(image.width());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const DWORD at = static_cast<DWORD>(y * row + x / 8);
        if (at >= count) return used;
        const bool white = (p[at] >> (7 - x % 8)) & 1;
        image.setPixel(x, y, white ? 0xFFFFFFFFu : 0xFF000000u);
        used = at + 1;
      }
    return std::min<DWORD>(count, static_cast<DWORD>(row * image.height()));
  }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const DWORD at = static_cast<DWORD>((y * image.width() + x) * 4);
      if (at + 4 > count) return used;
      image.setPixel(x, y, qRgb(p[at + 2], p[at + 1], p[at]));
      used = at + 4;
    }
  return used;
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
  const auto data = BitmapOf(m_hObject);
  if (!data || !bits) return 0;
  const QImage& image = data->image;
  auto* p = static_cast<BYTE*>(bits);
  if (data->monochrome) {
    const int row = MonoRowBytes(image.width());
    const DWORD total = std::min<DWORD>(count, static_cast<DWORD>(row * image.height()));
    std::memset(p, 0, total);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const DWORD at = static_cast<DWORD>(y * row + x / 8);
        if (at >= total) return total;
        if (qGray(image.pixel(x, y)) >= 128) p[at] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    return total;
  }
  DWORD used = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const DWORD at = static_cast<DWORD>((y * image.width() + x) * 4);
      if (at + 4 > count) return used;
      const QRgb c = image.pixel(x, y);
      p[at] = static_cast<BYTE>(qBlue(c));
      p[at + 1] = static_cast<BYTE>(qGreen(c));
      p[at + 2] = static_cast<BYTE>(qRed(c));
      p[at + 3] = 0;
      used = at + 4;
    }
  return used;
}

CBitmap* CBitmap::FromHandle(HBITMAP handle) { return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }

// Regions.

namespace {

QRegion& RegionOf(HGDIOBJ handle) {
  static QRegion none;
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) {
    none = QRegion();
    return none;
  }
  return h->region;
}

int TypeOf(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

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
  if (!points || count < 3) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  HGDIOBJ h = NewHandle(OBJ_REGION);
  h->region = QRegion(polygon, fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return Attach(h);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
  if (!LiveHandle(m_hObject)) {
    CreateRectRgn(left, top, right, bottom);
    return;
  }
  RegionOf(m_hObject) = QRegion(RectOf(left, top, right, bottom));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !LiveHandle(a->m_hObject)) return ERROR;
  if (mode != RGN_COPY && (!b || !LiveHandle(b->m_hObject))) return ERROR;
  if (!LiveHandle(m_hObject)) CreateRectRgn(0, 0, 0, 0);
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
  const QRect box = region.boundingRect();
  *rect = region.isEmpty() ? RECT{} : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  return TypeOf(region);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  return LiveHandle(m_hObject) && RegionOf(m_hObject).contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL CRgn::RectInRegion(const RECT* rect) const {
  if (!LiveHandle(m_hObject) || !rect) return FALSE;
  return RegionOf(m_hObject).intersects(RectOf(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
  if (!other || !LiveHandle(m_hObject) || !LiveHandle(other->m_hObject)) return FALSE;
  return RegionOf(m_hObject) == RegionOf(other->m_hObject) ? TRUE : FALSE;
}

CRgn* CRgn::FromHandle(HRGN handle) { return dynamic_cast<CRgn*>(CGdiObject::FromHandle(handle)); }
