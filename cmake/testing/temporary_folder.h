#pragma once
// A folder of this test process's own in the temporary folder, made at first use and removed at the
// process's normal end: tests that write fixed file names neither meet another process's files nor leave
// theirs behind when a program is run without the launcher (which gives every test a temporary folder
// inside its data root and removes that with the root).

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quillar_test {

inline const std::filesystem::path& TemporaryFolder() {
  struct Folder {
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "quillar-test.XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
      std::error_code error;
      if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace quillar_test
