#pragma once
// Device-independent bitmaps in one global memory block (header, colour table, pixel rows, as they follow
// the 14-byte file header of a BMP file) and the BMP file format around them. A block from outside (a
// file, the clipboard, the database) is checked against its size before anything reads it.

#include <cstddef>

#include "framework/file.h"
#include "framework/types.h"
#include "gui_display/clipboard.h"

inline constexpr DWORD kInfoHeaderSize = 40;
inline constexpr DWORD kCoreHeaderSize = 12;
inline constexpr DWORD kBmpFileHeaderSize = 14;
inline constexpr WORD kBmpFileType = 0x4D42;  // "BM"

// A block locked for the scope; data() is null for a null block or one that cannot be locked.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block);
  ~LockedBlock();
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  BYTE* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  HGLOBAL block_;
  BYTE* data_;
  std::size_t size_;
};

enum class DibFault {
  kNone,
  kNegativeSize,  // width or height of a 40-byte header below 0
  kMalformed,     // fields that do not fit each other or the block
};

// The header, colour table and rows of data[0, size) fit together and into the block.
DibFault CheckDib(const BYTE* data, std::size_t size);

// These read a header already checked by CheckDib.
// The used-colours field of a 40-byte header when set, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
int DibColorCount(const void* header);
bool DibHeaderIsInfo(const void* header);
LONG DibWidth(const void* header);
LONG DibHeight(const void* header);
// The colour table's bytes; with bit-field compression the three masks that stand in its place.
DWORD DibPaletteSize(const void* header);
const BYTE* FindDibBits(const void* header);
// The bytes of the pixel rows: the header's image size for run-length rows, else the padded rows.
DWORD DibImageSize(const void* header);

// A new zero-filled block with the same bytes; null for a null block or when none can be had.
HGLOBAL DibCopyBlock(HGLOBAL block);
// The block of a BMP file, the file read from its start; null when the file is no BMP file, cannot be
// read whole, or its pixel offset falls inside the header or beyond the file. Pixels the file keeps at a
// distance from the colour table are moved up to it, so that the block stays packed.
HGLOBAL DibReadFile(CFile& file);
// Writes the block as a BMP file; 0 (nothing written) for a null, unreadable or malformed block and for
// any header but the 40-byte one. File errors pass to the caller.
int DibWriteFile(HGLOBAL block, CFile& file);
// A copy of a core-header block with the 40-byte header and 4-byte colour entries; a copy of any other
// valid block as it is; null for a malformed one.
HGLOBAL DibWithInfoHeader(HGLOBAL block);
