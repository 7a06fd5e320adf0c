/*
 * Provides the Windows clipboard calls for text and pictures on top of Qt's system clipboard. A
 * caller opens the clipboard, empties, sets or reads it, then closes it; setting, reading and
 * emptying fail while it is closed. What is set goes into the shared ClipboardState and is then
 * published as one piece of mime data. A read returns the stored handle while the system still
 * holds what was published here, and otherwise converts the system's data into a block or bitmap
 * that the state keeps and frees.
 */
#include "gui_display/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "gui/dc.h"
#include "gui/dib.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_display/application.h"
#include "win/codepage.h"

namespace {

// The blocks are raw handles that need GlobalFree before they are replaced, while the bitmaps are
// freed by their unique_ptr.
struct ClipboardState {
  bool open = false;
  HWND owner = 0;
  // What this process put there: the text as given (Windows-1252) and the Unicode text it became.
  bool has_text = false;
  std::string text;
  QString written;
  HGLOBAL text_block = nullptr;  // the block handed over, owned by the clipboard
  HGLOBAL oem_block = nullptr;
  HGLOBAL read_block = nullptr;     // a block made for GetClipboardData
  std::unique_ptr<CBitmap> bitmap;  // a copy of the bitmap handed over
  HGLOBAL dib_block = nullptr;      // the picture block handed over, owned by the clipboard
  std::unique_ptr<CBitmap> read_bitmap;
  HGLOBAL read_dib = nullptr;
  const QMimeData* published = nullptr;  // what this process last put on the system clipboard
  const QMimeData* read_from = nullptr;  // what read_bitmap and read_dib were made of
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// A picture read before came from what the system holds now.
void ForgetStaleReads(const QMimeData* mime) {
  ClipboardState& state = State();
  // The same source object keeps its converted picture, so repeated reads return the same handle.
  if (state.read_from == mime) return;
  state.read_bitmap.reset();
  if (state.read_dib) GlobalFree(state.read_dib);
  state.read_dib = nullptr;
  state.read_from = mime;
}

QClipboard* System() {
  gui::EnsureApplication();
  return QGuiApplication::clipboard();
}

void Free(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

// The clipboard of the system holds Unicode text with line feeds; here texts hold CR LF.
QString ToSystem(const std::string& ansi) {
  // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR or one at
  // the very end stays.
  std::string text;
  text.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i)
    if (!(ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')) text += ansi[i];
  return QString::fromStdString(win::AnsiToUtf8(text));
}

// An LF without a CR before it gains one: "a\nb" becomes "a\r\nb", and an existing CR LF is not
// doubled.
std::string FromSystem(const QString& unicode) {
  const std::string bytes = win::Utf8ToAnsi(unicode.toStdString());
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  return text;
}

// The block's size bounds the search for the terminator, so an unterminated block is read to its
// end and no further. A handle that cannot be locked gives an empty string.
std::string BlockText(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return {};
  const std::string text(bytes, strnlen(bytes, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

HGLOBAL MakeBlock(const std::string& text) {
  // GHND zeroes the block, so the extra byte is already the terminator: "abc" takes 4 bytes and 3
  // are copied.
  const HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), text.data(), text.size());
  GlobalUnlock(block);
  return block;
}

// Reaches the pixels by selecting the bitmap into a temporary DC. The deep copy lets the image
// outlive that DC; failure gives a null image.
QImage ImageOfBitmap(HBITMAP handle) {
  CBitmap* bitmap = CBitmap::FromHandle(handle);
  if (!bitmap) return {};
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return {};
  CBitmap* old = dc.SelectObject(bitmap);
  const QImage* image = gui::ImageOf(&dc);
  QImage copy = image ? image->copy() : QImage();
  if (old) dc.SelectObject(old);
  return copy;
}

std::unique_ptr<CBitmap> BitmapOfImage(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateBitmap(image.width(), image.height(), 1, 32, nullptr)) return nullptr;
  std::vector<DWORD> pixels;
  pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Format_RGB32 holds 0xFF in the top byte, so 0xFF102030 is stored as 0x00102030.
    for (int x = 0; x < image.width(); ++x) pixels.push_back(line[x] & 0x00FFFFFFu);
  }
  bitmap->SetBitmapBits(static_cast<DWORD>(pixels.size() * sizeof(DWORD)), pixels.data());
  return bitmap;
}

// A packed picture block: its header, colour table and rows must lie inside the block. The sizes are
// another program's: each is bounded before a product of them is taken.
QImage ImageOfDib(HGLOBAL block) {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  if (!bytes) return {};
  QImage image;
  const std::size_t size = GlobalSize(block);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
  constexpr std::int64_t kLargestSide = 30000;  // as the picture reader takes
  // The size test comes first, as the header may be read only when the block can hold it. Other
  // header sizes and compressed pictures give a null image.
  if (size >= sizeof(BITMAPINFOHEADER) && info->bmiHeader.biSize == sizeof(BITMAPINFOHEADER) &&
      info->bmiHeader.biCompression == BI_RGB) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height means top row first. It is widened before the negation because the
    // smallest 32-bit value has no positive 32-bit counterpart.
    const std::int64_t width = h.biWidth, height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
    const bool depth = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
                       h.biBitCount == 16 || h.biBitCount == 32;
    const auto* bits = static_cast<const BYTE*>(gui::PackedDibBits(info, size));
    if (bits && depth && width > 0 && width <= kLargestSide && height > 0 && height <= kLargestSide) {
      // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, times
      // 4 is 16 bytes. The limits on both sides keep the product below 4 thousand million.
      const std::uint64_t stride = static_cast<std::uint64_t>((width * h.biBitCount + 31) / 32 * 4);
      if (stride * static_cast<std::uint64_t>(height) <= size - static_cast<std::size_t>(bits - bytes))
        image = gui::ImageFromDib(info, bits);
    }
  }
  GlobalUnlock(block);
  return image;
}

// A packed 24-bit picture block, bottom row first, as CF_DIB hands pictures out.
HGLOBAL DibOfImage(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  // A width of 3 has 9 bytes of colour and a stride of (72 + 31) / 32 * 4 = 12. The 3 padding
  // bytes stay zero from GHND.
  const std::size_t stride = (static_cast<std::size_t>(image.width()) * 24 + 31) / 32 * 4;
  const std::size_t rows = stride * static_cast<std::size_t>(image.height());
  const HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + rows);
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER header;
  header.biWidth = image.width();
  header.biHeight = image.height();
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(rows);
  std::memcpy(bytes, &header, sizeof header);
  BYTE* out = bytes + sizeof header;
  // A positive height in the header means bottom row first, so the last image row is written
  // directly after the header. Pixels are stored as blue, green, red.
  for (int y = image.height() - 1; y >= 0; --y, out += stride) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out[3 * x] = static_cast<BYTE>(qBlue(line[x]));
      out[3 * x + 1] = static_cast<BYTE>(qGreen(line[x]));
      out[3 * x + 2] = static_cast<BYTE>(qRed(line[x]));
    }
  }
  GlobalUnlock(block);
  return block;
}

