// File services of backup and restore: the restore and rebuild flags, alias paths made true, copying
// between alias folders and deleting by mask.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "dbengine/cursor.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "win/lz_expand.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "AUSMORVAX";
// Counts the terminating null, so a path can have at most 259 characters.
constexpr std::size_t kPathBuffer = 260;
constexpr LONG kCopyFailed = 301;
constexpr LONG kAliasMissing = 2400;
constexpr LONG kCopyingText = 9991000;  // "Kopiere Datei: "
constexpr UINT kInfoMessage = 7374;
constexpr WPARAM kInfoFirst = 8;
constexpr LPARAM kInfoSecond = 1245206;

// State for the whole process, reached through TheFlags(). A restore counts as complete until
// set_CompleteRestoreFlag says otherwise.
struct Flags {
  LONG complete_restore = 1;
  LONG rebuild = 0;
  LONG service = 0;
  // Kept here rather than in CopyFiles because ZentorGet_Msg_Info hands out a pointer to it after
  // the text was set.
  CString message_info;
};

Flags& TheFlags() {
  static Flags flags;
  return flags;
}

// The folder of an alias with its separator, or empty when the alias is not set.
std::string AliasFolder(const char* alias) {
  // Zeroed beforehand, so an alias that leaves the buffer untouched yields an empty string, which
  // the callers take as "not set".
  char buffer[kPathBuffer] = {};
  KTGetAliasPath(alias, buffer);
  return buffer;
}

// The target needs room for kPathBuffer characters when the text may be that long. Longer text is
// cut to 259 characters, and the result is terminated in either case.
void CopyBounded(char* out, const std::string& text) {
  const std::size_t n = std::min(text.size(), kPathBuffer - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

LONG get_CompleteRestoreFlag() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return TheFlags().complete_restore; });
}
LONG set_CompleteRestoreFlag(SHORT flag) {
  // Returns the new value, not the former one; the SHORT is widened with its sign, so -1 stays -1.
  return win::GuardExport(kZentorModule, __func__, LONG{0},
                          [&]() -> LONG { return TheFlags().complete_restore = flag; });
}

LONG ZentorGetDataBaseRebuild() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    J(kModule, "ZentorGetDataBaseRebuild");
    return TheFlags().rebuild;
  });
}

LONG ZentorSetDataBaseRebuild(SHORT flag) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    J(kModule, "ZentorSetDataBaseRebuild");
    return TheFlags().rebuild = flag;
  });
}

LONG Zentor_get_Service() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return TheFlags().service; });
}
LONG Zentor_set_Service(SHORT flag) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return TheFlags().service = flag; });
}

// The pointer belongs to the shared text: callers must not free it, and should copy it before
// CopyFiles sets the next message.
const char* ZentorGet_Msg_Info() {
  return win::GuardExport(kZentorModule, __func__, "", [&]() -> const char* {
    J(kModule, "ZentorGet_Msg_Info");
    return TheFlags().message_info;
  });
}

// Replaces a leading alias by its folder: ":SICHERUNG:x.dat" splits at the second colon, index 10,
// into ":SICHERUNG:" and "x.dat". Input without such an alias, or of four characters or fewer,
// leaves out untouched, so a caller must fill it beforehand or pass the same buffer for both.
// Passing the same buffer works because the path is copied before out is written.
char* Zentor_Make_True_Filename(const char* alias_path, char* out) {
  return win::GuardExport(kZentorModule, __func__, out, [&]() -> char* {
    if (!alias_path || !out) return out;
    const std::string path = alias_path;
    if (path.size() <= 4 || path[0] != ':') return out;
    const auto second = path.find(':', 1);
    if (second == std::string::npos) return out;
    const std::string alias = path.substr(0, second + 1);
    const std::string folder = AliasFolder(alias.c_str());
    // An alias that is not set must not turn the rest into a path relative to the current folder.
    if (folder.empty()) {
      E1(kModule, "Zentor_Make_True_Filename", kAliasMissing, alias.c_str());
      out[0] = '\0';
      return out;
    }
    const std::string full = folder + path.substr(second + 1);
    // Refused rather than cut, because a shortened path could name a different file. Callers
    // recognise both failures by the empty result.
    if (full.size() >= kPathBuffer) {
      E1(kModule, "Zentor_Make_True_Filename", kAliasMissing, full.c_str());
      out[0] = '\0';
      return out;
    }
    CopyBounded(out, full);
    return out;
  });
}

