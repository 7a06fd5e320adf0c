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
  // is the folder of alias ":SICHERUNG:" when useBackupAlias is not 0, else the given text when there is one.
  void SetDefaults(BOOL useBackupAlias, LONG client, LONG standardProtocol, LONG recipeGroup, LONG recipes,
                   LONG blsExtension, LONG blsChange, LONG filter, LONG masterSwitch, const char* lastEntry,
                   const char* directory, const char* backup, const AliasFolder& aliasFolder);

  LONG importModeClient = 0;
  LONG importModeStandardProtocol = 0;
  LONG importModeRecipeGroup = 0;
  LONG importModeRecipes = 0;
  LONG importModeBlsExtension = 0;
  LONG importModeBlsChange = 0;
  LONG importModeFilter = 0;
  LONG importModeMasterSwitch = 0;
  char importLastEntry[kTextSize] = {};
  char importDirectory[kTextSize] = {};
  char backupFolder[kTextSize] = {};
};

// Copies at most size - 1 bytes and always ends the text; a null source gives the empty text.
void CopyBounded(char* target, int size, const char* source);
