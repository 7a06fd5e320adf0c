// The recipe form's relation panel through the exports: its picture (stored, pasted, deleted, from a
// file), per portion and per 100 g, the nutrient strip, recipe stepping, the recipe's Word document with
// its picture file, and the exports' names.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "common/picture/dib_file.h"
#include "framework/file.h"
#include "gui/surface.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "office_recorder.h"
#include "relation/relation_exports.h"
#include "relation_fixture.h"
#include "temporary_folder.h"
#include "test_paths.h"
#include "win/profile.h"

namespace {

using namespace display_test;

// The fields stand in the order of the writer's arguments after the window handle, because
// RecordWord fills them by position. Nearly all are LONG, so a field moved here would still
// compile and silently take another argument's value.
struct WordCall {
  CFK recipe;
  LONG number, picture, per_amount, style, first, one, unit, zero, last;
};
// The writer is installed as a plain function that can't carry state, so its calls land in one
// list shared by the whole program. It outlives each test, which is why TearDown empties it.
std::vector<WordCall>& WordCalls() {
  static std::vector<WordCall> calls;
  return calls;
}
// The recipe is copied here, so a recorded call doesn't depend on the caller's key staying alive
// or unchanged. The pointer is read without a test, so the exports must call the writer with a
// recipe.
void RecordWord(HWND, const CFK* recipe, LONG number, LONG picture, LONG per_amount, LONG style, LONG first, LONG one,
                LONG unit, LONG zero, LONG last) {
  WordCalls().push_back({*recipe, number, picture, per_amount, style, first, one, unit, zero, last});
}

// The tests append file names directly to this result, so they count on the path ending in its
// separator.
std::string WordFolder() {
  char folder[260] = {};
  KTGetAliasPath("WORD", folder);
  return folder;
}

// This writes to the profile file, which keeps the value after the test ends, so a test that
// changes it relies on TearDown to put "8" back.
void SetWordVersion(const char* version) {
  WritePrivateProfileString("general", "word version", version, KTGetLocalProfileFile());
}

class RecipePanel : public RelationPanelTest {
 protected:
  // The installed writer, the call list and the profile entry all live outside the fixture object.
  // Without these resets a later test would start with the recording writer, old calls or another
  // Word version.
  void TearDown() override {
    SetRecipeToWordWriter(nullptr);
    WordCalls().clear();
    SetWordVersion("8");
    RelationPanelTest::TearDown();
  }
  // The picture is loaded into a fresh object, so the answer comes from the database and not from
  // what an open panel still holds in memory.
  static bool Stored(const CFK& recipe) {
    CRecipePicture picture;
    return picture.LoadFromDatabase(&recipe) == 1;
  }
};

TEST_F(RecipePanel, ShowsTheStoredPictureTheFirstElevenStripValuesAndStartsPerPortion) {
  // The picture is stored before the panel opens, since the test wants it found on opening. Its
  // three channels differ, so a swap of red and blue would show in the pixel test below.
  StorePicture(Recipe("0100001"), RGB(0, 128, 255));
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  EXPECT_EQ(panel.mode(), kRelationRecipe);
  EXPECT_EQ(Caption(panel.m_hWnd), "Rezept: 0100001 - Gerstensuppe");
  ASSERT_NE(panel.picture().m_hDib, nullptr);
  EXPECT_EQ(panel.picture().m_size.cx, 48);
  ASSERT_NE(panel.recipe_list(), nullptr);
  EXPECT_EQ(panel.recipe_list()->GetCount(), 13);
  EXPECT_EQ(KDIsRelationRecipeDlgPer100g(), 0);
  EXPECT_TRUE(Checked(panel.m_hWnd, kRelPerPortionPanelRadio));
  EXPECT_EQ(Text(panel.m_hWnd, kRelPerPortionPanelRadio), "   Inhaltsstoffe pro Portion (250 g)");
  EXPECT_EQ(Text(panel.m_hWnd, kRelPer100gPanelRadio), "   Inhaltsstoffe Rezept pro 100 g");

  const QImage image = gui::ComposeWindow(panel.m_hWnd);
  const RECT picture = panel.picture_area();
  // Qt holds a pixel as alpha, red, green, blue from the top byte down, the reverse colour order
  // of a COLORREF. Masking off alpha turns RGB(0, 128, 255) into 0x0080FF.
  const QRgb middle = image.pixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
  EXPECT_EQ(middle & 0xFFFFFF, 0x0080FFu) << "the picture painted in its rectangle";
  // Eleven value cells carry text; nothing stands right of the strip.
  const StripLayout strip = panel.ComputeStripLayout();
  // Counts the dark pixels in a band of 21 rows above the baseline, as a sign that text was drawn
  // there. Columns are clipped to the image, so a range reaching past its edge is allowed, but
  // rows are not clipped.
  const auto dark_in = [&](int left, int right) {
    int n = 0;
    for (int y = strip.baseline - 25; y < strip.baseline - 4; ++y)
      for (int x = std::max(0, left); x < std::min(image.width(), right); ++x) n += qGray(image.pixel(x, y)) < 150;
    return n;
  };
  for (int i = 0; i < StripLayout::kColumns; ++i) {
    // This is the left edge of cell i. The count starts and ends 4 pixels inside the cell so that
    // its dividing lines can't pass for text.
    const int x = strip.left + 1 + i * strip.column_width;
    EXPECT_GT(dark_in(x + 4, x + strip.column_width - 4), 0) << "value cell " << i;
  }
  // Starting 3 pixels beyond the strip keeps its right border out of the count.
  EXPECT_EQ(dark_in(strip.right + 3, image.width()), 0);
  // The folder has to exist before the image is saved into it; one that is already there is no
  // error.
  std::filesystem::create_directories(Artifact(""));
  EXPECT_TRUE(gui::SaveWindowImage(panel.m_hWnd, Artifact("relation_recipe_panel.png").c_str()));
}

TEST_F(RecipePanel, ThePortionCaptionRoundsHalfUpAndANewRecipeGoesBackToPerPortion) {
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100002"));
  EXPECT_EQ(Text(panel.m_hWnd, kRelPerPortionPanelRadio), "   Inhaltsstoffe pro Portion (150 g)");
  // The command takes no handle and acts on the open panel. The mode is then read three ways,
  // through the export, the radio button and the member, because they must agree.
  RecipeEditPer100g();
  EXPECT_EQ(KDIsRelationRecipeDlgPer100g(), 1);
  EXPECT_TRUE(Checked(panel.m_hWnd, kRelPer100gPanelRadio));
  EXPECT_EQ(panel.amount_mode(), kPer100g);
  CFK other = Recipe("0100001");
  // The panel stands at per 100 g when the recipe changes, so the checks below can tell a real
  // reset from a mode that was never switched.
  EXPECT_EQ(RecipeEditActualRecipe2(&other), 1);
  EXPECT_EQ(KDIsRelationRecipeDlgPer100g(), 0);
  EXPECT_TRUE(Checked(panel.m_hWnd, kRelPerPortionPanelRadio));
  EXPECT_FALSE(Checked(panel.m_hWnd, kRelPer100gPanelRadio));
  EXPECT_EQ(Caption(panel.m_hWnd), "Rezept: 0100001 - Gerstensuppe");
  // The recipe change left the panel per portion, so it goes to per 100 g first; otherwise the
  // next command would have nothing to change.
  RecipeEditPer100g();
  RecipeEditPerPortion();
  EXPECT_EQ(panel.amount_mode(), kPerPortion);
}

TEST_F(RecipePanel, StepsThroughTheRecipesAndStaysOnTheLast) {
  OpenPanel(Recipe("0100001"));
  // The answer tells whether a recipe lies further in that direction.
  CFK key = Recipe("0100001");
  // The key is moved in place. From 0100001 it goes to 0100002, and as nothing lies beyond that
  // one the answer is 0 although the step succeeded.
  EXPECT_EQ(RecipeEditNextRecipe2(&key), 0);
  EXPECT_EQ(key, Recipe("0100002"));
  EXPECT_EQ(Caption(ModelessRelationWindow()->m_hWnd), "Rezept: 0100002 - Linsensuppe");
  EXPECT_EQ(RecipeEditNextRecipe2(&key), 0) << "on the last recipe";
  EXPECT_EQ(key, Recipe("0100002"));
  // The caller's key and the panel's own key are separate copies, so both are checked to have
  // stayed on the same recipe.
  EXPECT_EQ(ModelessRelationWindow()->key(), Recipe("0100002"));
  EXPECT_EQ(Caption(ModelessRelationWindow()->m_hWnd), "Rezept: 0100002 - Linsensuppe");
  EXPECT_EQ(RecipeEditPrevRecipe2(&key), 0);
  EXPECT_EQ(key, Recipe("0100001"));
  // A null key is answered with 1, so a 1 by itself doesn't prove that a key was moved.
  EXPECT_EQ(RecipeEditNextRecipe2(nullptr), 1);
}

TEST_F(RecipePanel, APastedPictureIsStoredAndADeletedOneRemoved) {
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  EXPECT_EQ(panel.picture().m_hDib, nullptr);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // Once this succeeds the clipboard owns the block, so the test must not free it. It is closed
  // before the paste so that the panel can open it in turn.
  ASSERT_NE(SetClipboardData(CF_DIB, EightBitPicture(20, 10, RGB(0, 255, 0))), nullptr);
  CloseClipboard();
  RecipeEditPastePicture();
  ASSERT_NE(panel.picture().m_hDib, nullptr);
  CRecipePicture stored;
  // The picture is read back through a second object, which shows that pasting wrote to the
  // database and didn't just fill the panel.
  const CFK recipe = Recipe("0100001");
  ASSERT_EQ(stored.LoadFromDatabase(&recipe), 1);
  EXPECT_EQ(stored.m_size, CSize(20, 10));

  // The panel's copy goes to the clipboard and comes back as the same picture.
  RecipeEditCopyPicture();
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_NE(GetClipboardData(CF_DIB), nullptr);
  CloseClipboard();

  RecipeEditDeletePicture();
  EXPECT_EQ(panel.picture().m_hDib, nullptr);
  EXPECT_FALSE(Stored(Recipe("0100001")));
  // Waiting messages are handled first, so that repainting caused by the deletion is done before
  // the window is composed.
  Pump();
  const QImage image = gui::ComposeWindow(panel.m_hWnd);
  const RECT picture = panel.picture_rect();
  EXPECT_NE(image.pixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2) & 0xFFFFFF,
            0x00FF00u) << "the picture area painted empty";

