/*
 * Runs the planner in the test process on a fresh folder of hand-off files and compares the text
 * it returns with values worked out from a small food table. A test alters one of the files, plans
 * with chosen switches and reads the result by line and column. Its lines come in a fixed order:
 * error code, distance moved, mark before and after, then the nutrients, then the foods of the
 * menu. The indexes and columns below follow that layout and must change with it. The last test
 * goes through the built program and its start script instead.
 */
#include "planner/planner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dbf_writer.h"
#include "test_paths.h"
#include "win/process.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error. ChildOf relies on this for
// entries of /proc without a stat file. Binary mode keeps each CR LF as it stands in the file.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// complete on disk before a planner run reads it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A number right-aligned in a dBASE field of 10.
std::string N(double value) {
  // The width of 10 is a minimum: a longer number would push the later fields of its record out of
  // place. The largest number passed here, 20000.0, takes seven characters.
  char text[16];
  std::snprintf(text, sizeof text, "%10.1f", value);
  return text;
}

// Per 100 g, in the code table's units (mg; vitamin C in µg); a blank field is a missing value.
struct TableFood {
  const char* key;
  double ze, mna, f182, f183;
  // Kept as ready field text of ten characters, because a double could not express the blank of a
  // missing value.
  const char* vc;
};
const TableFood kTable[] = {
    {"B100000", 10000, 200, 1000, 500, "   50000.0"},
    {"B200000", 20000, 400, 2000, 0, "          "},
    {"B300000", 5000, 100, 0, 1000, "  100000.0"},
};

