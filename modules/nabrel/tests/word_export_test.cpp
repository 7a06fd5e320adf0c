// "alle Altersgruppen nach Word" by age groups and by nutrients, and the export files written for Word.
#include "modules/nabrel/word_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/arrays/growable_arrays.h"
#include "morvax/morvax.h"
#include "nabrel_fixture.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace {

using nabrel_test::ExpectGolden;
using nabrel_test::Presentation;

// A woman's and a man's age group of one band, with the energy, a limit and a range set.
CKDReferenceHolder Holder() {
  // The groups come as a female and male pair in that order, because the reference-only layout by
  // nutrients puts two neighbouring groups into one row.
  CKDReferenceHolder holder;
  holder.m_header = {"G20001 Referenzwerte", "M80100 PAL=1,60", "M90010 Weitere Inhaltsstoffe"};
  const struct {
    LONG sex;
    const char* title;
    // Multiplies the energy values and the vitamin C reference, so the man's cells differ from the
    // woman's: 9000 becomes 11250 and 100 becomes 125.
    double scale;
  } groups[] = {{0, "25 bis unter 51 Jahre, weiblich", 1.0}, {1, "25 bis unter 51 Jahre, m\xE4nnlich", 1.25}};
  for (const auto& g : groups) {
    auto group = std::make_unique<CKDReferenceGroup>();
    group->m_delivered.m_sex = g.sex;
    group->m_lines = {g.title};
    // The tab matters: the layout by nutrients takes the PAL value from behind it, here 1,40.
    group->m_pal = "PAL\t1,40";
    group->m_presentations = {
        Presentation("GJ", "Energie", "kJ", 8000 * g.scale, 9000 * g.scale, 10000 * g.scale, 12000 * g.scale),
        Presentation("VC", "Vitamin C", "mg", 30, 100 * g.scale, 200, 300, 1, 0, "100 mg"),
        Presentation("ZB", "Ballaststoffe", "g", 30, 0, 0, 0, 0, 1, ">30 g"),
        Presentation("MNA", "Natrium", "mg", 0, 0, 2400, 3000, 2),
    };
    // With m_q cleared the mode decides the marks: mode 2 without a recommendation puts "<<"
    // before 2400 and counts it as less. The zeros for low and ref become empty cells.
    group->m_presentations[3].m_q = FALSE;
    holder.m_groups.push_back(std::move(group));
  }
  return holder;
}

// One holder serves the four cases, as the export text is built from a const reference and leaves
// it unchanged.
TEST(AllGroupsExport, ByAgeGroupsAndByNutrientsWithAndWithoutTheWholeSet) {
  const CKDReferenceHolder holder = Holder();
  const struct {
    const char* golden;
    BOOL by_nutrients, fuzzy, type_flag;
  } cases[] = {
      {"K1REFALL_age_groups.TXT", FALSE, TRUE, TRUE},
      {"K1REFALL_age_groups_reference.TXT", FALSE, FALSE, FALSE},
      {"K1REFALL_nutrients.TXT", TRUE, TRUE, FALSE},
      {"K1REFALL_nutrients_reference.TXT", TRUE, FALSE, FALSE},
  };
  for (const auto& c : cases) {
    // Fresh settings per case, so that no flag carries over from the case before; history, page
    // numbers and table of contents stay on by default.
    CRecommendationDisplaySettings settings;
    settings.m_sortForNutrients = c.by_nutrients;
    settings.m_fuzzySet = c.fuzzy;
    settings.m_typeFlag = c.type_flag;
    settings.m_blsName = TRUE;
    ExpectGolden(c.golden, AllGroupsExportText(holder, settings, FALSE).c_str());
  }
}

// Both layouts fetch the history from the same helper, so both are checked for its end mark and
// for a code from the holder's header.
TEST(AllGroupsExport, WithoutHistoryNoHistoryPiece) {
  const CKDReferenceHolder holder = Holder();
  CRecommendationDisplaySettings settings;
  settings.m_history = FALSE;
  for (const BOOL by_nutrients : {FALSE, TRUE}) {
    settings.m_sortForNutrients = by_nutrients;
    const std::string text = AllGroupsExportText(holder, settings, FALSE).c_str();
    EXPECT_EQ(text.find("<HistoryEnd>"), std::string::npos);
    EXPECT_EQ(text.find("M80100"), std::string::npos);
  }
}

