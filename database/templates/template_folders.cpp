#include "templates/template_folders.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/cursor.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/delivered_kinds.h"

namespace {

namespace fs = std::filesystem;

struct Template {
  const char* alias;
  const char* data_alias;  // the folder whose tables it holds
};
constexpr Template kTemplates[] = {
    {":VIRGIN:", ":DATEN:"},
    {":VIRGIN2:", ":TEMPDATEN:"},
    {":VIRGIN3:", ":TEMPDATEN:"},
    {":VIRGIN4:", ":GRAFIK:"},
};
constexpr LONG kFirstSemaphore = 1300010, kLastSemaphore = 1300013;
// The results of the last analysis (ANAZUS, ERGSTOFF, ERGVERZ): their readers say when they are gone, where
// an empty table made in their place would pass for a run without results.
constexpr LONG kRunResults[] = {10102000, 10102001, 10102002};

const Template* FindTemplate(const std::string& alias) {
  for (const Template& t : kTemplates)
    if (framework::EqualsNoCaseAnsi(alias, t.alias)) return &t;
  return nullptr;
}

// The file part of an alias path when it lies in the alias's folder.
std::string FileIn(const char* alias, const std::string& alias_path) {
  const std::string prefix = alias;
  if (alias_path.size() <= prefix.size() || !framework::EqualsNoCaseAnsi(alias_path.substr(0, prefix.size()), prefix))
    return {};
  return alias_path.substr(prefix.size());
}

std::string AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return folder[0] ? framework::HostPath(folder) : std::string();
}

// The template's folder, and its tables not there yet for the batch.
bool CollectTemplate(const Template& t, std::vector<dbengine::NewTable>& tables) {
  const std::string folder = AliasFolder(t.alias);
  if (folder.empty()) return false;
  std::error_code error;
  fs::create_directories(folder, error);
  for (const TableDefinition& definition : EveryTableDefinition()) {
    const std::string name = FileIn(t.data_alias, T(definition.table_id));
    if (name.empty()) continue;
    const std::string path = (fs::path(folder) / name).string();
    // The temporary folder's templates hold the delivered kinds and groups.
    if (!fs::exists(path, error)) tables.push_back({path, definition.def, DeliveredRows(definition.table_id)});
  }
  bool all = true;
  if (FindTemplate(":VIRGIN4:") == &t)
    for (LONG id = kFirstSemaphore; id <= kLastSemaphore; ++id) {
      const std::string path = (fs::path(folder) / FileIn(":SEMAPHORE:", T(id))).string();
      if (!fs::exists(path, error)) all = static_cast<bool>(std::ofstream(path, std::ios::binary)) && all;
    }
  return all;
}

}  // namespace

std::vector<std::string> TemplateFileNames(const std::string& template_alias) {
  const Template* t = FindTemplate(template_alias);
  if (!t) return {};
  std::vector<std::string> names;
  for (const TableDefinition& definition : EveryTableDefinition()) {
    std::string name = FileIn(t->data_alias, T(definition.table_id));
    if (!name.empty()) names.push_back(std::move(name));
  }
  if (t == FindTemplate(":VIRGIN4:"))
    for (LONG id = kFirstSemaphore; id <= kLastSemaphore; ++id) names.push_back(FileIn(":SEMAPHORE:", T(id)));
  return names;
}

BOOL CreateTemplateFolders() {
  bool all = true;
  std::vector<dbengine::NewTable> tables;
  for (const Template& t : kTemplates) all = CollectTemplate(t, tables) && all;
  // Every template's new tables in one batch: a new data root waits for the disk once, not once a table.
  if (!tables.empty() && !CBDEDatabase::Instance().Check(dbengine::CreateTables(tables))) all = false;
  return all ? 1 : 0;
}

bool MakeMissingTemporaryTable(LONG table_id) {
  if (std::find(std::begin(kRunResults), std::end(kRunResults), table_id) != std::end(kRunResults)) return false;
  const std::string name = FileIn(":TEMPDATEN:", T(table_id));
  if (name.empty()) return false;
  const std::string folder = AliasFolder(":TEMPDATEN:");
  if (folder.empty()) return false;
  const fs::path path = fs::path(folder) / name;
  std::error_code error;
  if (fs::exists(path, error)) return true;
  const TableDefinition* definition = FindTableDefinition(table_id);
  if (!definition) return false;
  fs::create_directories(folder, error);
  // The copy is made under a name of this process and linked in, so that the other program never opens a
  // half-copied table and neither replaces a table the other made meanwhile.
  const std::string template_folder = AliasFolder(":VIRGIN2:");
  const fs::path kept = template_folder.empty() ? fs::path() : fs::path(template_folder) / name;
  if (!kept.empty() && fs::is_regular_file(kept, error)) {
    const fs::path copy = path.string() + ".copy" + std::to_string(::getpid());
    if (fs::copy_file(kept, copy, fs::copy_options::overwrite_existing, error)) fs::create_hard_link(copy, path, error);
    fs::remove(copy, error);
    if (fs::exists(path, error)) return true;
  }
  if (dbengine::CreateTables({{path.string(), definition->def, DeliveredRows(table_id)}}) != dbengine::code::ok)
    return fs::exists(path, error);
  return true;
}

bool CopyTemplateRows(const std::string& from, const std::string& to) {
  std::unique_ptr<dbengine::Cursor> source, target;
  if (dbengine::OpenTable(from, "PARADOX", {.read_only = true}, source) != dbengine::code::ok ||
      dbengine::OpenTable(to, "PARADOX", {}, target) != dbengine::code::ok)
    return false;
  dbengine::Record read = source->NewRecord();
  if (source->SetToBegin() != dbengine::code::ok) return false;
  while (source->Next(&read) == dbengine::code::ok) {
    dbengine::Record row = target->NewRecord();
    for (std::uint16_t field = 1; field <= std::min(row.FieldCount(), read.FieldCount()); ++field)
      row.value(field) = read.value(field);
    if (target->Insert(row) != dbengine::code::ok) return false;
  }
  return true;
}
