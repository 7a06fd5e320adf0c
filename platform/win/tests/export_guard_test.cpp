/*
 * Checks that a guarded export turns an exception into its failure result and one report. The
 * fixture installs Record as the reporter, which copies what it is told into the shared last; the
 * tests run an export and then read last. SetUp clears it, so counts start at 0 in each test.
 */
#include "win/export_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Report {
  std::string library, export_name, what;
  int count = 0;
};
Report last;

void Record(const char* library, const char* export_name, const std::exception* error) {
  last.library = library;
  last.export_name = export_name;
  // A null error means that something other than a std::exception was thrown; the marker keeps
  // this apart from an empty text.
  last.what = error ? error->what() : "<none>";
  ++last.count;
}

class ExportGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    last = Report{};
    win::SetExportFailureReporter(Record);
  }
  void TearDown() override { win::SetExportFailureReporter(nullptr); }
};

TEST_F(ExportGuard, AnExportThatSucceedsAnswersItsResultAndReportsNothing) {
  EXPECT_EQ(7, win::GuardExport("Test.DLL", "Seven", 0, [] { return 7; }));
  EXPECT_EQ(0, last.count);
}

TEST_F(ExportGuard, AnExceptionBecomesTheFailureResultAndOneReport) {
  EXPECT_EQ(-1, win::GuardExport("Test.DLL", "Throws", -1, []() -> int { throw std::runtime_error("broken"); }));
  EXPECT_EQ(1, last.count);
  EXPECT_EQ("Test.DLL", last.library);
  EXPECT_EQ("Throws", last.export_name);
  EXPECT_EQ("broken", last.what);
}

TEST_F(ExportGuard, AnExceptionOfNoStandardKindIsReportedWithoutAText) {
  bool ran = false;
  win::GuardExport("Test.DLL", "ThrowsInt", [&] {
    ran = true;
    throw 3;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(1, last.count);
  EXPECT_EQ("<none>", last.what);
}

TEST_F(ExportGuard, AReporterThatThrowsIsContained) {
  // Replaces Record for this test only, as TearDown takes the reporter out again.
  win::SetExportFailureReporter([](const char*, const char*, const std::exception*) { throw 1; });
  EXPECT_EQ(0, win::GuardExport("Test.DLL", "Twice", 0, []() -> int { throw std::logic_error("x"); }));
}

}  // namespace
