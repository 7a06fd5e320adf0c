// The entry to writing backup and exchange archives: the exports, the kind-to-mode rule and the run
// that writes the text part, appends the filters, packs the pictures and reports. The archive is made
// under a temporary name beside the target and takes the target's name only once it is complete, so a
// failed, cancelled or killed run leaves the previous archive as it was.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "backup/restore.h"
#include "backup/save_dialog.h"
#include "backup/serialize.h"
#include "brunok/backup.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/process.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

// Whether the first key names one record or stands for all records of its part.
bool HasNoIdent(const CFK& key) {
  // Works on the raw text of the key at fixed columns: index 14 holding a blank or the end of the
  // text means the key names no single record.
  const char type = key.GetTypeChar();
  const char* text = key.RawText();
  switch (type) {
    case 0:
    case 'A':
    case 'B':
    case 'R':
    case 'S':
    case 'U':
    case 'X':
      return text[14] == ' ' || text[14] == 0;
    case 'C':
    case 'F':
      return key.GetIdentTrimmed().Trim().IsEmpty();
    case 'D':
    case 'E':
    case 'G':
    case 'H':
      return text[11] == 0 || text[14] == ' ' || text[14] == 0;
    default:
      // The types b to h follow the index 14 rule too; a type not listed counts as without ident,
      // which widens the export to the whole part.
      if (type >= 'b' && type <= 'h') return text[14] == ' ' || text[14] == 0;
      return true;
  }
}

// The first key alone decides for the whole list. With kind 2, a first key that names a record
// gives kModeKeys, one without ident kModeAllRecipes, whatever the keys behind it hold.
LONG ModeOfKind(LONG kind, const CFK& first) {
  const bool all = HasNoIdent(first);
  switch (kind) {
    case -1:
    case 0:
      return kModeAll;
    case 1:
      return all ? kModeAllExt : kModeKeys;
    case 2:
      return all ? kModeAllRecipes : kModeKeys;
    case 3:
      return all ? kModeAllRecipes : kModeGroups;
    case 4:
      return all ? kModeAllStdd : kModeKeys;
    case 5:
      return all ? kModeAllClients : kModeKeys;
    default:
      return -1;
  }
}

// A name in the target's folder that no backup pattern takes: hidden, with an extension of its own.
std::string WorkingName(const std::string& target) {
  // Staying in the target's folder keeps the closing rename inside one file system. For
  // "/data/save.zip" and process 4711 the name is "/data/.~save.zip.4711.part";
  // RemoveStaleWorkingFiles takes the name apart by the same pattern, so both must change
  // together.
  const fs::path path(target);
  return (path.parent_path() / (".~" + path.filename().string() + "." + std::to_string(getpid()) + ".part")).string();
}

bool RemoveQuietly(const std::string& path) {
  std::error_code error;
  fs::remove(framework::HostPath(path), error);
  return !error;
}

