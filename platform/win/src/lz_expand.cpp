/*
 * Copies a file and expands it on the way when it begins with the SZDD header. CopyExpanding holds
 * the whole file in memory, unpacks it through ExpandSzdd if IsSzdd recognises it, and writes the
 * result. It returns the number of bytes written, or -1.
 */
#include "win/lz_expand.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace win {
namespace {

constexpr char kMagic[] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr std::size_t kHeaderSize = 14;  // magic, mode 'A', missing last character, 32-bit size

bool IsSzdd(const std::string& bytes) {
  return bytes.size() >= kHeaderSize && std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

}  // namespace

bool ExpandSzdd(const std::string& packed, std::string& out) {
  out.clear();
  if (!IsSzdd(packed) || packed[8] != 'A') return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(packed[i]); };
  // The size is little-endian: 00 10 00 00 means 4096. The last byte is widened first, as shifting
  // an int by 24 could reach its sign bit.
  const std::size_t size = byte(10) | (byte(11) << 8) | (byte(12) << 16) | (std::size_t(byte(13)) << 24);
  out.reserve(size);
  // LZSS over a 4096-byte window of blanks, written from position 4096 - 16.
  std::array<char, 4096> window;
  window.fill(' ');
  std::size_t position = 4096 - 16;
  std::size_t i = kHeaderSize;
  while (i < packed.size() && out.size() < size) {
    // One flag byte rules the next eight items, lowest bit first: 1 is a literal byte, 0 a
    // two-byte reference into the window.
    const unsigned flags = byte(i++);
    for (int bit = 0; bit < 8 && i < packed.size() && out.size() < size; ++bit) {
      if (flags & (1u << bit)) {
        const char c = packed[i++];
        out.push_back(c);
        window[position] = c;
        position = (position + 1) & 0xFFF;
      } else {
        if (i + 1 >= packed.size()) return false;
        const unsigned low = byte(i++), high = byte(i++);
        // Twelve bits of position, four of length: 0xF0 0xF2 gives position 0xFF0 and length 2 + 3
        // = 5.
        std::size_t from = low | ((high & 0xF0u) << 4);
        const unsigned length = (high & 0x0Fu) + 3;
        // Copies byte by byte because the source may overlap what is being written: a reference to
        // the last byte with length 5 repeats it five times.
        for (unsigned k = 0; k < length && out.size() < size; ++k) {
          const char c = window[from];
          from = (from + 1) & 0xFFF;
          out.push_back(c);
          window[position] = c;
          position = (position + 1) & 0xFFF;
        }
      }
    }
  }
  // Input that ended early fails here, with the part expanded so far left in `out`.
  return out.size() == size;
}

long long CopyExpanding(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return -1;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return -1;
  std::string expanded;
  if (IsSzdd(bytes)) {
    // Damaged packed data fails before the target is opened, so an existing target stays as it
    // was.
    if (!ExpandSzdd(bytes, expanded)) return -1;
    bytes.swap(expanded);
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return -1;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; the check must follow it.
  out.close();
  if (!out) {
    std::remove(target.c_str());
    return -1;
  }
  return static_cast<long long>(bytes.size());
}

}  // namespace win
