/*
 * Checks the building blocks of letters: strings of markers, class letters, number reading,
 * salutations, body measures, conditions and the definitions text that ties them together. Most
 * tests run a table of inputs through one function and compare exact text, blanks and decimal
 * commas included. Two kinds of name and value lists recur: values feed the conditions, and blocks
 * receive the finished text. The fixture near the end keeps one of each and passes both to the
 * reader, so a definition can draw on what an earlier step stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/letter_lists.h"
#include "tamsil/tamsil.h"
#include "temporary_folder.h"
#include "win/profile.h"

namespace {

CString M(const char* name) { return MakeBlockMarker(name); }

// Joins the markers without a separator, so a comparison covers their order as well as their
// presence.
CString Chain(std::initializer_list<const char*> names) {
  CString chain;
  for (const char* name : names) chain += M(name);
  return chain;
}

// The order of the entries matters to the tests: where a name comes twice, the first one is
// expected to win.
LetterList Values(std::initializer_list<std::pair<const char*, const char*>> entries) {
  LetterList values;
  for (const auto& [name, value] : entries) values.Append(name, value);
  return values;
}

}  // namespace

TEST(LetterMarkers, EnumerationsNameCountEntriesAndTheirJoins) {
  // Two items open with the 9 marker, and the U join stands before the last entry. With three
  // items, as in the last check, a K join comes between the earlier ones. A count of 0 yields its
  // digit marker alone, without the closing P.
  EXPECT_EQ(Chain({"S9", "SEA", "SU", "SEB", "SP"}), MakeEnumerationMarkers("S", 2, {"A", "B"}));
  EXPECT_EQ(Chain({"S0"}), MakeEnumerationMarkers("S", 0, {}));
  EXPECT_EQ(Chain({"S1", "SEUZE", "SP"}), MakeEnumerationMarkers("S", 1, {"UZE"}));
  // Past the end of the items the last one stands in.
  EXPECT_EQ(Chain({"L9", "LEx", "LK", "LEx", "LU", "LEx", "LP"}), MakeEnumerationMarkers("L", 3, {"x"}));
}

TEST(LetterClasses, EvaluationBmiAndCountsFallIntoTheirLetters) {
  struct Case {
    CString got, expected;
  };
  // The upper BMI limits belong to N: 25 with true and 24 with false are still N, and a hundredth
  // more is O. CountClass gives A when both numbers agree, as for 3 of 3, but 0 of 0 and 1 of 1
  // agree too and must keep their digits, so those cases take precedence.
  const Case cases[] = {
      {KestilClass(9.7, true), "S"},   {KestilClass(9.5, true), "G"},   {KestilClass(0.85, false), "B"},
      {KestilClass(0.79, false), "U"}, {KestilClass(0.96, false), "S"}, {BmiClass(25, true), "N"},
      {BmiClass(25.01, true), "O"},    {BmiClass(24, false), "N"},      {BmiClass(24.01, false), "O"},
      {BmiClass(19.99, true), "U"},    {BmiClass(19, false), "N"},      {CountClass(0, 0), "0"},
      {CountClass(1, 1), "1"},         {CountClass(3, 3), "A"},         {CountClass(2, 3), "V"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(LetterNumbers, ADecimalCommaReadsLikeAPoint) {
  struct Case {
    const char* text;
    double gram, plain;
  };
  // A plain strtod would read "0x10" as 16 and "nan" as not a number; both must come out as 0
  // here. Text without a leading number is 0 as well, and a leading blank is skipped.
  const Case cases[] = {
      {"0,85", 0.85, 0.85}, {"0,8", 0.8, 0.8},    {"125 g", 125, 125}, {"12,5 g", 12.5, 12.5}, {"0 g", 0, 0},
      {"g", 0, 0},          {"-3.5", -3.5, -3.5}, {"0x10", 0, 0},      {"nan", 0, 0},          {" 60", 60, 60},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.gram, ParseGramAmount(c.text)) << c.text;
    EXPECT_DOUBLE_EQ(c.plain, ReadLetterNumber(c.text)) << c.text;
  }
  // The portion texts' number ends at a blank from the third character on.
  EXPECT_DOUBLE_EQ(2.5, ParseLeadingNumber("2,5 Scheiben"));
  // The blank after the 3 is only the second character, so it does not end the number's text by
  // the rule above; the result must still be 3, untouched by the 150 in brackets.
  EXPECT_DOUBLE_EQ(3, ParseLeadingNumber("3 Becher (150 g)"));
}

TEST(LetterSalutation, TheEndingFollowsTheSalutationOrTheSex) {
  struct Case {
    const char* anrede;
    SHORT sex;
    const char* expected;
  };
  // The expected text starts with the ending that completes "geehrt". A salutation beginning with
  // Herr or Frau outweighs the sex, and an empty one falls back on it. Other wording, even "herr"
  // in small letters, gives the plural form whatever the sex.
  const Case cases[] = {
      {"", 1, "er Herr"},
      {"", 0, "e Frau"},
      {"", 2, "e Damen und Herren"},
      {"Herr Dr.", 0, "er Herr Dr."},
      {"Frau Prof.", 1, "e Frau Prof."},
      {"Familie", 1, "e Damen und Herren"},
      {"herr", 1, "e Damen und Herren"},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.expected), MakeSalutation(c.anrede, c.sex)) << c.anrede;
}

TEST(LetterSalutation, TheWholeSalutationNamesThePersonOnlyWhenItCan) {
  struct Case {
    const char* anrede;
    SHORT sex;
    const char* surname;
    const char* expected;
  };
  // The surname follows only a Herr or Frau form. The plural form drops it, and an empty surname
  // turns even a known sex into the plural form.
  const Case cases[] = {
      {"", 0, "Muster", "Sehr geehrte Frau Muster"},
      {"", 1, "Muster", "Sehr geehrter Herr Muster"},
      {"Herr Dr.", 1, "Muster", "Sehr geehrter Herr Dr. Muster"},
      {"", 2, "Muster", "Sehr geehrte Damen und Herren"},
      {"Familie", 0, "Muster", "Sehr geehrte Damen und Herren"},
      {"", 0, "", "Sehr geehrte Damen und Herren"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CString(c.expected), MakeLetterSalutation(c.anrede, c.sex, c.surname)) << c.anrede << c.sex;
  // Letter definitions that set the block keep theirs.
  LetterList blocks;
  // The small initial letter is deliberate to the check: the block must be recognised whatever its
  // case, or a second one would be added and the count would be 2.
  blocks.Append("briefanrede", "Liebe Erika");
  LetterPerson person;
  person.surname = "Muster";
  AddLetterSalutation(blocks, person);
  ASSERT_EQ(1, blocks.Count());
  EXPECT_EQ("Liebe Erika", blocks.values[0].str());
}

TEST(LetterBodyBlocks, MeasuresNobodyTookStayBlank) {
  LetterPerson person;
  person.period = 7;
  LetterList blocks, values;
  AddPersonalBlocks(blocks, person);
  EXPECT_EQ("", blocks.values[blocks.Find("Groesse")].str());
  EXPECT_EQ("", blocks.values[blocks.Find("Gewicht")].str());
  // A height and weight of 0 mean not measured, so they must appear as empty text and not as "0".
  AddBodyValues(values, 0, 0, false);
  for (const char* name : {"GROESSE", "GEWICHT", "SOLLGWICHT"})
    EXPECT_EQ("", values.values[values.Find(name)].str()) << name;
  // The lower BMI limit does not depend on any measure, so it is filled in even here. It agrees
  // with BmiClass, where 19 with false is still N.
  EXPECT_EQ("19,0", values.values[values.Find("BMI_MIN")].str());
}

TEST(LetterBodyBlocks, MissingMeasuresGiveTheirDefaults) {
  struct Case {
    double height, weight;
    SHORT sex;
    const char* fk;
    std::vector<std::pair<std::string, std::string>> defaults;
  };
  // Each default is written only for the measure that is 0, weight before height. The text is
  // compared exactly, so the blank in " 60" counts.
  const Case cases[] = {
      {1.8, 80, 1, "FK0", {}},
      {0, 80, 1, "FKGW", {{"DEFGROESSE", "174"}}},
      {1.8, 0, 0, "FKKG", {{"DEFGEWICHT", " 60"}}},
      {0, 0, 0, "FKUK", {{"DEFGEWICHT", " 60"}, {"DEFGROESSE", "165"}}},
      {0, 0, 1, "FKUK", {{"DEFGEWICHT", "73"}, {"DEFGROESSE", "174"}}},
  };
  for (const Case& c : cases) {
    LetterPerson person;
    person.height = c.height;
    person.weight = c.weight;
    person.sex = c.sex;
    LetterList blocks, values;
    AddBodyBlocks(blocks, values, person, LetterBmi(person));
    ASSERT_EQ(3, blocks.Count());
    EXPECT_EQ(M(c.fk), blocks.values[2]) << c.fk;
    // The first value is there in every case, so the defaults start at index 1. The exact size
    // also proves that a known measure gets no default.
    ASSERT_EQ(1 + c.defaults.size(), values.names.size()) << c.fk;
    for (std::size_t i = 0; i < c.defaults.size(); ++i) {
      EXPECT_EQ(c.defaults[i].first, values.names[i + 1].str());
      EXPECT_EQ(c.defaults[i].second, values.values[i + 1].str());
    }
  }
  LetterPerson nobody;
  // Without measures there is nothing to divide, so a fixed 20.0 is expected.
  EXPECT_DOUBLE_EQ(20.0, LetterBmi(nobody));
}

TEST(LetterConditions, OperatorsCompareVariablesAndNumbers) {
  // GANZA is listed twice in different case. The lookup ignores case and takes the first, 3, which
  // is why "ganza > 3" is false; the 9 would make it true.
  const LetterList values =
      Values({{"GANZA", "3"}, {"PWA", "0,85"}, {"THRESHOLD", "0,8"}, {"ganza", "9"}, {"LOW", "0,79"}});
  struct Case {
    const char* condition;
    bool expected;
  };
  // The order of the operator's characters does not matter: "=<" acts as "<=", and "><" as "<>".
  // An unknown name counts as 0, so "XYZ = 0" holds. Variables may carry a decimal comma while the
  // condition uses a point.
  const Case cases[] = {
      {"GANZA > 2", true},       {"ganza > 3", false},       {"GANZA = 3", true},         {"GANZA == 3", true},
      {"GANZA <> 3", false},     {"GANZA # 4", true},        {"GANZA >< 4", true},        {"GANZA <= 3", true},
      {"GANZA =< 2", false},     {"GANZA => 3", true},       {"GANZA < 3", false},        {"GANZA", true},
      {"GANZA <=> 1", true},     {"PWA >= THRESHOLD", true}, {"LOW >= THRESHOLD", false}, {"THRESHOLD >= 1", false},
      {"THRESHOLD > 0.7", true}, {"XYZ = 0", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, EvaluateLetterCondition(c.condition, values)) << c.condition;
}

class LetterDefinitions : public ::testing::Test {
 protected:
  // Binary mode keeps CR and LF as given, since the line ends are part of what is tested. The
  // stream is a temporary, so the file is written and closed before the reader opens it. Both
  // lists carry over from one call to the next within a test.
  LONG Read(const std::string& text) {
    const std::filesystem::path path = quillar_test::TemporaryFolder() / "letter_definitions.txt";
    std::ofstream(path, std::ios::binary) << text;
    return ReadLetterDefinitionsFrom(path.c_str(), blocks_, values_);
  }
  CString Block(const char* name) const {
    const int i = blocks_.Find(name);
    return i < 0 ? CString("<none>") : blocks_.values[i];
  }
  LetterList blocks_, values_;
};

TEST_F(LetterDefinitions, TheChosenBranchNamesABlockOrIsTheText) {
  struct Case {
    const char* ganza;
    bool block_a;
    const char* expected;
  };
  // With GANZA at 3 the first branch is A, which gives the block's value if A exists and the bare
  // letter if not. At 2 the comparison fails and B, which names no block, is taken as text.
  const Case cases[] = {{"3", true, "value of A"}, {"3", false, "A"}, {"2", false, "B"}, {"2", true, "B"}};
  for (const Case& c : cases) {
    // Each case starts afresh, or block A from the first case would still be found in the second.
    blocks_ = {};
    values_ = Values({{"GANZA", c.ganza}});
    if (c.block_a) blocks_.Append("A", "value of A");
    ASSERT_EQ(0, Read(" X @ GANZA > 2 ? A : B \r\n"));
    EXPECT_EQ(CString(c.expected), Block("X")) << c.ganza << c.block_a;
  }
}

TEST_F(LetterDefinitions, NamesAloneEmptyTheirBlocksWhateverTheCase) {
  blocks_.Append("LEBNEU", "@ <LEBN9>");
  blocks_.Append("Kept", "kept");
  blocks_.Append("Cleared", "old");
  values_ = Values({{"GANZA", "0"}});
  // Lines end at CR; an LF after it, a line of blanks and a last line without CR are no trouble.
  ASSERT_EQ(0, Read("lebneu\r\n   \rNEW\rCleared@GANZA>1?Then\rCopy?GANZA:kept\rLast::x:y"));
  EXPECT_EQ(CString(""), Block("LEBNEU"));
  EXPECT_EQ(CString(""), Block("NEW"));
  EXPECT_EQ(CString(""), Block("Cleared")) << "a false condition without an else";
  EXPECT_EQ(CString("kept"), Block("Copy")) << "another block's value, copied";
  EXPECT_EQ(CString("y"), Block("Last"));
  // The three blocks present at the start are changed in place or kept; NEW, Copy and Last are
  // added, and the line of blanks adds none.
  EXPECT_EQ(6, blocks_.Count());
}

TEST_F(LetterDefinitions, ALongLineGoesOnAsTheNextAndNoFileIsNoDefinitions) {
  // The first 255 characters form a line of their own, a name alone, and the rest is read as
  // "Z@go?y". The condition "go" has no operator and names no variable, yet it holds and gives y.
  ASSERT_EQ(0, Read(std::string(255, 'Y') + "Z@go?y\r"));
  EXPECT_EQ(CString(""), Block(std::string(255, 'Y').c_str()));
  EXPECT_EQ(CString("y"), Block("Z"));
  LetterList before = blocks_;
  // A missing file returns 0, the same as a successful read, and must leave the blocks already
  // there.
  EXPECT_EQ(0, ReadLetterDefinitionsFrom("/nonexistent/K1DEF.TXT", blocks_, values_));
  EXPECT_EQ(before.names, blocks_.names);
}
