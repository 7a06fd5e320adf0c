// The plan text exports: stored plans of a client and a catering group into a plan export file (a new one
// and a second run appending to it), its Word form with the description file, the ".TXT" tables, and the
// allergen plan appended to both files; the nutrient lists of the settings as before afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brunok/exports.h"
#include "common/allergy/allergen_table.h"
#include "export/allergen_plan_export.h"
#include "export/plan_text_export.h"
#include "framework/ansi_literal.h"
#include "nutrient_fixture.h"
#include "plans_support.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

namespace fs = std::filesystem;
using namespace plans_test;

// Binary mode keeps "\r\n" and NUL bytes as they lie on disk, which the byte comparisons need. A
// file that cannot be opened reads as an empty string, so where a missing file matters the tests
// ask fs::exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Golden(const std::string& name) { return Read(fs::path(quillar_test::kFixtures) / "plan_export" / name); }

void ExpectGolden(const fs::path& made, const std::string& name) { EXPECT_EQ(Golden(name), Read(made)) << name; }

CFK Key(char type, const char* number, const char* session) {
  CFK key;
  key.SetParts(type, "A0", number, session);
  return key;
}

// Clears the mask before setting the codes, so the list holds the given nutrients and none left
// over from an earlier setting.
void SetList(DWORD mask, std::initializer_list<const char*> codes) {
  KNutSetFlagGlobal(mask, 0);
  for (const char* code : codes) KNutSetFlagAt(code, mask, 1);
}

// Each nutrient takes a slot of five bytes in the zeroed buffer, with a closing byte after the
// 207th, so a code of up to four characters ends in a NUL. A comma follows each code, the last one
// too: three codes read "ZK,ZE,GJ,".
std::string List(DWORD mask) {
  char slots[207 * 5 + 1] = {};
  const LONG count = KNutGetFlagOnList(mask, slots);
  std::string list;
  for (LONG i = 0; i < count; ++i) list += std::string(slots + 5 * i) + ",";
  return list;
}

// Gives each test two stored plans to export, the client's and the catering group's, a folder for
// the files, and a sink that records message boxes instead of showing them.
class PlanTextExport : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    folder_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "plan_export";
    // An existing folder keeps its files, so the tests that write one name in a loop remove the
    // file before each pass.
    fs::create_directories(folder_);
    SetList(256, {"ZE", "GJ"});
    // Two tests read this list back after an export, one that worked and one that failed. ZK
    // stands in this list but not in the one of mask 256, so the two cannot be mistaken for each
    // other.
    SetList(16, {"ZK", "ZE", "GJ"});
    // A catering group with its plan of weeks 12 to 14.
    CKundeRec group(1);
    // Type, "A0" and number must match the key of the session below, since the group and its plan
    // are found by these parts. Plan name and weeks reappear as "Kantine Nord von KW 12 bis KW 14"
    // in the description file.
    group.InitNew("F", "A0", "00000009");
    ASSERT_TRUE(group.Insert());
    CSitzungRec session(1);
    session.InitNew(Key('F', "00000009", "0001"));
    session.Planname = "Kantine Nord";
    session.KW_Von = "12";
    session.KW_Bis = "14";
    ASSERT_TRUE(session.Insert());
    StorePlans();
  }
  // The client's plan: a week, two days with meals, a folded meal, rows without amount, a recipe separator.
  void StorePlans() {
    // Kept in a variable because the meal is folded only after the whole chain is appended, when
    // its sugar row already stands behind it.
    auto* folded = Headline("Mittagessen", 0, 5);
    CVelmoMain client;
    for (CPlanNode* node : std::initializer_list<CPlanNode*>{
             Headline("Woche 1", 7, 2), Headline("Mo, 15.03.2027", 1, 4), Headline("Frühstück"_ansi, 0, 5),
             Item(portion_fixture::Flour(), 50), Item(portion_fixture::Curd(), 125), Item(portion_fixture::Water(), 0),
             folded, Item(portion_fixture::Sugar(), 10), Headline("Di, 16.03.2027", 1, 4), Headline("Kuchen", 0, 7),
             Item(portion_fixture::R1(), 0)})
      client.AppendChain(node);
    // The folded meal keeps the sugar among its children.
    folded->Fold();
    // The plan's own columns: the grid's seven, then the nutrients its rows read.
    client.m_header.m_pColumns = std::make_unique<CArrayColNut>();
    // Seven empty columns come first, so the nutrients begin at index 7: ZK at 7, ZE at 8, GJ at
    // 9.
    for (int i = 0; i < 7; ++i) client.m_header.m_pColumns->Append(CColNut());
    for (const char* code : {"ZK", "ZE", "GJ"}) client.m_header.m_pColumns->Append(CColNut(60, KNutMakeId(code)));
    Store(session_, client);
    // Three rows; the test of the title cells counts them in its expected seven lines, so a row
    // added here changes that number.
    Store(Key('F', "00000009", "0001"),
          {Headline("Montag", 1, 4), Item(portion_fixture::Flour(), 200), Item(portion_fixture::Water(), 250)});
  }

  fs::path File(const char* name) const { return folder_ / name; }

  // The options of the Word form, with the feature bits left to the test. The loop switches on
  // levels 1 to 7; level[0] keeps its default.
  static ExportOptions WordOptions(LONG features) {
    ExportOptions o = DefaultExportOptions();
    o.plan_to_word_features = features;
    o.foodstuffs = 1;
    o.key = 1;
    o.number = 1;
    o.portion_unit = 1;
    o.portion_size = 1;
    for (int level = 1; level < 8; ++level) o.level[level] = 1;
    return o;
  }

  win::RecordingSink boxes_;
  // The sink refers to boxes_, so boxes_ has to be declared first: members are destroyed in
  // reverse order, and the sink must go before the list it writes to.
  win::ScopedInteractionSink sink_{boxes_};
  fs::path folder_;
};

