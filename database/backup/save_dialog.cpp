// The save dialog in front of the archive writer: the kind of file the archive is, the name proposed in
// the backup or export folder, the file type filter, and the question whether pictures go along.
#include "backup/save_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/serialize.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kPathSize = 256;

// The file kind of a key in an archive of given keys: -1 for a type no archive takes, 0 for none.
int KindOfKey(const CFK& key) {
  // The results are ranked, because FileKindIndex takes the highest one for a mixed archive.
  const char type = key.GetTypeChar();
  if ((type >= 'C' && type <= 'H') || type == 'd') return 5;
  switch (type) {
    case 'S':
    case 'g':
      return 4;
    case 'X':
      return 1;
    case 'R':
      return 2;
    case 'A':
    case 'B':
      return 0;
    case 'b': {
      // Keys of type 'b' are told apart by their art character: '0' counts like 'R', '2' to '4'
      // count like 'X', and others like 'B'.
      const char kind = key.GetArtChar();
      if (kind == '0') return 2;
      return kind == '2' || kind == '3' || kind == '4' ? 1 : 0;
    }
    default:
      return -1;
  }
}

int FileKindIndex(LONG mode, const std::vector<CFK>& keys) {
  switch (mode) {
    case kModeAll:
    case kModeAllClients:
      return 5;
    case kModeAllExt:
      return 1;
    case kModeAllRecipes:
      return 2;
    case kModeAllStdd:
      return 4;
    case kModeGroups:
      return 3;
    case kModeKeys: {
      int index = 0;
      // The highest kind wins: keys of types B, R and X give 0, 2 and 1, so the archive is of kind
      // 2. An empty list gives 0. The loop stops at 5 because no key ranks higher.
      for (const CFK& key : keys) {
        const int kind = KindOfKey(key);
        if (kind < 0) return -1;
        index = std::max(index, kind);
        if (index >= 5) break;
      }
      return index;
    }
    default:
      return -1;
  }
}

CString AliasFolder(const char* alias) {
  char folder[261] = {};
  return CString(KTGetAliasPath(alias, folder));
}

// Empty parts keep their hyphen, so "A", a provider and an empty text give a stem ending in "-".
CString Joined(std::initializer_list<CString> parts) {
  CString text;
  bool first = true;
  for (const CString& part : parts) {
    if (!first) text += "-";
    text += part;
    first = false;
  }
  return text;
}

}  // namespace

// Builds the name without folder and extension. Types without a form of their own get a fixed
// word, except in the group form, where they get type and provider with an empty last part.
CString ExportFileStem(const CFK& key, bool group_form) {
  const char type = key.GetTypeChar();
  const CString type_text(type);
  const CString provider = key.GetProvider();
  const char* text = key.RawText();
  CString stem;
  if (group_form) {
    const bool has_group = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
    stem = Joined({type_text, provider, has_group && text[9] ? CString(text[9]) : CString()});
  } else if (type == 'A') {
    stem = Joined({type_text, provider, CString()});
  } else if (type == 'B' || type == 'R' || type == 'X' || type == 'b') {
    stem = Joined({type_text, provider, key.GetKeyTail()});
  } else if ((type >= 'C' && type <= 'H') || type == 'd') {
    // The number takes up to eight characters from offset 3. The length is bounded by strnlen,
    // since the text may end earlier, and trailing blanks are cut off.
    const CString number = CString(text + 3, static_cast<int>(strnlen(text + 3, 8))).TrimRight();
    stem = Joined({type_text, provider, number});
    const CString session = key.GetLastPart() ? CString(key.GetLastPart()) : CString();
    // Trimming is done on a copy just for the test; the part is appended as it stands. Type 'd'
    // never gets it.
    if (type != 'd' && !CString(session).Trim().IsEmpty()) stem += "-" + session;
  } else if (type == 'S' || type == 'g') {
    stem = Joined({type_text, provider, key.GetLastPart() ? CString(key.GetLastPart()) : CString()});
  } else {
    stem = "Exportdatei";
  }
  // An archive written for an older version shows this in its name: version 6 puts "V6_" in front.
  // Versions outside 2 to 6 add nothing.
  if (KTSerOutLowerVersion()) {
    const LONG version = KTGetSerOutQLSVersion();
    if (version >= 2 && version <= 6) stem = "V" + CString(std::to_string(version).c_str()) + "_" + stem;
  }
  return stem;
}

// Returns 1 only when a file was chosen and the picture question, if asked, was not cancelled. The
// file name is already replaced when that question appears, so callers must go by the result.
BOOL KLSerOutDialog(HWND parent, CString& file_name, BOOL* pictures, LONG mode, const std::vector<CFK>& keys,
                    LONG diary_kind) {
  *pictures = 0;
  int index = FileKindIndex(mode, keys);
  if (index < 0) return 0;
  // A diary kind overrides the index found from the keys, but only after the check above, so
  // unsupported keys still end the call.
  if (diary_kind == 1) index = 8;
  if (diary_kind == 2) index = 9;
  // A full backup uses the extension of index 0 although its own index is 5.
  const CString extension = mode == kModeAll ? CString(T(1300100)) : CString(T(1300100 + index));

  CString proposed = file_name;
  // A name passed in is proposed unchanged. A full backup proposes just the folder; otherwise a
  // single key or group gives its own stem, and several share a general name.
  if (proposed.IsEmpty()) {
    if (mode == kModeAll) {
      proposed = AliasFolder(":SICHERUNG:") + "/";
    } else {
      CString name;
      if ((mode == kModeKeys || mode == kModeGroups) && keys.size() == 1)
        name = ExportFileStem(keys.front(), mode == kModeGroups);
      else if (mode == kModeKeys || mode == kModeGroups)
        name = T(8000012);
      else
        name = T(8000008);
      proposed = AliasFolder(":EXPORT:") + "/" + name + extension;
    }
  }

  // The general case skips the first character of the text, hence the + 1.
  CString filter;
  if (diary_kind == 1)
    filter = "Plan als QL6-Datei (kompatibel zu Merrow und Pallenta)";
  else if (diary_kind == 2)
    filter = "Plan als QL7-Datei (kompatibel zu Merrow und Pallenta)";
  else if (mode == kModeAll)
    filter = T(8100013);
  else
    filter = T(8100000 + index) + 1;
  filter += CString("|*") + extension + "|" + T(8100012);
  // The default extension goes without its first character, which the filter and the proposed name
  // need.
  const CString default_ext = extension.Mid(1);

  char chosen[kPathSize] = {};
  if (!KAGetSaveFileName(parent, 1, proposed, chosen, sizeof chosen, filter, default_ext)) return 0;
  file_name = chosen;

  // Kinds 0 and 1 are saved without asking, and pictures stays 0.
  if (index > 1) {
    const int answer = win::ShowMessageBox(parent, T(9790100), T(9300000), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    *pictures = answer == IDYES ? 1 : 0;
  }
  return 1;
}
