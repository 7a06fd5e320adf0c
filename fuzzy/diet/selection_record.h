#pragma once
// A client's diet selection as one self-describing block: total length, checksum, entry count, one entry
// (code, length, offset) per group or modifier, then the modules' bytes. It travels as the byte
// buffer's six-bit text; these are the checks every reader makes and the writer of the block.

#include <vector>

#include "common/arrays/byte_buffer.h"
#include "framework/types.h"

namespace selection {

inline constexpr DWORD kHeaderSize = 12;
inline constexpr DWORD kEntrySize = 12;
inline constexpr DWORD kMaxRecordSize = 24000;

// One group or modifier with its module's bytes (borrowed: the record is written from them).
struct Choice {
  LONG code = 0;
  const BYTE* data = nullptr;
  DWORD length = 0;
};

// Where an entry's bytes lie in an accepted record.
struct Entry {
  LONG code = 0;
  DWORD length = 0;
  DWORD offset = 0;
};

// The record of a client without a usable selection: one entry of the group, no data.
void MakeDefaultData(LONG group_code, CByteBuffer& record);
// Writes the group (first) and the modifiers; false and nothing written beyond the size limit.
bool Write(const std::vector<Choice>& choices, CByteBuffer& record);

// The sum of the bytes from offset 8 to the total length, stored at offset 4 (every writer's last step).
void ComputeChecksum(CByteBuffer& record);
BOOL TestChecksum(const CByteBuffer& record);
// Total length against the header, the entries and their data; every entry's bytes inside the record.
BOOL TestLength(const CByteBuffer& record);
// A decoded text that is a record: its total length fits the decoded size (up to 2 bytes of padding)
// and both tests pass.
BOOL IsAcceptable(const CByteBuffer& decoded);
// The entries of an acceptable record, else none.
std::vector<Entry> Entries(const CByteBuffer& decoded);
// The entries of a record read as far as its bytes go: in order, up to the first whose entry or data
// does not lie wholly inside the decoded bytes and the stored total length. No check of the sums.
std::vector<Entry> EntriesWithin(const CByteBuffer& decoded);
// The code of the group of a selection text; 0 for a null, empty or unacceptable text or one without
// entries.
LONG GroupCodeOfText(const char* text);

}  // namespace selection
