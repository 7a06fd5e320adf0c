// Writes one fixed file name into the temporary folder and reads it back. check-temporary-folders.sh
// runs two copies at once, directly and served: each waits until the other has written before it reads,
// so a folder the two shared would give one of them the other's text.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

TEST(TemporaryFolder, AFixedNameWrittenThereIsTheTestsOwn) {
  const std::string root = Variable("QUILLAR_ROOT"), sync = Variable("PROBE_SYNC");
  const std::string token = Variable("PROBE_TOKEN"), other = Variable("PROBE_OTHER");
  ASSERT_FALSE(root.empty() || sync.empty() || token.empty() || other.empty());
  const fs::path folder = fs::temp_directory_path();
  EXPECT_EQ(fs::path(root) / "tmp", folder);
  EXPECT_TRUE(fs::is_empty(folder));
  std::ofstream(folder / "probe.txt") << token;
  std::ofstream(fs::path(sync) / token).flush();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(fs::path(sync) / other)) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the other copy never wrote";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(folder / "probe.txt");
  EXPECT_EQ(token, std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace
