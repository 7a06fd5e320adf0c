// Pens: a style, a width and a colour behind the handle, as LOGPEN keeps them.

#include "gdi_handle.h"

using gui::NewHandle;

// Keeps a pen as a LOGPEN behind a handle; CPen's methods all create through this function and
// attach the result.
HPEN CreatePen(int style, int width, COLORREF color) {
  HGDIOBJ h = NewHandle(OBJ_PEN);
  h->pen.lopnStyle = static_cast<UINT>(style);
  // LOGPEN holds its width in a POINT, of which only x counts.
  h->pen.lopnWidth.x = width;
  h->pen.lopnColor = color;
  return h;
}

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return FALSE;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), pen); }

// Gives nullptr for a live handle that is not a pen.
CPen* CPen::FromHandle(HPEN handle) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(handle)); }
