// The result model read line by line over a small eater profile: references, ratings and flags, the
// presentations' rows, the ratio presentations, the energy density and the client nutrient table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/analysis_values.h"
#include "brunok/planner.h"
#include "morvax/morvax.h"
#include "plans/session_key.h"
#include "records/client_recs.h"
#include "result_fixture.h"

using namespace result_test;

namespace {

TEST_F(ResultTest, ReadsTheEvaluationMarksOfAPWLine) {
  struct Case {
    // A number ends at a decimal comma, so \"0,5\" reads as 0 while 12 is still the second mark. A
    // missing second mark becomes 0, but a line without marks leaves both at their initial -1.
    const char* line;
    double first, second;
  } cases[] = {{"PW 0,5 12", 0, 12}, {"PW 5", 5, 0}, {"PW", -1, -1}, {"PW\t2.5\t3.25\r\n", 2.5, 3.25}};
  for (const Case& c : cases) {
    // A new model for each case, so a mark cannot be left over from the case before.
    CKDDisplayAnalysisOptimization& model = Model();
    model << c.line;
    EXPECT_DOUBLE_EQ(c.first, model.m_marks[0]) << c.line;
    EXPECT_DOUBLE_EQ(c.second, model.m_marks[1]) << c.line;
  }
  // Built without the helper, so no profile is set. The line is then ignored and the marks keep
  // -1.
  CKDDisplayAnalysisOptimization unbound(kAnalysisMode, key_);
  unbound << "PW 1 2";
  EXPECT_DOUBLE_EQ(-1, unbound.m_marks[0]) << "no profile bound";
}

// Feeds one line of each kind and checks which reference is shown and which one the flags use. For
// VC the row shows the definition's 100, but 120 is not above the line's 120, so the analysis is
// not high; 130 is. ZF has a shift of 5 on 60, which agrees with the line's 65: 70 is high, 62 is
// not.
TEST_F(ResultTest, TakesReferencesRatingsAndFlagsFromIsLines) {
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS ZF 65 70 0.0099 62 0.01";
  model << "IS VC 120 120 0.9 130 0.8";
  model << "IS MNA 2000 1000 0.5 2500 0.2";
  model << "IS FUPSX 50 45 0.7 55 0.9";
  model << "IS XYZ 1 2 3 4 5";
  struct Case {
    const char* code;
    double reference, analysis, analysis_rating, optimisation, optimisation_rating;
    BOOL analysis_high, optimisation_high;
  } cases[] = {
      // Shifted: the line's reference; 0.0099 is stored as 0, 0.01 stays.
      {"ZF", 65, 70, 0, 62, 0.01, 1, 0},
      // Unshifted: the definition's REF, but the flags compare with the line's field.
      {"VC", 100, 120, 0.9, 130, 0.8, 0, 1},
      // A LIMIT is always high.
      {"MNA", 2000, 1000, 0.5, 2500, 0.2, 1, 1},
      // A code field of more than four characters.
      {"FUPS", 50, 45, 0.7, 55, 0.9, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const CKDResultRow* row = Row(c.code);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(c.reference, row->reference.value);
    EXPECT_DOUBLE_EQ(c.analysis, row->analysis.value);
    EXPECT_DOUBLE_EQ(c.analysis_rating, row->analysis_rating.value);
    EXPECT_DOUBLE_EQ(c.optimisation, row->optimisation.value);
    EXPECT_DOUBLE_EQ(c.optimisation_rating, row->optimisation_rating.value);
    EXPECT_EQ(c.analysis_high, row->analysis_high);
    EXPECT_EQ(c.optimisation_high, row->optimisation_high);
    EXPECT_TRUE(row->result_row);
  }
  EXPECT_EQ(nullptr, Row("XYZ")) << "a code the profile lacks";
  // The amounts are written into the bound profile itself, not only into the rows, so a profile
  // used again still carries them.
  EXPECT_DOUBLE_EQ(120, esser_->FindDefinition("VC")->m_analysis) << "the profile learns the amounts";
  EXPECT_DOUBLE_EQ(130, esser_->FindDefinition("VC")->m_optimisation);
}

// The sort keys are 1, 3, 2 in the order of definition, so the table presentation moves to index 1
// and the one per energy to index 2. The line for water adds no row, which leaves three.
TEST_F(ResultTest, MakesOneRowPerPresentationInTheirOrder) {
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS VC 100 110 0.9 100 0.8";
  model << "IS ZW 2000 1800 0.8 2100 1";
  ASSERT_EQ(3u, model.rows().size());
  for (int n = 0; n < 3; ++n) EXPECT_EQ(n, model.rows()[static_cast<std::size_t>(n)]->presentation);
  EXPECT_EQ(CString("Vitamin C (Tabelle)"), model.rows()[1]->definition.GetPresentationName(1));
  EXPECT_EQ(1, model.rows()[1]->presentation_type);
  // The third presentation does not take the line's 0.9; it is rated afresh, with 110 on the curve
  // 100, 75, 1000, 2000.
  const double expected = RatingOf(0, 100, 75, 1000, 2000, 110);
  EXPECT_DOUBLE_EQ(expected, model.rows()[2]->analysis_rating.value) << "rated by the fuzzy-set library";
  EXPECT_EQ(nullptr, Row("ZW")) << "no presentations, no row";
  EXPECT_FALSE(model.off_definition());
}

TEST_F(ResultTest, WritesEachNutrientIntoTheClientNutrientTable) {
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS GJ 10000 8000 0.6 9000 0.7";
  model << "IS ZW 2000 1800 0.8 2100 1";
  // Two nutrients with a line and one without. The cells come back in this order, and the array
  // must outlive the call because its element addresses are passed on.
  DWORD ids[] = {KNutMakeId("GJ"), KNutMakeId("ZW"), KNutMakeId("ZF")};
  CPointerArray nutrients, keys, rows;
  for (DWORD& id : ids) nutrients.Add(&id);
  keys.Add(&key_);
  AnaOptValueRow header, client;
  rows.Add(&header);
  rows.Add(&client);
  // Closed before the values are read back. The null pointer then keeps the model from using or
  // closing the table a second time.
  KLCloseKUNDENUT(model.kunde_nut());
  model.set_kunde_nut(nullptr);
  KTSetCalories(0);
  BrunokGetAnaOptValues(1, &nutrients, &keys, &rows, 0, 0);
  ASSERT_EQ(3, client.m_cells.GetSize());
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    auto* cell = static_cast<AnaOptValueCell*>(client.m_cells[i]);
    texts.emplace_back(cell->m_text.c_str());
    // The cells belong to the caller, in the header row as well as in the client row.
    delete cell;
    delete static_cast<AnaOptValueCell*>(header.m_cells[i]);
  }
  EXPECT_EQ("8000,0", texts[0]);
  EXPECT_NE("-", texts[1]) << "a definition without presentations still writes its row";
  // No line was read for this code, so the cell holds a dash.
  EXPECT_EQ("-", texts[2]);
}

TEST_F(ResultTest, ShowsNoEnergyForAnEnergyLineWithoutEnergy) {
  // Registered before the lines are read, as TearDown fails on a box nobody expected. Both an
  // energy of 0 and one of -1 raise it, and the row is made all the same.
  sink_.AnswerBox("Keine Energie! No energy!", IDOK);
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS GJ 10000 0 0 9000 0.7";
  model << "IS GJ 10000 -1 0 9000 0.7";
  EXPECT_EQ(2u, sink_.boxes().size());
  ASSERT_NE(nullptr, Row("GJ"));
}

// The partners' lines come first, so that their amounts are known when the shares are rated. ZE is
// coupled to GJ and F2S to FUPS; ZK has no partner.
TEST_F(ResultTest, RatesEnergySharesAndPSRatiosAgainstTheirPartners) {
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS GJ 10000 8000 0.6 9000 0.7";
  model << "IS FUPS 50 40 0.7 60 0.9";
  model << "IS ZE 60 100 0.3 120 0.4";
  model << "IS F2S 10 12 0.3 9 0.4";
  model << "IS ZK 250 260 0.55 270 0.65";
  EXPECT_TRUE(model.off_definition());
  // Protein: 1.7 over the energy; limits scaled by 1.7 and divided by the energy's REF.
  const CKDResultRow* protein = Row("ZE");
  ASSERT_NE(protein, nullptr);
  const double f = 1.7;
  // With the numbers: REF is 60 * 1.7 / 10000 = 0.0102 and the bad limit 0.017, while the analysed
  // share is 100 * 1.7 / 8000 = 0.02125. The limits use the energy's REF, the amounts the energy
  // of their own column.
  EXPECT_DOUBLE_EQ(RatingOf(0, 60 * f / 10000, 50 * f / 10000, 80 * f / 10000, 100 * f / 10000, 100 * f / 8000),
                   protein->analysis_rating.value);
  EXPECT_DOUBLE_EQ(RatingOf(0, 60 * f / 10000, 50 * f / 10000, 80 * f / 10000, 100 * f / 10000, 120 * f / 9000),
                   protein->optimisation_rating.value);
  EXPECT_DOUBLE_EQ(100, protein->analysis.value) << "the amounts stay";
  // Saturated fatty acids: 100 over the P/S REF, the amounts over a hundredth of the P/S amounts.
  const CKDResultRow* saturated = Row("F2S");
  ASSERT_NE(saturated, nullptr);
  const double g = 100.0 / 50;
  // The factor is 2, so the limits become 20, 16, 24 and 30. The analysed 12 over 0.4 gives 30,
  // and the optimised 9 over 0.6 gives 15.
  EXPECT_DOUBLE_EQ(RatingOf(0, 10 * g, 8 * g, 12 * g, 15 * g, 12 / (40 * 0.01)), saturated->analysis_rating.value);
  EXPECT_DOUBLE_EQ(RatingOf(0, 10 * g, 8 * g, 12 * g, 15 * g, 9 / (60 * 0.01)), saturated->optimisation_rating.value);
  // Without a coupling the line's ratings stay.
  EXPECT_DOUBLE_EQ(0.55, Row("ZK")->analysis_rating.value);
  EXPECT_DOUBLE_EQ(0.65, Row("ZK")->optimisation_rating.value);
}

TEST_F(ResultTest, KeepsThePSValuesOfOneResultFromTheNext) {
  Model() << "IS FUPS 50 40 0.7 60 0.9";
  EXPECT_DOUBLE_EQ(40, model_->ps_values().analysis);
  // The next client's result has no FUPS line: its P/S ratios see no P/S values.
  CKDDisplayAnalysisOptimization& next = Model();
  EXPECT_DOUBLE_EQ(0, next.ps_values().analysis);
  EXPECT_DOUBLE_EQ(0, next.ps_values().ref);
  next << "IS F2S 10 12 0.3 9 0.4";
  // Without a P/S reference the limits are scaled by 100 alone, from 10 to 1000 and so on, and the
  // amount counts as 0 instead of being divided by zero.
  EXPECT_DOUBLE_EQ(RatingOf(0, 1000, 800, 1200, 1500, 0), Row("F2S")->analysis_rating.value);
}

TEST_F(ResultTest, AddsTheEnergyDensityOnlyWhenItIsShown) {
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS VC 100 110 0.9 100 0.8";
  EXPECT_FALSE(model.energy_density_shown());
  EXPECT_EQ(nullptr, esser_->FindDefinition("XGP"));
  EXPECT_TRUE(model.density_links().empty());

  // The model keeps a plain pointer to the profile, so it has to go before the profile is
  // replaced.
  model_.reset();
  esser_ = DemonstrationProfile();
  // Set before the model is made, because binding the profile is what adds the XGP definition and
  // its coupling.
  KTSetIniInteger(10061, 1);
  CKDDisplayAnalysisOptimization& shown = Model();
  const CKDFuzzy* density = esser_->FindDefinition("XGP");
  ASSERT_NE(density, nullptr);
  // The limits follow the energy reference of 10000, so a profile with another GJ reference gets
  // other density limits.
  const double scale = 10000 * 0.00011594461001334755 * KDGetEnergyDensityFactor();
  EXPECT_NEAR(2060 * scale, density->m_ref, 1e-9);
  EXPECT_NEAR(8000 * scale, density->m_bad, 1e-9);
  EXPECT_EQ('0', density->m_switch);
  EXPECT_TRUE(esser_->HasCoupling("GJ", "XGP"));
  shown << "IS VC 100 150 0.9 120 0.8";
  ASSERT_EQ(1u, shown.density_links().size());
  const CKDDensityLink& link = *shown.density_links()[0];
  EXPECT_EQ(2, link.presentation) << "the presentation whose formula names XGP, after sorting";
  // The formula X/XGP:ANA is applied to the limits too, with the density's reference in place of
  // its amount: 100 over that reference.
  EXPECT_NEAR(100 / density->m_ref, link.definition.m_ref, 1e-12);

  // 1500 g analysed and 1400 g optimised over three days.
  shown.UpdateEnergyDensity(3, {1500, 1400});
  const CKDFuzzy& d = link.definition;
  EXPECT_DOUBLE_EQ(RatingOf(0, d.m_ref, d.m_low, d.m_upper, d.m_bad, 150 / 500.0), link.row->analysis_rating.value);
  EXPECT_DOUBLE_EQ(RatingOf(0, d.m_ref, d.m_low, d.m_upper, d.m_bad, 120 * 3 / 1400.0),
                   link.row->optimisation_rating.value);
  EXPECT_EQ(150 / 500.0 > d.m_ref, link.row->analysis_high != 0);

  // A period without amounts has no density.
  shown.UpdateEnergyDensity(3, {0, 0});
  EXPECT_EQ(0, link.row->analysis_rating.value);
  EXPECT_EQ(0, link.row->optimisation_rating.value);
  EXPECT_FALSE(link.row->analysis_high);
}

}  // namespace

