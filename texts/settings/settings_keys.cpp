/*
 * Reads and writes single keys of the settings file as typed values, going to the profile
 * functions at each call and keeping nothing in between. Readers give the caller's default when
 * the key is missing; writers turn the value into text and return the BOOL of the write. All work
 * on the local settings file except ReadDoubleKey, which is told its file.
 */
#include <cstring>

#include "common/numbers/c_number_conversion.h"
#include "common/text/string_helpers.h"
#include "settings/settings_store.h"
#include "win/profile.h"

namespace tamsil {
namespace {

// Stands for a missing key: the profile functions give the default text only then.
constexpr const char* kAbsent = "pignon";

}  // namespace

// A present value other than "yes", even an empty one, gives 0 and not the default.
LONG ReadYesNoKey(const char* section, const char* key, LONG default_value) {
  char value[256] = {};
  GetPrivateProfileString(section, key, kAbsent, value, sizeof value, LocalSettingsFile());
  if (std::strcmp(value, kAbsent) == 0) return default_value;
  return CString(value).CompareNoCase("yes") == 0 ? 1 : 0;
}

LONG ReadIntKey(const char* section, const char* key, LONG default_value) {
  return static_cast<LONG>(GetPrivateProfileInt(section, key, default_value, LocalSettingsFile()));
}

double ReadDoubleKey(const char* section, const char* key, double default_value, const char* file) {
  char value[256] = {};
  GetPrivateProfileString(section, key, kAbsent, value, sizeof value, file);
  if (std::strcmp(value, kAbsent) == 0) return default_value;
  return TextToDouble(value);
}

// The size includes the terminator, so 256 yields up to 255 characters. Sizes below 1 are raised
// to 1, which yields an empty text.
CString ReadStringKey(const char* section, const char* key, const char* default_value, int size) {
  std::string value(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  const DWORD length =
      GetPrivateProfileString(section, key, default_value, value.data(), DWORD(value.size()), LocalSettingsFile());
  return CString(value.data(), static_cast<int>(length));
}

BOOL WriteYesNoKey(const char* section, const char* key, LONG flag) {
  return WritePrivateProfileString(section, key, flag ? "yes" : "no", LocalSettingsFile());
}

BOOL WriteIntKey(const char* section, const char* key, LONG value) {
  return WritePrivateProfileString(section, key, IntToString(value), LocalSettingsFile());
}

BOOL WriteDoubleKey(const char* section, const char* key, double value) {
  return WritePrivateProfileString(section, key, DoubleToString(value), LocalSettingsFile());
}

// A null text deletes the key; CIniList::Save ends its lists that way.
BOOL WriteString(const char* section, const char* key, const char* text) {
  return WritePrivateProfileString(section, key, text, LocalSettingsFile());
}

}  // namespace tamsil
