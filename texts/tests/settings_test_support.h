#pragma once
// A fresh local settings file for each test: written from bytes, read back as bytes, and the store
// reloaded from it.

#include <fstream>
#include <sstream>
#include <string>

#include "framework/host_path.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/profile.h"

namespace settings_test {

inline std::string SettingsPath() { return framework::HostPath(tamsil::LocalSettingsFile()); }

inline void WriteSettings(const std::string& bytes) {
  std::ofstream out(SettingsPath(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string SettingsBytes() {
  std::ifstream in(SettingsPath(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The raw value of a key, "<missing>" when it is not there.
inline std::string Raw(const char* section, const char* key) {
  char value[4200];
  GetPrivateProfileString(section, key, "<missing>", value, sizeof value, tamsil::LocalSettingsFile());
  return value;
}

// Starts from the given file text and reads the store from it.
inline void StartWith(const std::string& bytes) {
  tamsil::ForgetLocalSettingsFile();
  tamsil::LocalSettingsFile();
  win::EnsureFolder(SettingsPath().substr(0, SettingsPath().rfind('/')));
  WriteSettings(bytes);
  KTReadIniFiles();
}

}  // namespace settings_test
