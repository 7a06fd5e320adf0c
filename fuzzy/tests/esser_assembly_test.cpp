// A selection becomes an eater profile and a text through the calculation modules, and profiles become
// the planner's eater file and the engine's reference profiles.
#include "diet/esser_assembly.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/reference_values.h"
#include "diet/module_set.h"
#include "diet/reference_values.h"
#include "diet/selection_record.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace fs = std::filesystem;

namespace {

// With 0 a failing modifier raises a message box, which the tests catch in a recording sink; with
// 1 it raises none. The setting outlives a test, so whoever sets 1 puts it back to 0.
constexpr LONG kHeadlessSetting = 10181;

// Binary mode keeps carriage returns and control bytes, so comparisons with the fixtures are byte
// for byte. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ":GMO:" with the profile test module (or the basis module with its demonstration file).
fs::path ModuleFolder(bool basis, const char* module = "test_profiles") {
  // QUILLAR_ROOT must be set, since the result of getenv goes into the path unchecked. The folder
  // is emptied first, so a call also removes the output files and modules of earlier tests; for a
  // symbolic link only the link goes, not the built module.
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path bin(quillar_test::kBinDir);
  if (basis) {
    fs::create_symlink(bin / "basis.n32", folder / "basis.n32");
    fs::copy_file(bin / "GMO" / "BASIS.F", folder / "BASIS.F");
  } else {
    // The link is named profiles.n32 whichever module is asked for; the parameter only decides
    // where it points.
    fs::create_symlink(bin / "test-modules" / (std::string(module) + ".n32"), folder / "profiles.n32");
  }
  return folder;
}

// Owns its bytes, unlike selection::Choice, which takes a pointer and a length. That lets the test
// cases be written as plain braces.
struct Choice {
  LONG code;
  std::vector<BYTE> data;
};

// Hands the result back through a parameter because ASSERT_TRUE needs a function returning void.
// The written choices point into the caller's vectors, which stay alive until Write has returned.
void Record(const std::vector<Choice>& choices, CByteBuffer& record) {
  std::vector<selection::Choice> written;
  for (const Choice& choice : choices)
    written.push_back({choice.code, choice.data.data(), static_cast<DWORD>(choice.data.size())});
  ASSERT_TRUE(selection::Write(written, record));
}

std::string Text(const std::vector<Choice>& choices) {
  CByteBuffer record;
  Record(choices, record);
  return record.EncodeText().get();
}

// Gives each test a fresh module folder and its own module set, and catches message boxes in
// boxes_. The exports work on a separate, shared module set, which TearDown frees so that the next
// test starts without one.
class EsserAssembly : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes are switched on first, so that a test which expects none proves that nothing was
    // raised, not merely that boxes were suppressed.
    KTSetIniInteger(kHeadlessSetting, 0);
    folder_ = ModuleFolder(false);
    set_.Init(folder_.string());
    ASSERT_EQ(set_.GetGroupCount(), 2);
  }
  void TearDown() override { morvax::FreeModuleSet(); }

  fs::path folder_;
  CKDGMFunc set_;
  // The sink is declared before the scope that refers to it, and so is destroyed after it.
  win::RecordingSink boxes_;
  win::ScopedInteractionSink scoped_{boxes_};
  // Ages are given in months: 420 is 35 years, the 35 in the expected REF values.
  CKDPersonInfo woman_{kSexFemale, 420, 165, 60000, 0, 1, nullptr};
};

