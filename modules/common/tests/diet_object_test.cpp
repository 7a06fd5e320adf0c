/*
 * Feeds definition lines straight to CDietObject::ParseLine, without the preprocessor, and checks
 * the objects, person sections, atoms, indicators, presentation sets and tables that result. The
 * Parse helper plays the loading loop: it numbers the lines, moves each completed object to a list
 * and goes on with the successor ParseLine hands out. DefParseState lives through all lines and
 * holds what belongs to the module rather than to one object. Messages are caught by a recording
 * sink, so a test can also prove that nothing was reported.
 */
#include "modules/common/diet_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "test_folder.h"
#include "win/interaction.h"

namespace {

// Lines parsed one after another from line number 1, as the module's loading loop hands them over.
struct Parse {
  // The sink is in force only while the constructor runs; the recorded boxes stay readable
  // afterwards. Whatever ParseLine throws leaves the constructor, so lines that abandon the parse
  // are tested without this helper.
  explicit Parse(std::initializer_list<const char*> lines) {
    win::ScopedInteractionSink scope(sink);
    LONG number = 0;
    for (const char* line : lines) {
      std::unique_ptr<CDietObject> next;
      // A result of 1 means the line completed the open object, and next then holds the empty
      // object that takes the following lines. The finished one must be moved away before next
      // takes its place.
      if (open->ParseLine(state, ++number, line, next) == 1) {
        done.push_back(std::move(open));
        open = std::move(next);
      }
    }
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : sink.boxes()) texts.push_back(box.text.str());
    return texts;
  }
  // The object last completed, or the one still open if no End has closed any. Many tests leave
  // out the final End and look at the open object.
  CDietObject& Last() { return done.empty() ? *open : *done.back(); }
  SubObject& Sub(std::size_t index = 0) { return *Last().m_subObjects.at(index); }

  win::RecordingSink sink;
  DefParseState state;
  std::unique_ptr<CDietObject> open = std::make_unique<CDietObject>();
  std::vector<std::unique_ptr<CDietObject>> done;
};

// Each atom as code/target/operation/text/line with a space behind it, the last one included. The
// atom test counts these spaces to get the number of atoms.
std::string Atoms(const SubObject& sub) {
  std::string text;
  for (const auto& atom : sub.m_atoms)
    text += atom->m_code.str() + "/" + std::to_string(atom->m_target) + "/" + std::to_string(atom->m_operation) + "/" +
            atom->m_text.str() + "/" + std::to_string(atom->m_line) + " ";
  return text;
}

TEST(DietObjectParser, AGroupBlockBuildsOneObjectWithDefaults) {
  // Ages are kept in months and the activity level in hundredths, so the defaults checked below
  // mean 0 to 999 years (999 * 12 = 11988) and a level of 1.4.
  Parse p{"Group 12", "End"};
  ASSERT_EQ(p.done.size(), 1u);
  const CDietObject& group = *p.done[0];
  EXPECT_EQ(group.m_displayName, "Group 12");
  EXPECT_EQ(group.m_condition, "TRUE");
  EXPECT_EQ(group.m_sort, 2147482623);
  EXPECT_EQ(group.m_helpId, -1);
  EXPECT_EQ(group.m_header, 1);
  EXPECT_EQ(group.m_modifier, 0);
  ASSERT_EQ(group.m_subObjects.size(), 1u);
  const SubObject& sub = *group.m_subObjects[0];
  EXPECT_EQ(sub.m_sex, kSexUnisex);
  EXPECT_EQ(sub.m_ageFrom, 0);
  EXPECT_EQ(sub.m_ageTo, 11988);
  EXPECT_EQ(sub.m_pal, 140);
  EXPECT_TRUE(p.open->m_subObjects.empty()) << "the next object starts empty";
  EXPECT_EQ(p.state.sub_object, DefParseState::kNone);

  // The number is above the signed 32-bit range and must come through unchanged in the name. The
  // condition keeps its double space, while its keyword is accepted in lower case.
  Parse modifier{"Modifier 4000000000", "if AGE > 18  AND SEX = 1", "Sort 7", "Help 33", "Type 2"};
  EXPECT_EQ(modifier.Last().m_displayName, "Modifier 4000000000");
  EXPECT_EQ(modifier.Last().m_condition, "AGE > 18  AND SEX = 1");
  EXPECT_EQ(modifier.Last().m_sort, 7);
  EXPECT_EQ(modifier.Last().m_helpId, 33);
  EXPECT_EQ(modifier.Last().m_type, 2);
}

