// The Nuvessa variants of a stored client on the branded line's test module: the preparations, the runs
// through a planner that hands back fixed results and through the installed planner stand-in, and the
// result lists and texts.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "brunok/results.h"
#include "consumption_fixture.h"
#include "planner/planner.h"

namespace engine_host {
namespace {

// Reads the file byte for byte; binary mode keeps the CRLF line ends, so a fixture compares
// exactly with the text the library returns. A file that cannot be opened gives an empty string.
std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kFixtureFolder(quillar_test::kFixtures);

// Group 30000 "Linie" with 30010 "Normal" and the line's modifiers 500320 and 501994, which the switch
// replaces by 41014 and 502994 for an optimisation without Nuvessa.
const std::vector<LONG> kBranded{30010, 500320, 501994};
const std::vector<LONG> kReplaced{30010, 41014, 502994};

class NuvessaVariants : public EngineHost {
 protected:
  void SetUp() override {
    EngineHost::SetUp();
    InstallFoodTable();
    key_ = StoreClient(1.75, 68.4, 35 * 12, kSexFemale);
    ASSERT_EQ(1, ORVENAL(Lib(), KZAddClientFromDBToMem)(&key_));
    // The same client goes by two names: the interface calls take this number, while the storage
    // helpers Stored and Eat take the key.
    id_ = std::atoi(key_.GetIdentTrimmed().c_str());
    ASSERT_EQ(1, ORVENAL(Lib(), KZSelectGroupForCD)(id_, 30000));
    for (LONG diet : kBranded) ASSERT_EQ(1, ORVENAL(Lib(), KZSelectDietForCDGroup)(id_, diet));
    // Checks the starting point, order included, because the tests compare the whole selection and
    // not just its members.
    ASSERT_EQ(kBranded, Chosen());
    Eat(key_, {{Food("C100100"), 100}, {Food("C100200"), 50}, {Food("C100300"), 20}});
    // The planner's working folder. FixedPlanner puts its fixtures and script here, and the menu
    // file a run writes for the planner is read back from here.
    opt_ = AliasFolder(":OPT:");
    ASSERT_TRUE(planner::InstallInto(opt_.string(), (fs::path(quillar_test::kBinDir) / "tarvolin").string()));
  }
  void Modules() override {
    // The folder is emptied before the link is made, so the branded line is the one diet module in
    // it.
    const fs::path folder = AliasFolder(":GMO:");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / "test_diet_branded.n32", folder / "line.n32");
  }

  // A planner that hands back the first fixture, then the second on every later run (before it, "exit 3"
  // makes one that fails).
  void FixedPlanner(const std::string& before = "") {
    // Overwriting lets one test call this twice, as the failed-run test does.
    for (const char* name : {"variant_first.BO", "variant_second.BO"})
      fs::copy_file(kFixtureFolder / name, opt_ / name, fs::copy_options::overwrite_existing);
    // The marker file is the script's memory between runs, since each run is a new process.
    // Removing it makes the next run hand back the first fixture again.
    fs::remove(opt_ / "ran");
    // The text in before runs ahead of the copy. "rm -f ran" clears the marker, so each run gets
    // the first fixture; "exit 3" ends the script before this run writes an ESSER.BO.
    ReplacePlanner(
        opt_,
        before +
            "if [ -f ran ]; then cp variant_second.BO ESSER.BO; else cp variant_first.BO ESSER.BO; touch ran; fi\n");
  }

  // Reads the selection back through the interface in its own order. The outputs not wanted are
  // passed as null, and a position that yields no code would show up as 0.
  std::vector<LONG> Chosen() {
    std::vector<LONG> codes;
    for (LONG i = 0; i < ORVENAL(Lib(), KZGMOGetClientNumberDietsSelect)(id_); ++i) {
      LONG code = 0;
      ORVENAL(Lib(), KZGMOGetClientDietSelectAt)(id_, i, nullptr, &code, nullptr, nullptr, nullptr);
      codes.push_back(code);
    }
    return codes;
  }

