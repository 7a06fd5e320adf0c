// The small utilities of the texts library, on a settings file of each test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/numbers/format_number.h"
#include "framework/ansi_literal.h"
#include "settings/alias_table.h"
#include "settings_test_support.h"
#include "tamsil/tamsil.h"
#include "utilities/clock.h"
#include "utilities/help_call.h"
#include "win/folders.h"
#include "win/interaction.h"

namespace fs = std::filesystem;

namespace {

// The weight needs the wider type: 71000 does not fit into a SHORT, while the heights do.
struct HeightWeight {
  LONG sex, age;
  SHORT height;
  LONG weight;
};

TEST(ReferencePersonTest, HeightAndWeightFollowSexAndAgeBand) {
  // The rows sit on the edges of the age bands: ages 3 and 4 give different values, and a negative
  // age counts as the youngest band. Sex 0x10000 has low bits 0 and reads as sex 0; age 0x10005
  // reads as 5 and lands in the same band as 4.
  const HeightWeight cases[] = {
      {1, 30, 179, 71000},
      {0, 3, 91, 13000},
      {0, 4, 114, 20000},
      {1, 3, 93, 14000},
      {0, -2, 91, 13000},
      {0, 14, 162, 54000},
      {1, 15, 178, 69000},
      {0, 65, 161, 57000},
      {2, 99, 174, 67000},
      {0x10000, 30, 165, 60000} /* only the low 16 bits are the sex */,
      {0, 0x10005, 114, 20000} /* the age is a 16-bit number */,
  };
  for (const HeightWeight& c : cases) {
    // Both are cleared for each row, so a value left over from the row before can't pass.
    SHORT height = 0;
    LONG weight = 0;
    KTGetHeskRefHeightWeight(c.sex, c.age, &height, &weight);
    EXPECT_EQ(c.height, height) << c.sex << " " << c.age;
    EXPECT_EQ(c.weight, weight) << c.sex << " " << c.age;
  }
}

struct Count {
  const char* before;
  LONG max;
  LONG result;
  const char* after;
};

// Digits run from 0 to 9 and letters from A to Z; a place that wraps carries to its left neighbour
// without changing kind, so "A9" becomes "B0" and "AZ" becomes "BA". If the carry runs off the
// left end, as for "ZZ" or "99", the result is 0 and the text stays. Lower case is raised, and a
// leading blank and the line end are dropped. Other characters step to the next character code, so
// "-" becomes ".". The maximum cuts the text first: "0099" with 2 becomes "00" and then "01".
TEST(KeyCounterTest, CountsDigitsAndLettersInTheirOwnCyclesAndEndsTheText) {
  const Count cases[] = {
      {"a9", 10, 1, "B0"}, {" A9", 10, 1, "B0"}, {"AZ", 10, 1, "BA"},     {"0099", 10, 1, "0100"}, {"ZZ", 10, 0, "ZZ"},
      {"99", 10, 0, "99"}, {"", 10, 1, ""},      {"A9\r\n", 10, 1, "B0"}, {"12-", 10, 1, "12."},   {"0099", 2, 1, "01"},
  };
  for (const Count& c : cases) {
    char text[16];
    // The counter works in place, so the literal is copied into a writable buffer.
    std::snprintf(text, sizeof text, "%s", c.before);
    EXPECT_EQ(c.result, KTAlpha_Hochzaehlen(text, c.max)) << c.before;
    EXPECT_STREQ(c.after, text) << c.before;
  }
  EXPECT_EQ(0, KTAlpha_Hochzaehlen(nullptr, 5));
}

class FreeKeyTest : public ::testing::Test {
 protected:
  void Take(const std::vector<std::string>& keys) {
    keys_ = keys;
    // list_ holds pointers into the strings of keys_ and owns nothing, so keys_ must not change
    // while the list is being read.
    for (std::size_t i = 0; i < keys_.size(); ++i) list_[static_cast<int>(i)] = keys_[i].data();
  }
  // Lists the keys from first to last, both included, by running the counter itself. It also ends
  // when the counter reports that no further key exists, so a last key that is never met does not
  // loop for ever once the counter gives up.
  static std::vector<std::string> Range(const std::string& first, const std::string& last, int length) {
    std::vector<std::string> keys;
    char key[8];
    std::snprintf(key, sizeof key, "%s", first.c_str());
    for (;;) {
      keys.push_back(key);
      if (key == last) return keys;
      if (!KTAlpha_Hochzaehlen(key, length)) return keys;
    }
  }
  std::vector<std::string> keys_;
  CPointerArray list_;
};

TEST_F(FreeKeyTest, AfterTheDigitsComeTheLettersForOneCharacter) {
  Take(Range("0", "9", 1));
  char out[4] = "xx";
  // With all ten digits taken, the free key goes behind them at position 10.
  EXPECT_EQ(10, KTGetNextUnusedAlphaString(&list_, 1, out));
  EXPECT_STREQ("A", out);
}

// All 36 one-character keys are taken. The result is -1, and the marker text shows that nothing
// was written.
TEST_F(FreeKeyTest, NoFreeKeyLeavesTheOutTextAlone) {
  std::vector<std::string> all = Range("0", "9", 1);
  for (const std::string& key : Range("A", "Z", 1)) all.push_back(key);
  Take(all);
  char out[4] = "xx";
  EXPECT_EQ(-1, KTGetNextUnusedAlphaString(&list_, 1, out));
  EXPECT_STREQ("xx", out);
}

// After "99" the search goes on with "9A" to "9Z", then "A0" to "Z9", then from "ZA". Keys such as
// "0A" are not offered in between, so the order of new keys stays the same as their sort order.
TEST_F(FreeKeyTest, TwoCharacterKeysRunThroughTheMixedKindsInOrder) {
  struct Step {
    std::vector<std::string> taken;
    const char* free;
  };
  std::vector<std::string> digits = Range("00", "99", 2);
  std::vector<std::string> nine_letters = Range("9A", "9Z", 2);
  std::vector<std::string> with_nine = digits;
  with_nine.insert(with_nine.end(), nine_letters.begin(), nine_letters.end());
  std::vector<std::string> letter_digit = with_nine;
  for (const std::string& key : Range("A0", "Z9", 2)) letter_digit.push_back(key);
  std::sort(letter_digit.begin(), letter_digit.end());
  const Step steps[] = {{digits, "9A"}, {with_nine, "A0"}, {letter_digit, "ZA"}};
  for (const Step& step : steps) {
    Take(step.taken);
    char out[4] = {};
    KTGetNextUnusedAlphaString(&list_, 2, out);
    EXPECT_STREQ(step.free, out);
  }
}

TEST_F(FreeKeyTest, ThePositionIsWhereTheFreeKeyBelongsInTheList) {
  Take({"00", "01", "03", "B7"});
  char out[4] = {};
  // The first gap wins, not the place after the last key: "02" is missing between "01" and "03",
  // so the position is 2.
  EXPECT_EQ(2, KTGetNextUnusedAlphaString(&list_, 2, out));
  EXPECT_STREQ("02", out);
  Take({"01", "02"});
  // A gap before the first entry counts as well.
  EXPECT_EQ(0, KTGetNextUnusedAlphaString(&list_, 2, out));
  EXPECT_STREQ("00", out);
  Take({"000", "001"});
  EXPECT_EQ(2, KTGetNextUnusedAlphaString(&list_, 3, out));
  EXPECT_STREQ("002", out);
  // A null list, a length of 0 and a null out text each give -1.
  EXPECT_EQ(-1, KTGetNextUnusedAlphaString(nullptr, 2, out));
  EXPECT_EQ(-1, KTGetNextUnusedAlphaString(&list_, 0, out));
  EXPECT_EQ(-1, KTGetNextUnusedAlphaString(&list_, 2, nullptr));
}

TEST(ProviderTest, KeyPartsProvidersAndCategories) {
  EXPECT_EQ(1, KTTestIfNewFK("LS", "0001"));
  EXPECT_EQ(0, KTTestIfNewFK("LS", ""));
  // Both key parts must be filled in, and a provider that begins with a blank counts as missing.
  EXPECT_EQ(0, KTTestIfNewFK(" S", "0001"));
  EXPECT_EQ(0, KTTestIfNewFK(nullptr, "0001"));
  EXPECT_EQ(1, KTCatogoryRangeInUserData("05"));
  EXPECT_EQ(0, KTCatogoryRangeInUserData("9A"));
  EXPECT_EQ(1, KTCatogoryRangeInUserData("5"));
  EXPECT_EQ(1, KTCatogoryRangeInUserData("99"));
  EXPECT_EQ(0, KTCatogoryRangeInUserData(nullptr));
  EXPECT_EQ(1, KTTestIfA0Prov("A0"));
  EXPECT_EQ(0, KTTestIfA0Prov("LS"));
  // The comparison covers the whole text, so a longer one that merely begins with "A0" fails.
  EXPECT_EQ(0, KTTestIfA0Prov("A01"));
  EXPECT_EQ(0, KTTestIfA0Prov("0A"));
}

TEST(ProviderTest, EditingFollowsTheProtectionSwitch) {
  settings_test::StartWith("[input options]\n");
  EXPECT_EQ(0, KTTestIfCanEdit("LS"));
  EXPECT_EQ(1, KTTestIfCanEdit("A0"));
  EXPECT_EQ(1, KTIsKostFormProtected("12"));
  // The key must be spelt exactly like this in the settings, or the switch is not found. It opens
  // "LS" for editing, while KTIsKostFormProtected still answers 1.
  settings_test::StartWith("[input options]\nedit proteced categorys=yes\n");
  EXPECT_EQ(1, KTTestIfCanEdit("LS"));
  EXPECT_EQ(1, KTIsKostFormProtected("LS"));
}

TEST(ExportNumberTest, SignificantDigitsAndTheDecimalCharacterOfTheSettings) {
  settings_test::StartWith("[output options]\nsignificant digits for export=6\nsignificant digits for kestil=3\n");
  char out[64] = "x";
  KTExportFormat(out, 12.3456);
  // Six significant digits less two before the point leave four decimals. The expected text comes
  // from FormatNumber, with the point at index 2 replaced by the decimal comma.
  EXPECT_STREQ(std::string(FormatNumber(12.3456, 4, 6, 0)).replace(2, 1, ",").c_str(), out);
  KTExportFormat(out, 1e12);  // more integer digits than significant ones: no decimals
  EXPECT_STREQ("1000000000000", out);
  KTExportFormatDec(out, 2, 3.14159);
  EXPECT_STREQ("3,14", out);
  KTExportFormat(out, -1.5);
  EXPECT_STREQ("", out);
  // The marker makes sure that the empty text comes from this call and is not left over from the
  // one before.
  std::snprintf(out, sizeof out, "x");
  KTExportFormatDec(out, 2, -0.5);
  EXPECT_STREQ("", out);
  KTFormatKestil(out, "0.005");
  EXPECT_STREQ("0", out);
  KTFormatKestil(out, "2.50");
  // The trailing zero goes and the point becomes a comma.
  EXPECT_STREQ("2,5", out);
}

TEST(SmallUtilitiesTest, ColoursTextsAndTheClock) {
  EXPECT_EQ(0x0000FFu, FuzzyColorDistributor(0.1));
  EXPECT_EQ(0x00FFFFu, FuzzyColorDistributor(0.2));
  EXPECT_EQ(0x008000u, FuzzyColorDistributor(0.8));
  EXPECT_EQ(0xC0C0C0u, KTGetBkColor());
  EXPECT_STREQ("Chronisch-entzündliche Darmerkrankung, "_ansi, KTGetModifierExtraDisplay(41073));
  EXPECT_STREQ("", KTGetModifierExtraDisplay(41074));
  EXPECT_STREQ("Quillar", KTGetProgName());
  // Clock values below 946713600 are raised to it, so 12345 gives the lower limit; later values
  // pass unchanged.
  EXPECT_EQ(946713600, tamsil::TodayFrom(12345));
  EXPECT_EQ(1000000000, tamsil::TodayFrom(1000000000));
  EXPECT_GE(KTGetToday(), 946713600);
  // KTGetTime counts in steps of 600 seconds. A difference of 1 is allowed because a step may end
  // between the two calls.
  EXPECT_NEAR(KTGetToday() / 600, KTGetTime(), 1);
  *KTGetFlagsPointer() |= 4;
  EXPECT_EQ(4u, KTGetFlags() & 4);
  *KTGetFlagsPointer() &= ~4u;
}

TEST(SmallUtilitiesTest, WordVersionTexts) {
  // Some numbers map to a product name and 13 to a text from the catalogue, while 14 has no name
  // and is shown as the number.
  const std::pair<const char*, std::string> cases[] = {
      {"11", "Microsoft Word 2003"},
      {"8", "Microsoft Word 97"},
      {"7", "Microsoft Word 7.0"},
      {"14", "Microsoft Word 14"},
      {"13", std::string("Microsoft ") + "nächste Wordversion"_ansi},
  };
  for (const auto& [version, text] : cases) {
    settings_test::StartWith(std::string("[general]\nword version=") + version + "\n");
    char out[128];
    EXPECT_EQ(text, KTPrintWordVersion(out));
  }
  EXPECT_EQ(nullptr, KTPrintWordVersion(nullptr));
}

TEST(LongPathTest, PathsAreAlreadyLong) {
  void* kernel = KTMyGetKernel();
  ASSERT_NE(nullptr, kernel);
  KTLongPathFunction convert = KTMakeMyLongPathName(kernel);
  ASSERT_NE(nullptr, convert);
  EXPECT_EQ(nullptr, KTMakeMyLongPathName(nullptr));
  char out[16] = "untouched";
  // On success the result is the length without the terminator.
  EXPECT_EQ(8u, convert("/tmp/abc", out, sizeof out));
  EXPECT_STREQ("/tmp/abc", out);
  std::snprintf(out, sizeof out, "untouched");
  // The path needs 9 bytes with its terminator but only 8 are offered, so the result is the size
  // required and the buffer stays as it was.
  EXPECT_EQ(9u, KTMyGetLongPathName("/tmp/abc", out, 8));
  EXPECT_STREQ("untouched", out);
  KTMyReleaseKernel(kernel);
  KTMyReleaseKernel(nullptr);
}

// The help folder of ":FORMULARE:Quillar1.HLP" with a stand-in viewer on the path that writes its
// arguments into a FIFO, which the test reads.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_test::StartWith("[alias]\nFORMULARE=FORMULARE\n");
    help_ = win::DataRoot() + "/FORMULARE/Quillar1";
    fs::create_directories(help_);
    // The alias table lives as long as the process; an earlier test may have filled it from other settings.
    tamsil::FillAliasTable();
    bin_ = win::DataRoot() + "/bin";
    fs::create_directories(bin_);
    // A viewer installed by an earlier test would still be there; each test starts without one.
    fs::remove(bin_ + "/xdg-open");
    record_ = win::DataRoot() + "/viewer.fifo";
    // PATH belongs to the whole process, so it is kept here for TearDown. The null check matters
    // because a std::string can't be built from a null pointer.
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

