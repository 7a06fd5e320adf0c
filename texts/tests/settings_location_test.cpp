/*
 * Pins down where the settings file is looked for: an environment variable wins, then a folder in
 * the registry, then the configuration folder. The path is worked out once and kept for the
 * process, so a change to any source takes effect only after ForgetLocalSettingsFile. The fixture
 * clears both the registry value and the remembered path around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "win/registry.h"

namespace {

void SetRegistryFolder(const char* folder) {
  HKEY key = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, tamsil::kSettingsRegistryKey, &key));
  // The null name writes the key's default value, and the size includes the terminating zero that
  // REG_SZ data carries.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                                         DWORD(std::char_traits<char>::length(folder) + 1)));
  RegCloseKey(key);
}

// Each test starts and ends without the registry's folder, so that neither it nor a later test of the
// process finds the settings file where an earlier one put it.
class SettingsLocation : public ::testing::Test {
 protected:
  void SetUp() override { ForgetRegistryFolder(); }
  void TearDown() override { ForgetRegistryFolder(); }
  static void ForgetRegistryFolder() {
    HKEY key = 0;
    // A failed open is normal here: without the key there is nothing to delete.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, tamsil::kSettingsRegistryKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValue(key, nullptr);
      RegCloseKey(key);
    }
    tamsil::ForgetLocalSettingsFile();
  }
};

TEST_F(SettingsLocation, WithoutARegistryKeyTheFileLiesInTheConfigurationFolder) {
  tamsil::ForgetLocalSettingsFile();
  EXPECT_EQ(win::Utf8ToAnsi(win::ConfigFolder()) + "/Quillar1.INI", KTGetLocalProfileFile());
  EXPECT_STREQ("Velmo.INI", KTGetLocalProfilePlan());
  EXPECT_STREQ("WIN.INI", KTGetWinProfileFile());
}

TEST_F(SettingsLocation, TheRegistryFolderGetsOneSeparatorAndThePathStaysForTheProcess) {
  // The folder already ends in a backslash and must not get a second separator, while
  // "/srv/quillar" below gets a slash.
  SetRegistryFolder("C:\\Quillar\\");
  tamsil::ForgetLocalSettingsFile();
  EXPECT_STREQ("C:\\Quillar\\Quillar1.INI", KTGetLocalProfileFile());
  SetRegistryFolder("/srv/quillar");
  EXPECT_STREQ("C:\\Quillar\\Quillar1.INI", KTGetLocalProfileFile());
  tamsil::ForgetLocalSettingsFile();
  EXPECT_STREQ("/srv/quillar/Quillar1.INI", KTGetLocalProfileFile());
  // Eight bytes hold seven characters and the terminator.
  char cut[8];
  KTGetLocalProfileFile2(cut, sizeof cut);
  EXPECT_STREQ("/srv/qu", cut);
}

TEST_F(SettingsLocation, AnEmptyRegistryValueFallsBackAndTheEnvironmentOverridesAll) {
  SetRegistryFolder("");
  tamsil::ForgetLocalSettingsFile();
  EXPECT_EQ(win::Utf8ToAnsi(win::ConfigFolder()) + "/Quillar1.INI", KTGetLocalProfileFile());
  setenv("QUILLAR_SETTINGS_FILE", "/tmp/elsewhere.ini", 1);
  tamsil::ForgetLocalSettingsFile();
  EXPECT_STREQ("/tmp/elsewhere.ini", KTGetLocalProfileFile());
  // The fixture does not reset the environment, so the variable must be removed here or later
  // tests would use its path.
  unsetenv("QUILLAR_SETTINGS_FILE");
  tamsil::ForgetLocalSettingsFile();
}

}  // namespace
