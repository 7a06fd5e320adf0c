/*
 * Drives the backup selection dialog behind SelectSaveFileDlg without a user and checks what it
 * lists, returns and stores. Each test puts a function into the driver; when the dialog starts its
 * modal run, the sink calls that function with the dialog's handle, and the function's return
 * value becomes the result of the run. Settings and folders lie in a data root shared with other
 * tests, so the fixture rebuilds both before each test. The caller's folder and name buffers go in
 * and come back changed, which is why the tests look at them after the call as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/import_options.h"
#include "framework/ansi_literal.h"
#include "gui_controls/control_messages.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

// The path is copied into the string before the local buffer goes away. Callers append names
// directly, so they rely on the alias path ending in a separator.
std::string AliasFolder(const char* alias) {
  char folder[260] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

// Binary mode keeps line ends as they are, so two readings can be compared byte for byte.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drives the backup file dialog through its controls while its modal run waits for the user.
class DialogDriver : public gui::ScriptedSink {
 public:
  // Set this before SelectSaveFileDlg is called. It runs inside that call, while the controls
  // still exist, so whatever a test wants to know about them must be captured there.
  std::function<int(HWND dialog)> drive;
  int ModalDialog(const win::DialogRequest& request) override {
    // Only template 102 with a function set is driven. Other dialogs fall through to the scripted
    // answers, where an unplanned one is noted and fails the test in TearDown.
    if (request.template_id == 102 && drive) return drive(KTGetDlgHwndForPlan());
    return ScriptedSink::ModalDialog(request);
  }
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Sends what a control would send to its parent: id and notification code packed in WPARAM, the
// control's handle in LPARAM.
void Command(HWND dialog, int id, UINT code) {
  SendMessage(dialog, WM_COMMAND, MakeCommandWparam(static_cast<UINT>(id), code),
              static_cast<LPARAM>(Item(dialog, id)));
}

std::vector<std::string> Lines(HWND dialog) {
  std::vector<std::string> lines;
  const HWND list = Item(dialog, 1002);
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so this array has to be longer than the longest line of the
    // list.
    char line[300] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    lines.emplace_back(line);
  }
  return lines;
}

void Select(HWND dialog, int index) {
  // LB_SETCURSEL does not notify the parent. Without the LBN_SELCHANGE sent next, the dialog would
  // not learn of the new selection.
  SendMessage(Item(dialog, 1002), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Command(dialog, 1002, LBN_SELCHANGE);
}

// The dialog handles the click first; the returned IDOK is then handed on by the driver as the
// result of the modal run.
int ClickOk(HWND dialog) {
  Command(dialog, IDOK, BN_CLICKED);
  return IDOK;
}

class BackupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    backup_ = AliasFolder(":SICHERUNG:");
    export_ = AliasFolder(":EXPORT:");
    // The steps below wipe and refill this folder, so set-up stops here if the alias gives no
    // path.
    ASSERT_FALSE(backup_.empty());
    // Only the fixtures' backups, whatever an earlier test in the same data root left there.
    fs::remove_all(backup_);
    fs::remove_all(export_);
    fs::create_directories(backup_);
    fs::create_directories(export_);
    for (const auto& file : fs::directory_iterator(std::string(quillar_test::kFixtures) + "/backups"))
      fs::copy_file(file.path(), fs::path(backup_) / file.path().filename());
    // A settings file with the import options of an earlier run.
    ImportOptions options;
    // The modes start at 1 and the text fields empty, so a test can tell a stored choice from the
    // starting state.
    options.SetDefaults(FALSE, 1, 1, 1, 1, 1, 1, 1, 1, "", "", nullptr, nullptr);
    ASSERT_EQ(1, KTSetImportOptions(&options));
    settings_ = KTGetLocalProfileFile();
    // The array is zeroed and one byte is held back, so the copy stays terminated.
    std::strncpy(folder_, backup_.c_str(), sizeof folder_ - 1);
  }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()); }

  ImportOptions Stored() {
    ImportOptions options;
    KTGetImportOptions(&options);
    return options;
  }

  std::string backup_, export_, settings_;
  char folder_[260] = {};
  // Starts with a text that is no backup name, so that a cancelled dialog can be seen to empty it.
  char name_[260] = "alt";
  DialogDriver driver_;
  // Declared after driver_, so it is built later and destroyed earlier: the sink is in place only
  // while the driver exists.
  win::ScopedInteractionSink scope_{driver_};
};

}  // namespace

TEST_F(BackupDialog, ListsTheBackupsOfTheFolderAndOkChoosesOne) {
  const HWND frame = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {100, 50, 1100, 850}}, nullptr);
  std::vector<std::string> lines;
  std::string caption;
  RECT placed{};
  driver_.drive = [&](HWND dialog) {
    caption = GetWindowTitle(dialog);
    GetWindowRect(dialog, &placed);
    lines = Lines(dialog);
    EXPECT_EQ(0, SendMessage(Item(dialog, 1002), LB_GETCURSEL, 0, 0));  // nothing remembered: the first line
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, 4)));                     // the backup folder is shown already
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, 5)));
    Select(dialog, 1);
    return ClickOk(dialog);
  };
  EXPECT_EQ(1, SelectSaveFileDlg(folder_, sizeof folder_, frame, 0, name_, sizeof name_));
  DestroyWindow(frame);
  EXPECT_EQ("Datenimport, Rücksicherung"_ansi, caption);
  // Centred over the window it was given.
  EXPECT_NEAR(100 + 1100, placed.left + placed.right, 1);
  EXPECT_NEAR(50 + 850, placed.top + placed.bottom, 1);
  EXPECT_GT(placed.right - placed.left, 512);
  // Date and time come from the file name: 20151219.A05 is shown as 19.12.2015 00:05 and
  // 20151218.M30 as 12:30, the letter counting the hours from A = 0 to M = 12. The later backup
  // stands above the earlier one.
  const std::vector<std::string> expected = {"K\tStandardprotokoll\t2  kB", "19.12.2015 00:05\tvoll\t2  kB",
                                             "18.12.2015 12:30\tvoll\t100  B"};
  EXPECT_EQ(expected, lines);
  EXPECT_STREQ("20151219.A05", name_);
  EXPECT_EQ(backup_, folder_);
  // Slot 1 reads 1 after a full backup was chosen; the next test expects 0 there for the protocol
  // export K.QL4.
  EXPECT_EQ(1, K0GetRestoreInfoInt(1));
  EXPECT_EQ(0, K0GetRestoreInfoInt(4));
  // The whole displayed line is remembered, not the file name, so a change to the line format also
  // affects finding it again.
  EXPECT_STREQ(expected[1].c_str(), Stored().import_last_entry);

  // The next dialog of the process selects the remembered line.
  int selected = -1;
  driver_.drive = [&](HWND dialog) {
    selected = static_cast<int>(SendMessage(Item(dialog, 1002), LB_GETCURSEL, 0, 0));
    return IDCANCEL;
  };
  // Cancel gives 2 and clears the name that the first call had filled in.
  EXPECT_EQ(2, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  EXPECT_EQ(1, selected);
  EXPECT_STREQ("", name_);
}

TEST_F(BackupDialog, TheMasterSwitchSetsEveryModeAndOkPacksThem) {
  std::vector<std::string> captions;
  bool rows_shown = false;
  driver_.drive = [&](HWND dialog) {
    Select(dialog, 0);  // K.QL4, a standard protocol export
    // The dialog itself is not shown without a display: its rows carry their own visible style.
    auto shown = [dialog](int id) { return (GetWindowStyle(Item(dialog, id)) & WS_VISIBLE) != 0; };
    rows_shown = shown(1033) && shown(1034) && shown(1035) && shown(1036) && shown(1043) && shown(1046) &&
                 shown(1038) && shown(1031) && !shown(1029) && !shown(1032) && !shown(1045);
    // The stored modes are 1; a click moves the master switch on to 2, the grey state.
    SendMessage(Item(dialog, 1046), BM_CLICK, 0, 0);
    // Rows 1045 and 1032 were hidden just before the click, yet their captions must follow the
    // master switch too.
    for (int id : {1046, 1045, 1043, 1032}) captions.push_back(GetWindowTitle(Item(dialog, id)));
    return ClickOk(dialog);
  };
  EXPECT_EQ(1, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  EXPECT_TRUE(rows_shown);
  const std::vector<std::string> expected = {"Im Dialog fragen)", "Im Dialog fragen", "Kompromiss", "Im Dialog fragen"};
  EXPECT_EQ(expected, captions);
  EXPECT_STREQ("K.QL4", name_);
  EXPECT_EQ(0, K0GetRestoreInfoInt(1));
  // With the modes at 2, 2730 is 0xAAA, the bit pair 10 six times over, and 8738 is 0x2222, the
  // digit 2 in four hex places.
  EXPECT_EQ(2730, K0GetRestoreInfoInt(2));
  EXPECT_EQ(8738, K0GetRestoreInfoInt(3));
  const ImportOptions stored = Stored();
  EXPECT_EQ(2, stored.import_mode_filter);
  EXPECT_EQ(2, stored.import_mode_master_switch);
}

TEST_F(BackupDialog, CancelStoresNothing) {
  std::ofstream(fs::path(export_) / "REZEPT.QL2") << "export";
  // Taken after the fixture has stored its options, so any later write that changes the settings
  // shows up as a difference.
  const std::string before = FileBytes(settings_);
  ASSERT_FALSE(before.empty());
  driver_.drive = [&](HWND dialog) {
    SendMessage(Item(dialog, 1046), BM_CLICK, 0, 0);
    Command(dialog, 5, BN_CLICKED);  // the export folder, which holds an export file
    // The size column counts the six bytes of "export" written above.
    EXPECT_EQ(std::vector<std::string>{"REZEPT\tRezept\t6  B"}, Lines(dialog));
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, 5)));
    Command(dialog, IDCANCEL, BN_CLICKED);
    return IDCANCEL;
  };
  EXPECT_EQ(2, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  EXPECT_EQ(before, FileBytes(settings_));
  EXPECT_EQ(export_, folder_);  // the caller's folder is the one finally shown
  EXPECT_STREQ("", name_);
}

TEST_F(BackupDialog, AFolderWithoutBackupsIsRefusedAndNeverStored) {
  const std::string empty = backup_ + "LEER";
  fs::create_directories(empty);
  // Both answers must be waiting before the dialog runs, because the click on button 3 opens the
  // folder dialog and then the message box.
  driver_.AnswerFileDialog(empty.c_str(), 900);
  driver_.AnswerBox("enthält keine"_ansi, IDOK);
  std::vector<std::string> lines;
  driver_.drive = [&](HWND dialog) {
    Command(dialog, 3, BN_CLICKED);
    lines = Lines(dialog);
    Select(dialog, 2);
    return ClickOk(dialog);
  };
  EXPECT_EQ(1, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  ASSERT_EQ(1u, driver_.boxes().size());
  // The folder was answered without a trailing separator; the message names it with one.
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find("\"" + empty + "/\""));
  // Three lines also show that the new subfolder LEER is not listed as a backup.
  EXPECT_EQ(3u, lines.size());  // the backup folder stays shown
  EXPECT_STREQ("20151218.M30", name_);
  EXPECT_EQ(backup_, folder_);
  EXPECT_STREQ("", Stored().import_directory);
}

TEST_F(BackupDialog, AnAcceptedFolderBecomesTheImportFolderOnOk) {
  std::ofstream(fs::path(export_) / "KUNDE.QL5") << "export";
  driver_.drive = [&](HWND dialog) {
    Command(dialog, 5, BN_CLICKED);
    // No line was selected by hand here: the export folder's only file is taken from the selection
    // the dialog made itself.
    Command(dialog, 1002, LBN_DBLCLK);  // a double click on a line acts as OK
    return IDOK;
  };
  EXPECT_EQ(1, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  EXPECT_STREQ("KUNDE.QL5", name_);
  EXPECT_STREQ(export_.c_str(), Stored().import_directory);

  // The next dialog starts in the stored import folder and tells the caller.
  char folder[260] = "C:\\ANDERS\\";
  driver_.drive = [&](HWND) { return IDCANCEL; };
  EXPECT_EQ(2, SelectSaveFileDlg(folder, sizeof folder, 0, 0, name_, sizeof name_));
  EXPECT_EQ(export_, folder);
}

TEST_F(BackupDialog, OriginalDatenAsksAndEndsWithThreeStoringNothing) {
  const std::string before = FileBytes(settings_);
  // Answers the box whose text contains this fragment; OK is needed for the run to end with 3.
  driver_.AnswerBox("Originaldaten (Pl", IDOK);
  driver_.drive = [&](HWND dialog) {
    Command(dialog, 1234, BN_CLICKED);
    return 3;  // the run ends with what the dialog ended it with
  };
  EXPECT_EQ(3, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ(MB_OKCANCEL | MB_ICONINFORMATION, driver_.boxes()[0].style);
  EXPECT_STREQ("Information: erneutes Einfügen der Originaldaten (= Auslieferungsdaten)"_ansi,
               driver_.boxes()[0].caption);
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find(std::string("Wenn die zum ") + KTGetProgName()));
  EXPECT_EQ(before, FileBytes(settings_));
}

TEST_F(BackupDialog, AnEmptyFolderListsNothingAndOkLeavesTheDialogOpen) {
  const std::string empty = backup_ + "LEER/";
  fs::create_directories(empty);
  // strncpy fills the rest with zeros, so nothing of the longer or shorter path set before
  // remains.
  std::strncpy(folder_, empty.c_str(), sizeof folder_ - 1);
  bool still_open = false;
  driver_.drive = [&](HWND dialog) {
    EXPECT_TRUE(Lines(dialog).empty());
    ClickOk(dialog);
    still_open = IsWindow(dialog) != FALSE;
    return IDOK;  // a sink's OK without a chosen file is no choice
  };
  EXPECT_EQ(2, SelectSaveFileDlg(folder_, sizeof folder_, 0, 0, name_, sizeof name_));
  EXPECT_TRUE(still_open);
  EXPECT_STREQ("", name_);
}
