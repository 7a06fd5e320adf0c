#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace {

constexpr const char* kSection = "Nutrient Config";

std::vector<std::string> Codes(const char* slots, LONG count) {
  std::vector<std::string> codes;
  for (LONG i = 0; i < count; ++i) codes.emplace_back(slots + 5 * i);
  return codes;
}

std::vector<std::string> OnList(DWORD mask) {
  char slots[1030];
  const LONG count = KNutGetFlagOnList(mask, slots);
  return Codes(slots, count);
}

class NutrientLists : public ::testing::Test {
 protected:
  void SetUp() override {
    win::EnsureFolder(win::ConfigFolder());
    KNutKill();
    KNutInit();
    file_ = tamsil::LocalSettingsFile();
  }
  void TearDown() override { KNutKill(); }

  void Write(const char* key, const char* value) { WritePrivateProfileString(kSection, key, value, file_.c_str()); }
  std::string Read(const char* key) {
    char value[256];
    GetPrivateProfileString(kSection, key, "<missing>", value, sizeof value, file_.c_str());
    return value;
  }

  std::string file_;
};

TEST_F(NutrientLists, EnumerateInSortOrder) {
  KNutSetFlagAt("ZE", 8, 1);
  KNutSetFlagAt("ZK", 8, 1);
  KNutSetFlagAtLong(KNutMakeId("ZF"), 8, 1);
  KNutSetFlagAt("XYZ", 8, 1);
  EXPECT_EQ(OnList(8), (std::vector<std::string>{"ZF", "ZK", "ZE"}));
  EXPECT_EQ(KNutGetFlagAt("ZE", 8), 1);
  EXPECT_EQ(KNutGetFlagAt("ZE", 4), 0);
  EXPECT_EQ(KNutGetFlagAt("ZE", 0xC), 1);
  EXPECT_EQ(KNutGetFlagAt("XYZ", 8), 0);
  EXPECT_TRUE(OnList(0).empty());

  char slots[1030];
  ASSERT_EQ(KNutGetFlagOffList(0, slots), 206);
  const auto all = Codes(slots, 206);
  EXPECT_EQ(all[0], "GJZB");
  EXPECT_EQ(all[1], "GGZZ");
  EXPECT_EQ(all.back(), "SI30");
  EXPECT_EQ(KNutGetFlagOffList(8, slots), 203);

  KNutSetFlagAt("ZE", 8, 0x10000);  // only the low 16 bits of "on" count: this clears
  EXPECT_EQ(OnList(8), (std::vector<std::string>{"ZF", "ZK"}));
}

TEST_F(NutrientLists, GlobalFlagsAndSingleClears) {
  KNutSetFlagGlobal(16, 1);
  KNutSetFlagAt("MSE", 16, 0);
  EXPECT_EQ(OnList(16).size(), 205u);
  EXPECT_EQ(KNutGetFlagAt("MSE", 16), 0);
  KNutSetFlagGlobal(16, 0);
  EXPECT_TRUE(OnList(16).empty());
}

TEST_F(NutrientLists, SecondInitKeepsOneSetOfEntries) {
  win::RecordingSink sink;
  sink.AnswerBox("Warum??", IDOK);
  win::ScopedInteractionSink scoped(sink);
  KNutSetFlagAt("ZE", 1, 1);
  KNutInit();
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "Warum??");
  // The buffer is exactly 206 slots: a doubled table would write past it.
  std::vector<char> slots(1030 + 16, '~');
  EXPECT_EQ(KNutGetFlagOffList(0, slots.data()), 206);
  for (std::size_t i = 1030; i < slots.size(); ++i) EXPECT_EQ(slots[i], '~');
  EXPECT_EQ(OnList(1), (std::vector<std::string>{"ZE"}));
}

TEST_F(NutrientLists, EmptyTableFindsNothing) {
  KNutKill();
  KNutSetFlagAt("ZE", 1, 1);
  KNutSetFlagGlobal(1, 1);
  EXPECT_EQ(KNutGetFlagAt("ZE", 1), 0);
  char slots[1030];
  EXPECT_EQ(KNutGetFlagOffList(0, slots), 0);
  EXPECT_EQ(KNutGetFlagOnList(1, slots), 0);
}

TEST_F(NutrientLists, LoadReadsKeysUntilTheFirstEmptyOne) {
  Write("On_3_1", "ZE,ZF, ZK");
  Write("On_5_1", "ZE,,ZF");
  Write("On_5_2", ", \tVC\t ,MNA");
  Write("On_5_4", "MK");  // after the gap at On_5_3: not read
  Write("On_6_1", "ZE, ,ZF");
  Write("On_6_2", "VC,XYZ,MNA");
  KNutLoadOneList(file_.c_str(), 3);
  KNutLoadOneList(file_.c_str(), 5);
  KNutLoadOneList(file_.c_str(), 6);
  EXPECT_EQ(OnList(8), (std::vector<std::string>{"ZF", "ZK", "ZE"}));
  EXPECT_EQ(OnList(32), (std::vector<std::string>{"ZF", "ZE", "VC", "MNA"}));
  EXPECT_EQ(OnList(64), (std::vector<std::string>{"ZE", "VC", "MNA"}));
}

