// Clearing a folder from its template: its files go, the template's come in. The template's tables are
// copied as they are, so a folder is only ever as complete as its template; an incomplete template is a
// failure of its own rather than a short count nobody sees.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "brunok/startup.h"
#include "core/module_tag.h"
#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "frame/status_text.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kFunction = "Brunok_SerClearDatabase";

struct Clearing {
  const char* source;
  const char* target;
  LONG mask_id;  // 0: every file
  bool keeps_locks;
};
constexpr Clearing kClearings[] = {
    {":VIRGIN:", ":DATEN:", 0, true},
    {":VIRGIN2:", ":TEMPDATEN:", 0, false},
    {":VIRGIN2:", ":TEMPDATEN:", 102004, false},
    {":VIRGIN4:", ":GRAFIK:", 102007, false},
    {":VIRGIN3:", ":VIRGIN2:", 0, false},
    {":VIRGIN4:", ":SEMAPHORE:", 102008, false},
};
constexpr LONG kLockFileIds[] = {1300031, 1300032};

std::string AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

// On a server installation the tables of the data folder and the picture folder live there: a table
// file in such a folder is a stale copy of the workstation's, which the engine would take for the
// practice's table of that name.
bool TablesOnServer(const Clearing& c) {
  return dbengine::OnServer((std::filesystem::path(framework::HostPath(AliasFolder(c.target))) / "X.DB").string());
}

// Deletes the target's matching files but the kept ones; a file that either program holds open stops
// it, named in failed. A stale copy of a server table goes as a file, never through the engine.
bool DeleteTargetFiles(const Clearing& c, const std::string& mask, std::string& failed) {
  const std::string folder = AliasFolder(c.target);
  std::vector<std::string> kept;
  if (c.keeps_locks)
    for (LONG id : kLockFileIds) {
      char path[261] = {};
      KTGetTrueTableName(id, path);
      kept.push_back(path);
    }
  for (const win::FoundFile& file : win::FindFiles(framework::HostPath(folder), mask)) {
    if (file.directory) continue;
    const std::string full = folder + file.name;
    bool keep = false;
    for (const std::string& k : kept) keep = keep || framework::EqualsNoCaseAnsi(full, k);
    if (keep) continue;
    const std::string host = framework::HostPath(full);
    std::error_code error;
    if (dbengine::OnServer(host) ? !std::filesystem::remove(host, error) && error
                                 : dbengine::DeleteTable(host) != dbengine::code::ok) {
      failed = file.name;
      return false;
    }
  }
  return true;
}

// The template's files for the mask that the target lacks after the copy. Counted by name, so that a
// stray file in the template cannot make up for a missing table. A table of the server counts when the
// template has it and the server's table is there.
int Missing(const Clearing& c, const std::string& mask) {
  const std::string folder = framework::HostPath(AliasFolder(c.target));
  const std::string source = framework::HostPath(AliasFolder(c.source));
  int missing = 0;
  for (const std::string& name : TemplateFileNames(c.source)) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    const bool there = dbengine::OnServer(path) ? !win::FindFiles(source, name).empty() && TableExists(path)
                                                : !win::FindFiles(folder, name).empty();
    if (framework::MatchesDosWildcard(name, mask) && !there) ++missing;
  }
  return missing;
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

// The copy into a folder whose tables live on the server: the template's other files as files; each
// table of the folder the mask matches emptied in place (another workstation may hold it open) or made
// when the server lacks it, and given the template's rows. False with the table's name in failed.
bool CopyToServer(const Clearing& c, const std::string& mask, std::string& failed) {
  const std::string source = framework::HostPath(AliasFolder(c.source));
  const std::string target = framework::HostPath(AliasFolder(c.target));
  for (const win::FoundFile& file : win::FindFiles(source, mask))
    if (!file.directory && !dbengine::OnServer((std::filesystem::path(target) / file.name).string()))
      CopyFiles(c.source, c.target, file.name.c_str());
  for (const TableDefinition& table : EveryTableDefinition()) {
    char alias_path[261] = {};
    KTGetTrueTableName(table.table_id, alias_path);
    const std::filesystem::path path(framework::HostPath(alias_path));
    const std::string name = path.filename().string();
    if (!SameFolder(path.parent_path(), target) || !framework::MatchesDosWildcard(name, mask) ||
        !dbengine::OnServer(path.string()))
      continue;
    const bool made = TableExists(path.string()) ? dbengine::EmptyServerTable(path.string()) == dbengine::code::ok
                                                 : CreateTableFromDefinition(table.table_id, false) != 0;
    const std::string from = (std::filesystem::path(source) / name).string();
    std::error_code error;
    if (!made || (std::filesystem::exists(from, error) && !CopyTemplateRows(from, path.string()))) {
      failed = name;
      return false;
    }
  }
  return true;
}

