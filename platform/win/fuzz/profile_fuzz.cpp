// Profile files: settings files a user edits or copies in. Each run reads every section and key with
// buffers of several sizes, then writes a key and checks that it reads back and that no other value
// changed.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "fuzz_target.h"
#include "win/folders.h"
#include "win/profile.h"

namespace {

// Run puts the input bytes into one profile file in the configuration folder and drives the
// profile calls over it through List and Value, which check each returned length against the
// buffer size. Values read before the write are kept and compared with a second reading after it.
// A broken rule ends the process through Check. WriterSeeds uses the same file, so that the
// profile writer itself produces the starting inputs.
constexpr const char* kFile = "FUZZ.INI";
constexpr int kMostSections = 8, kMostKeys = 8;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The names of a NUL-separated list, read into a buffer of exactly the size asked for.
std::vector<std::string> List(LPCSTR section, DWORD size) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  const DWORD length = section ? GetPrivateProfileString(section, nullptr, "", buffer.get(), size, kFile)
                               : GetPrivateProfileSectionNames(buffer.get(), size, kFile);
  // The length leaves out the closing NUL, so it must stay below the size: with size 1 only 0
  // passes.
  Check(size == 0 || length < size);
  std::vector<std::string> names;
  // The names "alias" and "Velmo" give length 12: at goes 0, 6, 12 and the loop ends.
  for (DWORD at = 0; at < length;) {
    names.emplace_back(buffer.get() + at);
    at += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

std::string Value(const std::string& section, const std::string& key, DWORD size = 4096) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  // The default "-" tells a missing key from one with an empty value.
  const DWORD length = GetPrivateProfileString(section.c_str(), key.c_str(), "-", buffer.get(), size, kFile);
  Check(size == 0 || length < size);
  return size == 0 ? std::string() : std::string(buffer.get(), length);
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const std::string path = win::ConfigFolder() + "/" + kFile;
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  // The lists are dropped here; only the length check in List counts.
  for (DWORD cut : {0u, 1u, 2u, 7u}) List(nullptr, cut);
  std::vector<std::string> sections = List(nullptr, 8192);
  // With the same limit on keys, at most 64 values are read again after the write.
  if (sections.size() > kMostSections) sections.resize(kMostSections);
  struct Seen {
    std::string section, key, value;
  };
  std::vector<Seen> seen;
  for (const std::string& section : sections) {
    const auto lines = std::make_unique_for_overwrite<char[]>(4096);
    GetPrivateProfileSection(section.c_str(), lines.get(), 4096, kFile);
    std::vector<std::string> keys = List(section.c_str(), 8192);
    if (keys.size() > kMostKeys) keys.resize(kMostKeys);
    for (const std::string& key : keys) {
      for (DWORD cut : {0u, 1u, 3u}) Value(section, key, cut);
      GetPrivateProfileInt(section.c_str(), key.c_str(), -1, kFile);
      // A value too long for the buffer is cut at the same size in both readings, so the
      // comparison still holds.
      seen.push_back({section, key, Value(section, key)});
    }
  }
  // A write changes its own key and nothing else; a deleted key reads as the default.
  const std::string section = sections.empty() ? "Neu" : sections.front();
  // The literal is split because a hex escape takes in every hex digit after it, and the "e" is
  // one.
  if (WritePrivateProfileString(section.c_str(), "FuzzWert",
                                "Gr\xFC\xDF"
                                "e",
                                kFile)) {
    Check(Value(section, "FuzzWert") ==
          "Gr\xFC\xDF"
          "e");
    // The input may already hold this key, in any letter case, so its old values are left out,
    // whatever their section.
    for (const Seen& before : seen)
      if (!framework::EqualsNoCaseAnsi(before.key, "FuzzWert"))
        Check(Value(before.section, before.key) == before.value);
    // A null value deletes the key, where "" would store an empty one.
    Check(WritePrivateProfileString(section.c_str(), "FuzzWert", nullptr, kFile));
    Check(Value(section, "FuzzWert") == "-");
  }
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  const std::string path = win::ConfigFolder() + "/" + kFile;
  std::vector<Seed> seeds;
  // Each seed begins from its own start text, and the bytes the writes leave in the file become
  // the seed.
  const auto written = [&](const char* name, const std::string& start, auto write) {
    WriteFile(path, start);
    write();
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
      std::fclose(file);
    }
    seeds.push_back({name, bytes});
  };
  written("settings", "", [] {
    WritePrivateProfileString("alias", "GMO", "C:\\QUILLAR\\GMO", kFile);
    WritePrivateProfileString("alias", "DATEN", "daten\\", kFile);
    WritePrivateProfileString("Velmo", "Fenster", "10 20 640 480", kFile);
    WritePrivateProfileString("Velmo", "Name", "\"M\xFCsli\"", kFile);
  });
  // One write adds to a section already there, the other needs a new one.
  written("utf8-with-comments",
          "; Einstellungen\r\n[Anzeige]\r\nSchrift = Arial ; fest\r\nGr\xC3\xB6\xC3\x9F"
          "e=12\r\n",
          [] {
            WritePrivateProfileString("Anzeige", "Zeilen", "-25", kFile);
            WritePrivateProfileString("Leer", "x", "", kFile);
          });
  return seeds;
}

}  // namespace fuzz
