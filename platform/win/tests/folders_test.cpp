#include "win/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_paths.h"

TEST(Folders, TheProgramFolderIsWhereTheRunningProgramLies) {
  EXPECT_TRUE(std::filesystem::equivalent(quillar_test::kBinDir, win::ProgramFolder()));
}