  // An empty clipboard changes nothing.
  ASSERT_TRUE(OpenClipboard(0));
  // The copy above left a picture on the clipboard. Without emptying it, the next paste would
  // store that picture again.
  EmptyClipboard();
  CloseClipboard();
  RecipeEditPastePicture();
  EXPECT_FALSE(Stored(Recipe("0100001")));
}

TEST_F(RecipePanel, APictureFromDiskIsTheFileTheDialogAnswered) {
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100002"));
  const std::string path = (quillar_test::TemporaryFolder() / "quillar_panel_picture.bmp").string();
  {
    // This block stays with the test, unlike one given to the clipboard, and is freed here. The
    // file is closed before the panel is asked to read it, so all its bytes are on disk.
    const HGLOBAL block = EightBitPicture(30, 20, RGB(255, 0, 0));
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(DibWriteFile(block, file), 1);
    file.Close();
    GlobalFree(block);
  }
  gui::ScriptedSink sink;
  // Declared after the sink, so it is destroyed first and the sink outlives its use as the current
  // one.
  win::ScopedInteractionSink scoped(sink);
  // Each answer serves one dialog: the first call is cancelled, the second gets the path.
  sink.CancelFileDialog();
  RecipeEditPictureFromdisk();
  EXPECT_FALSE(Stored(Recipe("0100002"))) << "a cancelled dialog changes nothing";
  sink.AnswerFileDialog(path.c_str());
  RecipeEditPictureFromdisk();
  // The cancelled dialog is recorded too, so the one that was answered has index 1.
  ASSERT_EQ(sink.file_dialogs().size(), 2u);
  ASSERT_EQ(sink.file_dialogs()[1].filters.size(), 3u);
  EXPECT_EQ(sink.file_dialogs()[1].filters[0].description, "Bitmaps (*.bmp)");
  EXPECT_EQ(sink.file_dialogs()[1].max_file, 260u);
  ASSERT_NE(panel.picture().m_hDib, nullptr);
  EXPECT_EQ(panel.picture().m_size, CSize(30, 20));
  EXPECT_TRUE(Stored(Recipe("0100002")));
  RecipeEditRealizePalette();
  // Reading the data again must bring back the same picture, since it was stored and not only
  // shown.
  RecipeEditReReadData();
  EXPECT_EQ(panel.picture().m_size, CSize(30, 20));
}

