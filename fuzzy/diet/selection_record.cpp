/*
 * Writes and reads the selection block, whose numbers are stored low byte first. Write puts the
 * entries behind the header and the data behind the entries, then closes with the checksum. On
 * reading, IsAcceptable joins the length and checksum tests; Entries and GroupCodeOfText yield
 * nothing from a record that fails it, while EntriesWithin does without those tests and stops
 * where the bytes end. A change to the layout has to be made in Write, the tests and both entry
 * readers together.
 */
#include "diet/selection_record.h"

#include <algorithm>
#include <cstring>

namespace selection {
namespace {

DWORD ReadWord(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

void WriteWord(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// A buffer too short for a header counts as length 0, which TestLength then turns down.
DWORD TotalLength(const CByteBuffer& record) {
  return record.GetSize() >= kHeaderSize ? ReadWord(record.GetData()) : 0;
}

// Starts behind the length and the sum itself, so storing the result does not change it. For a
// lone group 5 without data the bytes add up to 30: count 1, code 5, length 0, offset 24.
DWORD Checksum(const CByteBuffer& record) {
  DWORD sum = 0;
  const BYTE* bytes = record.GetData();
  for (DWORD i = 8; i < TotalLength(record); ++i) sum += bytes[i];
  return sum;
}

}  // namespace

void MakeDefaultData(LONG group_code, CByteBuffer& record) { Write({Choice{group_code, nullptr, 0}}, record); }

bool Write(const std::vector<Choice>& choices, CByteBuffer& record) {
  // Added in 64 bits, so that large lengths cannot wrap to a total below the limit.
  unsigned long long total = kHeaderSize + static_cast<unsigned long long>(kEntrySize) * choices.size();
  for (const Choice& part : choices) total += part.length;
  if (total > kMaxRecordSize) return false;
  record.SetSize(0);
  record.SetSize(static_cast<DWORD>(total));
  BYTE* bytes = record.GetData();
  WriteWord(bytes, static_cast<DWORD>(total));
  WriteWord(bytes + 8, static_cast<DWORD>(choices.size()));
  // The data start behind the last entry. With a group without data and a modifier of 3 bytes, the
  // entries lie at 12 and 24, both offsets are 36 and the total is 39.
  DWORD offset = kHeaderSize + kEntrySize * static_cast<DWORD>(choices.size());
  BYTE* entry = bytes + kHeaderSize;
  for (const Choice& part : choices) {
    WriteWord(entry, static_cast<DWORD>(part.code));
    WriteWord(entry + 4, part.length);
    WriteWord(entry + 8, offset);
    // A choice without data may hold a null pointer, as in MakeDefaultData, and memcpy must not be
    // given one even for length 0.
    if (part.length > 0) std::memcpy(bytes + offset, part.data, part.length);
    offset += part.length;
    entry += kEntrySize;
  }
  ComputeChecksum(record);
  return true;
}

void ComputeChecksum(CByteBuffer& record) {
  if (record.GetSize() < kHeaderSize || record.IsForeign()) return;
  WriteWord(record.GetData() + 4, Checksum(record));
}

BOOL TestChecksum(const CByteBuffer& record) {
  // The length is compared first, because Checksum runs up to the stored total and would otherwise
  // read past the buffer.
  if (record.GetSize() < kHeaderSize || TotalLength(record) > record.GetSize()) return FALSE;
  return ReadWord(record.GetData() + 4) == Checksum(record);
}

// In 64 bits, and the entry count bounded by the room for entries: no sum may wrap to a fitting length.
BOOL TestLength(const CByteBuffer& record) {
  const DWORD total = TotalLength(record);
  if (total < kHeaderSize || total > record.GetSize()) return FALSE;
  const BYTE* bytes = record.GetData();
  const DWORD count = ReadWord(bytes + 8);
  // A total of 39 has room for (39 - 12) / 12 = 2 entries; a larger count would send the loop
  // beyond the record.
  if (count > (total - kHeaderSize) / kEntrySize) return FALSE;
  unsigned long long sum = kHeaderSize + static_cast<unsigned long long>(kEntrySize) * count;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = bytes + kHeaderSize + kEntrySize * i;
    const unsigned long long length = ReadWord(entry + 4);
    if (ReadWord(entry + 8) + length > total) return FALSE;
    sum += length;
  }
  return sum == total;
}

BOOL IsAcceptable(const CByteBuffer& decoded) {
  const DWORD size = decoded.GetSize();
  if (size < kHeaderSize) return FALSE;
  const unsigned long long total = TotalLength(decoded);
  // With a stored total of 39, decoded sizes from 39 to 41 pass.
  return total <= size && size <= total + 2 && TestChecksum(decoded) && TestLength(decoded);
}

std::vector<Entry> Entries(const CByteBuffer& decoded) {
  std::vector<Entry> entries;
  if (!IsAcceptable(decoded)) return entries;
  const BYTE* bytes = decoded.GetData();
  const DWORD count = ReadWord(bytes + 8);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = bytes + kHeaderSize + kEntrySize * i;
    entries.push_back({static_cast<LONG>(ReadWord(entry)), ReadWord(entry + 4), ReadWord(entry + 8)});
  }
  return entries;
}

std::vector<Entry> EntriesWithin(const CByteBuffer& decoded) {
  std::vector<Entry> entries;
  if (decoded.GetSize() < kHeaderSize) return entries;
  const unsigned long long limit = std::min<unsigned long long>(decoded.GetSize(), TotalLength(decoded));
  const BYTE* bytes = decoded.GetData();
  const DWORD count = ReadWord(bytes + 8);
  for (DWORD i = 0; i < count; ++i) {
    // The count is not checked beforehand, so the room left ends the loop when the count is too
    // high.
    const unsigned long long end_of_entry = kHeaderSize + static_cast<unsigned long long>(kEntrySize) * (i + 1);
    if (end_of_entry > limit) break;
    const BYTE* entry = bytes + kHeaderSize + kEntrySize * i;
    const Entry read{static_cast<LONG>(ReadWord(entry)), ReadWord(entry + 4), ReadWord(entry + 8)};
    // If the stored total is 39 but 38 bytes were decoded, a modifier with 3 bytes at offset 36 is
    // left out and the group before it is still returned.
    if (static_cast<unsigned long long>(read.offset) + read.length > limit) break;
    entries.push_back(read);
  }
  return entries;
}

LONG GroupCodeOfText(const char* text) {
  if (!text) return 0;
  CByteBuffer decoded;
  decoded.DecodeText(text);
  const std::vector<Entry> entries = Entries(decoded);
  return entries.empty() ? 0 : entries.front().code;
}

}  // namespace selection
