// The diet selection's text, which clients' stored data, settings and other libraries hand to the diet
// library: decoded, checked and, when accepted, every entry's bytes read.
#include <cstdlib>
#include <string>

#include "diet/selection_record.h"
#include "fuzz_target.h"

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CByteBuffer decoded;
  decoded.DecodeText(text.c_str());
  const std::vector<selection::Entry> entries = selection::Entries(decoded);
  if (!selection::IsAcceptable(decoded)) return kRefused;
  unsigned long long sum = 0;
  for (const selection::Entry& entry : entries) {
    if (static_cast<unsigned long long>(entry.offset) + entry.length > decoded.GetSize()) std::abort();
    for (DWORD i = 0; i < entry.length; ++i) sum += decoded.GetData()[entry.offset + i];
  }
  if (selection::GroupCodeOfText(text.c_str()) != (entries.empty() ? 0 : entries.front().code)) std::abort();
  // Entries may share bytes, but each byte counts at most once per entry.
  if (sum > 255ull * decoded.GetSize() * entries.size()) std::abort();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  std::vector<Seed> seeds;
  const auto add = [&seeds](const char* name, const std::vector<selection::Choice>& choices) {
    CByteBuffer record;
    selection::Write(choices, record);
    CHeapText text = record.EncodeText();
    seeds.push_back({name, text.get()});
  };
  add("default-record", {{20000, nullptr, 0}});
  const BYTE group[] = {1, 2, 3, 4, 5};
  const BYTE modifier[] = {0x2F, 0, 0xFF};
  add("group-and-two-modifiers", {{20000, group, 5}, {80000, modifier, 3}, {81000, nullptr, 0}});
  return seeds;
}

}  // namespace fuzz
