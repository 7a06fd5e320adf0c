/*
 * Converts between device-independent bitmaps in memory and QImage pictures, and draws such
 * bitmaps into a device context. GetDIBits goes from a bitmap handle's image to the caller's scan
 * lines, while gui::ImageFromDib goes the other way. StretchDIBits and SetDIBitsToDevice decode
 * with ImageFromDib, work out which image rows are meant and hand the result to Blit. A positive
 * biHeight means that the first row in memory is the bottom of the picture, whereas QImage rows
 * run from the top, so both directions flip rows. Rows in memory are padded to a multiple of four
 * bytes.
 */
#include "gui/dib.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_handle.h"

namespace {

// Counts the four-byte entries between header and pixels. Up to 8 bits, a biClrUsed of zero means
// a full table, so a 4-bit picture has 1 << 4 = 16 entries; above that, BI_BITFIELDS puts three
// masks there.
int ColorCount(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return header.biCompression == BI_BITFIELDS ? 3 : static_cast<int>(header.biClrUsed);
  return header.biClrUsed ? static_cast<int>(header.biClrUsed) : 1 << header.biBitCount;
}

// Draws the top-down image's part into the DC through a memory DC.
BOOL Blit(HDC dc, const QImage& image, int x, int y, int width, int height, int sx, int sy, int sw, int sh, DWORD rop) {
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap bitmap;
  if (!bitmap.CreateBitmap(image.width(), image.height(), 1, 32, nullptr)) return FALSE;
  // Four bytes per pixel leave no padding between rows, so the whole buffer can be copied into the
  // 32-bit bitmap in one call.
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  bitmap.SetBitmapBits(static_cast<DWORD>(pixels.sizeInBytes()), pixels.constBits());
  memory.SelectObject(&bitmap);
  return dc->StretchBlt(x, y, width, height, &memory, sx, sy, sw, sh, rop);
}

// The 16 colours of a 4-bit device, in the order of the standard palette.
constexpr std::array<RGBQUAD, 16> kStandardColors = {{
    {0, 0, 0, 0},
    {0, 0, 128, 0},
    {0, 128, 0, 0},
    {0, 128, 128, 0},
    {128, 0, 0, 0},
    {128, 0, 128, 0},
    {128, 128, 0, 0},
    {192, 192, 192, 0},
    {128, 128, 128, 0},
    {0, 0, 255, 0},
    {0, 255, 0, 0},
    {0, 255, 255, 0},
    {255, 0, 0, 0},
    {255, 0, 255, 0},
    {255, 255, 0, 0},
    {255, 255, 255, 0},
}};

// The 256 colours of an 8-bit picture: the 16 standard colours, then a 6 x 6 x 6 cube, then greys.
std::vector<RGBQUAD> EightBitColors() {
  std::vector<RGBQUAD> colors(kStandardColors.begin(), kStandardColors.end());
  // Blue runs fastest, so a cube colour has index 16 + 36r + 6g + b. The step of 51 spreads six
  // levels over 0 to 255.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colors.push_back({static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
  // The 16 + 216 entries so far leave room for 24 greys, from 8 to 238 in steps of 10.
  for (BYTE grey = 8; colors.size() < 256; grey = static_cast<BYTE>(grey + 10)) colors.push_back({grey, grey, grey, 0});
  return colors;
}

// Gives exactly 1 << depth colours for indexed depths, so an index always fits its pixel. Other
// depths get an empty table, which makes GetDIBits report zero colours.
std::vector<RGBQUAD> PaletteOf(int depth) {
  if (depth == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (depth == 4) return {kStandardColors.begin(), kStandardColors.end()};
  if (depth == 8) return EightBitColors();
  return {};
}

// Compares squared RGB distances. The strict comparison keeps the lowest index among equals: pure
// red is found at 9 among the standard colours, not at 196 in the cube.
int NearestColor(const std::vector<RGBQUAD>& palette, QRgb pixel) {
  int best = 0;
  long best_distance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = qRed(pixel) - palette[i].rgbRed, dg = qGreen(pixel) - palette[i].rgbGreen;
    const long db = qBlue(pixel) - palette[i].rgbBlue;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

// The caller sets biSize, biBitCount, biCompression and the sign of biHeight; the rest of the
// basic description is filled in here. With null bits only the header and colour table are written
// and the height is returned, so a caller can size its buffer first. The memory behind info must
// have room for the full table of the chosen depth.
int GetDIBits(HDC /*dc*/, HBITMAP bitmap, UINT start_scan, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  const GdiObjectHandle* handle = gui::LiveHandle(bitmap);
  if (!handle || !handle->bitmap || !info || usage != DIB_RGB_COLORS) return 0;
  const QImage& image = handle->bitmap->image;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  const int depth = h.biBitCount;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return 0;
  if (h.biCompression != BI_RGB) return 0;
  const int width = image.width(), height = image.height();
  // Read before biHeight is overwritten below, since the sign is the caller's choice of row order.
  const bool top_down = h.biHeight < 0;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
  // or 16 bytes.
  const int stride = ((width * depth + 31) / 32) * 4;
  h.biWidth = width;
  h.biHeight = top_down ? -height : height;
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(stride) * static_cast<DWORD>(height);
  const std::vector<RGBQUAD> palette = PaletteOf(depth);
  h.biClrUsed = static_cast<DWORD>(palette.size());
  h.biClrImportant = 0;
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize);
  std::copy(palette.begin(), palette.end(), table);
  if (!bits) return height;
  gui::EndPaintingOn(&image);
  // Also keeps the unsigned subtraction below from wrapping around.
  if (start_scan >= static_cast<UINT>(height)) return 0;
  const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start_scan));
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  auto* out = static_cast<BYTE*>(bits);
  for (int n = 0; n < count; ++n) {
    // Scan line numbers count from the bottom of a bottom-up picture.
    const int scan = static_cast<int>(start_scan) + n;
    const int y = top_down ? scan : height - 1 - scan;
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    // Indexed by n, not by scan: the first requested line lands at the start of the buffer
    // whatever start_scan is.
    BYTE* line = out + static_cast<std::size_t>(n) * stride;
    // Indexed pixels are ORed into the line, so it must start at zero. This also clears the
    // padding and the fourth byte of 32-bit pixels.
    std::memset(line, 0, static_cast<std::size_t>(stride));
    for (int x = 0; x < width; ++x) {
      const QRgb c = row[x];
      if (depth >= 24) {
        BYTE* p = line + x * (depth / 8);
        p[0] = static_cast<BYTE>(qBlue(c));
        p[1] = static_cast<BYTE>(qGreen(c));
        p[2] = static_cast<BYTE>(qRed(c));
        continue;
      }
      const int per_byte = 8 / depth;
      // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0, at
      // 1 bit x = 0 shifts by 7.
      const int shift = (per_byte - 1 - x % per_byte) * depth;
      line[x / per_byte] = static_cast<BYTE>(line[x / per_byte] | (NearestColor(palette, c) << shift));
    }
  }
  return count;
}