// Returns the number of files copied. The first failing copy ends the loop, and the files copied
// before it stay in the target and in the count.
SHORT CopyFiles(const char* source_alias, const char* target_alias, const char* mask) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    const CString source(source_alias), target(target_alias), pattern(mask);
    J(kModule,
      CString("CopyFiles") + ":begin, Source_Dir=" + source + ", Target_Dir=" + target + ", FileMask=" + pattern);
    // The folders are joined directly with the file names below, so they must end with their
    // separator.
    const std::string source_folder = AliasFolder(source);
    const std::string target_folder = AliasFolder(target);
    if (source_folder.empty() || target_folder.empty()) {
      E2(kModule, "CopyFiles", kCopyFailed, source, target);
      return 0;
    }
    SHORT copied = 0;
    for (const win::FoundFile& file : win::FindFiles(source_folder, pattern.c_str())) {
      // A journal belongs to its table file as it stood when it was written, never to a copy.
      if (file.directory || dbengine::IsJournalFile(file.name)) continue;
      const std::string from = source_folder + file.name;
      const std::string to = target_folder + file.name;
      const std::string host_from = framework::HostPath(from);
      if (!std::ifstream(host_from)) continue;  // vanished since the listing
      // An empty file copies 0 bytes and is copied all the same.
      if (win::CopyExpanding(host_from, framework::HostPath(to)) < 0) {
        E2(kModule, "CopyFiles", kCopyFailed, from.c_str(), to.c_str());
        break;
      }
      J(kModule, (CString("CopyFiles") + ":copy, Filename=" + file.name.c_str()));
      // The text must be set before the message goes out: SendMessage returns only after the
      // window has handled it, and the handler can fetch the text through ZentorGet_Msg_Info.
      TheFlags().message_info = CString(T(kCopyingText)) + file.name.c_str();
      if (const HWND info = KTGetInfoHwnd()) SendMessage(info, kInfoMessage, kInfoFirst, kInfoSecond);
      ++copied;
    }
    return copied;
  });
}

// Deletes the files matching the mask, "*.*" when it is null, and returns 0, or -1 at the first
// file that resists; those deleted before it are gone. The folder must end with its separator,
// since names are appended directly. An entry in keep protects a file only when it is the full
// path as built here, compared without regard to case; null entries are passed over.
LONG DeleteFiles(const char* folder, const char* mask, char* failed_name, const char* const* keep, LONG keep_count) {
  return win::GuardExport(kZentorModule, __func__, LONG{-1}, [&]() -> LONG {
    const std::string base = folder ? folder : "";
    for (const win::FoundFile& file : win::FindFiles(base, mask ? mask : "*.*")) {
      if (file.directory) continue;
      const std::string full = base + file.name;
      bool kept = false;
      for (LONG i = 0; keep && i < keep_count && !kept; ++i)
        kept = keep[i] && framework::EqualsNoCaseAnsi(full, keep[i]);
      if (kept) continue;
      const std::string host = framework::HostPath(full);
      // A failed removal counts only if the file can still be opened, so a file that vanished
      // after the listing is no error.
      if (std::remove(host.c_str()) != 0 && std::ifstream(host)) {
        // Gives the bare name without its folder. The caller's buffer should hold 260 characters,
        // the bound CopyBounded uses.
        if (failed_name) CopyBounded(failed_name, file.name);
        return -1;
      }
    }
    return 0;
  });
}

// Looks at the first two bytes only, so 1 means "begins like a zip file" and not that the archive
// can be read. A missing file, or one shorter than two bytes, fails the read and gives 0.
SHORT K0IsArchiv(const char* path) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    if (!path) return 0;
    std::ifstream in(framework::HostPath(path), std::ios::binary);
    char mark[2] = {};
    return in.read(mark, 2) && mark[0] == 'P' && mark[1] == 'K' ? 1 : 0;
  });
}
