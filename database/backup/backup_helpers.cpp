/*
 * Turns the tab escape of text parts back into tabs, deletes single files with a report on
 * failure, and keeps a sorted folder list without duplicates that is emptied once its folders are
 * cleared away.
 */
#include "backup/backup_helpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/module_tag.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

CString DecodeTabs(const CString& text) {
  static const std::string kTab = "{[t]}";
  std::string decoded = text.str();
  // The search resumes behind the inserted tab, so text already decoded is not scanned again.
  for (std::size_t at = decoded.find(kTab); at != std::string::npos; at = decoded.find(kTab, at + 1))
    decoded.replace(at, kTab.size(), "\t");
  return CString(decoded);
}

BOOL KLKillFile(const char* path) {
  const std::filesystem::path file = framework::HostPath(path ? path : "");
  std::error_code error;
  // The status is that of a link itself, not of its target, so a link pointing nowhere still
  // counts as present and is removed.
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  if (!std::filesystem::exists(status)) return 1;
  // A folder is no file to kill.
  if (!std::filesystem::is_directory(status) && std::filesystem::remove(file, error)) return 1;
  E1(kBrunokModule, "KLKillFile", 2301, path ? path : "");
  return 0;
}

int PictureFolderList::Add(const CString& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return -1;
  folders_.push_back(folder);
  // Sorting moves entries, so the place of the new folder has to be searched for afterwards.
  std::sort(folders_.begin(), folders_.end());
  return static_cast<int>(std::find(folders_.begin(), folders_.end(), folder) - folders_.begin());
}

void PictureFolderList::RemoveAllFolders() {
  for (const CString& folder : folders_) {
    std::error_code error;
    const std::filesystem::path host = framework::HostPath(folder.c_str());
    if (std::filesystem::is_directory(host, error) && std::filesystem::is_empty(host, error))
      std::filesystem::remove(host, error);
  }
  folders_.clear();
}
