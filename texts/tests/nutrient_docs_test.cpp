/*
 * Has the library write its two nutrient documents into the current folder and compares them byte
 * for byte with stored fixtures. The fixture class therefore moves the process into a scratch
 * folder and back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs in a folder of its own below the test's data root and goes back afterwards.
class NutrientDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    const char* root = std::getenv("QUILLAR_ROOT");
    folder_ = std::filesystem::path(root ? root : ::testing::TempDir()) / "nutrient-docs";
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The process leaves the folder before it is deleted.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

TEST_F(NutrientDocs, WritesBothFilesByteForByte) {
  // The energy unit is process-wide and changes nutrient names, so it is fixed before the
  // comparison.
  KNutSwitchEnergyName(0);
  ASSERT_EQ(KNutMakeFORMUL_DOC(), TRUE);
  const std::filesystem::path fixtures = quillar_test::kFixtures;
  EXPECT_EQ(Bytes(folder_ / "FORMUL.TXT"), Bytes(fixtures / "nutrient_FORMUL.TXT"));
  EXPECT_EQ(Bytes(folder_ / "INSTOFF.BLS"), Bytes(fixtures / "nutrient_INSTOFF.BLS"));
}

TEST_F(NutrientDocs, ReportsAFileThatCannotBeWritten) {
  std::filesystem::create_directory(folder_ / "INSTOFF.BLS");  // a folder in the file's place
  EXPECT_EQ(KNutMakeFORMUL_DOC(), FALSE);
  // A failure on the second document leaves the first one written.
  EXPECT_FALSE(Bytes(folder_ / "FORMUL.TXT").empty());
}

}  // namespace
