#pragma once
// Small services of the backup writer and the restore readers: the tab escape of the text part, the
// folders a restore made for pictures (removed when it ends, if empty), and the deletion of a file.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

// Every "{[t]}" of the text as a tab.
CString DecodeTabs(const CString& text);

// 1 when the file is gone (or never was); else error 2301 is reported and 0 returned.
BOOL KLKillFile(const char* path);

class PictureFolderList {
 public:
  // -1 when the folder is listed already; else its place in the sorted list.
  int Add(const CString& folder);
  // Removes every listed folder that is empty; the others stay, failures are ignored.
  void RemoveAllFolders();
  const std::vector<CString>& Folders() const { return folders_; }

 private:
  std::vector<CString> folders_;
};
