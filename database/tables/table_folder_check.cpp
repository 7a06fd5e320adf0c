// Whether the table files of a folder are complete, judged by the table definitions: the check that the
// start-up of the programs runs on the data folders before it opens the database.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "brunok/startup.h"
#include "core/module_tag.h"
#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

namespace fs = std::filesystem;

// The short list of every food that the text search of foods runs on.
constexpr LONG kSearchTable = 103002;

std::string AliasFolder(const std::string& alias) {
  char folder[261] = {};
  KTGetAliasPath(alias.c_str(), folder);
  return folder[0] ? framework::HostPath(folder) : std::string();
}

// The folder of a table by the alias its id names; empty for a text without alias.
std::string TableFolder(LONG table_id) {
  const std::string text = T(table_id);
  const auto second = text.find(':', 1);
  if (text.empty() || text[0] != ':' || second == std::string::npos) return {};
  return AliasFolder(text.substr(0, second + 1));
}

// Two aliases may name one folder, written differently.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && (a == b || fs::equivalent(a, b, error));
}

std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return path[0] ? framework::HostPath(path) : std::string();
}

// The engine for the length of the check, when the database is not open yet.
class EngineForCheck {
 public:
  EngineForCheck() : started_here_(!dbengine::EngineStarted() && dbengine::InitEngine() == dbengine::code::ok) {}
  ~EngineForCheck() {
    if (started_here_) dbengine::ExitEngine();
  }
  EngineForCheck(const EngineForCheck&) = delete;
  EngineForCheck& operator=(const EngineForCheck&) = delete;

 private:
  bool started_here_;
};

LONG Examine(const TableDefinition& definition, const std::string& path) {
  std::error_code error;
  // A table of the server has no file; the server tells whether it is there.
  const bool on_server = !path.empty() && dbengine::OnServer(path);
  if (path.empty() || (!on_server && !fs::exists(path, error))) return kTableFileMissing;
  std::unique_ptr<dbengine::Cursor> cursor;
  const dbengine::Result opened = on_server || fs::is_regular_file(path, error)
                                      ? dbengine::OpenTable(path, "PARADOX", {.read_only = true}, cursor)
                                      : dbengine::Result(dbengine::code::file_error);
  if (on_server && opened == dbengine::code::table_not_found) return kTableFileMissing;
  // Held exclusively by the other program: the file is there, its indexes cannot be seen now.
  if (opened == dbengine::code::sharing_violation || opened == dbengine::code::locked) return kTableFilesComplete;
  // A file in the table's place that does not open as its table holds what it holds: it is damaged, never
  // missing, so that nothing takes it for a folder to set up anew.
  if (opened != dbengine::code::ok) {
    J(kBrunokModule, ("BrunokCheckTableFolder: " + path + " cannot be opened as a table").c_str());
    return kTableFileDamaged;
  }
  if (!definition.def.key.empty() && cursor->KeyFields().empty()) return kTableFileLacksIndex;
  for (const dbengine::IndexDesc& index : definition.def.indexes)
    if (cursor->SwitchIndex(index.name) != dbengine::code::ok) return kTableFileLacksIndex;
  if (definition.table_id == kSearchTable) {
    std::uint32_t count = 0;
    if (cursor->RecordCount(count) != dbengine::code::ok || count == 0) return kSearchTableEmpty;
  }
  return kTableFilesComplete;
}

// The order of the findings by weight, lightest first.
int Weight(LONG finding) {
  switch (finding) {
    case kSearchTableEmpty:
      return 1;
    case kTableFileLacksIndex:
      return 2;
    case kTableFileMissing:
      return 3;
    case kTableFileDamaged:
      return 4;
    default:
      return 0;
  }
}

LONG CheckFolder(const char* alias) {
  const std::string folder = alias ? AliasFolder(alias) : std::string();
  std::error_code error;
  // The folder is the server's when a table named in it would be.
  const bool on_server = !folder.empty() && dbengine::OnServer(folder + "/x.DB");
  if (folder.empty() || (!on_server && !fs::is_directory(folder, error))) return kTableFilesAbsent;
  EngineForCheck engine;
  LONG worst = kTableFilesComplete;
  int defined = 0, missing = 0;
  for (const TableDefinition& definition : EveryTableDefinition()) {
    if (!SameFolder(TableFolder(definition.table_id), folder)) continue;
    ++defined;
    const LONG finding = Examine(definition, HostPathOf(definition.table_id));
    if (finding == kTableFileMissing) ++missing;
    if (Weight(finding) > Weight(worst)) worst = finding;
  }
  return defined > 0 && missing == defined ? kTableFilesAbsent : worst;
}

}  // namespace

// The check never fails: what it cannot judge counts as damaged, which nothing repairs by clearing.
BRUNOK_API LONG BrunokCheckTableFolder(const char* alias) {
  return win::GuardExport(kBrunokModule, __func__, kTableFileDamaged, [&] { return CheckFolder(alias); });
}

BRUNOK_API LONG BrunokTableExists(LONG table_id) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    const std::string path = HostPathOf(table_id);
    return LONG{!path.empty() && TableExists(path) ? 1 : 0};
  });
}
