#pragma once
// The registry stand-in: keys of the current user kept as sections of the profile file "REGISTRY.INI" in
// the configuration folder, each value a text (the default value under the name "@"). Enough for the
// system to find its settings file and the automation layer its servers (the classes root); result codes
// as in Windows.

#include <cstdint>

#include "framework/types.h"
#include "win/api.h"

using HKEY = std::uintptr_t;
using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;  // the automation servers' ProgIDs
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr DWORD REG_SZ = 1;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

PLATFORM_WIN_API LONG RegOpenKeyEx(HKEY parent, LPCSTR sub_key, DWORD options, REGSAM access, HKEY* result);
PLATFORM_WIN_API LONG RegCreateKey(HKEY parent, LPCSTR sub_key, HKEY* result);
PLATFORM_WIN_API LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value. Texts only (REG_SZ); size counts the terminator.
PLATFORM_WIN_API LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
PLATFORM_WIN_API LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
PLATFORM_WIN_API LONG RegDeleteValue(HKEY key, LPCSTR name);
