// The libFuzzer side of a fuzz target; only the fuzzing build links it.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UsePrivateRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Run(data, size);
  return 0;
}
