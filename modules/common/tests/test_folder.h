#pragma once
// The tests' definition files live in a folder of the test's data root, which is the working folder, so
// that positions name the files as written ("File=MAIN.DEF").

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void EnterDefinitionFolder() {
  const char* root = std::getenv("QUILLAR_ROOT");
  const std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / "definitions";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
}

inline void WriteDefinitionFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
