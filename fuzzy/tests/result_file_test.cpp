#include "run/result_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/analysis_values.h"
#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/results.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "framework/cstring.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kHeadlessSetting = 10181;
constexpr LONG kDisplayEnergyDensity = 10061;
constexpr LONG kAnalysisBitmap = 10060;

fs::path Opt(const char* name) {
  char buffer[261] = {};
  return fs::path(KTGetAliasPath(":OPT:", buffer)) / name;
}

std::string TrueName(const char* alias_path) {
  char path[261] = {};
  Zentor_Make_True_Filename(alias_path, path);
  return path;
}

// The binary mode keeps the line ends as they stand, so one trailing CR is cut here. A file that
// cannot be opened gives an empty list, just as an empty file does.
std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Lays out the fixed columns of an IS line, counted from 0: code 3-7, reference 11-22, analysed
// 24-35, its rating 41-47, optimised 50-61, its rating 68-74. A whole line thus has 75 characters.
// The values are text, so a case can pass a malformed one.
std::string IsLine(const char* code, const char* analysed, const char* optimised) {
  char line[128];
  std::snprintf(line, sizeof line, "IS %-5s   %12s %12s     %7s  %12s      %7s", code, "10.000mg", analysed, "0.5000",
                optimised, "0.7500");
  return line;
}

// Code in columns 3-9, analysed amount in 11-22, optimised amount in 24-35, which makes 36
// characters. A code longer than seven characters would push the amounts out of their columns.
std::string SpLine(const char* code, double analysed, double optimised) {
  char line[64];
  std::snprintf(line, sizeof line, "SP %-7s %12.3f %12.3f", code, analysed, optimised);
  return line;
}

const std::string kEr = "ER            0";
const std::string kPw = "PW       0.5345       0.6120";

// Owns the lines the reader puts into the array. The array holds untyped pointers, so the
// destructor casts each back to its type before the delete; the rows live as long as this object.
struct NutrientResults {
  CPointerArray lines;
  ~NutrientResults() {
    for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<NutrientResultLine*>(lines.GetAt(i));
  }
  NutrientResultLine& operator[](int i) { return *static_cast<NutrientResultLine*>(lines.GetAt(i)); }
};

struct FoodResults {
  CPointerArray lines;
  ~FoodResults() {
    for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<FoodstuffResultLine*>(lines.GetAt(i));
  }
  FoodstuffResultLine& operator[](int i) { return *static_cast<FoodstuffResultLine*>(lines.GetAt(i)); }
};

// A client with a session whose protocol holds two foods of the demonstration table.
class ResultFile : public ::testing::Test {
 protected:
  // The steps build on each other: database and tables first, then the client, its modules and
  // days, then the foods, and last the block, which is taken from the key once the session is
  // filled.
  void SetUp() override {
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    ASSERT_EQ(1, BrunokInstallTemplates());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    InstallModules();
    SetDays(7);
    CPointerArray rows;
    // Sized once and not grown afterwards, because the array below keeps the addresses of its
    // elements.
    std::vector<OrderedVerzehrDatenSatz> kept(2);
    const char* const codes[] = {"C100100", "C100200"};
    for (std::size_t i = 0; i < kept.size(); ++i) {
      kept[i].Row.Key.SetParts('B', "LS", codes[i], nullptr);
      // Gives 100 for the first food and 50 for the second, the analysed amounts the result tables
      // are later checked for.
      kept[i].Row.Amount = 100.0 / double(i + 1);
      kept[i].Order = static_cast<LONG>(i + 1);
      rows.Add(&kept[i]);
    }
    ASSERT_EQ(1, BrunokWriteVerzehr(&key_, &rows));
    block_ = BrunokGetCommonBlock(&key_);
    ASSERT_NE(nullptr, block_);
    ASSERT_EQ(1, BrunokDoesClientExist(0, block_));
  }
  // The model closes before the block it was opened on is deleted, and the settings go back to 0
  // while the library is still up. The database is left last.
  void TearDown() override {
    KDDAOClose();
    BrunokDeleteCommonBlock(block_);
    KTSetIniInteger(kHeadlessSetting, 0);
    KTSetIniInteger(kDisplayEnergyDensity, 0);
    morvax::FreeModuleSet();
    BrunokShutdown();
    KLBDEExit();
  }