// The members are public because the lambdas of the error cases reach them through a Planner&,
// which protected access would refuse even inside a test of this fixture.
class Planner : public ::testing::Test {
 public:
  void SetUp() override {
    // The test's own name is part of the folder name, so tests run side by side do not share
    // files.
    folder_ = fs::path(::testing::TempDir()) /
              ("planner_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing first makes SetUp repeatable: the tests that loop over cases call it again to undo
    // the change of the case before.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The .BO files are expected results. They stay behind, so that a result found in the folder
    // can come from the run alone.
    for (const auto& file : fs::directory_iterator(fs::path(quillar_test::kFixtures)))
      if (file.is_regular_file() && file.path().extension() != ".BO")
        fs::copy_file(file.path(), folder_ / file.path().filename());
    std::vector<std::string> records;
    // The leading blank is dBASE's mark of a record that is not deleted. The values follow in the
    // order of the field list below; changing one order without the other would put numbers under
    // the wrong nutrient.
    for (const TableFood& food : kTable)
      records.push_back(std::string(" ") + food.key + N(food.ze) + N(food.mna) + N(food.f182) + N(food.f183) + food.vc);
    Write(folder_ / "BLSDAT.DBF", dbtest::DbfBytes({{"SBLS", 'C', 7},
                                                    {"ZE", 'N', 10},
                                                    {"MNA", 'N', 10},
                                                    {"F182", 'N', 10},
                                                    {"F183", 'N', 10},
                                                    {"VC", 'N', 10}},
                                                   records));
  }

  // Parses the switches as the program does, with the food table as the last word, and returns the
  // result text without writing ESSER.BO.
  std::string Run(const std::vector<std::string>& switches) {
    std::vector<std::string> words = switches;
    words.push_back((folder_ / "BLSDAT.DBF").string());
    planner::Options options;
    std::string message;
    // A refused switch is reported here, but the run goes on with whatever options were read.
    EXPECT_TRUE(planner::ParseArguments(words, options, message)) << message;
    return planner::Plan(folder_.string(), options);
  }

  // Changes the first match alone. The assertion matters when a fixture file is edited: without it
  // a case could run on unchanged input. It leaves this method, not the test that called it.
  void Replace(const char* file, const std::string& from, const std::string& to) {
    std::string text = Read(folder_ / file);
    const std::size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    Write(folder_ / file, text);
  }

  fs::path folder_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Cuts the last character of each line, which is the CR before the LF that getline took. For an
  // empty line size() - 1 wraps to npos and substr returns the empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
  return lines;
}

// Both columns count from 0 and belong to the field, so 3 to 7 are five characters. A line shorter
// than the start column throws.
std::string Field(const std::string& line, std::size_t from, std::size_t to) {
  std::string field = line.substr(from, to - from + 1);
  // In an all-blank field the search gives npos and everything is erased. The next search then
  // gives npos too, and npos + 1 is 0, which is harmless on an empty string.
  field.erase(0, field.find_first_not_of(' '));
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

TEST_F(Planner, AnalysisIsWorkedOutFromTheFoodTableTheLimitsAndTheCurves) {
  const std::string text = Run({"-a"});
  // The stored file holds every byte of the result to account; the checks below show where its
  // numbers come from.
  EXPECT_EQ(Read(fs::path(quillar_test::kFixtures) / "analysis.ESSER.BO"), text);
  EXPECT_EQ(text, Run({"-a"})) << "two runs give the same bytes";

  // Two days; the recipe is 100 g of B100000 and 300 g of B200000; the own food gives ZE 8 g, VC 20 mg.
  const double days = 2;
  // Content per 100 g of the recipe. For ZE: (100 x 10000 + 300 x 20000) / 400 = 17500.
  const auto recipe = [](double a, double b) { return (100 * a + 300 * b) / 400; };
  // Grams eaten over the whole plan times content per 100 g, shared among the days. For ZE: (100 x
  // 10000 + 50 x 5000 + 200 x 17500 + 100 x 8000) / 100 / 2 = 27750 mg.
  const auto intake = [&](double a, double c, double r, double own) {
    return (100 * a + 50 * c + 200 * r + 100 * own) / 100 / days;
  };
  const TableFood &a = kTable[0], &b = kTable[1], &c = kTable[2];
  const double ze = intake(a.ze, c.ze, recipe(a.ze, b.ze), 8000);
  const double mna = intake(a.mna, c.mna, recipe(a.mna, b.mna), 50);
  // The blank vitamin C of B200000 counts as 0 while its 300 g still dilute the recipe: 100 x
  // 50000 / 400 = 12500 per 100 g, and 72500 a day in all.
  const double vc = intake(50000, 100000, recipe(50000, 0), 20000);
  // A sum nutrient adds its two fields per food before the amounts are applied; it comes to 3025
  // mg a day.
  const double fll = intake(a.f182 + a.f183, c.f182 + c.f183, recipe(a.f182 + a.f183, b.f182 + b.f183), 300);
  struct Row {
    const char* code;
    char marker;
    double ref, intake;
    const char* unit;
    double rating;
  };
  // ZE: the shift asks REF 15000 within 17750..20000, so REF 17750 and the other limits 7250 lower;
  // 27750 is half-way from UPPER 22750 to BAD 32750: 0.5. MNA at its LIMIT's REF: 0.5. VC between REF
  // and UPPER: 1. FLL (F182+F183) at LOW: 0.5. ZK is off and rates nothing at 0 (NULL 0).
  const Row rows[] = {
      {"ZE", ' ', 17750, ze, "mg", 0.5},  {"MNA", '<', 500, mna, "mg", 0.5}, {"VC", ' ', 60000, vc, "myg", 1},
      {"FLL", ' ', 6000, fll, "mg", 0.5}, {"ZK", ' ', 250000, 0, "mg", 0},
  };
  const std::vector<std::string> lines = Lines(text);
  // Three head lines, five nutrients and four foods. The assertion stops the test before a missing
  // line is indexed.
  ASSERT_EQ(3u + 5u + 4u, lines.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const std::string& line = lines[3 + i];
    SCOPED_TRACE(line);
    // The length without the CR; it also keeps the fixed columns read below inside the line.
    ASSERT_EQ(75u, line.size());
    EXPECT_EQ(row.code, Field(line, 3, 7));
    EXPECT_EQ(row.marker, line[9]);
    char ref[32], value[32];
    std::snprintf(ref, sizeof ref, "%.3f%s", row.ref, row.unit);
    std::snprintf(value, sizeof value, "%.3f%s", row.intake, row.unit);
    EXPECT_EQ(ref, Field(line, 11, 22));
    EXPECT_EQ(value, Field(line, 24, 35));
    EXPECT_DOUBLE_EQ(row.rating, std::stod(Field(line, 41, 47)));
    EXPECT_EQ(value, Field(line, 50, 61)) << "an analysis repeats itself as the optimisation";
  }
  // The mark: the geometric mean of the minimum 0.5 and the harmonic mean 4 / 7.
  char mark[16];
  // The ratings 0.5, 0.5, 1 and 0.5 have the harmonic mean 4 / (2 + 2 + 1 + 2) = 4 / 7, so the
  // mark is the root of 0.5 x 4 / 7, about 0.5345. ZK is off and does not count among the four.
  std::snprintf(mark, sizeof mark, "%.4f", std::sqrt(0.5 * 4 / 7));
  EXPECT_EQ(mark, Field(lines[2], 3, 14));
  EXPECT_EQ(mark, Field(lines[2], 16, lines[2].size() - 1));
  // An analysis moves no amount, so its distance is 0.
  EXPECT_EQ("0.000", Field(lines[1], 3, 14));
  EXPECT_EQ("SP B300000       50.000       50.000", lines[9]);
}

TEST_F(Planner, EnergyFieldsKeepToTheCharactersTheResultReaderTakes) {
  // Energy in kJ (GJZB) and in kcal (GCZB): the reader scales a field by its unit's prefix alone and takes
  // no "c", "a" or "l", so a kcal value goes out with its prefix "k".
  Write(folder_ / "BLSDAT.DBF",
        dbtest::DbfBytes({{"SBLS", 'C', 7}, {"GJZB", 'N', 10}, {"GCZB", 'N', 10}},
                         {" B100000" + N(1321) + N(315.5), " B300000" + N(1374) + N(328.2), " B200000" + N(0) + N(0)}));
  Write(folder_ / "ESSER.ESS",
        "RE HISTORY G1\r\nIS GJZB . 1 NORM 8500 6000 12000 17000\r\nIS GCZB . 1 NORM 2000 1400 2800 4000\r\n");
  // The own food names GCZB alone, so it adds 100 to the kcal sum below and nothing to the kJ sum.
  Write(folder_ / "SPEISEN.EXT", "BLSE 2000000\r\nGCZB 100 kcal\r\n");
  const std::vector<std::string> lines = Lines(Run({"-a"}));
  ASSERT_EQ(3u + 2u + 4u, lines.size());
  // 100 g of B100000, 50 g of B300000, 200 g of the recipe (a quarter B100000) and 100 g own food, two days.
  const double gjzb = (1321 + 0.5 * 1374 + 2 * 1321 / 4.0) / 2, gczb = (315.5 + 0.5 * 328.2 + 2 * 315.5 / 4 + 100) / 2;
  struct Row {
    const char* code;
    std::string ref, intake;
  };
  char kj[32], kcal[32];
  std::snprintf(kj, sizeof kj, "%.3fkJ", gjzb);
  std::snprintf(kcal, sizeof kcal, "%.3fk", gczb);
  const Row rows[] = {{"GJZB", "8500.000kJ", kj}, {"GCZB", "2000.000k", kcal}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const std::string& line = lines[3 + i];
    SCOPED_TRACE(line);
    EXPECT_EQ(rows[i].code, Field(line, 3, 7));
    EXPECT_EQ(rows[i].ref, Field(line, 11, 22));
    EXPECT_EQ(rows[i].intake, Field(line, 24, 35));
    EXPECT_EQ(rows[i].intake, Field(line, 50, 61));
  }
}

TEST_F(Planner, TheSwitchesChooseHowTheRatingsJoin) {
  // The ratings switched on: 0.5, 0.5, 1, 0.5.
  struct Case {
    const char* word;
    double mark;
  };
  // Worked from the same four ratings. The -o2.00 case is the power mean with exponent -2: the
  // inverse squares are 4, 4, 1 and 4, their mean 3.25, the mark about 0.5547. The -e2.00 case
  // takes the root mean square of the distances to 1, about 0.4330, from 1. The -v3 case expects
  // the same mark as -j.
  const Case cases[] = {
      {"-j", std::sqrt(0.5 * 4 / 7)},
      {"-h", 4.0 / 7},
      {"-n", 0.5},
      {"-g", std::pow(0.125, 0.25)},
      {"-o2.00", std::pow((4 + 4 + 1 + 4) / 4.0, -0.5)},
      {"-e2.00", 1 - std::sqrt(3 * 0.25 / 4)},
      {"-v3", std::sqrt(0.5 * 4 / 7)},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(Run({c.word, "-a"}));
    ASSERT_LE(3u, lines.size()) << c.word;
    char mark[16];
    std::snprintf(mark, sizeof mark, "%.4f", c.mark);
    EXPECT_EQ(mark, Field(lines[2], 3, 14)) << c.word;
  }
  planner::Options options;
  std::string message;
  EXPECT_FALSE(planner::ParseArguments({"-x", "BLSDAT.DBF"}, options, message));
  EXPECT_EQ("Unbekannter Schalter -x", message);
  // A start slope without its end slope is refused; the next call gives both, joined by an
  // underscore.
  EXPECT_FALSE(planner::ParseArguments({"-ym1.50", "BLSDAT.DBF"}, options, message));
  ASSERT_TRUE(planner::ParseArguments({"-ym1.50_p2.00", "-q", "-b", "/x/BLSDAT.DBF"}, options, message));
  EXPECT_EQ(1, options.curve) << "the later curve switch holds";
  // The letter before each number carries its sign: m1.50 is read as -1.5 and p2.00 as 2.0. The
  // slopes stay although -q has taken over the curve.
  EXPECT_EQ(-1.5, options.start_slope);
  EXPECT_EQ(2.0, options.end_slope);
  EXPECT_TRUE(options.optimise);
  EXPECT_EQ("/x/BLSDAT.DBF", options.food_table);
}

TEST_F(Planner, ErrorsAreTheirLineAlone) {
  // The cases fall into groups by expected code: 1 for a file that cannot be used, 2 for a food or
  // recipe that is not found, 3 for content that is refused, 4 when no nutrient is left to rate.
  struct Case {
    const char* what;
    std::function<void(Planner&)> change;
    int code;
  };
  const Case cases[] = {
      {"no menu", [](Planner& p) { fs::remove(p.folder_ / "MENU.MEN"); }, 1},
      {"no menu plan", [](Planner& p) { fs::remove(p.folder_ / "MENPLAN.MPL"); }, 1},
      {"no eater file", [](Planner& p) { fs::remove(p.folder_ / "ESSER.ESS"); }, 1},
      {"no food table", [](Planner& p) { fs::remove(p.folder_ / "BLSDAT.DBF"); }, 1},
      {"a food table that is none", [](Planner& p) { Write(p.folder_ / "BLSDAT.DBF", "kein dBASE"); }, 1},
      {"a menu that is a folder",
       [](Planner& p) {
         // The file has to go first, because a folder cannot be created under a name that is
         // taken.
         fs::remove(p.folder_ / "MENU.MEN");
         fs::create_directory(p.folder_ / "MENU.MEN");
       },
       1},
      {"an unknown food", [](Planner& p) { p.Replace("MENU.MEN", "SP B300000", "SP B999999"); }, 2},
      {"an unknown ingredient", [](Planner& p) { p.Replace("REZEPT.REZ", "RK B200000", "RK B999999"); }, 2},
      {"a recipe without its file", [](Planner& p) { fs::remove(p.folder_ / "REZEPT.REZ"); }, 2},
      {"a bad amount", [](Planner& p) { p.Replace("MENU.MEN", "IST 100", "IST 1O0"); }, 3},
      {"an unknown menu tag", [](Planner& p) { p.Replace("MENU.MEN", "STEP 50", "SCHRITT 50"); }, 3},
      {"a limit that is no number", [](Planner& p) { p.Replace("ESSER.ESS", "500.00", "fuenf"); }, 3},
      {"an unknown kind", [](Planner& p) { p.Replace("ESSER.ESS", "MNA . 1 LIMIT", "MNA . 1 GRENZE"); }, 3},
      {"a short shift", [](Planner& p) { p.Replace("ESSER.ESS", "SH ZE 15000 17750 20000", "SH ZE 15000"); }, 3},
      {"an extension row before its block", [](Planner& p) { Write(p.folder_ / "SPEISEN.EXT", "ZE 8 g\r\n"); }, 3},
      {"a recipe in itself", [](Planner& p) { p.Replace("REZEPT.REZ", "RK B200000 300", "RK 0000000 300"); }, 3},
      {"a nutrient the code table does not know",
       [](Planner& p) { p.Replace("ESSER.ESS", "MNA . 1 LIMIT", "QQQ . 1 LIMIT"); }, 3},
      {"an own food's nutrient the code table does not know",
       [](Planner& p) { Write(p.folder_ / "SPEISEN.EXT", "BLSE 2000000\r\nQQQ 8 g\r\n"); }, 3},
      {"nothing switched on",
       [](Planner& p) {
         std::string text = Read(p.folder_ / "ESSER.ESS");
         // The loop ends because each replacement removes one match and creates none. Both texts
         // have five characters, so the columns of the file stay.
         for (std::size_t at; (at = text.find(" . 1 ")) != std::string::npos;) text.replace(at, 5, " . 0 ");
         Write(p.folder_ / "ESSER.ESS", text);
       },
       4},
  };
  for (const Case& c : cases) {
    // Each case starts from intact files again; otherwise the damage of earlier cases would add up
    // and hide which one set the code.
    SetUp();
    c.change(*this);
    char expected[32];
    std::snprintf(expected, sizeof expected, "ER %12d\r\n", c.code);
    // Compares the whole text, so one nutrient or food line after the error line would fail the
    // case.
    EXPECT_EQ(expected, Run({"-b"})) << c.what;
  }
}

// A recipe named under a long alias, and amounts that need more than the usual width, keep their line whole.
TEST_F(Planner, ALongAliasKeepsItsAmountsOnItsLine) {
  const std::string alias(60, 'R');
  Replace("REZEPT.REZ", "RZ 0000000", "RZ " + alias);
  Replace("MENU.MEN", "SP 0000000", "SP " + alias);
  // Fifteen digits are below 2 to the power of 53, so a double holds the amount exactly and .000
  // can be expected.
  Replace("MENU.MEN", "IST 200", "IST 123456789012345");
  bool found = false;
  for (const std::string& line : Lines(Run({"-a"})))
    if (line.rfind("SP " + alias, 0) == 0) {
      found = true;
      EXPECT_EQ("SP " + alias + " 123456789012345.000 123456789012345.000", line);
    }
  // Without this the test would pass when no line starts with the alias, since the comparison in
  // the loop would not run.
  EXPECT_TRUE(found);
}

// Recipe n holds recipe n+1, once or four times over; the deepest holds B100000. Ten recipes under the menu's
// own are ten levels, which are worked out (each recipe once), and eleven are refused. A recipe named four
// times over has the content of one named once.
TEST_F(Planner, NestingGoesTenDeepAndNoFurther) {
  std::string once;
  // The order matters: the pass with one naming fills the text that the pass with four is compared
  // with.
  for (const int namings : {1, 4}) {
    for (const int depth : {10, 11}) {
      SCOPED_TRACE(std::to_string(namings) + " namings, depth " + std::to_string(depth));
      SetUp();
      std::string recipes;
      for (int n = 0; n < depth; ++n) {
        char name[16], next[16];
        // Number 0 becomes 0000000, the name under which the fixture's menu asks for its recipe.
        std::snprintf(name, sizeof name, "%07d", n);
        std::snprintf(next, sizeof next, "%07d", n + 1);
        recipes += "RZ " + std::string(name) + " .\r\n";
        // Four namings take 25 g each, one takes 100 g, so the content is the same. Were each
        // naming worked out anew, ten levels would reach B100000 4^10 = 1048576 times.
        for (int k = 0; k < namings; ++k)
          recipes +=
              "RK " + std::string(n + 1 < depth ? next : "B100000") + " " + std::to_string(100 / namings) + " .\r\n";
      }
      Write(folder_ / "REZEPT.REZ", recipes);
      const std::string text = Run({"-a"});
      if (depth == 11) {
        EXPECT_EQ("ER            3\r\n", text);
        continue;
      }
      // The first 15 characters are the error line without its CR LF: two letters, a blank and a
      // number of width 12.
      EXPECT_EQ("ER            0", text.substr(0, 15));
      if (namings == 1)
        once = text;
      else
        EXPECT_EQ(once, text);
    }
  }
}

}  // namespace

namespace {

// One food of ZE 10000 mg per 100 g over two days, so x g give 50 x mg a day; ZE rates 1 from REF 7500
// to UPPER 10000 (150 g to 200 g), 0.5 at LOW 5000 and half-way to BAD 20000, 0 from BAD (400 g) on.
void OneFoodOneNutrient(const fs::path& folder, const std::string& limits, const std::string& ze = "") {
  // The limits go in as the last lines of the menu, so they belong to its one food. The result
  // then has five lines: three head lines, the nutrient and the food.
  Write(folder / "MENU.MEN", "ME 1 .\r\nSP B100000 0 .\r\n" + limits);
  Write(folder / "ESSER.ESS",
        "ES . 0\r\nIS ZE . 1 NORM " + (ze.empty() ? std::string("7500.00 5000.00 10000.00 20000.00") : ze) + "\r\n");
}

double Number(const std::string& line, std::size_t from, std::size_t to) { return std::stod(Field(line, from, to)); }

}  // namespace

TEST_F(Planner, OptimisationEndsAtTheBestAmountInStepsWithinItsLimits) {
  struct Case {
    const char* limits;
    double end, distance;
  };
  // The distance is the amount moved / unit / 2 days, and the unit is STEP unless HDS gives
  // another: from 350 to 200 is 150 / 50 / 2 = 1.5, with HDS 25 it is 3. A start below MIN is
  // first raised to it without counting: 0 becomes 120, and one step to 170 gives 0.5. With MAX
  // 120 the step to 150 is not allowed, so 100 stays.
  const Case cases[] = {
      {"IST 100\r\nSTEP 50\r\nMIN 50\r\nMAX 400\r\n", 150, 0.5},
      {"IST 350\r\nSTEP 50\r\n", 200, 1.5},
      {"IST 0\r\nSTEP 50\r\nMIN 120\r\n", 170, 0.5},
      {"IST 100\r\nSTEP 50\r\nMAX 120\r\n", 100, 0},
      {"IST 350\r\nSTEP 50\r\nHDS 25\r\n", 200, 3},
      {"IST 100\r\nSTEP 0\r\n", 100, 0},
  };
  for (const Case& c : cases) {
    OneFoodOneNutrient(folder_, c.limits);
    const std::vector<std::string> lines = Lines(Run({"-b"}));
    ASSERT_EQ(5u, lines.size()) << c.limits;
    // Columns 24 to 35 hold the amount at the end; columns 11 to 22 hold the one at the start.
    EXPECT_EQ(c.end, Number(lines[4], 24, 35)) << c.limits;
    EXPECT_EQ(c.distance, Number(lines[1], 3, 14)) << c.limits;
    EXPECT_LE(Number(lines[2], 3, 14), Number(lines[2], 16, lines[2].size() - 1)) << "the mark never falls";
  }
}

TEST_F(Planner, OptimisationOfTheFixtureKeepsItsBoundsAndNeverLowersTheMark) {
  const std::string text = Run({"-b"});
  EXPECT_EQ(text, Run({"-b"}));
  // The text above was taken before this change, so the checks on it further down still concern
  // the original limits.
  Replace("MENU.MEN", "MIN 25\r\nMAX 75", "MIN 0\r\nMAX 0");
  const std::vector<std::string> fixed = Lines(Run({"-b"}));
  ASSERT_EQ(12u, fixed.size());
  EXPECT_EQ("SP B300000       50.000        0.000", fixed[9]) << "a product fixed at 0 and 0 ends at 0";
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(12u, lines.size());
  EXPECT_LT(Number(lines[2], 3, 14), Number(lines[2], 16, lines[2].size() - 1));
  struct Food {
    double step, low, high, unit;
  };
  // In the order of the menu's lines. 0 and 100000 stand for foods whose amount has no closer
  // limits; the second food's unit of 12.5 is half its step, so each of its steps counts double.
  const Food foods[] = {{50, 0, 100000, 50}, {25, 25, 75, 12.5}, {100, 0, 100000, 100}, {50, 0, 100000, 50}};
  double distance = 0;
  for (std::size_t i = 0; i < std::size(foods); ++i) {
    const double from = Number(lines[8 + i], 11, 22), to = Number(lines[8 + i], 24, 35);
    EXPECT_GE(to, foods[i].low);
    EXPECT_LE(to, foods[i].high);
    // An amount may end only a whole number of steps from its start, which also holds for steps
    // downwards.
    const double steps = (to - from) / foods[i].step;
    EXPECT_EQ(std::round(steps), steps) << lines[8 + i];
    distance += std::fabs(to - from) / foods[i].unit / 2;
  }
  // The result prints three decimals, so half of the last one is the allowed difference.
  EXPECT_NEAR(distance, Number(lines[1], 3, 14), 0.0005);
}

TEST_F(Planner, TenThousandMovesBoundARun) {
  // Each 0.01 g adds 0.5 mg a day and still raises the rating on the way to LOW at 400 g.
  OneFoodOneNutrient(folder_, "IST 0\r\nSTEP 0.01\r\n", "30000.00 20000.00 40000.00 50000.00");
  const std::vector<std::string> lines = Lines(Run({"-b"}));
  ASSERT_EQ(5u, lines.size());
  EXPECT_NEAR(planner::kMostMoves * 0.01, Number(lines[4], 24, 35), 0.0005);
  EXPECT_NEAR(planner::kMostMoves / 2.0, Number(lines[1], 3, 14), 0.0005);
}

namespace {

// The child of the process, once it runs; 0 when none came up in ten seconds.
long ChildOf(long parent) {
  // A thousand rounds with a pause of 10 ms each make up the ten seconds.
  for (int wait = 0; wait < 1000; ++wait) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string stat = Read(entry.path() / "stat");
      // The program name stands in brackets and may itself contain blanks or brackets, so the
      // fields are counted from the last bracket: first the state, then the parent's number.
      const std::size_t end = stat.rfind(')');
      if (end == std::string::npos) continue;
      std::istringstream fields(stat.substr(end + 2));
      std::string state;
      long ppid = 0;
      fields >> state >> ppid;
      if (ppid == parent) return std::stol(entry.path().filename().string());
    }
    usleep(10000);
  }
  return 0;
}

}  // namespace

