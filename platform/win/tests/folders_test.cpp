/*
 * Checks where a program looks for its libraries and shipped files. The first tests ask about the
 * running test program, which lies in a build's folder; the last one builds small folder trees and
 * passes their bin folder in, so that it needs no installation.
 */
#include "win/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_paths.h"

namespace fs = std::filesystem;

TEST(Folders, TheProgramFolderIsWhereTheRunningProgramLies) {
  EXPECT_TRUE(fs::equivalent(quillar_test::kBinDir, win::ProgramFolder()));
}

TEST(Folders, ABuildsProgramFindsItsLibrariesAndShippedFilesBesideIt) {
  EXPECT_TRUE(fs::equivalent(quillar_test::kBinDir, win::LibraryFolder()));
  EXPECT_TRUE(fs::equivalent(quillar_test::kBinDir, win::ShippedFolder()));
}

// An installed tree has both folders beside bin/; anything less is a build's folder, where everything
// lies beside the program.
TEST(Folders, AnInstalledProgramFindsItsLibrariesAndShippedFilesBesideItsFolder) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;
    bool installed;
  };
  // The third case has lib but not lib/quillar, so a bare lib folder must not count as installed.
  const Case cases[] = {
      {"installed", {"bin", "lib/quillar", "share/quillar"}, true},
      {"no shipped folder", {"bin", "lib/quillar"}, false},
      {"no library folder", {"bin", "share/quillar", "lib"}, false},
      {"a build", {"bin"}, false},
  };
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT")) / "trees";
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a numbered prefix of its own; in a shared one the folders of the installed
    // case would make the later ones look installed.
    const fs::path prefix = root / std::to_string(++number);
    for (const char* folder : c.folders) fs::create_directories(prefix / folder);
    const std::string programs = (prefix / "bin").string();
    const win::InstalledFolders found = win::InstalledFoldersOf(programs);
    EXPECT_EQ(c.installed ? (prefix / "lib/quillar").string() : programs, found.libraries);
    EXPECT_EQ(c.installed ? (prefix / "share/quillar").string() : programs, found.shipped);
  }
  EXPECT_TRUE(win::InstalledFoldersOf("").libraries.empty()) << "an unknown program folder stays unknown";
}
