#include <cstdlib>
#include <string>

#include "settings/settings_store.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "win/registry.h"

namespace tamsil {
namespace {

std::string& PathBuffer() {
  static std::string path;
  return path;
}

// The folder the registry names, or empty when the key or its value is missing or empty.
std::string RegistryFolder() {
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char folder[260] = {};
  DWORD size = sizeof folder;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return {};
  folder[sizeof folder - 1] = '\0';
  return folder;
}

std::string InFolder(std::string folder) {
  // A folder written the host way keeps "/"; one written the Windows way gets "\".
  const char separator = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder + separator + kSettingsFileName;
}

}  // namespace

const char* LocalSettingsFile() {
  std::string& path = PathBuffer();
  if (!path.empty()) return path.c_str();
  if (const char* file = std::getenv("QUILLAR_SETTINGS_FILE"); file && *file) {
    path = win::Utf8ToAnsi(file);
    return path.c_str();
  }
  // An empty registry value falls back to the Windows directory rather than leaving no path at all.
  const std::string folder = RegistryFolder();
  path = InFolder(folder.empty() ? win::Utf8ToAnsi(win::ConfigFolder()) : folder);
  if (path.size() > 259) path.resize(259);
  return path.c_str();
}

void ForgetLocalSettingsFile() { PathBuffer().clear(); }

}  // namespace tamsil
