/*
 * Checks nutrient limit definitions: validating them, changing them, deriving values by formula,
 * and reading and writing them as text lines and binary records. A definition carries the limits
 * ref, low, upper and bad, an optional fifth value, a kind (NORM or LIMIT) and a switch; many
 * tests start from 10, 5, 20, 30. A change that would break the limits is refused and puts these
 * four back, and a presentation block that fails to load leaves its target as it was. Persons,
 * groups and coupling lines are covered alongside.
 */
#include "common/fuzzy/fuzzy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/nutrient_texts.h"
#include "common/fuzzy/person_info.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "fuzzy_test_support.h"
#include "win/interaction.h"

namespace {

TEST(FuzzyValidateTest, GivesTheFirstFailingCheck) {
  struct Case {
    const char* code;
    WORD kind;
    double ref, low, upper, bad;
    WORD count;
    double fifth;
    int expected;
  };
  // The result is the number of the first check that fails. For NORM, low must lie below ref (10
  // and 10 give 14) and bad above upper (10 under 20 gives 12); with ref 10, a low of 0.004 counts
  // as zero and gives 13. LIMIT wants a ref above zero, a low not over it, an upper of 0 and no
  // fifth value.
  const Case cases[] = {
      {"F182", kLimitNorm, 10, 5, 20, 30, 4, 0, 0},      {"F182", kLimitNorm, 10, 10, 20, 30, 4, 0, 14},
      {"F182", kLimitNorm, 10, 0.004, 20, 30, 4, 0, 13}, {"F182", kLimitLimit, 10, 5, 0, 0, 4, 0, 0},
      {"F182", kLimitLimit, 10, 5, 1, 0, 4, 0, 8},       {"F182", kLimitLimit, 10, 12, 0, 0, 4, 0, 9},
      {"F182", kLimitLimit, 10, 5, 0, 0, 5, 0.5, 6},     {"F182", kLimitLimit, 0, 5, 0, 0, 4, 0, 7},
      {"F182", kLimitNorm, 0, 0, 20, 10, 4, 0, 12},      {"F182", kLimitNorm, 0, 0, 10, 20, 5, 1.0, 5},
      {"F182", kLimitNorm, 0, 0, 10, 20, 5, 0.994, 10},  {"F182", kLimitNorm, 10, 5, 20, 30, 5, 0.994, 0},
      {"F182", kLimitNorm, 0, 0, 0, 20, 4, 0, 11},       {"F182", kLimitNorm, 10, 5, 20, 30, 3, 0, 4},
      {"F18A", kLimitNorm, 10, 5, 20, 30, 4, 0, 0},      {"f182", kLimitNorm, 10, 5, 20, 30, 4, 0, 2},
      {"F1822", kLimitNorm, 10, 5, 20, 30, 4, 0, 1},     {"", kLimitNorm, 10, 5, 20, 30, 4, 0, 1},
      {"F182", kLimitNorm, 10, 5, 20, 1e9, 4, 0, 15},
  };
  for (const Case& c : cases) {
    CKDFuzzy definition = MakeDefinition(c.code, c.kind, c.ref, c.low, c.upper, c.bad);
    definition.m_count = c.count;
    // The fifth value matters when the count is 5. 1.0 is refused with 5; 0.994 is accepted with
    // ref 10 and low 5, but gives 10 when both are 0.
    definition.m_fifth = c.fifth;
    EXPECT_EQ(definition.Validate(), c.expected) << c.code << " " << c.ref << "/" << c.low << "/" << c.upper;
  }
  CKDFuzzy off = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  off.m_switch = '2';
  EXPECT_EQ(off.Validate(), 3);
  off.m_switch = '1';
  off.Clear();
  EXPECT_EQ(off.Validate(), 22);
}

TEST(FuzzyChangeTest, ScaleShiftAndLimitKindKeepTheDefinitionValid) {
  CKDFuzzy scaled = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  EXPECT_EQ(scaled.Scale(2), TRUE);
  EXPECT_EQ(std::vector<double>({scaled.m_ref, scaled.m_low, scaled.m_upper, scaled.m_bad}),
            std::vector<double>({20, 10, 40, 60}));

  CKDFuzzy shifted = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  shifted.m_derived1 = 1;
  // Shifting by -6 would take low from 5 to -1, so the four limits go back. A caller that sees
  // FALSE must not assume that the whole definition is unchanged.
  EXPECT_EQ(shifted.Shift(-6), FALSE);
  EXPECT_EQ(std::vector<double>({shifted.m_ref, shifted.m_low, shifted.m_upper, shifted.m_bad}),
            std::vector<double>({10, 5, 20, 30}));
  EXPECT_EQ(shifted.m_derived1, -5);  // the derived values stay shifted
  EXPECT_EQ(shifted.Shift(1), TRUE);
  EXPECT_EQ(std::vector<double>({shifted.m_ref, shifted.m_low, shifted.m_upper, shifted.m_bad}),
            std::vector<double>({11, 6, 21, 31}));

  CKDFuzzy limit = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  // LIMIT keeps two values: the old bad 30 becomes ref, the old upper 20 becomes low. Upper has to
  // become 0, since Validate answers 8 for a LIMIT that still has one.
  limit.SetLimitKind(1);
  EXPECT_EQ(limit.m_kind, kLimitLimit);
  EXPECT_EQ(std::vector<double>({limit.m_ref, limit.m_low, limit.m_upper, limit.m_bad}),
            std::vector<double>({30, 20, 0, 0}));
  CKDFuzzy empty = MakeDefinition("F182", kLimitNorm, 0, 0, 0, 0);
  // With all four at zero, NORM gets a rising row of defaults, so that low, ref, upper and bad are
  // in order.
  empty.SetLimitKind(0);
  EXPECT_DOUBLE_EQ(empty.m_upper, 0.3);
  EXPECT_DOUBLE_EQ(empty.m_bad, 0.4);
  EXPECT_DOUBLE_EQ(empty.m_low, 0.1);
  EXPECT_DOUBLE_EQ(empty.m_ref, 0.2);
}

TEST(FuzzyChangeTest, AScaleThatRoundsToZeroShowsItsMessageAndIsRefused) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CKDFuzzy definition = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  // The factor itself rounds to zero at two decimals, not the results: 5 * 0.004 would still be
  // 0.02.
  EXPECT_EQ(definition.Scale(0.004), FALSE);
  EXPECT_EQ(definition.m_ref, 10);
  EXPECT_EQ(definition.m_bad, 30);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "CKDFuzzy::Scale: Nutrient=F182, Scale<=0!");
}

