#include "gui_display/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <memory>
#include <string>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_display/application.h"
#include "win/codepage.h"

namespace {

struct ClipboardState {
  bool open = false;
  HWND owner = 0;
  // What this process put there: the text as given (Windows-1252) and the Unicode text it became.
  bool has_text = false;
  std::string text;
  QString written;
  HGLOBAL text_block = nullptr;  // the block handed over, owned by the clipboard
  HGLOBAL oem_block = nullptr;
  HGLOBAL read_block = nullptr;  // a block made for GetClipboardData
  HBITMAP bitmap = 0;
  std::unique_ptr<CBitmap> read_bitmap;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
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
  std::string text;
  text.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i)
    if (!(ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')) text += ansi[i];
  return QString::fromStdString(win::AnsiToUtf8(text));
}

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

std::string BlockText(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return {};
  const std::string text(bytes, strnlen(bytes, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

HGLOBAL MakeBlock(const std::string& text) {
  const HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), text.data(), text.size());
  GlobalUnlock(block);
  return block;
}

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

// What this process holds goes to the system clipboard as one piece: the text and the picture.
void Publish() {
  ClipboardState& state = State();
  auto data = std::make_unique<QMimeData>();
  if (state.has_text) data->setText(state.written);
  if (state.bitmap) {
    const QImage image = ImageOfBitmap(state.bitmap);
    if (!image.isNull()) data->setImageData(image);
  }
  System()->setMimeData(data.release());  // the clipboard takes the data
}

// Our text is still what the system holds: nobody else has written since.
bool OursStillThere() {
  const ClipboardState& state = State();
  return state.has_text && System()->text() == state.written;
}

}  // namespace

BOOL OpenClipboard(HWND window) {
  ClipboardState& state = State();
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

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  if (!state.open) return FALSE;
  Free(state.text_block);
  Free(state.oem_block);
  Free(state.read_block);
  state.has_text = false;
  state.text.clear();
  state.written.clear();
  state.bitmap = 0;
  state.read_bitmap.reset();
  System()->clear();
  return TRUE;
}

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
    state.bitmap = reinterpret_cast<HBITMAP>(data);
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
      const HGLOBAL given = format == CF_TEXT ? state.text_block : state.oem_block;
      if (given && GlobalSize(given)) return given;
      text = state.text;
    } else {
      const QMimeData* mime = System()->mimeData();
      if (!mime || !mime->hasText()) return nullptr;
      text = FromSystem(mime->text());
    }
    Free(state.read_block);
    state.read_block = MakeBlock(format == CF_TEXT ? text : win::AnsiToOem(text));
    return state.read_block;
  }
  if (format == CF_BITMAP) {
    const QMimeData* mime = System()->mimeData();
    if (!mime || !mime->hasImage()) return nullptr;
    if (state.bitmap) return reinterpret_cast<HANDLE>(state.bitmap);
    if (state.read_bitmap) return reinterpret_cast<HANDLE>(static_cast<HBITMAP>(*state.read_bitmap));
    const QImage image = qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateBitmap(image.width(), image.height(), 1, 32, nullptr)) return nullptr;
    std::vector<DWORD> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) pixels.push_back(line[x] & 0x00FFFFFFu);
    }
    bitmap->SetBitmapBits(static_cast<DWORD>(pixels.size() * sizeof(DWORD)), pixels.data());
    state.read_bitmap = std::move(bitmap);
    return reinterpret_cast<HANDLE>(static_cast<HBITMAP>(*state.read_bitmap));
  }
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* mime = System()->mimeData();
  if (!mime) return FALSE;
  if (format == CF_TEXT || format == CF_OEMTEXT) return mime->hasText() ? TRUE : FALSE;
  if (format == CF_BITMAP) return mime->hasImage() ? TRUE : FALSE;
  return FALSE;
}

namespace gui {

bool SetClipboardText(const CString& text) {
  if (!OpenClipboard(0)) return false;
  EmptyClipboard();
  HGLOBAL block = MakeBlock(text.str());
  const bool set = block && SetClipboardData(CF_TEXT, block);
  if (!set) Free(block);
  CloseClipboard();
  return set;
}

bool GetClipboardText(CString& text) {
  if (!OpenClipboard(0)) return false;
  const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  if (block) text = CString(BlockText(block));
  CloseClipboard();
  return block != nullptr;
}

}  // namespace gui
