#pragma once
// What the sports module's tests share: a small sports file written by the test, stored buffers written
// byte by byte, and the module's malloc'ed answers read back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modules/common/tests/block_bytes.h"
#include "modules/sport/sport_module.h"

namespace sport_test {

// Sports 10 (two variants), 20 (speed with a preferred unit), 30 (a formula that does not balance) and
// 40 (1000 J a minute).
inline constexpr const char* kSportsFile =
    "' sports of the tests\r\n"
    "ID1 10\r\nNAME1 GERMAN Rad_fahren\r\nNAME1 ENGLISH Cycling\r\n"
    "ID2 11\r\nNAME2 GERMAN langsam\r\nFORMULA DURATION*WEIGHT*100\r\n"
    "ID2 12\r\nNAME2 GERMAN schnell\r\nFORMULA DURATION*WEIGHT*200\r\n"
    "ID1 20\r\nNAME1 GERMAN Laufen\r\nFORMULA DURATION*SPEED*1000\r\nICON RUNNING\r\n"
    "SPEED\r\nMIN 2\r\nMAX 5\r\nSTEP 0.5\r\nBIGSTEP 1\r\nDEFAULT 3\r\n"
    "DISPLAY\r\nFACTOR 60\r\nUNIT m/min\r\nEND\r\n"
    "DISPLAY\r\nPREFERED\r\nFACTOR 3.6\r\nUNIT km/h\r\nEND\r\nEND\r\n"
    "ID1 30\r\nNAME1 GERMAN Kaputt\r\nFORMULA (DURATION*2\r\nUNKNOWN 5\r\n"
    "ID1 40\r\nNAME1 GERMAN Pauschal\r\nFORMULA DURATION*1000\r\n";

inline std::filesystem::path Scratch(const std::string& name) {
  const char* root = std::getenv("QUILLAR_ROOT");
  const std::filesystem::path folder =
      std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "sport-tests";
  std::filesystem::create_directories(folder);
  return folder / name;
}

inline std::string WriteFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = Scratch(name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

inline void ReadFixture(CSportModule& module) { module.ReadCatalogue(WriteFile("SPORT.S", kSportsFile).c_str()); }

// A buffer of the current layout: the period, then (sport id, activities) blocks.
struct Activity {
  LONG variant_id;
  SHORT minutes;
  double speed;
};
struct Block {
  LONG id;
  std::vector<Activity> activities;
};
inline BlockBytes Buffer(SHORT period, std::initializer_list<Block> blocks) {
  BlockBytes bytes;
  bytes.U16(static_cast<WORD>(-period)).U16(static_cast<WORD>(blocks.size()));
  for (const Block& block : blocks) {
    bytes.U32(static_cast<DWORD>(block.id)).U16(static_cast<WORD>(block.activities.size()));
    for (const Activity& a : block.activities)
      bytes.U32(static_cast<DWORD>(a.variant_id)).U16(static_cast<WORD>(a.minutes)).Double(a.speed);
  }
  return bytes;
}

inline std::string Text(char* answer) {
  if (!answer) return "<null>";
  std::string text(answer);
  std::free(answer);
  return text;
}

}  // namespace sport_test