TEST_F(EsserAssembly, TheGroupBuildsAndTheModifiersChangeInRecordOrder) {
  CByteBuffer record;
  // 99999 is known to no module and must leave no trace, while 20021 stands there twice and must
  // act twice: REF is 100 + 35 = 135 for the age, then 136 and 137.
  Record({{20000, {1, 2}}, {20021, {}}, {99999, {}}, {20040, {}}, {20021, {}}}, record);
  std::unique_ptr<CKDEsser> profile = morvax::GetEsser(set_, &woman_, record, nullptr);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->m_group, 20000);
  EXPECT_EQ(profile->FindDefinition("VC")->m_ref, 100 + 35 + 2) << "REF by age, plus 1 twice";
  EXPECT_EQ(profile->m_modifiers, (std::vector<DWORD>{20021, 20040, 20021})) << "an unknown code is skipped";
  EXPECT_TRUE(boxes_.boxes().empty());

  CByteBuffer unknown;
  Record({{12345, {}}}, unknown);
  EXPECT_EQ(morvax::GetEsser(set_, &woman_, unknown, nullptr), nullptr) << "an unknown group, silently";
  EXPECT_TRUE(boxes_.boxes().empty());
  CByteBuffer broken;
  // Five bytes do not make a readable record. Unlike the unknown group above, this leaves a title
  // or a text in the last error.
  broken.SetSize(5);
  EXPECT_EQ(morvax::GetEsser(set_, &woman_, broken, nullptr), nullptr);
  EXPECT_NE(std::string(KTGetLastErrTitle()) + KTGetLastErrText(), "") << "an unusable record is reported";
}

TEST_F(EsserAssembly, AFailingSecondModifierGivesNoProfileAndReportsItsStatus) {
  CByteBuffer record;
  // The first modifier succeeds, so a profile already exists when 20030 fails; the caller must get
  // null and not the half-modified profile.
  Record({{20000, {}}, {20021, {}}, {20030, {}}}, record);
  const std::string status =
      "Beim Anwenden der Di\xE4t: 'Kaputt' ist ein Fehler aufgetreten! Stoff=Vitamin C (VC) Zeile=7";
  struct Case {
    const char* how;
    bool collect;
    LONG headless;
    size_t boxes;
  };
  // One failure, three ways to report it: into the caller's vector when one is passed, otherwise
  // in a box, unless the headless setting suppresses it. The null result is the same in all three.
  for (const Case& c :
       {Case{"collected", true, 0, 0}, Case{"traced headless", false, 1, 0}, Case{"shown", false, 0, 1}}) {
    // A sink of its own for each round replaces the fixture's, so the count of boxes starts at
    // zero each time.
    win::RecordingSink sink;
    win::ScopedInteractionSink scoped(sink);
    KTSetIniInteger(kHeadlessSetting, c.headless);
    std::vector<CString> errors;
    EXPECT_EQ(morvax::GetEsser(set_, &woman_, record, c.collect ? &errors : nullptr), nullptr) << c.how;
    ASSERT_EQ(sink.boxes().size(), c.boxes) << c.how;
    if (c.collect) {
      ASSERT_EQ(errors.size(), 1u);
      // The first 46 characters take in the modifier's name in quotes and end before the Stoff and
      // Zeile details, which are therefore not compared.
      EXPECT_EQ(std::string(errors[0].c_str()).substr(0, 46), status.substr(0, 46));
    }
    if (c.boxes) {
      EXPECT_EQ(std::string(sink.boxes()[0].caption.c_str()), "Fehler");
      EXPECT_EQ(std::string(sink.boxes()[0].text.c_str()).substr(0, 46), status.substr(0, 46));
    }
  }
  KTSetIniInteger(kHeadlessSetting, 0);
}

