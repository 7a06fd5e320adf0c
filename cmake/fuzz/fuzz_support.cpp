/*
 * Holds the process's data root in one shared string, filled by UsePrivateRoot and read by
 * ScratchFolder, which fills it first if still empty.
 */
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz_target.h"

namespace fuzz {

namespace {

std::string& RootFolder() {
  static std::string root;
  return root;
}

}  // namespace

void UsePrivateRoot() {
  if (const char* given = std::getenv("QUILLAR_ROOT"); given && *given) {
    RootFolder() = given;
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "quillar-fuzz.XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  RootFolder() = pattern;
  // A second call finds this set and returns early, making no second folder.
  setenv("QUILLAR_ROOT", pattern.c_str(), 1);
  // Only a folder made here is removed. The string was constructed above, before this
  // registration, so it outlives the handler.
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(RootFolder(), error);
  });
}

std::string ScratchFolder(std::string_view name) {
  if (RootFolder().empty()) UsePrivateRoot();
  const std::filesystem::path folder = std::filesystem::path(RootFolder()) / "scratch" / name;
  std::error_code error;
  // The same name gives the same path, so files from an earlier call go here.
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  return folder.string();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