TEST(FuzzyChangeTest, DietLinesChangeLimitsAndRefuseWhatTheyCannotDo) {
  struct Case {
    LONG target, operation;
    double value;
    BOOL applied;
    double ref, low;
  };
  // Target 0 is ref, 1 is low and 4 stands for the limits together. Operations 1 to 5 set, add,
  // subtract, multiply and divide a single limit; dividing by 0 is refused. Operations 6 and 7
  // take the others along: making ref 20 doubles low to 10, and making low 6 raises ref to 11. On
  // target 4 the value is the factor or offset itself, so -6 is refused because low would fall to
  // -1.
  const Case cases[] = {
      {0, 1, 12, TRUE, 12, 5}, {0, 2, 2, TRUE, 12, 5},   {1, 3, 1, TRUE, 10, 4},   {0, 4, 1.5, TRUE, 15, 5},
      {0, 5, 2, TRUE, 5, 5},   {0, 5, 0, FALSE, 10, 5},  {0, 6, 20, TRUE, 20, 10}, {1, 7, 6, TRUE, 11, 6},
      {4, 6, 2, TRUE, 20, 10}, {4, 7, -6, FALSE, 10, 5}, {4, 1, 2, FALSE, 10, 5},  {99, 1, 2, FALSE, 10, 5},
  };
  for (const Case& c : cases) {
    CKDFuzzy definition = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
    CKDOperand line;
    line.m_code = "F182";
    line.m_target = c.target;
    line.m_operation = c.operation;
    line.m_value = c.value;
    EXPECT_EQ(definition.ApplyLine(line, 30), c.applied) << c.target << "/" << c.operation;
    EXPECT_DOUBLE_EQ(definition.m_ref, c.ref) << c.target << "/" << c.operation;
    EXPECT_DOUBLE_EQ(definition.m_low, c.low) << c.target << "/" << c.operation;
  }
  CKDFuzzy other = MakeDefinition("F183", kLimitNorm, 10, 5, 20, 30);
  CKDOperand line;
  line.m_code = "F182";
  line.m_operation = 1;
  EXPECT_EQ(other.ApplyLine(line, 30), FALSE);
}