void ReportIncomplete(const char* alias, int missing) {
  const std::string text =
      std::string("Die Vorlage ") + alias + " ist unvollst\xE4ndig: " + std::to_string(missing) + " Dateien fehlen.";
  E1(kBrunokModule, kFunction, 0, text.c_str());
}

LONG Clear(SHORT type, SHORT* flag) {
  if (type < 0 || type >= static_cast<SHORT>(std::size(kClearings))) {
    E1(kBrunokModule, kFunction, 0,
       ("Unbekannte Art des Zur\xFC"
        "cksetzens: " +
        std::to_string(type))
           .c_str());
    return kClearUnknownType;
  }
  const Clearing& c = kClearings[type];
  const std::string mask = c.mask_id ? T(c.mask_id) : "*.*";
  const bool answers_with_flag = type == 1 && flag;
  if (type == 1 && flag) *flag = 0;
  LONG result = 0;
  ShowStatusText(T(19990101));
  std::string failed;
  if (!DeleteTargetFiles(c, mask, failed)) {
    E1(kBrunokModule, kFunction, 2301, failed.c_str());
    ShowStatusText("");
    return kClearDeleteFailed;
  }
  ShowStatusText(T(19990102));
  if (!TablesOnServer(c)) {
    CopyFiles(c.source, c.target, mask.c_str());
  } else if (!CopyToServer(c, mask, failed)) {
    E1(kBrunokModule, kFunction, 2301, failed.c_str());
    ShowStatusText("");
    return kClearDeleteFailed;
  }
  int missing = Missing(c, mask);
  if (missing > 0 && (type == 1 || type == 2)) {
    // The current template lacks files: refill it from the delivered one and copy again.
    if (flag) *flag = 1;
    if (CopyFiles(":VIRGIN3:", ":VIRGIN2:", "*.*") == 0) {
      ShowStatusText("");
      return kClearNoDeliveredTemplate;
    }
    CopyFiles(c.source, c.target, mask.c_str());
    missing = Missing(c, mask);
  }
  if (missing > 0) {
    ReportIncomplete(c.source, missing);
    result = kClearTemplateIncomplete;
  } else if (answers_with_flag) {
    result = kClearDoneWithFlag;
  }
  ShowStatusText("");
  return result;
}

template <typename Work>
LONG Guarded(const char* name, Work work) {
  return win::GuardExport(kBrunokModule, name, kClearDeleteFailed, [&]() -> LONG {
    J(kBrunokModule, name);
    return work();
  });
}

}  // namespace

BRUNOK_API LONG Brunok_SerClearDatabase(SHORT type, SHORT* flag) {
  return Guarded(__func__, [&] { return Clear(type, flag); });
}

BRUNOK_API LONG Brunok_Temp_Data_Restore(SHORT* flag) {
  return Guarded(__func__, [&] {
    const LONG result = Clear(1, flag);
    if (result == 0 || result == kClearDoneWithFlag) ShowStatusText(T(19990117));
    return result;
  });
}

BRUNOK_API LONG Brunok_Temp_All_Data_Restore() {
  return Guarded(__func__, [&] {
    LONG result = Clear(4, nullptr);
    if (result == 0) result = Clear(5, nullptr);
    if (result == 0) ShowStatusText(T(19990118));
    return result;
  });
}

BRUNOK_API LONG Grafik_Data_Restore() {
  return Guarded(__func__, [&] {
    const LONG result = Clear(3, nullptr);
    if (result == 0) ShowStatusText(T(19990118));
    return result;
  });
}
