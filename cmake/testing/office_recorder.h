#pragma once
// The Word folder of a test's data root and a recorder standing in for the office program: the script at
// ":WINWORD:WINWORD.EXE" appends the file name of each document it is started with to a file, so that a
// test reads which letter started and how often; the letter number is read back from the local settings.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace quillar_test {

inline std::string AliasFolder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string WordLetterNumber() {
  char text[32] = {};
  GetPrivateProfileString("working parameters", "word letter number", "", text, sizeof text, KTGetLocalProfileFile());
  return text;
}

class OfficeRecorder {
 public:
  OfficeRecorder() : record_(std::filesystem::path(AliasFolder(":TEMPDATEN:")) / "word_starts.txt") {
    namespace fs = std::filesystem;
    fs::create_directories(AliasFolder(":WORD:"));
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    fs::create_directories(record_.parent_path());
    fs::remove(record_);
    const fs::path script = fs::path(AliasFolder(":WINWORD:")) / "WINWORD.EXE";
    fs::create_directories(script.parent_path());
    std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record_.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // The starts recorded once one came (the starts run detached), or "" after two seconds.
  std::string Starts() const {
    for (int i = 0; i < 200 && ReadWholeFile(record_).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadWholeFile(record_);
  }
  // What was recorded by now, without waiting.
  std::string StartsSoFar() const { return ReadWholeFile(record_); }
  void Forget() const { std::filesystem::remove(record_); }

 private:
  std::filesystem::path record_;
};

}  // namespace quillar_test
