#include "startup/data_folder_aside.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "brunok/brunok.h"
#include "core/module_tag.h"
#include "dbengine/cursor.h"
#include "dbengine/dbengine.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kLockFileIds[] = {1300031, 1300032};

fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return fs::path(framework::HostPath(folder));
}

fs::path DataFolder() { return AliasFolder(":DATEN:"); }

// The recipe tables lie in a folder of their own; a complete restore replaces them with the data folder.
fs::path RecipeFolder() { return AliasFolder(":REZEPTE:"); }

// Inside the set-aside folder; a copy without it (made before the recipes were set aside too) leaves the
// recipe folder alone when it is put back.
constexpr const char* kRecipesAside = "~REZEPTE";

fs::path AsideFolder() {
  fs::path data = DataFolder();
  if (data.filename().empty()) data = data.parent_path();
  return data.parent_path() / (data.filename().string() + ".~beiseite");
}

fs::path PartFolder() { return fs::path(AsideFolder().string() + ".part"); }

bool IsLockFile(const fs::path& file) {
  for (const LONG id : kLockFileIds) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    if (framework::EqualsNoCaseAnsi(file.filename().string(), fs::path(framework::HostPath(path)).filename().string()))
      return true;
  }
  return false;
}

std::vector<fs::path> FilesOf(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && !IsLockFile(entry.path())) files.push_back(entry.path());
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

bool CopyFolderFiles(const fs::path& from, const fs::path& to) {
  for (const fs::path& file : FilesOf(from))
    if (!CopyWhole(file, to / file.filename())) return false;
  return true;
}

// The folder's files replaced by the copy's; false when one of them is held open.
bool ReplaceFolderFiles(const fs::path& folder, const fs::path& copy) {
  for (const fs::path& file : FilesOf(folder))
    if (dbengine::DeleteTable(file.string()) != dbengine::code::ok) return false;
  return CopyFolderFiles(copy, folder);
}

}  // namespace

bool DataFolderAside::SetAside() {
  std::error_code error;
  fs::remove_all(PartFolder(), error);
  fs::remove_all(AsideFolder(), error);
  const fs::path recipes = PartFolder() / kRecipesAside;
  // Both folders land in one copy, which counts only once renamed: a kill never leaves half of it.
  if (!fs::create_directories(recipes, error) || !CopyFolderFiles(DataFolder(), PartFolder()) ||
      !CopyFolderFiles(RecipeFolder(), recipes)) {
    fs::remove_all(PartFolder(), error);
    return false;
  }
  fs::rename(PartFolder(), AsideFolder(), error);
  return !error;
}

bool DataFolderAside::PutBack() {
  std::error_code error;
  if (!fs::is_directory(AsideFolder(), error)) return false;
  if (!ReplaceFolderFiles(DataFolder(), AsideFolder())) return false;
  const fs::path recipes = AsideFolder() / kRecipesAside;
  if (fs::is_directory(recipes, error) && !ReplaceFolderFiles(RecipeFolder(), recipes)) return false;
  Drop();
  return true;
}

LONG ClearUserDataFolders() {
  const LONG cleared = Brunok_SerClearDatabase(0, nullptr);
  if (cleared != 0) return cleared;
  // No template holds the recipe tables: they go and come back empty from their definitions.
  for (const fs::path& file : FilesOf(RecipeFolder()))
    if (dbengine::DeleteTable(file.string()) != dbengine::code::ok) {
      E1(kBrunokModule, "Brunok_SerClearDatabase", 2301, file.filename().c_str());
      return kClearDeleteFailed;
    }
  return CreateEveryTable() ? 0 : kClearDeleteFailed;
}

void DataFolderAside::Drop() {
  std::error_code error;
  fs::remove_all(AsideFolder(), error);
}

bool DataFolderAside::Pending() {
  std::error_code error;
  fs::remove_all(PartFolder(), error);
  return fs::is_directory(AsideFolder(), error);
}

void SetRepairFaultPoint(std::function<void(int step)> point) { FaultPoint() = std::move(point); }

void RepairFaultPoint(int step) {
  if (FaultPoint()) FaultPoint()(step);
}

std::map<std::string, unsigned long> DataFolderRowCounts() {
  std::map<std::string, unsigned long> counts;
  std::vector<fs::path> files = FilesOf(DataFolder());
  for (const fs::path& file : FilesOf(RecipeFolder())) files.push_back(file);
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
