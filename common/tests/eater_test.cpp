/*
 * Tests a CKDEsser profile: nutrient definitions with their limits, couplings and shifts, and the
 * text files written from them. Most tests build a profile by hand and then either compare the
 * written text or apply CKDOperand lines and look at the definitions and the status. Formulas in
 * lines and presentations are evaluated through the symbol table that CreateSymbolTable makes, so
 * a test that relies on a formula calls it first. The last tests read definition values through
 * that table and carry presentations from one profile to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "common/arrays/byte_buffer.h"
#include "common/files/out_file.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/nutrient_texts.h"
#include "framework/ansi_literal.h"
#include "fuzzy_test_support.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

// The values come in the order ref, low, upper, bad, not by size. The definition is pushed
// straight into the profile, so its link back to the owner has to be set here; evaluating a
// presentation needs it.
void AddDefinition(CKDEsser& esser, const char* code, double ref, double low, double upper, double bad) {
  esser.m_definitions.push_back(std::make_unique<CKDFuzzy>(MakeDefinition(code, kLimitNorm, ref, low, upper, bad)));
  esser.m_definitions.back()->m_owner = &esser;
}

CKDEsser ExampleProfile() {
  CKDEsser esser;
  esser.m_group = 3;
  esser.m_modifiers = {12, 40};
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  esser.m_shifts.emplace_back("F182", "+10 VK ZE");
  return esser;
}

std::string Fixture(const char* name) { return ReadWholeFile(std::string(quillar_test::kFixtures) + "/" + name); }

// Every line made here has the number 7, which the status tests expect back in m_lastLine and in
// the message.
CKDOperand Line(const char* code, LONG target, LONG operation, double value, const char* text = "") {
  CKDOperand line;
  line.m_line = 7;
  line.m_code = code;
  line.m_target = target;
  line.m_operation = operation;
  line.m_value = value;
  line.m_text = text;
  return line;
}

TEST(EaterFileTest, TheExampleProfileWritesTheExpectedFiles) {
  CKDEsser esser = ExampleProfile();
  const std::string esser_path = TestFilePath("ESSER.ESS");
  ASSERT_EQ(esser.WriteEsserFile(esser_path.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(esser_path), Fixture("eater_example.ess"));
  const std::string formula_path = TestFilePath("NUTFORM.TXT");
  ASSERT_EQ(esser.WriteNutFormula(formula_path.c_str(), FALSE), 0);
  EXPECT_EQ(ReadWholeFile(formula_path), Fixture("eater_example_nutformula.txt"));
  // With TRUE only derived nutrients are written, and F182 is none, so the file from the call
  // before ends up empty rather than kept.
  ASSERT_EQ(esser.WriteNutFormula(formula_path.c_str(), TRUE), 0);
  EXPECT_EQ(ReadWholeFile(formula_path), "");
  EXPECT_EQ(esser.WriteEsserFile((TestFilePath("missing") + "/ESSER.ESS").c_str()), 1);
}

TEST(EaterFileTest, DerivedNutrientsAreWrittenWithTheirSumFormula) {
  if (TranslateCalcNutrients("FN3") == "FN3") GTEST_SKIP() << "no nutrient table linked";
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  AddDefinition(esser, "FN3", 10, 5, 20, 30);
  esser.AddCoupling("FN3", "F182");
  const std::string text = WrittenBy([&](COutFile& f) { esser.WriteEsserFile(f); });
  EXPECT_NE(text.find("IS F183+F184+F205+F225+F226 . 1 NORM 10.00 5.00 20.00 30.00\r\n"), std::string::npos);
  EXPECT_NE(text.find("VK F183+F184+F205+F225+F226 F182\r\n"), std::string::npos);
  const std::string path = TestFilePath("NUTFORM.TXT");
  ASSERT_EQ(esser.WriteNutFormula(path.c_str(), TRUE), 0);
  EXPECT_EQ(ReadWholeFile(path), "FN3=F183+F184+F205+F225+F226\r\n");
}

TEST(EaterFileTest, HistoryLinesBreakAfterSixtyCharacters) {
  struct Case {
    LONG group;
    int modifiers;
    std::string history;
  };
  // A break comes after the entry that takes the text behind RE HISTORY to 60 characters or more:
  // G7 and eleven modifiers make 3 + 11 * 5 = 58, the twelfth makes 63. The next line is begun at
  // once, so exactly twelve modifiers leave an empty RE HISTORY behind.
  const Case cases[] = {
      {5, 0, "RE HISTORY G5\r\n"},
      {0, 0, "RE HISTORY G0\r\n"},
      {7, 12, "RE HISTORY G7 M100 M101 M102 M103 M104 M105 M106 M107 M108 M109 M110 M111\r\nRE HISTORY\r\n"},
      {7, 13, "RE HISTORY G7 M100 M101 M102 M103 M104 M105 M106 M107 M108 M109 M110 M111\r\nRE HISTORY M112\r\n"},
  };
  for (const Case& c : cases) {
    CKDEsser esser;
    esser.m_group = c.group;
    for (int i = 0; i < c.modifiers; ++i) esser.m_modifiers.push_back(100 + i);
    const std::string text = WrittenBy([&](COutFile& f) { esser.WriteEsserFile(f); });
    EXPECT_EQ(text, c.history + "ES . 0\r\nMA A\r\nDI 1 LIMIT 25 1 0 0\r\n") << c.group << "/" << c.modifiers;
  }
}

TEST(EaterFileTest, HiddenDefinitionsAndCouplingsOfShiftedNutrientsAreLeftOut) {
  CKDEsser esser;
  AddDefinition(esser, "@XY", 10, 5, 20, 30);
  AddDefinition(esser, "ZE", 2000, 1000, 3000, 4000);
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  esser.AddCoupling("F182", "ZE");
  esser.AddCoupling("ZE", "F182");
  esser.m_shifts.emplace_back("F182", "X");
  const std::string text = WrittenBy([&](COutFile& f) { esser.WriteEsserFile(f); });
  // The hidden @XY gets no IS line, and of the two couplings only ZE F182 is written, since F182,
  // the first code of the other, has a shift. That coupling is then missing from the profile as
  // well, not only from the text.
  EXPECT_EQ(
      text,
      "RE HISTORY G0\r\nES . 0\r\nMA A\r\nDI 1 LIMIT 25 1 0 0\r\nIS ZE . 1 NORM 2000.00 1000.00 3000.00 4000.00\r\n"
      "IS F182 . 1 NORM 10.00 5.00 20.00 30.00\r\nVK ZE F182\r\nSH F182 X\r\n");
  EXPECT_EQ(esser.m_couplings.size(), 1u);
}

TEST(EaterFileTest, TheInUnitFormWritesSharesAndUntranslatedCouplings) {
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  AddDefinition(esser, "XGP", 10, 5, 20, 30);
  AddDefinition(esser, "ZF", 80, 60, 100, 120);
  esser.CreateSymbolTable();
  // The percent presentation belongs to ZF, the last definition added. Its formula turns ZF's 80,
  // 60, 100 and 120 into the GBF line, for example 80 * 9 * 100 / 2000 = 36.0.
  CKDPresentation share;
  share.SetUnit("%");
  share.SetFormulas("X*9*100/2000", "Y*2000/900");
  esser.m_definitions.back()->m_presentations.push_back(share);
  // A coupling of a code with itself is left out. XGP ZE is written with its codes as they stand,
  // although ZE has no definition here.
  esser.AddCoupling("XGP", "XGP");
  esser.AddCoupling("XGP", "ZE");
  const std::string text = WrittenBy([&](COutFile& f) { esser.WriteEsserFile(f, TRUE); });
  EXPECT_EQ(text,
            "RE HISTORY G0\r\nES . 0\r\nMA A\r\nDI 1 LIMIT 25 1 0 0\r\nIS F182 . 1 NORM 10.0 5.00 20.0 30.0\r\n"
            "IS ZF . 1 NORM 80.0 60.0 100 120\r\nIS GBF . 1 NORM 36.0 27.0 45.0 54.0\r\nVK XGP ZE\r\n");
}

TEST(EaterProfileTest, ANewProfileHasOnlySelectorBitsInItsAllergyRecord) {
  CKDEsser esser;
  const std::array<DWORD, 8> selectors = {1, 2, 4, 8, 1, 2, 4, 8};
  EXPECT_EQ(esser.m_allergies->flags, selectors);
  EXPECT_EQ(esser.m_allergies->second, selectors);
  EXPECT_EQ(esser.m_allergies->second_texts[0], esser.m_allergies->second_texts[1]);
  CByteBuffer decoded;
  decoded.DecodeText(esser.m_allergies->second_texts[0]);
  // Each DWORD takes four bytes, lowest first, so bytes 4 and 12 are the low bytes of the second
  // and fourth selector. Decoding yields whole groups of three bytes, so 16 bytes come back as 18
  // and only a lower bound is checked.
  ASSERT_GE(decoded.GetSize(), 16u);
  EXPECT_EQ(decoded.GetData()[4], 2);
  EXPECT_EQ(decoded.GetData()[12], 8);
}

TEST(EaterProfileTest, FormulaLinesUseThePersonSymbols) {
  CKDEsser esser;
  esser.CreateSymbolTable();
  CKDOperand line = Line("F182", 0, 1, 0, "AGE*2");
  // The symbols are scaled from the person's integers: AGE is 400 / 12 = 33.33, so AGE*2 gives
  // 66.67; 170 becomes 1.7, 60000 becomes 60 and 250 becomes 25. SEX adds 0 for kSexFemale.
  const CKDPersonInfo person(kSexFemale, 400, 170, 60000, 250, 1, nullptr);
  ASSERT_EQ(esser.ApplyLine(line, person), TRUE);
  EXPECT_NEAR(line.m_value, 66.67, 0.01);
  EXPECT_NEAR(esser.FindDefinition("F182")->m_ref, 66.67, 0.01);
  EXPECT_EQ(line.m_done, TRUE);
  EXPECT_EQ(esser.ApplyLine(line, person), TRUE);  // a done line is not applied again

  CKDOperand weight = Line("F183", 0, 1, 0, "WEIGHT + HEIGHT + FAT + SEX");
  ASSERT_EQ(esser.ApplyLine(weight, person), TRUE);
  EXPECT_NEAR(weight.m_value, 60 + 1.7 + 25, 1e-4);
}

TEST(EaterProfileTest, AFormulaLineWithoutSymbolTableIsInvalid) {
  CKDEsser esser;
  CKDOperand line = Line("F182", 0, 1, 0, "AGE*2");
  EXPECT_EQ(esser.ApplyLine(line, CKDPersonInfo()), FALSE);
  EXPECT_EQ(esser.m_status, 102);
  EXPECT_EQ(esser.m_extra, "AGE*2");
  EXPECT_EQ(esser.m_lastCode, "F182");
  EXPECT_EQ(esser.m_lastLine, 7);
  // This line needs no formula, so only the status left by the first one can stop it.
  CKDOperand next = Line("F183", 0, 1, 5);
  EXPECT_EQ(esser.ApplyLine(next, CKDPersonInfo()), FALSE);  // the status is sticky
  EXPECT_EQ(esser.FindDefinition("F183"), nullptr);
}

TEST(EaterProfileTest, AnInvalidFormulaSetsItsStatus) {
  CKDEsser esser;
  esser.CreateSymbolTable();
  CKDOperand line = Line("QQ", 0, 1, 0, "3 # 4");
  EXPECT_EQ(esser.ApplyLine(line, CKDPersonInfo()), FALSE);
  // The status has to be read before GetStatusText, which resets it to 0; a second call therefore
  // has nothing to report.
  EXPECT_EQ(esser.m_status, 101);
  EXPECT_EQ(esser.GetStatusText(),
            "Beim Anwenden der Diät: 'Unbekannte Diät' ist ein Fehler aufgetreten! Stoff=QQ Zeile=7 "
            "Fehler in Formel: Invalid token. Extra=3 # 4"_ansi);
  EXPECT_EQ(esser.m_status, 0);
  EXPECT_EQ(esser.GetStatusText(), "Keine Fehlerinformation!");
}

TEST(EaterProfileTest, CoupledNutrientsFollowTheirReference) {
  CKDEsser esser;
  AddDefinition(esser, "ZE", 2000, 1000, 3000, 4000);
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  CKDOperand couple;
  // F182 is made to follow ZE. When ZE goes from 2000 to 2200 below, the values of F182 are scaled
  // by 1.1: 10 to 11, 5 to 5.5 and 30 to 33.
  couple.SetFromCoupling(CKDCouple("F182", "ZE"));
  ASSERT_EQ(esser.ApplyLine(couple, CKDPersonInfo()), TRUE);
  CKDOperand ignored;
  ignored.SetAsRemoval("F182", 3);
  EXPECT_EQ(ignored.m_operation, 0);
  EXPECT_TRUE(ignored.m_code.IsEmpty());
  CKDOperand scale = Line("ZE", 0, 1, 2200);
  ASSERT_EQ(esser.ApplyLine(scale, CKDPersonInfo()), TRUE);
  const CKDFuzzy& f182 = *esser.FindDefinition("F182");
  EXPECT_DOUBLE_EQ(f182.m_ref, 11);
  EXPECT_DOUBLE_EQ(f182.m_low, 5.5);
  EXPECT_DOUBLE_EQ(f182.m_bad, 33);
  CKDOperand remove;
  remove.SetAsRemoval("F182", CKDOperand::kRemoveCoupling);
  ASSERT_EQ(esser.ApplyLine(remove, CKDPersonInfo()), TRUE);
  EXPECT_TRUE(esser.m_couplings.empty());
  CKDOperand drop = Line("F182", 0, CKDOperand::kRemoveDefinition, 0);
  ASSERT_EQ(esser.ApplyLine(drop, CKDPersonInfo()), TRUE);
  EXPECT_EQ(esser.FindDefinition("F182"), nullptr);
  CKDOperand refused = Line("ZE", 4, 1, 2);
  EXPECT_EQ(esser.ApplyLine(refused, CKDPersonInfo()), FALSE);
  EXPECT_EQ(esser.m_status, kEsserLineRefused);
}

TEST(EaterProfileTest, CheckReportsTheFirstInvalidDefinitionAndMissingCouplings) {
  CKDEsser esser;
  // The reference of 5 lies below the low limit of 10, which makes the definition invalid.
  AddDefinition(esser, "F182", 5, 10, 20, 30);
  esser.m_dietName = "Reduktionskost";
  EXPECT_EQ(esser.Check(), FALSE);
  EXPECT_EQ(esser.m_status, 14);
  EXPECT_EQ(esser.m_extra, "LOW=10.00000,REF=5.00000,UPPER=20.00000,BAD=30.00000");
  // NutrientName can give null, so the expected text is built for both cases.
  const char* name = NutrientName("F182");
  const CString nutrient = name ? CString(name) + " (F182)" : CString("F182");
  EXPECT_EQ(esser.GetStatusText(), "Beim Anwenden der Diät: 'Reduktionskost' ist ein Fehler aufgetreten! Stoff="_ansi +
                                       nutrient +
                                       " Kode=14 Extra=LOW=10.00000,REF=5.00000,UPPER=20.00000,BAD=30.00000");

  CKDEsser coupled;
  AddDefinition(coupled, "F182", 10, 5, 20, 30);
  coupled.AddCoupling("F182", "ZE");
  EXPECT_EQ(coupled.Check(), FALSE);
  EXPECT_EQ(coupled.m_status, kEsserCoupleSecondMissing);
  EXPECT_EQ(coupled.m_lastCode, "ZE");
  coupled.ClearStatus();
  AddDefinition(coupled, "ZE", 2000, 1000, 3000, 4000);
  EXPECT_EQ(coupled.Check(), TRUE);
}

TEST(EaterProfileTest, EnergyDefinitionIsNoneWithoutZE) {
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  EXPECT_EQ(esser.EnergyDefinition(), nullptr);
  AddDefinition(esser, "ZE", 2000, 1000, 3000, 4000);
  // The formula names F, and after EnergyDefinition ZE is coupled to F although the test adds no
  // coupling itself.
  esser.m_definitions.back()->m_presentations[0].SetFormulas("X/F:RAO", "Y");
  CKDFuzzy* energy = esser.EnergyDefinition();
  ASSERT_NE(energy, nullptr);
  EXPECT_EQ(energy->m_code, "ZE");
  EXPECT_TRUE(esser.HasCoupling("ZE", "F"));
}

TEST(EaterSymbolsTest, NutrientSuffixesReadTheDefinitions) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  esser.m_definitions.back()->m_analysis = 7;
  esser.CreateSymbolTable();
  CEvaluatingSymbolTableWithEsser& table = *esser.SymbolTable();
  table.AddEntry("f182", "", 42);
  table.AddEntry("M", "", 1);
  // Definitions are found by their exact code, the suffix in either case. No definition is called
  // f182, so f182:low falls back to the table entry with 42. M = 1 makes RAO read m_analysis. An
  // unknown suffix gives 0 and one message.
  EXPECT_EQ(table.GetVariable("F182:LOW"), 5);
  EXPECT_EQ(table.GetVariable("F182:low"), 5);
  EXPECT_EQ(table.GetVariable("F182:RAO"), 7);
  EXPECT_EQ(table.GetVariable("f182:low"), 42);
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_EQ(table.GetVariable("F182:XYZ"), 0);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "Esser_Sym_Tab: Unknown suffix XYZ!");
}

TEST(EaterSymbolsTest, AModeBeyondTheIntegersReadsNoDefinitionValue) {
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  esser.m_definitions.back()->m_analysis = 7;
  esser.m_definitions.back()->m_optimisation = 8;
  esser.CreateSymbolTable();
  CEvaluatingSymbolTableWithEsser& table = *esser.SymbolTable();
  struct Case {
    double mode;
    float value;
  };
  // M selects what RAO reads: 0 the reference, 1 m_analysis, 2 m_optimisation, and 3 gives 0. The
  // mode is cut towards zero, so 1.9 counts as 1 and -0.5 as 0. Converting 1e10, NaN or infinity
  // to an int is undefined in C++, so the range has to be checked on the double.
  const Case cases[] = {{0, 10},    {1.9, 7},          {2, 8},       {3, 0}, {-0.5, 10}, {1e10, 0},
                        {-1e10, 0}, {std::nan(""), 0}, {HUGE_VAL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    table.AddEntry("M", "", c.mode);
    EXPECT_EQ(c.value, table.GetVariable("F182:RAO"));
  }
}

TEST(EaterSymbolsTest, FormulasThatReferToEachOtherStopWithOneMessage) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CKDEsser esser;
  esser.CreateSymbolTable();
  CEvaluatingSymbolTableWithEsser& table = *esser.SymbolTable();
  // Each formula names the other twice, so unless the whole evaluation stops at the first loop,
  // the branches multiply and the message can come more than once.
  table.AddEntry("A", "B+B+1", 0);
  table.AddEntry("B", "A+A+1", 0);
  table.AddEntry("C", "D*2", 0);
  table.AddEntry("D", "3", 0);
  EXPECT_EQ(table.GetVariable("A"), 0);
  EXPECT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(table.GetVariable("C"), 6);  // a later evaluation starts afresh
}

TEST(EaterPresentationTest, PresentationValuesAreEvaluatedOnTheProfile) {
  CKDEsser esser;
  AddDefinition(esser, "F182", 10, 5, 20, 30);
  esser.CreateSymbolTable();
  // The reference survives the next AddDefinition because m_definitions holds unique_ptrs: the
  // vector may move the pointers, not the objects. ZE may be added after the formula, as its REF
  // is looked up at evaluation: 500 * 100 / 2000 = 25, and back 25 * 2000 / 100 = 500.
  CKDFuzzy& definition = *esser.m_definitions.back();
  definition.m_presentations[0].SetFormulas("X*100/ZE:REF", "Y*ZE:REF/100");
  AddDefinition(esser, "ZE", 2000, 1000, 3000, 4000);
  EXPECT_NEAR(definition.GetPresentationValue(500, 0, 0), 25, 1e-4);
  EXPECT_NEAR(definition.GetNativeValue(25, 0), 500, 1e-3);
  EXPECT_DOUBLE_EQ(definition.GetPresentationValue(4, 3, 0), 4);  // beyond the count: the default "X"
  // This definition has no owner, so there is no profile to evaluate its formula on.
  CKDFuzzy alone = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  EXPECT_EQ(alone.GetPresentationValue(4, 0, 0), 0);
}

TEST(EaterPresentationTest, DifferingPresentationBlocksRoundTripThroughTheProfile) {
  CKDEsser reference;
  AddDefinition(reference, "F182", 10, 5, 20, 30);
  AddDefinition(reference, "ZE", 2000, 1000, 3000, 4000);
  // The copy has definitions of its own, so the new unit shows up in changed alone. F182 is equal
  // in both, and only the block of ZE is written, 18 bytes in all.
  CKDEsser changed(reference);
  changed.m_definitions[1]->m_presentations[0].SetUnit("kcal");
  CByteBuffer buffer;
  changed.SavePresentationsDiff(reference, buffer);
  EXPECT_EQ(buffer.GetSize(), 4u + 4 + 6 + 3 + 1);
  ASSERT_TRUE(reference.LoadPresentationBlocks(buffer));
  EXPECT_EQ(*reference.m_definitions[1]->m_presentations[0].m_unit, "kcal");
  EXPECT_EQ(reference.m_definitions[1]->PresentationsEqual(*changed.m_definitions[1]), TRUE);
  CByteBuffer cut;
  cut.SetSize(buffer.GetSize() - 1);
  std::memcpy(cut.GetData(), buffer.GetData(), cut.GetSize());
  EXPECT_FALSE(reference.LoadPresentationBlocks(cut));
}

}  // namespace