TEST(FuzzyLimitFormulaTest, DerivedValuesComeFromTheNamedLimit) {
  CKDFuzzy definition = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  definition.SetLimitFormula(1, "F182:LOW*2");
  definition.EvaluateLimitFormula(1, -1);
  EXPECT_DOUBLE_EQ(definition.m_derived1, 10);
  definition.SetLimitFormula(2, "F182:REFBAD+1");
  definition.EvaluateLimitFormula(2, -1);
  EXPECT_DOUBLE_EQ(definition.m_derived2, 31);  // the name F182:REFBAD holds the BAD limit
  // 0*F182:BAD adds nothing to the result but makes the formula name a limit of the definition. A
  // formula that names none, like 2*AGE in the next test, leaves its slot as it was.
  definition.SetLimitFormula(2, "0*F182:BAD+AGE");
  definition.EvaluateLimitFormula(2, 40);
  EXPECT_DOUBLE_EQ(definition.m_derived2, 40);
}

TEST(FuzzyLimitFormulaTest, KeywordsNameTheSymbolsOnTheTemporaryTable) {
  struct Case {
    int which;
    const char* formula;
    int age;
    double expected;  // -7: left as it was
  };
  // A combined name yields its last part: LOWBAD is 100 and UPPERNULL is the fifth value 5, so
  // LOWBAD-LOW is 100 - 30 = 70. Age -1 means none given, and AGE then counts as 0 here. A
  // malformed formula is not skipped: VC:LOW*( overwrites the slot with 0.
  const Case cases[] = {
      {1, "VC:LOW*0.8", -1, 24},
      {2, "VC:REF+VC:BAD", -1, 110},
      {1, "VC:REFBAD*1", -1, 100},
      {1, "VC:NULL*2", -1, 10},
      {2, "VC:LOWBAD-VC:LOW", -1, 70},
      {1, "VC:LOWUPPERNULL", -1, 5},
      {1, "VC:UPPER+VC:UPPERNULL", -1, 45},
      {1, "2*AGE", 30, -7},
      {1, "VC:LOW+AGE", 30, 60},
      {1, "VC:LOW+AGE", -1, 30},
      {1, "VC:LOW*(", -1, 0},
      {0, "VC:LOW", -1, -7},
      {3, "VC:LOW", -1, -7},
  };
  for (const Case& c : cases) {
    CKDFuzzy definition = MakeDefinition("VC", kLimitNorm, 10, 30, 40, 100);
    definition.m_count = 5, definition.m_fifth = 5;
    // Both slots get the same formula and the marker -7, so a call with 0 or 3 can be seen to
    // write neither.
    definition.m_formula1 = definition.m_formula2 = c.formula;
    definition.m_derived1 = definition.m_derived2 = -7;
    definition.EvaluateLimitFormula(c.which, c.age);
    const double result = c.which == 2 ? definition.m_derived2 : definition.m_derived1;
    EXPECT_DOUBLE_EQ(result, c.expected) << c.which << " " << c.formula;
    if (c.which != 1 && c.which != 2) {
      EXPECT_DOUBLE_EQ(definition.m_derived2, -7) << "no slot is touched";
    }
  }
}