  std::string NutrientText(LONG id) {
    CString text;
    // The count returned by the call lands in last_count_, which FoodstuffText also writes. A
    // check of last_count_ therefore belongs directly after the text it is meant for.
    last_count_ = ORVENAL(Lib(), KZZeigeStoffErgebnis)(id, &text);
    return text.c_str();
  }
  std::string FoodstuffText(LONG id) {
    CString text;
    last_count_ = ORVENAL(Lib(), KZZeigeLMErgebnis)(id, &text);
    return text.c_str();
  }

  // Gives the key texts in list order. A null list and an empty list both come back as an empty
  // vector, so a test that must tell them apart looks at the pointer itself.
  std::vector<std::string> FoodCodes() {
    std::vector<std::string> codes;
    const CPointerArray* foods = ORVENAL(Lib(), KZGetFoodstuffResult)(id_);
    for (int i = 0; foods && i < foods->GetCount(); ++i)
      codes.push_back(static_cast<const FoodstuffResultLine*>(foods->GetAt(i))->key.GetKeyText().c_str());
    return codes;
  }

  CFK key_;
  LONG id_ = -1;
  // Starts at -1, a value none of the expected counts has, so a count that was not fetched cannot
  // pass as 0.
  LONG last_count_ = -1;
  fs::path opt_;
};

// The cases run one after another on the same client, and each starts from the selection the one
// before it left. Their order matters: the third shows that the switch works again after a switch
// back, and the fourth starts from the replaced diets, so it has something to restore.
TEST_F(NuvessaVariants, APreparationSwitchesTheBrandedDiets) {
  const struct {
    decltype(&KZOhneNuvessa) prepare;
    std::vector<LONG> chosen;
    const char* what;
  } kCases[] = {
      {ORVENAL(Lib(), KZOhneNuvessa), kReplaced, "without Nuvessa: the line's replacements"},
      {ORVENAL(Lib(), KZMitNuvessa), kBranded, "with Nuvessa: the line's modifiers back"},
      {ORVENAL(Lib(), KZOhneNuvessa), kReplaced, "without again"},
      {ORVENAL(Lib(), KZMitNuvessaOnly), kBranded, "with Nuvessa only"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(1, c.prepare(id_)) << c.what;
    EXPECT_EQ(c.chosen, Chosen()) << c.what;
    // Compares the stored record with the client in memory, so a preparation that changed just one
    // of the two would fail here.
    EXPECT_EQ(Stored(key_).Diet, CString(ORVENAL(Lib(), KZGetClientFP)(id_)->m_selection)) << c.what;
  }
  EXPECT_EQ(0, ORVENAL(Lib(), KZOhneNuvessa)(id_ + 1)) << "an unknown client";
  // Creates a second client straight from person data. The check that its m_eater is null makes
  // sure the 0 from KZMitNuvessa below comes from the missing profile and not from an unknown id.
  const LONG other = ORVENAL(Lib(), KZGetGroupsForCDAndCreateNewClient)(420, 0, 165, 60000, nullptr);
  ASSERT_GE(other, 0);
  EXPECT_EQ(nullptr, ORVENAL(Lib(), KZGetClientFP)(other)->m_eater);
  EXPECT_EQ(0, ORVENAL(Lib(), KZMitNuvessa)(other)) << "a client without eater profile";
}

TEST_F(NuvessaVariants, EachVariantLeavesTheClientAsItsPreparationMadeIt) {
  // Clearing the marker at the start of every run gives all runs in this test the first fixture,
  // however many came before. That is why the same single food is expected in each case.
  FixedPlanner("rm -f ran\n");
  const struct {
    decltype(&KZOhneNuvessaOpt) variant;
    std::vector<LONG> chosen;
    const char* what;
  } kCases[] = {
      {ORVENAL(Lib(), KZOhneNuvessaOpt), kBranded, "optimised without, left prepared with Nuvessa"},
      {ORVENAL(Lib(), KZMitNuvessaOpt), kBranded, "with Nuvessa"},
      {ORVENAL(Lib(), KZMitNuvessaOnlyOpt), kBranded, "with Nuvessa only"},
  };
  for (const auto& c : kCases) {
    // Starting at -1 shows that the variant really wrote its result: a value left alone would fail
    // the check for more than 0.
    double first = -1, second = -1;
    EXPECT_EQ(0, c.variant(id_, &first, &second)) << c.what;
    EXPECT_EQ(c.chosen, Chosen()) << c.what;
    EXPECT_GT(first, 0.0) << c.what;
    EXPECT_EQ((std::vector<std::string>{"B LS C100100"}), FoodCodes()) << c.what << ": the zero foods removed";
  }
  // The combined variant runs the planner twice and fills two pairs: the first two values from the
  // run without Nuvessa, the last two from the run with it.
  double values[4] = {-1, -1, -1, -1};
  EXPECT_EQ(0, ORVENAL(Lib(), KZOhneMitNuvessaOpt)(id_, &values[0], &values[1], &values[2], &values[3]));
  EXPECT_EQ(kBranded, Chosen()) << "the second run is the one with Nuvessa";
}

TEST_F(NuvessaVariants, TheResultTextsOfOneVariant) {
  FixedPlanner();
  double first = -1, second = -1;
  // The first run after FixedPlanner reads variant_first.BO, whose two figures are 0.625 and
  // 0.812.
  ASSERT_EQ(0, ORVENAL(Lib(), KZMitNuvessaOpt)(id_, &first, &second));
  EXPECT_DOUBLE_EQ(0.625, first);
  EXPECT_DOUBLE_EQ(0.812, second);

  // Water in l, ml and µl, energy given in kJ in kcal.
  EXPECT_EQ(FileText(kFixtureFolder / "variant_nutrients.txt"), NutrientText(id_));
  EXPECT_EQ(3, last_count_);
  EXPECT_EQ(FileText(kFixtureFolder / "variant_foodstuffs.txt"), FoodstuffText(id_));
  EXPECT_EQ(1, last_count_);
  // The list keeps the order of the text, so the water line checked below is element 0.
  const CPointerArray* nutrients = ORVENAL(Lib(), KZGetNutrientResult)(id_);
  ASSERT_NE(nullptr, nutrients);
  ASSERT_EQ(3, nutrients->GetCount());
  const auto& water = *static_cast<const NutrientResultLine*>(nutrients->GetAt(0));
  EXPECT_STREQ("ZW", water.code);
  EXPECT_DOUBLE_EQ(1500000, water.valueA) << "the numbers stay in the nutrient's unit";

  auto* length = ORVENAL(Lib(), KZLenZeigeNutErgebnisBPtr);
  auto* hand_out = ORVENAL(Lib(), KZZeigeNutErgebnisBPtr);
  // The length counts the characters without a terminating null, just as std::string::size does.
  EXPECT_EQ(static_cast<LONG>(NutrientText(id_).size()), length(id_));
  const char* text = nullptr;
  LONG size = -1;
  EXPECT_EQ(3, hand_out(id_, &text, &size));
  // Copied before the second call, because that call replaces the client's text and the first
  // pointer must not be read afterwards.
  const std::string kept(text, static_cast<std::size_t>(size));
  const char* again = nullptr;
  EXPECT_EQ(3, hand_out(id_, &again, &size));
  EXPECT_EQ(kept, std::string(again, static_cast<std::size_t>(size))) << "a second call hands out an equal text";
  // The pointer handed out is the client's own m_nutrientResultText. A caller does not own it and
  // has to copy the text if it is needed past the next call.
  EXPECT_EQ(again, ORVENAL(Lib(), KZGetClientFP)(id_)->m_nutrientResultText) << "the client keeps only the new copy";
  EXPECT_EQ(NutrientText(id_), kept);
  EXPECT_EQ(1, ORVENAL(Lib(), KZZeigeLMErgebnisBPtr)(id_, &text, &size));
  EXPECT_EQ(FoodstuffText(id_), std::string(text, static_cast<std::size_t>(size)));
  EXPECT_EQ(static_cast<LONG>(FoodstuffText(id_).size()), ORVENAL(Lib(), KZLenZeigeLMErgebnisBPtr)(id_));
}

TEST_F(NuvessaVariants, BothVariantsInOneListDropTheZeroFoodsAfterTheSecondReading) {
  // Without a prefix the marker survives between the two runs, so the run without Nuvessa reads
  // variant_first.BO and the run with it reads variant_second.BO.
  FixedPlanner();
  double values[4] = {-1, -1, -1, -1};
  ASSERT_EQ(0, ORVENAL(Lib(), KZOhneMitNuvessaOpt)(id_, &values[0], &values[1], &values[2], &values[3]));
  EXPECT_DOUBLE_EQ(0.625, values[0]);
  EXPECT_DOUBLE_EQ(0.812, values[1]);
  EXPECT_DOUBLE_EQ(0.5, values[2]);
  EXPECT_DOUBLE_EQ(0.7, values[3]);
  // C100300 is still 0 after the first reading. Dropping zero foods at that point would lose the
  // line its second amount belongs to.
  EXPECT_EQ((std::vector<std::string>{"B LS C100100", "B LS C100300"}), FoodCodes())
      << "C100300, nothing in the first run, has an amount in the second; C100200 has none in either";
  EXPECT_EQ(FileText(kFixtureFolder / "variant_both_nutrients.txt"), NutrientText(id_));
  EXPECT_EQ(FileText(kFixtureFolder / "variant_both_foodstuffs.txt"), FoodstuffText(id_));
}

TEST_F(NuvessaVariants, WithoutResultOrClientTheTextsSaySo) {
  // The id here is an offset to id_: 0 is the known client, which has no result yet, and 1 gives a
  // number no client has.
  const struct {
    LONG id;
    const char* text;
  } kCases[] = {{0, "Das Ergebnis ist leer"}, {1, "Kein Klient"}};
  for (const auto& c : kCases) {
    const LONG id = id_ + c.id;
    EXPECT_EQ(c.text, NutrientText(id));
    EXPECT_EQ(0, last_count_);
    EXPECT_EQ(c.text, FoodstuffText(id));
    EXPECT_EQ(0, last_count_);
    EXPECT_EQ(static_cast<LONG>(std::strlen(c.text)), ORVENAL(Lib(), KZLenZeigeNutErgebnisBPtr)(id));
    EXPECT_EQ(static_cast<LONG>(std::strlen(c.text)), ORVENAL(Lib(), KZLenZeigeLMErgebnisBPtr)(id));
    EXPECT_EQ(nullptr, ORVENAL(Lib(), KZGetNutrientResult)(id));
    EXPECT_EQ(nullptr, ORVENAL(Lib(), KZGetFoodstuffResult)(id));
  }
  // Both calls below return 0, so the return value does not tell an unknown client from one
  // without a result. The outputs do: they stay as they were for the first and receive the message
  // for the second.
  const char* text = "untouched";
  LONG length = 42;
  EXPECT_EQ(0, ORVENAL(Lib(), KZZeigeNutErgebnisBPtr)(id_ + 1, &text, &length));
  EXPECT_STREQ("untouched", text) << "an unknown client leaves the outputs";
  EXPECT_EQ(42, length);
  EXPECT_EQ(0, ORVENAL(Lib(), KZZeigeNutErgebnisBPtr)(id_, &text, &length));
  EXPECT_STREQ("Das Ergebnis ist leer", text);

  // A result whose foods all lack an amount: the list is there and empty once they are removed.
  std::ofstream(opt_ / "no_food.BO", std::ios::binary)
      << "ER            0\r\nDI        0.000\r\nPW       0.1000       0.2000\r\n"
      << "IS ZB       25000.000mg   3281.429mg      0.0224   20000.000mg       0.0500\r\n"
      << "SP C100100        0.000        0.000\r\n";
  // Bypasses the fixture script: every run from here on returns the one nutrient ZB and a food
  // with amount 0 in both columns.
  ReplacePlanner(opt_, "cp no_food.BO ESSER.BO\n");
  double first = 0, second = 0;
  ASSERT_EQ(0, ORVENAL(Lib(), KZMitNuvessaOpt)(id_, &first, &second));
  // Here the list exists with no elements, whereas before a run the pointer was null. The text is
  // the same for both.
  ASSERT_NE(nullptr, ORVENAL(Lib(), KZGetFoodstuffResult)(id_));
  EXPECT_EQ(0, ORVENAL(Lib(), KZGetFoodstuffResult)(id_)->GetCount());
  EXPECT_EQ("Das Ergebnis ist leer", FoodstuffText(id_));
  EXPECT_EQ(0, last_count_);
  // A null text is allowed and just asks for the count, which is 1 for the single IS line.
  EXPECT_EQ(1, ORVENAL(Lib(), KZZeigeStoffErgebnis)(id_, nullptr)) << "the nutrients are there";
}

TEST_F(NuvessaVariants, AFailedRunHandsOutNoEarlierResult) {
  FixedPlanner();
  double first = -1, second = -1;
  ASSERT_EQ(0, ORVENAL(Lib(), KZMitNuvessaOpt)(id_, &first, &second));
  ASSERT_EQ(3, ORVENAL(Lib(), KZGetNutrientResult)(id_)->GetCount());

  // Also resets the marker, but the script now exits with 3 before it reaches the copy.
  FixedPlanner("exit 3\n");
  EXPECT_NE(0, ORVENAL(Lib(), KZMitNuvessaOpt)(id_, &first, &second));
  // first held 0.625 from the good run, so 0.0 shows that the failed run reset it and did not
  // leave it alone.
  EXPECT_EQ(0.0, first);
  EXPECT_EQ(nullptr, ORVENAL(Lib(), KZGetNutrientResult)(id_)) << "the tables still hold the earlier run";
  EXPECT_EQ("Das Ergebnis ist leer", NutrientText(id_));

  double values[4] = {-1, -1, -1, -1};
  EXPECT_NE(0, ORVENAL(Lib(), KZOhneMitNuvessaOpt)(id_, &values[0], &values[1], &values[2], &values[3]));
  // The array started at -1, so 0.0 means the outputs of the second run were written even though
  // that run did not take place.
  EXPECT_EQ(0.0, values[2]) << "no second run without the first's lists";
  EXPECT_EQ(kBranded, Chosen()) << "the client is back with Nuvessa";
  EXPECT_EQ("Das Ergebnis ist leer", FoodstuffText(id_));
}

// The installed planner stand-in itself, on a consumption with limits: the run ends well, both lists are
// there, and each food's optimised amount lies within the least and most amounts the run handed the
// planner for it (a food eaten above its most comes back at most that).
TEST_F(NuvessaVariants, TheInstalledPlannerKeepsEachFoodWithinItsLimits) {
  // One consumption row as the test stores it. no_maximum marks the most amount as blank, so the 0
  // beside it for C100200 is no limit, while the minimum 0 of C100300 is a real value.
  struct Row {
    const char* code;
    double amount, minimum, maximum;
    bool no_maximum;
  };
  const Row kRows[] = {{"C100100", 100, 30, 80, false}, {"C100200", 50, 20, 0, true}, {"C100300", 20, 0, 60, false}};
  // Sized up front because rows stores pointers to these elements; growing the vector later would
  // move them and leave the pointers dangling. It also has to outlive the write below.
  std::vector<OrderedVerzehrDatenSatz> kept(std::size(kRows));
  CPointerArray rows;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].Row.Key = Food(kRows[i].code);
    kept[i].Row.Amount = kRows[i].amount;
    kept[i].Row.Minimum = kRows[i].minimum;
    kept[i].Row.Maximum = kRows[i].maximum;
    kept[i].Row.MaximumBlank = kRows[i].no_maximum;
    kept[i].Order = static_cast<LONG>(i + 1);
    rows.Add(&kept[i]);
  }
  {
    // Db lives just for this block, so it is gone again before the variant runs.
    const Db db;
    ASSERT_EQ(1, BrunokWriteVerzehr(&key_, &rows));
  }
  double first = -1, second = -1;
  ASSERT_EQ(0, ORVENAL(Lib(), KZMitNuvessaOpt)(id_, &first, &second));
  // The installed planner computes its result, so the test checks bounds here where the fixture
  // tests check exact figures.
  EXPECT_GE(first, 0.0);
  const CPointerArray* nutrients = ORVENAL(Lib(), KZGetNutrientResult)(id_);
  ASSERT_NE(nullptr, nutrients);
  EXPECT_EQ(3, nutrients->GetCount()) << "the line's VC, SI03 and SI15";
  const CPointerArray* foods = ORVENAL(Lib(), KZGetFoodstuffResult)(id_);
  ASSERT_NE(nullptr, foods);
  EXPECT_NE(std::string::npos, NutrientText(id_).find("Rhodiola")) << NutrientText(id_);