  // Called from SetUp, when the object is fully built, so a derived fixture's override takes
  // effect and can swap the modules without repeating the rest of the setup.
  virtual void InstallModules() { morvax_test::InstallTestProfileModule(); }

  // Each value is stored together with its Changed mark. Calling it again with other days rewrites
  // the same client, which the energy density test uses.
  void SetDays(SHORT days) {
    ClientDataRecord record;
    record.Surname = "Muster";
    record.SurnameChanged = 1;
    record.PlanningDays = days;
    record.PlanningDaysChanged = 1;
    record.Persons = 1;
    record.PersonsChanged = 1;
    morvax_test::SetDemonstrationPerson(record);
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
  }

  // Replaces the whole file on every call. Binary mode writes CR LF exactly as given, and an empty
  // list leaves a file of no bytes rather than no file.
  static void WriteResult(const std::vector<std::string>& lines) {
    std::ofstream out(Opt("ESSER.BO"), std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // Reads the result file as the run does; the line count's text beside the code.
  std::pair<LONG, std::string> Read() {
    // A fresh model for every reading, so that rows of the previous one cannot show up in this
    // one.
    KDDAOClose();
    KDDAOInit(20004, block_, nullptr);
    // Eight blanks and a terminator. The reader writes its count over them as terminated text, so
    // a count of five compares equal to \"5\" without padding.
    char line_number[9] = "        ";
    const LONG code = KZBO_Lesen(1, block_, line_number, nullptr, 0, 0);
    return {code, line_number};
  }

  CFK key_;
  CommonBlock* block_ = nullptr;
  // Declared before scoped_, which refers to it: members are built in this order and destroyed in
  // reverse, so the sink outlives its scope.
  win::RecordingSink boxes_;
  win::ScopedInteractionSink scoped_{boxes_};
};

// The same client with the shipped basis module and a definition file that rates energy, in kcal among
// others.
class EnergyResultFile : public ResultFile {
 protected:
  void InstallModules() override { morvax_test::InstallModulesRatingEnergy(); }
};

// The real stand-in run headless for the block, as the run starts it; the lines of its ESSER.BO, empty
// after a failure.
std::vector<std::string> RunTheStandIn(CommonBlock* block, CKDEsserHolder** holder) {
  KTSetIniInteger(kHeadlessSetting, 1);
  const fs::path planner = Opt("Tarvolin");
  // Creating a link throws if the name is taken, so one from an earlier run goes first.
  fs::remove(planner);
  fs::create_symlink(fs::path(quillar_test::kBinDir) / "tarvolin", planner);
  // The run writes the eater profile the stand-in reads.
  EXPECT_EQ(0, KZAufrufOptModul(0, block, 0, 1, holder, 0));
  std::vector<std::string> written = Lines(Opt("ESSER.BO"));
  // A function that returns a value cannot use the ASSERT macros. It records the failure and
  // returns an empty list, which the callers assert on.
  EXPECT_FALSE(written.empty());
  if (written.empty() || written[0] != "ER            0") return {};
  return written;
}

}  // namespace

TEST_F(ResultFile, TheStandInsAnswerIsReadIntoTheResultTablesAndTheModel) {
  CKDEsserHolder* holder = nullptr;
  const std::vector<std::string> written = RunTheStandIn(block_, &holder);
  ASSERT_FALSE(written.empty());
  // The last step of the run reads the file just written and leaves the model open, which the next
  // line checks.
  ASSERT_EQ(1, KZAufrufNachOptModul(block_, 1, &holder, 0));
  EXPECT_EQ(1, KDDAOIsOpen());

  std::vector<std::string> codes, foods;
  for (const std::string& line : written) {
    CString field(line.substr(3, 7).c_str());
    if (line.rfind("IS", 0) == 0) codes.push_back(CString(line.substr(3, 5).c_str()).Trim().str());
    if (line.rfind("SP", 0) == 0) foods.push_back(field.Trim().str());
  }
  NutrientResults nutrients;
  // One stored row is expected for each IS line. The codes are sorted on both sides below because
  // the tables' order is not what is tested; the foods further down are compared in file order.
  ASSERT_EQ(static_cast<LONG>(codes.size()), KLReadNutrientResultOpt1(&nutrients.lines));
  std::vector<std::string> stored;
  for (int i = 0; i < nutrients.lines.GetCount(); ++i) {
    stored.push_back(nutrients[i].code);
    EXPECT_STRNE("", nutrients[i].valueAText) << nutrients[i].code;
  }
  std::sort(codes.begin(), codes.end());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(codes, stored);
  FoodResults results;
  ASSERT_EQ(2, KLReadFoodstuffResultOpt1(&results.lines));
  EXPECT_EQ(100, results[0].groups[0].amount);
  EXPECT_EQ(50, results[1].groups[0].amount);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(foods[static_cast<std::size_t>(i)], results[i].key.GetKeyTail().str());
    EXPECT_STRNE("", results[i].name);
  }

