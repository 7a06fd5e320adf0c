#include "startup/data_folder_aside.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbengine/cursor.h"
#include "dbengine/dbengine.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kLockFileIds[] = {1300031, 1300032};

fs::path DataFolder() {
  char folder[261] = {};
  KTGetAliasPath(":DATEN:", folder);
  return fs::path(framework::HostPath(folder));
}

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

bool DataFolderAside::SetAside() {
  std::error_code error;
  fs::remove_all(PartFolder(), error);
  fs::remove_all(AsideFolder(), error);
  if (!fs::create_directories(PartFolder(), error)) return false;
  for (const fs::path& file : FilesOf(DataFolder()))
    if (!CopyWhole(file, PartFolder() / file.filename())) {
      fs::remove_all(PartFolder(), error);
      return false;
    }
  fs::rename(PartFolder(), AsideFolder(), error);
  return !error;
}

bool DataFolderAside::PutBack() {
  if (!fs::is_directory(AsideFolder())) return false;
  for (const fs::path& file : FilesOf(DataFolder()))
    if (dbengine::DeleteTable(file.string()) != dbengine::code::ok) return false;
  for (const fs::path& file : FilesOf(AsideFolder()))
    if (!CopyWhole(file, DataFolder() / file.filename())) return false;
  Drop();
  return true;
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
  for (const fs::path& file : FilesOf(DataFolder())) {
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
