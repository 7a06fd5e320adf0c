#pragma once
// The device context: GDI's drawing interface over Qt. A DC draws into an image (a window's surface, a
// bitmap selected into a memory DC) or onto a printer page. It follows GDI where callers can tell:
// COLORREF 0x00BBGGRR, fills exclude the right and bottom edges, LineTo leaves its end point, Rectangle
// keeps its pen inside the bounds, pies take their boundary points counter-clockwise, and texts are
// Windows-1252 bytes. Coordinates are logical and pass through the mapping mode; regions are in device
// units. HDC is the DC object itself.

#include <memory>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "gui/api.h"
#include "gui/gdi.h"

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Binary raster operations of SetROP2.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations of BitBlt, StretchBlt and PatBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

inline constexpr UINT FLOODFILLBORDER = 0;
inline constexpr UINT FLOODFILLSURFACE = 1;

inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// GetDeviceCaps indexes.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int RASTERCAPS = 38;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_FLOODFILL = 0x1000;
inline constexpr int RC_STRETCHDIB = 0x2000;

// DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = 0x0003;
inline constexpr UINT BDR_INNER = 0x000C;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
inline constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

inline constexpr int SP_ERROR = -1;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A document of a printer DC. lpszOutput names a PDF file to write instead of the printer.
struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  LPCSTR lpszDocName = nullptr;
  LPCSTR lpszOutput = nullptr;
  LPCSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

class CPalette;

namespace gui {
struct DcState;
class DcTarget;
}  // namespace gui

