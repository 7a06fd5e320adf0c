/*
 * Fills the import record's mode numbers and fixed text fields; each text goes through a bounded
 * copy that cuts it to the field and ends it with a zero byte.
 */
#include "common/text/import_options.h"

#include <cstring>

void CopyBounded(char* target, int size, const char* source) {
  if (target == nullptr || size <= 0) return;
  // Looks at no more than size - 1 bytes, which leaves room for the zero. A null source counts as
  // empty.
  const std::size_t length = source == nullptr ? 0 : strnlen(source, std::size_t(size - 1));
  if (length > 0) std::memcpy(target, source, length);
  target[length] = '\0';
}

void ImportOptions::SetDefaults(BOOL use_backup_alias, LONG client, LONG standard_protocol, LONG recipe_group,
                                LONG recipes, LONG bls_extension, LONG bls_change, LONG filter, LONG master_switch,
                                const char* last_entry, const char* directory, const char* backup,
                                const AliasFolder& alias_folder) {
  import_mode_client = client;
  import_mode_standard_protocol = standard_protocol;
  import_mode_recipe_group = recipe_group;
  import_mode_recipes = recipes;
  import_mode_bls_extension = bls_extension;
  import_mode_bls_change = bls_change;
  import_mode_filter = filter;
  import_mode_master_switch = master_switch;
  if (last_entry != nullptr) CopyBounded(import_last_entry, kTextSize, last_entry);
  if (directory != nullptr) CopyBounded(import_directory, kTextSize, directory);
  // With the flag set the backup argument is ignored, and a missing alias function empties the
  // folder. Without it a null backup keeps the old folder.
  if (use_backup_alias) {
    const CString folder = alias_folder ? alias_folder(":SICHERUNG:") : CString();
    CopyBounded(backup_folder, kTextSize, folder);
  } else if (backup != nullptr) {
    CopyBounded(backup_folder, kTextSize, backup);
  }
}
