// Fonts: the LOGFONT behind the handle; the device context picks the face when it draws.

#include <cstring>

#include "gdi_handle.h"
#include "gui/dc.h"

using gui::NewHandle;

// Stores font descriptions behind handles, without looking up a face. All the creating methods end
// in this function, the point-size ones after turning tenths of a point into a height in logical
// units. The description is copied, so the caller's LOGFONT may go afterwards, and its face name
// is cut to fit with a terminator.
HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  HGDIOBJ h = NewHandle(OBJ_FONT);
  h->font = *font;
  h->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return h;
}

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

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
  // For the moment the height carries tenths of a point; CreatePointFontIndirect replaces it.
  font.lfHeight = point_size_tenths;
  font.lfWeight = FW_NORMAL;
  if (face_name) std::strncpy(font.lfFaceName, face_name, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONT scaled = *font;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // 720 is 72 points to the inch times ten: 100 tenths at 96 dpi give 9600 / 720, rounded to 13
  // pixels.
  POINT points[2] = {{0, 0}, {0, MulDiv(dpi, font->lfHeight, 720)}};
  // Converting two points and taking their distance cancels the DC's origin, which a single
  // converted point would include.
  if (dc) dc->DPtoLP(points, 2);
  // A negative lfHeight asks for the character height rather than the cell height; abs covers
  // mapping modes whose y axis points up.
  scaled.lfHeight = -std::abs(points[1].y - points[0].y);
  return CreateFontIndirect(&scaled);
}

int CFont::GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }

CFont* CFont::FromHandle(HFONT handle) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(handle)); }
