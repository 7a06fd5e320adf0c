#pragma once
// A fuzz target: one reader of outside input, driven with bytes. libFuzzer drives it in the fuzzing build
// (libfuzzer_entry.cpp); the replay (replay_main.cpp) drives it in every build with the inputs the
// writers make, the stored seeds and the regression inputs, and checks what the reader made of each.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// What the reader made of an input: kAccepted, or the name of its sound refusal. A regression input
// is named "<outcome>-<what>", so the replay knows the result it must give.
inline constexpr const char* kAccepted = "accepted";
inline constexpr const char* kRefused = "refused";

struct Seed {
  std::string name;
  std::string bytes;
};

// Each target defines these two: one run of the reader, and the inputs the system's writers make.
const char* Run(const std::uint8_t* data, std::size_t size);
std::vector<Seed> WriterSeeds();

// A data root of the run's own (a fresh one unless QUILLAR_ROOT names one), so that no run touches a
// person's files. Called before the first run.
void UsePrivateRoot();
// A folder below the data root for the files of one run, emptied on every call.
std::string ScratchFolder(std::string_view name);
void WriteFile(const std::string& path, std::string_view bytes);

// Inputs made of texts, each a length byte and that many bytes (cut at the input's end): up to `count` texts
// read from `from` on, and the bytes that give them.
inline std::vector<std::string> LengthPrefixedTexts(const std::uint8_t* data, std::size_t size, std::size_t from,
                                                    std::size_t count) {
  std::vector<std::string> texts;
  for (std::size_t at = from; texts.size() < count && at < size;) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    ++at;
    texts.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  return texts;
}

inline std::string LengthPrefixed(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += static_cast<char>(text.size()) + text;
  return bytes;
}

}  // namespace fuzz
