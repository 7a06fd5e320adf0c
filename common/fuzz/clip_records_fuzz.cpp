// What the clipboard pipe brings from the other program: a count, then that many 288-byte records. A
// count outside 0 to 32000 is refused before anything is made for it; records that stop short of the
// count leave the transfer "cut"; a record whose key text is no key is "skipped"; the fields are read to
// their first NUL or their end.
#include <cstring>
#include <string>
#include <vector>

#include "common/clip/pipe_clip_record.h"
#include "fuzz_target.h"

namespace {

constexpr const char* kCut = "cut";
constexpr const char* kSkipped = "skipped";

std::string Record(const char* key_text, const char* name) {
  std::uint8_t record[kClipRecordBytes];
  WriteClipRecord(key_text, name, record);
  return std::string(reinterpret_cast<const char*>(record), kClipRecordBytes);
}

// A record as the programs write one: the key's shown text and the name.
std::string Record(char type, const char* provider, const char* code, const char* name) {
  CFK key;
  key.SetParts(type, provider, code, "    ");
  return Record(key.GetDisplayText().c_str(), name);
}

std::string Count(LONG count) {
  std::uint8_t bytes[kClipCountBytes];
  WriteClipCount(count, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kClipCountBytes);
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  if (size < kClipCountBytes) return kRefused;
  const LONG count = ReadClipCount(data);
  std::size_t bytes = 0;
  if (!ClipRecordBytes(count, bytes)) return kRefused;
  const std::size_t there = (size - kClipCountBytes) / kClipRecordBytes;
  bool skipped = false;
  for (std::size_t i = 0; i < std::min<std::size_t>(there, static_cast<std::size_t>(count)); ++i) {
    CString key_text, name;
    ReadClipRecord(data + kClipCountBytes + i * kClipRecordBytes, key_text, name);
    if (key_text.GetLength() >= static_cast<int>(kClipKeyBytes) || name.GetLength() >= static_cast<int>(kClipNameBytes))
      __builtin_trap();  // a field read past its end
    CFK key;
    skipped |= !KeyFromClipText(key_text, key);
  }
  if (there < static_cast<std::size_t>(count)) return kCut;
  return skipped ? kSkipped : kAccepted;
}

std::vector<Seed> WriterSeeds() {
  return {
      {"empty", Count(0)},
      {"two-foods", Count(2) + Record('B', "LS", "B101011", "Apfel roh") + Record('X', "A0", "2000001", "Birne")},
      {"client-and-recipe",
       Count(2) + Record('C', "A0", "00000042", "Klient") + Record('R', "01", "0100042", "Rezept")},
      {"three-with-u", Count(3) + Record('B', "LS", "B101011", "Apfel") + Record('U', "01", "0012345", "Eigenes") +
                           Record('B', "LS", "B101012", "Birne")},
  };
}

}  // namespace fuzz