namespace gui {

// Finds the pixels that follow header and colour table in one block, or returns null when these
// two do not fit in size bytes.
const void* PackedDibBits(const BITMAPINFO* info, std::size_t size) {
  if (!info || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Counted in 64 bits before any pointer is made: a colour count from elsewhere may be anything.
  const std::uint64_t colors = h.biBitCount > 8 ? (h.biCompression == BI_BITFIELDS ? 3 : h.biClrUsed)
                                                : (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
  // A 40-byte header with 256 colours puts the pixels at 40 + 256 * 4 = 1064.
  const std::uint64_t offset = std::uint64_t{h.biSize} + colors * sizeof(RGBQUAD);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || offset > size) return nullptr;
  return reinterpret_cast<const BYTE*>(info) + offset;
}

// Returns a null image for a header it does not decode. The colour table or masks must follow the
// header at biSize, and bits must hold all rows of the padded length.
QImage ImageFromDib(const BITMAPINFO* info, const void* bits) {
  if (!info || !bits) return QImage();
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = h.biWidth, height = std::abs(h.biHeight), depth = h.biBitCount;
  // The limit also keeps the stride arithmetic within int: 30000 * 32 is only 960000 bits.
  if (width <= 0 || height <= 0 || width > 30000 || height > 30000) return QImage();
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (depth == 16 || depth == 32))) return QImage();
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return QImage();
  const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
  const int colors = depth <= 8 ? ColorCount(h) : 0;
  const auto* masks = reinterpret_cast<const DWORD*>(palette);
  // The second mask is green; 0x07E0 covers six bits, which marks the 5-6-5 layout. The masks are
  // read only under BI_BITFIELDS, because otherwise none need be present.
  const bool fields565 = h.biCompression == BI_BITFIELDS && depth == 16 && masks[1] == 0x07E0;
  const int stride = ((width * depth + 31) / 32) * 4;
  const auto* data = static_cast<const BYTE*>(bits);
  QImage image(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    const BYTE* line = data + static_cast<std::size_t>(row) * stride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(h.biHeight < 0 ? row : height - 1 - row));
    for (int x = 0; x < width; ++x) {
      QRgb c = 0;
      if (depth <= 8) {
        const int per_byte = 8 / depth;
        const int shift = (per_byte - 1 - x % per_byte) * depth;
        const int index = (line[x / per_byte] >> shift) & ((1 << depth) - 1);
        // An index beyond a shortened colour table becomes black instead of reading past the
        // table.
        const RGBQUAD q = index < colors ? palette[index] : RGBQUAD{};
        c = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
      } else if (depth == 16) {
        // The low byte comes first. Each field is then scaled to 0 to 255, so 0x7C00 in 5-5-5
        // gives red 31 * 255 / 31 = 255.
        const int v = line[x * 2] | (line[x * 2 + 1] << 8);
        if (fields565)
          c = qRgb(((v >> 11) & 0x1F) * 255 / 31, ((v >> 5) & 0x3F) * 255 / 63, (v & 0x1F) * 255 / 31);
        else
          c = qRgb(((v >> 10) & 0x1F) * 255 / 31, ((v >> 5) & 0x1F) * 255 / 31, (v & 0x1F) * 255 / 31);
      } else {
        const BYTE* p = line + x * (depth / 8);
        c = qRgb(p[2], p[1], p[0]);
      }
      out[x] = c;
    }
  }
  return image;
}

}  // namespace gui