  void InstallViewer() {
    // mkfifo fails if the path already exists, so an old FIFO goes first.
    fs::remove(record_);
    ASSERT_EQ(0, mkfifo(record_.c_str(), 0600));
    std::ofstream viewer(bin_ + "/xdg-open");
    // The script prints each argument on its own line followed by a bar, which makes the end of
    // the argument visible, blanks included.
    viewer << "#!/bin/sh\nprintf '%s|\\n' \"$@\" > '" << record_ << "'\n";
    // The script must be closed before it is started: that flushes it, and Linux refuses to run a
    // file that is still open for writing.
    viewer.close();
    fs::permissions(bin_ + "/xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
  }

  // The opening waits until the started viewer opens its end.
  std::string ReadRecord() {
    std::ifstream in(record_);
    std::string text;
    std::getline(in, text);
    return text;
  }

  std::string help_, bin_, record_, old_path_;
};

TEST_F(HelpTest, ThePageOfTheContextElseTheIndex) {
  std::ofstream(help_ + "/index.html") << "index";
  std::ofstream(help_ + "/17.html") << "page";
  EXPECT_EQ(help_ + "/17.html", tamsil::HelpPage(17));
  EXPECT_EQ(help_ + "/index.html", tamsil::HelpPage(18));
  fs::remove(help_ + "/index.html");
  // With neither the page nor the index there, the result is empty.
  EXPECT_EQ("", tamsil::HelpPage(18));
}

TEST_F(HelpTest, TheViewerGetsThePageAsItsOnlyArgument) {
  std::ofstream(help_ + "/index.html") << "index";
  InstallViewer();
  KTAufrufHilfe(0, 1);
  // IDH(1) is a topic without a page of its own here, so the argument is the path of the index.
  EXPECT_EQ(tamsil::HelpPage(IDH(1)) + "|", ReadRecord());
}

TEST_F(HelpTest, WithoutViewerOrPageNothingStarts) {
  // PATH holds only the test's folder, which SetUp left without a viewer; a real one on the
  // machine can't be found.
  setenv("PATH", bin_.c_str(), 1);  // no viewer there
  std::ofstream(help_ + "/index.html") << "index";
  const tamsil::HelpStart without_viewer = tamsil::HelpStartFor(1);
  EXPECT_EQ("", without_viewer.viewer);
  fs::remove(help_ + "/index.html");
  InstallViewer();
  const tamsil::HelpStart without_page = tamsil::HelpStartFor(1);
  // The viewer stays empty although one is installed, since a start needs both parts.
  EXPECT_EQ("", without_page.viewer);
  std::ofstream(help_ + "/index.html") << "index";
  const tamsil::HelpStart both = tamsil::HelpStartFor(1);
  EXPECT_EQ(bin_ + "/xdg-open", both.viewer);
  EXPECT_EQ(help_ + "/index.html", both.page);
}

// A help call that cannot show help says why, instead of doing nothing.
TEST_F(HelpTest, WithoutPageOrViewerABoxSaysWhy) {
  struct Case {
    bool page, viewer;
    const char* says;
  };
  // Without a viewer first: the second case installs one.
  const Case cases[] = {{true, false, "kein Programm zum Anzeigen"}, {false, true, "nicht installiert"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // The index of the case before is removed, so that each row alone decides whether a page
    // exists.
    fs::remove(help_ + "/index.html");
    if (c.page) std::ofstream(help_ + "/index.html") << "index";
    setenv("PATH", c.viewer ? (bin_ + ":/usr/bin:/bin").c_str() : bin_.c_str(), 1);
    if (c.viewer) InstallViewer();
    // A new sink for each case lets the count of boxes start at zero.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    // The answer is tied to the expected wording; together with the check for unexpected boxes,
    // this ensures that the one box shown gives the right reason.
    sink.AnswerBox(c.says, IDOK);
    KTAufrufHilfe(0, 1);
    ASSERT_EQ(1u, sink.boxes().size());
    EXPECT_TRUE(sink.unexpected().empty());
  }
}

}  // namespace