  // The analysis mark goes into the client nutrient table as its "YPW" row.
  CPointerArray table, keys;
  // The first row of the table takes the headings, the second the values of the first key.
  AnaOptValueRow header, row;
  table.Add(&header);
  table.Add(&row);
  keys.Add(&key_);
  BrunokGetAnaOptValues(1, nullptr, &keys, &table, 1, 0);
  ASSERT_EQ(1, row.m_cells.GetCount());
  const auto* mark = static_cast<AnaOptValueCell*>(row.m_cells.GetAt(0));
  const std::string pw = written[2];
  ASSERT_EQ("PW", pw.substr(0, 2));
  // Columns 3-14 hold the first of the two marks. In kPw that field would read 0.5345.
  EXPECT_NEAR(std::atof(pw.substr(3, 12).c_str()), mark->m_value, 0.001);
  for (CPointerArray* cells : {&header.m_cells, &row.m_cells})
    for (int i = 0; i < cells->GetCount(); ++i) delete static_cast<AnaOptValueCell*>(cells->GetAt(i));
  // The model goes before the holder whose profile it was given.
  KDDAOClose();
  KDFuzzyDietFileRemEsser(&holder);
}

TEST_F(ResultFile, EveryCodeOfTheReadingWithItsLineNumber) {
  const std::string good_is = IsLine("ZE", "12.000mg", "14.000mg");
  const std::string good_sp = SpLine("C100100", 150, 120);
  // Cuts the 75 characters to 71, inside the last rating: of 0.7500 only \"0.\" is left, so the
  // line does not end in a blank.
  std::string short_is = good_is.substr(0, 71);
  while (short_is.back() == ' ') short_is.back() = '0';
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    LONG code;
    const char* line_number;
  };
  // The expected text is the number of lines read when the reading stopped. A bad line counts
  // itself, so a short IS line after ER and PW gives 3, while a missing kind of line shows only at
  // the end and gives the full count. An ER number of 7 comes back negated; 300 and -1 are taken
  // as malformed lines.
  const Case cases[] = {
      {"a whole result", {kEr, "DI        1.000", kPw, good_is, good_sp}, 0, "5"},
      {"a line of one character counts", {kEr, "X", kPw, good_is, good_sp}, 0, "5"},
      {"only ER 0", {kEr}, 11305, "1"},
      {"ER 7", {"ER            7", kPw}, -7, "1"},
      {"ER 300", {"ER          300"}, 11302, "1"},
      {"ER -1", {"ER           -1"}, 11302, "1"},
      {"ER without a number", {"ER"}, 11302, "1"},
      {"an IS line of 71 characters", {kEr, kPw, short_is, good_sp}, 11302, "3"},
      {"an SP line of 35 characters", {kEr, kPw, good_is, good_sp.substr(0, 35)}, 11302, "4"},
      {"a value with a foreign character", {kEr, kPw, IsLine("ZE", "12.5%", "14.000mg"), good_sp}, 11303, "3"},
      {"a food the tables do not know", {kEr, kPw, good_is, SpLine("Q999999", 1, 1)}, 11304, "4"},
      {"no nutrient", {kEr, kPw, good_sp}, 11306, "3"},
      {"no food", {kEr, kPw, good_is}, 11307, "3"},
      {"an empty file", {}, 11310, "0"},
  };
  for (const Case& c : cases) {
    WriteResult(c.lines);
    const auto [code, lines] = Read();
    EXPECT_EQ(c.code, code) << c.what;
    EXPECT_EQ(c.line_number, lines) << c.what;
  }

  WriteResult({kEr, "XX unbekannt"});
  // A sink of its own, so the count below covers just the box raised by this reading.
  win::RecordingSink boxes;
  {
    const win::ScopedInteractionSink scope(boxes);
    EXPECT_EQ(std::make_pair(LONG{11302}, std::string("2")), Read());
  }
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Hinweis", boxes.boxes()[0].caption.str());
  EXPECT_EQ("Achtung! Unbekanntes Schl\xFCsselwort XX in Datei " + TrueName(":OPT:ESSER.BO") + " gefunden!",
            boxes.boxes()[0].text.str());

  // A missing file has its own code and a box, unlike the empty file above, but also reports 0
  // lines.
  fs::remove(Opt("ESSER.BO"));
  win::RecordingSink missing;
  {
    const win::ScopedInteractionSink scope(missing);
    EXPECT_EQ(std::make_pair(LONG{11300}, std::string("0")), Read());
  }
  ASSERT_EQ(1u, missing.boxes().size());
  EXPECT_EQ(TrueName(":OPT:ESSER.BO") + "\nThe file could not be located.", missing.boxes()[0].text.str());

  // The file is valid again here, so the code can only come from the key put into the block.
  CFK stranger;
  stranger.SetParts('C', "A0", "00000077", "0001");
  block_->key = stranger;
  WriteResult({kEr, kPw, good_is, good_sp});
  EXPECT_EQ(11009, Read().first) << "a client the tables do not hold";
}

