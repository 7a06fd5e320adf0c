// The sports module's record, offer test, display texts, lists and profile changes.
#include "modules/sport/sport_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/fuzzy/esser.h"
#include "sport_fixture.h"
#include "tamsil/tamsil.h"

namespace {

using sport_test::Buffer;
using sport_test::Text;

// The loop pins both ends of the offered weight range, which is inclusive. Weights are in grams,
// so 45000 and 200000 are accepted and one gram beyond either end is refused.
TEST(SportModule, RecordAndOfferByWeight) {
  CSportModule module;
  const GMOInfoRecord& record = module.Record();
  EXPECT_EQ(record.m_code, 81000);
  EXPECT_EQ(record.m_sort, 10000u);
  EXPECT_EQ(record.m_modifier, 1);
  EXPECT_EQ(record.m_hasDialog, 1);
  EXPECT_EQ(record.m_needsProfile, 0);
  EXPECT_STREQ(record.m_name, "Sport");
  const struct {
    LONG weight;
    LONG offered;
  } cases[] = {{44999, 0}, {45000, 1}, {200000, 1}, {200001, 0}};
  for (const auto& c : cases) {
    const CKDPersonInfo person(kSexMale, 480, 180, c.weight, 0, 1, nullptr);
    EXPECT_EQ(CSportModule::IsOKWith(&person), c.offered) << c.weight;
  }
  // Without a person there is no weight to judge, and the module is offered.
  EXPECT_EQ(CSportModule::IsOKWith(nullptr), 1);
}

TEST(SportModule, DisplayTexts) {
  // Setting 10000 chooses the energy unit. It is fixed to 0 here because the expected text is in
  // kJ.
  KTSetIniInteger(10000, 0);
  CSportModule module;
  sport_test::ReadFixture(module);
  CByteBuffer buffer;
  Buffer(7, {{40, {{0, 700, 0}}}}).Into(buffer);
  CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 1)), "Sport: Zuschlag: ");
  // Sport 40 costs 1000 J a minute: 700 minutes make 700000 J, and divided by the 7 days of the
  // period that is 100 kJ a day.
  EXPECT_EQ(Text(module.GetDisplay(&person, &buffer, 0)), "Zuschlag: 100 kJ");
  // Sport 40's formula does not use the weight, yet the display still leaves the energy out when
  // there is no person.
  EXPECT_EQ(Text(module.GetDisplay(nullptr, &buffer, 2)), "Sport: Zuschlag: ") << "no person: no energy";
  // Modes 99 and 91 work on the list that the person's m_info points to. Here it is null, so both
  // calls fall back to the plain text.
  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 99)), "Zuschlag: ") << "no list";
  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 91)), "Zuschlag: ");
}

TEST(SportModule, ListsShareTheCatalogueOrHoldCopiesThatReleaseTakesBack) {
  CSportModule module;
  sport_test::ReadFixture(module);
  SportList shared, copies;
  CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, &shared);
  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 99)), "all availible sports.");
  // The lists hold pointers, so equality means mode 99 handed out the catalogue's own sports.
  EXPECT_EQ(shared, module.Catalogue());

  CByteBuffer buffer;
  Buffer(7, {{20, {{0, 30, 3}}}}).Into(buffer);
  person.m_info = &copies;
  // Mode 98 answers null even when it succeeds; its result is the filled list.
  EXPECT_EQ(Text(module.GetDisplay(&person, &buffer, 98)), "<null>");
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_NE(copies[1], module.Catalogue()[1]);
  // Sport 20 is the second in the file, so its one stored activity lands at index 1.
  EXPECT_EQ(copies[1]->m_activities.size(), 1u);
  EXPECT_TRUE(module.Catalogue()[1]->m_activities.empty()) << "the catalogue is not read into";

  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 91)), "all availible sports removed from pointer.");
  EXPECT_TRUE(copies.empty());
  person.m_info = &shared;
  EXPECT_EQ(Text(module.GetDisplay(&person, nullptr, 91)), "all availible sports removed from pointer.");
  EXPECT_TRUE(shared.empty());
  EXPECT_EQ(module.Catalogue().size(), 4u);
  // Reading the name through the catalogue shows that mode 91 emptied the shared list without
  // deleting the sports it pointed to.
  EXPECT_STREQ(module.Catalogue()[1]->m_name, "Laufen") << "the shared sports live on";
}