// What this process holds goes to the system clipboard as one piece: the text and the picture.
void Publish() {
  ClipboardState& state = State();
  // Setting mime data replaces all that the system clipboard held, so text set earlier must be
  // sent again along with a new picture, and the reverse.
  auto data = std::make_unique<QMimeData>();
  if (state.has_text) data->setText(state.written);
  QImage image;
  if (state.bitmap) image = ImageOfBitmap(static_cast<HBITMAP>(*state.bitmap));
  if (image.isNull() && state.dib_block) image = ImageOfDib(state.dib_block);
  if (!image.isNull()) data->setImageData(image);
  state.published = data.get();
  System()->setMimeData(data.release());  // the clipboard takes the data
}

// Our text is still what the system holds: nobody else has written since.
// The picture this process handed over is still what the system holds.
bool OurPictureStillThere() {
  const ClipboardState& state = State();
  return state.published && System()->mimeData() == state.published;
}

// Text is compared by content, the picture by object address. Identical text written by another
// program therefore counts as this process's own.
bool OursStillThere() {
  const ClipboardState& state = State();
  return state.has_text && System()->text() == state.written;
}

}  // namespace

BOOL OpenClipboard(HWND window) {
  ClipboardState& state = State();
  // The same window may open it again, but opens are not counted: one CloseClipboard ends them.
  if (state.open && state.owner != window) return FALSE;
  state.open = true;
  state.owner = window;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& state = State();
  if (!state.open) return FALSE;
  state.open = false;
  state.owner = 0;
  return TRUE;
}

HWND GetOpenClipboardWindow() { return State().open ? State().owner : 0; }

// Frees both what was handed over and what was made for reads, so handles from earlier
// GetClipboardData calls become invalid.
BOOL EmptyClipboard() {
  ClipboardState& state = State();
  if (!state.open) return FALSE;
  Free(state.text_block);
  Free(state.oem_block);
  Free(state.read_block);
  Free(state.dib_block);
  Free(state.read_dib);
  state.has_text = false;
  state.text.clear();
  state.written.clear();
  state.bitmap.reset();
  state.read_bitmap.reset();
  System()->clear();
  return TRUE;
}