// A killed run leaves its working file; the next run to that target removes those of processes gone.
void RemoveStaleWorkingFiles(const std::string& target) {
  const fs::path path(framework::HostPath(target));
  const std::string prefix = ".~" + path.filename().string() + ".";
  const std::string suffix = ".part";
  std::error_code error;
  fs::directory_iterator entries(path.parent_path().empty() ? fs::path(".") : path.parent_path(), error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // The length test demands at least one character between prefix and suffix, so the subtraction
    // in the next line cannot wrap below zero.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits stay below 2147483647, so stol cannot overflow even where long has 32 bits.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const long pid = std::stol(digits);
    // The own number and that of a living process are spared, since that file may still be in use
    // by a run.
    if (pid == getpid() || win::ProcessExists(pid)) continue;
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

// Whether the archive's text part holds the bytes of the text part file it was packed from.
bool PackedAsWritten(const std::string& archive, const CString& text_part) {
  std::error_code error;
  const std::string host = framework::HostPath(text_part.c_str());
  const auto size = fs::file_size(host, error);
  if (error) return false;
  std::ifstream in(host, std::ios::binary);
  std::string written(static_cast<size_t>(size), '\0');
  // The read must give the measured size and then meet the end of the file; a file that shrank or
  // grew in between counts as a failed comparison.
  if (!in.read(written.data(), static_cast<std::streamsize>(written.size())) ||
      in.peek() != std::ifstream::traits_type::eof())
    return false;
  std::string packed;
  const std::string entry = fs::path(host).filename().string();
  // One byte more than the file holds is asked for, so an entry that goes on behind the expected
  // end differs in length and is not taken for equal.
  return zip_archive::ReadEntryStart(archive, entry, static_cast<size_t>(size) + 1, packed) && packed == written;
}

CString TempPath(const char* name) {
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  return CString(folder) + "/" + name;
}

}  // namespace

BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind) {
  if (mode == kModeAllExt) pictures = 0;
  const std::string target = file_name ? file_name : "";
  const std::string working = WorkingName(target);
  if (!target.empty()) RemoveStaleWorkingFiles(target);
  char temp_folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", temp_folder);
  // With pictures the text part goes to the temp folder and is packed into the working file later;
  // without them the working file is itself the text part.
  const CString text_part = pictures ? TempPath("~QLS.TMP") : CString(working.c_str());
  BOOL ok = 1;
  // The packing below takes every *.BMP in the temp folder, so a clearing that fails ends the run
  // before a leftover picture can get in.
  if (pictures && !KLKillTempFiles(text_part, temp_folder, nullptr)) ok = 0;

  bool bar = false;
  std::vector<CString> folders;
  LONG layout = 0;
  if (ok) {
    const std::string shown = fs::path(target).filename().string().substr(0, 18);
    const CString title =
        CString(T(mode == kModeAll ? 5050000 : 5050001)) + shown.c_str() + T(pictures ? 5050002 : 5050003);
    KDProgressBarInit(parent, messages, title, nullptr);
    bar = true;
    CKLSerialize writer(text_part, pictures, pictures ? 80 : 100);
    ok = writer.SerOut(parent, mode, keys, diary_kind);
    if (ok && mode == kModeAll && KDFoodStuffFilterAscWriteToWRITECLASS(&writer.Output()) != 0) ok = 0;
    if (ok && writer.Output().Flush().error) ok = 0;
    // Taken out of the writer while it lives; packing and clearing need both after the block has
    // ended.
    folders = writer.PictureFolders();
    layout = writer.GetLayoutMode();
  }
  // Every backup restores: the reader's check pass reads the text part back before it counts as written.
  CString finding;
  if (ok && diary_kind == 0 && !CheckTextPart(text_part, finding)) {
    E1(kBrunokModule, "KLSerOutDoIt", 0,
       CString("Die Sicherung l\xE4sst sich nicht zur\xFC"
               "cklesen: ") +
           finding);
    ok = 0;
  }
  if (pictures && ok) {
    // Text part first, then the pictures with their provider folders as entry names.
    const CString text_spec = CString(temp_folder) + "/~QLS.TMP";
    const CString picture_spec = CString(temp_folder) + "/*.BMP";
    ok = KAZip2(working.c_str(), text_spec, 2, 80, 100, 1) == 0 &&
         KAZip2(working.c_str(), picture_spec, 2, 80, 100, layout) == 0;
    if (ok && !PackedAsWritten(working, text_part)) {
      finding = CString("Der Textteil im Archiv \"") + target.c_str() + "\" weicht vom geschriebenen ab.";
      E1(kBrunokModule, "KLSerOutDoIt", 0, finding);
      ok = 0;
    }
  }
  // Clearing is handed the text part, so it comes after PackedAsWritten, which still reads that
  // file. It runs after a failure too, and its own failure drops the finished archive.
  if (pictures && !KLKillTempFiles(text_part, temp_folder, &folders)) ok = 0;
  if (ok) {
    std::error_code error;
    fs::rename(framework::HostPath(working), framework::HostPath(target), error);
    if (error) {
      E1(kBrunokModule, "KLSerOutDoIt", 2303, target.c_str());
      ok = 0;
    }
  }
  if (!ok) RemoveQuietly(working);
  if (messages) {
    if (ok)
      win::ShowMessageBox(parent, T(19990200), T(9200000), MB_OK | MB_ICONINFORMATION);
    else if (!finding.IsEmpty())
      win::ShowMessageBox(parent, CString(T(19990201)) + "\n\n" + finding, T(9100000), MB_OK | MB_ICONSTOP);
    else
      win::ShowMessageBox(parent, T(19990201), T(9100000), MB_OK | MB_ICONSTOP);
  }
  if (bar) KDProgressBarDestroy();
  return ok;
}

// Gives 0 for success and 1 for failure or a cancelled dialog, the reverse of KLSerOutDoIt. An
// empty key list is a success with nothing written, checked first because ModeOfKind takes
// keys.front().
LONG KLSerOut(HWND parent, const char* file_name, LONG kind, const std::vector<CFK>& keys, LONG diary_kind) {
  if (keys.empty()) return 0;
  if (kind < -1 || kind > 5) return 1;
  const LONG mode = ModeOfKind(kind, keys.front());
  // Kind -1 writes without dialog, pictures or message boxes; the other kinds let the dialog
  // change the file name and choose the pictures.
  if (kind == -1) return KLSerOutDoIt(parent, file_name, 0, 0, mode, keys, diary_kind) ? 0 : 1;
  CString chosen = file_name ? file_name : "";
  BOOL pictures = 0;
  if (!KLSerOutDialog(parent, chosen, &pictures, mode, keys, diary_kind)) return 1;
  return KLSerOutDoIt(parent, chosen, pictures, 1, mode, keys, diary_kind) ? 0 : 1;
}

BRUNOK_API LONG KLSerOutCFK(HWND parent, const char* file_name, LONG kind, const CPointerArray* keys, LONG diary_kind) {
  return win::GuardExport(kBrunokModule, __func__, LONG(1), [&]() -> LONG {
    if (!keys) return 0;
    // The keys are copied and null entries left out; an array of nothing but nulls ends as an
    // empty list, and so as 0.
    std::vector<CFK> list;
    for (int i = 0; i < keys->GetCount(); ++i)
      if (const auto* key = static_cast<const CFK*>(keys->GetAt(i))) list.push_back(*key);
    return KLSerOut(parent, file_name, kind, list, diary_kind);
  });
}

BRUNOK_API SHORT KLSerOutNewPARADOX(HWND parent, const char* file_name, LONG kind, const char* type,
                                    const char* provider, const char* code, const char* version) {
  return win::GuardExport(kBrunokModule, __func__, SHORT(1), [&]() -> SHORT {
    CFK key;
    // A missing version becomes four blanks.
    key.SetPartsChecked(type, provider, code, version ? version : "    ");
    return static_cast<SHORT>(KLSerOut(parent, file_name, kind, {key}, 0));
  });
}

BRUNOK_API LONG KLCanOpenDatabasePARADOX() {
  return win::GuardExport(kBrunokModule, __func__, LONG(0), [] {
    // The writer gets no file name; it serves just to open the tables. Here 1 means success,
    // unlike the 0 of the KLSerOut exports.
    CKLSerialize writer(nullptr, 1, 100);
    return writer.SerDbOpen(kPartsAll) ? LONG(1) : LONG(0);
  });
}

BRUNOK_API LONG KLTestFlag() { return 1; }