TEST(DietObjectParser, RepeatedAttributesStartPersonSections) {
  // An attribute the current section already has opens a new section, so the second, third and
  // fourth Sex lines do. The first section ends at 24 * 12 + 11 = 299 months, and the next one,
  // having no MinAge, starts at 300. The wrong sex still opens its section and is reported once.
  Parse p{"Group 1", "Sex MALE", "MinAge 19", "MaxAge 24 J", "PAL 1,6", "Sex FEMALE", "Name GERMAN Frauen_ab_25",
          "Sex GV",  "Sex ALIEN"};
  ASSERT_EQ(p.Last().m_subObjects.size(), 4u);
  EXPECT_EQ(p.Sub(0).m_sex, kSexMale);
  EXPECT_EQ(p.Sub(0).m_ageFrom, 228);
  EXPECT_EQ(p.Sub(0).m_ageTo, 299);
  EXPECT_EQ(p.Sub(0).m_pal, 160);
  EXPECT_EQ(p.Sub(1).m_sex, kSexFemale);
  EXPECT_EQ(p.Sub(1).m_ageFrom, 300);
  EXPECT_EQ(p.Sub(1).m_name, "Frauen ab 25");
  EXPECT_EQ(p.Sub(2).m_ageFrom, 0) << "after a section without an upper age";
  EXPECT_EQ(p.Sub(2).m_sex, kSexGV);
  EXPECT_EQ(p.Sub(3).m_sex, kSexUnisex) << "a wrong sex keeps the section's";
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"Fehler beim Geschlecht: ALIEN"});
}

TEST(DietObjectParser, AgesAndActivityLevelsConvert) {
  struct Case {
    const char* number;
    const char* unit;
    int min_age;
    int max_age;
  };
  // Without a unit both limits are the plain 12 months a year. With J the upper limit runs to the
  // end of that year, 24 giving 288 + 11 = 299, except that 0 stays 0. A unit beginning with M
  // takes the number as months, and text that is no number gives 0.
  const Case ages[] = {{"24", "", 288, 288},  {"0", "J", 0, 0},   {"6", "M", 6, 6},
                       {"24", "J", 288, 299}, {"2", "mon", 2, 2}, {"x", "", 0, 0}};
  for (const Case& c : ages) {
    EXPECT_EQ(ParseMinAge(c.number, c.unit), c.min_age) << c.number << " " << c.unit;
    EXPECT_EQ(ParseMaxAge(c.number, c.unit), c.max_age) << c.number << " " << c.unit;
  }
  // Comma and point both separate decimals. Digits after the second are cut, not rounded, so 1.755
  // gives 175, and the zero in 1.05 counts, giving 105 and not 150.
  const std::pair<const char*, int> pals[] = {{"", 140},      {"1.4", 140}, {"1,6", 160}, {"1,75", 175},
                                              {"1.755", 175}, {"2", 200},   {"1.05", 105}};
  for (const auto& [text, pal] : pals) EXPECT_EQ(ParsePal(text), pal) << text;
  // Three different attributes, in whatever order, fill one section, because none of them is
  // repeated.
  Parse p{"Group 1", "PAL", "MaxAge 24", "MinAge 6 M"};
  EXPECT_EQ(p.Sub().m_pal, 140);
  EXPECT_EQ(p.Sub().m_ageTo, 288);
  EXPECT_EQ(p.Sub().m_ageFrom, 6);
}

TEST(DietObjectParser, ExcludeSetAndResetLinesSetBits) {
  // Number n sets bit (n - 1) modulo 32: 3 gives 4, and 33 wraps round to bit 0. 0 wraps to the
  // top bit, and a missing number counts as 0. Lines of the same kind add up, so Exclude ends as
  // 0x80000000 | 4.
  Parse p{"Group 1", "Exclude 3", "Exclude", "Set 1", "Reset 33", "Reset 0"};
  EXPECT_EQ(p.Last().m_exclude, 0x80000004u);
  EXPECT_EQ(p.Last().m_set, 1u);
  EXPECT_EQ(p.Last().m_reset, 0x80000001u);
}