TEST(FuzzyLimitFormulaTest, AProfileTableResolvesItsOtherNames) {
  CKDEsser profile;
  profile.m_definitions.push_back(std::make_unique<CKDFuzzy>(MakeDefinition("VC", kLimitNorm, 10, 30, 40, 100)));
  profile.m_definitions.push_back(std::make_unique<CKDFuzzy>(MakeDefinition("VE", kLimitNorm, 12, 6, 20, 30)));
  profile.CreateSymbolTable();
  CKDFuzzy& vc = *profile.m_definitions[0];
  vc.m_formula1 = "VC:REF+VC:BAD";
  vc.EvaluateLimitFormula(1, 40);
  EXPECT_DOUBLE_EQ(vc.m_derived1, 110);
  EXPECT_DOUBLE_EQ(profile.SymbolTable()->GetEntry("VC:REFBAD").value, 100) << "the combined name holds BAD";
  vc.m_formula2 = "0*VC:LOW+AGE";
  // The order of the two calls matters: the first put age 40 into the profile's table, and -1
  // leaves that entry alone. On a temporary table the same -1 gives 0.
  vc.EvaluateLimitFormula(2, -1);
  EXPECT_DOUBLE_EQ(vc.m_derived2, 40) << "AGE keeps what the table held";
}

TEST(PersonTest, DefaultPersonAndGroups) {
  const CKDPersonInfo person;
  EXPECT_EQ(person.Dump(), "Sex=FEMALE,Age=408,Height=0,Weight=0,Fat=0,Level=1,InfoPtr=0.");
  CKDPersonInfo other(7, 1, 2, 3, 4, 5, nullptr);
  EXPECT_STREQ(other.GetSexName(), "ERROR");
  CKDGroupProfile group;
  // Unisex takes either sex, so the answers below turn on age and level alone: level 0 is under
  // the minimum of 1, and 481 is one past the upper age.
  group.m_sex = kSexUnisex, group.m_ageFrom = 360, group.m_ageTo = 480, group.m_minLevel = 1;
  EXPECT_EQ(group.Matches(CKDPersonInfo(kSexFemale, 400, 0, 0, 0, 2, nullptr)), TRUE);
  EXPECT_EQ(group.Matches(CKDPersonInfo(kSexFemale, 400, 0, 0, 0, 0, nullptr)), FALSE);
  EXPECT_EQ(group.Matches(CKDPersonInfo(kSexMale, 481, 0, 0, 0, 2, nullptr)), FALSE);
}

TEST(PersonTest, ArchiveFormHoldsSixFieldsInOrder) {
  CKDPersonInfo person(kSexMale, 400, 182, 81500, 215, 2, nullptr);
  person.m_activity = 160;
  CMemFile file;
  {
    CArchive archive(&file, CArchive::store);
    person.Serialize(archive);
    // Closing comes before the comparison, since an archive may still hold bytes in its own
    // buffer.
    archive.Close();
  }
  // Values are stored low byte first: age 400 is 0x0190, hence 90 01. Weight takes four bytes, as
  // 81500 (0x00013E5C) does not fit in 16 bits; the other five fields take two each, 14 in all.
  // The activity is not stored, so it loads as 0, and Dump does not show the difference.
  EXPECT_EQ(file.Bytes(), (std::vector<BYTE>{1, 0, 0x90, 0x01, 182, 0, 0x5C, 0x3E, 0x01, 0, 215, 0, 2, 0}));
  CMemFile stored(file.Bytes());
  CArchive archive(&stored, CArchive::load);
  CKDPersonInfo loaded;
  loaded.Serialize(archive);
  EXPECT_EQ(loaded.Dump(), person.Dump());
  EXPECT_EQ(loaded.m_activity, 0);
}

