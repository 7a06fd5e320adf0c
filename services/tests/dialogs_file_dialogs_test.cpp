/*
 * Runs the file and folder dialogs against scripted answers and checks both directions: the
 * request built from the caller's arguments, and the path, result code and buffer handed back. An
 * answer is queued before the call that uses it; a dialog without one counts as cancelled. After
 * each test the working directory must be what it was before.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui_dialogs/file_dialog.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

// QUILLAR_ROOT must be set, since a string cannot be built from a null pointer.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string CurrentDirectory() { return fs::current_path().string(); }

// Notes the plan module's current dialog while the file dialog is open.
class WatchingSink : public gui::ScriptedSink {
 public:
  HWND plan_dialog = 0;
  // The handle is read before the scripted answer ends the dialog, because the registration is
  // gone once the call has returned.
  int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
    plan_dialog = KTGetDlgHwndForPlan();
    return ScriptedSink::FileDialog(request, path);
  }
};

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests pass Windows separators while the folder itself is created with a slash; both
    // spellings must lead to the same place.
    folder_ = Root() + "\\DATEN";
    fs::create_directories(Root() + "/DATEN");
    cwd_ = CurrentDirectory();
  }
  void TearDown() override { EXPECT_EQ(cwd_, CurrentDirectory()); }  // every dialog leaves it as it was
  std::string folder_;
  std::string cwd_;
  WatchingSink sink_;
  win::ScopedInteractionSink scope_{sink_};
};

}  // namespace

TEST_F(FileDialogs, SaveProposesTheFileInItsFolderAndDropsARepeatedExtension) {
  char filter[] = "Text Dateien|*.txt|Alle Dateien|*.*|";
  char file[260];
  // A buffer full of text shows that its old content is neither proposed as the name nor left
  // behind the result.
  std::memset(file, 'x', sizeof file - 1);
  file[259] = '\0';
  // The default extension "txt" repeats "TXT" in another case; the second one is dropped and
  // LISTE.TXT comes back.
  sink_.AnswerFileDialog((folder_ + "\\LISTE.TXT.txt").c_str());
  ASSERT_NE(0, KAGetSaveFileName(0, 0, (folder_ + "\\LISTE.TXT").c_str(), file, sizeof file, filter, "txt"));
  EXPECT_EQ(folder_ + "\\LISTE.TXT", file);
  EXPECT_STREQ("Text Dateien|*.txt|Alle Dateien|*.*|", filter);  // the caller's text stays as it is

  const gui::FileDialogRequest& request = sink_.file_dialogs().at(0);
  EXPECT_EQ(gui::FileDialogKind::kSave, request.kind);
  EXPECT_STREQ(folder_.c_str(), request.initial_folder);
  EXPECT_STREQ("LISTE.TXT", request.file_name);
  EXPECT_EQ(260u, request.max_file);
  EXPECT_EQ(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, request.flags);
  ASSERT_EQ(2u, request.filters.size());
  EXPECT_STREQ("*.*", request.filters[1].patterns);
}

TEST_F(FileDialogs, TheChosenPathIsBoundedByTheSizeTheCallerGives) {
  struct Case {
    DWORD size;
    SHORT result;
  };
  const std::string chosen = folder_ + "\\ERGEBNIS.TXT";
  // The size must cover the path and its terminator: length + 1 succeeds, while the bare length
  // and 12 give 0.
  for (const Case& c :
       {Case{static_cast<DWORD>(chosen.size() + 1), 1}, Case{static_cast<DWORD>(chosen.size()), 0}, Case{12, 0}}) {
    SCOPED_TRACE(c.size);
    // Must be longer than the chosen path plus two bytes, because the check below reads the byte
    // at index size.
    char file[300];
    std::memset(file, '#', sizeof file);
    sink_.AnswerFileDialog(chosen.c_str());
    sink_.AnswerBox("CommDlgExtendedError returns:12291", IDOK);
    EXPECT_EQ(c.result, KAGetRdWrFileName(0, 0, 0, (folder_ + "\\A.TXT").c_str(), file, c.size, "", nullptr));
    EXPECT_EQ(c.size, sink_.file_dialogs().back().max_file);
    EXPECT_EQ('#', file[c.size]);  // nothing beyond the capacity is touched
    if (c.result) {
      EXPECT_EQ(chosen, file);
    }
  }
  // Three calls but two boxes: the size that fits raises no error.
  EXPECT_EQ(2u, sink_.boxes().size());
  EXPECT_STREQ("CommDlgExtendedError returns:12291", sink_.boxes().at(0).text);
}

TEST_F(FileDialogs, SaveAsksBeforeAFileIsOverwritten) {
  std::ofstream(Root() + "/DATEN/ALT.TXT") << "alt";
  char file[260] = "";
  sink_.AnswerFileDialog((folder_ + "\\ALT.TXT").c_str());
  // Answering No refuses the file, so the call returns 0 just as a cancelled one does.
  sink_.AnswerBox("ersetzen", IDNO);
  EXPECT_EQ(0, KAGetSaveFileName(0, 0, (folder_ + "\\NEU.TXT").c_str(), file, sizeof file, "", nullptr));
  EXPECT_EQ(1u, sink_.boxes().size());
  sink_.AnswerFileDialog((folder_ + "\\ALT.TXT").c_str());
  // The same existing file is accepted at once here, so the box count stays at 1.
  EXPECT_EQ(1, KAGetRdWrFileName(0, 0, 0, (folder_ + "\\NEU.TXT").c_str(), file, sizeof file, "", nullptr));
  EXPECT_EQ(1u, sink_.boxes().size());  // no prompt without the flag
}

TEST_F(FileDialogs, OpenTakesOnlyAnExistingFileAndCancelEmptiesTheBuffer) {
  std::ofstream(Root() + "/DATEN/BILD.BMP") << "BM";
  char file[260] = "platzhalter";
  // A start path ending in a separator names only the folder, which leaves the proposed file name
  // empty.
  EXPECT_EQ(0, KAGetOpenFileName(0, 0, (folder_ + "\\").c_str(), file, sizeof file, "Bilder|*.bmp|", "bmp"));
  EXPECT_STREQ("", file);
  EXPECT_EQ(1u, sink_.unexpected().size());  // unscripted: Cancel
  EXPECT_STREQ("", sink_.file_dialogs().at(0).file_name);

  sink_.AnswerFileDialog("BILD");  // a bare name lies in the start folder and gets the default extension
  // The file on disk is BILD.BMP, yet BILD.bmp passes as existing: the check ignores case, and the
  // returned path keeps the spelling of the default extension.
  EXPECT_EQ(1, KAGetOpenFileName(0, 0, (folder_ + "\\").c_str(), file, sizeof file, "Bilder|*.bmp|", "bmp"));
  EXPECT_EQ(folder_ + "\\BILD.bmp", file);
  EXPECT_EQ(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, sink_.file_dialogs().at(1).flags);
}

TEST_F(FileDialogs, ChangeDirAnswersTheChosenFolderOrTheStartFolder) {
  const std::string start = Root() + "/DATEN/";
  fs::create_directories(Root() + "/SICHERUNG");
  char result[260] = "";
  // Nothing is scripted, so this is a cancel: 0 is returned and the start folder comes back
  // unchanged, trailing slash included.
  EXPECT_EQ(0, KAChangeDir(0, 1, start.c_str(), result, sizeof result));
  EXPECT_EQ(start, result);
  const gui::FileDialogRequest& request = sink_.file_dialogs().at(0);
  EXPECT_EQ(gui::FileDialogKind::kFolder, request.kind);
  EXPECT_EQ(900, request.template_id);
  EXPECT_STREQ("Ordner wechseln", request.title);
  EXPECT_EQ(request.dialog, sink_.plan_dialog);  // registered as the plan module's dialog while open
  EXPECT_EQ(0u, KTGetDlgHwndForPlan());

  // The trailing separator of a chosen folder is dropped from the result.
  sink_.AnswerFileDialog((Root() + "\\SICHERUNG\\").c_str(), 900);
  EXPECT_EQ(1, KAChangeDir(0, 0, start.c_str(), result, sizeof result));
  EXPECT_EQ(Root() + "\\SICHERUNG", result);

  // A chosen folder that does not fit is not cut: the start folder comes back.
  char small[20] = "";
  sink_.AnswerFileDialog((Root() + "/SICHERUNG").c_str());
  EXPECT_EQ(0, KAChangeDir(0, 0, "C:\\DATEN", small, sizeof small));
  EXPECT_STREQ("C:\\DATEN", small);
}
