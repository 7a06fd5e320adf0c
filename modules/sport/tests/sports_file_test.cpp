// The sports file read into the catalogue, and the texts its sports and activities show.
#include "modules/sport/sports_file.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/sport/sport_report.h"
#include "sport_fixture.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using sport_test::ReadFixture;
using sport_test::WriteFile;

TEST(SportsFile, BuildsSportsWithVariantsSpeedsAndUnits) {
  CSportModule module;
  ReadFixture(module);
  const SportList& sports = module.Catalogue();
  // The checks below index into the list, so a wrong count has to end the test here.
  ASSERT_EQ(sports.size(), 4u);
  const CSport& bike = *sports[0];
  EXPECT_EQ(bike.m_id, 10);
  EXPECT_STREQ(bike.m_name, "Rad fahren") << "German names only, '_' as a blank";
  // Variant ids, names and formulas run in parallel: index 1 is variant 12, "schnell", with the
  // factor 200.
  EXPECT_EQ(bike.m_variantIds, (std::vector<LONG>{11, 12}));
  ASSERT_EQ(bike.m_variantNames.size(), 2u);
  EXPECT_STREQ(bike.m_variantNames[1], "schnell");
  EXPECT_STREQ(bike.m_formulas[1], "DURATION*WEIGHT*200");
  EXPECT_FALSE(bike.m_hasSpeed);

  const CSport& run = *sports[1];
  EXPECT_TRUE(run.m_hasSpeed);
  EXPECT_EQ(run.m_min, 2);
  EXPECT_EQ(run.m_max, 5);
  EXPECT_EQ(run.m_step, 0.5);
  EXPECT_EQ(run.m_bigStep, 1);
  EXPECT_EQ(run.m_default, 3);
  ASSERT_EQ(run.m_units.size(), 2u);
  // Units keep the order of the file. The preferred one stays second and is only marked, so code
  // that wants it must look for the mark.
  EXPECT_FALSE(run.m_units[0].m_preferred);
  EXPECT_EQ(run.m_units[0].m_factor, 60);
  EXPECT_TRUE(run.m_units[1].m_preferred);
  EXPECT_STREQ(run.m_units[1].m_unit, "km/h");
  EXPECT_NE(run.GetIcon(), nullptr) << "the module's RUNNING icon";
  EXPECT_EQ(bike.GetIcon(), nullptr);
  // Index 3 is sport 40, which follows the block with the unknown keyword: reading went on past
  // it. A sport without variants keeps its single formula at index 0.
  EXPECT_EQ(sports[3]->m_formulas.size(), 1u) << "the unknown keyword is ignored";
}

TEST(SportsFile, DemonstrationFileHasSportsWithAndWithoutVariantsAndSpeed) {
  CSportModule module;
  module.ReadCatalogue(SPORT_DEMONSTRATION_FILE);
  const SportList& sports = module.Catalogue();
  ASSERT_GE(sports.size(), 5u);
  bool variants = false, speed = false, plain = false;
  const CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  for (const CSport* sport : sports) {
    EXPECT_NE(sport->GetIcon(), nullptr) << sport->m_name;
    // The flags gather over all sports, and one sport may set both variants and speed. Only a
    // sport with neither counts as plain.
    variants |= sport->HasVariants();
    speed |= sport->m_hasSpeed != 0;
    plain |= !sport->HasVariants() && !sport->m_hasSpeed;
    // An hour at the default speed: between 1 and 5 MJ for a 70 kg person.
    CSport copy(*sport);
    const double energy = copy.AddActivity(0, 60, sport->m_default).Energy(&person);
    EXPECT_GT(energy, 1e6) << sport->m_name;
    EXPECT_LT(energy, 5e6) << sport->m_name;
  }
  EXPECT_TRUE(variants && speed && plain);
}

// In the early case a name comes before any ID1. The valid sport after it is not kept either: the
// file is refused as a whole.
TEST(SportsFile, MissingFileOrEarlyStatementLeaveAnEmptyCatalogueAfterAMessage) {
  struct Case {
    const char* what;
    std::string path;
    const char* message;
  } const cases[] = {
      {"missing", sport_test::Scratch("NONE.S").string(), "nicht gefunden"},
      {"early", WriteFile("EARLY.S", "NAME1 GERMAN Rad\r\nID1 1\r\nNAME1 GERMAN Lauf\r\n"), "ID1"},
  };
  for (const Case& c : cases) {
    win::RecordingSink boxes;
    boxes.AnswerBox(c.message, IDOK);
    win::ScopedInteractionSink scope(boxes);
    CSportModule module;
    module.ReadCatalogue(c.path.c_str());
    EXPECT_TRUE(module.Catalogue().empty()) << c.what;
    EXPECT_EQ(boxes.boxes().size(), 1u) << c.what;
    EXPECT_TRUE(boxes.unexpected().empty()) << c.what;
    // The same file is read again by a new module in headless mode. The sink still counts the
    // first box, so a total of 1 means that no second one appeared.
    win::SetHeadless(true);
    CSportModule headless;
    headless.ReadCatalogue(c.path.c_str());
    EXPECT_EQ(boxes.boxes().size(), 1u) << c.what << ": a trace line, no box";
    // Headless mode outlives the loop pass, so it is switched back for the next case and later
    // tests. An ASSERT between the two calls could return early and leave it on.
    win::SetHeadless(false);
  }
}