TEST(FuzzyParseTest, ReadsIsLinesWithTheirErrorCodes) {
  struct Case {
    const char* line;
    int result;
    WORD count;
  };
  // The codes follow the line from left to right, from 101 for an empty line to 109 for a number
  // with a sign or an exponent. So F1822 gives 103 although the numbers are missing too. A fifth
  // value of 0 is not counted, and text after the fifth value is ignored.
  const Case cases[] = {
      {"IS F182 . 1 NORM 10 5 20 30", 0, 4},
      {"IS F182 . 1 NORM 10 5 20 30 0.5 7", 0, 5},
      {"IS F182 . 1 NORM 10 5 20 30 0", 0, 4},
      {"IS F182 . 1 NORM 10 -5 20 30", 109, 0},
      {"IS F182 . 2 NORM 10 5 20 30", 106, 0},
      {"IS F182 . 1 NORMAL 10 5 20 30", 108, 0},
      {"IS", 102, 0},
      {"", 101, 0},
      {"IS F1822 . 1 NORM", 103, 0},
      {"IS F182", 104, 0},
      {"IS F182 .", 105, 0},
      {"IS F182 . 1", 107, 0},
      {"IS\tF182 . 1 LIMIT 10 5 0 0\r\n", 0, 4},
      {"IS F182 . 1 NORM 1e3 5 20 30", 109, 0},
  };
  for (const Case& c : cases) {
    CKDFuzzy definition;
    EXPECT_EQ(definition.ParseLine(c.line), c.result) << c.line;
    if (c.result == 0) {
      EXPECT_EQ(definition.m_count, c.count) << c.line;
    }
  }
  CKDFuzzy limit;
  ASSERT_EQ(limit.ParseLine("IS\tF182 . 0 LIMIT 10 5 0 0\r\n"), 0);
  EXPECT_EQ(limit.m_kind, kLimitLimit);
  EXPECT_EQ(limit.m_switch, '0');
  CKDFuzzy definition;
  ASSERT_EQ(definition.ParseLine("IS F182 . 1 NORM 10 5 20 30"), 0);
  EXPECT_EQ(definition.m_code, "F182");
  EXPECT_EQ(definition.m_switch, '1');
  EXPECT_EQ(definition.m_kind, kLimitNorm);
  EXPECT_EQ(std::vector<double>({definition.m_ref, definition.m_low, definition.m_upper, definition.m_bad}),
            std::vector<double>({10, 5, 20, 30}));
}

TEST(FuzzyParseTest, ReadsCouplingLines) {
  struct Case {
    const char* line;
    int result;
  };
  // 202 to 204 concern the first code, 205 to 207 the second, in the same order: missing, longer
  // than four characters, or holding a character that is not allowed.
  const Case cases[] = {{"VK F182 ZE", 0},      {"", 201},           {"VK", 202},
                        {"VK F1822 ZE", 203},   {"VK f182 ZE", 204}, {"VK F182", 205},
                        {"VK F182 ZEZEZ", 206}, {"VK F182 Z-", 207}};
  for (const Case& c : cases) {
    CKDCouple couple;
    EXPECT_EQ(couple.ParseLine(c.line), c.result) << c.line;
  }
  CKDCouple couple;
  couple.ParseLine("VK F182 ZE");
  EXPECT_EQ(couple.m_code1, "F182");
  EXPECT_EQ(couple.m_code2, "ZE");
}

TEST(FuzzyTextTest, WritesIsLinesAndPresentations) {
  CKDFuzzy definition = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WriteEsserLine(f); }),
            "IS F182 . 1 NORM 10.00 5.00 20.00 30.00\r\n");
  CKDFuzzy rounded = MakeDefinition("F182", kLimitLimit, 12.345, 0.005, 0, 0);
  rounded.m_switch = '0';
  EXPECT_EQ(WrittenBy([&](COutFile& f) { rounded.WriteEsserLine(f); }), "IS F182 . 0 LIMIT 12.35 0.01 0.00 0.00\r\n");

  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WritePresentations(f); }), "");
  definition.m_noPresentations = 1;
  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WritePresentations(f); }),
            "\r\nPRESENTATIONS F182\r\nNONE\r\nEND PRESENTATIONS \r\n");
  definition.m_noPresentations = 0;
  // Blanks inside names and units are written as underscores, because blanks separate the fields
  // of the line.
  CKDPresentation per_day;
  per_day.SetName("per day");
  per_day.SetUnit("% E");
  per_day.m_last = 1;
  CKDPresentation nr;
  nr.m_fuzzyMode = kFuzzyModeNrFuzzy;
  nr.SetFormulas(nullptr, nullptr);
  CKDPresentation no;
  no.m_fuzzyMode = kFuzzyModeNoFuzzy;
  definition.m_presentations = {per_day, nr, no};
  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WritePresentations(f); }),
            "\r\nPRESENTATIONS F182\r\nNAME = per_day Y = X UNIT = %_E LAST\r\nNRFUZZY\r\nY = X NOFUZZY\r\n"
            "END PRESENTATIONS \r\n");
}

