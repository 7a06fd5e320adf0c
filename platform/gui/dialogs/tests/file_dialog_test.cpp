/*
 * Drives the file and folder dialogs without a screen: a test installs a sink for its scope,
 * queues answers in it, calls DoModal, then checks the dialog's results and what the sink was
 * asked. Answers must be queued before DoModal, because a dialog without a scripted answer ends
 * with Cancel and counts as unexpected. Paths on the dialog's side are Windows-1252, on the file
 * system's side UTF-8. Files and folders are made under the root that QUILLAR_ROOT names, so that
 * variable must be set.
 */
#include "gui_dialogs/file_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/ansi_literal.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "win/codepage.h"
#include "win/interaction.h"

namespace fs = std::filesystem;

namespace {

// The test's data root in the system's form (the host path is plain ASCII there).
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// The parent folders come first, since an ofstream does not make them and would fail without a
// word.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Pairs of description and pattern, split by bars and ended by an empty one: two filters here.
constexpr const char* kFilter = "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||";

}  // namespace

TEST(FileDialog, AScriptedAnswerGivesThePathAndItsParts) {
  Touch(fs::path(Root()) / "daten" / "Liste.Neu.txt");
  gui::ScriptedSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerFileDialog((Root() + "\\daten\\Liste.Neu.txt").c_str());
  CFileDialog dialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter);
  dialog.m_ofn.lpstrInitialDir = "C:\\DATEN";
  dialog.m_ofn.nFilterIndex = 2;
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(Root() + "\\daten\\Liste.Neu.txt", dialog.GetPathName().str());
  EXPECT_STREQ("Liste.Neu.txt", dialog.GetFileName());
  EXPECT_STREQ("txt", dialog.GetFileExt());
  EXPECT_STREQ("Liste.Neu", dialog.GetFileTitle());
  EXPECT_EQ(0u, CommDlgExtendedError());

  ASSERT_EQ(1u, sink.file_dialogs().size());
  const gui::FileDialogRequest& request = sink.file_dialogs()[0];
  EXPECT_EQ(gui::FileDialogKind::kOpen, request.kind);
  EXPECT_EQ(kFileOpenTemplate, request.template_id);
  EXPECT_STREQ("C:\\DATEN", request.initial_folder);
  // No buffer was given, so the limit is the dialog's own 260.
  EXPECT_EQ(260u, request.max_file);
  ASSERT_EQ(2u, request.filters.size());
  EXPECT_STREQ("Text (*.txt)", request.filters[0].description);
  EXPECT_STREQ("*.*", request.filters[1].patterns);
  // nFilterIndex counts from 1, the request from 0, so 2 arrives as 1.
  EXPECT_EQ(1, request.filter_index);
  EXPECT_NE(0u, request.dialog);  // the dialog had its window while it ran
  EXPECT_TRUE(sink.unexpected().empty());
}

TEST(FileDialog, UnscriptedDialogsEndWithCancelAndLeaveTheBufferAlone) {
  char buffer[260] = "LISTE.TXT";
  {
    // The inner block ends this sink before the second half, which needs the process's own sink
    // back.
    gui::ScriptedSink sink;
    win::ScopedInteractionSink scope(sink);
    CFileDialog dialog(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, kFilter);
    dialog.m_ofn.lpstrFile = buffer;
    dialog.m_ofn.nMaxFile = sizeof buffer;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1u, sink.unexpected().size());
    ASSERT_EQ(1u, sink.dialogs().size());
    EXPECT_EQ(kFileSaveTemplate, sink.dialogs()[0].template_id);
    EXPECT_STREQ("Speichern unter", sink.dialogs()[0].title);
  }
  // The headless sink of the process answers every dialog with Cancel.
  CFileDialog dialog(TRUE);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  CFolderDialog folder(Root().c_str());
  EXPECT_EQ(IDCANCEL, folder.DoModal());
  EXPECT_STREQ("LISTE.TXT", buffer);
  EXPECT_EQ(0u, CommDlgExtendedError());
}

TEST(FileDialog, OkOfAPlainSinkAcceptsTheProposedFileInTheInitialFolder) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  // This sink can only name a button, not a path, so IDOK has to stand for the proposed name.
  sink.AnswerDialog(kFileSaveTemplate, IDOK);
  // The extension is given with its dot here and without it above; the result must have one dot
  // either way.
  CFileDialog dialog(FALSE, ".txt", "liste", OFN_PATHMUSTEXIST);
  const std::string folder = Root() + "/export";
  fs::create_directories(folder);
  // lpstrInitialDir holds a bare pointer, so folder has to outlive DoModal.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(folder + "/liste.txt", dialog.GetPathName().str());  // the default extension is added
  // The offset is the index of the name's first character: a folder of 10 characters and its
  // separator give 11.
  EXPECT_EQ(static_cast<WORD>(folder.size() + 1), dialog.m_ofn.nFileOffset);
}

