/*
 * Checks the small text files handed to other programs, the menu plan and the semaphore file,
 * together with file error texts and the body mass index. Content is tested on the text builders
 * directly where possible, and through the exported functions where the file, the return code or
 * the error report matters. Expected bytes come from fixture files. The menu plan tests share one
 * target path, which the fixture clears first.
 */
#include "office/handoff_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF visible to the comparison. A file that cannot be opened reads as an
// empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Fixture(const char* name) { return Read(fs::path(quillar_test::kFixtures) / name); }

fs::path OptFile(const char* name) {
  char buffer[260] = {};
  return fs::path(KTGetAliasPath(":OPT:", buffer)) / name;
}

// The program's tests share one data root and one settings store: nothing an earlier test left in place
// of the file, and the headless switch as it was.
class MenuPlanFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests leave a file, a folder or a link at this path. remove_all clears each of them, and
    // removes a link without touching its target.
    fs::remove_all(OptFile("MENPLAN.MPL"));
    ASSERT_EQ(0, KTGetIniInteger(kHeadless, &headless_));
  }
  void TearDown() override { KTSetIniInteger(kHeadless, headless_); }

  static constexpr LONG kHeadless = 10181;
  LONG headless_ = 0;
};

}  // namespace

TEST_F(MenuPlanFile, SevenPointNineDaysAndDietThreeMatchTheExpectedBytes) {
  EXPECT_EQ(0, ZentorSchreibe_Menuplan_Datei(7.9, 3));
  EXPECT_EQ(Fixture("MENPLAN.MPL"), Read(OptFile("MENPLAN.MPL")));
  // An existing file is replaced, not appended to.
  EXPECT_EQ(0, ZentorSchreibe_Menuplan_Datei(1, 2));
  // Position 0 means the text starts with the new values; after appending, the first line would
  // still be TG 7.
  EXPECT_EQ(0u, Read(OptFile("MENPLAN.MPL")).find("TG 1\r\nDI 2\r\n"));
}

TEST_F(MenuPlanFile, DaysAreCutTowardZeroAndTo16Bits) {
  struct Case {
    double days;
    const char* first_line;
  };
  // 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and -2.5 becomes -2, not -3. 1e12 gives 0
  // although its low 16 bits are 4096, so very large values do not simply wrap; NaN gives 0 as
  // well.
  const Case cases[] = {{7.9, "TG 7\r\n"},  {-2.5, "TG -2\r\n"},        {70000, "TG 4464\r\n"},
                        {1e12, "TG 0\r\n"}, {std::nan(""), "TG 0\r\n"}, {0.99, "TG 0\r\n"}};
  for (const Case& c : cases) EXPECT_EQ(0u, zentor::MenuPlanText(c.days, -1).find(c.first_line)) << c.days;
  EXPECT_NE(std::string::npos, zentor::MenuPlanText(1, -1).find("\r\nDI -1\r\n"));
}

TEST_F(MenuPlanFile, AFolderInTheWayIsReportedWithoutABox) {
  // A folder of that name makes opening fail, before anything is written. The error is then found
  // only in the return value and the last error title.
  fs::create_directories(OptFile("MENPLAN.MPL"));
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_EQ(99999999, ZentorSchreibe_Menuplan_Datei(7, 1));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrTitle(), "Schreibe_Menuplan_Datei"));
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(MenuPlanFile, AFullDiskShowsTheFileMessageAndLeavesNoFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full can be opened but refuses every write, so the failure comes after opening, the case
  // that shows a box.
  fs::create_symlink("/dev/full", OptFile("MENPLAN.MPL"));
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_EQ(99999999, ZentorSchreibe_Menuplan_Datei(7, 1));
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_STREQ("The disk is full.", sink.boxes()[0].text);
  EXPECT_STREQ("Fehler", sink.boxes()[0].caption);
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "99999998"));
  // symlink_status looks at the link itself. A plain exists would follow it to /dev/full and find
  // that there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(OptFile("MENPLAN.MPL"))));
  // In the headless mode the message goes to the trace instead.
  ASSERT_EQ(0, KTSetIniInteger(kHeadless, 1));
  // The failed call above removed the link, so it has to be made again.
  fs::create_symlink("/dev/full", OptFile("MENPLAN.MPL"));
  EXPECT_EQ(99999999, ZentorSchreibe_Menuplan_Datei(7, 1));
  // Still the one box from the first call.
  EXPECT_EQ(1u, sink.boxes().size());
}