TEST(WordFile, WrittenIntoTheWordFolderOrReportedWhenItCannotBe) {
  // Version 7 keeps the line feeds; from 8 on they would be written as carriage returns and the
  // bytes below would differ.
  WritePrivateProfileString("general", "WORD VERSION", "7", KTGetLocalProfileFile());
  char folder[261] = {};
  KTGetAliasPath("WORD", folder);
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(WriteWordFile("K1REF.TXT", "1\n2\n"));
  std::ifstream in(std::filesystem::path(folder) / "K1REF.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1\n2\n");

  // A folder of that name makes opening the file fail without any need to change access rights.
  std::filesystem::create_directories(std::filesystem::path(folder) / "BLOCKED.TXT");
  win::RecordingSink boxes;
  // The failure is reported in a message box, so an answer has to be ready before the call that
  // raises it.
  boxes.AnswerBox("Kann nicht in Datei", IDOK);
  win::ScopedInteractionSink scope(boxes);
  EXPECT_FALSE(WriteWordFile("BLOCKED.TXT", "x")) << "a folder in the file's place";
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // The box has to name the file, so that the user can tell which one is blocked.
  EXPECT_NE(std::string(boxes.boxes()[0].text.c_str()).find("BLOCKED.TXT"), std::string::npos);
  EXPECT_TRUE(boxes.unexpected().empty());
}

// Mixes flags changed against their defaults with untouched ones, so the test fails if two ids are
// swapped between them or a default is lost.
TEST(DisplaySettings, StoredFlagsReadBack) {
  CRecommendationDisplaySettings written;
  written.m_indicators = TRUE;
  written.m_history = FALSE;
  written.m_shortName = TRUE;
  written.Write();
  // A second record, still at its defaults: what it shows after Read can come only from the store.
  CRecommendationDisplaySettings read;
  read.Read();
  EXPECT_TRUE(read.m_indicators);
  EXPECT_FALSE(read.m_history);
  EXPECT_TRUE(read.m_shortName);
  EXPECT_TRUE(read.m_pageNumbers) << "defaults stay";
  EXPECT_FALSE(read.m_couplings);
}

}  // namespace