TEST_F(RecipePanel, TheBitmapPathKeepsTheNamesSafeCharactersWithinTheBuffer) {
  struct Case {
    const char* key_text;
    std::string expected;
  };
  const std::string folder = WordFolder();
  // A null text leaves just the R and the extension. Letters, digits and blanks stay, while dots,
  // slashes, the colon, the star and the question mark are dropped, so "../x/y:z*?" becomes "xyz"
  // and can't lead out of the folder.
  for (const Case& c : {Case{nullptr, folder + "R.BMP"}, Case{"17", folder + "R17.BMP"},
                        Case{"R A0 0100001", folder + "RR A0 0100001.BMP"},
                        Case{"../x/y:z*?", folder + "Rxyz.BMP"}}) {
    char path[260];
    EXPECT_EQ(MakeRecipeBitmapPath(path, c.key_text), 0);
    EXPECT_EQ(std::string(path), c.expected) << (c.key_text ? c.key_text : "null");
  }
  const std::string long_name(400, 'n');
  // The 16 bytes beyond the 260 a path may use are filled with a marker, so a write past the end
  // can be seen.
  char path[260 + 16];
  std::memset(path, '#', sizeof path);
  MakeRecipeBitmapPath(path, long_name.c_str());
  // 259 characters and the closing zero fill the 260 bytes exactly. The name is what gets cut: the
  // extension keeps places 255 to 258.
  EXPECT_EQ(std::strlen(path), 259u);
  EXPECT_EQ(std::string(path).substr(255), ".BMP");
  EXPECT_EQ(path[260], '#') << "nothing past the buffer";
}

