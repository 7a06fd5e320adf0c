// The profile saved as a definition block: the file, read back by the basis module into the same
// definitions, and the refusals of the name dialog and of the module's files.
#include "modules/pool/save_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/files/out_file.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/basis/basis_module.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/dialogs/save_block_dlg.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using pool_test::Profile;

// Binary mode keeps each "\r\n" as written, so files compare byte for byte. A file that cannot be
// opened reads as an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path ModuleFolder() {
  // The returned path object has its own copy of the characters, so the local buffer may go out of
  // scope.
  char folder[261] = {};
  return KTGetAliasPath(":GMO:", folder);
}

// The age counts in months and the weight in grams: 455 is printed as 37 years and 68500 as 68 kg,
// both rounded down. Callers that need a writable person take a copy.
const CKDPersonInfo kPerson(kSexFemale, 455, 172, 68500, 0, 1, nullptr);

// Energy with a presentation in kcal (4 digits), protein plain (2 digits), vitamin C a LIMIT switched off,
// iron with a NULL value, and an indicator the block leaves out.
std::unique_ptr<CKDEsser> FixtureProfile() {
  auto profile = Profile({{"GJZB", 8123, 5700, 11000, 16000},
                          {"ZE", 48000, 34000, 67000, 96000},
                          {"VC", 85, 59, 0, 0},
                          {"MFE", 10, 7, 14, 20},
                          {"@GEW", 1, 0.5, 2, 3}});
  profile->m_modifiers = {20020, 80000};
  CKDFuzzy& energy = *profile->FindDefinition("GJZB");
  // The entry at index 0 stays as it is, and the kcal presentation is added at index 1, which
  // m_last then selects.
  energy.m_presentations.resize(2);
  energy.m_presentations[1].SetName("in kcal");
  energy.m_presentations[1].SetUnit("kcal");
  // The two formulas undo each other: one divides by 4.1868, the other multiplies by it.
  energy.m_presentations[1].SetFormulas("X/4.1868", "Y*4.1868");
  energy.m_presentations[1].m_last = 1;
  CKDFuzzy& vitamin = *profile->FindDefinition("VC");
  vitamin.m_kind = kLimitLimit;
  // The switch is a character, so off is '0' and not the number 0.
  vitamin.m_switch = '0';
  CKDFuzzy& iron = *profile->FindDefinition("MFE");
  // A count of 5 brings the fifth value, 0.5, into use beside the four limits of the row.
  iron.m_count = 5;
  iron.m_fifth = 0.5;
  return profile;
}

// The date and time are fixed texts, so the output can be compared with a stored file. The error
// is read after Close so that a failure while closing counts too. A failed ASSERT leaves this
// helper but not the test that called it.
void WriteBlock(const fs::path& path, const CKDEsser& profile, const CKDPersonInfo& person, const char* name) {
  COutFile file;
  file.Open(path.c_str());
  WriteProfileBlock(file, profile, person, name, "05/17/24", "09:30:00");
  file.Close();
  ASSERT_EQ(file.error, 0);
}

TEST(SaveBlock, TheProfileIsWrittenAsANamedBlockAndReadsBackIntoTheSameDefinitions) {
  const fs::path folder = ModuleFolder();
  fs::create_directories(folder);
  const auto profile = FixtureProfile();
  WriteBlock(folder / "SAVE.F", *profile, kPerson, "meine Werte");
  // The whole file must match the fixture byte for byte, including the frame, the fixed time and
  // the line ends.
  EXPECT_EQ(FileText(folder / "SAVE.F"), FileText(fs::path(quillar_test::kFixtures) / "profile_block.F"));

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // module reads it. The INCLUDE names the block with an underscore, because the space in "meine
  // Werte" is written as one.
  std::ofstream(folder / "BASIS.F", std::ios::binary)
      << "FILE SAVE\nGroup 10001\nSex FEMALE\nMinAge 0\nMaxAge 99 J\nINCLUDE meine_Werte\nEnd\n";
  CBasisModule basis;
  ASSERT_NE(basis.GetInfoBlock(folder.c_str()), nullptr);
  CKDPersonInfo person = kPerson;
  // Esser hands the profile back in a type that has to be cast, and the unique_ptr takes over its
  // deletion.
  std::unique_ptr<CKDEsser> read(reinterpret_cast<CKDEsser*>(basis.Esser(nullptr, &person, nullptr, nullptr)));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_status, 0) << read->GetStatusText().c_str();
  ASSERT_EQ(read->m_definitions.size(), 4u) << "the indicator stays out";
  for (const auto& written : profile->m_definitions) {
    // The indicator was left out of the block on purpose, so looking it up would fail. The other
    // four of the five definitions must be found again.
    if (written->m_code.Left(1) == "@") continue;
    SCOPED_TRACE(written->m_code.c_str());
    const CKDFuzzy* again = read->FindDefinition(written->m_code);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->LimitsEqual(*written));
    EXPECT_EQ(again->m_kind, written->m_kind);
    EXPECT_TRUE(again->PresentationsEqual(*written));
  }
}