namespace {

TEST_F(ResultTest, TheExportsKeepOneModelFromInitToClose) {
  EXPECT_EQ(0, KDDAOIsOpen());
  // Returns 0 with no model open, the same as for a line that was taken, so 0 alone does not prove
  // that a row was made.
  EXPECT_EQ(0, KDDAOReadBOLine("IS GJ 10000 8000 0.6 9000 0.7")) << "no model";
  KDDAOInit(kAnalysisMode, nullptr, nullptr);
  EXPECT_EQ(0, KDDAOIsOpen()) << "no block";
  CommonBlock* block = BrunokGetCommonBlock(&key_);
  ASSERT_NE(block, nullptr);
  // The holder lies on the stack and the profile stays with the fixture, so closing the model must
  // leave both alone.
  CKDEsserHolder record{0, esser_.get()};
  CKDEsserHolder* holder = &record;
  KDDAOInit(kOptimisationMode, block, &holder);
  ASSERT_EQ(1, KDDAOIsOpen());
  EXPECT_EQ(0, KDDAOReadBOLine("IS GJ 10000 8000 0.6 9000 0.7"));
  EXPECT_EQ(1, KDDAOReadBOLine("IS ZE 60 100 0.3 120 0.4")) << "a definition switched off";
  KDDAOSetFoot("Klient", "Zweite");
  // The test takes the table over: it is fetched, detached from the model and then closed here, so
  // that the model no longer closes it.
  CKundeNutRec* table = KDDAOGetKundeNut();
  EXPECT_NE(table, nullptr);
  KDDAOSetKundeNut(nullptr);
  EXPECT_EQ(nullptr, KDDAOGetKundeNut());
  KLCloseKUNDENUT(table);
  KDDAOColumnConfig(20006, 0);
  KDDAOFinishAddingData();
  KDDAOMakeShiftSetSex(1);
  KDDAOClose();
  EXPECT_EQ(0, KDDAOIsOpen());
  KDDAOInit(kAnalysisMode, block, nullptr);
  // A second way to close the open model, with the same effect on the open state as KDDAOClose.
  KDFuzzyDietFreeDAO(0);
  EXPECT_EQ(0, KDDAOIsOpen());
  BrunokDeleteCommonBlock(block);
}

}  // namespace