TEST_F(EsserAssembly, TheDisplayDescribesTheGroupAndEveryKnownModifier) {
// Being a literal of its own, it ends its hex escape before the text that follows, which might
// otherwise be read as further hex digits.
#define M "\x01\xE4"  // the test module's texts end so, to show the export's cleaning
  struct Case {
    std::vector<Choice> choices;
    LONG code;
    const char* expected;
    BOOL found;
  };
  // Code -1 lists codes and data lengths; other codes ask the module, whose texts here read
  // name:code:length. So group 20000 with the two bytes {7, 7} and code 3 gives "Gruppe A:3:2". An
  // unknown modifier is passed over, but an unknown group puts a message in its place, clears the
  // found flag and still lets the modifiers be described.
  const Case cases[] = {
      {{{20000, std::vector<BYTE>(10)}, {20021, {}}},
       -1,
       "Group: Code=20000 Lenght=10\r\nModifier: Code=20021 Lenght=0",
       TRUE},
      {{{20000, {7, 7}}, {20021, {1}}, {99999, {}}, {20030, {}}},
       3,
       "Gruppe A:3:2" M "\r\nPlus:3:1" M "\r\nKaputt:3:0" M,
       TRUE},
      // A null text of a modifier leaves out the line break before the next one.
      {{{20000, {}}, {20040, {}}, {20021, {}}}, 0, "Gruppe A:0:0" M "\r\nPlus:0:0" M, TRUE},
      {{{20000, {}}, {20021, {}}, {20040, {}}}, 0, "Gruppe A:0:0" M "\r\nPlus:0:0" M "\r\n", TRUE},
      {{{4711, {}}, {20021, {}}},
       1,
       "Der Gruppen-Code: 4711 ist nicht vorhanden.\r\n\r\nKlicken Sie auf \"Kostform\" um eine andere zu "
       "w\xE4hlen.\r\n"
       "Plus:1:0" M,
       FALSE},
  };
  for (const Case& c : cases) {
    CByteBuffer record;
    Record(c.choices, record);
    BOOL found = FALSE;
    const CString text = morvax::SelectionDisplay(set_, &woman_, record, c.code, &found);
    EXPECT_EQ(std::string(text.c_str()), std::string(c.expected)) << c.code;
    EXPECT_EQ(found, c.found) << c.expected;
  }
#undef M
}

TEST_F(EsserAssembly, TheExportedDisplayIsCleanedAndFallsBackToTheDefaultSelection) {
  BOOL found = FALSE;
  const std::string text = Text({{20000, {}}, {20021, {}}});
  // The returned text belongs to the caller and is released with std::free. The 2 before the null
  // pointer is the display code, which comes back in "Gruppe A:2:0".
  char* display = KDFuzzyDietDisp(folder_.c_str(), text.c_str(), kSexFemale, 420, 165, 60000, 0, 1, 2, nullptr, &found);
  ASSERT_NE(display, nullptr);
  EXPECT_STREQ(display, "Gruppe A:2:0\xE4\r\nPlus:2:0\xE4") << "control characters go, umlauts stay";
  std::free(display);
  EXPECT_TRUE(boxes_.boxes().empty());

  // The answer is laid down before the call, because "xyz" is no usable selection and the export
  // asks before it takes the default. The empty text further down must not ask again, so the count
  // stays at one.
  boxes_.AnswerBox("Ersatzgruppencode", IDOK);
  display = KDFuzzyDietDisp(folder_.c_str(), "xyz", kSexFemale, 420, 165, 60000, 0, 1, 2, nullptr, &found);
  EXPECT_STREQ(display, "Gruppe A:2:0\xE4") << "the default record: the first group alone";
  std::free(display);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  display = KDFuzzyDietDisp(folder_.c_str(), "", kSexFemale, 420, 165, 60000, 0, 1, 2, nullptr, &found);
  EXPECT_STREQ(display, "Gruppe A:2:0\xE4");
  std::free(display);
  EXPECT_EQ(boxes_.boxes().size(), 1u) << "an empty text takes the default silently";
}

