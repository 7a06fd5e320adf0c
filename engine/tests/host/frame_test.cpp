// The library loaded into the host: its start and stop, the COM entry points and the settings it hands on.

#include <ctime>

#include "engine_host.h"

namespace engine_host {
namespace {

// Checks the outer surface of the library: loading, the COM entries, unloading and loading again,
// and small exports for settings, day types and units. Settings are written on the host's side and
// read back through the library, so both must use the same setting numbers.
constexpr LONG kAllowDumpSetting = 10182;
constexpr LONG kAllowLogSetting = 10183;

// Noon keeps the time clear of the day's edges, and -1 lets mktime work out daylight saving
// itself. The result is local time.
LONG CTimeOf(int year, int month, int day) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = 12;
  time.tm_isdst = -1;
  return static_cast<LONG>(std::mktime(&time));
}

TEST_F(EngineHost, TheLibraryLoadsAnswersItsServerEntriesAndUnloads) {
  auto* register_server = ORVENAL(Lib(), DllRegisterServer);
  EXPECT_EQ(0, register_server());
  EXPECT_EQ(0, register_server());
  EXPECT_EQ(0, ORVENAL(Lib(), DllCanUnloadNow)());
  // Points to itself so as not to be null; the refusal has to clear it.
  void* factory = &factory;
  EXPECT_EQ(static_cast<LONG>(0x80040111), ORVENAL(Lib(), DllGetClassObject)(nullptr, nullptr, &factory));
  EXPECT_EQ(nullptr, factory);
  EXPECT_EQ(0, library_->Unload());
  // Loaded again after its stop: the store starts empty.
  library_ = std::make_unique<Library>();
  ASSERT_TRUE(library_->Loaded());
  EXPECT_EQ(0, ORVENAL(Lib(), KZGetNumberClientsFP)());
}

TEST_F(EngineHost, TheSettingsExportsReadTheirOwnSettings) {
  auto* suppress = ORVENAL(Lib(), KZAOMGetSQLSupressMessages);
  auto* log = ORVENAL(Lib(), KZAOMGetSQLAllowLogFile);
  auto* dump = ORVENAL(Lib(), KZAOMGetSQLAllowDumpFile);
  // Three of the rows switch on a single setting, so an export that reads a neighbour's setting
  // fails.
  const struct { LONG headless, allow_log, allow_dump; } kCases[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 1}};
  for (const auto& c : kCases) {
    KTSetIniInteger(kHeadlessSetting, c.headless);
    KTSetIniInteger(kAllowLogSetting, c.allow_log);
    KTSetIniInteger(kAllowDumpSetting, c.allow_dump);
    EXPECT_EQ(c.headless, suppress());
    EXPECT_EQ(c.allow_log, log()) << "the log setting, not the suppress setting";
    EXPECT_EQ(c.allow_dump, dump());
  }
  EXPECT_STREQ(KTGetNTSQLConnectString(), ORVENAL(Lib(), KZAOMGetSQLConnectString)());
  EXPECT_STREQ("OZMPlan-Dumpfile.txt", ORVENAL(Lib(), KZAOMGetOZMPlanDumpFile)());
  auto* plus_text = ORVENAL(Lib(), KZAOMGetOZMPlanDumpFilePlusText);
  // Neither the handle nor the added text changes the file name.
  for (LONG handle : {-1, 0, 7}) EXPECT_STREQ("OZMPlan-Dumpfile.txt", plus_text(handle, "abc")) << handle;
}

TEST_F(EngineHost, DayTypesAndUnitValues) {
  auto* day_type = ORVENAL(Lib(), KZGetDayType);
  // Types run 0 for a working day, 1 for a Friday and 2 for a Sunday or holiday. January 1 was a
  // Friday too, and the holiday wins: it gives 2, while the plain Friday on January 8 gives 1.
  const struct {
    int year, month, day;
    LONG type;
  } kDays[] = {{2021, 1, 1, 2} /* a Friday */, {2021, 1, 3, 2}, {2021, 1, 8, 1}, {2021, 1, 4, 0}, {2021, 6, 16, 0}};
  for (const auto& d : kDays) {
    const LONG time = CTimeOf(d.year, d.month, d.day);
    EXPECT_EQ(d.type, day_type(&time)) << d.year << "-" << d.month << "-" << d.day;
  }
  EXPECT_EQ(0, day_type(nullptr));
  auto* transform = ORVENAL(Lib(), KZValueTransformUnit);
  // The text has a decimal comma, and the expected value comes from the nutrient library the host
  // links.
  EXPECT_DOUBLE_EQ(KNutValueTransformUnit("12,5", KNutUnit("VC")), transform("12,5", "VC"));
  EXPECT_DOUBLE_EQ(0.0, transform(nullptr, "VC"));
}

}  // namespace
}  // namespace engine_host
