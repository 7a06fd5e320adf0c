/*
 * Checks that settings switches, dump file names, fonts, import options and client keys give back
 * what was stored or passed in. All tests but the last begin with StartWith, which sets the
 * settings text they run on. Where the stored form matters, Raw looks at the text itself while the
 * KT getters give the interpreted value, so a test can tell a changed file from a changed value in
 * memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/key/foodstuff_key.h"
#include "common/plan/log_font.h"
#include "common/text/import_options.h"
#include "settings/switches_fonts.h"
#include "settings_test_support.h"
#include "tamsil/tamsil.h"

namespace {

using settings_test::Raw;
using settings_test::StartWith;

TEST(Switches, FileOnlyWritersLeaveTheStoreUntilTheNextRead) {
  StartWith("");
  const LONG before = KTGetNewFeatures();
  // This writer changes the stored setting but not the value in memory, so the getter keeps its
  // old answer until KTReadIniFiles runs.
  EXPECT_TRUE(KTWriteNewFeatures(!before));
  EXPECT_EQ(before, KTGetNewFeatures());
  KTReadIniFiles();
  EXPECT_EQ(!before, KTGetNewFeatures());
  // In contrast to the writer above, the getter sees this value with no read in between; it is
  // stored as a word, not a number.
  EXPECT_TRUE(KTWriteMSE(1));
  EXPECT_EQ(1, KTGetMSE());
  EXPECT_EQ("yes", Raw("input options", "with selenium"));
}

TEST(Switches, BackupVersionIsKeptBetweenTwoAndSix) {
  // 5 and 6 stay apart: the backup writer takes 6.
  const std::pair<const char*, LONG> cases[] = {{"3", 3}, {"9", 6}, {"0", 2}, {"4", 4}, {"5", 5}, {"6", 6}};
  // Values outside the range move to the nearer end: 9 reads as 6 and 0 as 2.
  for (const auto& [stored, expected] : cases) {
    StartWith(std::string("[output options]\nSave QLS version=") + stored + "\n");
    EXPECT_EQ(expected, KTGetSerOutQLSVersion()) << stored;
  }
}

TEST(Switches, SystemKeysOfSectionGeneral) {
  StartWith("[general]\nsystem crash detection=never\nsave=Minute\n");
  // A stored "never" wins: the setter returns 0 and the text stays as it was.
  EXPECT_EQ(0, KTIniSetSystemCrashDetection(1));
  EXPECT_EQ("never", Raw("general", "system crash detection"));
  EXPECT_EQ(1, KTGetIniSave());
  EXPECT_TRUE(KTSetIniSave(6));
  EXPECT_EQ(6, KTGetIniSave());
  // "Minute" was read as 1 regardless of case; writing 1 back stores the lower-case word.
  EXPECT_TRUE(KTSetIniSave(1));
  EXPECT_EQ("minute", Raw("general", "save"));
  EXPECT_EQ(5, KTIniGetSystemCrashMax());
  EXPECT_EQ(1, KTIniGetSystemAfterSetup());
  EXPECT_TRUE(KTIniWriteSystemAfterSetupNo());
  EXPECT_EQ(0, KTIniGetSystemAfterSetup());
}

TEST(Switches, DumpFileNamesTakeANumberOrATextBeforeThePoint) {
  StartWith("");
  char out[260];
  EXPECT_STREQ("OZMPlan-Dumpfile-03.txt", KTGetNTOZMPlanDumpfilePlusNum(out, 3));
  EXPECT_STREQ("OZMPlan-Dumpfile-Lauf.txt", KTGetNTOZMPlanDumpfilePlusText(out, "Lauf"));
  // A null text drops the hyphen too, leaving the plain name.
  EXPECT_STREQ("OZMPlan-Dumpfile.txt", KTGetNTOZMPlanDumpfilePlusText(out, nullptr));
}

TEST(Switches, FontsRoundTripAndBadTextsAreNotDecoded) {
  StartWith("");
  LONG decoded = 7;
  LOGFONT font;
  EXPECT_EQ(1, KTGetFontRecipeGridUse(&decoded, nullptr));
  EXPECT_EQ(1, KTGetFontRecipeGridUse(nullptr, &font));
  font.lfHeight = -13;
  font.lfWeight = 700;
  font.lfItalic = 1;
  std::strcpy(font.lfFaceName, "Arial");
  KTSetFontRecipeGridUse(0, &font);
  LOGFONT back;
  EXPECT_EQ(0, KTGetFontRecipeGridUse(&decoded, &back));
  EXPECT_EQ(1, decoded);
  EXPECT_EQ(-13, back.lfHeight);
  EXPECT_EQ(700, back.lfWeight);
  EXPECT_EQ(1, back.lfItalic);
  EXPECT_STREQ("Arial", back.lfFaceName);

  LOGFONT untouched;
  // The marker 42 shows that a failed decode leaves the caller's font alone.
  untouched.lfHeight = 42;
  EXPECT_FALSE(tamsil::DecodeFont("0123", untouched));  // three bytes only
  EXPECT_EQ(42, untouched.lfHeight);
  // A hand-made text far beyond the record fills the record and no more.
  const std::string huge(400, 'A');
  EXPECT_TRUE(tamsil::DecodeFont(huge.c_str(), untouched));
  EXPECT_EQ('\0', untouched.lfFaceName[LF_FACESIZE - 1]);
}

TEST(Switches, ImportOptionsAreWrittenInOrder) {
  StartWith("");
  ImportOptions options;
  KTGetImportOptions(&options);
  EXPECT_EQ(2, options.import_mode_client);
  EXPECT_EQ(2, options.import_mode_master_switch);
  options.import_mode_recipes = 1;
  CopyBounded(options.import_directory, ImportOptions::kTextSize, "/tmp/import");
  EXPECT_EQ(1, KTSetImportOptions(&options));
  EXPECT_EQ("1", Raw("input options", "import mode multi keys recipes"));
  EXPECT_EQ("/tmp/import", Raw("input options", "import directory"));
  ImportOptions back;
  KTGetImportOptions(&back);
  EXPECT_EQ(1, back.import_mode_recipes);
  EXPECT_STREQ("/tmp/import", back.import_directory);
}

TEST(Switches, KeyTypesAndTheSessionOfAClient) {
  EXPECT_STREQ("F", KTGetTypeGV());
  EXPECT_STREQ("A0", KTGetDefaultProviderGV());
  CFK key;
  key.SetParts('C', "A0", "12", "0007");
  EXPECT_EQ(0, std::strncmp("0007", KTGetSaveSessionFromClient(&key), 4));
  key.SetParts('C', "A0", "12", nullptr);
  // Without a fourth key part the session falls back to "0000".
  EXPECT_STREQ("0000", KTGetSaveSessionFromClient(&key));
  key.SetParts('B', "LS", "B123456", nullptr);
  EXPECT_STREQ("0000", KTGetSaveSessionFromClient(&key));
}

}  // namespace
