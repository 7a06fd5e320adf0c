// Fuzz target of the filter files a user hands in: the bytes are read as a pool file and as a text filter
// file into one pool, which is then combined and written in both forms.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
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
