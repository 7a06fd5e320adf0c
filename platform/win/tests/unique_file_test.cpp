/*
 * Checks that each call makes an empty file on disk and answers its bare name, or an empty string
 * on failure. QUILLAR_ROOT must be set, since both tests build their folders below it.
 */
#include "win/unique_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

TEST(CreateUniqueFile, MakesAnEmptyFileOfAFreshNameEachTime) {
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "export";
  fs::create_directories(folder);
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    // A system path with backslashes, as the programs keep their folders.
    const std::string name = win::CreateUniqueFile(folder.string() + "\\", "FP");
    ASSERT_EQ(8u, name.size()) << name;
    EXPECT_EQ("FP", name.substr(0, 2));
    EXPECT_EQ(std::string::npos, name.find('/'));
    EXPECT_TRUE(fs::is_regular_file(folder / name));
    EXPECT_EQ(0u, fs::file_size(folder / name));
    names.insert(name);
  }
  // The set drops duplicates, so 20 entries mean no name came twice.
  EXPECT_EQ(20u, names.size());
}

TEST(CreateUniqueFile, GivesNoNameWhereNoFileCanBeMade) {
  const fs::path root = std::getenv("QUILLAR_ROOT");
  EXPECT_EQ("", win::CreateUniqueFile((root / "missing").string(), "FP"));
  const fs::path closed = root / "closed";
  fs::create_directories(closed);
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  // Root may write despite the mode bits, so the check holds only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ("", win::CreateUniqueFile(closed.string(), "FP"));
  }
  // Gives write access back, so that the folder can be cleared afterwards.
  fs::permissions(closed, fs::perms::owner_all);
}