TEST(DietObjectParser, IndicatorGroupsHoldAtMostTenIndicators) {
  // The GERMAN line comes before any indicator and so names the group. Its first word is the name,
  // with underscores turned to spaces and OEM bytes to ANSI ones; the second word is the short
  // text.
  Parse p{"Group 1", "Indicator_Group GEW",
          "GERMAN Gewicht_und_Gr\x94\xE1"
          "e Gew.",
          "Indicator I1"};
  const std::vector<std::string> more = {"I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9", "I10"};
  // IA is the tenth indicator and IB the eleventh. IB is dropped without a message and leaves no
  // current indicator, so the Value line, number 14, finds nothing to apply to and is reported as
  // an unknown token.
  Parse full{"Group 1",      "Indicator_Group GEW", "Indicator I1", "Indicator I2", "Indicator I3",
             "Indicator I4", "Indicator I5",        "Indicator I6", "Indicator I7", "Indicator I8",
             "Indicator I9", "Indicator IA",        "Indicator IB", "Value 5"};
  const CIndikatorGruppe& group = *full.Last().m_indicators->m_groups.at(0);
  EXPECT_EQ(group.m_indicators.size(), 10u);
  EXPECT_EQ(full.Last().m_currentIndicator, nullptr);
  EXPECT_EQ(full.Last().m_type, 1);
  EXPECT_EQ(full.Messages(), std::vector<std::string>{"Unbekanntes Token: \nin Zeile: 14\nToken: Value"});

  const CIndikatorGruppe& named = *p.Last().m_indicators->m_groups.at(0);
  EXPECT_EQ(named.m_name,
            "Gewicht und Gr\xF6\xDF"
            "e")
      << "OEM text";
  EXPECT_EQ(named.m_secondText, "Gew.");
}

TEST(DietObjectParser, NamingLinesNameObjectsAndIndicators) {
  // A naming line goes to the innermost thing open: the object first, later the indicator. The
  // three End lines close the indicator, the same indicator opened again, and the indicator group,
  // so the object itself stays open.
  Parse p{"Group 1",
          "GERMAN Normalgewicht_\x84lter",
          "Indicator_Group BMI",
          "Indicator BMI",
          "ENGLISH Body_mass_index",
          "GERMAN Body_mass_index kg/m2",
          "Value BMI",
          "Fuzzy BMIX",
          "Min 10",
          "Max 40",
          "Time 7",
          "IS 0100 = 5",
          "Let FAKTOR = 2",
          "End",
          "Indicator BMI",
          "End",
          "End"};
  const CDietObject& object = p.Last();
  EXPECT_EQ(object.m_displayName, "Normalgewicht \xE4lter") << "umlauts converted";
  // The second Indicator line with the same code goes on with the existing entry: name, limits and
  // time stay, and only the value kind starts over.
  const CIndikator& bmi = *object.m_indicators->m_indicatorsByCode.at("BMI");
  // The name is filled up with dots to 98 characters, here 15 of text and 83 dots.
  EXPECT_EQ(bmi.m_name.str(), "Body mass index" + std::string(83, '.'));
  EXPECT_EQ(bmi.m_unit, "kg/m2");
  EXPECT_EQ(bmi.m_valueKind, 0) << "set again by the second Indicator line";
  EXPECT_EQ(bmi.m_fuzzyCode, "BMIX");
  EXPECT_EQ(bmi.m_min, 10);
  EXPECT_EQ(bmi.m_max, 40);
  EXPECT_EQ(bmi.m_defaultTime, 7);
  EXPECT_TRUE(p.Sub().m_atoms.empty()) << "IS lines are no atom lines inside an indicator";
  // A Let line inside an indicator still stores its variable on the object.
  EXPECT_EQ(object.m_variables.at("FAKTOR"), "2");
  EXPECT_TRUE(p.done.empty()) << "the End lines closed the indicators and the group";
  EXPECT_TRUE(p.Messages().empty());
}

