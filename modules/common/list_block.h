#pragma once
// The list blocks a module keeps in an object's stored data: a format version (1), an entry count and
// entries of a 4-byte code (NUL-padded) and a 16-bit command. What the module cannot use it reports
// under its tag: in a box, or as a trace line when no one can see one.

#include <vector>

#include "common/arrays/byte_buffer.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct ListBlockEntry {
  CString code;
  WORD command = 0;
};

enum class ListBlockRead {
  kDefaults,  // shorter than one entry: the module works with its defaults
  kEntries,   // read
  kRefused,   // another format version, reported: the block changes nothing
};

inline constexpr DWORD kListBlockHeader = 8;
inline constexpr DWORD kListBlockEntry = 6;

// Reads only the entries that lie in the block, whatever its count claims; the claim comes back in claimed
// for a reader that takes a block claiming more than it holds as unreadable.
ListBlockRead ReadListBlock(const CByteBuffer& data, const char* tag, std::vector<ListBlockEntry>& entries,
                            DWORD* claimed = nullptr);

// Writes the entries as a block of version 1; no entries give the empty block (size 0).
void WriteListBlock(const std::vector<ListBlockEntry>& entries, CByteBuffer& data);

// The message of a module about its stored data, "<tag>: <text>".
void ReportStoredDataMessage(const char* tag, const CString& text);
