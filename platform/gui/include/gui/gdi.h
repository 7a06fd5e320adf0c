#pragma once
// The drawing objects of the device context: pens, brushes, fonts, bitmaps and regions behind the opaque
// handles of framework/gdi_types.h. An object owns its handle and deletes it with itself; stock objects
// are never deleted. FromHandle answers the object of a handle (a lasting stand-in for a handle made
// without one), nullptr for a handle that no longer exists.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "gui/api.h"

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr int PS_STYLE_MASK = 0x0F;

inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = BS_NULL;
inline constexpr int BS_HATCHED = 2;
inline constexpr int BS_PATTERN = 3;

inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_REGULAR = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

inline constexpr int OBJ_PEN = 1;
inline constexpr int OBJ_BRUSH = 2;
inline constexpr int OBJ_FONT = 6;
inline constexpr int OBJ_BITMAP = 7;
inline constexpr int OBJ_REGION = 8;

// CombineRgn modes and results.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  UINT_PTR lbHatch = 0;
};

// The bitmap's description; bmBits is not filled (GetBitmapBits copies the pixels).
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

class CDC;
class QImage;

class GUI_API CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }

  static CGdiObject* FromHandle(HGDIOBJ handle);
  // Deletes the handle (a stock object stays); the object is empty afterwards.
  BOOL DeleteObject();
  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  // OBJ_PEN ... OBJ_REGION, 0 for an empty object.
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
};

class GUI_API CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* pen);
  int GetLogPen(LOGPEN* pen) const;
  static CPen* FromHandle(HPEN handle);
  operator HPEN() const { return m_hObject; }
};

class GUI_API CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  CBrush(int hatch, COLORREF color);
  explicit CBrush(const class CBitmap* pattern);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  // The pattern is copied; a monochrome pattern draws in the text and background colours.
  BOOL CreatePatternBrush(const class CBitmap* pattern);
  BOOL CreateSysColorBrush(int index);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  int GetLogBrush(LOGBRUSH* brush) const;
  static CBrush* FromHandle(HBRUSH handle);
  operator HBRUSH() const { return m_hObject; }
};

// Face names map to the fonts that are installed: "Arial" and "MS Sans Serif" to Liberation Sans,
// "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono. A negative height is the
// character height, a positive one the cell height, both in logical units of the DC that draws.
class GUI_API CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  CFont() = default;
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
                  BYTE pitch_and_family, LPCSTR face_name);
  BOOL CreateFontIndirect(const LOGFONT* font);
  // Tenths of a point; the height is converted through the DC's vertical resolution (96 dpi without one).
  BOOL CreatePointFont(int point_size_tenths, LPCSTR face_name, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* font) const;
  static CFont* FromHandle(HFONT handle);
  operator HFONT() const { return m_hObject; }
};

class GUI_API CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  CBitmap() = default;
  // One bit a pixel makes a monochrome bitmap, more a colour one; bits (rows padded to 16 bits, as the
  // original does) may be null for a cleared bitmap.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
  BOOL CreateBitmapIndirect(const BITMAP* bitmap);
  // Colour for a window or memory DC holding a colour bitmap, monochrome for an empty memory DC.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // From the registry that each deliverable fills at load (gui::RegisterBitmap), in the order of the
  // module state: the current deliverable's own first, then the program's.
  BOOL LoadBitmap(UINT resource_id);
  BOOL LoadBitmap(LPCSTR resource_name);
  int GetBitmap(BITMAP* bitmap) const;
  CSize GetBitmapDimension() const;
  // 32-bit pixels 0x00RRGGBB row by row for colour bitmaps, rows of bits padded to 16 bits for
  // monochrome ones; both answer the bytes copied.
  DWORD SetBitmapBits(DWORD count, const void* bits);
  DWORD GetBitmapBits(DWORD count, void* bits) const;
  static CBitmap* FromHandle(HBITMAP handle);
  operator HBITMAP() const { return m_hObject; }
};

// Regions are in device units.
class GUI_API CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  CRgn() = default;
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fill_mode);
  void SetRectRgn(int left, int top, int right, int bottom);
  void SetRectRgn(const RECT* rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
  // This region becomes a combined with b; answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int CopyRgn(const CRgn* source);
  int OffsetRgn(int dx, int dy);
  int GetRgnBox(RECT* rect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(const RECT* rect) const;
  BOOL EqualRgn(const CRgn* other) const;
  static CRgn* FromHandle(HRGN handle);
  operator HRGN() const { return m_hObject; }
};

GUI_API HGDIOBJ GetStockObject(int index);
GUI_API BOOL DeleteObject(HGDIOBJ handle);
// OBJ_PEN ... OBJ_REGION, 0 for a handle that does not exist.
GUI_API DWORD GetObjectType(HGDIOBJ handle);
// Fills the LOGPEN, LOGBRUSH, LOGFONT or BITMAP of the handle; answers the bytes written.
GUI_API int GetObject(HGDIOBJ handle, int size, void* buffer);
GUI_API HPEN CreatePen(int style, int width, COLORREF color);
GUI_API HBRUSH CreateSolidBrush(COLORREF color);
GUI_API HFONT CreateFontIndirect(const LOGFONT* font);
