// A client's course over her sessions: opened from the client management form, widened by a chosen
// value and saved as a text file that is read back.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

// SetUp holds the check for the tools because GTEST_SKIP there keeps the test body from running at
// all, so a machine without them reports a skip and not a failure.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// Only the start of the caption: the client's details follow it, so the dialog is looked up with
// CaptionStarting.
const char kProgressCaption[] = "Verlauf f\xC3\xBCr Klient";
const char kChoiceCaption[] = "Messwerte ausw\xC3\xA4hlen";

// The text file the save dialog proposed: the client's key under the export folder.
fs::path SavedTable(const fs::path& root) {
  // The first match ends the walk, whose order is unspecified, so the root may hold just one .txt
  // file starting with "C". An empty path means that none was found.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".txt" && entry.path().filename().string()[0] == 'C')
      return entry.path();
  return {};
}

}  // namespace

TEST_F(Progress, TheButtonShowsTheSessionsAChosenValueAddsItsColumnAndTheTableIsSaved) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  NewClientInTheManagementForm(quillar);
  quillar.ClickControl("Klientenverwaltung", IDC_CC_NEW_SESSION);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", IDC_CC_DELETE_SESSION);
        return remove && remove->enabled;
      },
      "the second session");
  x.Screenshot(ShotName("management"));
  quillar.ClickControl("Klientenverwaltung", IDC_CC_CLIENT_PROGRESS);
  const Listing shown = quillar.WaitFor(
      [](const Listing& l) { return CaptionStarting(l, kProgressCaption) != nullptr; }, "the progress dialog");
  x.Screenshot(ShotName("progress"));
  const Window* progress = CaptionStarting(shown, kProgressCaption);
  ASSERT_NE(nullptr, progress);
  EXPECT_NE(std::string::npos, progress->text.find(" - Nr.: C ")) << progress->text;
  EXPECT_EQ(std::string::npos, progress->text.find(": :")) << progress->text;

  quillar.ClickControl(progress->text, 5);  // Messwerte auswählen...
  const Listing choice = quillar.WaitForWindow(kChoiceCaption);
  x.Screenshot(ShotName("choice"));
  x.Click(choice.Control(kChoiceCaption, 4378)->rect);  // Größe, off on a new root
  quillar.ClickControl(kChoiceCaption, IDOK);
  x.WaitUntilGone(kChoiceCaption);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* top = CaptionStarting(l, kProgressCaption);
        return top && l.Control(*top, 5) && l.Control(*top, 5)->enabled;
      },
      "the progress dialog again");
  x.Screenshot(ShotName("with_weight"));

  quillar.ClickControl(progress->text, 4428);  // Speichern unter...
  // Return is the file dialog's once it has the keyboard.
  quillar.WaitForBox("Speichern unter");
  x.Screenshot(ShotName("save-dialog"));
  x.Key("Return");
  x.WaitUntilGone("Speichern unter");
  // The program writes the table once the dialog has gone: it has when it takes the input mark.
  quillar.Settled();
  const fs::path saved = SavedTable(root);
  ASSERT_FALSE(saved.empty()) << "no saved table under " << root;
  std::ifstream in(saved, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(3u, lines.size()) << text.str();
  // The text file is written in the program's own code page.
  EXPECT_EQ(0u, lines[0].find("Datum\tGr\xF6\xDF"
                              "e [m]\t"))
      << lines[0];
  EXPECT_EQ(0u, lines[1].find(lines[2].substr(0, 10))) << "both sessions of today";

  quillar.ClickControl(progress->text, IDCANCEL);
  x.WaitUntilGone(progress->text);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}