TEST_F(EsserAssembly, TheProfileFileAnswersWhatWentWrong) {
  const fs::path path = folder_ / "ESSER.ESS";
  struct Case {
    std::string text;
    LONG age;
    LONG expected;
  };
  // 2110 stands for two causes: the group refuses a person of 19 years (228 months), or modifier
  // 20030 fails on a profile that the group did build. Group 20001 at 99 months ends with 2120.
  const Case cases[] = {
      {Text({{20000, {}}, {20021, {}}}), 420, 0},
      {Text({{20000, {}}}), 19 * 12, 2110},
      {Text({{20001, {}}}), 99, 2120},
      {Text({{20000, {}}, {20030, {}}}), 420, 2110},
  };
  KTSetIniInteger(kHeadlessSetting, 1);
  for (const Case& c : cases) {
    CKDEsserHolder* holder = nullptr;
    // The file of the round before is removed, so its existence afterwards speaks for this call
    // alone.
    fs::remove(path);
    EXPECT_EQ(
        KDFuzzyDietFile(folder_.c_str(), c.text.c_str(), path.c_str(), kSexFemale, c.age, 165, 60000, -1, 0, &holder),
        c.expected)
        << c.age;
    // The holder exists after a failure too, but empty and without a file. It must be released in
    // every case, and the release also sets the caller's pointer to null.
    ASSERT_NE(holder, nullptr) << "the writer makes the holder";
    EXPECT_EQ(holder->m_esser != nullptr, c.expected == 0);
    EXPECT_EQ(fs::exists(path), c.expected == 0);
    KDFuzzyDietFileRemEsser(&holder);
    EXPECT_EQ(holder, nullptr);
  }
  KTSetIniInteger(kHeadlessSetting, 0);
  // A null argument is accepted and does nothing.
  KDFuzzyDietFileRemEsser(nullptr);

  // A profile that fails its check: a definition with LOW above REF.
  CKDEsserHolder* holder = nullptr;
  const std::string plus = Text({{20000, {}}, {20021, {}}});
  ASSERT_EQ(KDFuzzyDietFile(folder_.c_str(), plus.c_str(), path.c_str(), kSexFemale, 420, 165, 60000, -1, 0, &holder),
            0);
  // Kept only so that the message can print the address; nothing is read through it after the
  // second call.
  CKDEsser* first = holder->m_esser;
  // The folder "nowhere" does not exist, so the profile can be built but not written. The holder
  // still carries the profile of the first call, which shows that a failure leaves no old profile
  // behind that could pass for a new one.
  EXPECT_EQ(KDFuzzyDietFile(folder_.c_str(), plus.c_str(), (folder_ / "nowhere" / "E.ESS").c_str(), kSexFemale, 420,
                            165, 60000, -1, 0, &holder),
            2303)
      << "a file that cannot be written is no success";
  EXPECT_EQ(holder->m_esser, nullptr) << "the holder was emptied of " << first;
  KDFuzzyDietFileRemEsser(&holder);
}

TEST_F(EsserAssembly, NamesOfGroupsAndModifiers) {
  // Relies on the shared module set having been freed by the test before; SetUp fills only set_.
  EXPECT_EQ(KDFuzzyGroupName(20000), nullptr) << "without a module set";
  morvax::ModuleSet(folder_.c_str());
  EXPECT_STREQ(KDFuzzyGroupName(20001), "Gruppe B");
  // An unknown code gives a name and not null once a module set is there: "Gruppe A" for a group,
  // "Plus" for a modifier.
  EXPECT_STREQ(KDFuzzyGroupName(4711), "Gruppe A");
  EXPECT_STREQ(KDFuzzyModifierName(20030), "Kaputt");
  EXPECT_STREQ(KDFuzzyModifierName(4711), "Plus");
}

TEST_F(EsserAssembly, TheEngineFileEndsAtTheFirstGroupThatRefusesItsPerson) {
  const fs::path path = folder_ / "ALL.txt";
  EXPECT_FALSE(morvax::WriteAllEsserFiles(set_, path.c_str()));
  const std::string text = ReadFile(path);
  const std::string all = ReadFile(fs::path(quillar_test::kFixtures) / "esser" / "x.txt");
  // The fixture holds all twenty blocks. Cutting it before "GR 6" leaves blocks 0 to 5, and "GR
  // 16" cannot match by mistake, because its 1 follows the space.
  EXPECT_EQ(text, all.substr(0, all.find("GR 6"))) << "19 years is refused: the file ends after six profiles";
  EXPECT_NE(std::string(KTGetLastErrText()).find("GetEsser"), std::string::npos) << KTGetLastErrText();
  // The formula file is there although the call returned false.
  EXPECT_TRUE(fs::exists(folder_ / "ALL.for"));
  // Only a dot in the last path component counts as the start of an extension: the one in "a.b"
  // stays and .for is appended, while ".txt" is replaced. Both kinds of slash separate components.
  EXPECT_EQ(morvax::FormulaFilePath("C:\\a.b\\ESSER"), CString("C:\\a.b\\ESSER.for"));
  EXPECT_EQ(morvax::FormulaFilePath("/x/y.txt"), CString("/x/y.for"));
}

}  // namespace

