/*
 * Checks copying a file that may be packed: a packed source is expanded, others are copied byte
 * for byte. CopyExpanding answers the number of bytes written, or -1 on failure. Files are read
 * back in binary and compared whole.
 */
#include "win/lz_expand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path Root() {
  fs::path root = fs::path(std::getenv("QUILLAR_ROOT")) / "lz";
  fs::create_directories(root);
  return root;
}

}  // namespace

TEST(LzExpand, PackedFileIsExpandedOnTheWay) {
  const fs::path target = Root() / "hallo.txt";
  // 24 is the length of the expanded text, with CR and LF, not that of the packed file.
  EXPECT_EQ(24, win::CopyExpanding(std::string(quillar_test::kFixtures) + "/hallo.tx_", target.string()));
  EXPECT_EQ("Hallo Hallo Hallo Welt\r\n", Read(target));
}

TEST(LzExpand, PlainAndEmptyFilesAreCopiedAsTheyAre) {
  // The length 13 is given because the text holds a NUL; without it the string would end after
  // "plain ".
  for (const std::string& content : {std::string("plain \x00 bytes", 13), std::string()}) {
    const fs::path source = Root() / "plain.bin";
    std::ofstream(source, std::ios::binary) << content;
    const fs::path target = Root() / "copy.bin";
    EXPECT_EQ(static_cast<long long>(content.size()), win::CopyExpanding(source.string(), target.string()));
    EXPECT_EQ(content, Read(target));
  }
}

TEST(LzExpand, DamagedOrMissingSourceFails) {
  EXPECT_EQ(-1, win::CopyExpanding((Root() / "missing").string(), (Root() / "t").string()));
  std::string packed = Read(std::string(quillar_test::kFixtures) + "/hallo.tx_");
  // The header stays intact and only the end is cut off, so the failure must come from the
  // expanding itself.
  packed.resize(packed.size() - 3);
  std::string out;
  EXPECT_FALSE(win::ExpandSzdd(packed, out));
}
