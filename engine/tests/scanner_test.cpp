// The formula scanner's names and packed ids, and the flat sports record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/formula_scanner.h"
#include "frame/library.h"
#include "sports/sports_record.h"

namespace {

// The scanner hands out its names as heap strings that the caller owns, so each is copied and then
// deleted. The scanner's own count goes to added, to be compared with the number of names.
std::vector<std::string> Names(const char* formula, int* added = nullptr) {
  CPointerArray names;
  const int n = ScanFormulaNames(formula, names);
  if (added) *added = n;
  std::vector<std::string> result;
  for (int i = 0; i < names.GetCount(); ++i) {
    result.push_back(static_cast<CString*>(names[i])->c_str());
    delete static_cast<CString*>(names[i]);
  }
  return result;
}

LONG Id(const char* code) { return PackNutrientId(code); }

// Names found before an error stay: 1.2.3 is no number, so F183 and KMD are kept and ZF is never
// reached. An unclosed parenthesis yields no names at all. Function names and TRUE or FALSE are
// not collected, names differing in case count as two, and two names without an operator between
// them are both taken.
TEST(FormulaScanner, NamesAreCollectedUntilTheFirstError) {
  const struct {
    const char* formula;
    std::vector<std::string> names;
  } kCases[] = {
      {"F183+F184+F205+F225+F226", {"F183", "F184", "F205", "F225", "F226"}},
      {"(F183+F184", {}},
      {"MAX(F183, 2*KMD)", {"F183", "KMD"}},
      {"kmd and KMD", {"kmd", "and", "KMD"}},
      {"F183+KMD*1.2.3+ZF", {"F183", "KMD"}},
      {"F_1", {"F"}},
      {"IF(ZE>1, TRUE, FALSE)+F1@a:b.c", {"ZE", "F1@a:b.c"}},
      {"-F183*-ZF^-ZE", {"F183", "ZF"}},
      {"F183 F184", {"F183", "F184"}},
  };
  for (const auto& c : kCases) {
    int added = -1;
    EXPECT_EQ(c.names, Names(c.formula, &added)) << c.formula;
    EXPECT_EQ(static_cast<int>(c.names.size()), added) << c.formula;
  }
}

TEST(FormulaScanner, SignsAreUnaryAfterOperatorsButNotAfterAPower) {
  struct Recorder : CFormulaScanner {
    Recorder() : CFormulaScanner(&names, nullptr) {}
    ~Recorder() override {
      for (int i = 0; i < names.GetCount(); ++i) delete static_cast<CString*>(names[i]);
    }
    // Position, code and error are carried from call to call. The loop ends at the end token or at
    // an error, and the token that raised the error is not recorded.
    std::vector<int> Tokens(const char* text) {
      std::vector<int> codes;
      int position = 0, code = 0, error = 0;
      CString token;
      while (GetNextToken(text, position, token, code, error) != kTokenEnd && !error) codes.push_back(code);
      return codes;
    }
    CPointerArray names;
  } recorder;
  EXPECT_EQ((std::vector<int>{kTokenUnaryMinus, kTokenName}), recorder.Tokens("-A"));
  EXPECT_EQ((std::vector<int>{kTokenName, kTokenMultiply, kTokenUnaryMinus, kTokenName}), recorder.Tokens("A*-B"));
  // After a power the minus is read as the binary operator. The tokens themselves come without
  // error, but the name scan above stops at such a sign, which is why ZE is missing there.
  EXPECT_EQ((std::vector<int>{kTokenName, kTokenPower, kTokenMinus, kTokenName}), recorder.Tokens("A^-B"));
  EXPECT_EQ((std::vector<int>{kTokenName, kTokenLessEqual, kTokenNumber, kTokenNotEqual, kTokenNumber,
                              kTokenGreaterEqual, kTokenName}),
            recorder.Tokens("A<=1<>2>=B"));
}

TEST(FormulaScanner, IdsAreSortedUniqueAndCutToFourCharacters) {
  CPointerArray ids;
  EXPECT_EQ(2, ScanFormulaIds("MAX(F183, 2*KMD)", ids));
  // The array is carried through all the calls, and the return value counts just the ids that were
  // new to it.
  EXPECT_EQ(0, ScanFormulaIds("MAX(F183, 2*KMD)", ids)) << "scanned again";
  EXPECT_EQ(0, ScanFormulaIds("F1834", ids)) << "the id of F183";
  // The sum holds whichever call is evaluated first: 2 + 0 or 1 + 1, less 1.
  EXPECT_EQ(1, ScanFormulaIds("ZZ+AAA", ids) + ScanFormulaIds("AAA", ids) - 1);
  std::vector<LONG> found;
  // The packed id itself is stored in the pointer slot, so it is cast back to a number and there
  // is nothing to delete.
  for (int i = 0; i < ids.GetCount(); ++i) found.push_back(static_cast<LONG>(reinterpret_cast<INT_PTR>(ids[i])));
  std::vector<LONG> sorted = found;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, found);
  EXPECT_EQ(4u, found.size());
  // ZZ has no third character, and that place weighs more than the first two, so ZZ sorts before
  // AAA.
  EXPECT_EQ(-1, CompareNutrientIds(Id("ZZ"), Id("AAA"))) << "the third character decides first";
  EXPECT_EQ(1, CompareNutrientIds(Id("F184"), Id("F183")));
  EXPECT_EQ(0, CompareNutrientIds(Id("KMD"), Id("KMD")));
}

