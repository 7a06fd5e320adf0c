// Writing and testing the hand-off files of the outside planner.

#include "office/handoff_files.h"

#include <cmath>
#include <filesystem>
#include <string_view>

#include "common/text/string_helpers.h"
#include "framework/ansi_literal.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "AUSMORVAX";
constexpr LONG kMenuPlanFile = 1300001;    // ":OPT:MENPLAN.MPL"
constexpr LONG kPlannerBatch = 1000011;    // ":OPT:VM_BAT.BAT"
constexpr LONG kSemaphoreBatch = 1000012;  // ":OPT:QUILWAIT.BAT"
constexpr LONG kSemaphoreText = 1000013;   // ":OPT:QUILWAIT.TXT"
constexpr LONG kFoodTable = 103003;        // ":BLSSTAMM:BLSDAT.DBF"
constexpr const char* kLineEnd = "\r\n";

// The buffer starts zeroed because Zentor_Make_True_Filename leaves it alone when the text has no
// alias; such a text then gives an empty path, just as an alias that is not set does. WriteHandOff
// and the semaphore test both check for that empty path.
std::string TrueName(LONG id) {
  char path[260] = {};
  Zentor_Make_True_Filename(T(id), path);
  return path;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Inside quotes the command interpreter still expands "%"; doubled it stands for itself.
std::string QuotedForBatch(std::string_view path) {
  // For example C:\A%B comes out as "C:\A%%B", with the quotes as part of the text.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

void ShowFileException(const CFileException& exception) {
  const CString text = zentor::FileExceptionText(exception.m_cause);
  // Cause 0 has an empty text, so it gives neither a box nor a journal line.
  if (text.IsEmpty()) return;
  // With messages suppressed the text goes to J instead of a box, so nothing waits for a click.
  if (KTGetNTSQLSupressMessages() != 0) {
    J(kModule, CString("Init Instance ") + text);
    return;
  }
  // The owner-window stack's boxes come with the window layer; until then the plain box.
  win::ShowMessageBox(0, text, "Fehler", MB_OK | MB_ICONINFORMATION);
}

// Writes the text to the file, replacing it. A half-written file is removed: a semaphore left behind
// would tell the menu dialog that the planner is still working.
LONG WriteHandOff(const char* function, const std::string& path, const std::string& text, bool show_message) {
  if (path.empty()) {
    E1(kModule, function, kHandOffFailed, path.c_str());
    return kHandOffFailed;
  }
  CFile file;
  // A failed open returns before the removal below, so a file that could not be opened is left as
  // it is.
  if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
    E1(kModule, function, kHandOffFailed, path.c_str());
    return kHandOffFailed;
  }
  try {
    file.Write(text.data(), static_cast<UINT>(text.size()));
    // Close belongs inside the try: if it throws, the file counts as half-written and is removed,
    // and 0 is not returned for it.
    file.Close();
    return 0;
  } catch (const CFileException& exception) {
    // The menu plan asks for this box; the semaphore passes false and reports through E1 and the
    // result alone.
    if (show_message) ShowFileException(exception);
  } catch (const CException&) {
  }
  // The file is closed before its removal, and by Abort, which unlike Close does not throw and so
  // cannot leave this error path early.
  file.Abort();
  // The error_code form keeps remove from throwing; its outcome is dropped because the result is a
  // failure either way.
  std::error_code ignored;
  std::filesystem::remove(framework::HostPath(path), ignored);
  // The entry carries its own code, which tells a failed write from a failed open, while the
  // caller gets kHandOffFailed for both.
  E1(kModule, function, kHandOffWriteFailed, path.c_str());
  return kHandOffFailed;
}

}  // namespace