namespace {

// KTGetAliasPath fills the buffer and its result is copied into the returned string before the
// buffer goes.
std::string AliasFolder(const char* alias) {
  char buffer[261] = {};
  return KTGetAliasPath(alias, buffer);
}

// The office script records its arguments; it runs detached, so the record appears when it is done.
std::string RecordedStart() {
  const std::filesystem::path record = std::filesystem::path(AliasFolder(":TEMPDATEN:")) / "arguments.txt";
  // Waits up to 500 times 10 ms, about five seconds. If the record never appears, the result is an
  // empty string and the caller's search fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // Removed after reading, so the record of this start is not taken for that of a later one.
  std::filesystem::remove(record);
  return text;
}

// Puts a shell script in the place of Word's program file. Call it before the export that should
// be recorded.
void InstallRecorder() {
  const std::filesystem::path record = std::filesystem::path(AliasFolder(":TEMPDATEN:")) / "arguments.txt";
  const std::filesystem::path script = std::filesystem::path(AliasFolder(":WINWORD:")) / "WINWORD.EXE";
  std::filesystem::create_directories(script.parent_path());
  std::filesystem::create_directories(record.parent_path());
  // The arguments go into a .part file that is then renamed, so the waiting test never sees a
  // half-written record.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record.string() << ".part\"\nmv \""
                        << record.string() << ".part\" \"" << record.string() << "\"\n";
  // Without the execute right the script could not be started.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

// Reads the number that StartWord stores; 0 also stands for a missing key.
LONG LetterNumber() {
  return static_cast<LONG>(
      GetPrivateProfileInt("working parameters", "word letter number", 0, KTGetLocalProfileFile()));
}

// Runs the whole path of ExportSingle: settings, listing, file, letter number and start; then
// again with the file blocked, where the last two must not happen.
TEST(WordStart, ExportsStartWordWithTheDocumentAndTheirLetterNumber) {
  WritePrivateProfileString("general", "WORD VERSION", "8", KTGetLocalProfileFile());
  InstallRecorder();
  const std::filesystem::path word = AliasFolder(":WORD:");
  std::filesystem::create_directories(word);
  auto profile = nabrel_test::Profile({{"VC", 100, 30, 200, 300}});
  CKDPersonInfo person(kSexFemale, 400, 165, 60000, 0, 1, nullptr);
  // A null selection is allowed here. The result is false when the Word option is off, which would
  // end the test at once.
  ASSERT_TRUE(ExportSingle(*profile, person, nullptr));
  EXPECT_NE(RecordedStart().find("K1REF.DOC"), std::string::npos);
  EXPECT_EQ(LetterNumber(), kSingleLetter);
  std::ifstream written(word / "K1REF.TXT", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(written), {});
  // The version was set to 8 above, so not one line feed may be left in the file.
  EXPECT_EQ(text.find('\n'), std::string::npos) << "carriage returns for Word 8";
  EXPECT_NE(text.find("Vitamin C"), std::string::npos);

  // A folder in the file's place: reported, and Word is not started.
  std::filesystem::remove(word / "K1REF.TXT");
  // The file from the first export has to be removed first, or the folder could not take its name.
  std::filesystem::create_directories(word / "K1REF.TXT");
  // Set to 0, so that the number of the first export is not mistaken for one written by the
  // blocked one.
  KTWriteIniWordLetterNo(0);
  win::RecordingSink boxes;
  boxes.AnswerBox("Kann nicht in Datei", IDOK);
  win::ScopedInteractionSink scope(boxes);
  EXPECT_FALSE(ExportSingle(*profile, person, nullptr));
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(LetterNumber(), 0);
  // The start is detached, so a wrong one would show up late; this gives it a little time before
  // looking for the record.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(AliasFolder(":TEMPDATEN:")) / "arguments.txt"));
}

}  // namespace

namespace {

// The demonstration basis module's groups as the diet library collects them for the export.
TEST(AllGroupsExport, DemonstrationGroupsInBothArrangements) {
  // Set back at the end, as the mode holds for the whole process and other tests count message
  // boxes.
  win::SetHeadless(true);
  KDFuzzyDietFreeLibrary(nullptr);  // loaded by an earlier listing, it knew no basis module
  const std::filesystem::path folder = std::filesystem::path(AliasFolder(":GMO:"));
  std::filesystem::create_directories(folder);
  // Overwrites, because a copy left by an earlier run would otherwise make the call throw.
  std::filesystem::copy_file(BASIS_DEMONSTRATION_FILE, folder / "BASIS.F",
                             std::filesystem::copy_options::overwrite_existing);
  // Asked first, since creating a link over an existing one throws.
  if (!std::filesystem::exists(folder / "basis.n32"))
    std::filesystem::create_symlink(BASIS_MODULE, folder / "basis.n32");
  KTSetIniInteger(10000, 0);
  const struct {
    const char* golden;
    BOOL by_nutrients, fuzzy;
  } cases[] = {{"K1REFALL_demonstration_age_groups.TXT", FALSE, TRUE},
               {"K1REFALL_demonstration_nutrients.TXT", TRUE, FALSE}};
  for (const auto& c : cases) {
    CRecommendationDisplaySettings settings;
    settings.m_sortForNutrients = c.by_nutrients;
    settings.m_fuzzySet = c.fuzzy;
    CKDReferenceOptions options;
    options.m_header = 1;
    // The options make the holder; the same function called with null options and the holder takes
    // it back at the end of the loop.
    CKDReferenceHolder* holder = KDMakePointerForEsserAllGroups(&options, nullptr);
    CPointerArray profiles;
    KDGetEsserAllGroups(&profiles, nullptr, nullptr, holder, nullptr, 20000, 0, 1);
    // With fewer than two groups the reference-only layout by nutrients would have no pair and so
    // no rows.
    EXPECT_GE(holder->m_groups.size(), 2u);
    ExpectGolden(c.golden, AllGroupsExportText(*holder, settings, 0).c_str());
    // The array holds bare pointers, so the profiles have to be deleted one by one by the caller.
    for (int i = 0; i < profiles.GetSize(); ++i) delete static_cast<CKDEsser*>(profiles[i]);
    KDMakePointerForEsserAllGroups(nullptr, holder);
  }
  // Unloaded again, so that later tests do not meet the library with the demonstration module
  // loaded.
  KDFuzzyDietFreeLibrary(nullptr);
  win::SetHeadless(false);
}

}  // namespace
