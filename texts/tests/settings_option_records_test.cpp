/*
 * Exercises settings that are read and written in groups: export flags, progress and filter
 * choices, page positions, the last modifier and the energy density. Each test starts from an
 * empty file to see the defaults, writes other values, then checks the raw keys and reads the
 * group back. Getters with several targets accept null for those a caller does not want. Flags are
 * kept in the file as yes or no, and other values as numbers or text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings_test_support.h"

using namespace settings_test;

namespace {

TEST(OptionRecords, ExportOptionsHaveTheirDefaultsAndRoundTripEveryFlag) {
  StartWith("");
  ExportOptions options;
  // The fill pattern is neither 0 nor 1, so a flag the getter leaves out is noticed.
  std::memset(&options, 0x55, sizeof options);
  KTGetIniExportOptions(&options);
  EXPECT_EQ(0, options.client_number);
  EXPECT_EQ(1, options.client_name);
  EXPECT_EQ(1, options.expand_all);
  EXPECT_EQ(1, options.level[0]);
  EXPECT_EQ(0, options.level[7]);
  EXPECT_EQ(0, options.values_per_100g);
  EXPECT_EQ(1, options.values_horizontal);

  options.expand_all = 0;
  options.values_per_100g = 1;
  options.level[7] = 1;
  KTSetIniExportOptions(&options);
  EXPECT_EQ("no", Raw("export options", "expand all"));
  EXPECT_EQ("yes", Raw("export options", "values per 100g"));
  // The array counts from 0 but the keys count from 1, so level[7] is "level 8".
  EXPECT_EQ("yes", Raw("export options", "level 8"));
  EXPECT_EQ("yes", Raw("export options", "remove sets wiht only zero values"));
  ExportOptions back;
  // The same fill as above makes bytes that no getter writes equal in both records, which the
  // memcmp over the whole record relies on.
  std::memset(&back, 0x55, sizeof back);
  KTGetIniExportOptions(&back);
  EXPECT_EQ(0, std::memcmp(&options, &back, sizeof options));
  KTGetIniExportOptions(nullptr);
  KTSetIniExportOptionsFile(&options, nullptr);
}

TEST(OptionRecords, ExportOptionsReadTheFileTheyAreGiven) {
  StartWith("");
  const std::string other = std::string(getenv("QUILLAR_ROOT")) + "/export.ini";
  WritePrivateProfileString("export options", "client number", "yes", other.c_str());
  ExportOptions options{};
  KTGetIniExportOptionsFile(&options, other.c_str());
  EXPECT_EQ(1, options.client_number);
  options.quantity = 0;
  KTSetIniExportOptionsFile(&options, other.c_str());
  char value[8];
  GetPrivateProfileString("export options", "quantity", "", value, sizeof value, other.c_str());
  EXPECT_STREQ("no", value);
  // Raw looks in the local settings file; the key's absence there shows that the write went to the
  // given path alone.
  EXPECT_EQ("<missing>", Raw("export options", "quantity"));
}

TEST(OptionRecords, ProgressAndFilterChoicesFillOnlyTheTargetsGiven) {
  StartWith("");
  LONG weight = -1;
  EXPECT_EQ(1, KTGetProgressSelection(nullptr, nullptr, &weight, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, weight);
  // With no target at all the answer is 0; one target is enough for 1.
  EXPECT_EQ(0, KTGetProgressSelection(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // Any nonzero choice is a flag: the 5 is stored as "yes" and read back as 1.
  EXPECT_TRUE(KTSetProgressSelection(1, 0, 0, 0, 0, 0, 0, 5));
  EXPECT_EQ("yes", Raw("progress settings", "fuzzy value"));
  LONG age = 0, fuzzy = 0;
  KTGetProgressSelection(&age, nullptr, &weight, nullptr, nullptr, nullptr, nullptr, &fuzzy);
  EXPECT_EQ(1, age);
  EXPECT_EQ(0, weight);
  EXPECT_EQ(1, fuzzy);

  LONG font = 0, size = 0;
  EXPECT_EQ(1, KTGetProgressDgrmSettings(nullptr, nullptr, nullptr, &font, &size));
  EXPECT_EQ(1, font);
  EXPECT_TRUE(KTSetProgressDgrmSettings(2, 3, 4, 5, 6));
  // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
  // of "agramm" would be read as part of it.
  EXPECT_EQ("6", Raw("progress settings",
                     "d\xED"
                     "agramm font size"));
  KTGetProgressDgrmSettings(nullptr, nullptr, nullptr, &font, &size);
  EXPECT_EQ(5, font);
  EXPECT_EQ(6, size);

  LONG more = -1;
  EXPECT_EQ(1, KTGetFilterSelectFlags(nullptr, &more));
  EXPECT_EQ(0, more);
  EXPECT_TRUE(KTSetFilterSelectFlags(0, 1));
  KTGetFilterSelectFlags(nullptr, &more);
  EXPECT_EQ(1, more);
}

TEST(OptionRecords, PageValuesAreSixteenBitAndTheModifierCodeIsUnsigned) {
  StartWith("");
  EXPECT_EQ(1, KTGetIniFIHidePageNumbers());
  EXPECT_EQ(-1, KTGetIniFIPageOffset());
  EXPECT_EQ(-1, KTGetIniFIPageNumber());
  // Only the low sixteen bits are kept: 70000 - 65536 = 4464. They are read as signed, so 65535
  // comes back as -1, the same as the default.
  EXPECT_TRUE(KTWriteIniFIPageOffset(70000));
  EXPECT_EQ("4464", Raw("working parameters", "food item list page offset"));
  EXPECT_TRUE(KTWriteIniFIPageNumber(65535));
  EXPECT_EQ(-1, KTGetIniFIPageNumber());

  LONG index = 0;
  DWORD code = 0;
  EXPECT_EQ(1, KTGetLastUsedModif(&index, &code));
  EXPECT_EQ(-1, index);
  EXPECT_EQ(0xFFFFFFFFu, code);
  EXPECT_EQ(0, KTGetLastUsedModif(nullptr, nullptr));
  EXPECT_EQ(1, KTWriteLastUsedModif(3, 0x80000001u));
  // The code has its top bit set and must be written as an unsigned number; a signed one would
  // appear negative in the file.
  EXPECT_EQ("2147483649", Raw("working parameters", "costform dialog last modifier code"));
  KTGetLastUsedModif(&index, &code);
  EXPECT_EQ(3, index);
  EXPECT_EQ(0x80000001u, code);
}

TEST(OptionRecords, EnergyDensityIsATextCutToTheBuffer) {
  StartWith("");
  char text[16];
  KTGetIniEnergyDensity(text, sizeof text);
  EXPECT_STREQ("1.0", text);
  EXPECT_TRUE(KTSetIniEnergyDensity("2.75"));
  // Two bytes leave room for one character and the terminator, so "2.75" is cut to "2".
  char two[2];
  KTGetIniEnergyDensity(two, sizeof two);
  EXPECT_STREQ("2", two);
}

}  // namespace
