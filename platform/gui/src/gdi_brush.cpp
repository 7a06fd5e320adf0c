// Brushes: solid, hatched or patterned with a bitmap (whose pixels the brush shares).

#include "gdi_handle.h"
#include "gui/system_metrics.h"

using gui::LiveHandle;
using gui::NewHandle;

// Builds brushes as a LOGBRUSH behind a new handle, with a separate bitmap for patterns. The free
// function makes a solid brush nobody owns yet; the CBrush methods attach what they make, which
// replaces the brush held before. Arguments are checked before a handle is made, so a refused call
// leaves the current brush in place.
HBRUSH CreateSolidBrush(COLORREF color) {
  HGDIOBJ h = NewHandle(OBJ_BRUSH);
  h->brush.lbColor = color;
  return h;
}

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
// A constructor cannot report failure: with a hatch outside the range the brush simply has no
// handle.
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
  gui::EndPaintingOn(&source->bitmap->image);  // the brush keeps the pixels as they are now
  // Copying the QImage shares its pixels until one side changes, then Qt separates them. Later
  // drawing on the bitmap therefore leaves the brush's pattern alone.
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
      // Attaches the shared stock brush, which this object does not own and will not free.
      return CreateStockObject(NULL_BRUSH);
    default:
      return FALSE;
  }
}

int CBrush::GetLogBrush(LOGBRUSH* brush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), brush); }

CBrush* CBrush::FromHandle(HBRUSH handle) { return dynamic_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
