#include "templates/demonstration_food_table.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/file_find.h"
#include "win/folders.h"

namespace {

namespace fs = std::filesystem;

// The two breakdown files of the composite foods, then the food table itself: it is there only once
// the others are.
constexpr LONG kShippedFiles[] = {103007, 103009, 103003};
constexpr LONG kFoodTable = 103003;

std::string HostPathOf(LONG id) {
  char path[261] = {};
  KTGetTrueTableName(id, path);
  return path[0] ? framework::HostPath(path) : std::string();
}

// Through a file beside it, so that a copy cut short never stands as the table.
bool CopyInPlace(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::path part = to.string() + ".part";
  if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, error)) return false;
  fs::rename(part, to, error);
  if (!error) return true;
  fs::remove(part, error);
  return false;
}

std::string FileStart(const fs::path& path, std::size_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string start(bytes, '\0');
  in.read(start.data(), static_cast<std::streamsize>(bytes));
  start.resize(static_cast<std::size_t>(in.gcount()));
  return start;
}

// A placeholder an earlier version shipped in place of a letter: a line of text, where the letter now is
// a document. The counsellor's own documents are never such a file.
bool IsShippedPlaceholder(const fs::path& installed, const fs::path& shipped) {
  std::error_code error;
  return fs::file_size(installed, error) < 1024 && !error && FileStart(installed, 14) == "Demonstration:" &&
         FileStart(shipped, 4) == "PK\3\4";
}

}  // namespace

BOOL InstallDemonstrationFoodTable() {
  const std::string table = HostPathOf(kFoodTable);
  std::error_code error;
  if (table.empty()) return 0;
  if (fs::exists(table, error)) return 1;
  const fs::path shipped = fs::path(win::ShippedFolder()) / "BLSSTAMM";
  fs::create_directories(fs::path(table).parent_path(), error);
  for (LONG id : kShippedFiles) {
    const fs::path target = HostPathOf(id);
    if (!fs::exists(target, error) && !CopyInPlace(shipped / target.filename(), target)) return 0;
  }
  return 1;
}

BOOL InstallFormsLogo() {
  char folder[261] = {};
  KTGetAliasPath(":FORMULARE:", folder);
  if (!folder[0]) return 0;
  // Looked up without regard to case, so a "LOGO.BMP" of the user's counts as there.
  const fs::path logo = framework::HostPath(std::string(folder) + "logo.bmp");
  std::error_code error;
  if (fs::exists(logo, error)) return 1;
  fs::create_directories(logo.parent_path(), error);
  return CopyInPlace(fs::path(win::ShippedFolder()) / "FORMULARE" / "logo.bmp", logo) ? 1 : 0;
}

BOOL InstallWordLetters() {
  char folder[261] = {};
  KTGetAliasPath(":WORD:", folder);
  if (!folder[0]) return 0;
  const std::string shipped = win::ShippedFolder() + "/WORD";
  std::error_code error;
  const fs::path target = framework::HostPath(folder);
  fs::create_directories(target, error);
  BOOL all = 1;
  for (const win::FoundFile& file : win::FindFiles(shipped, "*")) {
    if (file.directory) continue;
    const std::vector<win::FoundFile> installed = win::FindFiles(folder, file.name);
    const fs::path source = fs::path(shipped) / file.name;
    if (!installed.empty() && !IsShippedPlaceholder(target / installed.front().name, source)) continue;
    if (!CopyInPlace(source, target / (installed.empty() ? file.name : installed.front().name))) all = 0;
  }
  return all;
}

int LinkCalculationModules(const std::string& program_folder, const std::string& module_folder) {
  const fs::path target = framework::HostPath(module_folder);
  std::error_code error;
  fs::create_directories(target, error);
  int linked = 0;
  for (const win::FoundFile& file : win::FindFiles(program_folder, "*.n32")) {
    if (file.directory) continue;
    const fs::path module = fs::path(framework::HostPath(program_folder)) / file.name;
    // A link of an earlier start may point at another installation or at a build that is gone (the
    // listing leaves such a link out): it is pointed at this program's module again. The loader runs no
    // module from elsewhere, so only a file of the user's stays.
    const std::vector<win::FoundFile> present = win::FindFiles(module_folder, file.name);
    const fs::path existing = target / (present.empty() ? file.name : present.front().name);
    const fs::file_status status = fs::symlink_status(existing, error);
    if (fs::exists(status)) {
      if (!fs::is_symlink(status) || fs::read_symlink(existing, error) == module) continue;
      fs::remove(existing, error);
    }
    fs::create_symlink(module, target / file.name, error);
    if (!error) ++linked;
  }
  return linked;
}

BOOL CopyDemonstrationFile(const std::string& shipped_folder, const char* name, const std::string& target_folder) {
  if (!win::FindFiles(target_folder, name).empty()) return 1;
  const fs::path target = framework::HostPath(target_folder);
  std::error_code error;
  fs::create_directories(target, error);
  const fs::path shipped = fs::path(framework::HostPath(shipped_folder)) / name;
  return CopyInPlace(shipped, target / name) ? 1 : 0;
}

BOOL CopyDemonstrationDefinition(const std::string& shipped_folder, const std::string& module_folder) {
  return CopyDemonstrationFile(shipped_folder + "/GMO", "BASIS.F", module_folder);
}

int InstallCalculationModules() {
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  if (!folder[0]) return 0;
  const std::string shipped = win::ShippedFolder();
  CopyDemonstrationDefinition(shipped, folder);
  CopyDemonstrationFile(shipped + "/GMO", "SPORT.S", folder);
  char word[261] = {};
  KTGetAliasPath(":WORD:", word);
  if (word[0]) CopyDemonstrationFile(shipped + "/WORD", "K1REF.DOC", word);
  return LinkCalculationModules(win::LibraryFolder(), folder);
}
