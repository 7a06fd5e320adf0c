/*
 * Runs the integer settings through their getters and setters and compares three views of a value:
 * the store in memory, the raw text in the file, and the store after a reread. Each test begins
 * with StartWith, which replaces the file and reloads the store. The broad test walks the
 * IntegerSettings table, so a row added there is covered without a change here. The others pin
 * single ids whose behaviour the table does not express.
 */
#include <gtest/gtest.h>

#include "settings/settings_ids.h"
#include "settings_test_support.h"

using namespace settings_test;

namespace {

// The value the store holds right after the start-up read of an empty file.
LONG StartValue(const tamsil::IntegerSetting& row) {
  // This id is answered before the row is consulted, since its start value does not follow the
  // table's default.
  if (row.id == 10071) return 999;
  return row.read_at_start ? row.start_default : 0;
}

TEST(IntegerSettings, EveryIdReadsItsDefaultFromAnEmptyFileAndReadsBackWhatWasSet) {
  StartWith("");
  for (const tamsil::IntegerSetting& row : tamsil::IntegerSettings()) {
    // An unlikely value, so that a getter that reports success without writing its target is
    // noticed.
    LONG value = -12345;
    ASSERT_EQ(0, KTGetIniInteger(row.id, &value)) << row.id;
    EXPECT_EQ(StartValue(row), value) << row.id;
  }
  for (const tamsil::IntegerSetting& row : tamsil::IntegerSettings()) {
    // Odd ids get 7 and even ids 0, so yes/no keys are tried both ways. The 7 is written as "yes",
    // which cannot carry the number itself.
    const LONG set = row.id % 2 ? 7 : 0;
    if (!row.settable) {
      EXPECT_EQ(1, KTSetIniInteger(row.id, set)) << row.id;
      continue;
    }
    ASSERT_EQ(0, KTSetIniInteger(row.id, set)) << row.id;
    const std::string expected = row.yes_no ? (set ? "yes" : "no") : std::to_string(set);
    EXPECT_EQ(expected, Raw(row.section, row.key)) << row.id;
  }
  // What another process finds after reading the file.
  KTReadIniFiles();
  for (const tamsil::IntegerSetting& row : tamsil::IntegerSettings()) {
    if (!row.settable || !row.read_at_start) continue;
    const LONG set = row.id % 2 ? 7 : 0;
    // In this id range the value set is expected back as it was: an odd id gives 7, where a yes/no
    // id outside the range gives 1.
    const bool raw = row.id >= 10186 && row.id <= 10196;
    EXPECT_EQ(row.yes_no && set && !raw ? 1 : set, KTGetIniIntegerSimple(row.id)) << row.id;
  }
}

// Letter case does not matter for "yes", but a lone y is not enough: calories=y makes id 10000
// read as 0.
TEST(IntegerSettings, YesNoKeysFollowThePignonRule) {
  StartWith(
      "[recommendation values]\r\nhistory=Yes\r\n"
      "[output options]\r\ncalories=y\r\nanalysis bitmap=YES\r\nprint on back=1\r\n"
      "[general]\r\nexit paradox=\r\nEnd Program after BDE Error=pignon\r\n");
  struct Case {
    LONG id;
    LONG expected;
  } cases[] = {{10053, 1}, {10000, 0}, {10060, 1}, {10058, 0}, {10019, 0}, {10034, 1}, {10055, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, KTGetIniIntegerSimple(c.id)) << c.id;
}

TEST(IntegerSettings, UnknownIdsAnswerOneAndLeaveTheTargetAlone) {
  StartWith("");
  LONG target = 42;
  EXPECT_EQ(1, KTGetIniInteger(10005, &target));
  EXPECT_EQ(42, target);
  // The Simple getter has no status to return, so an unknown id looks the same as a stored 0.
  EXPECT_EQ(0, KTGetIniIntegerSimple(10005));
  EXPECT_EQ(0, KTGetIniIntegerSimple(10090));  // a string id
  EXPECT_EQ(1, KTSetIniInteger(10066, 0));
  EXPECT_EQ(1, KTSetIniInteger(10072, 1));
  // Id 10000 is valid for the ordinary getter, yet the FromIni getter refuses it: that one knows
  // its own set of ids.
  EXPECT_EQ(1, KTGetIniIntegerFromIni(10000, &target));
  EXPECT_EQ(42, target);
}

TEST(IntegerSettings, SettersWriteTheirOwnKeyOnly) {
  StartWith("[analysis copy]\r\noptions=4\r\n");
  EXPECT_EQ(0, KTSetIniInteger(10000, 7));
  EXPECT_EQ("yes", Raw("output options", "calories"));
  // The 7 has already become 1 in the store, without a reread of the file.
  EXPECT_EQ(1, KTGetIniIntegerSimple(10000));
  EXPECT_EQ(0, KTSetIniInteger(10041, 3));
  EXPECT_EQ("3", Raw("optimization copy", "options"));
  EXPECT_EQ(3, KTGetIniIntegerSimple(10041));
  EXPECT_EQ(4, KTGetIniIntegerSimple(10040));
  ASSERT_EQ(0, KTSetIniString(10197, "Arial"));
  EXPECT_EQ(0, KTSetIniInteger(10196, 0));
  EXPECT_EQ("no", Raw("output options", "use standard font for BLS extension UeTr"));
  EXPECT_EQ("Arial", Raw("output options", "usr selected font for BLS extension UeTr"));
  EXPECT_EQ(0, KTSetIniInteger(10171, 1));
  EXPECT_EQ("yes", Raw("output options", "modifier restriction Hesk allowed"));
}

// Some ids have one default for the start-up read and another for a single reread: 10185 starts at
// 0 and then reads 5 from the same empty file. The reread also updates the store, so the plain
// getter must be checked before it.
TEST(IntegerSettings, ReReadingUsesItsOwnDefaults) {
  StartWith("");
  EXPECT_EQ(0, KTGetIniIntegerSimple(10185));
  EXPECT_EQ(5, KTGetIniIntegerFromIniSimple(10185));
  EXPECT_EQ(5, KTGetIniIntegerSimple(10185));
  EXPECT_EQ(1, KTGetIniIntegerSimple(10165));
  EXPECT_EQ(0, KTGetIniIntegerFromIniSimple(10165));
  // This write goes past the store, so only the reread below can bring in the 11.
  WritePrivateProfileString("plan copy", "options", "11", tamsil::LocalSettingsFile());
  LONG value = 0;
  EXPECT_EQ(0, KTGetIniIntegerFromIni(10027, &value));
  EXPECT_EQ(11, value);
  EXPECT_EQ(11, KTGetIniIntegerSimple(10027));
}

TEST(IntegerSettings, AFailedWriteAnswersTwoAndTheStoreKeepsTheValue) {
  StartWith("");
  // The folder "missing" does not exist, so the write fails. The path is remembered by the
  // process, hence the call to forget it after each change of the variable.
  setenv("QUILLAR_SETTINGS_FILE", (std::string(getenv("QUILLAR_ROOT")) + "/missing/Quillar1.INI").c_str(), 1);
  tamsil::ForgetLocalSettingsFile();
  EXPECT_EQ(2, KTSetIniInteger(10041, 9));
  EXPECT_EQ(9, KTGetIniIntegerSimple(10041));
  EXPECT_EQ(2, KTSetIniString(10093, "Maier"));
  char name[16];
  EXPECT_EQ(0, KTGetIniString(10093, name, sizeof name));
  EXPECT_STREQ("Maier", name);
  unsetenv("QUILLAR_SETTINGS_FILE");
  tamsil::ForgetLocalSettingsFile();
}

TEST(IntegerSettings, TheOsAndMachineKeysAreDerived) {
  StartWith("[general]\r\nos=OS/2\r\n");
  EXPECT_EQ(1, KTGetIniIntegerSimple(10072));
  StartWith("[general]\r\nos=win\r\n");
  EXPECT_EQ(0, KTGetIniIntegerSimple(10072));
}

}  // namespace