TEST(SaveBlock, TheFrameIsAsWideAsTheLongerOfPersonAndCodeLine) {
  const fs::path folder = ModuleFolder();
  fs::create_directories(folder);
  auto profile = Profile({{"ZE", 48000, 34000, 67000, 96000}});
  // Ten modifiers lengthen the code line to 89 characters, against 73 for the person line, so the
  // codes decide the width of the frame.
  for (DWORD code = 80001; code <= 80010; ++code) profile->m_modifiers.push_back(code);
  const CKDPersonInfo child(kSexMale, 100, 130, 30000, 0, 1, nullptr);
  WriteBlock(folder / "WIDE.F", *profile, child, "x");
  const std::string text = FileText(folder / "WIDE.F");
  const std::string codes = "Objektkodes: G10001 M80001 M80002 M80003 M80004 M80005 M80006 M80007 M80008 M80009 M80010";
  // The literal is split after \xDF because a hex escape takes in each hex digit that follows, and
  // the "e" is one. With one byte for each character, size() is also the printed width.
  const std::string person =
      "Geschlecht: m\xE4nnlich, Alter: 8 Jahre, K\xF6rpergr\xF6\xDF"
      "e: 130 cm, Gewicht: 30 kg";
  EXPECT_NE(text.find("' | " + codes + " |\r\n"), std::string::npos);
  // The shorter line is filled with 16 spaces so that its right border stands under that of the
  // code line.
  EXPECT_NE(text.find("' | " + person + std::string(codes.size() - person.size(), ' ') + " |\r\n"), std::string::npos);
  // The dashes cover the text width plus one on either side for the spaces next to the borders.
  EXPECT_NE(text.find("' +-" + std::string(codes.size(), '-') + "-+\r\n"), std::string::npos);
}

TEST(SaveBlock, BlockNamesAndFileNamesThatWouldNotReadBackAreRefused) {
  const struct {
    const char* name;
    bool valid;
  } names[] = {{"meine Werte", true}, {"Block_2", true}, {"", false},   {"a;b", false},
               {"a'b", false},        {"{x", false},     {"#x", false}, {"M\xFCller", false}};
  // A space passes because it is written as an underscore. The empty name, the punctuation listed
  // here and letters outside ASCII such as the umlaut are refused.
  for (const auto& n : names) EXPECT_EQ(IsValidBlockName(n.name), n.valid) << n.name;
  const struct {
    const char* file;
    bool reserved;
  } files[] = {{"SAVE", false}, {"basis", true},    {"Sport", true}, {"LAST", true},
               {"../x", true},  {"sub/SAVE", true}, {"", true},      {"meine", false}};
  // The module names match in upper, lower and mixed case. A name with a path is refused as well,
  // which keeps the block inside the module folder, and so is an empty one.
  for (const auto& f : files) EXPECT_EQ(IsReservedBlockFile(f.file), f.reserved) << f.file;
}

class SaveBlockDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    fs::create_directories(ModuleFolder());
  }
  // The streamed front() is evaluated only when the check fails, that is when the list has an
  // entry, so it does not touch an empty list.
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  LONG Save() {
    // The dialog gets a writable pointer, so it works on a copy and the shared constant stays
    // unchanged for the other tests.
    CKDPersonInfo person = kPerson;
    return RunPoolDialog(PoolHandle(SaveBlock), &person, nullptr, profile_.get(), 0);
  }
  static std::string Setting(LONG id) {
    char text[260] = {};
    KTGetIniString(id, text, sizeof text);
    return text;
  }

  std::unique_ptr<CKDEsser> profile_ = FixtureProfile();
  gui::DialogDriver driver_;
  // Members are destroyed in reverse order, so the sink goes before the driver it refers to. It
  // must stay declared after driver_.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(SaveBlockDialog, OkWritesTheBlockUnderTheFileSettingAndKeepsTheName) {
  KTSetIniString(3, "alt");
  std::string shown;
  // The script is laid down before Save, because the modal dialog does not return until it is
  // closed.
  driver_.Expect(CSaveBlockDlg::kTemplate)
      .Then([&](HWND dialog) {
        char text[64] = {};
        ::SendMessage(::GetDlgItem(dialog, CSaveBlockDlg::kNameEdit), WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text));
        // The old name is noted first and the field then cleared, so that the typed text does not
        // join "alt".
        shown = text;
        ::SendMessage(::GetDlgItem(dialog, CSaveBlockDlg::kNameEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      })
      .Type(CSaveBlockDlg::kNameEdit, "meine Werte")
      .Click(IDOK);
  EXPECT_EQ(Save(), IDOK);
  EXPECT_EQ(shown, "alt");
  EXPECT_EQ(Setting(3), "meine Werte");
  // Setting 2 holds the file name without its extension, setting 3 the block name as typed, with
  // its space.
  EXPECT_EQ(Setting(2), "SAVE");
  const std::string text = FileText(ModuleFolder() / "SAVE.F");
  EXPECT_NE(text.find("\r\nBLOCK meine_Werte\r\n"), std::string::npos);
  EXPECT_NE(text.find("Alter: 37 Jahre, K\xF6rpergr\xF6\xDF"
                      "e: 172 cm, Gewicht: 68 kg"),
            std::string::npos);
}

