/*
 * Starts Word and Excel through ZentorStarteWord and ZentorStarteExcel, with a shell script
 * standing where the office program is looked for. The script writes its argument count and
 * arguments into a record file, and the tests poll for that file and compare its whole text. The
 * version in the local profile decides which document ending is expected. Folders, profile and
 * record are shared, so the fixture resets them before each test, and a test that starts a program
 * twice must remove the record in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace fs = std::filesystem;

namespace {

// The result becomes a string before the local buffer goes away. Tests append file names to it
// directly, so they rely on a separator at its end.
std::string AliasFolder(const char* alias) {
  char buffer[260] = {};
  return KTGetAliasPath(alias, buffer);
}

// A stand-in for the office script: records how many arguments it got and each on a line of its own.
fs::path InstallRecorder(const std::string& name, const fs::path& record) {
  const fs::path script = fs::path(AliasFolder(":WINWORD:")) / name;
  fs::create_directories(script.parent_path());
  // The record is written as .part and then renamed, so a poll that sees the final name finds the
  // whole text. The temporary stream closes at the end of this statement, before the script can be
  // run.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record.string() << ".part\"\nmv \""
                        << record.string() << ".part\" \"" << record.string() << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// The program runs detached; its record appears when it is done.
std::string WaitForRecord(const fs::path& record) {
  // Waits at most 500 times 10 ms, about 5 seconds. If no record appears, the result is an empty
  // string and the comparison fails instead of hanging.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetWordVersion(const char* version) {
  WritePrivateProfileString("general", "word version", version, KTGetLocalProfileFile());
}

fs::path RecordPath() { return fs::path(AliasFolder(":TEMPDATEN:")) / "arguments.txt"; }

// The program's tests share one data root: no stand-in, folder in its place or record of an earlier test.
class OfficeStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // remove_all also takes a folder of that name, and a path that does not exist is no error.
    for (const char* name : {"WINWORD.EXE", "EXCEL.EXE", "EXCEL"}) fs::remove_all(fs::path(AliasFolder(":WINWORD:")) / name);
    fs::remove(RecordPath());
    SetWordVersion("8");  // what a settings file without the key gives
  }
};

}  // namespace

TEST_F(OfficeStart, WordGetsTheDocumentAsItsOnlyArgumentAndDocxFromVersion12) {
  const fs::path record = RecordPath();
  InstallRecorder("WINWORD.EXE", record);
  struct Case {
    const char* version;
    const char* document;
    const char* expected;
  };
  // The leading 1 is the argument count. The drive letter goes and backslashes turn into slashes;
  // from version 12 a capital X is appended and the rest keeps its case, so brief.doc becomes
  // brief.docX.
  const Case cases[] = {
      {"14", "C:\\W\\K1DATEN2.DOC", "1\n/W/K1DATEN2.DOCX\n"},
      {"8", "C:\\W\\K1DATEN2.DOC", "1\n/W/K1DATEN2.DOC\n"},
      {"12", "C:\\W\\brief.doc", "1\n/W/brief.docX\n"},
      {"14", "C:\\W\\schon.DOCX", "1\n/W/schon.DOCX\n"},  // no second X
      // Blanks, quotes and shell signs stay inside the one argument.
      {"8", "C:\\W\\a b; touch $HOME \"x\".DOC", "1\n/W/a b; touch $HOME \"x\".DOC\n"},
  };
  for (const Case& c : cases) {
    // Without this the wait would return at once with the text of the case before.
    fs::remove(record);
    SetWordVersion(c.version);
    // As with WinExec, an answer above 31 means the program was started.
    EXPECT_GT(ZentorStarteWord(0, c.document, 0), 31) << c.document;
    EXPECT_EQ(c.expected, WaitForRecord(record)) << c.document;
  }
}

// Excel follows the Word version too: 14 turns VERLAUF into VERLAUFX.XLSM, while 11 gives PLOTDATA
// only the ending .XLS. The caller passes neither folder nor ending.
TEST_F(OfficeStart, ExcelOpensTheWorkbookOfTheWordFolder) {
  const fs::path record = RecordPath();
  InstallRecorder("EXCEL.EXE", record);
  const std::string word = AliasFolder(":WORD:");
  SetWordVersion("14");
  EXPECT_GT(ZentorStarteExcel("VERLAUF", nullptr), 31);
  EXPECT_EQ("1\n" + word + "VERLAUFX.XLSM\n", WaitForRecord(record));
  fs::remove(record);
  SetWordVersion("11");
  EXPECT_GT(ZentorStarteExcel("PLOTDATA", nullptr), 31);
  EXPECT_EQ("1\n" + word + "PLOTDATA.XLS\n", WaitForRecord(record));
}

// SetUp has removed EXCEL.EXE, so only the name without the ending can be found.
TEST_F(OfficeStart, ScriptWithoutItsExeEndingIsFoundToo) {
  const fs::path record = RecordPath();
  InstallRecorder("EXCEL", record);
  EXPECT_GT(ZentorStarteExcel("VERLAUF", nullptr), 31);
  EXPECT_FALSE(WaitForRecord(record).empty());
}

TEST_F(OfficeStart, AMainDocumentIsMergedAndTheOfficeProgramGetsTheFinishedLetter) {
  const fs::path record = RecordPath();
  InstallRecorder("WINWORD.EXE", record);
  const fs::path word = AliasFolder(":WORD:");
  fs::create_directories(word);
  // The first line names the field, the second holds its value; the marker in the value comes out
  // as a u with umlaut.
  std::ofstream(word / "DATEN.TXT", std::ios::binary) << "Name\r\nM[[<ue>]]ller";
  // One property names the data file, the other the field whose value is added to the name of the
  // finished letter.
  const std::string properties =
      "<Properties><property name=\"Arbeitsdateien\"><vt:lpwstr>seriendaten DATEN.TXT</vt:lpwstr></property>"
      "<property name=\"Dokumentname\"><vt:lpwstr>Name</vt:lpwstr></property></Properties>";
  const std::string document =
      "<w:document><w:body><w:p><w:r><w:t>Liebe \xC2\xABName\xC2\xBB</w:t></w:r></w:p></w:body></w:document>";
  ASSERT_TRUE(zip_archive::WritePackage((word / "K1TEST.DOC").string(),
                                        {{"docProps/custom.xml", properties}, {"word/document.xml", document}}));
  SetWordVersion("14");  // the ".DOCX" name falls back to the shipped ".DOC"
  EXPECT_GT(ZentorStarteWord(0, (word / "K1TEST.DOC").c_str(), 0), 31);
  // The started program gets the umlaut as the two bytes C3 BC, while ReadEntryStart below is
  // given the same name with the single byte FC.
  const std::string finished = AliasFolder(":EXPORT:") + "K1TEST M\xC3\xBCller.docx";
  EXPECT_EQ("1\n" + finished + "\n", WaitForRecord(record));
  std::string text;
  EXPECT_TRUE(
      zip_archive::ReadEntryStart(AliasFolder(":EXPORT:") + "K1TEST M\xFCller.docx", "word/document.xml", 4096, text));
  EXPECT_NE(std::string::npos, text.find(">Liebe M\xC3\xBCller<")) << text;

  // A main document that cannot be merged says why, and nothing starts.
  win::RecordingSink boxes;
  // Declared after the recorder it refers to, so it is destroyed first.
  win::ScopedInteractionSink sink(boxes);
  boxes.AnswerBox("besch", IDOK);
  // Overwrites the document with a zip signature followed by junk: it begins like a package but
  // cannot be read as one.
  std::ofstream(word / "K1TEST.DOC", std::ios::binary) << "PK\3\4 kaputt";
  fs::remove(record);
  EXPECT_EQ(0, ZentorStarteWord(0, (word / "K1TEST.DOC").c_str(), 0));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Dokument zusammenf\xFChren", boxes.boxes()[0].caption.str());
  // A program would start detached, so its record could come late; the pause gives a wrong start
  // time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(OfficeStart, FailuresAnswer31OrLessAndNameTheDocument) {
  win::RecordingSink boxes;
  win::ScopedInteractionSink sink(boxes);
  boxes.AnswerBox("Kein Programm", IDOK);
  EXPECT_EQ(2, ZentorStarteWord(0, "C:\\W\\X.DOC", 0));  // no script
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.str().find("Datei: X.DOC\nOrdner: C:\\W"))
      << boxes.boxes()[0].text.str();
  const fs::path script = InstallRecorder("WINWORD.EXE", RecordPath());
  // Takes away the execute right, which changes the answer from 2, not found, to 5, access denied.
  fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(5, ZentorStarteWord(0, "C:\\W\\X.DOC", 0));  // not runnable
  // The file has to go first, because no folder can be created over it.
  fs::remove(script);
  fs::create_directories(script);  // a folder of that name is no program
  EXPECT_EQ(2, ZentorStarteWord(0, "C:\\W\\X.DOC", 0));
}
