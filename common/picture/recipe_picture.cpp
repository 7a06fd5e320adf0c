/*
 * Keeps one picture as a global memory block and moves it between BMP files, the recipe database
 * and a device context. Both loaders take the block from DibReadFile, hand it to SetHandle and
 * then call InitDib, which checks it and sets size and palette; SetHandle alone leaves those two
 * stale. Saving wraps a BMP file built in memory in an 8-byte prefix that loading takes off again.
 * Painting goes through PaintDib, which either measures or draws.
 */
#include "common/picture/recipe_picture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "brunok/recipes.h"
#include "common/arrays/chunk_buffer.h"
#include "common/picture/dib_file.h"
#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "gui/dib.h"
#include "win/interaction.h"

namespace {

// The stored value: 1, 0, 0, 1, the length of the BMP file, then the file.
constexpr DWORD kStoredPrefix = 8;

void ShowInformation(const char* text) { win::ShowMessageBox(0, text, nullptr, MB_OK | MB_ICONINFORMATION); }
void ShowFailure(const char* text) { win::ShowMessageBox(0, text, "", MB_OK | MB_ICONEXCLAMATION); }

// A null block has null data and size 0, which CheckDib reports as malformed.
DibFault FaultOf(HGLOBAL block) {
  LockedBlock data(block);
  return CheckDib(data.data(), data.size());
}

// The box that refuses a block; true when the block holds a picture.
bool Accepted(DibFault fault) {
  if (fault == DibFault::kNegativeSize) ShowInformation("DIB is too large");
  if (fault == DibFault::kMalformed) ShowInformation("Couldn't load DIB");
  return fault == DibFault::kNone;
}

// Frees a block at the end of a scope.
struct BlockOwner {
  HGLOBAL block;
  ~BlockOwner() {
    if (block) GlobalFree(block);
  }
};

// The buffer keeps its bytes in separate chunks; they are joined in order because the prefix and
// the BMP file are read by position.
std::vector<BYTE> BytesOf(const CChunkBuffer& buffer) {
  std::vector<BYTE> bytes;
  bytes.reserve(buffer.GetSize());
  for (int i = 0; i < buffer.GetChunkCount(); ++i)
    bytes.insert(bytes.end(), buffer.ChunkData(i), buffer.ChunkData(i) + buffer.Chunk(i)->GetSize());
  return bytes;
}

}  // namespace

CRecipePicture::~CRecipePicture() { Free(); }

// Size and palette stay as they were; Paint tests m_hDib first and so does not use them without a
// block.
void CRecipePicture::Free() {
  if (m_hDib) GlobalFree(m_hDib);
  m_hDib = nullptr;
}

// Takes ownership of the block. Passing the handle already held must not free it, or the member
// would point to released memory.
void CRecipePicture::SetHandle(HGLOBAL block) {
  if (block != m_hDib) Free();
  m_hDib = block;
}

void CRecipePicture::InitDib() {
  // Dropped before anything else, so that an empty or refused block cannot be left with the
  // palette of the picture before it.
  m_pPalette.reset();
  if (!m_hDib) return;
  // A refused block is freed here, which is why the loaders read success from m_hDib after the
  // call.
  if (!Accepted(FaultOf(m_hDib))) {
    Free();
    return;
  }
  {
    LockedBlock data(m_hDib);
    m_size = CSize(DibWidth(data.data()), DibHeight(data.data()));
  }
  auto palette = std::make_unique<CPalette>();
  // Without a colour table, as in most 24-bit pictures, this fails and the palette stays null;
  // PaintDib then selects none.
  if (CreateDibPalette(m_hDib, palette.get())) m_pPalette = std::move(palette);
}

int CRecipePicture::LoadFromFile(const char* path) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  HGLOBAL block = nullptr;
  try {
    block = DibReadFile(file);
    file.Close();
  } catch (const CFileException&) {
    // block is still null when reading failed and set when Close failed, hence the test before
    // freeing.
    file.Abort();
    if (block) GlobalFree(block);
    return 0;
  }
  // DibReadFile shows no box of its own, so a null result is reported here.
  if (!block) {
    ShowInformation("Couldn't load DIB");
    return 0;
  }
  // Checked before it replaces the picture held, so that a refused file loses nothing.
  if (!Accepted(FaultOf(block))) {
    GlobalFree(block);
    return 0;
  }
  SetHandle(block);
  InitDib();
  return m_hDib ? 1 : 0;
}

