#pragma once
// Every test starts on the data root as the program's start left it, also when the program's tests run
// one after another in one process: the first call keeps a copy of the root, each later one puts that copy
// back (its tables and settings files are a fresh installation's). True when it put the copy back, so that
// the caller reads again what the libraries read from the root at their start.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "temporary_folder.h"

namespace quillar_test {

// Copies a folder, file or link; a pipe or socket (a test's rendezvous with its child) is left out:
// opening it to copy would wait for a writer that never comes. An entry that is gone by the time it is
// copied is left out too: a test's child process keeps its copy while the parent still writes the same
// root, and a table's journal comes and goes meanwhile.
inline void CopyEntry(const std::filesystem::directory_entry& entry, const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto check = [&] {
    if (error && error != std::errc::no_such_file_or_directory)
      throw fs::filesystem_error("cannot keep the data root", entry.path(), target, error);
  };
  if (entry.is_symlink(error)) {
    fs::copy_symlink(entry.path(), target, error);
  } else if (entry.is_directory(error)) {
    fs::create_directories(target);
    for (const auto& inner : fs::directory_iterator(entry.path(), error))
      CopyEntry(inner, target / inner.path().filename());
  } else if (entry.is_regular_file(error)) {
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
  }
  check();
}

inline bool RootAsAtTheStart() {
  namespace fs = std::filesystem;
  const char* variable = getenv("QUILLAR_ROOT");
  if (!variable || !*variable) return false;
  const fs::path root(variable), temporary = fs::temp_directory_path();
  // The temporary folder may lie in the root (the launcher's tmp/); it stays as it is.
  const auto holds_temporary = [&](const fs::path& entry) {
    const std::string inside = temporary.lexically_relative(entry).string();
    return !inside.empty() && inside.rfind("..", 0) != 0;
  };
  static const fs::path kept = TemporaryFolder() / "root-at-start";
  static bool first = true;
  if (first) {
    first = false;
    fs::create_directories(kept);
    for (const auto& entry : fs::directory_iterator(root))
      if (!holds_temporary(entry.path())) CopyEntry(entry, kept / entry.path().filename());
    return false;
  }
  for (const auto& entry : fs::directory_iterator(root))
    if (!holds_temporary(entry.path())) fs::remove_all(entry.path());
  fs::copy(kept, root, fs::copy_options::recursive);
  return true;
}

// For a program of plain tests: the root put back before every test, and then reread() called. Used as
// `const bool kFresh = quillar_test::RootAtStartForEveryTest(...);` in one of the program's sources.
inline bool RootAtStartForEveryTest(void (*reread)()) {
  class Listener : public ::testing::EmptyTestEventListener {
   public:
    explicit Listener(void (*reread)()) : reread_(reread) {}
    void OnTestStart(const ::testing::TestInfo&) override {
      if (RootAsAtTheStart() && reread_) reread_();
    }

   private:
    void (*reread_)();
  };
  ::testing::UnitTest::GetInstance()->listeners().Append(new Listener(reread));
  return true;
}

}  // namespace quillar_test
