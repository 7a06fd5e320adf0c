/*
 * Works out where data, configuration and runtime files belong and where the libraries and shipped
 * files lie. QUILLAR_ROOT, when set, puts the first three under one folder; otherwise the XDG
 * variables decide, then fixed fallbacks. The environment is read again on each call, so nothing
 * is cached. DataRoot only names its folder, while ConfigFolder and RuntimeFolder also try to
 * create theirs.
 */
#include "win/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace win {
namespace {

// A variable set to nothing counts as unset, so callers need only test for an empty text.
std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string TestRoot() { return FromEnvironment("QUILLAR_ROOT"); }

void EnsurePrivateFolder(const std::string& folder) {
  std::error_code error;
  // A folder that exists already returns here and keeps its permissions; only one made below is
  // narrowed to its owner.
  if (std::filesystem::is_directory(folder, error)) return;
  std::filesystem::create_directories(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
}

// The fallback must begin with a slash, as it is joined directly: HOME=/home/u and "/.config" give
// /home/u/.config/quillar.
std::string UnderHome(const char* xdg, const char* fallback) {
  std::string base = FromEnvironment(xdg);
  if (base.empty()) base = FromEnvironment("HOME") + fallback;
  return base + "/quillar";
}

}  // namespace

std::string DataRoot() {
  const std::string root = TestRoot();
  return root.empty() ? UnderHome("XDG_DATA_HOME", "/.local/share") : root + "/data";
}

// The configuration folder stands in for the Windows directory, which always exists: it is made on
// first use, private to the user, like the runtime folder.
std::string ConfigFolder() {
  const std::string root = TestRoot();
  const std::string folder = root.empty() ? UnderHome("XDG_CONFIG_HOME", "/.config") : root + "/config";
  EnsurePrivateFolder(folder);
  return folder;
}

std::string RuntimeFolder() {
  const std::string root = TestRoot();
  std::string folder;
  if (!root.empty())
    folder = root + "/runtime";
  else if (const std::string runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty())
    folder = runtime + "/quillar";
  else
    folder = "/tmp/quillar-" + std::to_string(getuid());
  EnsurePrivateFolder(folder);
  return folder;
}

std::string ProgramFolder() {
  std::error_code error;
  // The link names the running executable itself, so neither the working folder nor the way the
  // program was called matters.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

InstalledFolders InstalledFoldersOf(const std::string& program_folder) {
  namespace fs = std::filesystem;
  const fs::path programs(program_folder);
  // Folds any ".." away as text alone, without looking at the disk.
  const fs::path libraries = (programs / QUILLAR_LIBRARIES_FROM_PROGRAMS).lexically_normal();
  const fs::path shipped = (programs / QUILLAR_SHIPPED_FROM_PROGRAMS).lexically_normal();
  std::error_code error;
  // Both or neither: a program folder that merely lies beside a "lib" folder is still a build's.
  if (!program_folder.empty() && fs::is_directory(libraries, error) && fs::is_directory(shipped, error))
    return {libraries.string(), shipped.string()};
  return {program_folder, program_folder};
}

std::string LibraryFolder() { return InstalledFoldersOf(ProgramFolder()).libraries; }

std::string ShippedFolder() { return InstalledFoldersOf(ProgramFolder()).shipped; }

bool EnsureFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // Asks for the result instead of using create_directories' own, which is false when the folder
  // was already there.
  return std::filesystem::is_directory(path, error);
}

}  // namespace win
