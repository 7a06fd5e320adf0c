/*
 * Creates an empty file with a new name through mkstemp and answers that name without its folder,
 * or an empty string on failure.
 */
#include "win/unique_file.h"

#include <unistd.h>

#include <cstdlib>

#include "framework/host_path.h"

namespace win {

std::string CreateUniqueFile(const std::string& folder, const std::string& prefix) {
  std::string pattern = framework::HostPath(folder + "\\" + prefix + "XXXXXX");
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return {};
  ::close(descriptor);
  // The six X have become random characters by now; for the prefix "ab" the last 8 characters are
  // kept.
  return pattern.substr(pattern.size() - prefix.size() - 6);
}

}  // namespace win