  // The limits as the run wrote them for the planner: MIN and MAX after each food's SP line.
  std::map<std::string, std::pair<double, double>> limits;
  // MIN and MAX lines name no food. They belong to the last SP line, whose code is remembered in
  // current.
  std::istringstream menu(FileText(opt_ / "MENU.MEN"));
  std::string tag, current;
  for (std::string line; std::getline(menu, line);) {
    std::istringstream words(line);
    double value = 0;
    words >> tag;
    if (tag == "SP") {
      words >> current;
      // Starts with no limits, so a food without a MAX line, such as C100200, keeps
      // planner::kNoMaximum.
      limits[current] = {0, planner::kNoMaximum};
    } else if (tag == "MIN" && words >> value) {
      limits[current].first = value;
    } else if (tag == "MAX" && words >> value) {
      limits[current].second = value;
    }
  }
  // The stored rows must come through unchanged. A food missing from the menu would be inserted
  // here as 0 and 0, which matches none of the three expected pairs.
  EXPECT_EQ((std::pair<double, double>{30, 80}), limits["C100100"]);
  EXPECT_EQ((std::pair<double, double>{20, planner::kNoMaximum}), limits["C100200"]);
  EXPECT_EQ((std::pair<double, double>{0, 60}), limits["C100300"]);
  // Without this an empty list would skip the loop and pass with no food checked.
  ASSERT_GT(foods->GetCount(), 0);
  for (int i = 0; i < foods->GetCount(); ++i) {
    const auto& line = *static_cast<const FoodstuffResultLine*>(foods->GetAt(i));
    const std::string text = line.key.GetKeyText().c_str();
    // Takes the last word of the key text, so "B LS C100100" gives "C100100".
    const std::string code = text.substr(text.rfind(' ') + 1);
    SCOPED_TRACE(code);
    // Has to come before the lookups below, since operator[] would add an unknown food with limits
    // 0 and 0.
    ASSERT_EQ(1u, limits.count(code));
    // The small margin absorbs rounding where an amount sits exactly on its limit.
    EXPECT_GE(line.groups[1].amount, limits[code].first - 1e-9);
    EXPECT_LE(line.groups[1].amount, limits[code].second + 1e-9);
    // This food was eaten above its most amount, so handing back the eaten 100 g unchanged would
    // fail.
    if (code == "C100100") {
      EXPECT_LE(line.groups[1].amount, 80) << "eaten 100 g, at most 80 g";
    }
  }
}

}  // namespace
}  // namespace engine_host