TEST_F(RecipePanel, TheWordDocumentGetsThePicturesFileByTheWordVersion) {
  SetRecipeToWordWriter(RecordWord);
  const CFK recipe = Recipe("0100001");
  RecipeEditRecipeToWord2(&recipe, 17, 1, 0, 5, 9);
  ASSERT_EQ(WordCalls().size(), 1u);
  EXPECT_EQ(WordCalls()[0].picture, 1) << "without a panel the flag passes unchanged";
  // Here 1 means per portion, the opposite sense to KDIsRelationRecipeDlgPer100g. Once a panel
  // shows per 100 g, the writer gets 0.
  EXPECT_EQ(WordCalls()[0].per_amount, 1);
  EXPECT_EQ(WordCalls()[0].style, 65395);
  EXPECT_EQ(WordCalls()[0].first, -1);
  EXPECT_EQ(WordCalls()[0].unit, 5);
  EXPECT_EQ(WordCalls()[0].last, 9);

  OpenPanel(recipe);
  RecipeEditPer100g();
  struct Case {
    const char* version;
    LONG picture;
    std::string file;  // empty: none made
  };
  const std::string folder = WordFolder();
  // Version "2" clears the picture flag. Version "6" names the file by the number passed, 17, and
  // version "8" by the recipe's display text.
  for (const Case& c : {Case{"2", 0, ""}, Case{"6", 1, folder + "R17.BMP"},
                        Case{"8", 1, folder + "R" + recipe.GetDisplayText().str() + ".BMP"}}) {
    // Both possible files are removed before each round, so one left by an earlier round can't
    // satisfy the existence check. Removing a file that isn't there is no error.
    std::filesystem::remove(folder + "R17.BMP");
    std::filesystem::remove(folder + "R" + recipe.GetDisplayText().str() + ".BMP");
    SetWordVersion(c.version);
    WordCalls().clear();
    RecipeEditRecipeToWord2(&recipe, 17, 1, 0, 5, 9);
    ASSERT_EQ(WordCalls().size(), 1u) << c.version;
    EXPECT_EQ(WordCalls()[0].picture, c.picture) << c.version;
    EXPECT_EQ(WordCalls()[0].per_amount, 0) << "the panel shows per 100 g";
    if (!c.file.empty()) {
      EXPECT_TRUE(std::filesystem::exists(c.file)) << c.file;
    }
  }
  // The count is still the single call of the last round, so the writer wasn't reached.
  RecipeEditRecipeToWord2(nullptr, 17, 1, 0, 5, 9);
  EXPECT_EQ(WordCalls().size(), 1u) << "no recipe, no document";
}

