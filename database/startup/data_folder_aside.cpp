#include "startup/data_folder_aside.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "brunok/startup.h"
#include "core/module_tag.h"
#include "dbengine/cursor.h"
#include "dbengine/dbengine.h"
#include "dbengine/server.h"
#include "framework/cstring.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kLockFileIds[] = {1300031, 1300032};

// The tables of the data folder that no backup carries (the measured-value categories, their units and
// the units each allows): a rebuild keeps them as they were instead of emptying them.
constexpr LONG kTablesNoBackupCarries[] = {10100015, 10100017, 10100019};

fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return fs::path(framework::HostPath(folder));
}

fs::path DataFolder() { return AliasFolder(":DATEN:"); }

// Inside the set-aside folder, the other folders a rebuild clears: the recipe tables, which a complete
// restore replaces with the data folder, and the picture table, which a repair resets when its layout is
// old. A copy without one of them (made before it was set aside too) leaves that folder alone.
struct AsideFolderKind {
  const char* alias;
  const char* inside;  // the subfolder of the copy, empty for the data folder itself
  bool picture_table;  // only the picture table's files, not the pictures beside them
};
constexpr AsideFolderKind kAsideFolders[] = {
    {":DATEN:", "", false}, {":REZEPTE:", "~REZEPTE", false}, {":GRAFIK:", "~GRAFIK", true}};

fs::path AsideFolder() {
  fs::path data = DataFolder();
  if (data.filename().empty()) data = data.parent_path();
  return data.parent_path() / (data.filename().string() + ".~beiseite");
}

fs::path PartFolder() { return fs::path(AsideFolder().string() + ".part"); }

// A set-aside copy no longer wanted is renamed away first: a kill while it is removed never leaves half
// of it where the next start would put it back.
fs::path DropFolder() { return fs::path(AsideFolder().string() + ".weg"); }

bool IsLockFile(const fs::path& file) {
  for (const LONG id : kLockFileIds) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    if (framework::EqualsNoCaseAnsi(file.filename().string(), fs::path(framework::HostPath(path)).filename().string()))
      return true;
  }
  return false;
}

// The picture table's files: what the clearing of the picture folder deletes.
bool IsPictureTableFile(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.size() > 7 && framework::EqualsNoCaseAnsi(name.substr(0, 7), "GRAFIK.");
}

std::vector<fs::path> FilesOf(const fs::path& folder, bool picture_table = false) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && !IsLockFile(entry.path()) && (!picture_table || IsPictureTableFile(entry.path())))
      files.push_back(entry.path());
  return files;
}

// The files the workstation keeps itself. On a server installation a table file in the data folder is a
// stale copy that the server's table stands in for: set aside or put back as a table, it would remove
// the practice's table from the server.
std::vector<fs::path> WorkstationFilesOf(const fs::path& folder, bool picture_table = false) {
  std::vector<fs::path> files = FilesOf(folder, picture_table);
  std::erase_if(files, [](const fs::path& file) { return dbengine::OnServer(file.string()); });
  return files;
}

// Each file lands whole: written beside its place, then renamed over it.
bool CopyWhole(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::path part = to.string() + ".~kopie";
  if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, error)) return false;
  fs::rename(part, to, error);
  return !error;
}

std::function<void(int)>& FaultPoint() {
  static std::function<void(int)> point;
  return point;
}

}  // namespace

std::string DataFolderAside::Folder() { return AsideFolder().string(); }

namespace {

bool CopyFolderFiles(const fs::path& from, const fs::path& to, bool picture_table) {
  for (const fs::path& file : WorkstationFilesOf(from, picture_table))
    if (!CopyWhole(file, to / file.filename())) return false;
  return true;
}

// The folder's files replaced by the copy's; false when one of them is held open. A journal goes with its
// table, so a file gone meanwhile is no failure.
bool ReplaceFolderFiles(const fs::path& folder, const fs::path& copy, bool picture_table) {
  for (const fs::path& file : WorkstationFilesOf(folder, picture_table)) {
    const dbengine::Result removed = dbengine::DeleteTable(file.string());
    if (removed != dbengine::code::ok && removed != dbengine::code::table_not_found) return false;
  }
  return CopyFolderFiles(copy, folder, picture_table);
}

}  // namespace