TEST_F(PlanTextExport, ANewFileGetsItsHeadAndASecondRunAppendsDataRowsOnly) {
  ExportOptions o = DefaultExportOptions();
  o.client_number = 1;
  o.foodstuffs = 1;
  o.level[1] = o.level[3] = o.level[4] = 1;
  o.remove_zero_sets = 0;
  const fs::path file = File("alle.exp");
  EXPECT_EQ(0, KLExportAllPlans(0, file.c_str(), &o, 0, 1));
  ExpectGolden(file, "all_plans.exp");
  CPointerArray keys;
  CFK client = Key('C', "00000001", "0001");
  // The array holds the key's address, so the key has to live until the export has returned.
  keys.Add(&client);
  // No options are passed this time, and the file already has the head of the first run. The
  // golden file holds the result of both runs, so a second head or a lost first row would show.
  EXPECT_EQ(0, KLExportPlansByList(0, file.c_str(), nullptr, 0, &keys, 1, 0));
  ExpectGolden(file, "all_plans_appended.exp");
  EXPECT_EQ("ZK,ZE,GJ,", List(16)) << "the user's plan list comes back";
}

TEST_F(PlanTextExport, TheWordFormWritesItsMarkersTheDescriptionAndTheTextTable) {
  const ExportOptions o = WordOptions(3);
  const fs::path file = File("plan.exp");
  CPointerArray keys;
  CFK client = Key('C', "00000001", "0001");
  keys.Add(&client);
  EXPECT_EQ(0, KLExportPlansByListForWord(0, file.c_str(), &o, 1, 0, &keys, 1));
  ExpectGolden(file, "word_plan.exp");
  ExpectGolden(File("plan.PEX"), "word_plan.PEX");
  // Works on the export file the call above has written, so the order matters; the table goes
  // beside it under the extension ".TXT".
  EXPECT_EQ(0, KLExportToTxtFile(0, file.c_str(), 0));
  ExpectGolden(File("plan.TXT"), "word_plan.TXT");
}

// Turns rows into columns: the rows a,-,c / d,e,f / g become a,d,g / -,e,- / c,f,-. The empty cell
// and the two cells the short last row lacks are each written as one blank, so every output row
// has three cells.
TEST_F(PlanTextExport, TheVerticalTableKeepsEmptyCellsAndFillsShortRows) {
  const fs::path file = File("hand.exp");
  ExportOptions o = DefaultExportOptions();
  o.values_horizontal = 0;
  // The conversion gets no options of its own, so the vertical setting must be stored in the
  // export file itself. This comes before the data, which the stream then appends behind it.
  KTSetIniExportOptionsFile(&o, file.c_str());
  {
    // The block closes the stream, so the data are on disk before the conversion reads them.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "[Data Section]\n"
        << "a\t\tc\r\n"
        << "d\te\tf\r\n"
        << "g\r\n";
  }
  EXPECT_EQ(0, KLExportToTxtFile(0, file.c_str(), 0));
  EXPECT_EQ("a\td\tg\n \te\t \nc\tf\t \n", Read(File("hand.TXT")));
}

