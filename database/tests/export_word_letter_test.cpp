/*
 * Runs the Word letter exports on tables, profile entries and folders prepared for the test, and
 * compares the files written, the letter number, the message boxes and the letters started. The
 * base fixture puts a shell script in the place of WINWORD.EXE; it notes the file name of the
 * letter it is given, and the tests read that record back after the export. Clients, results and
 * foods are inserted first, because the exports find them through the tables by the client's key.
 * Word version and letter number live in the local profile, so they are set before a call whose
 * result depends on them. The value files, the portion texts and the food lists are tested by
 * calling their functions directly, and a derived fixture adds what the client data letter needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "brunok/exports.h"
#include "brunok/food_search.h"
#include "clients_support.h"
#include "export/letter_lists.h"
#include "export/word_letter.h"
#include "nutrients/food_keys.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "records/result_recs.h"
#include "records/unit_recs.h"
#include "templates/demonstration_food_table.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace fs = std::filesystem;
using clients_test::Key;

namespace {

constexpr LONG kSummaryTable = 10102000, kNutrientResults = 10102001, kFoodResults = 10102002;
constexpr LONG kChangeTable = 10100004, kServingList = 10100009, kKitchenUnits = 10100006;

std::string Folder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

// Binary mode keeps the CR LF pairs as they are. A file that does not exist reads as an empty
// string, so a comparison with "" also holds for a record that no start has created yet.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Golden(const char* name) { return ReadAll(fs::path(quillar_test::kFixtures) / "word_letter" / name); }

std::string WordFile(const char* name) { return ReadAll(fs::path(Folder(":WORD:")) / name); }

// True when neither the group nor others have any right on the file. For a missing file the
// standard library reports unknown permissions, which have these bits set, so the answer is false
// then too.
bool OwnerOnly(const char* name) {
  const fs::perms p = fs::status(fs::path(Folder(":WORD:")) / name).permissions();
  return (p & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
}

// The default is empty, so a missing entry differs from a stored "0".
std::string LetterNumber() {
  char text[32] = {};
  GetPrivateProfileString("working parameters", "word letter number", "", text, sizeof text, KTGetLocalProfileFile());
  return text;
}

// Splits a food code into the key columns by way of the checked key, so that the rows inserted by
// Change and Serving carry the same columns as a key made from that code.
KeyParts FoodParts(const char* code) {
  CFK key;
  key.SetPartsChecked("B", "LS", code, nullptr);
  return PartsOf(key);
}

class WordLetter : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    for (LONG id : {kChangeTable, kServingList, kKitchenUnits}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    records_test::MakeFirst(kSummaryTable, 10);
    records_test::MakeFirst(kNutrientResults, 14);
    records_test::MakeFirst(kFoodResults, 18);
    fs::create_directories(Folder(":WORD:"));
    // Block definitions left by another test would add fields to the merge data and break the
    // comparison with the golden files.
    fs::remove(fs::path(Folder(":WORD:")) / "K1DEF.TXT");
    // At version 14 the letters end in .DOCX. A test that needs the older names writes a version
    // below 12 itself.
    WritePrivateProfileString("general", "word version", "14", KTGetLocalProfileFile());
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    InstallRecorder();
    sink_ = std::make_unique<win::ScopedInteractionSink>(boxes_);
  }
  void TearDown() override {
    sink_.reset();
    ClientTest::TearDown();
  }

  // The office script: one line per start with its argument's file name.
  void InstallRecorder() {
    record_ = fs::path(Folder(":TEMPDATEN:")) / "word_starts.txt";
    fs::create_directories(record_.parent_path());
    fs::remove(record_);
    const fs::path script = fs::path(Folder(":WINWORD:")) / "WINWORD.EXE";
    fs::create_directories(script.parent_path());
    // The record's path is written into the script, since a start passes just the letter as its
    // argument. Appending keeps the lines of several starts, and the script needs the execute
    // right set below before it can run at all.
    std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record_.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // The starts recorded so far, once the expected ones are there: a last start of the standard protocol
  // letter marks the end of the record. The starts run detached, so their lines come in any order.
  std::string Starts(const std::string& expected) {
    // The marking letter goes through the same export as the letters under test, so the callers
    // compare the letter number before they ask for the starts.
    KLAufRufWord(0, 7, &client_);
    std::string rest;
    bool ended = false;
    // Looks up to 500 times, 10 ms apart, so it gives up after about five seconds. It stops early
    // only when both the end mark and the expected lines are there, because either may arrive
    // first. If the mark came but the lines differ, the caller gets the lines as found and its
    // comparison shows them.
    for (int i = 0; i < 500 && !(ended && rest == expected); ++i) {
      if (i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::istringstream lines(ReadAll(record_));
      // The whole record is read again in each round, so the results of the round before must go,
      // or lines would count twice.
      rest.clear();
      ended = false;
      // The prefix ends with the dot, so the mark is recognised as K1ANSCH3.DOC as well as
      // K1ANSCH3.DOCX, whichever the Word version in force gives.
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("K1ANSCH3.", 0) == 0)
          ended = true;
        else
          rest += line + "\n";
    }
    // A test may ask several times; without the removal the next call would find the old end mark
    // and the old lines.
    fs::remove(record_);
    return ended ? rest : "<no end>";
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes()) texts.push_back(box.text.str());
    return texts;
  }

  // The street holds a semicolon, which separates fields in the merge data, and street and town
  // hold letters outside ASCII, so the golden files also cover the transcription. The session
  // takes its key from client_, including the session part 0001.
  void Person() {
    CKundeRec client(1);
    client.InitNew("C", "A0", "00000001");
    client.Anrede = "Frau";
    client.Vorname = "Berta";
    client.Name = "Beispiel";
    client.Strasse =
        "Hauptstra\xDF"
        "e 1; Hof";
    client.PLZ = "50667";
    client.Ort = "K\xF6ln";
    client.Sex = 0;
    client.Birthday = 0;
    client.m_birthday_blank = 1;
    ASSERT_EQ(1, client.Insert());
    CSitzungRec session(1);
    session.InitNew(client_);
    session.Groesse = 1.65;
    session.Gewicht = 60.5;
    session.Zeitraum = 7;
    ASSERT_EQ(1, session.Insert());
  }
  // The session part is fixed at 0001, the one in client_, so the rows differ by client number
  // only.
  void Summary(const char* number, const char* analysis, const char* optimisation) {
    CAnazusRec row(1);
    row.FKType = "C";
    row.FKProvider = "A0";
    row.ClientNumber = number;
    row.SessionPart = "0001";
    row.Mark1 = analysis;
    row.Mark2 = optimisation;
    ASSERT_EQ(1, row.Insert());
  }
  // The values are stored as finished texts with a decimal comma. An empty analysis text stands
  // for a nutrient without an evaluation.
  void Nutrient(const char* code, const char* name, const char* reference, const char* intake, const char* analysis,
                LONG over, const char* optimisation) {
    CErgStoffRec row(1);
    row.NutrientCode = code;
    row.NutrientName = name;
    row.Text1 = reference;
    row.Text2 = intake;
    row.Short2 = analysis;
    row.Above2 = over;
    row.Short3 = optimisation;
    ASSERT_EQ(1, row.Insert());
  }
  // The amounts are texts too, and a food is told apart as added, dropped or changed by them. A
  // serving number of 0 means the food names no serving; any other has to match a row made by
  // Serving.
  void Food(const char* code, const char* name, const char* consumed, const char* portion, const char* optimised,
            const char* optimised_portion, const char* change, LONG serving = 0) {
    CErgVerzRec row(1);
    row.FKType = "B";
    row.FKProvider = "LS";
    row.KeyText = code;
    row.FoodName = name;
    row.AmountText = consumed;
    row.Text10 = portion;
    row.AmountText2 = optimised;
    row.Text13 = optimised_portion;
    row.AmountText3 = change;
    row.SvlNumber = serving;
    ASSERT_EQ(1, row.Insert());
  }
  void Change(const char* code, const char* singular, const char* plural) {
    CBlsAendRec row(1);
    const KeyParts p = FoodParts(code);
    row.FKType = p.type;
    row.FKProvider = p.provider;
    row.Art = p.art;
    row.Gruppe = p.gruppe;
    row.Ident = p.ident;
    row.UnitSingular = singular;
    row.UnitPlural = plural;
    ASSERT_EQ(1, row.Insert());
  }
  // Two rows that belong together: the serving leads from food and number to a unit, and the
  // kitchen unit gives that unit's singular and plural. With one of them missing the portion text
  // could not find its word.
  void Serving(const char* code, LONG number, LONG unit, const char* singular, const char* plural) {
    CBlsSrvlRec serving(1);
    SetKeyColumns(serving, FoodParts(code));
    serving.ServingNumber = number;
    serving.UnitId = unit;
    serving.Grams = 200;
    ASSERT_EQ(1, serving.Insert());
    CBlsKuRec kitchen(1);
    kitchen.UnitId = unit;
    kitchen.Singular = singular;
    kitchen.Plural = plural;
    ASSERT_EQ(1, kitchen.Insert());
  }

  // A whole analysis and optimisation of the client.
  void Results() {
    Person();
    // The other client's row goes in first, so an export that took the first summary instead of
    // looking for the client's own would show 0,10 and fail the golden comparison.
    Summary("00000002", "0,10", "0,20");
    Summary("00000001", "0,85", "0,92");
    Nutrient("ZE", "Vitamin E", "12,0 mg", "8,0 mg", "0,66", 0, "0,95");
    Nutrient("ZE", " davon Tocopherol", "10,0 mg", "7,0 mg", "0,70", 0, "0,90");
    Nutrient("ZX", "\tohne Bewertung", "1 mg", "1 mg", "", 0, "");
    Nutrient("ZK", "Vitamin K", "< 70 \xB5g", "120 \xB5g", "0,90", 1, "1,00");
    Nutrient("NA", "Natrium", "2,0 g", "3,5 g", "0,40", 1, "0,70");
    // Six foods for six courses: newly added, dropped, increased, reduced, unchanged, and one with
    // 0 g on both sides. Milch alone names a serving, number 3, which the Serving call at the end
    // ties to unit 7 and its words Tasse and Tassen.
    Food("B101000", "Joghurt", "0 g", "", "150 g", "1 Becher", "+150 g");
    Food("B102000",
         "Wei\xDF"
         "brot",
         "50 g", "2 Scheiben", "0 g", "", "-50 g");
    Food("B103000", "Apfel", "100 g",
         "1 St\xFC"
         "ck",
         "300 g",
         "3 St\xFC"
         "ck",
         "+200 g");
    Food("B104000", "Milch", "400 g", "2 Tassen", "200 g", "1 Tasse", "-200 g", 3);
    Food("B105000", "Wasser", "500 g", "", "500 g", "", "");
    Food("B106000", "Leer", "0 g", "", "0 g", "", "");
    Change("B103000",
           "St\xFC"
           "ck",
           "St\xFC"
           "cke");
    Serving("B104000", 3, 7, "Tasse", "Tassen");
  }

  CFK client_ = Key('C', "A0", "00000001", "0001");
  win::RecordingSink boxes_;
  // Declared after boxes_, over which it is constructed. Members are destroyed in reverse order,
  // so the sink is gone before the boxes even if TearDown has not reset it.
  std::unique_ptr<win::ScopedInteractionSink> sink_;
  fs::path record_;
};

}  // namespace

TEST_F(WordLetter, AnEvaluationWritesItsThreeFilesByteForByteAndStartsItsLetter) {
  Results();
  // One block definition a line: a name, "@", a condition, "?" and two alternatives parted by ":".
  // The second line has a name alone, so the golden file covers a block without a condition too.
  std::ofstream(fs::path(Folder(":WORD:")) / "K1DEF.TXT", std::ios::binary)
      << "GUT @ PWA >= THRESHOLD ? PWANALYSE : nichts\r\nleer\r\n";
  KLAufRufWord(0, 6, &client_);
  EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
  EXPECT_EQ("2", LetterNumber());
  EXPECT_EQ(Golden("K1DATEN2.DOC"), WordFile("K1DATEN2.DOC"));
  EXPECT_EQ(Golden("K1WERTE.DAT"), WordFile("K1WERTE.DAT"));
  EXPECT_EQ(Golden("K1WERTE.IND"), WordFile("K1WERTE.IND"));
  for (const char* name : {"K1DATEN2.DOC", "K1WERTE.DAT", "K1WERTE.IND"}) EXPECT_TRUE(OwnerOnly(name)) << name;
  EXPECT_EQ("K1ANSCH2.DOCX\n", Starts("K1ANSCH2.DOCX\n"));
}

// The merge data is one record of one line: a line break in a client's field and a ";" in a block name of
// K1DEF.TXT neither end the line nor add a field.
TEST_F(WordLetter, TheMergeDataKeepsOneFieldABlockOnOneLine) {
  Results();
  {
    CKundeRec client(1);
    ASSERT_TRUE(client.FindKey3("C", "A0", "00000001"));
    client.Ort = "Bonn\r\nBeuel";
    ASSERT_EQ(1, client.Modify());
  }
  // The condition 1 = 1 holds, so the block's value is "ja", which is looked for at the end of the
  // test.
  std::ofstream(fs::path(Folder(":WORD:")) / "K1DEF.TXT", std::ios::binary) << "Mein; Block @ 1 = 1 ? ja : nein\r\n";
  KLAufRufWord(0, 6, &client_);
  EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
  const std::string data = WordFile("K1DATEN2.DOC");
  const std::size_t end = data.find("\r\n");
  ASSERT_NE(std::string::npos, end);
  const std::string names = data.substr(0, end), values = data.substr(end + 2);
  // The file has one CR LF, after the names. The values end without one, so any break found here
  // would come from a client's field.
  EXPECT_EQ(std::string::npos, values.find_first_of("\r\n")) << "one line of values";
  // Counts the separators "; " and adds one: "a; b; c" has two and gives three fields. A semicolon
  // inside a text has become [[<kk>>]] by then and is not counted, so equal numbers mean that
  // every name has its value.
  const auto fields = [](const std::string& line) {
    std::size_t n = 1;
    for (std::size_t at = line.find("; "); at != std::string::npos; at = line.find("; ", at + 2)) ++n;
    return n;
  };
  EXPECT_EQ(fields(names), fields(values));
  EXPECT_NE(std::string::npos, names.find("; Mein[[<kk>>]] Block")) << names;
  // CR and LF are replaced one by one, hence two blanks between the words.
  EXPECT_NE(std::string::npos, values.find("; Bonn  Beuel; ")) << values;
  EXPECT_NE(std::string::npos, values.find("; ja")) << values;
  // The letter's start runs detached: waited for here, it cannot outlive the test's root and report a
  // failed start in a later test.
  EXPECT_EQ("K1ANSCH2.DOCX\n", Starts("K1ANSCH2.DOCX\n"));
}

TEST_F(WordLetter, EachModeStartsItsCoverLetter) {
  Results();
  struct Case {
    LONG mode;
    const char* letter;
    const char* number;
  };
  // Modes 8, 12 and 14 set the letter number to 2, as mode 6 does, and mode 5 sets it to 1. Modes
  // 9 and 13 start no letter and leave the 0 written before the call, which is why the loop resets
  // it for each case.
  const Case cases[] = {{8, "K1ANSCH4.DOCX\n", "2"},
                        {12, "K1ANSCH6.DOCX\n", "2"},
                        {14, "K1ANSCH8.DOCX\n", "2"},
                        {5, "K1ANSCH1.DOCX\n", "1"},
                        {9, "", "0"},
                        {13, "", "0"}};
  for (const Case& c : cases) {
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    KLAufRufWord(0, c.mode, &client_);
    EXPECT_EQ(c.number, LetterNumber()) << c.mode;
    EXPECT_EQ(c.letter, Starts(c.letter)) << c.mode;
  }
  EXPECT_EQ(Golden("K1DATEN1.DOC"), WordFile("K1DATEN1.DOC"));
  EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
  // Before version 12 the letters keep their names.
  WritePrivateProfileString("general", "word version", "11", KTGetLocalProfileFile());
  KLAufRufWord(0, 6, &client_);
  EXPECT_EQ("K1ANSCH2.DOC\n", Starts("K1ANSCH2.DOC\n"));
}

// The person the plan letters and the shopping list address: the client's personal blocks, its name and the
// salutation; the key of no client leaves them empty and greets nobody in particular. Nothing starts.
TEST_F(WordLetter, TheLettersClientIsTheKeysClientOrNobodyInParticular) {
  Person();
  EXPECT_EQ(0, KLWriteLetterClient(&client_));
  EXPECT_EQ(Golden("K1DATEN3.DOC"), WordFile("K1DATEN3.DOC"));
  EXPECT_TRUE(OwnerOnly("K1DATEN3.DOC"));
  const CFK nobody = Key('C', "A0", "00000009", "0001");
  EXPECT_EQ(0, KLWriteLetterClient(&nobody));
  const std::string data = WordFile("K1DATEN3.DOC");
  // The names line of the golden file with its CR LF, hence the 2. It stays the same for an
  // unknown client; only the values after it change.
  const std::string names = Golden("K1DATEN3.DOC").substr(0, Golden("K1DATEN3.DOC").find("\r\n") + 2);
  EXPECT_EQ(names + "e Damen und Herren; ; ; ; ; ; Frau; ; ; 0; ; Sehr geehrte Damen und Herren", data);
  EXPECT_EQ(11009, KLWriteLetterClient(nullptr));
  EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
  EXPECT_EQ("0", LetterNumber());
  // Read directly and not through Starts, which would itself start a letter.
  EXPECT_EQ("", ReadAll(record_));
}

TEST_F(WordLetter, FailuresShowTheirMessagesAndStartNothing) {
  Results();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LONG mode;
    CFK key;
    std::vector<std::string> boxes;
  };
  // Client 00000003 is neither in the client table nor in the summaries, so one key serves both
  // kinds of failure: modes 8 and 12 miss the summary, while mode 5 reports the missing client in
  // a single box without an error number.
  const CFK stranger = Key('C', "A0", "00000003", "0001");
  const CFK no_number = Key('C', "A0", "", "0001");
  // The case that deletes the nutrient results stands last, because the table is not put back and
  // a later case would run without it.
  const Case cases[] = {
      {"no client number", [] {}, 6, no_number, {"Keine Kundennummer!", "Error Number: 1"}},
      {"another client's summary after an analysis",
       [] {},
       8,
       stranger,
       {"Analyse f\xFCr diesen Kunden noch nicht durchgef\xFChrt!", "Error Number: 11000"}},
      {"another client's summary after an optimisation",
       [] {},
       12,
       stranger,
       {"Optimierung f\xFCr diesen Kunden noch nicht durchgef\xFChrt!", "Error Number: 11001"}},
      {"a client not in the table", [] {}, 5, stranger, {"Kunden-Nr. nicht im Stamm gefunden!"}},
      {"no nutrient results",
       [] { fs::remove(records_test::HostPathOf(kNutrientResults)); },
       6,
       Key('C', "A0", "00000001", "0001"),
       {"Tabelle 'ERGSTOFF.DB' nicht gefunden!", "Error Number: 12010"}},
  };
  for (const Case& c : cases) {
    // Assigned in place, since sink_ was constructed over this very object. The boxes of the case
    // before go with it.
    boxes_ = win::RecordingSink();
    c.arrange();
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    KLAufRufWord(0, c.mode, &c.key);
    // Compared before Starts, whose own letter could add boxes of its own.
    EXPECT_EQ(c.boxes, BoxTexts()) << c.name;
    EXPECT_EQ("0", LetterNumber()) << c.name;
    EXPECT_EQ("", Starts("")) << c.name;
  }
  WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
  KLAufRufWord(0, 6, nullptr);
  EXPECT_EQ("0", LetterNumber()) << "a null key does nothing at all";
}

TEST_F(WordLetter, ValueFilesChainRepeatedNamesAndIndexTheirFirstRecords) {
  LetterList values;
  for (const auto& [name, value] : {std::pair{"A", " x\t"}, {"B", "y"}, {"A", "z"}, {"b", "w"}, {"a", "v"}})
    values.Append(name, value);
  const std::string dat = Folder(":WORD:") + "/K1WERTE.DAT", ind = Folder(":WORD:") + "/K1WERTE.IND";
  // A record is six digits, the value and CR LF; the digits give the position, counted from 1, of
  // the next record with the same name, or 0 for the last. The records start at 1, 10, 19, 28 and
  // 37. "A" leads from 1 to 19 and on to 37, where "a" stands, so case does not matter in a chain;
  // "B" at 10 leads to 28. The blank and the TAB around "x" are dropped. The index keeps the name
  // in ten characters and the position of its first record.
  ASSERT_EQ(0, WriteLetterValueFiles(values, dat.c_str(), ind.c_str()));
  EXPECT_EQ(std::string("000019x\r\n000028y\r\n000037z\r\n000000w\r\n000000v\r\n"), ReadAll(dat));
  EXPECT_EQ(std::string("A         000001\r\nB         000010\r\n"), ReadAll(ind));

  // An upper-case name sorts first; long names are cut, short ones padded.
  values = {};
  values.Append("lower", "1");
  values.Append("UPPER_AND_LONG", CString(std::string(300, 'v')));
  // The value of 300 characters is cut to 253. The first record takes 6 + 1 + 2 = 9 bytes, so the
  // second starts at 10, as the index says. The index is ordered by byte value, which puts
  // capitals before small letters.
  ASSERT_EQ(0, WriteLetterValueFiles(values, dat.c_str(), ind.c_str()));
  EXPECT_EQ("000000" + std::string(1, '1') + "\r\n000000" + std::string(253, 'v') + "\r\n", ReadAll(dat));
  EXPECT_EQ(std::string("UPPER_AND_000010\r\nlower     000001\r\n"), ReadAll(ind));

  LetterList blocks;
  // Without blocks there remain an empty line of names and an empty line of values, so just the
  // break between them.
  ASSERT_EQ(0, WriteMergeDataFile(blocks, dat.c_str()));
  EXPECT_EQ("\r\n", ReadAll(dat));
}

// A client number typed with a line break (or a value holding a TAB or a NUL) is one record of its line:
// the file keeps a line a value, and the letter reads each with blanks in those places.
TEST_F(WordLetter, AValueTypedWithALineBreakStaysOneRecord) {
  LetterList values;
  const SHORT counts[5] = {1, 2, 3, 4, 5};
  // The third text needs its explicit length of 4: taken as a plain C string it would end at the
  // NUL, and the test would see "0" and not "0 ,9".
  AddFixedValues(values, "0000\r\n0001", "0,5", CString(std::string_view("0\0,9", 4)), counts, "22\t1");
  const std::string dat = Folder(":WORD:") + "/K1WERTE.DAT", ind = Folder(":WORD:") + "/K1WERTE.IND";
  ASSERT_EQ(0, WriteLetterValueFiles(values, dat.c_str(), ind.c_str()));
  const std::string written = ReadAll(dat);
  std::vector<std::string> records;
  // Steps from one CR LF to the next and cuts off the six digits of the offset, leaving the value.
  // A break left inside a value would yield more records than there are values, which the count
  // below would show.
  for (std::size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2)
    records.push_back(written.substr(at + 6, end - at - 6));
  ASSERT_EQ(static_cast<std::size_t>(values.Count()), records.size());
  for (const std::string& record : records)
    EXPECT_EQ(std::string::npos, record.find_first_of(std::string("\r\n\t\0", 4))) << record;
  EXPECT_EQ("0000  0001", records.front());
  EXPECT_EQ("22 1", records.back());
  // The file keeps the order in which the values were added, so the index of a name is also the
  // index of its record.
  const auto pwo = std::find(values.names.begin(), values.names.end(), CString("PWO")) - values.names.begin();
  EXPECT_EQ("0 ,9", records[static_cast<std::size_t>(pwo)]);
}

TEST_F(WordLetter, AValueFileBeyondItsSixDigitOffsetsFails) {
  LetterList values;
  // Records of 261 bytes: the 3833rd would start at 999,999.
  for (int i = 0; i < 3833; ++i) values.Append("V", CString(std::string(253, 'x')));
  const std::string dat = Folder(":WORD:") + "/K1WERTE.DAT", ind = Folder(":WORD:") + "/K1WERTE.IND";
  // Removed first, so that the check below shows that the failing call wrote no index, not that an
  // old one is still there.
  fs::remove(ind);
  EXPECT_EQ(11012, WriteLetterValueFiles(values, dat.c_str(), ind.c_str()));
  EXPECT_FALSE(fs::exists(ind));
  // Names and values are parallel lists and have to be cut to the same length. Record n starts at
  // 1 + (n - 1) * 261: the 3832nd at 999,892 still fits six digits, the 3833rd at 1,000,153 does
  // not.
  values.names.resize(3832);
  values.values.resize(3832);
  EXPECT_EQ(0, WriteLetterValueFiles(values, dat.c_str(), ind.c_str()));
}

TEST_F(WordLetter, PortionChangesTakeTheUnitOfTheChangeOrKitchenUnit) {
  Change("B103000",
         "St\xFC"
         "ck",
         "St\xFC"
         "cke");
  Serving("B104000", 3, 7, "Tasse", "Tassen");
  CBlsAendRec changes(0);
  CBlsSrvlRec servings(0);
  CBlsKuRec units(0);
  struct Case {
    const char* code;
    const char* consumed;
    const char* optimised;
    LONG serving;
    bool increase;
    const char* expected;
  };
  // The change is the difference of the leading numbers, and its unit depends on the result: 4 - 1
  // = 3 takes the plural from the change row, 2 - 1 = 1 the singular. B104000 finds its words
  // through serving 3. B105000 has neither row and keeps the text behind the number. Below one
  // portion a decimal stays, so 2 - 1,25 = 0,75 becomes 0,8; from one on it is rounded to a whole,
  // so 2,5 - 1 = 1,5 becomes 2.
  const Case cases[] = {
      {"B103000",
       "1 St\xFC"
       "ck",
       "2 St\xFC"
       "ck",
       0, true,
       "1 St\xFC"
       "ck"},
      {"B103000",
       "1 St\xFC"
       "ck",
       "4 St\xFC"
       "ck",
       0, true,
       "3 St\xFC"
       "cke"},
      {"B104000", "3 Tassen", "1 Tasse", 3, false, "2 Tassen"},
      {"B104000", "2 Tassen", "1 Tasse", 3, false, "1 Tasse"},
      {"B105000", "1 Portion", "1,5 Portion", 0, true, "0,5 Portion"},
      {"B105000", "2", "1,25", 0, false, "0,8"},
      // From one portion on the change is whole.
      {"B105000", "1 Becher (150 g)", "2,5", 0, true, "2 Becher (150 g)"},
  };
  for (const Case& c : cases) {
    // This row is not inserted; it just carries the texts, the key and the serving number to the
    // function.
    CErgVerzRec row(0);
    row.FKType = "B";
    row.FKProvider = "LS";
    row.KeyText = c.code;
    row.Text10 = c.consumed;
    row.Text13 = c.optimised;
    row.SvlNumber = c.serving;
    EXPECT_EQ(CString(c.expected), FormatPortionChange(row, changes, servings, units, c.increase)) << c.consumed;
  }
}

TEST_F(WordLetter, FourIncreasedFoodsAndNoEvaluatedNutrientsGiveTheirChains) {
  for (const char* code : {"B201000", "B202000", "B203000", "B204000"})
    Food(code, code, "10 g", "", "20 g", "", "+10 g");
  // The empty analysis text leaves the nutrient unevaluated, so all five counts stay 0 and the
  // first block holds the marker S0.
  Nutrient("ZE", "Vitamin E", "1", "1", "", 0, "");
  LetterList blocks, values;
  SHORT counts[5] = {};
  // The evaluation runs between KLBNLInit and KLBNLClose. Only the low 16 bits of the result are
  // compared with 1.
  ASSERT_EQ(1, KLBNLInit(&client_) & 0xFFFF);
  ASSERT_EQ(0, EvaluateNutrientResults(blocks, values, counts));
  KLBNLClose();
  ASSERT_EQ(0, BuildFoodLists(blocks, values));
  ASSERT_EQ(5, blocks.Count());
  EXPECT_EQ(MakeBlockMarker("S0"), blocks.values[0]);
  EXPECT_EQ(0, counts[0] + counts[1] + counts[2] + counts[3] + counts[4]);
  CString plus;
  // The chain for four foods: an opening marker, then LEBPE once a food. LEBPK stands between the
  // earlier ones, LEBPU before the last, and LEBPP closes the chain.
  for (const char* m : {"LEBP9", "LEBPE", "LEBPK", "LEBPE", "LEBPK", "LEBPE", "LEBPU", "LEBPE", "LEBPP"})
    plus += MakeBlockMarker(m);
  EXPECT_EQ("LEBPLUS", blocks.names[3].str());
  EXPECT_EQ(plus, blocks.values[3]);
  EXPECT_EQ(MakeBlockMarker("LEBN0"), blocks.values[1]);
  EXPECT_EQ(20, values.Count());
}

namespace {

class ClientDataLetter : public WordLetter {
 protected:
  // The calculation modules in place before any letter reads a diet, as a first start puts them: the modules'
  // diets are read once a process, so a test that read none would leave the others without any.
  void SetUp() override {
    WordLetter::SetUp();
    InstallCalculationModules();
  }
  // The client's folder differs between data roots.
  static std::string WithoutWordFolder(std::string text) {
    char buffer[261] = {};
    const std::string folder = KTGetAliasPath(":WORD:", buffer);
    // The replacement does not contain the folder's path, so each round leaves one occurrence
    // fewer and the loop ends. The path is taken as the alias gives it, not in the host form that
    // Folder returns.
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "<WORD>");
    return text;
  }
  // Changes rows that exist already: client and session must have been inserted before, or the
  // lookups fail the test.
  void Memos(const CFK& key, const char* client_memo, const char* session_memo, LONG consumption, LONG plan) {
    const ClientParts p = ClientParts::Of(key);
    CKundeRec client(1);
    ASSERT_TRUE(p.FindIn(client));
    client.Notiz2 = client_memo;
    ASSERT_EQ(1, client.Modify());
    CSitzungRec session(1);
    ASSERT_TRUE(p.FindSessionIn(session));
    session.Notiz2 = session_memo;
    // A fixed time, so that the golden file does not depend on the day of the run.
    session.Datum = 1700000000;
    session.AnzahlVerzehr = consumption;
    session.AnzahlPlan = plan;
    session.Wert7 = 45 * 12 + 7;  // the age in months
    ASSERT_EQ(1, session.Modify());
  }
};

}  // namespace

// The data file of a client whose stored counters count two foods and one plan entry (each plus one), and of
// a catering group whose consumption counter is not set.
TEST_F(ClientDataLetter, TheDataFileCarriesTheClientTheSessionAndTheirMemos) {
  // The diet's text comes from the calculation modules, which every first start puts in place.
  ASSERT_TRUE(fs::exists(fs::path(Folder(":GMO:")) / "BASIS.F"));
  Person();
  Memos(client_, "erste Zeile\r\n@\r\nletzte Zeile", "@", 3, 2);
  // Versions 12 and 11, used in the two halves of this test, lie on either side of the change from
  // .DOC to .DOCX.
  WritePrivateProfileString("general", "word version", "12", KTGetLocalProfileFile());
  EXPECT_EQ(1, BrunokClientDataToWord(&client_, 0));
  EXPECT_EQ("16", LetterNumber());
  EXPECT_EQ(Golden("KLKLIDAT.TXT"), WithoutWordFolder(WordFile("KLKLIDAT.TXT")));
  EXPECT_TRUE(OwnerOnly("KLKLIDAT.TXT"));
  EXPECT_EQ("K1KLIDAT.DOCX\n", Starts("K1KLIDAT.DOCX\n"));

  // A catering group's plan: its name, and counters counted where one is not set.
  const CFK plan = Key('F', "A0", "00000005", "0002");
  AddClient(plan, "Kantine");
  AddSession(plan, "0002", "Woche", "Mittagstisch");
  AddConsumption(plan, "0002", 1);
  AddConsumption(plan, "0002", 2);
  // The consumption counter of 0 counts as not set, so the number has to come from the two rows
  // just added.
  Memos(plan, "", "", 0, 5);
  WritePrivateProfileString("general", "word version", "11", KTGetLocalProfileFile());
  EXPECT_EQ(1, BrunokClientDataToWord(&plan, 0));
  EXPECT_EQ(Golden("KLKLIDAT_PLAN.TXT"), WithoutWordFolder(WordFile("KLKLIDAT.TXT")));
  EXPECT_EQ("K1KLIDAT.DOC\n", Starts("K1KLIDAT.DOC\n"));
}

TEST_F(ClientDataLetter, NoClientOrNoDataFileStartsNothing) {
  Person();
  WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
  EXPECT_EQ(0, BrunokClientDataToWord(nullptr, 0));
  // No client has this number, so the lookup fails before there is anything to write.
  const CFK stranger = Key('C', "A0", "00000009", "0001");
  EXPECT_EQ(0, BrunokClientDataToWord(&stranger, 0));
  const fs::path data = fs::path(Folder(":WORD:")) / "KLKLIDAT.TXT";
  fs::remove(data);
  // The folder makes the write fail for a client who does exist, which separates this failure from
  // the two above. It is removed again so that the name is free for a file.
  fs::create_directories(data);  // a folder in its place cannot be written
  EXPECT_EQ(0, BrunokClientDataToWord(&client_, 0));
  fs::remove(data);
  EXPECT_EQ("0", LetterNumber());
  EXPECT_EQ("", Starts(""));
}