bool DataFolderAside::SetAside() {
  std::error_code error;
  fs::remove_all(PartFolder(), error);
  fs::remove_all(DropFolder(), error);
  fs::remove_all(AsideFolder(), error);
  // Every folder lands in one copy, which counts only once renamed: a kill never leaves half of it.
  bool copied = fs::create_directories(PartFolder(), error);
  for (const AsideFolderKind& kind : kAsideFolders) {
    if (!copied) break;
    const fs::path inside = *kind.inside ? PartFolder() / kind.inside : PartFolder();
    copied = (!*kind.inside || fs::create_directories(inside, error)) &&
             CopyFolderFiles(AliasFolder(kind.alias), inside, kind.picture_table);
  }
  if (!copied) {
    fs::remove_all(PartFolder(), error);
    return false;
  }
  fs::rename(PartFolder(), AsideFolder(), error);
  return !error;
}

bool DataFolderAside::PutBack() {
  std::error_code error;
  if (!fs::is_directory(AsideFolder(), error)) return false;
  for (const AsideFolderKind& kind : kAsideFolders) {
    const fs::path copy = *kind.inside ? AsideFolder() / kind.inside : AsideFolder();
    if (!fs::is_directory(copy, error)) continue;
    if (!ReplaceFolderFiles(AliasFolder(kind.alias), copy, kind.picture_table)) return false;
  }
  Drop();
  return true;
}

namespace {

// The table's file name in the alias's folder, empty when it lies in another.
std::string TableFileIn(const char* alias, LONG table_id) {
  const std::string path = T(table_id), prefix = alias;
  if (path.size() <= prefix.size() || !framework::EqualsNoCaseAnsi(path.substr(0, prefix.size()), prefix)) return {};
  return path.substr(prefix.size());
}

// On a server installation the practice's tables are emptied where they are (inside the restore's one
// transaction there, so that nothing of it shows before it is whole), the data folder's get the
// template's rows and the tables no backup carries stay as they are. The workstation's own files of the
// data folder go as the template clearing removes them; the set-aside copy holds them.
LONG ClearOnServer() {
  for (const fs::path& file : FilesOf(DataFolder())) {
    std::error_code error;
    const bool removed = dbengine::OnServer(file.string()) ? fs::remove(file, error)
                                                           : dbengine::DeleteTable(file.string()) == dbengine::code::ok;
    if (!removed) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 2301, file.filename().c_str());
      return kClearDeleteFailed;
    }
  }
  const fs::path template_folder = AliasFolder(":VIRGIN:");
  for (const TableDefinition& table : EveryTableDefinition()) {
    if (std::find(std::begin(kTablesNoBackupCarries), std::end(kTablesNoBackupCarries), table.table_id) !=
        std::end(kTablesNoBackupCarries))
      continue;
    const std::string data = TableFileIn(":DATEN:", table.table_id);
    const std::string recipes = TableFileIn(":REZEPTE:", table.table_id);
    if (data.empty() && recipes.empty()) continue;
    const std::string path = (data.empty() ? AliasFolder(":REZEPTE:") / recipes : DataFolder() / data).string();
    if (!dbengine::OnServer(path) || !TableExists(path)) continue;  // a missing one is made below
    if (!data.empty() && !fs::exists(template_folder / data)) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 0,
         ("Die Vorlage :VIRGIN: ist unvollst\xE4ndig: " + data + " fehlt.").c_str());
      return kClearTemplateIncomplete;
    }
    if (dbengine::EmptyServerTable(path) != dbengine::code::ok ||
        (!data.empty() && !CopyTemplateRows((template_folder / data).string(), path))) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 2301, data.empty() ? recipes.c_str() : data.c_str());
      return kClearDeleteFailed;
    }
  }
  return CreateEveryTable() ? 0 : kClearDeleteFailed;
}

}  // namespace

