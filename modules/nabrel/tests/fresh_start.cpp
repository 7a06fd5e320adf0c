// The module's tests are plain tests that take a fresh installation for granted; run one after another in
// one process, each starts on the data root as the program's start left it, with the settings read anew.

#include <gtest/gtest.h>

#include "root_at_start.h"
#include "tamsil/tamsil.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    if (quillar_test::RootAsAtTheStart()) KTReadIniFiles();
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  return true;
}();

}  // namespace
