#pragma once
// ImportOptions: the record of the import settings (section "input options") that the backup and
// restore dialogs fill, load and save. The texts are fixed buffers of 260 bytes, always NUL-terminated;
// a longer text is cut.

#include <functional>

#include "framework/cstring.h"
#include "framework/types.h"

struct ImportOptions {
  static constexpr int kTextSize = 260;
  static constexpr int kModeCount = 8;

  // Looks up the folder of a path alias such as ":SICHERUNG:".
  using AliasFolder = std::function<CString(const char* alias)>;

  // The modes in field order: client, standard protocol, recipe group, recipes, BLS extension, BLS change,
  // filter, master switch. Last entry and import directory change only when given; the backup folder
  // is the folder of alias ":SICHERUNG:" when use_backup_alias is not 0, else the given text when there is one.
  void SetDefaults(BOOL use_backup_alias, LONG client, LONG standard_protocol, LONG recipe_group, LONG recipes,
                   LONG bls_extension, LONG bls_change, LONG filter, LONG master_switch, const char* last_entry,
                   const char* directory, const char* backup, const AliasFolder& alias_folder);

  LONG import_mode_client = 0;
  LONG import_mode_standard_protocol = 0;
  LONG import_mode_recipe_group = 0;
  LONG import_mode_recipes = 0;
  LONG import_mode_bls_extension = 0;
  LONG import_mode_bls_change = 0;
  LONG import_mode_filter = 0;
  LONG import_mode_master_switch = 0;
  char import_last_entry[kTextSize] = {};
  char import_directory[kTextSize] = {};
  char backup_folder[kTextSize] = {};
};

// Copies at most size - 1 bytes and always ends the text; a null source gives the empty text.
void CopyBounded(char* target, int size, const char* source);
