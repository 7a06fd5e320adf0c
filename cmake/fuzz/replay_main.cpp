// Replays a fuzz target's inputs in every build: the writers' seeds fresh and stored must be accepted, and
// each regression input must give the outcome its name begins with.
//   replay --seeds DIR --regressions DIR     check every input
//   replay --write-seeds DIR                 store the writers' seeds
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesOf(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The outcome a regression input must give: its name up to the first "-".
std::string ExpectedOutcome(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.substr(0, name.find('-'));
}

bool Check(const std::string& what, const std::string& bytes, const std::string& expected) {
  const char* outcome = fuzz::Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (expected == outcome) return true;
  std::fprintf(stderr, "%s: %s, expected %s\n", what.c_str(), outcome, expected.c_str());
  return false;
}

int WriteSeeds(const fs::path& folder) {
  fs::create_directories(folder);
  for (const fuzz::Seed& seed : fuzz::WriterSeeds()) fuzz::WriteFile((folder / seed.name).string(), seed.bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::UsePrivateRoot();
  if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return WriteSeeds(argv[2]);
  if (argc != 5 || std::strcmp(argv[1], "--seeds") != 0 || std::strcmp(argv[3], "--regressions") != 0) {
    std::fprintf(stderr, "usage: %s --seeds DIR --regressions DIR | --write-seeds DIR\n", argv[0]);
    return 2;
  }
  int failed = 0, inputs = 0;
  for (const fuzz::Seed& seed : fuzz::WriterSeeds()) {
    ++inputs;
    if (!Check("writer seed " + seed.name, seed.bytes, fuzz::kAccepted)) ++failed;
  }
  const std::vector<fs::path> seeds = FilesOf(argv[2]);
  const std::vector<fs::path> regressions = FilesOf(argv[4]);
  for (const fs::path& path : seeds) {
    ++inputs;
    if (!Check(path.string(), Contents(path), fuzz::kAccepted)) ++failed;
  }
  for (const fs::path& path : regressions) {
    ++inputs;
    if (!Check(path.string(), Contents(path), ExpectedOutcome(path))) ++failed;
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "no stored seeds in %s\n", argv[2]);
    return 1;
  }
  std::printf("%d inputs, %d not as expected\n", inputs, failed);
  return failed == 0 ? 0 : 1;
}