// Converts the source rectangle to top-down rows before drawing. In a bottom-up picture 100 rows
// high, y_source 10 with source_height 20 starts at image row 100 - 10 - 20 = 70.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int x_source, int y_source, int source_width,
                  int source_height, const void* bits, const BITMAPINFO* info, UINT /*usage*/, DWORD rop) {
  if (!dc) return 0;
  const QImage image = gui::ImageFromDib(info, bits);
  // A null info also ends here, as ImageFromDib gives a null image for it; info can be read
  // afterwards.
  if (image.isNull()) return 0;
  // A bottom-up picture counts its source rows from the bottom.
  const int top = info->bmiHeader.biHeight < 0 ? y_source : image.height() - y_source - source_height;
  if (!Blit(dc, image, x, y, width, height, x_source, top, source_width, source_height, rop)) return 0;
  return std::abs(source_height);
}

// Here bits holds only a band of the picture: lines scans, the first being number start_scan. The
// part of the band inside the requested source rows is drawn unscaled, and on success the full
// number of lines is returned, even if some were clipped.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int x_source, int y_source, UINT start_scan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT /*usage*/) {
  if (!dc || !info || lines == 0) return 0;
  BITMAPINFOHEADER band_header = info->bmiHeader;
  const bool top_down = band_header.biHeight < 0;
  // The height becomes that of the band, so that decoding reads no rows beyond it; the sign keeps
  // the row order.
  band_header.biHeight = top_down ? -static_cast<LONG>(lines) : static_cast<LONG>(lines);
  // The band shares the caller's colour table: decode it with a header that points at the same table.
  std::vector<BYTE> band_info(info->bmiHeader.biSize + ColorCount(info->bmiHeader) * sizeof(RGBQUAD));
  std::memcpy(band_info.data(), info, band_info.size());
  // Must follow the copy above, which brings in the caller's original height.
  std::memcpy(band_info.data(), &band_header, sizeof(band_header));
  const QImage band = gui::ImageFromDib(reinterpret_cast<const BITMAPINFO*>(band_info.data()), bits);
  if (band.isNull()) return 0;
  const int h = static_cast<int>(height), first = static_cast<int>(start_scan), count = static_cast<int>(lines);
  // Overlap of two half-open ranges of scan numbers: a band of 10 to 20 and a request for 0 to 15
  // leave 10 to 15.
  const int low = std::max(first, y_source), high = std::min(first + count, y_source + h);
  if (low >= high) return 0;
  int band_row, target_row;
  if (top_down) {
    band_row = low - first;
    target_row = y + low - y_source;
  } else {
    // Picture rows counted from the bottom: the highest row of the range is the band's topmost drawn.
    band_row = first + count - high;
    // With those numbers and a bottom-up picture, band_row is 10 + 10 - 15 = 5 and target_row is
    // y, as scan 14 is the top row requested.
    target_row = y + y_source + h - high;
  }
  const int n = high - low;
  if (!Blit(dc, band, x, target_row, static_cast<int>(width), n, x_source, band_row, static_cast<int>(width), n,
            SRCCOPY))
    return 0;
  return count;
}