TEST_F(RecipePanel, TheInstalledWriterIsTheDatabasesRecipeDocument) {
  // The recorder is set up before the document is requested and lives to the end of the test, so
  // the start of the office program is recorded.
  const quillar_test::OfficeRecorder recorder;
  // TearDown of any earlier test left the writer null, so the window is installed again here and
  // RecordWord is not used.
  InstallRelationWindow();
  const CFK recipe = Recipe("0100001");
  RecipeEditRecipeToWord2(&recipe, 0, 0, 0, 5, 0);
  // The data root's Word folder holds the shipped recipe document: the office program gets it merged.
  EXPECT_EQ("K1REZ Gerstensuppe.docx\n", recorder.Starts());
  EXPECT_TRUE(std::filesystem::exists(WordFolder() + recipe.GetKeyText().str() + ".ING"));
  EXPECT_EQ("4", quillar_test::WordLetterNumber());
}

TEST_F(RecipePanel, ThePanelsCommandsDoNothingWithoutAPanel) {
  RecipeEditRealizePalette();
  RecipeEditCopyPicture();
  RecipeEditPastePicture();
  RecipeEditDeletePicture();
  RecipeEditPictureFromdisk();
  RecipeEditReReadData();
  RecipeEditPerPortion();
  RecipeEditPer100g();
  RecipeEditAnaOptCopy();
  // Stepping needs only the recipe data and the caller's key, so it still has an effect here,
  // unlike the commands above.
  CFK key = Recipe("0100001");
  RecipeEditNextRecipe2(&key);
  EXPECT_EQ(key, Recipe("0100002")) << "the caller's key moves without a panel too";
  EXPECT_EQ(KDIsRelationRecipeDlgPer100g(), 0);
  EXPECT_EQ(KDRWinVersion(), 1);
}

TEST(RelationLibrary, ResolvesEveryRelationExportByItsPlainName) {
  // RTLD_NOW resolves the library's undefined functions at loading, so a missing one fails here
  // and not at its first call. The lookup is by unmangled name, which an export compiled with C++
  // linkage would not match.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libpelgra.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  // The test has to stop on a null handle: with glibc, dlsym would then search the running program
  // instead of the library.
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name :
       {"ShowRelationAnalysis", "ShowRelationOptimization", "KDRelShowRelationRecipeEdit2", "ShowRelationNutDisplay",
        "ShowRelationNutDisplayCEx", "ShowRelationNutDisplayEx", "ShowRelation", "ShowRelationUpdateText",
        "KDRELEnableWindow", "GetRelationRecipeEditHwnd", "HideRelationRecipeEdit", "CloseRelationRecipeEdit",
        "KDRelHideRelationRecipeEdit", "KDRelCloseRelationRecipeEdit", "KDRelPositionControls", "KDRelMoveWindow",
        "RecipeEditRealizePalette", "RecipeEditCopyPicture", "RecipeEditPastePicture", "RecipeEditDeletePicture",
        "RecipeEditPictureFromdisk", "RecipeEditReReadData", "RecipeEditPerPortion", "RecipeEditPer100g",
        "RecipeEditAnaOptCopy", "RecipeEditActualRecipe2", "RecipeEditNextRecipe2", "RecipeEditPrevRecipe2",
        "KDIsRelationRecipeDlgPer100g", "KDIsRelationNutDisplayPer100g", "KDRelSetPartner", "KDRelPrintForNutDlg",
        "KDRWinVersion", "MakeRecipeBitmapPath", "RecipeEditRecipeToWord2"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