namespace zentor {

std::string MenuPlanText(double days, SHORT diet) {
  // Cut toward zero, then to 16 bits; a value outside the 32-bit range counts as 0.
  const double whole = std::trunc(days);
  // The range is tested before the cast because casting a double that does not fit the integer
  // type is undefined. NaN and the infinities also end as 0 here.
  const LONG day_count = std::isfinite(whole) && std::fabs(whole) < 2147483648.0 ? static_cast<LONG>(whole) : 0;
  // Keeps the low 16 bits: 7.9 days give 7, 40000 gives -25536 and 65536 gives 0.
  const SHORT short_days = static_cast<SHORT>(day_count);
  return "TG " + std::to_string(short_days) + kLineEnd + "DI " + std::to_string(diet) + kLineEnd + "PL 11 Beratung" +
         kLineEnd + " ME 1 Gesamtverzehr" + kLineEnd;
}

std::optional<std::string> SemaphoreText(const std::string& batch_path, const std::string& food_table_path,
                                         bool batch) {
  // A line break inside a path would end its line early, and the batch form would run the
  // remainder as a command of its own.
  if (HoldsLineBreak(batch_path) || HoldsLineBreak(food_table_path)) return std::nullopt;
  const bool has_drive =
      batch_path.size() >= 2 && batch_path[1] == ':' &&
      ((batch_path[0] >= 'A' && batch_path[0] <= 'Z') || (batch_path[0] >= 'a' && batch_path[0] <= 'z'));
  const std::string drive = has_drive ? batch_path.substr(0, 2) : std::string();
  const std::string rest = has_drive ? batch_path.substr(2) : batch_path;
  const auto last_separator = rest.find_last_of("\\/");
  const std::string folder = last_separator == std::string::npos ? std::string() : rest.substr(0, last_separator + 1);
  const std::string directory = TrimRightSet(CString(folder.c_str()), "\\/").c_str();
  std::string text = "REM Optimierungsmodul arbeitet, bitte warten.";
  text += kLineEnd;
  text +=
      "REM Bitte nicht löschen während das Optiemierungsmodul arbeitet, nach einem korrekten "
      "Programmlauf wird diese Datei automatisch gelöscht."_ansi;
  text += kLineEnd;
  // The drive stands on its own line because CD alone does not change the current drive. Without a
  // drive the line stays empty, which keeps the count at five.
  text += drive + kLineEnd;
  if (batch) {
    text += "CD " + QuotedForBatch(directory) + kLineEnd;
    // The quotes go round the whole assignment, name included; placed after the equals sign they
    // would become part of the variable's value.
    text += "SET " + QuotedForBatch("BLSDAT=" + food_table_path) + kLineEnd;
  } else {
    // No blank follows CD: the directory of a full path begins with its separator, giving
    // CD\QUIL\OPT.
    text += "CD" + directory + kLineEnd;
    text += "SET BLSDAT=" + food_table_path + kLineEnd;
  }
  return text;
}

// The cause is the index into the table, so the order of the texts must follow the numbering of
// the CFileException causes: 3 is the bad path, 13 the full disk.
const char* FileExceptionText(int cause) {
  static const char* const kTexts[] = {
      "",
      "An unspecified error occurred.",
      "The file could not be located.",
      "All or part of the path is invalid.",
      "The permitted number of open files was exceeded.",
      "The file could not be accessed.",
      "There was an attempt to use an invalid file handle.",
      "The current working directory cannot be removed.",
      "There are no more directory entries.",
      "There was an error trying to set the file pointer.",
      "There was a hardware error.",
      "SHARE.EXE was not loaded, or a shared region was locked.",
      "There was an attempt to lock a region that was already locked.",
      "The disk is full.",
      "The end of file was reached.",
  };
  return cause >= 0 && cause < static_cast<int>(std::size(kTexts)) ? kTexts[cause] : "Unknown error.";
}

}  // namespace zentor

// Gives 0 once the plan is written and closed, otherwise kHandOffFailed.
LONG ZentorSchreibe_Menuplan_Datei(double days, SHORT diet) {
  return win::GuardExport(kZentorModule, __func__, LONG{kHandOffFailed}, [&]() -> LONG {
    return WriteHandOff("Schreibe_Menuplan_Datei", TrueName(kMenuPlanFile), zentor::MenuPlanText(days, diet), true);
  });
}

LONG ZentorSchreibe_Semaphor_Datei(LONG batch) {
  return win::GuardExport(kZentorModule, __func__, LONG{kHandOffFailed}, [&]() -> LONG {
    constexpr const char* kFunction = "ZentorSchreibe_Semaphor_Datei";
    // The flag picks the file as well as its form. ZentorTeste_Semaphor_Datei chooses the same
    // way, so writing and testing must use the same flag; a semaphore of the other form goes
    // unnoticed.
    const std::string path = TrueName(batch != 0 ? kSemaphoreBatch : kSemaphoreText);
    const auto text = zentor::SemaphoreText(TrueName(kPlannerBatch), TrueName(kFoodTable), batch != 0);
    // Refused before the file is opened, so no semaphore appears for a planner that cannot be
    // started with these paths.
    if (!text) {
      E1(kModule, kFunction, kHandOffFailed, "Ein Pfad enthält einen Zeilenumbruch."_ansi);
      return kHandOffFailed;
    }
    return WriteHandOff(kFunction, path, *text, false);
  });
}

LONG ZentorTeste_Semaphor_Datei(LONG batch) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    const std::string path = TrueName(batch != 0 ? kSemaphoreBatch : kSemaphoreText);
    std::error_code ignored;
    // Existence alone counts, the content is not read. An error while looking makes exists answer
    // false, so it reads as no semaphore.
    return !path.empty() && std::filesystem::exists(framework::HostPath(path), ignored) ? 1 : 0;
  });
}