TEST_F(PlanTextExport, AnExportFileThatCannotBeOpenedIsShownAndReported) {
  // The folder "missing" does not exist, so opening the file fails; the export must report this
  // and not create the folder.
  const fs::path file = File("missing/plan.exp");
  EXPECT_EQ(1, KLExportAllPlans(0, file.c_str(), nullptr, 0, 1));
  // Must be an ASSERT, as the next lines index the two boxes.
  ASSERT_EQ(2u, boxes_.boxes().size());
  EXPECT_EQ(CString("File Open failed"), boxes_.boxes()[0].caption);
  EXPECT_NE(std::string::npos, boxes_.boxes()[1].text.str().find("Die Exportdatei '" + file.string() + "'"));
  EXPECT_EQ(1, KLExportToTxtFile(0, file.c_str(), 0));
  EXPECT_FALSE(fs::exists(File("missing")));
  // The user's plan list has to come back on the failing path as well.
  EXPECT_EQ("ZK,ZE,GJ,", List(16));
}

TEST_F(PlanTextExport, ASessionWithoutItsClientIsNamedByNobody) {
  CSitzungRec orphan(1);
  orphan.InitNew(Key('C', "00000005", "0001"));
  ASSERT_TRUE(orphan.Insert());
  Store(Key('C', "00000005", "0001"), {Headline("Montag"), Item(portion_fixture::Flour(), 100)});
  CPointerArray keys;
  // The client with a name comes first on purpose of the last check: a name carried over from the
  // previous key would put "Anna Muster" before the orphan's "Montag".
  CFK first = Key('C', "00000001", "0001"), orphaned = Key('C', "00000005", "0001");
  keys.Add(&first);
  // A null entry is passed over; the key behind it is still exported and the run returns 0.
  keys.Add(nullptr);
  keys.Add(&orphaned);
  const fs::path file = File("namen.exp");
  ExportOptions o = DefaultExportOptions();
  o.level[1] = 1;
  EXPECT_EQ(0, KLExportPlansByList(0, file.c_str(), &o, 0, &keys, 1, 1));
  const std::string text = Read(file);
  EXPECT_NE(std::string::npos, text.find("Anna Muster\tWoche 1"));
  EXPECT_NE(std::string::npos, text.find("Kein Name\tMontag"));
  EXPECT_EQ(std::string::npos, text.find("Anna Muster\tMontag"));
}