TEST_F(SaveBlockDialog, AnEmptyNameOrOneOfOtherCharactersKeepsTheDialogOpen) {
  KTSetIniString(3, "");
  // Both flags start as false, so a step that did not run fails the checks below just like a
  // closed dialog.
  bool open_after_empty = false, open_after_semicolon = false;
  int typed = 0;
  driver_.AnswerBox("Der Blockname darf nur", IDOK);
  driver_.Expect(CSaveBlockDlg::kTemplate)
      .Click(IDOK)
      .Then([&](HWND dialog) { open_after_empty = ::IsWindow(dialog) != 0; })
      .Type(CSaveBlockDlg::kNameEdit, "a;b")
      .Click(IDOK)
      .Then([&](HWND dialog) {
        // Clearing "a;b" here lets the length measured after the next typing count the new
        // characters alone.
        open_after_semicolon = ::IsWindow(dialog) != 0;
        ::SendMessage(::GetDlgItem(dialog, CSaveBlockDlg::kNameEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      })
      .Type(CSaveBlockDlg::kNameEdit, std::string(31, 'x'))
      .Then([&](HWND dialog) {
        typed = static_cast<int>(::SendMessage(::GetDlgItem(dialog, CSaveBlockDlg::kNameEdit), WM_GETTEXTLENGTH, 0, 0));
      })
      .AnswerIfOpen(IDCANCEL);
  EXPECT_EQ(Save(), IDCANCEL);
  EXPECT_TRUE(open_after_empty);
  EXPECT_TRUE(open_after_semicolon);
  EXPECT_EQ(typed, 30) << "the 31st character is refused";
  EXPECT_FALSE(fs::exists(ModuleFolder() / "SAVE.F")) << "the file is not touched";
}

TEST_F(SaveBlockDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  const fs::path file = ModuleFolder() / "SAVE.F";
  const std::string earlier = "BLOCK alt\r\nEND BLOCK\r\n";
  // Both answers start from the same earlier file, which is written anew in each pass because the
  // IDYES pass replaces it.
  for (const int answer : {IDNO, IDYES}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << earlier;
    // A driver for each pass keeps the number of boxes separate, so exactly one question is
    // expected each time.
    gui::DialogDriver driver;
    win::ScopedInteractionSink scoped(driver);
    driver.AnswerBox("besteht bereits", answer);
    driver.Expect(CSaveBlockDlg::kTemplate).Type(CSaveBlockDlg::kNameEdit, "neu").Click(IDOK);
    EXPECT_EQ(Save(), answer == IDYES ? IDOK : IDCANCEL);
    // Comparing two truth values checks both directions: the bytes must be the same after IDNO and
    // must differ after IDYES.
    EXPECT_EQ(FileText(file) == earlier, answer == IDNO);
    EXPECT_EQ(FileText(file).find("BLOCK neu\r\n") != std::string::npos, answer == IDYES);
    EXPECT_EQ(driver.boxes().size(), 1u);
  }
}

TEST_F(SaveBlockDialog, TheFileOfAModuleIsNeverWritten) {
  // This setting makes the dialog write to BASIS.F, a name that IsReservedBlockFile refuses. The
  // existing content then shows whether the refusal came before the file was opened for writing.
  KTSetIniString(2, "BASIS");
  const fs::path basis = ModuleFolder() / "BASIS.F";
  std::ofstream(basis, std::ios::binary) << "Group 1\nEnd\n";
  driver_.AnswerBox("ist der Name einer Datei, die ein Modul liest", IDOK);
  driver_.Expect(CSaveBlockDlg::kTemplate).Type(CSaveBlockDlg::kNameEdit, "x").Click(IDOK);
  EXPECT_EQ(Save(), IDCANCEL);
  EXPECT_EQ(FileText(basis), "Group 1\nEnd\n");
  EXPECT_EQ(RunPoolDialog(PoolHandle(SaveBlock), nullptr, nullptr, nullptr, 0), 3) << "no profile, no dialog";
}

}  // namespace
