// The shared library started by the loader in processes of its own: each run of the probe program loads
// it on the settings file of this test's root, reads through the exports and ends it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_paths.h"
#include "win/folders.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

using ProbeOutput = std::map<std::string, std::string>;

const char* const kAliases[] = {"SEMAPHORE", "SICHERUNG", "TEMPDATEN", "VIRGIN4", "VIRGIN3", "VIRGIN2", "VIRGIN",
                                "REZEPTE",   "ORIGINAL",  "OPT",       "LIBRARY", "GRAFIK",  "GMO",     "FORMULARE",
                                "EXPORT",    "DATEN",     "BLSSTAMM",  "WINWORD", "WORD"};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::EnsureFolder(win::ConfigFolder());
    settings_ = win::ConfigFolder() + "/Quillar1.INI";
    fs::copy_file(std::string(quillar_test::kFixtures) + "/startup_Quillar1.INI", settings_,
                  fs::copy_options::overwrite_existing);
    for (const char* alias : kAliases) fs::create_directories(win::DataRoot() + "/" + alias);
  }

  void SetKey(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, settings_.c_str());
  }

  // Runs the probe with an argument list and reads its "name=value" lines.
  static ProbeOutput RunProbe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(quillar_test::kBinDir) + "/tamsil_startup_probe");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_ends[1], STDOUT_FILENO);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    ProbeOutput output;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) output[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return output;
  }

  std::string settings_;
};

TEST_F(StartupTest, LoadingStartsTheLibraryOnTheSettingsFileAndTheShutdownEndsIt) {
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("0", seen["max size"]);
  EXPECT_EQ("Quillar", seen["title"]);
  EXPECT_EQ("2", seen["aliases"]);
  EXPECT_EQ("", seen["last error"]);
  EXPECT_EQ(fs::path(win::DataRoot() + "/DATEN/").lexically_normal().string(),
            fs::path(seen["alias DATEN"]).lexically_normal().string());
  EXPECT_EQ("0", seen["digits found"]);
  EXPECT_EQ("4", seen["digits"]);
  EXPECT_EQ("4711-0815", seen["insurance"]);
  EXPECT_EQ("0", seen["calories"]);
  EXPECT_TRUE(seen["energy name"].ends_with("(cal)")) << seen["energy name"];
  EXPECT_EQ("1", seen["ZE on list 3"]);
  EXPECT_EQ("1", seen["VC on list 3"]);
  EXPECT_EQ("0", seen["FE on list 3"]);
  EXPECT_EQ("0", seen["ZE after end"]);
}

TEST_F(StartupTest, TheEnergyNameFollowsTheCalorieSettingOfTheFile) {
  SetKey("output options", "calories", "yes");
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("1", seen["calories"]);
  EXPECT_TRUE(seen["energy name"].ends_with("(J)")) << seen["energy name"];
}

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
  EXPECT_EQ("0", RunProbe({"write", "6"})["written"]);
  ProbeOutput seen = RunProbe({"read"});
  EXPECT_EQ("6", seen["digits"]);
  EXPECT_EQ("4711-0815", seen["insurance"]);
}

}  // namespace