TEST_F(NutrientLists, LoadOnlySetsBits) {
  KNutSetFlagAt("VC", 8, 1);
  Write("On_3_1", "ZE");
  KNutLoad(nullptr);
  EXPECT_EQ(OnList(8), (std::vector<std::string>{"ZE", "VC"}));
}

// Settings that never held the lists give the plan module (list 4) energy, protein, fat, carbohydrate and
// fibre; once the section is there, even empty, the lists are the counsellor's.
TEST_F(NutrientLists, AFreshInstallationsPlanShowsEnergyAndTheMainNutrients) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> keys;  // a value of null deletes the key again
    std::vector<std::string> plan;
  };
  const Case cases[] = {
      {"no settings", {}, {"GJZB", "ZF", "ZK", "ZE", "ZB"}},
      {"other lists only", {{"On_3_1", "VC"}}, {}},
      {"the plan's own", {{"On_4_1", "VC,ZE"}}, {"ZE", "VC"}},
      {"an emptied section", {{"On_4_1", "VC"}, {"On_4_1", nullptr}}, {}},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString(kSection, nullptr, nullptr, file_.c_str());
    for (const auto& [key, value] : c.keys) Write(key, value);
    KNutKill();
    KNutInit();
    KNutLoad(nullptr);
    EXPECT_EQ(OnList(16), c.plan) << c.what;
  }
}

// Nothing else chooses the nutrients of own foods (list 1): settings that never held the lists give them
// every nutrient of the table, an extra nutrient only while its switch allows it; with the section there
// the list is the counsellor's.
TEST_F(NutrientLists, AFreshInstallationsOwnFoodsMayHoldEveryAllowedNutrient) {
  const auto load = [] {
    KNutKill();
    KNutInit();
    KNutLoad(nullptr);
  };
  for (const bool special : {true, false}) {
    SCOPED_TRACE(special);
    WritePrivateProfileString("input options", "Special nutrients 30 allowed", special ? "yes" : "no", file_.c_str());
    KTReadIniFiles();
    WritePrivateProfileString(kSection, nullptr, nullptr, file_.c_str());
    load();
    const std::vector<std::string> own = OnList(2);
    for (const char* code : {"ZE", "ZK", "GJ", "VC", "MNA"})
      EXPECT_NE(std::find(own.begin(), own.end(), code), own.end()) << code;
    EXPECT_EQ(std::count(own.begin(), own.end(), "SI17"), special ? 1 : 0);
    // Selenium, caffeine, carbonic acid, the CO2 equivalent and the five eco numbers are off in fresh
    // settings.
    EXPECT_EQ(std::count(own.begin(), own.end(), "MSE"), 0);
    EXPECT_EQ(own.size(), 206u - 9u - (special ? 0u : 29u));
    Write("On_3_1", "VC");
    load();
    EXPECT_EQ(OnList(2), std::vector<std::string>{});
  }
  WritePrivateProfileString("input options", "Special nutrients 30 allowed", nullptr, file_.c_str());
  KTReadIniFiles();
}

// The nutrient display (F6) reads list 0 and ends with "Keine relevanten Inhaltsstoffe." when it is empty:
// a fresh installation shows the plan's nutrients; settings with the section keep their choice.
TEST_F(NutrientLists, AFreshInstallationsNutrientDisplayShowsThePlansNutrients) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
    bool fresh;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no settings", nullptr, nullptr, true, {}},
      {"other lists only", "On_3_1", "VC", false, {}},
      {"the display's own", "On_0_1", "VC,ZE", false, {"ZE", "VC"}},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString(kSection, nullptr, nullptr, file_.c_str());
    if (c.key) Write(c.key, c.value);
    KNutKill();
    KNutInit();
    KNutLoad(nullptr);
    EXPECT_EQ(OnList(1), c.fresh ? OnList(16) : c.shown) << c.what;
    if (c.fresh) {
      EXPECT_EQ(OnList(1).size(), 5u);
    }
  }
}

