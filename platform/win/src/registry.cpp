/*
 * Keeps registry keys and text values in a profile file: a key is a section named by its full
 * path, and a value is a line in it. Opening or creating a key turns parent and sub key into that
 * path and stores it under a new handle; the value functions turn the handle back into the path
 * and call the profile functions. The handle table is shared by all threads under one mutex, while
 * the stored data follows the profile functions' own locking and write batches.
 */
#include "win/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "win/profile.h"

namespace {

constexpr const char* kRegistryFile = "REGISTRY.INI";
// Stands for a key's unnamed value, since a profile line needs a name; a null or empty name maps
// to it.
constexpr const char* kDefaultValueName = "@";

std::mutex handles_mutex;
std::map<HKEY, std::string>& OpenKeys() {
  static std::map<HKEY, std::string> keys;
  return keys;
}
// Changed only under handles_mutex. It counts upward, so the next open does not reuse the number
// of a handle just closed.
HKEY next_handle = 0x1000;

// The section that holds a key: its root's name and its path, separators as "\", none doubled.
bool KeyPath(HKEY parent, LPCSTR sub_key, std::string& out) {
  if (parent == HKEY_CURRENT_USER) {
    out = "HKEY_CURRENT_USER";
  } else if (parent == HKEY_CLASSES_ROOT) {
    out = "HKEY_CLASSES_ROOT";
  } else {
    std::lock_guard guard(handles_mutex);
    auto found = OpenKeys().find(parent);
    if (found == OpenKeys().end()) return false;
    out = found->second;
  }
  std::string part;
  // The loop also visits the final NUL, which closes the last part. Empty parts are dropped:
  // "Software\\Demo/" under HKEY_CURRENT_USER gives "HKEY_CURRENT_USER\Software\Demo".
  for (const char* c = sub_key ? sub_key : "";; ++c) {
    if (*c == '\\' || *c == '/' || *c == '\0') {
      if (!part.empty()) out += "\\" + part;
      part.clear();
      if (*c == '\0') break;
    } else {
      part.push_back(*c);
    }
  }
  return true;
}

bool KeyExists(const std::string& path) {
  std::vector<char> names(64 * 1024);
  const DWORD length = GetPrivateProfileSectionNames(names.data(), DWORD(names.size()), kRegistryFile);
  // The names lie one after another, each with its NUL. "A" and "BC" give length 5: the walk reads
  // at 0 and 2, then stops at 5.
  for (DWORD at = 0; at < length;) {
    const std::string name(names.data() + at);
    if (framework::EqualsNoCaseAnsi(name, path)) return true;
    at += DWORD(name.size()) + 1;
  }
  return false;
}

HKEY AddHandle(const std::string& path) {
  std::lock_guard guard(handles_mutex);
  const HKEY handle = next_handle++;
  OpenKeys()[handle] = path;
  return handle;
}

bool PathOfHandle(HKEY key, std::string& out) {
  std::lock_guard guard(handles_mutex);
  auto found = OpenKeys().find(key);
  if (found == OpenKeys().end()) return false;
  out = found->second;
  return true;
}

const char* ValueName(LPCSTR name) { return name && *name ? name : kDefaultValueName; }

}  // namespace

LONG RegOpenKeyEx(HKEY parent, LPCSTR sub_key, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!KeyPath(parent, sub_key, path)) return ERROR_INVALID_HANDLE;
  // The two roots open even when the file has no section for them.
  if (path != "HKEY_CURRENT_USER" && path != "HKEY_CLASSES_ROOT" && !KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  *result = AddHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY parent, LPCSTR sub_key, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!KeyPath(parent, sub_key, path)) return ERROR_INVALID_HANDLE;
  // A key exists as its section; an empty section is written as a header with one placeholder removed.
  if (!KeyExists(path)) {
    // The order matters: the first write makes the section along with the placeholder, and the
    // second removes only that line. Deleting from a section that does not exist would create
    // nothing.
    if (!WritePrivateProfileString(path.c_str(), "\x01", "", kRegistryFile) ||
        !WritePrivateProfileString(path.c_str(), "\x01", nullptr, kRegistryFile))
      return ERROR_INVALID_PARAMETER;
  }
  *result = AddHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard guard(handles_mutex);
  return OpenKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  // A missing value reads as the one text no stored value can hold (it would need a line break).
  std::vector<char> text(64 * 1024);
  // The profile functions trim only spaces and tabs from a default, so the line break comes back
  // intact.
  GetPrivateProfileString(path.c_str(), ValueName(name), "\n", text.data(), DWORD(text.size()), kRegistryFile);
  if (std::strcmp(text.data(), "\n") == 0) return ERROR_FILE_NOT_FOUND;
  if (type) *type = REG_SZ;
  const DWORD needed = DWORD(std::strlen(text.data()) + 1);
  // With neither buffer nor size the call only tells whether the value exists, and its type.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // Read before the needed size overwrites it. For "abc" 4 bytes are needed with the NUL; an offer
  // of 3 gets ERROR_MORE_DATA and learns the 4.
  const DWORD offered = *size;
  *size = needed;
  if (!data) return ERROR_SUCCESS;
  if (offered < needed) return ERROR_MORE_DATA;
  std::memcpy(data, text.data(), needed);
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  if (type != REG_SZ) return ERROR_INVALID_PARAMETER;
  std::string text = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  // The size may or may not count the closing NUL, so the text ends at the first one found.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  // A line break would split the value over two lines of the file.
  if (text.find_first_of("\r\n") != std::string::npos) return ERROR_INVALID_PARAMETER;
  // Quoted, so that blanks at either end survive the profile's trimming.
  const std::string stored = "\"" + text + "\"";
  return WritePrivateProfileString(path.c_str(), ValueName(name), stored.c_str(), kRegistryFile)
             ? ERROR_SUCCESS
             : ERROR_INVALID_PARAMETER;
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  if (!KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  // Sixteen characters are enough, because the text is only compared with the marker; a longer
  // value is cut but still differs from it.
  std::vector<char> text(16);
  GetPrivateProfileString(path.c_str(), ValueName(name), "\n", text.data(), DWORD(text.size()), kRegistryFile);
  // Checked beforehand, because the profile write also reports success when there was no line to
  // delete.
  if (std::strcmp(text.data(), "\n") == 0) return ERROR_FILE_NOT_FOUND;
  return WritePrivateProfileString(path.c_str(), ValueName(name), nullptr, kRegistryFile) ? ERROR_SUCCESS
                                                                                          : ERROR_INVALID_PARAMETER;
}