// A client's stored sports name their sport and variant by number: a number given twice would put them
// back onto the first, so the file is refused with its line.
TEST(SportsFile, ASportOrVariantNumberGivenTwiceRefusesTheFileWithItsLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  } const cases[] = {
      {"a sport", "ID1 1\r\nNAME1 GERMAN Rad\r\nID1 2\r\nNAME1 GERMAN Lauf\r\nID1 1\r\nNAME1 GERMAN Rad\r\n",
       "TWICE.S, Zeile 5: Sportart 1 gibt es zweimal"},
      {"a variant of one sport",
       "ID1 1\r\nID2 11\r\nNAME2 GERMAN langsam\r\nID2 11\r\nNAME2 GERMAN schnell\r\nID1 2\r\nID2 11\r\n",
       "TWICE.S, Zeile 4: Variante 11 der Sportart 1 gibt es zweimal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("TWICE.S", c.text);
    win::RecordingSink boxes;
    boxes.AnswerBox(c.message, IDOK);
    win::ScopedInteractionSink scope(boxes);
    CSportModule module;
    module.ReadCatalogue(path.c_str());
    EXPECT_TRUE(module.Catalogue().empty());
    // The next check reads the first box, so the test must stop here if none was shown.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(std::string::npos, std::string(boxes.boxes()[0].text.c_str()).find(c.message))
        << boxes.boxes()[0].text.c_str();
  }
  // The same variant number under two sports is no clash.
  const std::string path = WriteFile("APART.S", "ID1 1\r\nID2 11\r\nID1 2\r\nID2 11\r\n");
  CSportModule module;
  module.ReadCatalogue(path.c_str());
  EXPECT_EQ(2u, module.Catalogue().size());
}

TEST(SportTexts, DurationsSpeedsAndEnergies) {
  const struct {
    LONG minutes;
    const char* text;
  } durations[] = {{125, "2 h,  5 min"}, {120, "2 h"}, {59, "59 min"}, {5, " 5 min"}, {0, ""}};
  // 125 minutes split into 2 hours and 5 minutes, with the minutes padded to two places. Parts
  // that are zero are dropped, so 0 gives an empty text.
  for (const auto& d : durations) EXPECT_STREQ(DurationText(d.minutes), d.text) << d.minutes;

  KTSetIniInteger(10000, 0);
  CSportModule module;
  ReadFixture(module);
  const CSport& run = *module.Catalogue()[1];
  // Speeds are held in m/s and multiplied by the unit's factor: 2.5 * 3.6 = 9. The texts show
  // three significant digits with a decimal comma.
  EXPECT_STREQ(SpeedText(run, 2.5), "9,00 km/h") << "the preferred unit";
  // The range comes from the sport's limits: 2 * 3.6 = 7.2 and 5 * 3.6 = 18.
  EXPECT_STREQ(run.GetDisplayText(nullptr), "Laufen\t(7,20 km/h - 18,0 km/h)");
  EXPECT_STREQ(module.Catalogue()[0]->GetDisplayText(nullptr), "Rad fahren\tlangsam/schnell");
  EXPECT_STREQ(EnergyText(100000), "100 kJ");
  KTSetIniInteger(10000, 1);
  EXPECT_STREQ(EnergyText(100000), "23,9 kcal") << "the calorie setting";
  // Back to kJ, which the activity text below expects.
  KTSetIniInteger(10000, 0);

  const CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  CSport bike(*module.Catalogue()[0]);
  // Index 1 is the variant "schnell": 125 * 70 * 200 = 1750000 J. An activity shows its full
  // energy, not a daily share.
  EXPECT_STREQ(bike.AddActivity(1, 125, 0).GetDisplayText(&person),
               "Rad fahren: schnell\tDauer: 2 h,  5 min, Zuschlag: 1750 kJ");
  CSport speed(run);
  // With 0 minutes the text leaves out both duration and energy and keeps the speed.
  EXPECT_STREQ(speed.AddActivity(0, 0, 2.5).GetDisplayText(&person), "Laufen (9,00 km/h)");
  CSport pace(run);
  pace.m_units = {CSportDisplayUnit{1, 1, 16.6667, "min/km"}};
  EXPECT_STREQ(SpeedText(pace, 0), "- min/km") << "no pace at a standstill";
}

TEST(SportEnergy, FormulaVariablesAndUnbalancedFormulas) {
  CSportModule module;
  ReadFixture(module);
  // Copies again, because every AddActivity below adds to its sport. Energy is asked of the
  // activity just returned, so the earlier ones do not add up.
  CSport bike(*module.Catalogue()[0]), run(*module.Catalogue()[1]), broken(*module.Catalogue()[2]);
  const CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  // The formula receives the weight in kilograms, 70 for the person's 70000 grams.
  EXPECT_DOUBLE_EQ(bike.AddActivity(0, 30, 0).Energy(&person), 30 * 70 * 100);
  EXPECT_DOUBLE_EQ(bike.AddActivity(-3, 30, 0).Energy(&person), 30 * 70 * 100) << "a negative index counts as 0";
  // The sport has formulas at indexes 0 and 1 only; an index past the end gives 0 and, unlike a
  // negative one, does not fall back to the first.
  EXPECT_DOUBLE_EQ(bike.AddActivity(2, 30, 0).Energy(&person), 0) << "no formula of that variant";
  EXPECT_DOUBLE_EQ(bike.AddActivity(1, 30, 0).Energy(nullptr), 0) << "no weight without a person";
  // This formula has no WEIGHT, so it works without a person: 20 * 2.5 * 1000 = 50000.
  EXPECT_NEAR(run.AddActivity(0, 20, 2.5).Energy(nullptr), 50000, 0.01);
  // The formula lacks its closing bracket. The result is 0, not the 40 that the readable part
  // would give.
  EXPECT_DOUBLE_EQ(broken.AddActivity(0, 20, 0).Energy(&person), 0);
}

}  // namespace