// A profile of the energy, two scaled nutrients and one the module leaves alone.
std::unique_ptr<CKDEsser> Profile(double energy_ref, bool with_energy = true) {
  auto profile = std::make_unique<CKDEsser>();
  const struct {
    const char* code;
    double ref;
  } sets[] = {{"GJZB", energy_ref}, {"ZE", 50000}, {"VC", 100}, {"ZF", 70000}};
  for (const auto& set : sets) {
    // Leaving the energy out lets a test check that the other nutrients then stay as they are.
    if (!with_energy && std::string(set.code) == "GJZB") continue;
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = set.code;
    definition->m_ref = set.ref, definition->m_low = set.ref * 0.8;
    definition->m_upper = set.ref * 1.5, definition->m_bad = set.ref * 2;
    definition->m_owner = profile.get();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

double Ref(CKDEsser& profile, const char* code) {
  const CKDFuzzy* definition = profile.FindDefinition(code);
  // -1 marks a missing definition; the case without an energy set expects exactly this value.
  return definition ? definition->m_ref : -1;
}

TEST(SportModule, EsserShiftsTheEnergyAndScalesTheNutrients) {
  CSportModule module;
  // The expected joules use this file's formulas for sport 2 and for variant 102 of sport 1, so a
  // change to either breaks the figures below.
  module.ReadCatalogue(SPORT_DEMONSTRATION_FILE);
  CKDPersonInfo person(kSexMale, 480, 180, 70000, 0, 1, nullptr);
  // Running at 2.8 m/s for an hour and fast cycling for 90 minutes a week.
  const double expected_joules = 60 * 70 * 2.8 * 230 + 90 * 70 * 560;
  // From joules over the week to kJ a day: 2704800 + 3528000 = 6232800 J, or 6232.8 kJ, divided by
  // 7 gives 890.4. A reference of 9000 becomes 9890.4 and the factor about 1.0989.
  const double e = expected_joules * 0.001 / 7;
  CByteBuffer sports, empty, short_buffer;
  Buffer(7, {{1, {{102, 90, 0}}}, {2, {{0, 60, 2.8}}}}).Into(sports);
  Buffer(7, {{1, {{102, 90, 0}}}}).Into(short_buffer);
  // One byte less cuts into the speed of the only activity, and the whole buffer then counts as
  // having none.
  short_buffer.SetSize(short_buffer.GetSize() - 1);
  struct Case {
    const char* what;
    CByteBuffer* buffer;
    double energy_ref;
    bool with_energy;
    double energy, factor;
  } const cases[] = {
      {"two activities", &sports, 9000, true, 9000 + e, (9000 + e) / 9000},
      {"empty buffer: shifted by 0", &empty, 9000, true, 9000, 1},
      {"cut-short buffer reads nothing", &short_buffer, 9000, true, 9000, 1},
      {"no energy set: nothing shifted", &sports, 9000, false, -1, 1},
      {"energy REF 0: nothing scaled", &sports, 0, true, -2, 1},
  };
  for (const Case& c : cases) {
    // Esser changes the profile in place, so each case needs a fresh one.
    auto profile = Profile(c.energy_ref, c.with_energy);
    EXPECT_EQ(module.Esser(&person, c.buffer, profile.get()), 0);
    // An energy of -2 in the table means the reference is not compared; the zero profile after the
    // loop checks the upper limit instead.
    if (c.energy != -2) {
      EXPECT_NEAR(Ref(*profile, "GJZB"), c.energy, 0.01) << c.what;
    }
    EXPECT_NEAR(Ref(*profile, "ZE"), 50000 * c.factor, 0.05) << c.what;
    EXPECT_NEAR(Ref(*profile, "VC"), 100 * c.factor, 1e-4) << c.what;
    EXPECT_DOUBLE_EQ(Ref(*profile, "ZF"), 70000) << c.what << ": not energy-dependent";
    EXPECT_EQ(profile->m_symbols, nullptr) << c.what;
  }
  // With no requirement the set's lower limits stay 0: the shift moves its upper ones.
  auto zero = Profile(0);
  module.Esser(&person, &sports, zero.get());
  EXPECT_NEAR(zero->FindDefinition("GJZB")->m_upper, e, 0.01) << "energy REF 0: still shifted";

  auto untouched = Profile(9000);
  EXPECT_EQ(module.Esser(nullptr, &sports, untouched.get()), 0);
  EXPECT_DOUBLE_EQ(Ref(*untouched, "GJZB"), 9000) << "no person";
}

}  // namespace