TEST(SemaphoreFile, ExampleTextFormMatchesTheExpectedBytes) {
  const auto text = zentor::SemaphoreText("C:\\Q\\OPT\\VM_BAT.BAT", "C:\\Q\\BLS\\BLSDAT.DBF", false);
  ASSERT_TRUE(text);
  EXPECT_EQ(Fixture("QUILWAIT.TXT"), *text);
}

TEST(SemaphoreFile, BatchFormQuotesEveryPathAndKeepsPercentSigns) {
  // The input has a percent sign, which is special in batch files, and a doubled separator before
  // VM_BAT.BAT.
  const auto text = zentor::SemaphoreText("C:\\Q\\100%\\OPT\\\\VM_BAT.BAT", "C:\\Q\\BLS\\BLSDAT.DBF", true);
  ASSERT_TRUE(text);
  EXPECT_EQ(Fixture("QUILWAIT.BAT"), *text);
}

// A line break inside a path would start a new command line in the written script, so no text is
// produced, in either form and for either path.
TEST(SemaphoreFile, APathWithALineBreakIsRefused) {
  for (bool batch : {false, true}) {
    EXPECT_FALSE(zentor::SemaphoreText("C:\\Q\\OPT\\VM_BAT.BAT", "C:\\Q\\BLS\r\ndel x\\BLSDAT.DBF", batch));
    EXPECT_FALSE(zentor::SemaphoreText("C:\\Q\nOPT\\VM_BAT.BAT", "C:\\Q\\BLSDAT.DBF", batch));
  }
}

TEST(SemaphoreFile, EachFlagWritesAndTestsItsOwnFile) {
  char buffer[260] = {};
  const std::string opt = KTGetAliasPath(":OPT:", buffer);
  const std::string bls = KTGetAliasPath(":BLSSTAMM:", buffer);
  // Expects that no semaphore file is left from an earlier run.
  EXPECT_EQ(0, ZentorTeste_Semaphor_Datei(0));
  EXPECT_EQ(0, ZentorSchreibe_Semaphor_Datei(0));
  EXPECT_EQ(1, ZentorTeste_Semaphor_Datei(0));
  EXPECT_EQ(0, ZentorTeste_Semaphor_Datei(1));
  const std::string text = Read(OptFile("QUILWAIT.TXT"));
  // Without a drive letter the drive line is empty; the folder loses its trailing separator.
  const std::string folder = opt.substr(0, opt.size() - 1);
  EXPECT_NE(std::string::npos, text.find("\r\n\r\nCD" + folder + "\r\nSET BLSDAT=" + bls + "BLSDAT.DBF\r\n"));
  EXPECT_EQ(0, ZentorSchreibe_Semaphor_Datei(7));
  // Any nonzero flag means the batch form: the file written with 7 is found with -1.
  EXPECT_EQ(1, ZentorTeste_Semaphor_Datei(-1));
  EXPECT_NE(std::string::npos, Read(OptFile("QUILWAIT.BAT")).find("CD \"" + folder + "\"\r\n"));
}

TEST(FileExceptionMessage, CausesSelectTheirTexts) {
  struct Case {
    int cause;
    const char* text;
  };
  // Cause 0 has an empty text; 15, just past the last known cause, and negative values share the
  // fallback.
  const Case cases[] = {{0, ""},
                        {1, "An unspecified error occurred."},
                        {11, "SHARE.EXE was not loaded, or a shared region was locked."},
                        {14, "The end of file was reached."},
                        {15, "Unknown error."},
                        {-1, "Unknown error."}};
  for (const Case& c : cases) EXPECT_STREQ(c.text, zentor::FileExceptionText(c.cause)) << c.cause;
}

TEST(BodyMassIndex, ValueIsLimitedAndWrittenWithTheSettingsDecimalCharacter) {
  struct Case {
    double weight;
    double height;
    const char* expected;
  };
  // The value is weight / height²: 700000 / 175² = 22.857, written as 22,9. 5000000 / 100² = 500
  // is capped at 99,9. A negative weight gives 0, and so does a height of 0.05, although the
  // division would yield a huge number.
  const Case cases[] = {{700000, 175, "22,9"}, {5000000, 100, "99,9"}, {-700000, 175, "0"}, {700000, 0.05, "0"}};
  for (const Case& c : cases) {
    char out[10] = "xxxxxxxxx";
    KABMI(out, c.weight, c.height);
    EXPECT_STREQ(c.expected, out) << c.weight << " / " << c.height;
  }
}