// The mark of the analysis as its result file gives it ("PW before").
double MarkOfResult(const std::string& result) {
  // The number starts at column 3, and atof stops at the blank after it, so the mark after the
  // optimisation is not read. An error result has no such line and gives -1.
  for (const std::string& line : Lines(result))
    if (line.rfind("PW", 0) == 0) return std::atof(line.c_str() + 3);
  return -1;
}

// A menu that varies foods gives its plots: each line's mark is the analysis of the menu with the foods at
// that amount; the other foods keep theirs. A menu without such lines gives none.
TEST_F(Planner, VariedFoodsGiveTheirPlotsOfTheMarkOverTheirAmounts) {
  planner::Options options;
  std::string message;
  ASSERT_TRUE(planner::ParseArguments({"-a", (folder_ / "BLSDAT.DBF").string()}, options, message)) << message;
  const planner::RunFiles plain = planner::PlanRun(folder_.string(), options);
  EXPECT_TRUE(plain.plot_2d.empty() && plain.plot_3d.empty());
  const std::string menu = Read(folder_ / "MENU.MEN");
  // The mark of the plain menu with the two foods' amounts given.
  const auto mark_at = [&](const char* first, const char* second) {
    std::string text = menu;
    text.replace(text.find("IST 100"), 7, std::string("IST ") + first);
    text.replace(text.find("IST 50"), 6, std::string("IST ") + second);
    Write(folder_ / "MENU.MEN", text);
    const double mark = MarkOfResult(planner::Plan(folder_.string(), options));
    Write(folder_ / "MENU.MEN", menu);
    return mark;
  };
  // These marks are taken before the V2 and V3 lines go into the menu, so they come from plain
  // analyses, independent of the plot code.
  const std::vector<std::pair<std::string, double>> along = {{"0", mark_at("0", "50")},
                                                             {"50", mark_at("50", "50")},
                                                             {"100", mark_at("100", "50")},
                                                             {"150", mark_at("150", "50")},
                                                             {"200", mark_at("200", "50")}};
  const double corner_mark = mark_at("150", "75.5");
  // V2 0 200 50 gives the five amounts 0, 50, 100, 150 and 200. The two V3 lines span 50 and 150
  // against 25.5 and 75.5, which makes four lines after the heading.
  Replace("MENU.MEN", "SP B100000 0 .\r\n", "SP B100000 0 .\r\nV2 0 200 50\r\nV3 50 150 100\r\n");
  Replace("MENU.MEN", "SP B300000 0 .\r\n", "SP B300000 0 .\r\nV3 25.5 75.5 0\r\n");
  const planner::RunFiles files = planner::PlanRun(folder_.string(), options);
  EXPECT_EQ(plain.result, files.result) << "the analysis itself stays";
  std::vector<std::string> lines = Lines(files.plot_2d);
  ASSERT_EQ(6u, lines.size()) << files.plot_2d;
  EXPECT_EQ("2D\tB100000", lines[0]);
  for (std::size_t i = 0; i < along.size(); ++i) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s\t%.4f", along[i].first.c_str(), along[i].second);
    EXPECT_EQ(expected, lines[i + 1]);
  }
  lines = Lines(files.plot_3d);
  ASSERT_EQ(5u, lines.size()) << files.plot_3d;
  EXPECT_EQ("3D\tB100000\tB300000", lines[0]);
  char corner[64];
  std::snprintf(corner, sizeof corner, "150\t75.5\t%.4f", corner_mark);
  EXPECT_EQ(corner, lines[4]) << "both ends of a range without a step";
  EXPECT_EQ(0u, lines[1].rfind("50\t25.5\t", 0)) << lines[1];

  // A range of a million amounts takes larger steps; the files are written beside ESSER.BO.
  Replace("MENU.MEN", "V2 0 200 50", "V2 0 1000000 1");
  const planner::RunFiles wide = planner::PlanRun(folder_.string(), options);
  lines = Lines(wide.plot_2d);
  // The heading and a thousand amounts, where a step of 1 would give 1000001. The last line must
  // still be the end of the range.
  ASSERT_EQ(1001u, lines.size());
  EXPECT_EQ(0u, lines.back().rfind("1e+06\t", 0)) << lines.back();
  ASSERT_TRUE(planner::WriteRunFiles(folder_.string(), wide));
  EXPECT_EQ(wide.plot_2d, Read(folder_ / "ESSER2D.DAT"));
  EXPECT_EQ(wide.plot_3d, Read(folder_ / "ESSER3D.DAT"));
  EXPECT_EQ(wide.result, Read(folder_ / "ESSER.BO"));
  // Removed by hand, so that a file found afterwards could come only from the call below.
  fs::remove(folder_ / "ESSER2D.DAT");
  ASSERT_TRUE(planner::WriteRunFiles(folder_.string(), plain));
  EXPECT_FALSE(fs::exists(folder_ / "ESSER2D.DAT")) << "no plot asked for, none written";
}

