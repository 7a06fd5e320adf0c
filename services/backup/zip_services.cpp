// Packing and unpacking for backups and restores: the runs of the archiver with the system's progress
// bar, its codes, and the last error report for every failure.

#include <cmath>

#include "common/text/string_helpers.h"
#include "dbengine/cursor.h"
#include "framework/cstring.h"
#include "library/module_tag.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

constexpr const char* kModule = "Zentor.DLL";
constexpr LONG kPackingText = 5050005;  // "Komprimieren: "
constexpr LONG kStopAnswer = 255;

// One instance serves the whole module: the exports set the range and own_bar before PackWorker
// runs, and PackPosition and the getters read them afterwards. A second pack run therefore
// replaces the range and file count of the first.
struct ZipState {
  LONG segment = 0;  // no segments here; kept for the callers that read it
  bool own_bar = false;
  LONG start = 0;
  LONG stop = 0;
  LONG total_files = 0;
};

ZipState& State() {
  static ZipState state;
  return state;
}

// The position of done files of total within the run's range; a run without files stands at its end.
LONG PackPosition(int done, int total) {
  const ZipState& s = State();
  if (total <= 0) return s.stop;
  // Adding 0.5 before the cut rounds to the nearest position. With start 20, stop 60 and 1 of 3
  // files done, 40 * 1 / 3 + 0.5 = 13.83 is cut to 13, so the bar stands at 33; 3 of 3 gives 60.
  return s.start + static_cast<LONG>(std::trunc(double(s.stop - s.start) * done / total + 0.5));
}

// The user's stop is tested first, so its fixed text wins over any detail from the archiver. Code
// 0 with an empty text makes no report, which lets both workers call this after every run.
LONG Record(const char* function, LONG code, const char* text = nullptr) {
  if (code == kZipStoppedByUser)
    E1(kModule, function, code, "Benutzerabbruch.");
  else if (text && *text)
    E1(kModule, function, code, text);
  else if (code != 0)
    E0(kModule, function, code);
  return code;
}

LONG PackWorker(HWND owner, const char* archive, const char* file_spec, LONG /*option*/, LONG mode) {
  J(kModule, "KAZipDoIt:begin");
  ZipState& s = State();
  if (s.own_bar) KDProgressBarInit(owner, 0, nullptr, nullptr);
  // Cleared before the run, because the callback alone sets it: a run that never reaches a file
  // then reports 0 and not the count of the run before.
  s.total_files = 0;
  bool stopped_by_user = false;
  // A journal packed apart from its table would roll back the wrong data once restored.
  const auto no_journals = [](const std::string& name) { return !dbengine::IsJournalFile(name); };
  const auto result = zip_archive::Pack(
      archive ? archive : "", file_spec ? file_spec : "", mode != 1,
      [&](const zip_archive::PackStep& step) {
        State().total_files = step.total;
        J(kModule, (CString("CALLBACK mycallback_pack: Message=AM_ZIPPING, Info=|") + step.file.c_str()).c_str());
        const CString text = CString(T(kPackingText)) + AbbreviateMiddle(CString(step.file.c_str()), 30);
        // A non-zero answer from the bar is the user's stop; returning false hands it on to the
        // archiver.
        if (KDProgressBarSet(PackPosition(step.done, step.total), text) != 0) {
          stopped_by_user = true;
          return false;
        }
        return true;
      },
      no_journals);
  LONG code = 0;
  // The stop outranks an error of the same run. Archiver errors are moved into a range of their
  // own: error 5 becomes 3005 here and 3405 in UnpackWorker.
  if (result.stopped || stopped_by_user)
    code = kZipStoppedByUser;
  else if (result.error != 0)
    code = 3000 + result.error;
  Record("KAZipDoIt", code, result.detail.c_str());
  if (s.own_bar) KDProgressBarDestroy();
  J(kModule, "KAZipDoIt:end");
  return code;
}

LONG UnpackWorker(HWND owner, const char* archive, const char* target, LONG mode) {
  J(kModule, "KAUnzipDoIt:begin");
  KDProgressBarInit(owner, 0, nullptr, nullptr);
  const std::string archive_path = archive ? archive : "";
  // Counted before unpacking, since the entry callback gets only a name and the percentage needs a
  // divisor.
  const int total = zip_archive::CountEntries(archive_path);
  int counter = 0;
  const auto result =
      zip_archive::Unpack(archive_path, target ? target : "", mode != 1, [&](const std::string& /*entry*/) {
        ++counter;
        // Whole-number percentage: entry 1 of 3 gives 33, entry 3 gives 100. A count of 0 or less
        // goes straight to 100 and avoids the division.
        return KDProgressBarSet(total > 0 ? counter * 100 / total : 100, nullptr) == 0;
      });
  LONG code = 0;
  if (result.stopped)
    code = kZipStoppedByUser;
  else if (result.error != 0)
    code = 3400 + result.error;
  Record("KAUnzipDoIt", code, result.detail.c_str());
  KDProgressBarDestroy();
  J(kModule, "KAUnzipDoIt:end");
  return code;
}

}  // namespace

LONG KAZip(HWND owner, const char* archive, const char* file_spec, LONG option, LONG mode) {
  return win::GuardExport(kZentorModule, __func__, LONG{3000}, [&]() -> LONG {
    J(kModule, "KAZip:begin");
    State().own_bar = true;
    State().start = 0;
    State().stop = 100;
    const LONG code = PackWorker(owner, archive, file_spec, option, mode);
    J(kModule, "KAZip:end");
    return code;
  });
}

// Packs as one part of a longer job: the caller has set up the bar and gives the stretch this
// archive may fill, for instance 0 to 50 and then 50 to 100 for two archives. The bar is left
// standing at the end.
LONG KAZip2(const char* archive, const char* file_spec, LONG option, LONG start, LONG stop, LONG mode) {
  return win::GuardExport(kZentorModule, __func__, LONG{3000}, [&]() -> LONG {
    J(kModule, "KAZip2:begin");
    State().own_bar = false;
    State().start = start;
    State().stop = stop;
    // Owner 0 is enough, because PackWorker uses the owner only to create a bar of its own.
    const LONG code = PackWorker(0, archive, file_spec, option, mode);
    J(kModule, "KAZip2:end");
    return code;
  });
}

LONG KAUnzip(HWND owner, const char* archive, const char* target_folder, LONG mode) {
  return win::GuardExport(kZentorModule, __func__, LONG{3400}, [&]() -> LONG {
    J(kModule, "KAUnzip:begin");
    const LONG code = UnpackWorker(owner, archive, target_folder, mode);
    J(kModule, "KAUnzip:end");
    return code;
  });
}

LONG GetDS() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return State().segment; });
}
// Start and stop are those of the latest pack run; unpacking does not change them.
LONG GetStart() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return State().start; });
}
LONG GetStop() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return State().stop; });
}
LONG GetTotalFiles() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return State().total_files; });
}
LONG SetTotalFiles(LONG value) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG { return State().total_files = value; });
}
