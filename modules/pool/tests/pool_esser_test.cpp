// What the pool modifiers do to an eater profile.
#include "modules/pool/pool_esser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/fuzzy/nutrient_texts.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/relation.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using pool_test::Bytes;
using pool_test::Nutrient;
using pool_test::Profile;

// Runs the pool module's modifiers over small in-memory profiles and checks the limits, switches,
// flags and definitions they leave. A test builds a profile, writes a stored block where the
// modifier takes one, and sends both through the fixture's Run, which hands them to the module
// under the modifier's handle. Results are then read back from the same profile by nutrient code.
// Blocks of a wrong length or with a count past their end stand beside the good ones, because the
// module must leave the profile alone and still answer 0.
struct Limits {
  double ref, low, upper, bad;
};

// A missing definition comes back as four times -1, which no expected row uses, so a nutrient that
// vanished fails the comparison instead of crashing it.
Limits Of(CKDEsser& profile, const char* code) {
  const CKDFuzzy* definition = profile.FindDefinition(code);
  if (!definition) return {-1, -1, -1, -1};
  return {definition->m_ref, definition->m_low, definition->m_upper, definition->m_bad};
}

void ExpectLimits(CKDEsser& profile, const char* code, Limits expected) {
  const Limits actual = Of(profile, code);
  EXPECT_NEAR(actual.ref, expected.ref, 1e-3) << code;
  EXPECT_NEAR(actual.low, expected.low, 1e-3) << code;
  EXPECT_NEAR(actual.upper, expected.upper, 1e-3) << code;
  EXPECT_NEAR(actual.bad, expected.bad, 1e-3) << code;
}

std::vector<CString> Codes(const CKDEsser& profile) {
  std::vector<CString> codes;
  for (const auto& definition : profile.m_definitions) codes.push_back(definition->m_code);
  return codes;
}

class PoolEsserTest : public ::testing::Test {
 protected:
  // The module's answer is 0 whatever the modifier did.
  void Run(int modifier, const std::optional<Bytes>& block, CKDEsser& profile,
           CKDPersonInfo person = CKDPersonInfo(kSexFemale, 400, 165, 60000, 0, 1, nullptr)) {
    // Two kinds of nothing reach the module: std::nullopt becomes a null pointer, an empty Bytes a
    // buffer without bytes. The logo test needs the second, since an empty block there still
    // removes nutrients.
    CByteBuffer data;
    if (block) block->Into(data);
    EXPECT_EQ(module_.Esser(PoolHandle(modifier), &person, block ? &data : nullptr, &profile), 0);
  }
  CPoolModule module_;
  win::RecordingSink boxes_;
  // Declared after the sink it refers to, so it is destroyed first and never refers to a dead
  // sink.
  win::ScopedInteractionSink scoped_{boxes_};
};