int CRecipePicture::LoadFromDatabase(const CFK* key) {
  if (!key) return 0;
  CChunkBuffer* stored = KLGetRecipePicture(key);
  if (!stored) return 0;
  // Copied out first, since the buffer is given up on the next line.
  const std::vector<BYTE> bytes = BytesOf(*stored);
  KLRemoveRecipePictureBlob(stored);
  if (bytes.size() <= 1) return 0;
  // The picture held belonged to another recipe or state: it goes whatever this value gives.
  SetHandle(nullptr);
  // With no block this just clears the palette and shows no box.
  InitDib();
  // A value shorter than the prefix counts as 0 available bytes, which also keeps the length bytes
  // 4 to 7 from being read past the end.
  const std::size_t available = bytes.size() >= kStoredPrefix ? bytes.size() - kStoredPrefix : 0;
  const DWORD length = available ? bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (DWORD{bytes[7]} << 24) : 0;
  // Values of an older writer that stored nothing for some pictures: no picture, nothing to report.
  if (bytes.size() == kStoredPrefix && length == 0) return 0;
  HGLOBAL block = nullptr;
  // The stored length has to lie within the value; bytes after it are ignored.
  if (length > 0 && length <= available) {
    CMemFile file(std::vector<BYTE>(bytes.begin() + kStoredPrefix, bytes.begin() + kStoredPrefix + length));
    block = DibReadFile(file);
  }
  if (!block) {
    ShowInformation("Couldn't load DIB");
    return 0;
  }
  SetHandle(block);
  InitDib();
  return m_hDib ? 1 : 0;
}

int CRecipePicture::SaveToDatabase(const CFK* key) {
  if (!key) return 0;
  CChunkBuffer stored;
  stored.SetChunkSize(CChunkBuffer::kDefaultChunkSize);
  // Without a picture an empty buffer is stored, which is how a recipe's picture is deleted.
  if (!m_hDib) {
    if (!KLSetRecipePicture(key, &stored)) ShowFailure("Das Bild lässt sich nicht aus der Datenbank löschen"_ansi);
    return 0;
  }
  // A picture with the old core header is stored with the 40-byte one, which every reader takes.
  BlockOwner wide{DibWithInfoHeader(m_hDib)};
  CMemFile file;
  // A null block from the conversion means the picture was malformed or memory ran out; it takes
  // the same path as a failed write.
  const int written = wide.block ? DibWriteFile(wide.block, file) : 0;
  if (!written) {
    ShowFailure("Das Bild lässt sich nicht in der Datenbank speichern"_ansi);
    return 0;
  }
  const std::vector<BYTE>& bmp = file.Bytes();
  const auto length = static_cast<DWORD>(bmp.size());
  BYTE prefix[kStoredPrefix] = {1, 0, 0, 1};
  // Low byte first, as LoadFromDatabase puts it together: a file of 1118 bytes gives 94, 4, 0, 0.
  for (int i = 0; i < 4; ++i) prefix[4 + i] = static_cast<BYTE>(length >> (8 * i));
  stored.Append(prefix, kStoredPrefix);
  stored.Append(bmp.data(), length);
  if (!KLSetRecipePicture(key, &stored)) ShowFailure("Das Bild lässt sich nicht in der Datenbank speichern"_ansi);
  return written;
}

void CRecipePicture::Paint(CDC* dc, const RECT* rect, POINT* out_point, RECT* out_rect) {
  if (!m_hDib || !dc) return;
  const RECT source{0, 0, m_size.cx, m_size.cy};
  RECT destination = source;
  if (dc->IsPrinting()) {
    // Across the page width, the device's aspect kept.
    const std::int64_t page = dc->GetDeviceCaps(HORZRES);
    const std::int64_t across = dc->GetDeviceCaps(LOGPIXELSX), down = dc->GetDeviceCaps(LOGPIXELSY);
    // A page 4800 dots wide at 600 dpi both ways and a picture of 1600 by 1200 give a height of
    // 4800 * 600 * 1200 / (600 * 1600) = 3600. The product of 3456000000 exceeds a LONG, hence the
    // 64-bit values. CheckDib has refused zero widths, so the divisor holds no zero from the
    // picture.
    destination =
        RECT{0, 0, static_cast<LONG>(page), static_cast<LONG>(page * down * m_size.cy / (across * m_size.cx))};
  } else if (rect) {
    destination = *rect;
  }
  // 0, 0 serves as the mark for "not set". PaintDib fills the point only when it keeps the
  // original size; otherwise the lower right corner of the destination is used, which PaintDib may
  // have pulled in.
  if (out_point) *out_point = POINT{0, 0};
  PaintDib(dc, &destination, m_hDib, &source, m_pPalette.get(), out_point, out_rect);
  if (out_point && out_point->x == 0 && out_point->y == 0) *out_point = POINT{destination.right, destination.bottom};
}