// The planner's eater file of a woman of 35 from the demonstration definition file, through the basis
// module, byte for byte.
TEST(EsserFiles, TheDemonstrationProfileOfAWomanOf35) {
  const fs::path folder = ModuleFolder(true);
  const fs::path esser = folder / "ESSER.ESS";
  CKDEsserHolder* holder = nullptr;
  // The empty selection text takes the default record, which is why the group checked below is
  // 20000.
  ASSERT_EQ(KDFuzzyDietFile(folder.c_str(), "", esser.c_str(), kSexFemale, 35 * 12, 165, 60000, -1, 0, &holder), 0);
  ASSERT_NE(holder, nullptr);
  // Read before the holder is released, since the profile goes with it.
  EXPECT_EQ(holder->m_esser->m_group, 20000);
  KDFuzzyDietFileRemEsser(&holder);
  EXPECT_EQ(ReadFile(esser), ReadFile(fs::path(quillar_test::kFixtures) / "esser" / "ESSER.ESS"));
  // These tests have no fixture, so each frees the shared module set itself.
  morvax::FreeModuleSet();
}

// The engine's twenty reference profiles and their formula file, from a group that builds every person.
TEST(EsserFiles, TheEngineFileHoldsTwentyBlocksAndTheFormulaFile) {
  const fs::path folder = ModuleFolder(false, "test_profiles_all");
  // KDFuzzyDietAllFiles takes only the output path, so the module set must be in place before the
  // call.
  morvax::ModuleSet(folder.c_str());
  const fs::path all = folder / "x.txt";
  EXPECT_EQ(KDFuzzyDietAllFiles(all.c_str()), 0);
  const fs::path fixtures = fs::path(quillar_test::kFixtures) / "esser";
  EXPECT_EQ(ReadFile(all), ReadFile(fixtures / "x.txt"));
  EXPECT_EQ(ReadFile(folder / "x.for"), ReadFile(fixtures / "x.for"));
  // On a mismatch the written files are kept as artifacts, because the next ModuleFolder call
  // wipes the folder they are in.
  if (::testing::Test::HasFailure()) {
    fs::create_directories(quillar_test::kArtifacts);
    for (const char* name : {"x.txt", "x.for"})
      fs::copy_file(folder / name, fs::path(quillar_test::kArtifacts) / name, fs::copy_options::overwrite_existing);
  }
  morvax::FreeModuleSet();
}

// The demonstration file's first group takes every reference person of the engine, so that all twenty
// blocks and the formula file are written.
TEST(EsserFiles, TheDemonstrationFileGivesTheEngineAllTwentyReferenceProfiles) {
  const fs::path folder = ModuleFolder(true);
  morvax::ModuleSet(folder.c_str());
  const fs::path all = folder / "ALL.txt";
  EXPECT_EQ(KDFuzzyDietAllFiles(all.c_str()), 0) << KTGetLastErrText();
  std::ifstream in(all);
  std::vector<std::string> blocks;
  std::size_t nutrients = 0;
  // getline leaves the carriage return of a CRLF line in place, so block names are cut there;
  // without one, find gives npos and the whole line is taken. Lines starting with "IS " are
  // counted over all blocks, which must come to 20 * 38 = 760.
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("GR ", 0) == 0) blocks.push_back(line.substr(0, line.find('\r')));
    nutrients += line.rfind("IS ", 0) == 0 ? 1 : 0;
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back("GR " + std::to_string(i));
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(nutrients, 20u * 38u) << "every block rates the 38 nutrients";
  EXPECT_TRUE(fs::exists(folder / "ALL.for"));
  morvax::FreeModuleSet();
}

