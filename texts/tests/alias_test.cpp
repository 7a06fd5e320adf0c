/*
 * Checks how the library turns the [alias] section of the local settings file into folders and
 * table paths. A test writes the section, runs FillAliasTable over it and then asks for paths by
 * alias or table id. The fill answers 2 when the whole section resolves, 1 when an optional alias
 * (WORD or WINWORD here) fails and 0 when a required one does. The last error text outlives the
 * call that set it, so some tests overwrite it with E0 before they check for a new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/host_path.h"
#include "settings/alias_table.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

// The same text serves as the key in the section and as the name of the folder under the data
// root.
const char* const kAll[] = {"SEMAPHORE", "SICHERUNG", "TEMPDATEN", "VIRGIN4", "VIRGIN3", "VIRGIN2", "VIRGIN",
                            "REZEPTE",   "ORIGINAL",  "OPT",       "LIBRARY", "GRAFIK",  "GMO",     "FORMULARE",
                            "EXPORT",    "DATEN",     "BLSSTAMM",  "WINWORD", "WORD"};

class AliasTest : public ::testing::Test {
 protected:
  // The remembered settings path is dropped before it is asked for again. The folder must exist
  // before a test opens the file, because an ofstream creates no folders.
  void SetUp() override {
    tamsil::ForgetLocalSettingsFile();
    settings_ = framework::HostPath(tamsil::LocalSettingsFile());
    fs::create_directories(fs::path(settings_).parent_path());
    root_ = win::DataRoot();
  }

  // Writes section "alias" with every alias a folder of its name under the data root, made on disk,
  // except the one left out.
  void WriteAliases(const std::string& left_out = "") {
    // Truncating drops what an earlier Set left behind. The stream closes when the method returns,
    // so the lines are on disk before the library reads them.
    std::ofstream out(settings_, std::ios::trunc);
    out << "[alias]\n";
    for (const char* name : kAll) {
      if (name == left_out) continue;
      out << name << "=" << name << "\n";
      fs::create_directories(root_ + "/" + name);
    }
  }

  void Set(const char* alias, const std::string& value) {
    WritePrivateProfileString("alias", alias, value.c_str(), tamsil::LocalSettingsFile());
  }

  // The result is copied into a string while the buffer is still alive. A failed lookup shows as
  // an empty string.
  static std::string AliasPath(const char* alias) {
    char buffer[tamsil::kMaxPath];
    return KTGetAliasPath(alias, buffer);
  }

  static std::string TrueName(LONG id) {
    char buffer[tamsil::kMaxPath];
    return KTGetTrueTableName(id, buffer);
  }

  std::string settings_;
  std::string root_;
};

TEST_F(AliasTest, AllAliasesPresentResolveAliasesAndTableIds) {
  WriteAliases();
  Set("DATEN", "DATEN\\");  // a trailing separator is not doubled
  EXPECT_EQ(2, tamsil::FillAliasTable());
  EXPECT_EQ(2, KTSetAllAliases());
  const std::string daten = root_ + "/DATEN/";
  EXPECT_EQ(daten, AliasPath("DATEN"));
  EXPECT_EQ(daten, AliasPath(":DATEN"));
  EXPECT_EQ(daten, AliasPath(":DATEN:"));
  EXPECT_EQ(root_ + "/FORMULARE/", AliasPath("FORMULARE"));
  // ROOT is not a key of the section. It comes back without the trailing separator that the other
  // aliases carry.
  EXPECT_EQ(root_, AliasPath("ROOT"));
  EXPECT_EQ(daten + "KUNDE.DB", TrueName(10100000));
  EXPECT_EQ(root_ + "/SEMAPHORE/DB_LOCK.SEM", TrueName(1300013));
  EXPECT_EQ(".QLS", TrueName(1300100));  // no alias: the text as it is
}

TEST_F(AliasTest, AnUnknownAliasIsAnErrorNeverARelativePath) {
  WriteAliases("DATEN");
  EXPECT_EQ(0, tamsil::FillAliasTable());
  EXPECT_EQ("", AliasPath("daten"));
  EXPECT_EQ("", AliasPath("DATEN"));
  EXPECT_STREQ("Alias DATEN ist unbekannt!", KTGetLastErrText());
  // Replaces the last error, so that the check below can pass only if the table lookup reports the
  // alias itself.
  E0("TEST", "reset", 0);
  EXPECT_EQ("", TrueName(10100000));
  EXPECT_STREQ("Alias DATEN ist unbekannt!", KTGetLastErrText());
}

TEST_F(AliasTest, RequiredAndOptionalAliasesDecideTheResult) {
  WriteAliases("WORD");
  EXPECT_EQ(1, tamsil::FillAliasTable());
  WriteAliases("VIRGIN2");
  EXPECT_EQ(0, tamsil::FillAliasTable());
  const std::string expected =
      "Alias VIRGIN2 in Datei " + std::string(tamsil::LocalSettingsFile()) + " nicht gefunden!";
  EXPECT_EQ(expected, KTGetLastErrText());
  EXPECT_EQ(root_ + "/VIRGIN/", AliasPath("VIRGIN"));  // the other aliases are still filled
}

TEST_F(AliasTest, AFolderThatDoesNotExistFailsEvenForAnOptionalAlias) {
  WriteAliases();
  Set("WINWORD", root_ + "/fehlt");
  EXPECT_EQ(1, tamsil::FillAliasTable());
  EXPECT_EQ("Verzeichnis " + root_ + "/fehlt existiert nicht!", KTGetLastErrText());
  // Repairs the optional alias first, so that the 0 and the new message come from OPT alone.
  Set("WINWORD", "WINWORD");
  Set("OPT", "nirgends");
  EXPECT_EQ(0, tamsil::FillAliasTable());
  EXPECT_EQ("Verzeichnis " + root_ + "/nirgends existiert nicht!", KTGetLastErrText());
}

TEST_F(AliasTest, AWindowsDriveValueLiesUnderTheDataRoot) {
  WriteAliases();
  fs::create_directories(root_ + "/Quillar/Daten");
  Set("DATEN", "C:\\Quillar\\Daten\\");
  Set("FORMULARE", "D:\\Quillar\\\\Daten");
  EXPECT_EQ(2, tamsil::FillAliasTable());
  EXPECT_EQ(root_ + "/Quillar/Daten/", AliasPath("DATEN"));
  EXPECT_EQ(root_ + "/Quillar/Daten/KUNDE.DB", TrueName(10100000));
  EXPECT_EQ(root_ + "/Quillar", AliasPath("ROOT"));
  // Doubled separators collapse and the trailing one goes. A path already below the data root is
  // not put under it a second time.
  EXPECT_EQ(root_ + "/x", tamsil::ResolveAliasValue(CString(("/" + root_ + "//x/").c_str())).str());
}

TEST_F(AliasTest, OverLongValuesAndPathsAreRefused) {
  WriteAliases();
  Set("TEMPDATEN", std::string(300, 'T'));
  EXPECT_EQ(0, tamsil::FillAliasTable());
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "2403")) << KTGetLastErrText();
  EXPECT_EQ("", AliasPath("TEMPDATEN"));

  // A folder that fits, but not with the file name behind it.
  std::string deep = root_;
  while (deep.size() + 41 < 240) deep += "/" + std::string(40, 'd');
  // Brings the path to exactly 254 characters: the slash takes one and the name the rest. With its
  // trailing separator the alias has 255 and still fits; KUNDE.DB adds 8 more and does not.
  deep += "/" + std::string(254 - deep.size() - 1, 'e');
  fs::create_directories(deep);
  WriteAliases();
  Set("DATEN", deep);
  EXPECT_EQ(2, tamsil::FillAliasTable());
  ASSERT_EQ(deep + "/", AliasPath("DATEN"));
  // The over-long TEMPDATEN above already left a text with 2403, which would satisfy the last
  // check without this reset.
  E0("TEST", "reset", 0);
  EXPECT_EQ("", TrueName(10100000));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrText(), "2403"));
}

TEST_F(AliasTest, ANewInstallationGetsRelativeAliasesAndTheirFolders) {
  // Without the file there is no section at all, the one case in which the fill writes the aliases
  // itself.
  fs::remove(settings_);
  EXPECT_EQ(2, tamsil::FillAliasTable());
  char value[64] = {};
  GetPrivateProfileString("alias", "DATEN", "", value, sizeof value, tamsil::LocalSettingsFile());
  EXPECT_STREQ("DATEN", value);
  for (const char* name : kAll) EXPECT_TRUE(fs::is_directory(root_ + "/" + name)) << name;
  EXPECT_EQ(root_ + "/DATEN/KUNDE.DB", TrueName(10100000));
  // A section that is there is never rewritten.
  WriteAliases("VIRGIN");
  EXPECT_EQ(0, tamsil::FillAliasTable());
}

}  // namespace
