#include "win/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace win {
namespace {

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string TestRoot() { return FromEnvironment("QUILLAR_ROOT"); }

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

std::string ConfigFolder() {
  const std::string root = TestRoot();
  return root.empty() ? UnderHome("XDG_CONFIG_HOME", "/.config") : root + "/config";
}

std::string RuntimeFolder() {
  const std::string root = TestRoot();
  if (!root.empty()) return root + "/runtime";
  const std::string runtime = FromEnvironment("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/quillar";
  return "/tmp/quillar-" + std::to_string(getuid());
}

bool EnsureFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

}  // namespace win