TEST(MorvaxExports, TheProfileExportsResolveByTheirUndecoratedNames) {
  // RTLD_NOW makes an unresolved symbol fail at loading, where dlerror can name it, and not later
  // at a first call.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libmorvax.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym looks for the exact string, so a function exported under a C++ mangled name would not be
  // found.
  for (const char* name :
       {"GetEsser", "KDFuzzyDietDisp", "KDFuzzyDietFile", "KDFuzzyDietFileRemEsser", "KDFuzzyDietAllFiles",
        "KDMakePointerForEsserAllGroups", "KDGetEsserAllGroups", "KDFuzzyGroupName", "KDFuzzyModifierName"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

namespace {

class ReferenceValues : public EsserAssembly {
 protected:
  // Owns all that one run produces. The holder's deleter calls the export that also makes holders:
  // options with a null holder create one, null options with a holder release it.
  struct Result {
    std::unique_ptr<CKDReferenceHolder, void (*)(CKDReferenceHolder*)> holder{
        nullptr, [](CKDReferenceHolder* h) { KDMakePointerForEsserAllGroups(nullptr, h); }};
    CPointerArray profiles;
    LONG answer = -1;
    ~Result() {
      // The profiles belong to the caller. The array stores untyped pointers, so the cast is
      // needed for the destructor to run; this body finishes before the holder is released.
      for (int i = 0; i < profiles.GetCount(); ++i) delete static_cast<CKDEsser*>(profiles[i]);
    }
    std::vector<std::string> Names() const {
      std::vector<std::string> names;
      for (const auto& group : holder->m_groups) names.emplace_back(group->m_name.c_str());
      return names;
    }
  };

  void Run(Result& result, CKDReferenceOptions options, const std::string& client, const char* groups, BOOL catering,
           BOOL keep) {
    // Must come first: the calls below take no folder and work on the shared module set. The
    // holder is made with the options before the groups are filled into it.
    morvax::ModuleSet(folder_.c_str());
    result.holder.reset(KDMakePointerForEsserAllGroups(&options, nullptr));
    result.answer =
        KDGetEsserAllGroups(&result.profiles, client.c_str(), nullptr, result.holder.get(), groups, 0, catering, keep);
  }
};

TEST_F(ReferenceValues, GroupsComeSortedWithTheClientsModifiersAndTheirPresentations) {
  Result result;
  CKDReferenceOptions options;
  options.m_header = options.m_modifierIds = TRUE;
  // Index 1 is followed through to the presentation, where the same 7.5 must appear in
  // m_options[1].
  options.m_values[1] = 7.5;
  const std::string client = Text({{20000, {}}, {20021, {}}, {80100, {}}});
  Run(result, options, client, nullptr, FALSE, FALSE);
  EXPECT_EQ(result.answer, 0);
  // By age, then sex kind (0 before 1); equal keys keep the delivered order.
  EXPECT_EQ(result.Names(), (std::vector<std::string>{"Herren 19", "Frauen 25", "Gemischt", "Herren 25", "Frauen 51"}));
  EXPECT_EQ(result.profiles.GetCount(), 5);
  // Index 1 is the group "Frauen 25", but only after sorting.
  const CKDReferenceGroup& women = *result.holder->m_groups[1];
  EXPECT_EQ(std::string(women.m_pal.c_str()), "PAL\t1,60") << "modifier 80100's text, its = a tab";
  EXPECT_EQ(women.m_lines, (std::vector<CString>{"Frauen 25"}));
  ASSERT_EQ(women.m_presentations.size(), 3u) << "VC, ZE and KMD, one presentation each";
  // A nutrient code packs its first letter into the low byte: 'V' is 0x56 and 'C' is 0x43, so VC
  // is 0x4356. Searching by code leaves the order of the presentations open.
  const auto vc_at = std::find_if(women.m_presentations.begin(), women.m_presentations.end(),
                                  [](const auto& p) { return p.m_code == static_cast<DWORD>('V' | ('C' << 8)); });
  ASSERT_NE(vc_at, women.m_presentations.end());
  const CKDReferencePresentation& vc = *vc_at;
  EXPECT_EQ(vc.m_values[0], 80) << "LOW first";
  EXPECT_EQ(vc.m_values[1], 100 + 37 + 1) << "then REF, of 37 years, with the client's Plus";
  EXPECT_EQ(vc.m_mode, 1);
  EXPECT_EQ(vc.m_options[1], 7.5);
  // The header has a line for the group and one for each modifier of the client. The group named
  // is 20001, although the client's text carries 20000.
  EXPECT_EQ(result.holder->m_header,
            (std::vector<CString>{"G20001 Gruppe B", "M20021 Plus:1:0\x01\xE4", "M80100 PAL=1,60"}));
}

TEST_F(ReferenceValues, WithoutThePalModifierTheDeliveredPalIsPrinted) {
  Result result;
  Run(result, CKDReferenceOptions{}, Text({{20000, {}}}), nullptr, FALSE, FALSE);
  ASSERT_GE(result.holder->m_groups.size(), 2u);
  // The delivered PAL is in hundredths and printed with a decimal comma, so 160 becomes 1,60.
  // "Frauen 25" shows 1,45 here and 1,60 in the test above, so modifier 80100 takes precedence
  // over the delivered value.
  EXPECT_EQ(std::string(result.holder->m_groups[0]->m_pal.c_str()), "PAL\t1,60") << "Herren 19 delivers 160";
  EXPECT_EQ(std::string(result.holder->m_groups[1]->m_pal.c_str()), "PAL\t1,45");
  EXPECT_TRUE(result.holder->m_header.empty()) << "not asked for";
}

TEST_F(ReferenceValues, CateringGroupsOfOneNameKeepTheLaterOne) {
  Result result;
  CKDReferenceOptions options;
  // Catering is asked for twice, in the holder's options and as an argument of the call; the sort
  // by sort value needs both.
  options.m_catering = TRUE;
  Run(result, options, Text({{20000, {}}}), nullptr, TRUE, FALSE);
  EXPECT_EQ(result.answer, 0);
  // By sort value times a million plus age: Heim (1), Kantine (2), Kantine (3); the later Kantine stays.
  EXPECT_EQ(result.Names(), (std::vector<std::string>{"Heim", "Kantine"}));
  // Both canteens have the same name, so the middle age of 530 tells which one stayed.
  EXPECT_EQ(result.holder->m_groups[1]->m_delivered.m_middleAge, 530);
}

TEST_F(ReferenceValues, KeptGroupsSayWhichModifierDoesNotSuitThem) {
  Result result;
  KTSetIniInteger(kHeadlessSetting, 1);
  Run(result, CKDReferenceOptions{}, Text({{20000, {}}}), Text({{20000, {}}, {20030, {}}}).c_str(), FALSE, TRUE);
  // Put back before the assertions, since a failing ASSERT leaves the test at once.
  KTSetIniInteger(kHeadlessSetting, 0);
  EXPECT_EQ(result.answer, 1);
  // With keep set, a failing modifier costs the group its profile but not its place: five groups
  // remain, each with two lines of explanation, and the answer is 1.
  EXPECT_EQ(result.profiles.GetCount(), 0);
  ASSERT_EQ(result.holder->m_groups.size(), 5u);
  for (const auto& group : result.holder->m_groups) {
    // Each group names its own failure, not those of the groups before it.
    ASSERT_EQ(group->m_lines.size(), 2u) << group->m_name.c_str();
    EXPECT_EQ(group->m_lines[0], CString("Folgender Modifier passt nicht zur Gruppe:"));
    EXPECT_NE(std::string(group->m_lines[1].c_str()).find("'Kaputt'"), std::string::npos);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST(ReferenceSort, EqualKeysKeepTheirDeliveredOrder) {
  struct Case {
    BOOL holderCatering, bySex, catering;
    std::vector<int> expected;
  };
  // middle age, sort, sex
  const LONG bands[][3] = {{300, 2, 1}, {200, 1, 0}, {300, 2, 0}, {200, 1, 0}, {300, 1, 1}, {200, 3, 1}};
  // Expected values are indexes into bands. In the fourth case record 4 has the key 1 * 1e6 + 300
  // = 1000300 and comes before records 0 and 2, which share 2000300 and keep their order; record 5
  // is last with 3000200 despite its lower age.
  const Case cases[] = {
      {FALSE, FALSE, FALSE, {1, 3, 5, 2, 0, 4}},  // age, sex
      {FALSE, TRUE, FALSE, {1, 3, 5, 2, 0, 4}},   // the sort flag counts only with the catering option
      {FALSE, FALSE, TRUE, {1, 3, 5, 4, 0, 2}},   // age * 1e9 + sort
      {TRUE, FALSE, TRUE, {1, 3, 4, 0, 2, 5}},    // sort * 1e6 + age
      {TRUE, TRUE, FALSE, {1, 3, 2, 5, 0, 4}},    // sex, age
      {TRUE, FALSE, FALSE, {1, 3, 5, 2, 0, 4}},   // age, sex
  };
  for (const Case& c : cases) {
    // Sized once and never grown, so the pointers in order stay valid and an index can be regained
    // by subtracting the start of the array.
    std::vector<CKDAgeBand> records(std::size(bands));
    std::vector<CKDAgeBand*> order;
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].m_middleAge = bands[i][0], records[i].m_sort = bands[i][1], records[i].m_sex = bands[i][2];
      order.push_back(&records[i]);
    }
    CKDReferenceOptions options;
    options.m_catering = c.holderCatering, options.m_bySex = c.bySex;
    morvax::SortGroupRecords(order, options, c.catering);
    std::vector<int> got;
    for (const CKDAgeBand* record : order) got.push_back(static_cast<int>(record - records.data()));
    EXPECT_EQ(got, c.expected) << c.holderCatering << c.bySex << c.catering;
  }
}

}  // namespace

// The basis module lists the bands of the selected group from the demonstration file.
TEST(EsserFiles, TheDemonstrationGroupsReferenceValues) {
  const fs::path folder = ModuleFolder(true);
  morvax::ModuleSet(folder.c_str());
  CKDReferenceOptions options;
  CKDReferenceHolder* holder = KDMakePointerForEsserAllGroups(&options, nullptr);
  CPointerArray profiles;
  // The empty client text brings no selection of its own; the group is chosen by the 20000.
  EXPECT_EQ(KDGetEsserAllGroups(&profiles, "", nullptr, holder, nullptr, 20000, FALSE, FALSE), 0);
  std::vector<std::string> names, pals;
  for (const auto& group : holder->m_groups) {
    names.emplace_back(group->m_name.c_str());
    pals.emplace_back(group->m_pal.c_str());
  }
  // Each band once for each sex, by age; the girls and women first.
  std::vector<std::string> bands;
  // Six bands for children and three for adults, each for both sexes, make 18 groups. The umlaut
  // in the first name is octal because the d after it would count as a digit of a hex escape.
  for (const char* years :
       {"1 bis 3 Jahre", "4 bis 6 Jahre", "7 bis 9 Jahre", "10 bis 12 Jahre", "13 bis 14 Jahre", "15 bis 18 Jahre"})
    for (const char* who : {"Demo M\344dchen ", "Demo Jungen "}) bands.push_back(std::string(who) + years);
  for (const char* years : {"19 bis 50 Jahre", "51 bis 64 Jahre", "ab 65 Jahren"})
    for (const char* who : {"Demo Frauen ", "Demo M\xE4nner "}) bands.push_back(std::string(who) + years);
  EXPECT_EQ(names, bands);
  // The youngest at rest, everybody else at moderate activity.
  std::vector<std::string> expected_pals(bands.size(), "PAL\t1,60");
  // Two entries, because the youngest band appears once for each sex.
  expected_pals[0] = expected_pals[1] = "PAL\t1,40";
  EXPECT_EQ(pals, expected_pals);
  EXPECT_EQ(profiles.GetCount(), static_cast<int>(bands.size()));
  ASSERT_FALSE(holder->m_groups.empty());
  EXPECT_FALSE(holder->m_groups[0]->m_presentations.empty());
  // The profiles are not part of the holder and are deleted separately.
  for (int i = 0; i < profiles.GetCount(); ++i) delete static_cast<CKDEsser*>(profiles[i]);
  KDMakePointerForEsserAllGroups(nullptr, holder);
  morvax::FreeModuleSet();
}