TEST_F(ResultFile, TheEnergyDensityLineAddsTheDaysTotals) {
  // 1400 / 3 is 466.67 and is written with one decimal as 466.7. The analysed amount also stands
  // in the reference field, with both ratings at 1.
  EXPECT_EQ("IS   XGP       500.0g       500.0g         1.0000     466.7g         1.0000",
            morvax::EnergyDensityLine(500.0, 1400.0 / 3).str());
  EXPECT_EQ(75, morvax::EnergyDensityLine(500.0, 1400.0 / 3).GetLength());
  SetDays(3);
  // Repeated after the days have changed, as in SetUp, so that the block is looked up with the new
  // number.
  BrunokDoesClientExist(0, block_);
  KTSetIniInteger(kDisplayEnergyDensity, 1);
  // The SP amounts add up to 1000 + 500 = 1500 analysed and 800 + 600 = 1400 optimised. Over three
  // days that is 500 and 466.67 a day, the values of the added line.
  WriteResult(
      {kEr, kPw, IsLine("ZE", "12.000mg", "14.000mg"), SpLine("C100100", 1000, 800), SpLine("C100200", 500, 600)});
  ASSERT_EQ(0, Read().first);
  NutrientResults nutrients;
  // One row from the file and one added by the reader. Their order is left open, so the index is
  // looked up next.
  ASSERT_EQ(2, KLReadNutrientResultOpt1(&nutrients.lines));
  const int density = std::string(nutrients[0].code) == "XGP" ? 0 : 1;
  EXPECT_STREQ("XGP", nutrients[density].code);
  EXPECT_DOUBLE_EQ(500.0, nutrients[density].valueA);
  EXPECT_DOUBLE_EQ(500.0, nutrients[density].valueB);
  // The stored value comes from the text of the added line, hence 466.7 and not 466.67.
  EXPECT_NEAR(466.7, nutrients[density].valueC, 1e-9);
}

TEST_F(ResultFile, TheBitmapPathKeepsOnlyLettersDigitsAndDashes) {
  const std::string folder = TrueName(":WORD:");
  const std::string path = morvax::ResultBitmapPath(key_).str();
  ASSERT_EQ(0u, path.rfind(folder, 0)) << path;
  const std::string name = path.substr(folder.size());
  EXPECT_EQ(".BMP", name.substr(name.size() - 4));
  // Builds the expected name from the key's display text by the same filter: letters, digits, dash
  // and underscore stay, and everything else drops out without a replacement.
  std::string kept;
  const CString shown = key_.GetDisplayText();
  for (const char c : shown.str())
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') kept.push_back(c);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept + ".BMP", name);
  EXPECT_EQ(std::string::npos, name.find_first_of(" /\\:")) << name;
}

