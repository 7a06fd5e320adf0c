// The shared library started by the loader in processes of its own: each run of the probe program loads
// it on the settings file of this test's root, reads through the exports and ends it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "probe_run.h"
#include "test_paths.h"
#include "win/folders.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

using quillar_test::ProbeOutput;

// SetUp makes a folder under the data root for each of these names, so the aliases have
// directories to point to.
const char* const kAliases[] = {"SEMAPHORE", "SICHERUNG", "TEMPDATEN", "VIRGIN4", "VIRGIN3", "VIRGIN2", "VIRGIN",
                                "REZEPTE",   "ORIGINAL",  "OPT",       "LIBRARY", "GRAFIK",  "GMO",     "FORMULARE",
                                "EXPORT",    "DATEN",     "BLSSTAMM",  "WINWORD", "WORD"};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::EnsureFolder(win::ConfigFolder());
    settings_ = win::ConfigFolder() + "/Quillar1.INI";
    // Tests change keys in this file, so each one begins with a fresh copy of the fixture. Without
    // overwrite_existing the copy would fail on the file left by the test before.
    fs::copy_file(std::string(quillar_test::kFixtures) + "/startup_Quillar1.INI", settings_,
                  fs::copy_options::overwrite_existing);
    for (const char* alias : kAliases) fs::create_directories(win::DataRoot() + "/" + alias);
  }

  void SetKey(const char* section, const char* key, const char* value) {
    // A null value deletes the key, which is how a test takes an alias away.
    WritePrivateProfileString(section, key, value, settings_.c_str());
  }

  // The library sets itself up when it is loaded, so each run needs a new process to start from
  // the file as it stands now.
  static ProbeOutput RunProbe(std::vector<std::string> arguments) {
    return quillar_test::RunProbe("tamsil_startup_probe", std::move(arguments));
  }

  std::string settings_;
};

TEST_F(StartupTest, LoadingStartsTheLibraryOnTheSettingsFileAndTheShutdownEndsIt) {
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("0", seen["max size"]);
  EXPECT_EQ("Quillar", seen["title"]);
  EXPECT_EQ("2", seen["aliases"]);
  EXPECT_EQ("", seen["last error"]);
  // Both paths are normalised, so differences such as a doubled slash do not count.
  EXPECT_EQ(fs::path(win::DataRoot() + "/DATEN/").lexically_normal().string(),
            fs::path(seen["alias DATEN"]).lexically_normal().string());
  EXPECT_EQ("0", seen["digits found"]);
  EXPECT_EQ("4", seen["digits"]);
  EXPECT_EQ("4711-0815", seen["insurance"]);
  EXPECT_EQ("0", seen["calories"]);
  // The name carries the unit that is not selected: with calories off it ends in "(cal)", and with
  // them on in "(J)".
  EXPECT_TRUE(seen["energy name"].ends_with("(cal)")) << seen["energy name"];
  EXPECT_EQ("1", seen["ZE on list 3"]);
  EXPECT_EQ("1", seen["VC on list 3"]);
  EXPECT_EQ("0", seen["FE on list 3"]);
  // ZE was on the list while the library ran; after the shutdown the same question must answer 0.
  EXPECT_EQ("0", seen["ZE after end"]);
}

TEST_F(StartupTest, TheEnergyNameFollowsTheCalorieSettingOfTheFile) {
  SetKey("output options", "calories", "yes");
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("1", seen["calories"]);
  EXPECT_TRUE(seen["energy name"].ends_with("(J)")) << seen["energy name"];
}

// Losing the alias turns the alias result from 2 to 0 and leaves an error naming it, but the
// title, the settings and the nutrient lists must still be there.
TEST_F(StartupTest, AMissingRequiredAliasStillLetsTheLibraryStart) {
  SetKey("alias", "DATEN", nullptr);
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("0", seen["aliases"]);
  EXPECT_NE(std::string::npos, seen["last error"].find("DATEN")) << seen["last error"];
  EXPECT_EQ("Quillar", seen["title"]);
  EXPECT_EQ("4", seen["digits"]);
  EXPECT_EQ("1", seen["ZE on list 3"]);
}

TEST_F(StartupTest, ASecondProcessSeesTheSettingsTheFirstOneWrote) {
  // The first process has ended before the second starts, so the 6 can only arrive through the
  // file. The insurance number checks that writing one setting kept the others.
  EXPECT_EQ("0", RunProbe({"write", "6"})["written"]);
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("6", seen["digits"]);
  EXPECT_EQ("4711-0815", seen["insurance"]);
}

}  // namespace