TEST(DietObjectParser, PresentationSetsAndTablesGoToTheModuleLists) {
  // Sets and tables are kept by name, and a later one of the same name replaces the earlier in its
  // old place, so ENERGIE stays in front of FETT. The End Presentations after the tables closes
  // nothing and is passed over without a message.
  Parse p{"Presentations ENERGIE",
          "GERMAN = Energie Unit = none NOFUZZY",
          "ENGLISH = Energy GERMAN kJ Unit kJ Y = X*4.184 Last NONE 1",
          "End Presentations",
          "Presentations FETT",
          "End Presentations",
          "Presentations ENERGIE",
          "GERMAN Brennwert",
          "End Presentations",
          "Table ALTER FROM",
          "0 1",
          "18 2",
          "End Table",
          "Table ALTER",
          "End Table",
          "End Presentations",
          "Group 1",
          "End"};
  ASSERT_EQ(p.state.presentation_sets.size(), 2u);
  const CPresentationSet& energy = *p.state.presentation_sets[0];
  EXPECT_EQ(energy.m_name, "ENERGIE");
  ASSERT_EQ(energy.m_entries.size(), 1u) << "the later set took the place of the first";
  EXPECT_EQ(*energy.m_entries[0].m_name, "Brennwert");
  EXPECT_EQ(p.state.presentation_sets[1]->m_name, "FETT");

  // The equals sign after a keyword is optional. Unit none counts as a unit given but empty, and
  // an entry without Y keeps the identity X. Where a line has both an English and a German name,
  // the German one is used here.
  Parse first{"Presentations ENERGIE", "GERMAN = Energie Unit = none NOFUZZY",
              "ENGLISH = Energy GERMAN kJ Unit kJ Y = X*4.184 Last NONE 1", "NAME = pro_Tag Y = X*1000 UNIT = mg LAST",
              "End Presentations"};
  const CPresentationSet& set = *first.state.presentation_sets.at(0);
  const CKDPresentation& energie = set.m_entries.at(0);
  EXPECT_EQ(*energie.m_name, "Energie");
  EXPECT_EQ(energie.m_hasUnit, 1);
  EXPECT_EQ(*energie.m_unit, "");
  EXPECT_EQ(energie.m_fuzzyMode, kFuzzyModeNoFuzzy);
  EXPECT_EQ(*energie.m_forward, "X");
  const CKDPresentation& kilojoule = set.m_entries.at(1);
  EXPECT_EQ(*kilojoule.m_name, "kJ");
  EXPECT_EQ(kilojoule.m_sortKey, 1u);
  EXPECT_EQ(*kilojoule.m_forward, "X*4.184");
  EXPECT_EQ(*kilojoule.m_inverse, "");
  EXPECT_EQ(kilojoule.m_last, 1);
  EXPECT_EQ(set.m_none, 1);
  // The fuzzy text form, as a profile saved as a block writes it, names without a language.
  const CKDPresentation& per_day = set.m_entries.at(2);
  EXPECT_EQ(*per_day.m_name, "pro Tag");
  EXPECT_EQ(*per_day.m_forward, "X*1000");
  EXPECT_EQ(*per_day.m_unit, "mg");
  EXPECT_EQ(per_day.m_last, 1);

  ASSERT_EQ(p.state.tables.size(), 1u);
  EXPECT_EQ(p.state.tables[0]->GetMode(), kValueTableTill) << "the later table replaced the first";
  // Presentation and table lines complete no object; only the Group and End pair does.
  ASSERT_EQ(p.done.size(), 1u);
  EXPECT_TRUE(p.Messages().empty());
}

TEST(DietObjectParser, UnknownLinesAndMisplacedEndsAreReported) {
  // Let needs an equals sign, so the second line counts as unknown. The line in a language not
  // supported passes silently, which makes four messages for five lines.
  Parse p{"Foo 1", "Let X 2", "SWEDISH Namn", "Indicator_Group", "Indicator"};
  EXPECT_EQ(p.Messages(),
            (std::vector<std::string>{
                "Unbekanntes Token: \nin Zeile: 1\nToken: Foo", "Unbekanntes Token: \nin Zeile: 2\nToken: Let",
                "Fehler: Indikatorgruppe ohne Bezeichnung", "Fehler: Indikator ohne Bezeichnung"}));
  // The misplaced end is reported once and does no lasting harm: the group after it still
  // completes.
  Parse end{"Table T", "End", "End Table", "Group 1", "End"};
  EXPECT_EQ(end.Messages(), std::vector<std::string>{"Fehler: Ende ohne Gruppe oder Indikator"});
  EXPECT_EQ(end.done.size(), 1u);
}

