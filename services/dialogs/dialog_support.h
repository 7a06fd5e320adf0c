#pragma once
// What the dialog exports share: bounded copies into the callers' buffers and the guard that puts the
// process's current directory back after a dialog.

#include <string>

#include "framework/cstring.h"
#include "framework/types.h"

namespace zentor {

// Copies the text when it fits with its zero into size bytes and answers true; otherwise the buffer gets
// the empty text (a cut path would name another file) and the answer is false.
bool CopyIfFits(char* buffer, DWORD size, const char* text);

// Saves the current directory and makes it current again when it ends; a directory that cannot be
// restored is error 2300 under the function's name.
class CurrentDirectoryGuard {
 public:
  explicit CurrentDirectoryGuard(const char* function);
  ~CurrentDirectoryGuard();
  CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
  CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

 private:
  const char* function_;
  std::string saved_;
};

}  // namespace zentor