TEST(FileDialog, AnAnswerTheChecksRefuseEndsWithCancelAfterAGermanBox) {
  const std::string existing = Root() + "/Änderung.txt";  // the host name is UTF-8
  Touch(existing);
  // box_part is a piece of the box's text by which the scripted answer is matched; null means that
  // no box may appear.
  struct Case {
    const char* name;
    BOOL open;
    DWORD flags;
    std::string answer;
    int box_answer;
    int result;
    const char* box_part;
  };
  // The two overwrite rows differ only in the box's answer, IDNO or IDYES, which alone decides the
  // result.
  const Case cases[] = {
      {"missing file", TRUE, OFN_FILEMUSTEXIST, Root() + "/fehlt.txt", IDOK, IDCANCEL, "nicht gefunden"},
      {"missing path", FALSE, OFN_PATHMUSTEXIST, Root() + "/kein/ordner.txt", IDOK, IDCANCEL, "Pfad"},
      {"a folder", TRUE, 0, Root(), IDOK, IDCANCEL, "ung"},
      {"overwrite refused", FALSE, OFN_OVERWRITEPROMPT, win::Utf8ToAnsi(existing), IDNO, IDCANCEL, "ersetzen"},
      {"overwrite accepted", FALSE, OFN_OVERWRITEPROMPT, win::Utf8ToAnsi(existing), IDYES, IDOK, "ersetzen"},
      {"existing file", TRUE, OFN_FILEMUSTEXIST, win::Utf8ToAnsi(existing), IDOK, IDOK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::ScriptedSink sink;
    win::ScopedInteractionSink scope(sink);
    if (c.box_part) sink.AnswerBox(c.box_part, c.box_answer);
    sink.AnswerFileDialog(c.answer.c_str());
    CFileDialog dialog(c.open, nullptr, nullptr, c.flags);
    EXPECT_EQ(c.result, dialog.DoModal());
    EXPECT_EQ(c.box_part ? 1u : 0u, sink.boxes().size());
    EXPECT_TRUE(sink.unexpected().empty());
    if (c.result == IDOK) {
      EXPECT_EQ(c.answer, dialog.GetPathName().str());
    }
  }
}

TEST(FileDialog, APathLongerThanTheBufferIsRefusedAndTheBufferKept) {
  char buffer[12] = "A.TXT";
  gui::ScriptedSink sink;
  win::ScopedInteractionSink scope(sink);
  // The answer has 20 characters and needs 21 bytes with its terminator, so it cannot fit in 12.
  sink.AnswerFileDialog("C:\\DATEN\\ZU_LANG.TXT");
  CFileDialog dialog(FALSE, nullptr, nullptr, 0);
  dialog.m_ofn.lpstrFile = buffer;
  dialog.m_ofn.nMaxFile = sizeof buffer;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
  EXPECT_STREQ("A.TXT", buffer);
  EXPECT_EQ(12u, sink.file_dialogs()[0].max_file);
  EXPECT_STREQ("A.TXT", sink.file_dialogs()[0].file_name);
}

TEST(FileDialog, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledAfterwards) {
  const HWND owner = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}}, nullptr);
  struct WatchingSink : gui::ScriptedSink {
    HWND owner = 0;
    // Starts as TRUE so that the check below fails if the sink is never asked.
    BOOL enabled_while_open = TRUE;
    HWND dialog_owner = 0;
    int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
      enabled_while_open = IsWindowEnabled(owner);
      dialog_owner = GetOwner(request.dialog);
      // Passed on to the base, which records the request and plays the scripted Cancel; without it
      // file_dialogs() would stay empty.
      return ScriptedSink::FileDialog(request, path);
    }
  } sink;
  sink.owner = owner;
  win::ScopedInteractionSink scope(sink);
  sink.CancelFileDialog();
  CFolderDialog dialog(Root().c_str(), "Ordner wechseln");
  dialog.m_hwndOwner = owner;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_FALSE(sink.enabled_while_open);
  EXPECT_EQ(owner, sink.dialog_owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_STREQ("Ordner wechseln", sink.file_dialogs()[0].title);
  DestroyWindow(owner);
}

TEST(FileDialog, TheFolderChooserAnswersAnExistingFolderWithoutItsSeparator) {
  const std::string folder = Root() + "/SICHERUNG";
  fs::create_directories(folder);
  gui::ScriptedSink sink;
  win::ScopedInteractionSink scope(sink);
  // Answers are used up in the order they were queued: the first dialog gets the existing folder,
  // the second the missing one.
  sink.AnswerFileDialog((folder + "/").c_str());
  sink.AnswerFileDialog((Root() + "/fehlt").c_str());
  sink.AnswerBox("nicht vorhanden", IDOK);
  CFolderDialog first(Root().c_str());
  ASSERT_EQ(IDOK, first.DoModal());
  EXPECT_EQ(folder, first.GetFolderPath().str());
  CFolderDialog second(Root().c_str());
  EXPECT_EQ(IDCANCEL, second.DoModal());
  EXPECT_EQ(1u, sink.boxes().size());
}