TEST_F(PoolEsserTest, WorkAndLeisureRaisesTheEnergyByThePalAndScalesItsNutrientsOnlyUpwards) {
  struct Case {
    const char* what;
    SHORT group_pal;  // the person's PAL word
    std::optional<Bytes> block;
    Limits energy;
    double factor;  // of the listed nutrients
  };
  Bytes pal_175, pal_120, nine, eleven;
  pal_175.Double(1.75).U16(0);
  pal_120.Double(1.2).U16(1);
  // Nine and eleven bytes lie on both sides of the valid ten, so a mere minimum length would not
  // pass.
  nine.Double(1.75).U8(0);
  eleven.Double(1.75).U16(0).U8(0);
  const Case cases[] = {
      {"PAL 1.75 over the group's 1.4", 140, pal_175, {10000, 7600, 13000, 18000}, 1.25},
      {"a PAL below the group's",
       140,
       pal_120,
       {8000 - 8000.0 / 7, 5600 - 8000.0 / 7, 11000 - 8000.0 / 7, 16000 - 8000.0 / 7},
       1},
      {"a person without a PAL", 0, pal_175, {8000, 5600, 11000, 16000}, 1},
      {"nine bytes", 140, nine, {8000, 5600, 11000, 16000}, 1},
      {"eleven bytes", 140, eleven, {8000, 5600, 11000, 16000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = Profile({{"GJZB", 8000, 5600, 11000, 16000},
                            {"VC", 100, 30, 200, 300},
                            {"MJ", 200, 100, 300, 400},
                            {"ZB", 20, 10, 30, 40}});
    CKDPersonInfo person(kSexFemale, 400, 165, 60000, 0, 1, nullptr);
    // The person holds the PAL times 100: 140 is 1.4. With 0 there is no group value to divide by,
    // and the energy stays.
    person.m_activity = c.group_pal;
    Run(WorkLeisure, c.block, *profile, person);
    EXPECT_EQ(profile->m_status, 0);
    ExpectLimits(*profile, "GJZB", c.energy);
    ExpectLimits(*profile, "VC", {100 * c.factor, 30 * c.factor, 200 * c.factor, 300 * c.factor});
    ExpectLimits(*profile, "MJ", {200 * c.factor, 100 * c.factor, 300 * c.factor, 400 * c.factor});
    ExpectLimits(*profile, "ZB", {20, 10, 30, 40});
    EXPECT_EQ(profile->SymbolTable(), nullptr) << "the call's table is gone";
  }
}

// REF and LOW rise by different factors: LOW doubles for both vitamins, 30 to 60 and 0.2 to 0.4,
// while VB1's REF goes up by half and VC's to 142 or 141 depending on the sex. UPPER and BAD stay.
TEST_F(PoolEsserTest, TheSmokerNeedsMoreOfHisVitamins) {
  struct Case {
    const char* what;
    LONG sex;
    double vc_ref;
  };
  for (const Case& c : {Case{"a woman", kSexFemale, 142}, Case{"a man", kSexMale, 141}}) {
    SCOPED_TRACE(c.what);
    auto profile = Profile({{"VC", 100, 30, 200, 300}, {"VB1", 1.0, 0.2, 2, 3}, {"ZB", 20, 10, 30, 40}});
    Run(Smoker, std::nullopt, *profile, CKDPersonInfo(c.sex, 400, 170, 70000, 0, 1, nullptr));
    ExpectLimits(*profile, "VC", {c.vc_ref, 60, 200, 300});
    ExpectLimits(*profile, "VB1", {1.5, 0.4, 2, 3});
    ExpectLimits(*profile, "ZB", {20, 10, 30, 40});
    EXPECT_EQ(profile->FindDefinition("VE"), nullptr) << "no definition is made for a missing vitamin";
  }
  // Outside Esser, without a symbol table, a factor still evaluates.
  auto profile = Profile({{"VC", 100, 30, 200, 300}});
  // The lower-case code still finds VC. The factor 2 takes REF from 100 to 200, right up to UPPER,
  // which does not give way.
  SmokeModify(*profile, "vc", 2);
  ExpectLimits(*profile, "VC", {200, 60, 200, 300});
}

// The block's length selects its unit: four bytes hold thousandths of a kJ, so 9500000 means 9500,
// and two bytes hold whole kJ. The value replaces the 8000 and is not added to it; three bytes or
// none change nothing.
TEST_F(PoolEsserTest, TheEnergyChangeMovesTheRequirement) {
  struct Case {
    const char* what;
    std::optional<Bytes> block;
    double ref;
  };
  const Case cases[] = {
      {"9500 kJ in thousandths", Bytes().U32(9500000), 9500},
      {"9500 kJ in two bytes", Bytes().U16(9500), 9500},
      {"three bytes", Bytes().U16(9500).U8(0), 8000},
      {"no change", Bytes(), 8000},
  };
  for (const Case& c : cases) {
    auto profile = Profile({{"GJZB", 8000, 5600, 11000, 16000}});
    Run(EnergyChange, c.block, *profile);
    EXPECT_NEAR(Of(*profile, "GJZB").ref, c.ref, 1e-3) << c.what;
  }
}

// The first word joins 0xF0 from the block with its marker 1 to 0xF1. The second run, with an
// empty block, brings it back to 1, so the flags are built anew and not collected over calls.
TEST_F(PoolEsserTest, AllergiesGoIntoTheProfileWithTheirMarkers) {
  auto profile = Profile({{"VC", 100, 30, 200, 300}});
  Run(Allergies, Bytes().U16(0x00F0), *profile);
  EXPECT_EQ(profile->m_allergies->flags, (std::array<DWORD, 8>{0xF1, 2, 4, 8, 1, 2, 4, 8}));
  Run(Allergies, Bytes(), *profile);
  EXPECT_EQ(profile->m_allergies->flags, (std::array<DWORD, 8>{1, 2, 4, 8, 1, 2, 4, 8}));
}

// An entry pairs a code with 0 for off or 1 for on. ZE's 2 is neither: it raises the one answered
// box and ZE stays on. ZB is not in the profile and is not added.
TEST_F(PoolEsserTest, SwitchesSortTheProfileAndSetTheOnFlags) {
  boxes_.AnswerBox("OFF.GMO: Unsupported command in BLOB data!", IDOK);
  auto profile = Profile({{"VC", 100, 30, 200, 300}, {"MK", 10, 5, 20, 30}, {"ZE", 10, 5, 20, 30}});
  profile->FindDefinition("MK")->m_switch = '0';
  Run(OnOff, Bytes::Switches({{"VC", 0}, {"ZB", 1}, {"ZE", 2}, {"MK", 0}, {"MK", 1}}), *profile);
  EXPECT_EQ(Codes(*profile), (std::vector<CString>{"ZE", "VC", "MK"})) << "by sort number";
  EXPECT_EQ(profile->FindDefinition("VC")->m_switch, '0');
  EXPECT_EQ(profile->FindDefinition("MK")->m_switch, '1') << "the later entry wins";
  EXPECT_EQ(profile->FindDefinition("ZE")->m_switch, '1');
  EXPECT_EQ(boxes_.boxes().size(), 1u);

  // A block whose count reaches past it is unreadable: nothing switches.
  Run(OnOff, Bytes().U32(1).U32(2).Code("VC").U16(1), *profile);
  EXPECT_EQ(profile->FindDefinition("VC")->m_switch, '0');
  EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
}

// The numbers work the other way round from the on/off switches: 1 hides a nutrient, giving '0',
// and 0 shows it, giving '1'. A mention is what keeps VD and VK, even when hidden; VC and MJ stay
// without one. An empty block mentions nothing, so VD, VK and KDS go, whereas a block with an
// impossible count is not applied and removes none of them.
TEST_F(PoolEsserTest, TheLogoKeepsTheNutrientsItsBlockMentionsAndRemovesTheOtherSwitchableOnes) {
  boxes_.AnswerBox("DLGLOGO.GMO: Unused nutrient XX in BLOB data!", IDOK);
  struct Case {
    const char* what;
    Bytes block;
    std::vector<CString> codes;
  };
  const Case cases[] = {
      {"VD hidden, VK shown", Bytes::Switches({{"VD", 1}, {"VK", 0}, {"XX", 1}}), {"VD", "VK", "VC", "MJ"}},
      {"an empty block", Bytes(), {"VC", "MJ"}},
      {"a count past the block", Bytes().U32(1).U32(5).Code("VD").U16(1), {"VD", "VK", "VC", "MJ", "KDS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = Profile({{"KDS", 10, 5, 20, 30},
                            {"VC", 100, 30, 200, 300},
                            {"VK", 10, 5, 20, 30},
                            {"VD", 10, 5, 20, 30},
                            {"MJ", 10, 5, 20, 30},
                            {"ZE", 10, 5, 20, 30}});
    profile->AddCoupling("KDS", "ZE");
    // A person of 400 months: iodine belongs to the logo for good.
    Run(HeskLogo, c.block, *profile);
    std::vector<CString> left = Codes(*profile);
    // ZE is taken out before comparing, so these cases do not settle whether it stays; it is here
    // as KDS's coupling partner.
    left.erase(std::remove(left.begin(), left.end(), CString("ZE")), left.end());
    std::vector<CString> expected = c.codes;
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    // The size leaves out the block with the impossible count, 4 + 4 + 4 + 2 = 14 bytes, where VD
    // remains but was not switched off.
    if (CKDFuzzy* vd = profile->FindDefinition("VD"); vd && c.block.Data().size() > 20) {
      EXPECT_EQ(vd->m_switch, '0');
    }
    if (CKDFuzzy* vk = profile->FindDefinition("VK")) {
      EXPECT_EQ(vk->m_switch, '1');
    }
    EXPECT_EQ(profile->HasCoupling("KDS", "ZE"), profile->FindDefinition("KDS") != nullptr);
  }
  EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
}

// VC is removed and ZB added; VE is listed as added but already there, and does not appear twice.
// A set overwrites the limits of a definition at hand, so VE and MFE take 40, 30, 50, 60, while
// the set for VD, which is neither present nor added, is dropped.
TEST_F(PoolEsserTest, FurtherNutrientsRemoveAddAndReplaceDefinitions) {
  StoredChanges changes;
  changes.removed = {KNutMakeId("VC")};
  changes.added = {KNutMakeId("ZB"), KNutMakeId("VE")};
  for (const char* code : {"VE", "MFE", "VD"}) {
    CKDFuzzy set;
    set.m_code = code;
    set.m_ref = 40, set.m_low = 30, set.m_upper = 50, set.m_bad = 60;
    StoredSet record{};
    set.SaveRecord(record.data());
    changes.sets.push_back(record);
  }
  CByteBuffer block;
  WriteStoredDirectory(changes, block);
  Bytes stored;
  for (const BYTE b : pool_test::Contents(block)) stored.U8(b);

  auto profile = Profile({{"VC", 100, 30, 200, 300}, {"VE", 10, 5, 20, 30}, {"MFE", 10, 5, 20, 30}});
  profile->FindDefinition("MFE")->m_presentations[0].SetName("pro Tag");
  // Set beforehand to show that a set joins its 4 to the flags already there: 1 | 4 = 5.
  profile->FindDefinition("MFE")->m_changeFlags = 1;
  Run(FurtherNutrients, stored, *profile);
  EXPECT_EQ(Codes(*profile), (std::vector<CString>{"VE", "MFE", "ZB"}));
  ExpectLimits(*profile, "ZB", {2, 1, 3, 4});
  EXPECT_EQ(profile->FindDefinition("ZB")->m_changeFlags, 1);
  ExpectLimits(*profile, "VE", {40, 30, 50, 60});
  EXPECT_EQ(profile->FindDefinition("VE")->m_changeFlags, 4);
  const CKDFuzzy& iron = *profile->FindDefinition("MFE");
  ExpectLimits(*profile, "MFE", {40, 30, 50, 60});
  EXPECT_EQ(iron.m_changeFlags, 5);
  EXPECT_EQ(iron.GetPresentationName(0), CString("pro Tag")) << "the set keeps the profile's presentations";
  EXPECT_EQ(iron.m_owner, profile.get());

  // Older form: an array of 254-byte sets.
  Bytes older;
  // The header takes 16 bytes and the five doubles 40, hence the fill of 254 - 56. The first four
  // doubles are REF, LOW, UPPER and BAD, as the expected row 7, 6, 8, 9 shows.
  older.U32(0xFFFFFFFF).Code("VE").U8(0).U8(0).U16(0).U8('1').U8(0).U16(4);
  older.Double(7).Double(6).Double(8).Double(9).Double(0).Zeros(254 - 56);
  Run(FurtherNutrients, older, *profile);
  ExpectLimits(*profile, "VE", {7, 6, 8, 9});
  EXPECT_EQ(profile->FindDefinition("VE")->m_changeFlags, 4);

  // A block whose removed ids reach past its end changes nothing.
  Run(FurtherNutrients, Bytes().U32(0).U32(16).U32(1).Code("VE").U32(0).U32(12).U32(5), *profile);
  EXPECT_NE(profile->FindDefinition("VE"), nullptr);
}

// A share of the energy becomes an amount through the energy per gram, 37 kJ for fat and 17 for
// the other two. With 10000 kJ a fat share of 0.30 is 3000 kJ or about 81 g, written 0.30e7 / 37
// because the profile holds mg.
TEST_F(PoolEsserTest, TheRelationRescalesFatCarbohydrateAndProtein) {
  struct Case {
    const char* what;
    const char* fat_mark;
    Bytes block;
    double fat, carbohydrate, protein;  // REF or, at UPPER, UPPER of the amounts (mg)
  };
  Bytes stored;
  stored.Double(0.30).Double(0.55).Double(0.15).Double(0);
  const Case cases[] = {
      {"shares at REF", "", stored, 0.30e7 / 37, 0.55e7 / 17, 0.15e7 / 17},
      {"fat and protein at UPPER", kUpperMark, stored, 0.30e7 / 37, 0.55e7 / 17, 0.15e7 / 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = Profile({{"GJZB", 10000, 7000, 13000, 16000},
                            {"ZF", 60000, 40000, 90000, 120000},
                            {"ZK", 250000, 180000, 350000, 500000},
                            {"ZE", 48000, 34000, 67000, 96000}});
    profile->FindDefinition("ZF")->SetLabel(c.fat_mark);
    Run(NutrientRelation, c.block, *profile);
    const bool upper = CString(c.fat_mark) == kUpperMark;
    // Picks the limit that carries the amount: the mark on fat moves fat and protein to UPPER, but
    // carbohydrate stays at REF.
    const auto carried = [&](const char* code) {
      const Limits limits = Of(*profile, code);
      return upper && CString(code) != "ZK" ? limits.upper : limits.ref;
    };
    EXPECT_NEAR(carried("ZF"), c.fat, 1e-6);
    EXPECT_NEAR(carried("ZK"), c.carbohydrate, 1e-6);
    EXPECT_NEAR(carried("ZE"), c.protein, 1e-6);
    for (const char* code : {"ZF", "ZK", "ZE"}) EXPECT_EQ(profile->FindDefinition(code)->m_changeFlags & 2, 2) << code;
    const CKDFuzzy& protein = *profile->FindDefinition("ZE");
    EXPECT_EQ(protein.m_label, CString(upper ? kUpperMark : ""));
    if (upper) {
      EXPECT_EQ(protein.m_derived1, protein.m_upper);
    }
    // Applied again, the profile already holds the division: nothing moves.
    const Limits before = Of(*profile, "ZF");
    Run(NutrientRelation, c.block, *profile);
    EXPECT_NEAR(Of(*profile, "ZF").ref, before.ref, 1e-6);
  }
}

TEST_F(PoolEsserTest, PresentationsComeFromTheBlockUnlessItIsCutShort) {
  // The block holds the nutrients whose presentations differ from the profile they were edited on.
  auto edited = Profile({{"VC", 100, 30, 200, 300}, {"ZE", 10, 5, 20, 30}});
  const auto kept = Profile({{"VC", 100, 30, 200, 300}, {"ZE", 10, 5, 20, 30}});
  edited->FindDefinition("VC")->m_presentations[0].SetName("pro Tag");
  CByteBuffer block;
  edited->SavePresentationsDiff(*kept, block);
  Bytes whole;
  for (const BYTE b : pool_test::Contents(block)) whole.U8(b);
  ASSERT_EQ(PresentationEntries(block), std::vector<DWORD>{KNutMakeId("VC")});
  Bytes cut = whole;
  // Nine more bytes begin an entry for ZE that the block does not finish. VC's entry before it is
  // complete and must still not be applied, so the whole block has to be checked before the first
  // change.
  cut.Code("ZE").U32(3).U8(3);

  auto profile = Profile({{"VC", 100, 30, 200, 300}, {"ZE", 10, 5, 20, 30}});
  // The cut block runs first, while VC still has its default name; after the whole block, a
  // wrongly applied entry could not be noticed.
  Run(Presentations, cut, *profile);
  EXPECT_EQ(profile->FindDefinition("VC")->GetPresentationName(0), CString(NutrientName("VC")))
      << "a block cut short changes nothing";
  Run(Presentations, whole, *profile);
  EXPECT_EQ(profile->FindDefinition("VC")->GetPresentationName(0), CString("pro Tag"));
  EXPECT_TRUE(profile->FindDefinition("ZE")->PresentationsEqual(*kept->FindDefinition("ZE")));
}

// The PAL of 1.75 over 1.4 would raise VC to 125 if there were an energy requirement, so the
// missing GJZB is what keeps it at 100.
TEST_F(PoolEsserTest, WithoutTheEnergyRequirementWorkAndLeisureChangesNothing) {
  auto profile = Profile({{"VC", 100, 30, 200, 300}});
  CKDPersonInfo person(kSexFemale, 400, 165, 60000, 0, 1, nullptr);
  person.m_activity = 140;
  Run(WorkLeisure, Bytes().Double(1.75).U16(0), *profile, person);
  ExpectLimits(*profile, "VC", {100, 30, 200, 300});
  EXPECT_EQ(profile->SymbolTable(), nullptr);
  for (const int modifier : {int{SaveBlock}, 10, -1}) Run(modifier, Bytes().U32(1), *profile);
  ExpectLimits(*profile, "VC", {100, 30, 200, 300});
}

}  // namespace