// The interactive reading stores the session's diet in its two display texts (codes 2 and 3 of the
// diet library) beside the result; the batch reading keeps them empty.
TEST_F(ResultFile, AnInteractiveReadingKeepsTheDietsDisplayTextsInTheSummary) {
  struct Case {
    SHORT interactive;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {1, "Gruppe A:2:0\xE4", "Gruppe A:3:0\xE4"},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    WriteResult({kEr, kPw, IsLine("ZE", "12.000mg", "14.000mg"), SpLine("C100100", 10, 10)});
    // Opens the model by hand because Read() fixes the interactive argument at 1, and this test
    // varies it.
    KDDAOClose();
    KDDAOInit(20004, block_, nullptr);
    char line_number[9] = "        ";
    ASSERT_EQ(0, KZBO_Lesen(c.interactive, block_, line_number, nullptr, 0, 0)) << c.interactive;
    AnalyseErgebnis* result = BrunokGetAnalyseErgebnisPtr(&key_);
    ASSERT_NE(nullptr, result);
    // The pointer only names the record to fetch; this call fills it, and the texts are valid
    // until it is deleted below.
    EXPECT_EQ(1, BrunokGetAnalyseErgebnis(result));
    EXPECT_EQ(c.first, result->shownText1.str()) << c.interactive;
    EXPECT_EQ(c.second, result->shownText2.str()) << c.interactive;
    BrunokDeleteAnalyseErgebnisPtr(result);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

// The model draws the rows of its eater profile's shown nutrients: a profile with protein, in the
// holder as the run leaves it.
TEST_F(ResultFile, TheAnalysisBitmapSettingWritesTheResultAsABitmap) {
  // Clears the modules SetUp installed, so the profile is built from the energy modules alone.
  fs::remove_all(morvax_test::ModuleFolder());
  morvax_test::InstallModulesRatingEnergy();
  // One column of the analysis display, so that its rows are laid out.
  CString column("0, 200, 40");
  CPointerArray columns;
  columns.Add(&column);
  KTSetIniList(20004, &columns);
  CKDEsserHolder* holder = nullptr;
  ASSERT_EQ(0, KDFuzzyDietFile(morvax_test::ModuleFolder().c_str(), "", Opt("ESSER.ESS").c_str(), 0, 35 * 12, 165,
                               60000, -1, 0, &holder));
  const fs::path bitmap = framework::HostPath(morvax::ResultBitmapPath(key_).str());
  for (const LONG setting : {0, 1}) {
    // Removed before each reading, so that its presence afterwards is due to that reading and the
    // setting.
    fs::remove(bitmap);
    KTSetIniInteger(kAnalysisBitmap, setting);
    WriteResult({kEr, kPw, IsLine("ZE", "12.000mg", "14.000mg"), SpLine("C100100", 10, 10)});
    KDDAOClose();
    // Unlike Read(), this passes the holder, since the bitmap needs the profile's nutrients.
    KDDAOInit(20004, block_, &holder);
    char line_number[9] = "        ";
    ASSERT_EQ(0, KZBO_Lesen(1, block_, line_number, &holder, 0, 0));
    ASSERT_EQ(setting != 0, fs::exists(bitmap)) << setting << ": " << KTGetLastErrText();
    if (setting) {
      std::ifstream in(bitmap, std::ios::binary);
      // A BMP file starts with the two letters BM.
      char magic[2] = {};
      in.read(magic, 2);
      EXPECT_EQ("BM", std::string(magic, 2));
    }
  }
  KTSetIniInteger(kAnalysisBitmap, 0);
  KDDAOClose();
  KDFuzzyDietFileRemEsser(&holder);
}

TEST_F(ResultFile, TheLastStepOfTheRunNamesAFailedReading) {
  CKDEsserHolder* holder = nullptr;
  const std::string good_is = IsLine("ZE", "12.000mg", "14.000mg");
  struct Case {
    std::vector<std::string> lines;
    LONG result;
    std::vector<std::string> boxes;
    bool model_open;
  };
  // The error number from the ER line gives one box and no open model. The IS line cut to 60
  // characters is the third line, so it gives two boxes, first the place and then the code, and
  // the model stays open.
  const Case cases[] = {
      {{kEr, kPw, good_is, SpLine("C100100", 10, 10)}, 1, {}, true},
      {{"ER            7"}, 0, {"-7"}, false},
      {{kEr, kPw, good_is.substr(0, 60)}, 0, {"in Zeile 3 der Datei: " + TrueName(":OPT:ESSER.BO"), "11302"}, true},
  };
  for (const Case& c : cases) {
    WriteResult(c.lines);
    win::RecordingSink boxes;
    const win::ScopedInteractionSink scope(boxes);
    EXPECT_EQ(c.result, KZAufrufNachOptModul(block_, 1, &holder, 0));
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text.str());
    EXPECT_EQ(c.boxes, texts);
    EXPECT_EQ(c.model_open ? 1 : 0, KDDAOIsOpen());
  }
  // With no amounts the step succeeds without touching the file, which is why the file can be
  // removed first. A null block is answered the same way.
  block_->hasAmount = 0;
  fs::remove(Opt("ESSER.BO"));
  EXPECT_EQ(1, KZAufrufNachOptModul(block_, 1, &holder, 0)) << "a block without amounts has nothing to read";
  EXPECT_EQ(1, KZAufrufNachOptModul(nullptr, 1, &holder, 0));
}

TEST_F(EnergyResultFile, TheStandInsAnswerOnAProfileWithEnergiesIsReadWithThem) {
  CKDEsserHolder* holder = nullptr;
  const std::vector<std::string> written = RunTheStandIn(block_, &holder);
  ASSERT_FALSE(written.empty());
  // Every value field keeps to the characters the reader takes; kcal values carry the prefix alone.
  std::map<std::string, double> analysed;
  for (std::string line : written) {
    if (line.rfind("IS", 0) != 0) continue;
    // Short lines are padded to the full 75 columns, so each field below can be cut out without
    // running past the end. The loop takes a copy of the line for this.
    line.resize(75, ' ');
    // First and last column of each value field, both included, hence the + 1 in the length.
    for (const auto& [from, to] : {std::pair{11, 22}, {24, 35}, {41, 47}, {50, 61}, {68, 74}})
      EXPECT_EQ(std::string::npos, line.substr(from, to - from + 1).find_first_not_of("0123456789.,kKmMyYjJgGBE "))
          << line;
    // The number is read up to its unit. Codes must differ, since a repeated one would overwrite
    // its entry and make the size compared below too small.
    analysed[CString(line.substr(3, 5).c_str()).Trim().str()] = std::atof(line.substr(24, 12).c_str());
  }
  ASSERT_EQ(1u, analysed.count("GCZB"));
  ASSERT_EQ(1u, analysed.count("GJZB"));
  // Must be above zero because the kJ figure is divided by it at the end.
  ASSERT_GT(analysed["GCZB"], 0);

  ASSERT_EQ(1, KZAufrufNachOptModul(block_, 1, &holder, 0));
  NutrientResults nutrients;
  ASSERT_EQ(static_cast<LONG>(analysed.size()), KLReadNutrientResultOpt1(&nutrients.lines));
  // Points into the rows owned by nutrients, so it may not be used after them.
  std::map<std::string, const NutrientResultLine*> stored;
  for (int i = 0; i < nutrients.lines.GetCount(); ++i) stored[nutrients[i].code] = &nutrients[i];
  ASSERT_EQ(1u, stored.count("GCZB"));
  // The kcal value reads back as kcal: the reader scales by the field's prefix only.
  EXPECT_NEAR(analysed["GCZB"], stored["GCZB"]->valueB, 0.01);
  EXPECT_NE(nullptr, std::strstr(stored["GCZB"]->valueBText, "kcal")) << stored["GCZB"]->valueBText;
  // The same food's energy in kJ, shown in kcal, is about 4.19 times the kcal figure.
  EXPECT_NEAR(analysed["GJZB"] / analysed["GCZB"], 4.1868, 0.1);
  KDDAOClose();
  KDFuzzyDietFileRemEsser(&holder);
}