class GUI_API CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC();
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // This object once it has a device, else nullptr; m_hAttribDC is the same.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  static CDC* FromHandle(HDC dc) { return dc; }

  // A memory DC: an empty monochrome 1 x 1 bitmap until a bitmap is selected.
  BOOL CreateCompatibleDC(CDC* dc);
  // "DISPLAY" gives a 96-dpi screen DC; any other device names a printer ("PDF" or a Qt printer name).
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data);
  BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data);
  BOOL DeleteDC();
  // Takes over the device of a DC made by CreateDC, CreateCompatibleDC or a print dialog; that DC is
  // deleted when it was made on the heap by this layer. Detach hands the device out as such a DC.
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL IsPrinting() const;

  // Each answers the object selected before (nullptr when it no longer exists).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  virtual CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Answers the region type, as SelectClipRgn does.
  int SelectObject(CRgn* region);
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ handle);
  CGdiObject* SelectStockObject(int index);
  // Palettes change no colour here (true-colour devices); these answer as such a device does.
  CPalette* SelectPalette(CPalette* palette, BOOL force_background);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Answers the level (from 1), 0 on failure; a negative level counts back from the latest.
  int SaveDC();
  BOOL RestoreDC(int saved);

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  int SetROP2(int mode);
  int GetROP2() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  CPoint GetBrushOrg() const;

  // Mapping modes.
  int SetMapMode(int mode);
  int GetMapMode() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint GetWindowOrg() const;
  CPoint OffsetWindowOrg(int dx, int dy);
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
  CSize GetWindowExt() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int dx, int dy);
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
  CSize GetViewportExt() const;
  CSize ScaleViewportExt(int x_num, int x_denom, int y_num, int y_denom);
  CSize ScaleWindowExt(int x_num, int x_denom, int y_num, int y_denom);
  void LPtoDP(POINT* points, int count = 1) const;
  void LPtoDP(RECT* rect) const;
  // Sizes convert without the origins and keep their sign.
  void LPtoDP(SIZE* size) const;
  void DPtoLP(POINT* points, int count = 1) const;
  void DPtoLP(RECT* rect) const;
  void DPtoLP(SIZE* size) const;
  // HIMETRIC (0.01 mm) to device units and back, as for OLE sizes.
  void HIMETRICtoDP(SIZE* size) const;
  void DPtoHIMETRIC(SIZE* size) const;

  // Lines and shapes. The pen outlines, the brush fills.
  CPoint GetCurrentPosition() const;
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL PolylineTo(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const int* counts, int polygon_count);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int left, int top, int right, int bottom, int corner_width, int corner_height);
  BOOL RoundRect(const RECT* rect, POINT corner) {
    return RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  // The arc runs counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(const RECT* rect, POINT start, POINT end) {
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(const RECT* rect, POINT start, POINT end) {
    return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Chord(const RECT* rect, POINT start, POINT end) {
    return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }

  // Fills and frames.
  void FillRect(const RECT* rect, CBrush* brush);
  // Leaves the background colour set to the colour, as the framework's always has.
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const RECT* rect, CBrush* brush);
  void InvertRect(const RECT* rect);
  void Draw3dRect(const RECT* rect, COLORREF top_left, COLORREF bottom_right);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
  // A dotted XOR frame: drawing it twice restores what was there.
  void DrawFocusRect(const RECT* rect);
  // With BF_ADJUST the rectangle shrinks to what the edge leaves inside.
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL InvertRgn(CRgn* region);
  BOOL PaintRgn(CRgn* region);
  // With FLOODFILLBORDER the fill runs up to the colour, with FLOODFILLSURFACE over it.
  BOOL FloodFill(int x, int y, COLORREF border);
  BOOL ExtFloodFill(int x, int y, COLORREF color, UINT fill_type);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color);
  // CLR_INVALID outside the device or the clipping region.
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

  // Block transfers; the source is a DC that draws into an image.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int x_source, int y_source, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int x_source, int y_source, int source_width,
                  int source_height, DWORD rop);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  // The icon at its own size, its transparent pixels leaving the background (gui/resources.h).
  BOOL DrawIcon(int x, int y, struct IconHandle* icon);
  // Moves the pixels of the scroll rectangle (all of the DC without one) inside the clip rectangle and
  // answers the area uncovered in update_region and update_rect.
  BOOL ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* update_region, RECT* update_rect);

  // Clipping; the answers are region types.
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT* rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(const RECT* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  // A null region removes the clipping (a paint DC keeps its update area).
  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int OffsetClipRgn(int dx, int dy);
  int GetClipBox(RECT* rect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
  BOOL RectVisible(const RECT* rect) const;

  // Text, Windows-1252 bytes; a count of -1 takes the text up to its terminating zero.
  BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  // widths, when given, hold the advance of each character in logical units.
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* widths);
  // Answers the height of the text drawn (or measured with DT_CALCRECT, which also sets the rectangle).
  int DrawText(LPCSTR text, int count, RECT* rect, UINT format);
  int DrawText(const CString& text, RECT* rect, UINT format);
  CSize GetTextExtent(LPCSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  CSize GetOutputTextExtent(LPCSTR text, int count) const;
  CSize GetOutputTextExtent(const CString& text) const;
  // Tab stops in logical units from the start; none given means every 8 average characters.
  CSize GetTabbedTextExtent(LPCSTR text, int count, int tab_count, const int* tab_stops) const;
  CSize GetTabbedTextExtent(const CString& text, int tab_count, const int* tab_stops) const;
  CSize TabbedTextOut(int x, int y, LPCSTR text, int count, int tab_count, const int* tab_stops, int tab_origin);
  CSize TabbedTextOut(int x, int y, const CString& text, int tab_count, const int* tab_stops, int tab_origin);
  // How many characters fit into max_extent; widths (when given) take the extents of the first fits.
  BOOL GetTextExtentExPoint(LPCSTR text, int count, int max_extent, int* fit, int* widths, SIZE* size) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  BOOL GetOutputTextMetrics(TEXTMETRIC* metrics) const;
  BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
  int GetTextFace(int count, LPSTR face) const;
  int GetTextFace(CString& face) const;

  int GetDeviceCaps(int index) const;

  // Printing; a document's pages are StartPage ... EndPage pairs between StartDoc and EndDoc. Each
  // answers a positive number, SP_ERROR on failure.
  int StartDoc(LPDOCINFO document);
  int StartDoc(LPCSTR document_name);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

  // The layer's own: the device and drawing state behind the DC.
  gui::DcState& State() const { return *state_; }

 protected:
  // Puts the DC onto a device (nullptr makes it empty).
  void Bind(std::unique_ptr<gui::DcTarget> target);

 private:
  friend struct gui::DcState;
  std::unique_ptr<gui::DcState> state_;
};

// The functions of the drawing interface over the DC's handle.
GUI_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
GUI_API HDC CreateCompatibleDC(HDC dc);
GUI_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data);
GUI_API HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data);
// Deletes a DC made on the heap by this layer; FALSE for any other.
GUI_API BOOL DeleteDC(HDC dc);
GUI_API int GetDeviceCaps(HDC dc, int index);
GUI_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
GUI_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
GUI_API BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
GUI_API int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
GUI_API COLORREF SetTextColor(HDC dc, COLORREF color);
GUI_API COLORREF SetBkColor(HDC dc, COLORREF color);
GUI_API int SetBkMode(HDC dc, int mode);
GUI_API BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
GUI_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Points per inch to a height for CreateFont at the DC's vertical resolution, as MulDiv(pt, dpi, 72).
GUI_API int MulDiv(int number, int numerator, int denominator);