LONG ClearUserDataFolders() {
  if (dbengine::ServerInUse()) return ClearOnServer();
  const LONG cleared = Brunok_SerClearDatabase(0, nullptr);
  if (cleared != 0) return cleared;
  // No template holds the recipe tables: they go and come back empty from their definitions.
  for (const fs::path& file : FilesOf(AliasFolder(":REZEPTE:")))
    if (dbengine::DeleteTable(file.string()) != dbengine::code::ok) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 2301, file.filename().c_str());
      return kClearDeleteFailed;
    }
  if (!CreateEveryTable()) return kClearDeleteFailed;
  for (const LONG id : kTablesNoBackupCarries) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    const fs::path table(framework::HostPath(path));
    const fs::path kept = AsideFolder() / table.filename();
    std::error_code error;
    if (fs::exists(kept, error) && !CopyWhole(kept, table)) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 2301, table.filename().c_str());
      return kClearDeleteFailed;
    }
  }
  return 0;
}

namespace {

constexpr unsigned kSyncThreads = 4;

// The rebuilt folders' files and entries on the disk: a rebuild may write them without waiting for the
// disk (dbengine::UnsyncedUnits) as long as the copy guards them. A few are synced at a time, so that the
// disk takes their writes together rather than one file's after the other's.
void SyncRebuiltFolders() {
  std::vector<std::pair<fs::path, int>> entries;
  for (const AsideFolderKind& kind : kAsideFolders) {
    const fs::path folder = AliasFolder(kind.alias);
    for (const fs::path& file : WorkstationFilesOf(folder, kind.picture_table)) entries.emplace_back(file, O_RDONLY);
    entries.emplace_back(folder, O_RDONLY | O_DIRECTORY);
  }
  std::atomic<std::size_t> next = 0;
  auto sync = [&] {
    for (std::size_t i = next++; i < entries.size(); i = next++)
      framework::FileDescriptor::Open(entries[i].first.string(), entries[i].second).Sync();
  };
  std::vector<std::thread> threads;
  // Without a thread more this one syncs them all.
  try {
    for (unsigned t = 1; t < kSyncThreads; ++t) threads.emplace_back(sync);
  } catch (const std::system_error&) {
  }
  sync();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void DataFolderAside::StartWriting() {
  // Only a start: the disk writes meanwhile, and Drop's syncs wait for what is left.
  for (const AsideFolderKind& kind : kAsideFolders)
    for (const fs::path& file : WorkstationFilesOf(AliasFolder(kind.alias), kind.picture_table)) {
      const framework::FileDescriptor fd = framework::FileDescriptor::Open(file.string(), O_RDONLY);
      if (fd.valid()) ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

void DataFolderAside::Drop() {
  SyncRebuiltFolders();
  std::error_code error;
  fs::remove_all(DropFolder(), error);
  fs::rename(AsideFolder(), DropFolder(), error);
  std::error_code ignored;
  fs::remove_all(error ? AsideFolder() : DropFolder(), ignored);
}

bool DataFolderAside::Pending() {
  std::error_code error;
  fs::remove_all(PartFolder(), error);
  fs::remove_all(DropFolder(), error);
  return fs::is_directory(AsideFolder(), error);
}

void SetRepairFaultPoint(std::function<void(int step)> point) { FaultPoint() = std::move(point); }

void RepairFaultPoint(int step) {
  if (FaultPoint()) FaultPoint()(step);
}

std::map<std::string, unsigned long> DataFolderRowCounts() {
  std::map<std::string, unsigned long> counts;
  std::vector<fs::path> files = FilesOf(DataFolder());
  for (const fs::path& file : FilesOf(AliasFolder(":REZEPTE:"))) files.push_back(file);
  for (const fs::path& file : files) {
    if (dbengine::IsJournalFile(file.filename().string())) continue;
    std::unique_ptr<dbengine::Cursor> cursor;
    if (dbengine::OpenTable(file.string(), "PARADOX", {.read_only = true}, cursor) != dbengine::code::ok) continue;
    std::uint32_t rows = 0;
    if (cursor->RecordCount(rows) == dbengine::code::ok) counts[file.filename().string()] = rows;
  }
  return counts;
}

std::string LostRows(const std::map<std::string, unsigned long>& before,
                     const std::map<std::string, unsigned long>& after) {
  for (const auto& [name, rows] : before) {
    const auto found = after.find(name);
    const unsigned long now = found == after.end() ? 0 : found->second;
    if (now < rows) return name + ": " + std::to_string(now) + " statt " + std::to_string(rows) + " Zeilen";
  }
  return {};
}
