#pragma once
// Device-independent bitmaps: pictures kept as a header, a colour table and rows of pixels (bottom row
// first unless the height is negative), drawn into a DC as GDI does.

#include <cstddef>

#include "gui/api.h"
#include "gui/dc.h"

class QImage;

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr int GDI_ERROR = -1;

struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Answers the number of scan lines drawn, 0 when the picture cannot be read.
GUI_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int x_source, int y_source, int source_width,
                          int source_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// The source point is the picture's lower-left corner for a bottom-up picture; the bits hold the rows
// start_scan ... start_scan + lines - 1.
GUI_API int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int x_source, int y_source,
                              UINT start_scan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// The rows start_scan ... start_scan + lines - 1 of the bitmap (counted from the bottom for a positive
// height) in the depth and row order of the info header, 1, 4, 8, 24 or 32 bits without compression; a
// picture of 8 bits or fewer gets its colour table in info (the 16 standard colours for 4 bits, each
// pixel the nearest of them). With null bits only the header is completed (size of the image, colours).
// Answers the number of rows copied (with null bits: the height), 0 for what cannot be had. The DC only
// names the device.
GUI_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start_scan, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

namespace gui {

// The picture top row first; a null image for what cannot be read (compressed rows, unknown depths).
GUI_API QImage ImageFromDib(const BITMAPINFO* info, const void* bits);
// Where the rows of a packed picture (header, colour table, rows in a block of size bytes) begin; null when
// its header or colour table does not lie inside the block.
GUI_API const void* PackedDibBits(const BITMAPINFO* info, std::size_t size);

}  // namespace gui
