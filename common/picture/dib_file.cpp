/*
 * Turns BMP files into packed bitmap blocks and back, and derives colour count, table size and row
 * bytes from the header. Fields are read byte by byte into one widened Header, so core and 40-byte
 * headers share the same arithmetic. CheckDib is the gate: the size functions after it get a bare
 * pointer and cannot see where the block ends, so it has to pass first. Blocks returned from here
 * belong to the caller, who releases them with GlobalFree.
 */
#include "common/picture/dib_file.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr DWORD kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr DWORD kMaskBytes = 12;

WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
// The top byte is widened before the shift because 0x80 << 24 would run into the sign bit of int.
DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void Put16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// The fields both kinds of header have, widened.
struct Header {
  DWORD size = 0;
  std::int64_t width = 0, height = 0;
  WORD planes = 0, bits = 0;
  DWORD compression = 0, image_size = 0, used_colors = 0;
};

// Needs 12 readable bytes, or 40 when the size field says 40; any other size is read as a core
// header. The core branch leaves compression, image size and used colours at 0, which counts as
// uncompressed with the default table.
Header ReadHeader(const BYTE* h) {
  Header header;
  header.size = Get32(h);
  if (header.size == kInfoHeaderSize) {
    // The cast through LONG keeps the sign: 0xFFFFFFFF becomes -1 instead of 4294967295, so
    // CheckDib can refuse it.
    header.width = static_cast<LONG>(Get32(h + 4));
    header.height = static_cast<LONG>(Get32(h + 8));
    header.planes = Get16(h + 12);
    header.bits = Get16(h + 14);
    header.compression = Get32(h + 16);
    header.image_size = Get32(h + 20);
    header.used_colors = Get32(h + 32);
  } else {
    header.width = Get16(h + 4);
    header.height = Get16(h + 6);
    header.planes = Get16(h + 8);
    header.bits = Get16(h + 10);
  }
  return header;
}

