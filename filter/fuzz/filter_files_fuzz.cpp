// Fuzz target of the filter files a user hands in: the bytes are read as a pool file and as a text filter
// file into one pool, which is then combined and written in both forms. What the pool holds must be what
// a text filter file can carry: no limit is NaN, and the text written reads back whole as the same text.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "model/filter.h"
#include "model/filter_pool.h"

namespace {

std::string ScratchFolder() {
  const char* root = std::getenv("QUILLAR_ROOT");
  if (root == nullptr) root = std::getenv("TMPDIR");
  return std::string(root != nullptr ? root : "/tmp") + "/kulbra-fuzz-" + std::to_string(::getpid());
}

void Fail(const char* why) {
  std::fprintf(stderr, "filter files: %s\n", why);
  std::abort();
}

std::string Contents(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

std::string WriteText(CKLFFilterPool& pool, const std::string& path) {
  COutFile out;
  out.Open(path.c_str());
  pool.AscWriteAll(out);
  out.Close();
  return Contents(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = ScratchFolder() + ".in";
  const std::string output = ScratchFolder() + ".out";
  COutFile in_bytes;
  in_bytes.Open(input.c_str());
  SetBinaryMode(in_bytes).Write(data, size);
  in_bytes.Close();

  CKLFFilterPool pool;
  CInFile binary;
  binary.Open(input.c_str());
  pool.BinRead(binary);
  binary.Close();
  CInFile text;
  text.Open(input.c_str());
  pool.AscRead(text, 2);
  text.Close();

  for (int i = 0; i < pool.GetCount(); ++i) {
    const CKLFFilter* filter = pool.GetAt(i);
    if (filter->m_condition && (std::isnan(filter->m_condition->m_lower) || std::isnan(filter->m_condition->m_upper)))
      Fail("a limit read as NaN");
  }
  const std::string text_path = ScratchFolder() + ".txt";
  const std::string written = WriteText(pool, text_path);
  CKLFFilterPool again;
  CInFile back;
  back.Open(text_path.c_str());
  const LONG result = again.AscRead(back, 0);
  back.Close();
  if (result != 0 || again.GetCount() != pool.GetCount()) Fail("the text written does not read back whole");
  if (WriteText(again, text_path) != written) Fail("the text read back is written otherwise");
  ::unlink(text_path.c_str());

  std::vector<int> all;
  for (int i = 0; i < pool.GetCount(); ++i) {
    pool.GetAt(i)->Combine(1, 1, 1, 1);
    all.push_back(i);
  }
  COutFile out;
  out.Open(output.c_str());
  pool.BinWrite(out);
  pool.AscWrite(out, all);
  out.Close();
  ::unlink(input.c_str());
  ::unlink(output.c_str());
  return 0;
}