TEST(DietObjectParser, AtomLinesBuildAtomsAndShiftEntries) {
  struct Case {
    const char* line;
    std::string atoms;
  };
  // Every code is combined with every target, codes outermost, so two codes and LOW UPPER give
  // four atoms. A second operator for the same target replaces the first, leaving 2 and 3 of "= 5
  // + 3", while a new target keeps the operation and takes its own value. Codes are cut to four
  // characters. Codes without a target or value store nothing.
  const Case cases[] = {
      {"IS 0100 0200 LOW UPPER * 1.1", "0100/1/4/1.1/3 0100/2/4/1.1/3 0200/1/4/1.1/3 0200/2/4/1.1/3 "},
      {"IS 0100 = 50", "0100/4/1/50/3 "},
      {"IS 0100 0200", ""},
      {"IS @BMI OFF", "@BMI/14/0//0 "},
      {"IS 0100 REF 50", "0100/0/0/50/3 "},
      {"IS 0100 REF = 5 + 3", "0100/0/2/3/3 "},
      {"IS 0100 REF = 5 UPPER 7", "0100/0/1/5/3 0100/2/1/7/3 "},
      {"is 01000 low scale F182:REF*2 ' comment", "0100/1/6/F182:REF*2/3 "},
      {"VK 0100 0200", "0100/0/9/0200/0 "},
      {"VK 0100", "0100/0/10//0 "},
      {"IS", ""},
      {"SH", ""},
  };
  for (const Case& c : cases) {
    // The case's line is the third one, hence the 3 at the end of atoms that record their line.
    Parse p{"Group 1", "Sex MALE", c.line};
    EXPECT_EQ(Atoms(p.Sub()), c.atoms) << c.line;
    // The state holds the index of the last atom added: four atoms give 3, and a line that adds
    // none leaves kNone.
    EXPECT_EQ(p.state.atom,
              c.atoms.empty() ? DefParseState::kNone : std::count(c.atoms.begin(), c.atoms.end(), ' ') - 1)
        << c.line;
  }
  // Only codes that begin with @ are counted, whether switched on or off.
  Parse at{"Group 1", "IS @BMI OFF", "IS @X ON", "IS 0100 ON"};
  EXPECT_EQ(at.Last().m_atCount, 2);

  // The bare SH 0100 takes that code's entry out again. SH 0200 A adds no second entry and leaves
  // the fourth text D as it was.
  Parse shifts{"Group 1", "SH 0100 A B", "SH 0200 A B C D", "SH 0100", "SH 0200 A"};
  ASSERT_EQ(shifts.Sub().m_shifts.size(), 1u);
  const CShiftEntry& entry = *shifts.Sub().m_shifts[0];
  EXPECT_EQ(entry.m_code, "0200");
  EXPECT_EQ(entry.m_texts[3], "D");
}

TEST(DietObjectParser, ASectionLineBeforeTheHeaderAbandonsTheParse) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  DefParseState state;
  CDietObject object;
  std::unique_ptr<CDietObject> next;
  // No Group line came before, so there is no person section. A line with codes only has nothing
  // to store and returns 0; the first line that needs a section shows a box and throws.
  EXPECT_EQ(object.ParseLine(state, 3, "IS 0100 0200", next), 0) << "codes only store nothing";
  EXPECT_THROW(object.ParseLine(state, 4, "IS 0100 = 5", next), CUserException);
  EXPECT_THROW(object.ParseLine(state, 5, "Sex MALE", next), CUserException);
  // Two boxes for three lines: each throwing line reports itself, and the harmless first line does
  // not.
  ASSERT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(sink.boxes()[0].text, "SubObject::Error, object begin end mismatch, Line No.: 4");
}

TEST(DietObjectParser, HeadlessParsingTracesInsteadOfShowingBoxes) {
  EnterDefinitionFolder();
  const std::string trace = std::filesystem::current_path() / "trace.txt";
  // The path is absolute, so the trace lands in the test's folder whatever the working directory
  // is when it is written.
  setenv("QUILLAR_TRACE", trace.c_str(), 1);
  win::SetHeadless(true);
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  DefParseState state;
  CDietObject object;
  std::unique_ptr<CDietObject> next;
  object.ParseLine(state, 7, "Foo 1", next);
  // Headless mode changes only where the message goes; the exception still ends the parse.
  EXPECT_THROW(object.ParseLine(state, 8, "Sex MALE", next), CUserException);
  // Switched back before the checks, so that later tests in the same process get their boxes
  // again.
  win::SetHeadless(false);
  EXPECT_TRUE(sink.boxes().empty());
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Line breaks of the message become spaces to keep one trace line per message. The text already
  // has a space before its first break, hence the two spaces after "Token:".
  EXPECT_EQ(traced,
            "BASIS.GMO: Unbekanntes Token:  in Zeile: 7 Token: Foo\n"
            "BASIS.GMO: SubObject::Error, object begin end mismatch, Line No.: 8\n");
}

}  // namespace
