#pragma once
// Profile files with the rules of their Windows originals: case-insensitive sections and keys, values
// trimmed with one pair of quotes removed, results cut to the buffer, other lines kept. A file named
// without a folder lies in the configuration folder (the Windows directory); WIN.INI is the default profile.
// Every read sees the last write of any process; every write reaches the file at once, atomically, under a lock.

#include "framework/types.h"

FRAMEWORK_API DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size,
                                            LPCSTR file);
FRAMEWORK_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
// A null value deletes the key, a null key the whole section.
FRAMEWORK_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// "key=value" pairs of a section, each NUL-terminated, with a second NUL at the end.
FRAMEWORK_API DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR file);
FRAMEWORK_API DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR file);
FRAMEWORK_API DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size);
FRAMEWORK_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
FRAMEWORK_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