TEST_F(Planner, TheScriptRemovesTheSemaphoreOnlyWhenThePlannerEndedNormally) {
  // The built program is used here because the script's answer to a planner that dies can be
  // tested only with a real process.
  const fs::path program = fs::path(quillar_test::kBinDir) / "tarvolin";
  ASSERT_TRUE(planner::InstallInto(folder_.string(), "/nirgends/tarvolin") == false);
  ASSERT_TRUE(planner::InstallInto(folder_.string(), program.string()));
  EXPECT_EQ(program, fs::read_symlink(folder_ / "Tarvolin"));
  const auto start = [&] {
    return win::StartChild((folder_ / "VM_BAT.BAT").string(),
                           {"", folder_.string(), "-a", (folder_ / "BLSDAT.DBF").string()}, "/");
  };

  Write(folder_ / "QUILWAIT.TXT", "");
  long script = start();
  ASSERT_GT(script, 0);
  ASSERT_EQ(1, win::WaitForChild(script, 20000));
  EXPECT_FALSE(fs::exists(folder_ / "QUILWAIT.TXT")) << "the planner ended normally";
  // The planner writes into its current folder, so this result also shows that the script started
  // it in the right one.
  EXPECT_EQ(Read(fs::path(quillar_test::kFixtures) / "analysis.ESSER.BO"), Read(folder_ / "ESSER.BO"));
  EXPECT_FALSE(fs::exists(folder_ / "ESSER.BO.part"));

  // The planner waits on a menu file that nobody writes, and is killed.
  fs::remove(folder_ / "ESSER.BO");
  fs::remove(folder_ / "MENU.MEN");
  // Opening a named pipe for reading blocks until someone opens it for writing. That holds the
  // planner at its menu for as long as the test needs to find and kill it.
  ASSERT_EQ(0, mkfifo((folder_ / "MENU.MEN").c_str(), 0600));
  Write(folder_ / "QUILWAIT.TXT", "");
  script = start();
  ASSERT_GT(script, 0);
  const long planner = ChildOf(script);
  ASSERT_GT(planner, 0);
  // SIGKILL cannot be caught, so the planner has no chance to end with a code of its own.
  ASSERT_EQ(0, kill(static_cast<pid_t>(planner), SIGKILL));
  ASSERT_EQ(1, win::WaitForChild(script, 20000));
  EXPECT_TRUE(fs::exists(folder_ / "QUILWAIT.TXT")) << "left for the menu's watch";
  EXPECT_FALSE(fs::exists(folder_ / "ESSER.BO"));

  // A link is pointed at the program again; a program file in its place stays.
  fs::remove(folder_ / "Tarvolin");
  fs::create_symlink("/alt/tarvolin", folder_ / "Tarvolin");
  ASSERT_TRUE(planner::InstallInto(folder_.string(), program.string()));
  EXPECT_EQ(program, fs::read_symlink(folder_ / "Tarvolin"));
  // The link has to go before the write: a stream opened on it would follow it and overwrite the
  // built program.
  fs::remove(folder_ / "Tarvolin");
  Write(folder_ / "Tarvolin", "#!/bin/sh\n");
  ASSERT_TRUE(planner::InstallInto(folder_.string(), program.string()));
  EXPECT_FALSE(fs::is_symlink(folder_ / "Tarvolin"));
}
