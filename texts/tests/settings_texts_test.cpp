/*
 * Covers text and floating-point settings, the decimal character from the Windows profile, and a
 * round trip of the whole settings file. As with the integers, table-driven tests visit each row
 * for its default and its written value, and single tests pin lengths, trimming and number
 * formats. StartWith reloads the store from a new file, but rows that are not read at start keep
 * whatever the process last set. The order of tests can therefore matter for those rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_ids.h"
#include "settings_test_support.h"

using namespace settings_test;

namespace {

std::string Text(LONG id) {
  // Larger than the longest text used here, 4095 characters, so the helper does not cut a value
  // itself.
  char buffer[4200];
  EXPECT_EQ(0, KTGetIniString(id, buffer, sizeof buffer)) << id;
  return buffer;
}

TEST(TextSettings, EveryIdReadsItsDefaultFromAnEmptyFileAndReadsBackWhatWasSet) {
  StartWith("");
  for (const tamsil::TextSetting& row : tamsil::TextSettings()) {
    // A row not read at start is empty only as long as no earlier test in this process has set it.
    const std::string expected = row.read_at_start ? row.default_value : "";
    EXPECT_EQ(expected, Text(row.id)) << row.id;
  }
  for (const tamsil::TextSetting& row : tamsil::TextSettings()) {
    const std::string value =
        row.kind == tamsil::TextKind::flag_word ? std::to_string(row.id) : "T\xE4xt " + std::to_string(row.id);
    if (!row.settable) {
      EXPECT_EQ(1, KTSetIniString(row.id, value.c_str())) << row.id;
      continue;
    }
    ASSERT_EQ(0, KTSetIniString(row.id, value.c_str())) << row.id;
    EXPECT_EQ(value, Raw(row.section, row.key)) << row.id;
    EXPECT_EQ(value, Text(row.id)) << row.id;
  }
  KTReadIniFiles();
  for (const tamsil::TextSetting& row : tamsil::TextSettings()) {
    if (!row.settable || !row.read_at_start) continue;
    const std::string value =
        row.kind == tamsil::TextKind::flag_word ? std::to_string(row.id) : "T\xE4xt " + std::to_string(row.id);
    EXPECT_EQ(value, Text(row.id)) << row.id;
  }
}

TEST(TextSettings, FlagWordsAreNumbersHeldAsText) {
  StartWith("");
  EXPECT_EQ("8192", Text(10159));
  ASSERT_EQ(0, KTSetIniString(10090, "12abc"));
  EXPECT_EQ("12abc", Raw("recent search list client", "client flags"));
  // The file receives the text as given, while the store keeps only the number at its start.
  EXPECT_EQ("12", Text(10090));
}

TEST(TextSettings, GettersCutToTheBufferAndKnowOnlyTheirIds) {
  const std::string connect(4095, 'c');
  // The added x makes the text 4096 characters long, one more than is kept. The digits in the
  // second section are cut as well, from 18 to 14.
  StartWith("[general]\r\nsql connect string=" + connect +
            "x\r\n[output options]\r\nMarkierung im Ausdruck=123456789012345678\r\n"
            "[recent search list menu]\r\nBMI=22\r\n");
  EXPECT_EQ(connect, Text(10180));
  EXPECT_EQ("12345678901234", Text(4));
  EXPECT_EQ("22", Text(10142));
  char small[4] = "abc";
  EXPECT_EQ(0, KTGetIniString(10180, small, sizeof small));
  EXPECT_STREQ("ccc", small);
  char untouched[4] = "abc";
  EXPECT_EQ(1, KTGetIniString(10091, untouched, sizeof untouched));  // a yes/no id
  EXPECT_EQ(1, KTGetIniString(7, untouched, sizeof untouched));
  EXPECT_STREQ("abc", untouched);
}

TEST(TextSettings, WorkingTextsAreTrimmed) {
  // The store lives as long as the process: an earlier test may have set the text that is not read.
  ASSERT_EQ(0, KTSetIniString(8, ""));
  StartWith("[working parameters]\r\nrecipe=\t R A0 Kuchen  \r\nblsext=B123\r\n");
  // Tabs and spaces go at both ends, while the blanks inside the text remain.
  EXPECT_EQ("R A0 Kuchen", Text(6));
  EXPECT_EQ("", Text(8));  // not read at start
}

TEST(DecimalCharacter, ComesFromWinIniWithCommaAsDefault) {
  StartWith("");
  // Only the low byte is the character, so the rest of the return value is masked off.
  EXPECT_EQ(',', KTGetIniDecimalChar() & 0xFF);
  EXPECT_EQ(",", Text(0));
  WriteProfileString("intl", "sDecimal", ".");
  KTReadIniFiles();
  EXPECT_EQ('.', KTGetIniDecimalChar() & 0xFF);
  EXPECT_EQ(".", Text(0));
  // The later tests of the process read the default again.
  WriteProfileString("intl", "sDecimal", nullptr);
  KTReadIniFiles();
}

TEST(DoubleSettings, EveryIdReadsItsDefaultAndTheWholeStoreWritesEightDecimals) {
  StartWith("");
  for (const tamsil::DoubleSetting& row : tamsil::DoubleSettings()) {
    double value = -1;
    ASSERT_EQ(0, KTGetIniDouble(row.id, &value)) << row.id;
    EXPECT_EQ(row.default_value, value) << row.id;
    EXPECT_EQ(row.default_value, KTGetIniDoubleSimple(row.id)) << row.id;
  }
  double untouched = 5;
  EXPECT_EQ(1, KTGetIniDouble(15009, &untouched));
  EXPECT_EQ(5, untouched);
  EXPECT_EQ(0.0, KTGetIniDoubleSimple(10000));
  KTWriteIniFiles();
  EXPECT_EQ("37.00000000", Raw("output options", "kilojoule/g fat"));
  EXPECT_EQ("1000.00000000", Raw("input options", "hamming distance maximum"));
  WritePrivateProfileString("output options", "kilojoule/g fat", "36,5", tamsil::LocalSettingsFile());
  WritePrivateProfileString("output options", "kilojoule/g protein", "16.25", tamsil::LocalSettingsFile());
  KTReadIniFiles();
  // Numbers in the file use a point whatever the locale says: reading "36,5" stops at the comma
  // and gives 36, while "16.25" is read in full.
  EXPECT_EQ(36.0, KTGetIniDoubleSimple(15000));
  EXPECT_EQ(16.25, KTGetIniDoubleSimple(15002));
}

TEST(SettingsFile, TheWholeStoreRoundTripsThroughTheFile) {
  StartWith("[general]\r\nversion=Version  6.0.0.001\r\n; a comment the user wrote\r\n");
  ASSERT_EQ(0, KTSetIniInteger(10042, -1));
  KTWriteIniFiles();
  const std::string written = SettingsBytes();
  // Writing the store must change keys in place and keep lines it does not know, such as the
  // user's own comment.
  EXPECT_NE(std::string::npos, written.find("; a comment the user wrote\r\n"));
  EXPECT_NE(std::string::npos, written.find("display list box position=-1\r\n"));
  // Written when set, not by the whole store.
  EXPECT_EQ("yes", Raw("output options", "use standard font for consumption and stddprot grid"));
  EXPECT_EQ("<missing>", Raw("output options", "use standard font for recipe grid"));
  EXPECT_EQ("<missing>", Raw("output options", "modifier restriction Hesk allowed"));
  EXPECT_EQ("1000.00000000", Raw("input options", "hamming distance maximum"));
  // Reading the written file and writing it again must give the same bytes, so no value may drift
  // through its text form.
  KTReadIniFiles();
  KTWriteIniFiles();
  EXPECT_EQ(written, SettingsBytes());
}

}  // namespace