// The section of the lists is also the one of the settings "nutrient config" (the display's zero values,
// the bad nutrients), which the nutrient display writes when it closes: those settings alone leave the
// installation a fresh one, so that its next start still shows the plan's, the display's and the own
// foods' nutrients.
TEST_F(NutrientLists, TheSectionsOtherSettingsKeepTheFreshInstallationsLists) {
  constexpr LONG kZeroValues = 10062, kBadNutrients = 0;  // the bad nutrients' count is read, never written
  struct Case {
    const char* what;
    LONG setting;          // written through the settings store, or the bad nutrients' key as a person edits it
    const char* list_key;  // a list of the counsellor's beside it, or null
    bool fresh;
  };
  const Case cases[] = {
      {"the zero values", kZeroValues, nullptr, true},
      {"the bad nutrients", kBadNutrients, nullptr, true},
      {"the zero values beside a list", kZeroValues, "On_3_1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePrivateProfileString(kSection, nullptr, nullptr, file_.c_str());
    if (c.setting == kBadNutrients)
      WritePrivateProfileString("nutrient config", "max bad nutrient list", "3", file_.c_str());
    else
      KTSetIniInteger(c.setting, 1);
    char keys[256] = {};
    ASSERT_NE(0u, GetPrivateProfileString("nutrient config", nullptr, "", keys, sizeof keys, file_.c_str()))
        << "the setting written";
    if (c.list_key) Write(c.list_key, "VC");
    KNutKill();
    KNutInit();
    KNutLoad(nullptr);
    const std::vector<std::string> plan = OnList(16), display = OnList(1), own = OnList(2);
    if (c.fresh) {
      EXPECT_EQ(plan, (std::vector<std::string>{"GJZB", "ZF", "ZK", "ZE", "ZB"}));
      EXPECT_EQ(display, plan);
      EXPECT_NE(std::find(own.begin(), own.end(), "VC"), own.end());
    } else {
      EXPECT_TRUE(plan.empty());
      EXPECT_TRUE(display.empty());
      EXPECT_TRUE(own.empty());
    }
  }
  WritePrivateProfileString(kSection, nullptr, nullptr, file_.c_str());
  WritePrivateProfileString("nutrient config", nullptr, nullptr, file_.c_str());
  KTReadIniFiles();
}

TEST_F(NutrientLists, SaveWritesTwentyCodesAKeyAndRemovesStaleKeys) {
  Write("On_2_4", "OLD");
  Write("On_2_5", "OLD");
  Write("On_2_7", "KEEP");  // beyond the first missing key
  char slots[1030];
  ASSERT_EQ(KNutGetFlagOffList(0, slots), 206);
  for (int i = 0; i < 45; ++i) KNutSetFlagAt(slots + 5 * i, 4, 1);
  EXPECT_EQ(KNutSaveOneList(file_.c_str(), 2), TRUE);

  std::string expected[3];
  for (int i = 0; i < 45; ++i) {
    std::string& key = expected[i / 20];
    if (!key.empty()) key += ',';
    key += slots + 5 * i;
  }
  EXPECT_EQ(Read("On_2_1"), expected[0]);
  EXPECT_EQ(Read("On_2_2"), expected[1]);
  EXPECT_EQ(Read("On_2_3"), expected[2]);
  EXPECT_EQ(Read("On_2_1").rfind("GJZB,GGZZ,", 0), 0u);
  EXPECT_EQ(Read("On_2_4"), "<missing>");
  EXPECT_EQ(Read("On_2_5"), "<missing>");
  EXPECT_EQ(Read("On_2_7"), "KEEP");

  // What was saved loads back as the same list.
  KNutKill();
  KNutInit();
  KNutLoadOneList(file_.c_str(), 2);
  EXPECT_EQ(OnList(4), Codes(slots, 45));
}

TEST_F(NutrientLists, SavingAnEmptyListRemovesItsKeys) {
  Write("On_0_1", "ZE");
  Write("On_0_2", "ZF");
  Write("On_1_1", "ZK");
  EXPECT_EQ(KNutSave(nullptr), TRUE);
  EXPECT_EQ(Read("On_0_1"), "<missing>");
  EXPECT_EQ(Read("On_0_2"), "<missing>");
  EXPECT_EQ(Read("On_1_1"), "<missing>");

  KNutSetFlagAt("ZE", 1 << 14, 1);
  EXPECT_EQ(KNutSave(nullptr), TRUE);
  EXPECT_EQ(Read("On_14_1"), "ZE");
}

TEST_F(NutrientLists, SaveReportsAFailedWrite) {
  KNutSetFlagAt("ZE", 1, 1);
  const std::string unwritable = "/nonexistent-folder/Quillar1.INI";
  EXPECT_EQ(KNutSaveOneList(unwritable.c_str(), 0), FALSE);
  EXPECT_EQ(KNutGetFlagAt("ZE", 1), 1);
  EXPECT_EQ(KNutSaveOneList(file_.c_str(), 0), TRUE);
  EXPECT_EQ(KNutSaveOneList(nullptr, 0), FALSE);
}

}  // namespace
