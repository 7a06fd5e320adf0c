/*
 * Stands in for the database library with a map in memory and builds the bitmaps the tests feed
 * in. MakeDib lays out header, colour table and rows, BmpFile puts a file header in front, and
 * BlockOf and BytesOfBlock move bytes into and out of global memory. The KL functions read and
 * write the one shared Store, which tests also reach directly to plant values, refuse writes or
 * check that each buffer handed out came back.
 */
#include "stored_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brunok/recipes.h"
#include "common/arrays/chunk_buffer.h"
#include "common/key/foodstuff_key.h"

namespace picture_test {

Store& Pictures() {
  static Store store;
  return store;
}

// Also clears the refusal flag and the count, so a buffer handed back after a reset would take the
// count below zero.
void ResetPictures() { Pictures() = Store{}; }

namespace {

// Appends the low bytes first and drops what does not fit: a width in a core header keeps its low
// 16 bits.
void Put(std::vector<BYTE>& out, DWORD value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

}  // namespace

std::vector<BYTE> MakeDib(int width, int height, int bits, int used_colors, bool core) {
  std::vector<BYTE> dib;
  // Depths above 8 bits get a table only when used_colors asks for one.
  const int colors = used_colors ? used_colors : bits <= 8 ? 1 << bits : 0;
  if (core) {
    Put(dib, 12, 4);
    Put(dib, static_cast<DWORD>(width), 2);
    Put(dib, static_cast<DWORD>(height), 2);
    Put(dib, 1, 2);
    Put(dib, static_cast<DWORD>(bits), 2);
  } else {
    Put(dib, 40, 4);
    Put(dib, static_cast<DWORD>(width), 4);
    Put(dib, static_cast<DWORD>(height), 4);
    Put(dib, 1, 2);
    Put(dib, static_cast<DWORD>(bits), 2);
    Put(dib, 0, 4);  // compression
    Put(dib, 0, 4);  // image size
    Put(dib, 2835, 4);
    Put(dib, 2835, 4);
    Put(dib, static_cast<DWORD>(used_colors), 4);
    Put(dib, 0, 4);
  }
  for (int i = 0; i < colors; ++i) {
    // Blue, green, red: a ramp the tests can tell apart.
    dib.push_back(static_cast<BYTE>(255 - i * 255 / std::max(1, colors - 1)));
    // The green value wraps at 256: entry 7 gives 259, stored as 3. In the ramps, the max keeps a
    // table of one colour from dividing by zero.
    dib.push_back(static_cast<BYTE>(i * 37));
    dib.push_back(static_cast<BYTE>(i * 255 / std::max(1, colors - 1)));
    if (!core) dib.push_back(0);
  }
  // Rows are padded to a multiple of four bytes: seven 8-bit pixels give 87 / 32 * 4 = 8.
  const int row = (width * bits + 31) / 32 * 4;
  const int w = std::abs(width), h = std::abs(height);
  for (int y = 0; y < h; ++y) {
    std::vector<BYTE> line(static_cast<std::size_t>(row), 0);
    for (int x = 0; x < w; ++x) {
      const int value = colors ? (x + y) % colors : (x + y) * 16;
      if (bits <= 8) {
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        const int per_byte = 8 / bits, shift = (per_byte - 1 - x % per_byte) * bits;
        line[x / per_byte] |= static_cast<BYTE>((value & ((1 << bits) - 1)) << shift);
      } else {
        for (int b = 0; b < bits / 8; ++b) line[x * (bits / 8) + b] = static_cast<BYTE>(value + b * 60);
      }
    }
    dib.insert(dib.end(), line.begin(), line.end());
  }
  return dib;
}

// Reads the header size, depth and colour count back from the DIB to find the pixels: 14 + 40 +
// 256 * 4 = 1078 for a full 8-bit table. A nonzero pixel_offset is written unchecked, which allows
// deliberately wrong files. Of the colour count only the low 16 bits are read.
std::vector<BYTE> BmpFile(const std::vector<BYTE>& dib, DWORD pixel_offset) {
  const DWORD header = dib.size() >= 4 ? dib[0] | (dib[1] << 8) : 0;
  const int bits = header == 12 ? dib[10] : header == 40 ? dib[14] : 0;
  DWORD colors = header == 40 ? dib[32] | (dib[33] << 8) : 0;
  if (!colors && bits <= 8 && bits > 0) colors = 1u << bits;
  std::vector<BYTE> file{'B', 'M'};
  Put(file, static_cast<DWORD>(dib.size() + 14), 4);
  Put(file, 0, 4);
  Put(file, pixel_offset ? pixel_offset : 14 + header + colors * (header == 12 ? 3 : 4), 4);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// The memory is movable, so the handle must be locked to reach the bytes. The caller owns the
// block.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::vector<BYTE> BytesOfBlock(HGLOBAL block) {
  if (!block) return {};
  const auto* data = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> bytes(data, data + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

}  // namespace picture_test

using picture_test::Pictures;

// A missing entry gives null, an empty value a buffer without bytes. The caller owes the buffer to
// KLRemoveRecipePictureBlob.
CChunkBuffer* KLGetRecipePicture(const CFK* key) {
  if (!key) return nullptr;
  const auto it = Pictures().values.find(key->RawText());
  if (it == Pictures().values.end()) return nullptr;
  auto* buffer = new CChunkBuffer;
  buffer->SetChunkSize(CChunkBuffer::kDefaultChunkSize);
  buffer->Append(it->second.data(), static_cast<DWORD>(it->second.size()));
  ++Pictures().handed_out;
  return buffer;
}

// A refusal returns before the entry is touched, so the old value survives. Otherwise the chunks
// are joined in order, and an empty buffer leaves an empty value, not a missing key.
LONG KLSetRecipePicture(const CFK* key, const CChunkBuffer* picture) {
  if (!key || !picture || Pictures().refuse_writes) return 0;
  std::vector<BYTE>& value = Pictures().values[key->RawText()];
  value.clear();
  for (int i = 0; i < picture->GetChunkCount(); ++i)
    value.insert(value.end(), picture->ChunkData(i), picture->ChunkData(i) + picture->Chunk(i)->GetSize());
  return 1;
}

// Null is accepted and not counted, so the count matches the buffers really outstanding.
LONG KLRemoveRecipePictureBlob(CChunkBuffer* picture) {
  if (picture) --Pictures().handed_out;
  delete picture;
  return 0;
}
