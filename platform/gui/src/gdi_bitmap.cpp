// Bitmaps: pixels shared with the memory DCs that select them; monochrome ones hold black and white only.

#include <QImage>
#include <algorithm>
#include <cstring>

#include "gdi_handle.h"
#include "gui/dc.h"
#include "gui/resources.h"

using gui::LiveHandle;
using gui::NewHandle;

// Creates bitmaps blank, from packed bits or from resources, and copies their pixels in and out as
// bytes. Each creating method puts a BitmapData into a new handle and attaches it; the others
// reach the pixels again through BitmapOf, which yields nothing for a stale handle. Pixels are
// held as 32-bit RGB whatever the depth asked for, so the monochrome flag alone decides whether
// the byte formats use 1 or 32 bits a pixel.
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace gui {

// Sizes below 1 become 1, since a QImage without width or height is null and could not be filled
// or painted on. The fill is needed because a new QImage starts with undefined pixels.
std::shared_ptr<BitmapData> MakeBitmapData(int width, int height, bool monochrome) {
  auto data = std::make_shared<BitmapData>();
  data->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  data->image.fill(Qt::black);
  data->monochrome = monochrome;
  return data;
}

}  // namespace gui

namespace {

// Monochrome rows are padded to whole 16-bit words: 16 pixels take 2 bytes, 17 take (32 / 16) * 2
// = 4.
int MonoRowBytes(int width) { return ((width + 15) / 16) * 2; }

std::shared_ptr<gui::BitmapData> BitmapOf(HGDIOBJ handle) {
  const GdiObjectHandle* h = LiveHandle(handle);
  return h ? h->bitmap : nullptr;
}

std::shared_ptr<gui::BitmapData> FromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto data = std::make_shared<gui::BitmapData>();
  // Read from the source image, because after the conversion below every image is 32 bits deep.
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
  // The handle and the local pointer share one BitmapData, so the 24-bit loop below writes
  // straight into the attached bitmap.
  h->bitmap = data;
  if (!Attach(h)) return FALSE;
  if (!bits) return TRUE;
  if (mono || bits_per_pixel == 32) {
    // The byte count is worked out from the size, so the caller's buffer must hold every row in
    // full, padding included.
    const DWORD bytes = static_cast<DWORD>(mono ? MonoRowBytes(width) * height : width * height * 4);
    SetBitmapBits(bytes, bits);
  } else if (bits_per_pixel == 24) {
    const auto* p = static_cast<const BYTE*>(bits);
    // 24-bit rows are padded to an even length: 3 pixels are 9 bytes and take 10.
    const int row = ((width * 3 + 1) / 2) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The bytes of a pixel lie blue, green, red, hence the reversed indexes in qRgb.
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
  // Monochrome only when the DC currently holds a monochrome bitmap; without a DC, or for a
  // printing one, the result is a colour bitmap.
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
  // A resource number may come packed in the pointer itself; it must be told apart before the
  // pointer is read as a string.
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
  // Only 1 and 32 are reported: a bitmap created from 24-bit data answers 32, which is also the
  // layout GetBitmapBits delivers.
  bitmap->bmBitsPixel = data->monochrome ? 1 : 32;
  bitmap->bmWidthBytes = data->monochrome ? MonoRowBytes(bitmap->bmWidth) : bitmap->bmWidth * 4;
  bitmap->bmPlanes = 1;
  return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const {
  const auto data = BitmapOf(m_hObject);
  return data ? CSize(data->image.width(), data->image.height()) : CSize();
}

// Copies whole pixels until the bytes or the image run out and returns the bytes used. With count
// 10 a colour bitmap gets two pixels and the result is 8.
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
  const auto data = BitmapOf(m_hObject);
  if (!data || !bits) return 0;
  // A painter still open on this image has to end before its pixels are changed directly.
  gui::EndPaintingOn(&data->image);
  QImage& image = data->image;
  const auto* p = static_cast<const BYTE*>(bits);
  DWORD used = 0;
  if (data->monochrome) {
    const int row = MonoRowBytes(image.width());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const DWORD at = static_cast<DWORD>(y * row + x / 8);
        if (at >= count) return used;
        // The leftmost pixel is the highest bit of its byte: x = 0 reads bit 7, x = 9 reads bit 6
        // of the second byte.
        const bool white = (p[at] >> (7 - x % 8)) & 1;
        image.setPixel(x, y, white ? 0xFFFFFFFFu : 0xFF000000u);
        used = at + 1;
      }
    // The padding at the end of the last row counts as used, though no pixel comes from it.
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
    // The loop only sets bits for white pixels, so black pixels and row padding rely on this
    // clearing.
    std::memset(p, 0, total);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const DWORD at = static_cast<DWORD>(y * row + x / 8);
        if (at >= total) return total;
        // Pixels of a monochrome bitmap are 32-bit values too; the grey level 128 divides black
        // from white.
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

// The cast gives nullptr when the handle belongs to another kind of object.
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }
