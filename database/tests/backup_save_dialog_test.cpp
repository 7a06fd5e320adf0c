// The save dialog in front of the archive writer: what it proposes, the file type filter, the picture
// question, and an export written from the user's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backup/save_dialog.h"
#include "backup/serialize.h"
#include "backup_fixture.h"
#include "brunok/backup.h"
#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "records/recipe_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

namespace fs = std::filesystem;

// QUILLAR_ROOT has to be set before the tests run, because the string is built straight from the
// result of getenv.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// The result becomes a std::string before the local buffer goes out of scope, so callers can keep
// it.
std::string Folder(const char* alias) {
  char folder[261] = {};
  return KTGetAliasPath(alias, folder);
}

// The seven digits hold three parts: "0100042" is kind 0, group 1 and number 00042. The group case
// below relies on this when it expects R-A0-1.QL3 from this key.
CFK Recipe(const char* ident) {
  CFK key;
  key.SetParts('R', "A0", ident, nullptr);
  return key;
}

// The session is fixed at "0001", which is why the expected name of the client case ends in
// -0001.QL6.
CFK Client(const char* number) {
  CFK key;
  key.SetParts('C', "A0", number, "0001");
  return key;
}

// The scope refers to the sink, so the sink must stay declared first: members are built in order
// and destroyed in reverse.
class SaveDialog : public records_test::RecordTest {
 protected:
  // The version switch is kept outside the fixture, so a compatible case would otherwise change
  // the names proposed in later tests.
  void TearDown() override {
    KTSetSerOutVersion(0);
    RecordTest::TearDown();
  }
  gui::ScriptedSink sink_;
  win::ScopedInteractionSink scope_{sink_};
};

}  // namespace

// Each dialog is cancelled, yet the sink still records the request, so the proposal can be checked
// without writing an archive.
TEST_F(SaveDialog, ProposesNameAndFilterByKindOfArchive) {
  struct Case {
    const char* name;
    LONG mode;
    std::vector<CFK> keys;
    LONG diary;
    bool compatible;
    std::string proposed;  // folder and name
    const char* description;
    const char* patterns;
  };
  const std::string exports = Folder(":EXPORT:");
  const Case cases[] = {
      {"a full backup names only its folder",
       kModeAll,
       {CFK()},
       0,
       false,
       Folder(":SICHERUNG:") + "/",
       "Pemdra Sicherung",
       "*.QLS"},
      {"two recipes are a part",
       kModeKeys,
       {Recipe("0100042"), Recipe("0100043")},
       0,
       false,
       exports + "/TEIL.QL2",
       "Rezept",
       "*.QL2"},
      {"all recipes", kModeAllRecipes, {CFK()}, 0, false, exports + "/ALLES.QL2", "Rezept", "*.QL2"},
      {"one client with its diary",
       kModeKeys,
       {Client("00000042")},
       1,
       false,
       exports + "/C-A0-00000042-0001.QL6",
       "Plan als QL6-Datei (kompatibel zu Merrow und Pallenta)",
       "*.QL6"},
      {"one recipe saved compatible with version 4",
       kModeKeys,
       {Recipe("0100042")},
       0,
       true,
       exports + "/V4_R-A0-0100042.QL2",
       "Rezept",
       "*.QL2"},
      {"a recipe group", kModeGroups, {Recipe("0100042")}, 0, false, exports + "/R-A0-1.QL3", "Rezeptgruppe", "*.QL3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KTSetSerOutVersion(c.compatible ? 1 : 0);
    KTSetSerOutQLSVersion(4);
    // The answer has to be queued before the call, since the dialog takes it from the sink instead
    // of waiting for a user.
    sink_.CancelFileDialog();
    CString file_name;
    // Starting at 1 makes the later check for 0 prove that the call itself cleared the flag.
    BOOL pictures = 1;
    EXPECT_EQ(0, KLSerOutDialog(0, file_name, &pictures, c.mode, c.keys, c.diary));
    EXPECT_EQ(0, pictures);
    const gui::FileDialogRequest& request = sink_.file_dialogs().back();
    EXPECT_EQ(gui::FileDialogKind::kSave, request.kind);
    // A full backup proposes an empty name, so the joined text ends in the slash that its expected
    // value carries.
    EXPECT_EQ(c.proposed, std::string(request.initial_folder.c_str()) + "/" + request.file_name.c_str());
    // This must be an ASSERT, because the lines below index into the filters.
    ASSERT_EQ(5u, request.filters.size());
    EXPECT_STREQ(c.description, request.filters[0].description);
    EXPECT_STREQ(c.patterns, request.filters[0].patterns);
    EXPECT_STREQ("Zeitstempel-Sicherungen", request.filters[1].description);
    // Skipping the two characters "*." turns the pattern "*.QL2" into the extension "QL2".
    EXPECT_STREQ(c.patterns + 2, request.default_ext);
  }
  EXPECT_TRUE(sink_.boxes().empty()) << "no picture question after a cancelled dialog";
}

// Both calls fail on their own grounds: the first on a key of type U in a known mode, the second
// on the mode 77 with a valid recipe key. No answer is scripted, as no dialog may appear.
TEST_F(SaveDialog, UnknownKeyTypesEndTheDialogBeforeItShows) {
  CFK heading;
  heading.SetParts('U', "A0", "0012345", nullptr);
  CString file_name;
  BOOL pictures = 0;
  EXPECT_EQ(0, KLSerOutDialog(0, file_name, &pictures, kModeKeys, {heading}, 0));
  EXPECT_EQ(0, KLSerOutDialog(0, file_name, &pictures, 77, {Recipe("0100042")}, 0));
  EXPECT_TRUE(sink_.file_dialogs().empty());
}

TEST_F(SaveDialog, ThePictureQuestionDecidesOrCancels) {
  struct Case {
    const char* name;
    LONG mode;
    CFK key;
    // Zero can stand for no question because IDYES, IDNO and IDCANCEL are all nonzero.
    int answer;  // 0: no question
    BOOL result;
    BOOL pictures;
  };
  CFK own_food;
  own_food.SetParts('X', "A0", "2000001", nullptr);
  const Case cases[] = {
      {"yes takes the pictures", kModeKeys, Recipe("0100042"), IDYES, 1, 1},
      {"no leaves them", kModeKeys, Recipe("0100042"), IDNO, 1, 0},
      {"cancel ends the dialog", kModeKeys, Recipe("0100042"), IDCANCEL, 0, 0},
      {"own foods have none to ask for", kModeKeys, own_food, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sink for each case keeps the box count at exactly 0 or 1; the fixture's sink would
    // add up the boxes of all cases.
    gui::ScriptedSink sink;
    win::ScopedInteractionSink scope(sink);
    sink.AnswerFileDialog((Root() + "/chosen.QL2").c_str());
    if (c.answer) sink.AnswerBox("Bilder", c.answer);
    CString file_name = "given.QL2";
    BOOL pictures = 0;
    EXPECT_EQ(c.result, KLSerOutDialog(0, file_name, &pictures, c.mode, {c.key}, 0));
    EXPECT_EQ(c.pictures, pictures);
    EXPECT_STREQ("given.QL2", sink.file_dialogs().back().file_name) << "a given name is proposed as it is";
    ASSERT_EQ(c.answer ? 1u : 0u, sink.boxes().size());
    if (c.answer) {
      EXPECT_STREQ("Frage", sink.boxes().back().caption);
      EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), sink.boxes().back().style);
    }
    // The chosen path is checked only after a success; for a cancelled question the test leaves
    // the content of file_name open.
    if (c.result) {
      EXPECT_EQ(Root() + "/chosen.QL2", file_name.c_str());
    }
  }
}

// The three scripted answers follow the export: the file to write, no pictures, and the closing
// message.
TEST_F(SaveDialog, AnExportIsWrittenWhereTheUserChose) {
  ASSERT_EQ(1, CreateEveryTable());
  backup_fixture::AddSoupRecipe();
  const std::string chosen = Root() + "/Suppe.QL2";
  sink_.AnswerFileDialog(chosen.c_str());
  sink_.AnswerBox("Bilder", IDNO);
  sink_.AnswerBox("Sicherung erfolgreich beendet", IDOK);
  CFK key = Recipe("0100042");
  CPointerArray keys;
  // The array receives the address of the local key, so the key must outlive the calls that read
  // the array.
  keys.Add(&key);
  // Here 0 means success, the reverse of KLSerOutDialog, where 0 means that the dialog was ended.
  EXPECT_EQ(0, KLSerOutCFK(0, "", 2, &keys, 0));
  keys.RemoveAll();
  // Binary mode keeps the carriage returns, which the search for "RR 00042\r\n" depends on.
  std::ifstream in(chosen, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, written.find("RR 00042\r\n"));
  for (const std::string& what : sink_.unexpected()) ADD_FAILURE() << what;

  // A cancelled dialog writes nothing and answers the failure.
  sink_.CancelFileDialog();
  keys.Add(&key);
  EXPECT_EQ(1, KLSerOutCFK(0, "", 2, &keys, 0));
  keys.RemoveAll();
}