// On success a text or DIB block belongs to the state, which frees it when it is replaced or
// emptied; a bitmap is only copied and its handle stays the caller's. After a null return the
// caller still owns the data.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& state = State();
  if (!state.open || !data) return nullptr;
  if (format == CF_TEXT || format == CF_OEMTEXT) {
    const auto block = static_cast<HGLOBAL>(data);
    if (!GlobalLock(block)) return nullptr;  // not a block
    GlobalUnlock(block);
    const std::string text = BlockText(block);
    Free(format == CF_TEXT ? state.text_block : state.oem_block);
    Free(state.read_block);
    (format == CF_TEXT ? state.text_block : state.oem_block) = block;
    state.text = format == CF_TEXT ? text : win::OemToAnsi(text);
    state.written = ToSystem(state.text);
    state.has_text = true;
    Publish();
    return data;
  }
  if (format == CF_BITMAP) {
    const QImage image = ImageOfBitmap(reinterpret_cast<HBITMAP>(data));
    // Copied before the state is touched, so a failure leaves the earlier picture in place.
    std::unique_ptr<CBitmap> copy = image.isNull() ? nullptr : BitmapOfImage(image);
    if (!copy) return nullptr;
    state.bitmap = std::move(copy);
    state.read_bitmap.reset();
    Free(state.read_dib);
    Publish();
    return data;
  }
  if (format == CF_DIB) {
    const auto block = static_cast<HGLOBAL>(data);
    if (ImageOfDib(block).isNull()) return nullptr;
    Free(state.dib_block);
    Free(state.read_dib);
    state.dib_block = block;
    // Publish prefers the bitmap, so an older one left here would be sent instead of this block.
    state.bitmap.reset();
    state.read_bitmap.reset();
    Publish();
    return data;
  }
  return nullptr;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& state = State();
  if (!state.open) return nullptr;
  if (format == CF_TEXT || format == CF_OEMTEXT) {
    std::string text;
    if (OursStillThere()) {
      // The block given in the asked format is returned itself. If only the other format was set,
      // a new block is made from the stored Windows-1252 text.
      const HGLOBAL given = format == CF_TEXT ? state.text_block : state.oem_block;
      if (given && GlobalSize(given)) return given;
      text = state.text;
    } else {
      const QMimeData* mime = System()->mimeData();
      if (!mime || !mime->hasText()) return nullptr;
      text = FromSystem(mime->text());
    }
    // One slot serves both text formats, so making a new block invalidates the one made for an
    // earlier read.
    Free(state.read_block);
    state.read_block = MakeBlock(format == CF_TEXT ? text : win::AnsiToOem(text));
    return state.read_block;
  }
  if (format == CF_BITMAP) {
    const QMimeData* mime = System()->mimeData();
    if (!mime || !mime->hasImage()) return nullptr;
    if (state.bitmap && OurPictureStillThere()) return reinterpret_cast<HANDLE>(static_cast<HBITMAP>(*state.bitmap));
    // Must precede the cache test, or a picture converted from an earlier source would be returned
    // for this one.
    ForgetStaleReads(mime);
    if (!state.read_bitmap) state.read_bitmap = BitmapOfImage(qvariant_cast<QImage>(mime->imageData()));
    return state.read_bitmap ? reinterpret_cast<HANDLE>(static_cast<HBITMAP>(*state.read_bitmap)) : nullptr;
  }
  if (format == CF_DIB) {
    const QMimeData* mime = System()->mimeData();
    if (!mime || !mime->hasImage()) return nullptr;
    if (state.dib_block && OurPictureStillThere()) return state.dib_block;
    ForgetStaleReads(mime);
    if (!state.read_dib) state.read_dib = DibOfImage(qvariant_cast<QImage>(mime->imageData()));
    return state.read_dib;
  }
  return nullptr;
}

// Does not need the clipboard open. Formats share an answer in pairs because reads convert to
// either one of a pair.
BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* mime = System()->mimeData();
  if (!mime) return FALSE;
  if (format == CF_TEXT || format == CF_OEMTEXT) return mime->hasText() ? TRUE : FALSE;
  if (format == CF_BITMAP || format == CF_DIB) return mime->hasImage() ? TRUE : FALSE;
  return FALSE;
}

namespace gui {

bool SetClipboardText(const CString& text) {
  if (!OpenClipboard(0)) return false;
  EmptyClipboard();
  HGLOBAL block = MakeBlock(text.str());
  const bool set = block && SetClipboardData(CF_TEXT, block);
  // A refused block is still owned here; an accepted one belongs to the clipboard.
  if (!set) Free(block);
  CloseClipboard();
  return set;
}

// Returns false and leaves text unchanged when another window has the clipboard open or no text is
// there. The characters are copied before the close.
bool GetClipboardText(CString& text) {
  if (!OpenClipboard(0)) return false;
  const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  if (block) text = CString(BlockText(block));
  CloseClipboard();
  return block != nullptr;
}

}  // namespace gui