namespace {

TEST_F(ResultTest, BindsTheEnergyDensityOnceWhenAProfileIsBoundAgain) {
  KTSetIniInteger(10061, 1);
  // Both models bind the same profile, which already has the density when the second one comes. A
  // second definition or coupling would make the counts 2.
  Model();
  Model();
  int densities = 0;
  for (const auto& definition : esser_->m_definitions) densities += definition->m_code == "XGP" ? 1 : 0;
  EXPECT_EQ(1, densities);
  int couplings = 0;
  for (const CKDCouple& couple : esser_->m_couplings) couplings += couple.m_code2 == "XGP" ? 1 : 0;
  EXPECT_EQ(1, couplings);
}

}  // namespace

namespace {

TEST_F(ResultTest, MakesNoEnergyShareAgainstAnEnergyReferenceOfZero) {
  model_.reset();
  // Changed before the model binds the profile. The share's limits would be divided by this
  // reference, as in 60 * 1.7 / 0, so no share is made.
  esser_->FindDefinition("GJ")->m_ref = 0;
  esser_->FindDefinition("GJ")->m_low = 0;
  CKDDisplayAnalysisOptimization& model = Model();
  model << "IS GJ 0 8000 0.6 9000 0.7";
  model << "IS ZE 60 100 0.3 120 0.4";
  EXPECT_DOUBLE_EQ(0.3, Row("ZE")->analysis_rating.value) << "the line's rating stays";
  EXPECT_DOUBLE_EQ(0.4, Row("ZE")->optimisation_rating.value);
}

}  // namespace

