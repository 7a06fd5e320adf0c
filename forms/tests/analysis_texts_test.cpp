/*
 * Checks the texts, icons, column widths and letter choices of the result form as plain values,
 * without opening a window. Most tests walk a table of cases and compare exact strings, so a
 * changed blank, tab or line end shows up as a failure. Block supplies the owner of a result and
 * Rows its foods; BuildResultTexts turns the owner into captions and summary lines, which
 * BuildExportTable then combines with the rows. Umlauts are written as single-byte escapes, and
 * the expected strings depend on that encoding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ana_texts.h"
#include "brunok/planner.h"
#include "tamsil/tamsil.h"

namespace {

// The name, weight and height stay fixed while the type, days, persons and age vary, so a
// difference between two results comes from those arguments alone.
CommonBlock Block(char type, SHORT days, SHORT persons, SHORT age_months) {
  CommonBlock block;
  block.key.SetParts(type, "A0", "00000001", "0001");
  block.name = "Muster";
  block.days = days;
  block.persons = persons;
  block.age = age_months;
  block.weight = 61500;
  block.height = 168;
  block.value10 = 24500;
  return block;
}

// The second row leaves its variation and both portion texts empty on purpose: the transposed case
// needs a row without a variation to show that its cell is kept as an empty one.
std::vector<ResultRow> Rows() {
  std::vector<ResultRow> rows(2);
  rows[0].key.SetParts('B', "LS", "C100100", nullptr);
  rows[0].name = "Gerste";
  rows[0].amount = "100,0 g";
  rows[0].amount_portion = "1 Tasse";
  rows[0].variation = "+20,0 g";
  rows[0].target = "120,0 g";
  rows[0].portion = "1,2 Tassen";
  rows[1].key.SetParts('B', "LS", "C100200", nullptr);
  rows[1].name = "Quinoa";
  rows[1].amount = "50,0 g";
  rows[1].target = "40,0 g";
  return rows;
}

}  // namespace

TEST(AnalysisTexts, TheClientLineAndSummaryLinesCountDaysPersonsAndYears) {
  struct Case {
    SHORT days, persons, age;
    const char* period_tail;  // the client line's end
    const char* period_line;
    const char* persons_line;
    const char* age_line;
  };
  // The ages sit one month below a full year: 23 months give 1 Jahr and 35 give 2 Jahre, so months
  // are cut off and not rounded. The singular words belong to the value 1 only.
  const Case cases[] = {
      {1, 1, 23, "   Zeitraum: 1 Tag, 1 Person", "Zeitraum:\t1\tTag", "Anzahl Personen:\t1\tPerson", "Alter:\t1\tJahr"},
      {7, 2, 35, "   Zeitraum: 7 Tage, 2 Personen", "Zeitraum:\t7\tTage", "Anzahl Personen:\t2\tPersonen",
       "Alter:\t2\tJahre"},
  };
  for (const Case& c : cases) {
    const ResultTexts texts = BuildResultTexts(Block('C', c.days, c.persons, c.age), true, false, c.days, false);
    const std::string line = texts.client_line.str();
    SCOPED_TRACE(line);
    // A search that may start at position 0 only returns 0 exactly when the line begins with this
    // text; the line's end is compared separately below, which leaves the client's key in between
    // unchecked.
    EXPECT_EQ(0u, line.rfind("Analyse: Klient: ", 0));
    EXPECT_NE(std::string::npos, line.find(" Muster   Zeitraum"));
    EXPECT_EQ(c.period_tail, line.substr(line.size() - std::string(c.period_tail).size()));
    EXPECT_EQ(c.period_line, texts.summary[kPeriodLine].str());
    EXPECT_EQ(c.persons_line, texts.summary[kPersonsLine].str());
    EXPECT_EQ(c.age_line, texts.summary[kAgeLine].str());
    EXPECT_EQ("Ergebnis f\xFCr Verzehr von Klient", texts.caption.str());
  }
  // For type F the two flags choose the wording: false and true give the plan, true and false give
  // the food list. The first flag also decides between Optimierung and Analyse at the start of the
  // client line.
  const ResultTexts plan = BuildResultTexts(Block('F', 3, 20, 0), false, true, 3, false);
  EXPECT_EQ("Ergebnis f\xFCr GV-Plan", plan.caption.str());
  EXPECT_EQ(0u, plan.client_line.str().rfind("Optimierung: GV-Plan: ", 0));
  const ResultTexts list = BuildResultTexts(Block('F', 3, 20, 0), true, false, 3, false);
  EXPECT_EQ("Ergebnis f\xFCr GV-LM-Hilfsliste", list.caption.str());
  EXPECT_EQ(0u, list.client_line.str().rfind("Analyse: GV-LM-Hilfsliste: ", 0));
}

TEST(AnalysisTexts, OperatorAndCurveTexts) {
  struct Case {
    SHORT op, curve;
    const char* text;
  };
  // The numbers 2.5, 8 and 1.5 passed below are told apart by where they appear: operator 5 shows
  // the first as -2.50, operator 6 the second as 8.00, curve 4 the third as -1.50. An unknown
  // operator or curve, 9 here, leaves its side of the line break empty.
  const Case cases[] = {
      {0, 0, "[ Standard Operator (SW3-8,0) ]\n[ Standard Kurve (hyp.-para. kub.) ]"},
      {7, 1, "[ Standard Operator (SW3-8,0) ]\n[ Hyperbolisch-parabolisch ]"},
      {1, 2, "[ Harmonischer Minimumsoperator ]\n[ Parabolisch ]"},
      {5, 3, "[ LP Operator -2.50 ]\n[ Standard Kurve (hyp.-para. kub.) ]"},
      {6, 9, "[ Schweizer 3 Operator 8.00 ]\n"},
      {9, 4, "\n[ Hyperbolisch-parabolisch u. kubisch -1.50 ][ Standard Kurve (hyp.-para. kub.) ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, OperatorCurveText(c.op, c.curve, 2.5, 8, 1.5).str()) << c.op;
}

TEST(AnalysisTexts, MarkIconsFollowTheMarkValue) {
  struct Case {
    double value;
    bool kestil;
    int icon;
  };
  // Each limit belongs to the higher icon: 0.2 is already 2, 0.8 is 3 and 0.9 is 4. With the flag
  // set the values fit a scale ten times as large: 8.5 is judged like 0.85 and 1.9 like 0.19.
  const Case cases[] = {{0.1999, false, 1}, {0.2, false, 2}, {0.7999, false, 2}, {0.8, false, 3},
                        {0.8999, false, 3}, {0.9, false, 4}, {8.5, true, 3},     {1.9, true, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.icon, MarkIcon(c.value, c.kestil)) << c.value;
}

TEST(AnalysisTexts, TheCopiedTableFollowsTheOptions) {
  ResultTexts texts = BuildResultTexts(Block('C', 7, 1, 420), false, false, 7, false);
  // The marks are set by hand after the texts are built, so the expected table does not depend on
  // a calculation.
  texts.summary[kAnalysisMark] = "0,53";
  texts.summary[kOptimisationMark] = "0,61";
  texts.summary[kPortionChanges] = "1,50";
  texts.summary[kDietText] = "Standard";
  const std::vector<ResultRow> rows = Rows();
  struct Case {
    const char* what;
    bool analysis, horizontal;
    std::vector<bool> options;
    std::vector<int> columns;
    std::vector<int> selected;
    std::string text;
  };
  // Options are addressed by index. Without analysis there are 11, with 6 for the rating, 7 for
  // the portion changes and 10 for the headings; the analysis lists further down have 10, where an
  // index can mean something else.
  const std::vector<bool> none(11, false);
  std::vector<bool> headings = none;
  headings[10] = true;
  std::vector<bool> rating = none;
  rating[6] = rating[7] = true;
  // Rows come out in the order of the selection, not of the list: {1, 0} puts Quinoa first. In the
  // transposed case Quinoa has no variation, so that line ends with a tab and the columns stay
  // aligned.
  const Case cases[] = {
      {"no option: the table alone", false, false, none, {2, 33}, {1, 0}, "Quinoa\t50,0 g\r\nGerste\t100,0 g"},
      {"headings, each caption naming its content",
       false,
       false,
       headings,
       {36, 37},
       {0},
       "Sollmenge\tPortion Sollmenge\r\n120,0 g\t1,2 Tassen"},
      {"transposed: a line per column",
       false,
       true,
       headings,
       {2, 33, 35},
       {0, 1},
       "Bezeichnung\tGerste\tQuinoa\r\nIstmenge\t100,0 g\t50,0 g\r\nVariation\t+20,0 g\t"},
      {"rating and portion changes",
       false,
       false,
       rating,
       {2},
       {0},
       "Kestil-Wert:\t0,53\t0,61\r\nPortions \xC4nderungen pro Tag: \t\t1,50\r\n\r\nGerste"},
  };
  for (const Case& c : cases) {
    CopyTableOptions options{c.horizontal, c.options, c.columns};
    int lines = 0;
    EXPECT_EQ(c.text, BuildExportTable(c.selected, rows, options, c.analysis, 'C', texts, &lines).str()) << c.what;
    // The count is that of the selected foods, not of the text lines: the transposed case has
    // three lines and reports 2.
    EXPECT_EQ(static_cast<int>(c.selected.size()), lines) << c.what;
  }
  // The analysis has no portion changes: index 7 is its period.
  std::vector<bool> period(10, false);
  period[7] = true;
  EXPECT_EQ("Zeitraum:\t7\tTage\r\n\r\nGerste",
            BuildExportTable({0}, rows, {false, period, {2}}, true, 'C', texts).str());
  // The texts were built for a client, yet the table is asked for type F: the captions speak of a
  // plan because they follow the type argument, while key and name come from the texts.
  std::vector<bool> key(10, false);
  key[2] = key[3] = true;
  EXPECT_EQ(CString("Schl\xFCsselnummer des Plans\t") + texts.summary[kOwnerKeyText] +
                "\r\nName des Plans\tMuster\r\n\r\nGerste",
            BuildExportTable({0}, rows, {false, key, {2}}, true, 'F', texts));
}

TEST(AnalysisTexts, TheItemClipboardModeFollowsTheKindsOfKeys) {
  const auto keys = [](std::initializer_list<char> types) {
    std::vector<CFK> list;
    for (const char type : types) {
      CFK key;
      key.SetParts(type, "LS", "C100100", nullptr);
      list.push_back(key);
    }
    return list;
  };
  struct Case {
    std::vector<CFK> keys;
    LONG mode;
  };
  // Only a list made up entirely of R gives 1 and one of X gives 4. A mixture gives 6, and so does
  // a lone U.
  const Case cases[] = {{keys({'R'}), 1},      {keys({'R', 'R'}), 1}, {keys({'X'}), 4},
                        {keys({'B', 'R'}), 6}, {keys({'R', 'X'}), 6}, {keys({'U'}), 6}};
  for (const Case& c : cases) EXPECT_EQ(c.mode, ClipboardModeOf(c.keys));
}

TEST(AnalysisTexts, ThePrintedNameColumnIsAtLeastThreeTimesTheKeyColumn) {
  const int widths[] = {108, 200, 100, 100, 100, 100};
  // Page room beyond the others: the name column takes it.
  EXPECT_EQ(200 - 708 + 1200, PrintNameColumnWidth(widths, 6, 1200));
  // Too little room: three key columns.
  EXPECT_EQ(324, PrintNameColumnWidth(widths, 6, 700));
}

TEST(AnalysisTexts, TheLettersNeedWordOutsideThePlanStateAndTheShortOneGermanTexts) {
  // The long letter does not depend on the language, so a null language still shows it; the short
  // one needs GERMAN, and null counts as not German.
  struct Shown {
    bool word, plan_state;
    const char* language;
    bool long_letter, short_letter;
  } shown[] = {{true, false, "GERMAN", true, true},
               {true, false, "ENGLISH", true, false},
               {false, false, "GERMAN", false, false},
               {true, true, "GERMAN", false, false},
               {true, false, nullptr, true, false}};
  for (const Shown& c : shown) {
    const LetterButtons buttons = ShownLetterButtons(c.word, c.plan_state, c.language);
    EXPECT_EQ(c.long_letter, buttons.long_letter) << c.word << c.plan_state << (c.language ? c.language : "-");
    EXPECT_EQ(c.short_letter, buttons.short_letter) << c.word << c.plan_state << (c.language ? c.language : "-");
  }
  // A kind of 0 means no letter. The brief flag moves 8 to 14 for an analysis and 6 to 12
  // otherwise, but an English brief letter falls to 0 while the long one keeps its 8.
  struct Kind {
    bool analysis, brief, word;
    const char* language;
    LONG kind;
  } kinds[] = {{true, false, true, "GERMAN", 8},  {true, true, true, "GERMAN", 14}, {false, false, true, "GERMAN", 6},
               {false, true, true, "GERMAN", 12}, {true, true, true, "ENGLISH", 0}, {true, false, true, "ENGLISH", 8},
               {true, false, false, "GERMAN", 0}, {false, true, false, "GERMAN", 0}};
  for (const Kind& c : kinds)
    EXPECT_EQ(c.kind, LetterKind(c.analysis, c.brief, c.word, c.language))
        << c.analysis << c.brief << c.word << c.language;
}
