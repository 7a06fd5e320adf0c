/*
 * Maps alias names to folders, read from the "alias" section of the local settings file, and turns
 * table names of the form ":ALIAS:name" into full paths. Init writes default aliases if the
 * section is empty, then resolves, checks and stores each known alias, and last derives ROOT from
 * FORMULARE. All of it works on the single table behind Aliases(); FilledAliases() fills that
 * table on first need, while Aliases() hands it out as it stands. Lookups read only the map, so a
 * changed settings file takes effect at the next Init.
 */
#include "settings/alias_table.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "framework/host_path.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "win/profile.h"

namespace tamsil {
namespace {

constexpr const char* kSection = "alias";
constexpr const char* kModule = "KALIAS";
constexpr const char* kFunction = "CAlias::SetAlias";
// Values are read with room to spare, so that an over-long one is refused instead of cut.
constexpr DWORD kValueRoom = 4 * kMaxPath;

struct AliasName {
  const char* name;
  bool required;
};

// The optional entries are exactly WINWORD and WORD, and Init compares their number found with 2;
// another optional alias means changing that comparison too.
constexpr AliasName kAliasNames[] = {
    {"SEMAPHORE", true}, {"SICHERUNG", true}, {"TEMPDATEN", true}, {"VIRGIN4", true},   {"VIRGIN3", true},
    {"VIRGIN2", true},   {"VIRGIN", true},    {"REZEPTE", true},   {"ORIGINAL", true},  {"OPT", true},
    {"LIBRARY", true},   {"GRAFIK", true},    {"GMO", true},       {"FORMULARE", true}, {"EXPORT", true},
    {"DATEN", true},     {"BLSSTAMM", true},  {"WINWORD", false},  {"WORD", false},
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The error_code overload makes a failed query answer false instead of throwing.
bool FolderExists(const CString& folder) {
  std::error_code error;
  return std::filesystem::is_directory(framework::HostPath(folder.view()), error);
}

// A new installation: every alias a folder of its own name under the data root, the folders made.
void WriteDefaultAliases(const char* file) {
  // Four bytes are enough to learn whether the section has any content. A single key already stops
  // the defaults, so a partly filled section is left alone and SetAlias reports what is missing.
  char probe[4] = {};
  if (GetPrivateProfileSection(kSection, probe, sizeof probe, file) != 0) return;
  // The file is written once for all of them, not once an alias.
  win::ProfileWriteBatch batch;
  for (const AliasName& alias : kAliasNames) {
    // The value equals the name: DATEN=DATEN resolves to the folder DATEN under the data root.
    WritePrivateProfileString(kSection, alias.name, alias.name, file);
    win::EnsureFolder(framework::HostPath(ResolveAliasValue(alias.name).view()));
  }
  batch.Finish();
}

// Word counts as available when WORD names a folder and WINWORD has a value; taken with the whole store's
// read from the table as it stands (the start-up fills it first), so that reading settings writes nothing.
const bool kWordCheckRegistered = [] {
  RegisterStorePart({[](CIniSettings& store) {
                       // An unfilled table gives an empty path here, so wordAvailable is 0 if the
                       // store is read before the fill.
                       const bool word = !Aliases().GetAliasPath("WORD").IsEmpty();
                       store.wordAvailable = word && !ReadStringKey(kSection, "WINWORD").IsEmpty() ? 1 : 0;
                     },
                     nullptr});
  return true;
}();

}  // namespace

// Only a leading '/' counts as absolute. A drive letter is dropped and the rest placed under the
// data root: "C:\Daten\\Export\" becomes the root followed by "/Daten/Export". Runs of separators
// shrink to one '/', and none is left at the end.
CString ResolveAliasValue(const CString& value) {
  std::string text = value.str();
  const bool absolute = !text.empty() && text[0] == '/';
  if (!absolute) {
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
      text.erase(0, 2);
    text = win::Utf8ToAnsi(win::DataRoot()) + "/" + text;
  }
  std::string folder;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (!folder.empty() && folder.back() == '/') continue;
      c = '/';
    }
    folder.push_back(c);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return CString(folder);
}

CAlias& Aliases() {
  static CAlias aliases;
  return aliases;
}

LONG FillAliasTable() { return Aliases().Init(0); }

CAlias& FilledAliases() {
  CAlias& aliases = Aliases();
  if (!aliases.Filled()) aliases.Init(0);
  return aliases;
}

// Can be run again: it rereads the settings path and starts from an empty map, so aliases that no
// longer resolve disappear.
LONG CAlias::Init(LONG /*unused*/) {
  profile_path_ = LocalSettingsFile();
  map_.clear();
  WriteDefaultAliases(profile_path_);
  bool required_failed = false;
  int optional_found = 0;
  for (const AliasName& alias : kAliasNames) {
    const BOOL stored = SetAlias(alias.name, alias.required);
    if (alias.required && !stored) required_failed = true;
    if (!alias.required && stored) ++optional_found;
  }
  // Has to follow the loop, because it reads the stored FORMULARE entry.
  SetRoot();
  // 0 means a required alias failed, 2 that both optional ones were found as well, 1 anything in
  // between.
  result_ = required_failed ? 0 : optional_found == 2 ? 2 : 1;
  // Set even after a failure, so that FilledAliases does not repeat the whole fill and its error
  // messages on each call.
  filled_ = true;
  return result_;
}

BOOL CAlias::SetAlias(const char* name, BOOL required) {
  std::vector<char> value(kValueRoom, '\0');
  // A value that does not fit comes back cut with length kValueRoom - 1, which the length check
  // further down recognises.
  const DWORD length = GetPrivateProfileString(kSection, name, "", value.data(), kValueRoom, profile_path_);
  CString text(value.data(), static_cast<int>(length));
  // A missing optional alias is passed over silently; one that is too long or names no folder is
  // still reported.
  if (text.IsEmpty()) {
    if (required) E2(kModule, kFunction, kAliasMissing, name, profile_path_);
    return 0;
  }
  if (IsSeparator(text[text.GetLength() - 1])) text = text.Left(text.GetLength() - 1);
  const CString folder = ResolveAliasValue(text);
  // The folder, its separator and at least a short file name must fit the callers' buffers.
  if (length + 1 >= kValueRoom || folder.GetLength() + 1 > kMaxPath - 1) {
    E1(kModule, kFunction, kAliasPathTooLong, folder.Left(kMaxPath - 1));
    return 0;
  }
  if (!FolderExists(folder)) {
    E1(kModule, kFunction, kAliasFolderMissing, folder);
    return 0;
  }
  // The closing "/" is part of the stored path, so callers append a file name directly.
  map_[name] = folder + "/";
  return 1;
}

// Accepts the name bare or with colons, as "DATEN", "DATEN:" or ":DATEN:". Null and unknown names
// give an empty string, and the lookup adds nothing to the map.
CString CAlias::GetAliasPath(const char* alias) const {
  if (!alias) return CString();
  CString name(alias);
  if (!name.IsEmpty() && name[name.GetLength() - 1] == ':') name = name.Left(name.GetLength() - 1);
  if (!name.IsEmpty() && name[0] == ':') name = name.Mid(1);
  const auto found = map_.find(name.str());
  return found == map_.end() ? CString() : found->second;
}

bool CAlias::GetTrueTableName(LONG id, CString& path) const {
  const CString text = T(id);
  path.Empty();
  // Searching from index 2 requires at least one character between the colons. In ":DATEN:ABC" the
  // second colon is at 6, giving the alias "DATEN" and the rest "ABC"; text without this form is
  // returned as it is.
  const int second = text.GetLength() > 2 && text[0] == ':' ? text.Find(':', 2) : -1;
  if (second < 0) {
    path = text;
    return true;
  }
  const CString alias = text.Mid(1, second - 1);
  const CString folder = GetAliasPath(alias);
  if (folder.IsEmpty()) {
    E1(kModule, "CAlias::GetTrueTableName", kAliasUnknown, alias);
    return false;
  }
  const CString full = folder + text.Mid(second + 1);
  // Leaves one byte of the callers' kMaxPath buffers for the NUL. On failure path stays empty.
  if (full.GetLength() > kMaxPath - 1) {
    E1(kModule, "CAlias::GetTrueTableName", kAliasPathTooLong, full.Left(kMaxPath - 1));
    return false;
  }
  path = full;
  return true;
}

void CAlias::SetRoot() {
  CString folder = GetAliasPath("FORMULARE");
  // Starts at the last letter of the folder name, before the closing "/", and walks back to the
  // separator in front: "/data/FORMULARE/" gives "/data". ROOT thus has no closing "/", unlike the
  // other aliases. Without FORMULARE the start is negative and ROOT is empty.
  int cut = folder.GetLength() - 2;
  while (cut > 0 && !IsSeparator(folder[cut])) --cut;
  map_["ROOT"] = cut > 0 ? folder.Left(cut) : CString();
}

}  // namespace tamsil