namespace {

// Needs no database, since the function depends only on its two arguments. Either one is enough to
// show the density; an empty or null language counts as not English.
TEST(ResultEnergyDensity, IsShownWithTheSettingOrInTheEnglishEdition) {
  struct Case {
    LONG setting;
    const char* language;
    bool shown;
  } cases[] = {{0, "GERMAN", false}, {1, "GERMAN", true}, {0, "ENGLISH", true},
               {1, "ENGLISH", true}, {0, "", false},      {0, nullptr, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, ShowsEnergyDensity(c.setting, c.language))
        << c.setting << " " << (c.language ? c.language : "-");
}

// The second case has a rating below 0.01, which the row stores as 0, and an amount above the
// reference of 10000. The session must still get 12000, with the high flag beside it.
TEST_F(ResultTest, PutsTheAnalysedEnergyIntoTheSessionRow) {
  struct Case {
    const char* line;
    double energy;
    SHORT high;
  } cases[] = {
      {"IS GJ 10000 8000 0.6 9000 0.7", 8000, 0},
      {"IS GJ 10000 12000 0.0099 9000 0.7", 12000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Model() << c.line;
    // Read from the table anew for each case, so the second case also shows that the values of the
    // first are overwritten.
    CSitzungRec session(0);
    ASSERT_TRUE(SessionPartsOf(key_).FindSessionIn(session));
    EXPECT_FALSE(session.m_wert19_blank);
    EXPECT_DOUBLE_EQ(c.energy, session.Wert19) << "the analysed energy, not its rating";
    EXPECT_EQ(c.high, session.Wert18);
  }
}

}  // namespace