int ColorCountOf(const Header& header) {
  if (header.size == kInfoHeaderSize && header.used_colors) return static_cast<int>(header.used_colors);
  switch (header.bits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// A core header with 8 bits has 256 * 3 = 768 bytes, a 40-byte header with 12 used colours 12 * 4
// = 48.
std::uint64_t PaletteBytesOf(const Header& header) {
  const std::uint64_t entry = header.size == kInfoHeaderSize ? 4 : 3;
  return ColorCountOf(header) * entry + (header.compression == kBitFields ? kMaskBytes : 0);
}

// Run-length rows have no length that follows from the width, so the header's figure is taken.
// Other rows are padded to 4 bytes: 7 pixels of 8 bits give (56 + 31) / 32 * 4 = 8. Negative sizes
// must be refused before this, as the casts would make them huge.
std::uint64_t ImageBytesOf(const Header& header) {
  if (header.compression == kRle8 || header.compression == kRle4) return header.image_size;
  const std::uint64_t row = (static_cast<std::uint64_t>(header.width) * header.bits + 31) / 32 * 4;
  return row * static_cast<std::uint64_t>(header.height);
}

bool DepthFits(const Header& header) {
  switch (header.bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      return true;
    case 16:
    case 32:
      return header.size == kInfoHeaderSize;
    default:
      return false;
  }
}

bool CompressionFits(const Header& header) {
  switch (header.compression) {
    case 0:
      return true;
    case kRle8:
      return header.bits == 8 && header.image_size > 0;
    case kRle4:
      return header.bits == 4 && header.image_size > 0;
    case kBitFields:
      return header.bits == 16 || header.bits == 32;
    default:
      return false;
  }
}

}  // namespace

// Relies on the declaration order of the members, since size_ tests data_. GlobalSize may report
// more than was asked for at allocation, so size() is an upper bound and not the exact length of
// the picture.
LockedBlock::LockedBlock(HGLOBAL block)
    : block_(block),
      data_(block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr),
      size_(data_ ? GlobalSize(block) : 0) {}

LockedBlock::~LockedBlock() {
  if (data_) GlobalUnlock(block_);
}

DibFault CheckDib(const BYTE* data, std::size_t size) {
  // The size field needs 4 bytes; the test below then makes sure the whole header is there before
  // ReadHeader touches it.
  if (!data || size < 4) return DibFault::kMalformed;
  const DWORD header_size = Get32(data);
  if ((header_size != kInfoHeaderSize && header_size != kCoreHeaderSize) || size < header_size)
    return DibFault::kMalformed;
  const Header header = ReadHeader(data);
  // Tested ahead of the other fields so that a negative height, which marks rows stored top-down,
  // gets its own fault.
  if (header.width < 0 || header.height < 0) return DibFault::kNegativeSize;
  if (header.width == 0 || header.height == 0 || header.planes != 1) return DibFault::kMalformed;
  if (!DepthFits(header) || !CompressionFits(header)) return DibFault::kMalformed;
  // 4 bits allow 16 colours. The limit also keeps the count within int and the table within 1024
  // bytes.
  const DWORD most_colors = header.bits <= 8 ? 1u << header.bits : 256;
  if (header.used_colors > most_colors) return DibFault::kMalformed;
  // The sum cannot wrap: the largest sizes with 32 bits need 4 * (2^31 - 1)^2 bytes, which leaves
  // nearly 2^34 below 2^64 for header and table.
  const std::uint64_t needed = header_size + PaletteBytesOf(header) + ImageBytesOf(header);
  return needed <= size ? DibFault::kNone : DibFault::kMalformed;
}

int DibColorCount(const void* header) { return ColorCountOf(ReadHeader(static_cast<const BYTE*>(header))); }

bool DibHeaderIsInfo(const void* header) { return Get32(static_cast<const BYTE*>(header)) == kInfoHeaderSize; }

LONG DibWidth(const void* header) { return static_cast<LONG>(ReadHeader(static_cast<const BYTE*>(header)).width); }

LONG DibHeight(const void* header) { return static_cast<LONG>(ReadHeader(static_cast<const BYTE*>(header)).height); }

DWORD DibPaletteSize(const void* header) {
  return static_cast<DWORD>(PaletteBytesOf(ReadHeader(static_cast<const BYTE*>(header))));
}

const BYTE* FindDibBits(const void* header) {
  const auto* start = static_cast<const BYTE*>(header);
  return start + Get32(start) + DibPaletteSize(header);
}

DWORD DibImageSize(const void* header) {
  return static_cast<DWORD>(ImageBytesOf(ReadHeader(static_cast<const BYTE*>(header))));
}

HGLOBAL DibCopyBlock(HGLOBAL block) {
  LockedBlock source(block);
  if (!source.data()) return nullptr;
  HGLOBAL copy = GlobalAlloc(GHND, source.size());
  LockedBlock target(copy);
  // GlobalFree returns null on success, so a block that could not be locked is released and
  // reported as null in one step.
  if (!target.data()) return copy ? GlobalFree(copy) : nullptr;
  std::memcpy(target.data(), source.data(), source.size());
  return copy;
}

HGLOBAL DibReadFile(CFile& file) {
  file.SeekToBegin();
  BYTE head[kBmpFileHeaderSize];
  if (file.Read(head, sizeof head) != sizeof head || Get16(head) != kBmpFileType) return nullptr;
  const ULONGLONG length = file.GetLength();
  // At least one byte has to follow the file header, and the rest must fit the UINT that Read
  // takes.
  if (length <= kBmpFileHeaderSize || length - kBmpFileHeaderSize > std::numeric_limits<UINT>::max()) return nullptr;
  std::vector<BYTE> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(length - kBmpFileHeaderSize));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return nullptr;
  // A malformed block goes to the caller's check, which refuses it with its message.
  std::size_t front = bytes.size(), gap = 0;
  // For a valid block, front ends where the rows should start and gap is the distance to where the
  // file has them. With 256 colours front is 1064, so the expected offset is 1078; an offset of
  // 1100 gives a gap of 22. CheckDib counted those bytes as room for rows, which is why the caller
  // checks the packed block again.
  if (CheckDib(bytes.data(), bytes.size()) == DibFault::kNone) {
    front = static_cast<std::size_t>(FindDibBits(bytes.data()) - bytes.data());
    const std::uint64_t offset = Get32(head + 10);
    if (offset < front + kBmpFileHeaderSize || offset > length) return nullptr;
    gap = static_cast<std::size_t>(offset - kBmpFileHeaderSize - front);
  }
  HGLOBAL block = GlobalAlloc(GHND, bytes.size() - gap);
  LockedBlock data(block);
  if (!data.data()) return block ? GlobalFree(block) : nullptr;
  std::memcpy(data.data(), bytes.data(), front);
  std::memcpy(data.data() + front, bytes.data() + front + gap, bytes.size() - front - gap);
  return block;
}

