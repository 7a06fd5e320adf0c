#include "win/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win {
namespace {

// Opened once; the trace of a process goes to one place for its whole life.
std::FILE* TraceFile() {
  static std::FILE* file = [] () -> std::FILE* {
    const char* target = std::getenv("QUILLAR_TRACE");
    if (!target || !*target) return nullptr;
    if (std::strcmp(target, "-") == 0) return stderr;
    return std::fopen(target, "a");
  }();
  return file;
}

}  // namespace

bool TraceEnabled() { return TraceFile() != nullptr; }

void Trace(const char* tag, const char* text) {
  std::FILE* file = TraceFile();
  if (!file) return;
  std::fprintf(file, "%s: %s\n", tag ? tag : "", text ? text : "");
  std::fflush(file);
}

}  // namespace win
