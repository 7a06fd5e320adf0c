// The trace file is opened at the process's first trace and kept: run one after another in one process,
// the module's tests all trace into the data root's trace file from the program's start, so that a test
// traced into that file even when an earlier one traced first.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "basis_fixture.h"

namespace {

class TraceFromTheStart : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    if (getenv("QUILLAR_ROOT")) setenv("QUILLAR_TRACE", TracePath().c_str(), 1);
  }
};

const bool kTraced = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TraceFromTheStart);
  return true;
}();

}  // namespace