int DibWriteFile(HGLOBAL block, CFile& file) {
  LockedBlock data(block);
  if (!data.data() || CheckDib(data.data(), data.size()) != DibFault::kNone || Get32(data.data()) != kInfoHeaderSize)
    return 0;
  const Header header = ReadHeader(data.data());
  const auto image = static_cast<DWORD>(ImageBytesOf(header));
  // Writes into the caller's block, not a copy: the image size field may be 0 for uncompressed
  // rows and is filled in before it goes to the file. Run-length blocks keep theirs, the only
  // record of their length.
  if (header.compression != kRle8 && header.compression != kRle4) Put32(data.data() + 20, image);
  const DWORD offset = kBmpFileHeaderSize + kInfoHeaderSize + DibPaletteSize(data.data());
  BYTE head[kBmpFileHeaderSize] = {};
  Put16(head, kBmpFileType);
  // 7 by 5 pixels of 8 bits: offset 14 + 40 + 1024 = 1078, image 5 * 8 = 40, file size 1118.
  Put32(head + 2, offset + image);
  Put32(head + 10, offset);
  file.Write(head, sizeof head);
  // The length comes from the header, so spare bytes at the end of the block stay out of the file.
  file.Write(data.data(), offset - kBmpFileHeaderSize + image);
  return 1;
}

HGLOBAL DibWithInfoHeader(HGLOBAL block) {
  {
    LockedBlock data(block);
    if (!data.data() || CheckDib(data.data(), data.size()) != DibFault::kNone) return nullptr;
    if (Get32(data.data()) == kCoreHeaderSize) {
      const Header header = ReadHeader(data.data());
      const int colors = ColorCountOf(header);
      const auto image = static_cast<DWORD>(ImageBytesOf(header));
      // 5 by 3 pixels of 8 bits grow from 12 + 768 + 24 = 804 bytes to 40 + 1024 + 24 = 1088.
      const std::size_t size = kInfoHeaderSize + colors * 4u + image;
      HGLOBAL wide = GlobalAlloc(GHND, size);
      LockedBlock target(wide);
      if (!target.data()) return wide ? GlobalFree(wide) : nullptr;
      BYTE* out = target.data();
      Put32(out, kInfoHeaderSize);
      Put32(out + 4, static_cast<DWORD>(header.width));
      Put32(out + 8, static_cast<DWORD>(header.height));
      Put16(out + 12, 1);
      Put16(out + 14, header.bits);
      Put32(out + 20, image);
      const BYTE* entries = data.data() + kCoreHeaderSize;
      // Three bytes per entry are copied and the fourth stays 0, as do the header fields not set
      // above, because GHND zero-fills the block.
      for (int i = 0; i < colors; ++i) std::memcpy(out + kInfoHeaderSize + i * 4, entries + i * 3, 3);
      // Both header kinds pad rows alike, so the pixels move over in one piece.
      std::memcpy(out + kInfoHeaderSize + colors * 4, entries + colors * 3, image);
      return wide;
    }
  }
  return DibCopyBlock(block);
}
