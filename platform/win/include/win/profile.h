#pragma once
// Profile files with the rules of their Windows originals: case-insensitive sections and keys, values
// trimmed with one pair of quotes removed, results cut to the buffer, other lines kept. A file named
// without a folder lies in the configuration folder (the Windows directory); WIN.INI is the default profile.
// Every read sees the last write of any process; every write reaches the file at once, atomically, under a lock.

#include <memory>

#include "framework/types.h"
#include "win/api.h"

PLATFORM_WIN_API DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size,
                                               LPCSTR file);
PLATFORM_WIN_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
// A null value deletes the key, a null key the whole section.
PLATFORM_WIN_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// "key=value" pairs of a section, each NUL-terminated, with a second NUL at the end.
PLATFORM_WIN_API DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR file);
PLATFORM_WIN_API DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR file);
PLATFORM_WIN_API DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size);
PLATFORM_WIN_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
PLATFORM_WIN_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

namespace win {

namespace detail {
struct ProfileWrites;
}

// Within its life, the profile writes of this thread edit a copy of each file that its reads see, and
// each changed file is written once, when it ends: the edits are applied to the file as it is then,
// under the writers' lock, so that other writers' keys survive. Batches nest into the outermost one.
class PLATFORM_WIN_API ProfileWriteBatch {
 public:
  ProfileWriteBatch();
  ~ProfileWriteBatch();
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

  // Writes now; false when a file could not be written. An inner batch writes nothing of its own.
  bool Finish();

 private:
  std::unique_ptr<detail::ProfileWrites> writes_;
};

}  // namespace win
