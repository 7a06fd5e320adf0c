// The pool modifiers that change the energy and the main nutrients, on the profile the demonstration
// definition file gives a woman of 35, 165 cm and 60 kg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "modules/basis/basis_module.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "win/interaction.h"

namespace {

namespace fs = std::filesystem;

// Sends the stored data of three pool modifiers through the pool module and measures what they do
// to a profile the basis module built. The fixture puts the demonstration file into a folder under
// QUILLAR_ROOT, takes its group and builds profile_ for person_. Each test then writes a
// modifier's block, hands it to Run, which changes profile_ in place, and compares energy and
// energy shares with the values expected for her.
constexpr double kKilojoulesPerKilocalorie = 4.1868;
// Her basal metabolic rate by the equation of women of 30 to 60 years, in kJ.
constexpr double kBasalRate = (8.7 * 60 + 829) * kKilojoulesPerKilocalorie;

class DemonstrationProfile : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use profile_ without a
  // null check.
  void SetUp() override {
    win::SetHeadless(true);
    const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo";
    fs::create_directories(folder);
    // The setup runs again for each test in the same folder; without overwrite_existing the second
    // copy would throw.
    fs::copy_file(BASIS_DEMONSTRATION_FILE, folder / "BASIS.F", fs::copy_options::overwrite_existing);
    const GMOInfoRecord* group = basis_.GetInfoBlock(folder.c_str());
    ASSERT_NE(group, nullptr);
    profile_.reset(reinterpret_cast<CKDEsser*>(basis_.Esser(group->m_handle, &person_, nullptr, nullptr)));
    ASSERT_NE(profile_, nullptr);
    ASSERT_TRUE(profile_->Check()) << profile_->GetStatusText();
  }
  void TearDown() override { win::SetHeadless(false); }

  // The profile must still pass its own check after the modifier, so a change that breaks the
  // order of its limits shows here.
  void Run(int modifier, CByteBuffer& data) {
    EXPECT_EQ(pool_.Esser(PoolHandle(modifier), &person_, &data, profile_.get()), 0);
    EXPECT_TRUE(profile_->Check()) << profile_->GetStatusText();
  }
  // Looked up afresh at each call, so it gives the value after the last Run; the code must be one
  // the profile defines.
  double Ref(const char* code) const { return profile_->FindDefinition(code)->m_ref; }
  // The shares of the energy in the settings' kJ per g: fat 37, carbohydrate and protein 17.
  double Share(const char* code) const { return Ref(code) * (code[1] == 'F' ? 0.037 : 0.017) / Ref("GJZB"); }

  CBasisModule basis_;
  CPoolModule pool_;
  // The basis module gives her the section's PAL word.
  CKDPersonInfo person_{kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr};
  // Declared after the two modules, so it is destroyed before them.
  std::unique_ptr<CKDEsser> profile_;
};

TEST_F(DemonstrationProfile, WorkAndLeisureTakesHerOwnPalAndFatAndCarbohydrateKeepTheirShares) {
  ASSERT_EQ(person_.m_activity, 160) << "the section's PAL";
  // 8.7 x 60 + 829 = 1351 kcal, or 5656.4 kJ; times 1.6 this is 9050.2 kJ, and times the new PAL
  // of 1.9 below it is 10747.1 kJ.
  EXPECT_NEAR(Ref("GJZB"), kBasalRate * 1.6, 0.1);
  const double protein = Ref("ZE");
  CByteBuffer data;
  WriteWorkLeisure({1.9, 0}, data);
  Run(WorkLeisure, data);
  EXPECT_NEAR(Ref("GJZB"), kBasalRate * 1.9, 0.1);
  EXPECT_NEAR(Share("ZF"), 0.30, 1e-4);
  EXPECT_NEAR(Share("ZK"), 0.50, 1e-4);
  EXPECT_NEAR(Ref("ZE"), protein * 1.9 / 1.6, 1) << "scaled with the PAL as the module's list says";
}

TEST_F(DemonstrationProfile, TheEnergyChangeSetsHerEnergyAndTheSharesFollow) {
  CByteBuffer data;
  WriteEnergyChange(8000, data);
  Run(EnergyChange, data);
  EXPECT_NEAR(Ref("GJZB"), 8000, 0.1);
  EXPECT_NEAR(Share("ZF"), 0.30, 1e-4);
  EXPECT_NEAR(Share("ZK"), 0.50, 1e-4);
}

TEST_F(DemonstrationProfile, TheNutrientRelationStartsFromTheFileAndSetsItsShares) {
  CKDRelationCalc calculator(*profile_);
  ASSERT_TRUE(calculator.IsValid()) << "energy, fat, carbohydrate and protein are rated";
  EXPECT_NEAR(calculator.Current().m_fat, 0.30, 1e-4);
  EXPECT_NEAR(calculator.Current().m_carbohydrate, 0.50, 1e-4);
  CKDRelation relation;
  relation.SetFat(0.25);
  relation.SetCarbohydrate(0.55);
  relation.SetProtein(0.20);
  CByteBuffer data;
  relation.Write(data);
  // Read before Run, which overwrites the profile's values.
  const double energy = Ref("GJZB");
  Run(NutrientRelation, data);
  EXPECT_NEAR(Ref("GJZB"), energy, 1e-3) << "the energy stays";
  EXPECT_NEAR(Share("ZF"), relation.m_fat, 1e-3);
  EXPECT_NEAR(Share("ZK"), relation.m_carbohydrate, 1e-3);
  EXPECT_NEAR(Share("ZE"), relation.m_protein, 1e-3);
}

}  // namespace
