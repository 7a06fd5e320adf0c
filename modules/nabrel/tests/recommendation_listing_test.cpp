// The listing of the recommendation values on screen and in the export of "nach Word".
#include "modules/nabrel/recommendation_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/time.h"
#include "modules/nabrel/nabrel_module.h"
#include "modules/nabrel/word_export.h"
#include "nabrel_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

using nabrel_test::ExpectGolden;

// The profile is built anew for each test, so a test may change settings_ or the profile without
// touching the next one.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_ = nabrel_test::Profile({{"GJZB", 9000, 7000, 11000, 14000},
                                     {"VC", 100, 30, 200, 300},
                                     {"ZE", 50000, 0, 0, 0, kLimitLimit, "", 4},
                                     {"MNA", 0, 0, 2400, 3000},
                                     {"@BMI", 15, 12, 20, 25}});
    // Twelve modifiers, enough for the codes to run over into a second line on screen.
    for (DWORD id = 80001; id <= 80012; ++id) profile_->m_modifiers.push_back(id);
    profile_->AddCoupling("ZE", "GJZB");
    person_.m_activity = 105;
    profile_->m_symbolDefinitions = std::make_unique<CKDSymbolDefinitions>();
    profile_->m_symbolDefinitions->records.push_back({"FAKTOR", "2*3", 0});
  }
  // As the dialog shows it: the profile with the dialog's symbol table.
  std::string Screen() {
    // The table is lent for this one listing and taken away again below, so a later Export in the
    // same test works without it.
    GiveSymbolTable(*profile_);
    const CRecommendationListing listing =
        BuildRecommendationListing(*profile_, person_, nullptr, settings_, kScreenListing);
    profile_->m_symbols.reset();
    std::string text;
    // The first line is the date and time.
    for (size_t i = 1; i < listing.lines.size(); ++i) text += std::string(listing.lines[i].text.c_str()) + "\n";
    return text;
  }
  // Goes through SingleExportText, so the golden files also cover the counts and the history
  // before the body.
  std::string Export() {
    return SingleExportText(BuildRecommendationListing(*profile_, person_, nullptr, settings_, kExportListing)).c_str();
  }

  std::unique_ptr<CKDEsser> profile_;
  // The screen test shows how these are read: 480 is listed as 40 years and 65500 as 65 kg, cut to
  // whole kilograms.
  CKDPersonInfo person_{kSexMale, 480, 170, 65500, 0, 1, nullptr};
  CRecommendationDisplaySettings settings_;
};

// The golden file holds the whole screen; the searches after it name the parts that matter, so a
// golden file written anew from wrong output still fails here.
TEST_F(ListingTest, ScreenShowsPersonCodesPalValuesIndicatorsAndCouplings) {
  const std::string screen = Screen();
  ExpectGolden("listing_screen.txt", screen);
  EXPECT_NE(screen.find("Alter: 40 Jahre, K\xF6rpergr\xF6\xDF"
                        "e: 170 cm, Gewicht: 65 kg"),
            std::string::npos);
  // SetUp's activity of 105 is listed in hundredths, with a decimal comma.
  EXPECT_NE(screen.find("PAL\t1,05"), std::string::npos);
  // The indicators flag is at its default of 0, yet the screen shows the indicator; the export
  // test expects the opposite.
  EXPECT_NE(screen.find("@BMI"), std::string::npos);
  EXPECT_NE(screen.find(" M80008\n M80009 "), std::string::npos) << "the codes in two lines";
}

// The date line reads as the rest of the program writes a date and time, not as ctime's English.
TEST_F(ListingTest, TheDateLineIsWrittenInGerman) {
  const CTime when(2026, 12, 19, 16, 45, 13);
  // Goes through a local CTime, so the expected text does not depend on the machine's time zone.
  EXPECT_EQ(CString("19.12.2026 16:45"), ListingDateLine(static_cast<std::time_t>(when.GetTime())));
  const CRecommendationListing listing =
      BuildRecommendationListing(*profile_, person_, nullptr, settings_, kScreenListing);
  ASSERT_FALSE(listing.lines.empty());
  const std::string first = listing.lines[0].text.c_str();
  // The time of the run is unknown, so the form is checked: 16 characters, dots at 2 and 5, a
  // space at 10 and a colon at 13.
  EXPECT_TRUE(first.size() == 16 && first[2] == '.' && first[5] == '.' && first[10] == ' ' && first[13] == ':')
      << first;
}

TEST_F(ListingTest, ScreenRemembersNutrientKeys) {
  const CRecommendationListing listing =
      BuildRecommendationListing(*profile_, person_, nullptr, settings_, kScreenListing);
  int keyed = 0;
  for (const CRecommendationLine& line : listing.lines)
    if (!line.key.IsEmpty()) {
      ++keyed;
      EXPECT_EQ(line.text.Left(line.key.GetLength()), line.key);
    }
  // One key for each of the five definitions in SetUp, @BMI included; coupling, variable and
  // person lines have none.
  EXPECT_EQ(keyed, 5);
}

TEST_F(ListingTest, ExportLeavesOutIndicatorsWithoutTheirModifier) {
  const std::string text = Export();
  ExpectGolden("K1REF.TXT", text);
  EXPECT_EQ(text.find("@BMI"), std::string::npos);
  EXPECT_EQ(text.find("Objektkodes"), std::string::npos);
  // Without history the group's code and the <History> mark remain, while the modifier codes go.
  settings_.m_history = FALSE;
  const std::string without_history = Export();
  EXPECT_NE(without_history.find("G20001 "), std::string::npos);
  EXPECT_NE(without_history.find("<History>\n"), std::string::npos);
  EXPECT_EQ(without_history.find("M80001"), std::string::npos);
  settings_.m_history = TRUE;
  // Now the reference value alone, with the nutrient codes in a column of their own.
  settings_.m_fuzzySet = FALSE;
  settings_.m_blsName = TRUE;
  ExpectGolden("K1REF_reference_only.TXT", Export());
}

TEST(WordText, LineFeedsBecomeReturnsFromWordVersion8) {
  const struct {
    const char* version;
    const char* text;
  } cases[] = {{"7", "a\nb\n"}, {"8", "a\rb\r"}, {nullptr, "a\rb\r"}};
  for (const auto& c : cases) {
    // A null value deletes the key, so the third case runs on the default of ForWord, which is 8.
    // It also comes last and so leaves no version behind.
    WritePrivateProfileString("general", "WORD VERSION", c.version, KTGetLocalProfileFile());
    EXPECT_STREQ(ForWord("a\nb\n"), c.text) << (c.version ? c.version : "none");
  }
}

}  // namespace