// Shrinks a picture that does not fit the destination, in proportion, and never enlarges one. With
// out_rect given it only measures and draws nothing. When shrinking, it changes destination to the
// area covered.
BOOL PaintDib(CDC* dc, RECT* destination, HGLOBAL dib, const RECT* source, CPalette* palette, POINT* out_point,
              RECT* out_rect) {
  if (!dc || !destination || !source || FaultOf(dib) != DibFault::kNone) return FALSE;
  // The drawing layer reads 40-byte headers only.
  BlockOwner wide{DibWithInfoHeader(dib)};
  // Declared after wide so that it is destroyed first: the block is unlocked before it is freed.
  LockedBlock data(wide.block);
  if (!data.data()) return FALSE;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data());
  const BYTE* bits = FindDibBits(data.data());
  CPalette* previous = palette ? dc->SelectPalette(palette, TRUE) : nullptr;
  dc->SetStretchBltMode(COLORONCOLOR);
  const LONG source_width = source->right - source->left, source_height = source->bottom - source->top;
  const LONG width = destination->right - destination->left, height = destination->bottom - destination->top;
  BOOL drawn = TRUE;
  if (width < source_width || height < source_height) {
    if (width <= 0 || height <= 0) {
      drawn = FALSE;
    } else {
      const double width_ratio = static_cast<double>(source_width) / width;
      const double height_ratio = static_cast<double>(source_height) / height;
      // The larger ratio decides, so both sides fit: 200 by 100 into 100 by 100 has ratios 2 and
      // 1, the width stays and the height becomes 100 / 2 = 50.
      if (width_ratio >= height_ratio)
        destination->bottom = destination->top + static_cast<LONG>(source_height / width_ratio);
      else
        destination->right = destination->left + static_cast<LONG>(source_width / height_ratio);
      if (out_rect)
        *out_rect = *destination;
      else
        drawn = StretchDIBits(dc, destination->left, destination->top, destination->right - destination->left,
                              destination->bottom - destination->top, source->left, source->top, source_width,
                              source_height, bits, info, DIB_RGB_COLORS, SRCCOPY) > 0;
    }
  } else {
    const RECT occupied{destination->left, destination->top, destination->left + source_width,
                        destination->top + source_height};
    if (out_rect) {
      *out_rect = occupied;
    } else {
      // Rows count from the bottom of the picture.
      const LONG rows = DibHeight(data.data());
      // With 100 rows, a source top of 10 and a height of 30 the lowest row wanted is 100 - 10 -
      // 30 = 60; for the whole picture it is 0.
      drawn = SetDIBitsToDevice(dc, destination->left, destination->top, static_cast<DWORD>(source_width),
                                static_cast<DWORD>(source_height), source->left, rows - source->top - source_height, 0,
                                static_cast<UINT>(rows), bits, info, DIB_RGB_COLORS) > 0;
    }
    if (out_point) *out_point = POINT{source->right + destination->left - source->left, occupied.bottom};
  }
  // The former palette goes back on the failed paths of the drawing above too, so the device
  // context does not keep a palette that the picture may delete.
  if (palette) dc->SelectPalette(previous, TRUE);
  return drawn;
}

BOOL CreateDibPalette(HGLOBAL dib, CPalette* palette) {
  LockedBlock data(dib);
  if (!palette || CheckDib(data.data(), data.size()) != DibFault::kNone) return FALSE;
  const int count = DibColorCount(data.data());
  if (count == 0) return FALSE;
  const bool wide_entries = DibHeaderIsInfo(data.data());
  // LOGPALETTE declares a single entry, so room for the real count is laid out by hand: 256
  // colours take 4 + 256 * 4 = 1028 bytes.
  std::vector<BYTE> block(offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(count);
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
  const BYTE* table = data.data() + (wide_entries ? kInfoHeaderSize : kCoreHeaderSize);
  for (int i = 0; i < count; ++i) {
    const BYTE* entry = table + i * (wide_entries ? 4 : 3);
    // The table stores blue, green, red, while PALETTEENTRY starts with red.
    entries[i] = PALETTEENTRY{entry[2], entry[1], entry[0], 0};
  }
  return palette->CreatePalette(logical);
}
