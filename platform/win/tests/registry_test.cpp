/*
 * Checks the registry calls by their return codes, text and sizes. One test opens a key that was
 * never made and closes a made-up handle. The other writes through one handle, closes it and reads
 * through a second, so values must outlast the handle that wrote them.
 */
#include "win/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kKey = "Software\\Maker\\Program";
// A key no test creates: the other test's stays in the process's registry.
constexpr const char* kMissingKey = "Software\\Maker\\Missing";

// The size passed counts the closing NUL, so the 14 characters of the first text read back as 15
// bytes.
LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
}

TEST(Registry, AMissingKeyCannotBeOpened) {
  HKEY key = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, kMissingKey, 0, KEY_READ, &key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(12345));
}

TEST(Registry, ValuesKeepTheirTextAndAnswerTheSizesAsWindowsDoes) {
  HKEY created = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, kKey, &created));
  EXPECT_EQ(ERROR_SUCCESS, SetText(created, nullptr, "  C:\\Quillar\\ "));
  EXPECT_EQ(ERROR_SUCCESS, SetText(created, "Name", "\"quoted\""));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, SetText(created, "Bad", "two\nlines"));
  RegCloseKey(created);

  HKEY key = 0;
  // Case, slash direction and a trailing separator must not matter: this spelling has to reach
  // kKey.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "software/MAKER\\program\\", 0, KEY_READ, &key));
  char text[64];
  DWORD size = sizeof text;
  DWORD type = 0;
  // The empty name reads the value written under the null name.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_EQ(REG_SZ, type);
  EXPECT_STREQ("  C:\\Quillar\\ ", text);
  EXPECT_EQ(15u, size);
  size = sizeof text;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_STREQ("\"quoted\"", text);
  // Eight characters and the NUL need 9 bytes, so 4 are too few and size answers the need.
  size = 4;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_EQ(9u, size);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "Other", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "Name"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "Name", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
}

}  // namespace
