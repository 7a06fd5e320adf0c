#include "common/text/import_options.h"

#include <cstring>

void CopyBounded(char* target, int size, const char* source) {
  if (target == nullptr || size <= 0) return;
  const std::size_t length = source == nullptr ? 0 : strnlen(source, std::size_t(size - 1));
  if (length > 0) std::memcpy(target, source, length);
  target[length] = '\0';
}

void ImportOptions::SetDefaults(BOOL useBackupAlias, LONG client, LONG standardProtocol, LONG recipeGroup, LONG recipes,
                                LONG blsExtension, LONG blsChange, LONG filter, LONG masterSwitch,
                                const char* lastEntry, const char* directory, const char* backup,
                                const AliasFolder& aliasFolder) {
  importModeClient = client;
  importModeStandardProtocol = standardProtocol;
  importModeRecipeGroup = recipeGroup;
  importModeRecipes = recipes;
  importModeBlsExtension = blsExtension;
  importModeBlsChange = blsChange;
  importModeFilter = filter;
  importModeMasterSwitch = masterSwitch;
  if (lastEntry != nullptr) CopyBounded(importLastEntry, kTextSize, lastEntry);
  if (directory != nullptr) CopyBounded(importDirectory, kTextSize, directory);
  if (useBackupAlias) {
    const CString folder = aliasFolder ? aliasFolder(":SICHERUNG:") : CString();
    CopyBounded(backupFolder, kTextSize, folder);
  } else if (backup != nullptr) {
    CopyBounded(backupFolder, kTextSize, backup);
  }
}