// A headline title typed with a TAB, a line break or a NUL stays one cell of its row: every row of the
// export file has the cells of the heading row, and the title reads with blanks in its place. A catering
// group's plan name, the description's title, likewise.
TEST_F(PlanTextExport, ATitleHoldingATabALineBreakOrANulIsOneCell) {
  struct Case {
    // A string_view, because the third title holds a NUL and its length of 5 must be given; as a
    // plain C string it would end after "Mo".
    std::string_view typed;
    const char* read;
    const char* stored_name;  // the session table keeps a text up to a NUL
  };
  // Each offending character becomes one blank, so "\r\n" gives two. With the NUL, the headline's
  // cell reads "Mo Di", while the name from the session table is only "Mo".
  const Case cases[] = {
      {"Mo\tDi", "Mo Di", "Mo Di"}, {"Mo\r\nDi", "Mo  Di", "Mo  Di"}, {std::string_view("Mo\0Di", 5), "Mo Di", "Mo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
    auto* headline = Headline("");
    // Set on the member with the view's length, so that the characters after a NUL reach the title
    // too.
    headline->m_strTitle = CString(c.typed);
    Store(session_, {headline, Item(portion_fixture::Flour(), 50)});
    CSitzungRec group(1);
    ASSERT_TRUE(SessionPartsOf(Key('F', "00000009", "0001")).FindSessionIn(group));
    group.Planname = CString(c.typed);
    ASSERT_TRUE(group.Modify());
    CPointerArray keys;
    CFK client = Key('C', "00000001", "0001"), catering = Key('F', "00000009", "0001");
    keys.Add(&client);
    keys.Add(&catering);
    ExportOptions o = WordOptions(1);
    o.denotation_numbers_only = 0;
    o.remove_zero_sets = 0;
    const fs::path file = File("zellen.exp");
    // Each pass starts without the file, so rows of an earlier title cannot enter the count of
    // lines.
    fs::remove(file);
    EXPECT_EQ(0, KLExportPlansByListForWord(0, file.c_str(), &o, 1, 0, &keys, 1));
    const std::string text = Read(file);
    const std::string section = "[Data Section]\n";
    const std::size_t data = text.find(section);
    ASSERT_NE(std::string::npos, data);
    // The loop below relies on this ending. Without a closing "\r\n", find would return npos, and
    // npos + 2 wraps around to 1, which sends the loop back to the start of the text.
    ASSERT_EQ("\r\n", text.substr(text.size() - 2));
    std::vector<std::string> lines;
    // Steps from one "\r\n" to the next and stops when the position behind the last one equals the
    // text's size. A line break left in a title would give an additional line.
    for (std::size_t at = data + section.size(), end; at < text.size(); at = end + 2) {
      end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
    }
    // Two lines of heading, two of the client's plan and three of the group's make seven. An
    // ASSERT, since lines[0] and lines[2] are read below.
    ASSERT_EQ(7u, lines.size()) << "heading, units, the client's headline and food, the group's headline and foods";
    const auto cells = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t') + 1; };
    for (const std::string& line : lines) {
      EXPECT_EQ(cells(lines[0]), cells(line)) << line;
      // The length 3 brings the NUL into the set of characters searched; without it the set would
      // end after "\n".
      EXPECT_EQ(std::string::npos, line.find_first_of(std::string("\r\n\0", 3))) << line;
    }
    EXPECT_NE(std::string::npos, lines[2].find(std::string("\t") + c.read + "\t")) << lines[2];
    // The group's key stands second in the list, yet its plan name opens the description.
    EXPECT_EQ(0u, Read(File("zellen.PEX")).find(std::string(c.stored_name) + " von KW 12 bis KW 14\r\n"));
  }
}

// Only a dot behind the last slash starts an extension: the one in the folder "v1.2" stays, and
// planexp gets the extension added. Of several dots in a name the last counts, so "a.b.c" becomes
// "a.b.PEX".
TEST(PlanExportNames, TheDescriptionAndTextFilesLieBesideTheExportFile) {
  const struct {
    const char* file;
    const char* description;
    const char* text;
  } cases[] = {
      {"/daten/WORD/plan.exp", "/daten/WORD/plan.PEX", "/daten/WORD/plan.TXT"},
      {"/daten/v1.2/planexp", "/daten/v1.2/planexp.PEX", "/daten/v1.2/planexp.TXT"},
      {"a.b.c", "a.b.PEX", "a.b.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.description), DescriptionFileName(c.file)) << c.file;
    EXPECT_EQ(CString(c.text), WithExtension(c.file, ".TXT")) << c.file;
  }
}

// Persons -1 reads as one person, without a recipe remark even under features 3. With a number of
// persons given, features 3 announces converted recipes, 2 recipes as written, and 1 adds no
// remark.
TEST_F(PlanTextExport, ThePersonsLineNamesThePersonsAndTheRecipeRemark) {
  const struct {
    LONG persons;
    LONG features;
    const char* line;
  } cases[] = {
      {-1, 3, "Plan für eine Person"_ansi},
      {1, 3, "Plan für eine Person, Rezepte werden für die insgesamt benötigte Menge umgerechnet"_ansi},
      {4, 2, "Plan für 4 Personen, Rezepte werden original wie im Zutateneditor ausgegeben"_ansi},
      {2, 1, "Plan für 2 Personen"_ansi},
  };
  CPointerArray keys;
  CFK group = Key('F', "00000009", "0001");
  keys.Add(&group);
  for (const auto& c : cases) {
    const fs::path file = File("gruppe.exp");
    fs::remove(file);
    const ExportOptions o = WordOptions(c.features);
    EXPECT_EQ(0, KLExportPlansByListForWord(0, file.c_str(), &o, c.persons, 0, &keys, 1));
    const std::string description = Read(File("gruppe.PEX"));
    // Position 0 fixes these as the first lines of the description: the plan's name with its
    // weeks, the persons, then the marker.
    EXPECT_EQ(0u, description.find("Kantine Nord von KW 12 bis KW 14\r\n" + std::string(CString(c.line).c_str()) +
                                   "\r\n[##]\r\n"))
        << c.line;
  }
}

class AllergenPlanExport : public PlanTextExport {
 protected:
  static CAlFlags Marked(int word, DWORD contains, DWORD traces) {
    CAlFlags flags;
    flags.m_contains[word] |= contains;
    flags.m_traces[word] |= traces;
    // Brings the text forms in line with the words just set; the test of the stored plan writes
    // m_contains_text into the food table.
    flags.UpdateTexts();
    return flags;
  }
};

TEST_F(AllergenPlanExport, MarkersAndStatesFollowTheComponents) {
  const DWORD gluten = AllergenRows()[0].allergen, milk = AllergenRows()[6].allergen;
  // One of the low four bits of an allergen tells its word, the other bits are its flag there: low
  // bits 0x4 mean word 2. Hence the ~0xF wherever the flag itself is set. The low bits must not be
  // zero, as __builtin_ctz is undefined for 0.
  const auto word = [](DWORD allergen) { return __builtin_ctz(allergen & 0xF); };
  CAllergiePlan plan;
  plan.flags = Marked(word(gluten), gluten & ~0xFu, 0);
  const DWORD none[8] = {};
  DWORD milk_and_traces[8] = {};
  milk_and_traces[word(milk)] = milk & ~0xFu;
  // Of the eight words the first four hold what a food contains and the last four its traces, so
  // the traces lie 4 words behind.
  milk_and_traces[4 + word(milk)] = milk & ~0xFu;
  DWORD milk_only[8] = {};
  milk_only[word(milk)] = milk & ~0xFu;
  plan.components.push_back(std::make_unique<PlanLine>(CFK(), 1, "Montag", milk_only));
  plan.components.push_back(std::make_unique<PlanLine>(CFK(), 1, "Abendessen", milk_only));
  plan.components.push_back(std::make_unique<PlanLine>(portion_fixture::Curd(), 0, "Quark", milk_and_traces));
  plan.components.push_back(std::make_unique<PlanLine>(portion_fixture::Water(), 0, "Wasser", none));
  const fs::path file = File("allergen.exp");
  { std::ofstream(file, std::ios::binary) << "[Data Section]\n"; }
  { std::ofstream(File("allergen.PEX"), std::ios::binary) << "End of File\r\n"; }
  EXPECT_EQ(0, ExportOneAllergie(0, file.c_str(), 0, &plan, 0, 1, 0));
  EXPECT_EQ(0, ExportAllergieDescription(0, file.c_str(), &plan));
  ExpectGolden(file, "allergen.exp");
  ExpectGolden(File("allergen.PEX"), "allergen.PEX");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AllergenPlanExport, AStoredPlansLinesFollowItsPlanExport) {
  const DWORD gluten = AllergenRows()[0].allergen;
  const CAlFlags flour = Marked(__builtin_ctz(gluten & 0xF), gluten & ~0xFu, 0);
  // The flour's mark goes into the food table as text; from there it has to reach the stored
  // plan's rows.
  nutrient_fixture::WriteFoodTable(nutrient_fixture::Foods(), {}, {{"B101001", flour.m_contains_text.c_str()}});
  const ExportOptions o = WordOptions(1);
  const fs::path file = File("gruppe.exp");
  CPointerArray keys;
  // The fixture stored this plan under type F; asked for under H, its rows must still be found.
  CFK group = Key('H', "00000009", "0001");
  keys.Add(&group);
  keys.Add(&group);
  // The plan export comes first, because the allergen plan is appended to the two files it writes.
  EXPECT_EQ(0, KLExportPlansByListForWord(0, file.c_str(), &o, 1, 0, &keys, 1));
  EXPECT_EQ(1, KLExportAllergieToWord(0, file.c_str(), 0, &keys, 0, 0, 0));
  const std::string text = Read(file), description = Read(File("gruppe.PEX"));
  // The first section ends where the second begins, and the second runs to the end of the file.
  // With one marker only, both positions would be equal, the section empty and the comparison
  // would fail.
  const std::size_t first = text.find("[AlData Section]"), second = text.rfind("[AlData Section]");
  const std::string section = text.substr(first, second - first);
  EXPECT_EQ(section, text.substr(second)) << "two keys, two equal sections";
  // The headline carries the mark of the flour below it, while the water's row has blanks in both
  // columns.
  EXPECT_NE(std::string::npos, section.find("\r\n[(4)]\tMontag\tX\t \t"));
  EXPECT_NE(std::string::npos, section.find("\r\nQ\tWeizenmehl\tX\t \t"));
  EXPECT_NE(std::string::npos, section.find("\r\nQ\tWasser, kurz\t \t \t"));
  EXPECT_NE(std::string::npos, description.find("End of File\r\nAllergenplan\r\n[**]\r\n16\r\n4\r\nhorizontal\r\n"));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AllergenPlanExport, WithoutAnExportWrittenBeforeNothingIsWritten) {
  const fs::path file = File("ohne.exp");
  CPointerArray keys;
  CFK plan = Key('E', "00000001", "0001");
  keys.Add(&plan);
  EXPECT_EQ(0, KLExportAllergieToWord(0, file.c_str(), 0, &keys, 0, 0, 0));
  ASSERT_EQ(3u, boxes_.boxes().size());
  EXPECT_EQ(CString("Brunok::ExportOneAllergie"), boxes_.boxes()[1].caption);
  EXPECT_EQ(CString(File("ohne.PEX").c_str()), boxes_.boxes()[2].text);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(File("ohne.PEX")));
  // A missing key list is accepted with 0, whereas the two functions for a single plan answer a
  // null plan with -1.
  EXPECT_EQ(0, KLExportAllergieToWord(0, file.c_str(), 0, nullptr, 0, 0, 0));
  EXPECT_EQ(-1, ExportOneAllergie(0, file.c_str(), 0, nullptr, 0, 0, 0));
  EXPECT_EQ(-1, ExportAllergieDescription(0, file.c_str(), nullptr));
}

TEST_F(PlanTextExport, ARecipesPictureBecomesItsBitmapFileWithoutTheHead) {
  std::string stored(30000, '\0');
  // The values repeat only after 251 bytes, so a cut at a wrong place shows: byte 8, the first to
  // be written, is 56.
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 7 % 251);
  {
    // This record is never inserted; it only splits the recipe's key into the columns that the
    // picture's record needs.
    CRezRezRec columns(0);
    columns.SetKey(portion_fixture::R1());
    CGrafikRec picture(1);
    picture.FKType = columns.FKType;
    picture.FKProvider = columns.FKProvider;
    picture.Art = columns.Art;
    picture.Gruppe = columns.Gruppe;
    picture.Ident = columns.Ident;
    picture.Picture.Append(reinterpret_cast<const BYTE*>(stored.data()), static_cast<DWORD>(stored.size()));
    ASSERT_EQ(1, picture.Insert());
  }
  const fs::path bitmap = File("R0100001.BMP");
  // An older file lies in the way. It must be replaced, as an append would exceed the 29992 bytes
  // expected, which are the 30000 stored less a head of 8.
  std::ofstream(bitmap) << "older picture, longer than nothing";
  const CFK recipe = portion_fixture::R1();
  EXPECT_EQ(0, KLRecipeMakeGraficBitmap(bitmap.c_str(), &recipe));
  const std::string written = Read(bitmap);
  EXPECT_EQ(29992u, written.size());
  // Compared inside EXPECT_TRUE, so a failure does not print both pictures.
  EXPECT_TRUE(written == stored.substr(8)) << "the bytes after the head, in order";

  const CFK other = nutrient_fixture::Recipe(2, "0100002");
  const fs::path none = File("R0100002.BMP");
  EXPECT_EQ(0, KLRecipeMakeGraficBitmap(none.c_str(), &other));
  EXPECT_FALSE(fs::exists(none)) << "no picture, no file";
  // A target that cannot be opened gives 1, while a null file name, like a recipe without picture,
  // gives 0.
  EXPECT_EQ(1, KLRecipeMakeGraficBitmap(File("missing/R0100001.BMP").c_str(), &recipe));
  EXPECT_EQ(0, KLRecipeMakeGraficBitmap(nullptr, &recipe));
}

}  // namespace
