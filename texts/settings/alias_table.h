#pragma once
// The path aliases: section "alias" of the local settings file maps each alias (DATEN, TEMPDATEN, ...) to
// a folder. The table is filled once at start-up, checked folder by folder, and turns aliases and the
// ":ALIAS:FILE" texts of the table ids into paths. On this host a value is a real path, a relative one
// lies under the data root, and a Windows drive path is taken as lying under the data root as well.

#include <map>
#include <string>

#include "framework/cstring.h"
#include "framework/types.h"

namespace tamsil {

// Room of the callers' path buffers, terminator included: every path handed out is shorter.
inline constexpr int kMaxPath = 260;

// Error codes of the aliases: a required alias missing, a folder missing, an alias not in the table,
// a path beyond kMaxPath - 1 characters.
inline constexpr LONG kAliasMissing = 2400;
inline constexpr LONG kAliasFolderMissing = 2401;
inline constexpr LONG kAliasUnknown = 2402;
inline constexpr LONG kAliasPathTooLong = 2403;

class CAlias {
 public:
  // Fills the table anew from the settings file: 0 a required alias failed, 1 all required ones are
  // valid, 2 the optional ones too. A file without section "alias" first gets the default aliases
  // (folders of the same name under the data root), and the folders are made.
  LONG Init(LONG unused);
  BOOL SetAlias(const char* name, BOOL required);
  // The folder (ending in its separator) of an alias given bare, as ":NAME" or ":NAME:"; empty when unknown.
  CString GetAliasPath(const char* alias) const;
  // The text of the id with its leading ":ALIAS:" replaced by the folder. False (and an error report)
  // when the alias is not in the table or the path would be too long; texts without an alias come back as
  // they are.
  bool GetTrueTableName(LONG id, CString& path) const;
  void SetRoot();

  LONG Result() const { return result_; }
  bool Filled() const { return filled_; }

 private:
  std::map<std::string, CString> map_;
  CString profile_path_;
  LONG result_ = 0;
  bool filled_ = false;
};

CAlias& Aliases();
// The fill of the library's start-up; the exports fill the table on first use when it was not made.
LONG FillAliasTable();
CAlias& FilledAliases();

// The folder a value of section "alias" names on this host (system form, without trailing separator):
// absolute paths stay, everything else lies under the data root, a drive letter dropped.
CString ResolveAliasValue(const CString& value);

}  // namespace tamsil
