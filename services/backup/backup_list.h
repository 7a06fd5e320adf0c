#pragma once
// The list of backups and export files in a folder: time-stamped backups (their names carry date and
// time) and export files (recognised by extension), described, sorted and shown one line per file in a
// list box of the backup file dialog.

#include <map>
#include <string>
#include <vector>

#include "framework/object.h"
#include "framework/types.h"

struct BackupFileEntry {
  char kind_code[3] = {};  // the extension's letters, or 0x7F three times for a time-stamped backup
  std::string file_name;
  std::string list_text;
  std::string description;  // kind digit first
  LONG kind = 0;
  LONG size = 0;
};

class CQuilFiles : public CObject {
  DECLARE_DYNCREATE(CQuilFiles)

 public:
  CQuilFiles();
  ~CQuilFiles() override;

  // Rebuilds the entries from the folder's files; the folder ends in its separator.
  void Scan(const char* folder);
  // One line per entry in entry order: list text, tab, description, tab, size.
  void FillList(HWND list_box) const;
  void GetSelected(HWND list_box);
  LONG GetSelectedKind(HWND list_box) const;
  // The newest time-stamped backup (the first in entry order), or an empty name.
  std::string GetNewestTimeStamp(LONG* size) const;
  // From the newest backup to the oldest, the last one larger than all newer ones, stopping at the first
  // such one larger than the limit; empty when there is none.
  std::string GetNewestBySize(LONG limit) const;

  const std::vector<BackupFileEntry>& Entries() const { return m_entries; }
  static std::string ListLine(const BackupFileEntry& entry);
  static bool IsTimeStampName(const std::string& name);
  // The 16 characters "DD.MM.YYYY HH:MM" of a time-stamped backup name, with the missing parts marked.
  static std::string TimeStampText(const std::string& name);

  LONG m_sortDirection = -1;
  std::vector<BackupFileEntry> m_entries;
  std::map<std::string, std::string> m_extensions;  // upper-case extension with dot -> description
  std::string m_chosenName;
  LONG m_fullBackup = 0;
  LONG m_duplicateModes = 0;
  LONG m_blsChangeMode = 0;
};