TEST(FuzzyTextTest, WritesTheTabbedLineForPeople) {
  CKDFuzzy definition = MakeDefinition("F182", kLimitLimit, 12.6, 5, 0, 0);
  definition.m_switch = '0';
  const char* unit = NutrientUnit("F182");
  const char* name = NutrientName("F182");
  const std::string tail = std::string("\t' ") + (unit ? unit : "") + " " + (name ? name : "") + "\r\n";
  // The second argument sets the significant digits: with 3, 12.6 stays 12.6; with 2 it becomes
  // 13, while 0.25 is unchanged. LIMIT and OFF appear only when they apply; NORM and a switch of 1
  // leave no word.
  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WriteText(f, 3); }),
            "IS F182\tREF = 12.6\tLOW = 5\tUPPER = 0\tBAD = 0\tLIMIT\tOFF" + tail);
  definition.m_count = 5;
  definition.m_fifth = 0.25;
  definition.m_kind = kLimitNorm;
  definition.m_switch = '1';
  EXPECT_EQ(WrittenBy([&](COutFile& f) { definition.WriteText(f, 2); }),
            "IS F182\tREF = 13\tLOW = 5\tUPPER = 0\tBAD = 0 NULL 0.25" + tail);
}

std::vector<BYTE> Bytes(const CByteBuffer& buffer) {
  return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

TEST(FuzzyBinaryTest, PresentationRecordsRoundTrip) {
  CByteBuffer buffer;
  CKDPresentation().WriteBinary(buffer);
  EXPECT_EQ(Bytes(buffer), (std::vector<BYTE>{3, 'X', 0, 64}));
  CKDPresentation read;
  // The record below has no name, so reading it must clear this one. The inverse formula Y is not
  // in the four bytes either and comes back as the default.
  read.SetName("alt");
  CBlockReader reader{buffer.GetData(), buffer.GetSize(), 0};
  ASSERT_TRUE(read.ReadBinary(reader));
  EXPECT_EQ(*read.m_forward, "X");
  EXPECT_EQ(*read.m_inverse, "Y");
  EXPECT_FALSE(read.m_name.has_value());
  EXPECT_EQ(reader.position, 4u);

  CKDFuzzy source = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  source.m_presentations[0].SetName("per day");
  source.m_presentations[0].m_fuzzyMode = kFuzzyModeNrFuzzy;
  source.m_presentations.emplace_back();
  source.m_presentations[1].m_last = 1;
  CByteBuffer block;
  source.SavePresentations(block);
  CKDFuzzy target = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  // Position 4 skips the nutrient code that opens the block; the number of presentations comes
  // next.
  CBlockReader block_reader{block.GetData(), block.GetSize(), 4};
  ASSERT_TRUE(target.LoadPresentations(block_reader));
  EXPECT_EQ(target.PresentationsEqual(source), TRUE);
  EXPECT_EQ(block_reader.Left(), 0u);
}

TEST(FuzzyBinaryTest, TruncatedPresentationBlocksAreRefused) {
  CKDFuzzy source = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
  source.m_presentations[0].SetName("per day");
  CByteBuffer block;
  source.SavePresentations(block);
  // Every shorter prefix that reaches past the code must fail. The target keeps its single unnamed
  // presentation, so records already read may not be handed over before the whole block has proved
  // complete.
  for (DWORD cut = 5; cut < block.GetSize(); ++cut) {
    CKDFuzzy target = MakeDefinition("F182", kLimitNorm, 10, 5, 20, 30);
    CBlockReader reader{block.GetData(), cut, 4};
    EXPECT_FALSE(target.LoadPresentations(reader)) << cut;
    EXPECT_LE(reader.position, static_cast<std::size_t>(cut));
    EXPECT_EQ(target.m_presentations.size(), 1u);
    EXPECT_FALSE(target.m_presentations[0].m_name.has_value());
  }
  // A count far beyond the block is refused before anything is read.
  const BYTE huge[] = {'F', '1', '8', '2', 0xFF, 0xFF, 0xFF, 0x7F, 64};
  CKDFuzzy target;
  // The count bytes FF FF FF 7F are 2147483647, low byte first, with a single byte behind them.
  CBlockReader reader{huge, sizeof huge, 4};
  EXPECT_FALSE(target.LoadPresentations(reader));
}

TEST(FuzzyBinaryTest, PresentationTextsAreBounded) {
  for (std::size_t length : {std::size_t(1024), std::size_t(1025), std::size_t(100000)}) {
    SCOPED_TRACE(length);
    CKDPresentation source;
    source.SetFormulas(std::string(length, 'X').c_str(), "Y");
    CByteBuffer buffer;
    source.WriteBinary(buffer);
    CKDPresentation read;
    CBlockReader reader{buffer.GetData(), buffer.GetSize(), 0};
    // The bound of 1024 characters acts on reading: a longer text can be set and written, but is
    // refused when it comes back.
    EXPECT_EQ(length <= 1024, read.ReadBinary(reader));
  }
}

// Fills 56 bytes: the lead value at 0, the code at 4, the switch at 12, the count at 14 and five
// doubles from 16 on. The block must be zeroed beforehand and reach at least to at + 56, since
// neither the end of the code nor the gaps are written. Casting to DWORD lets a negative lead
// shift as unsigned, so -2 becomes FE FF FF FF.
void PutRecord(std::vector<BYTE>& block, std::size_t at, LONG lead, const char* code, double ref) {
  for (int i = 0; i < 4; ++i) block[at + i] = BYTE(DWORD(lead) >> (8 * i));
  for (int i = 0; code[i]; ++i) block[at + 4 + i] = BYTE(code[i]);
  block[at + 12] = '1';
  block[at + 14] = 4;
  const double values[] = {ref, ref / 2, ref * 2, ref * 3, 0};
  for (int v = 0; v < 5; ++v) std::memcpy(&block[at + 16 + 8 * v], &values[v], 8);  // little-endian host
}

TEST(FuzzyBinaryTest, LoadsRecordsWith72And56ByteStrides) {
  std::vector<BYTE> wide(2 * 72, 0);
  PutRecord(wide, 0, 0, "F182", 10);
  PutRecord(wide, 72, 0, "ZE", 2000);
  CKDFuzzy definitions[2];
  // Load returns the bytes it consumed, 2 * 72 = 144 here and 2 * 56 = 112 for the narrow block.
  EXPECT_EQ(CKDFuzzy::Load(definitions, 2, wide.data(), wide.size()), 144u);
  EXPECT_EQ(definitions[0].m_code, "F182");
  EXPECT_EQ(definitions[1].m_code, "ZE");
  EXPECT_EQ(definitions[1].m_ref, 2000);
  EXPECT_EQ(definitions[1].Validate(), 0);

  std::vector<BYTE> narrow(2 * 56, 0);
  PutRecord(narrow, 0, 0, "F182", 10);
  PutRecord(narrow, 56, 0, "ZE", 2000);
  CKDFuzzy narrow_definitions[2];
  EXPECT_EQ(CKDFuzzy::Load(narrow_definitions, 2, narrow.data(), narrow.size()), 112u);
  EXPECT_EQ(narrow_definitions[1].m_code, "ZE");
  EXPECT_EQ(narrow_definitions[1].m_bad, 6000);

  CKDFuzzy untouched[2];
  // These 127 bytes are one short of the end of the second record's last double, and even the
  // complete first record is not taken over.
  EXPECT_EQ(CKDFuzzy::Load(untouched, 2, wide.data(), 72 + 55), 0u);  // truncated: nothing is read
  EXPECT_TRUE(untouched[0].m_code.IsEmpty());
  EXPECT_EQ(CKDFuzzy::Load(untouched, 1, narrow.data(), 55), 0u);
  EXPECT_EQ(CKDFuzzy::Load(untouched, 0, narrow.data(), narrow.size()), 0u);

  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  PutRecord(narrow, 0, -2, "F182", 10);
  // The lead value -2 in the first record makes the whole load return 0, although the second
  // record is still good.
  EXPECT_EQ(CKDFuzzy::Load(untouched, 2, narrow.data(), narrow.size()), 0u);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "CKDFuzzy::Load: Typ fffffffe not implemented yet!");
}

}  // namespace