TEST(SportsRecord, TextAndLevelListsFromTheDisplayEntry) {
  const std::string long_text(300, 'x'), long_name(200, 'n');
  // The three lists differ in length on purpose: two numbers, three first texts and one second
  // text make three text entries. Where a list is too short the number becomes -1 and the text
  // empty, and a null text is also stored as empty.
  const SportsLevelSource first{1, 2, 3.5, "km/h und mehr Text"}, third{4, 5, 0.25, "m/s"};
  SportsDisplayEntry entry;
  entry.id = 81001;
  entry.name = long_name.c_str();
  entry.numbers = {7, 8};
  entry.texts1 = {"Gehen", "Laufen", nullptr};
  entry.texts2 = {long_text.c_str()};
  entry.single = 1;
  entry.values[4] = 2.5;
  entry.levels = {&first, nullptr, &third};
  SportsDisplayRecord* record = NewSportsRecord(&entry);
  EXPECT_EQ(81001, record->m_id);
  EXPECT_EQ(std::string(127, 'n'), record->m_name) << "cut to its field";
  EXPECT_EQ(2.5, record->m_ranges[4]);
  ASSERT_EQ(3, record->m_texts.GetCount());
  const auto* t0 = static_cast<SportsTextEntry*>(record->m_texts[0]);
  const auto* t2 = static_cast<SportsTextEntry*>(record->m_texts[2]);
  EXPECT_EQ(7, t0->m_number);
  EXPECT_EQ(std::string(255, 'x'), t0->m_text2);
  EXPECT_EQ(-1, t2->m_number);
  EXPECT_STREQ("", t2->m_text1);
  EXPECT_STREQ("", static_cast<SportsTextEntry*>(record->m_texts[1])->m_text2);
  ASSERT_EQ(3, record->m_levels.GetCount());
  // A null level keeps its place, so the third level stays at index 2.
  EXPECT_EQ(nullptr, record->m_levels[1]);
  const auto* level = static_cast<SportsLevelEntry*>(record->m_levels[0]);
  EXPECT_EQ(2, level->m_word2);
  EXPECT_EQ(3.5, level->m_value);
  // Cut to 15 characters.
  EXPECT_STREQ("km/h und mehr T", level->m_text);
  EXPECT_EQ(0, record->m_activities.GetCount()) << "no activity links yet";
  DeleteSportsRecord(record);

  // A null entry still yields a record, with empty fields, and it has to be deleted like a filled
  // one.
  SportsDisplayRecord* empty = NewSportsRecord(nullptr);
  EXPECT_EQ(0, empty->m_id);
  EXPECT_STREQ("", empty->m_name);
  EXPECT_EQ(0, empty->m_texts.GetCount());
  DeleteSportsRecord(empty);
}

}  // namespace
