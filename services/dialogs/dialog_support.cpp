/*
 * Copies texts into caller buffers whole or not at all, and brackets a dialog with the current
 * directory: the guard's constructor saves it and its destructor changes back.
 */
#include "dialogs/dialog_support.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "tamsil/tamsil.h"

namespace zentor {
namespace {

constexpr const char* kModule = "Zentor.DLL";
constexpr LONG kDirectoryNotRestored = 2300;

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

bool CopyIfFits(char* buffer, DWORD size, const char* text) {
  if (!buffer || size == 0) return false;
  const std::size_t length = text ? std::strlen(text) : 0;
  if (length + 1 > size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text ? text : "", length + 1);
  return true;
}

// Only the pointer to the function's name is kept, so the name must outlive the guard.
CurrentDirectoryGuard::CurrentDirectoryGuard(const char* function) : function_(function), saved_(CurrentDirectory()) {}

CurrentDirectoryGuard::~CurrentDirectoryGuard() {
  // An empty saved_ means that getcwd failed on entry; there is nothing to go back to, and the
  // error is recorded without a chdir.
  if (saved_.empty() || chdir(saved_.c_str()) != 0) E0(kModule, function_, kDirectoryNotRestored);
}

}  // namespace zentor
