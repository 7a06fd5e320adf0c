#pragma once
// The unit in which the item clipboards of the two programs travel through the clipboard pipe: a count
// (4 bytes, signed, little-endian) and then that many records of 288 bytes, each the key's shown text
// (32 bytes) and the item's name (256 bytes), both NUL-terminated. Both programs write and read them
// here, so that what one writes the other reads, and what comes from the pipe is checked once.

#include <cstddef>
#include <cstdint>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

inline constexpr std::size_t kClipRecordBytes = 288;
inline constexpr std::size_t kClipKeyBytes = 32;
inline constexpr std::size_t kClipNameBytes = 256;
inline constexpr std::size_t kClipCountBytes = 4;
// The most records one transfer carries: the plan module's own limit of copied rows.
inline constexpr LONG kMaxClipRecords = 32000;
// A key text's word fills a slot of 10 characters with its terminator.
inline constexpr int kMaxClipKeyWord = 9;

// Zero-filled; a key text beyond 31 characters and a name beyond 255 are cut.
void WriteClipRecord(const CString& key_text, const CString& name, std::uint8_t* record);
// At most 31 and 255 bytes, each ended at its first NUL or at the field's end.
void ReadClipRecord(const std::uint8_t* record, CString& key_text, CString& name);

// The key of a record's text: split at runs of blanks into at most three words; one word is a foodstuff
// code (type B), three are type letter, provider and ident (a blank version), two or none the empty key
// of type b. False, with the empty key, when a word is longer than 9 characters, or when the key's own
// shown text would not read back as the key: such a text was never a key the programs wrote.
bool KeyFromClipText(const CString& text, CFK& key);

void WriteClipCount(LONG count, std::uint8_t* bytes);
LONG ReadClipCount(const std::uint8_t* bytes);
// A count the other program may announce: 0 to 32000.
bool IsClipCountValid(LONG count);
// The bytes of that many records; false for a count that is not valid.
bool ClipRecordBytes(LONG count, std::size_t& bytes);
