// The housekeeping of kitchen units and servings through its export on the portion fixture (units 1, 2, 4
// and 5 used by servings, 6 and 7 not; flour and sugar used by recipes).

#include <filesystem>
#include <fstream>
#include <sstream>

#include "brunok/portions.h"
#include "framework/host_path.h"
#include "portion_dialogs_fixture.h"
#include "portions/portion_manage_dialog.h"

namespace portion_test {
namespace {

// Tests the housekeeping dialog, which lists kitchen units or servings in three views: unused, all
// and used. The second argument of the export chooses between them, 1 for units and 0 for
// servings. Each script switches views or deletes lines and reads list and count while the dialog
// is open, then cancels. Deleting is possible only in the unused view and asks first.
class PortionManage : public PortionDialogTest {};

// Read in binary so that line ends are compared as stored. A file that cannot be opened gives an
// empty text, which fails the comparison.
std::string Golden(const char* name) {
  std::ifstream file(std::string(quillar_test::kFixtures) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(PortionManage, TheUnusedViewComesFirstAndAloneOffersTheDeletion) {
  struct Step {
    int button;  // 0: as opened
    const char* label;
    const char* count;
    bool deletable;
  };
  // The counts must add up: 2 unused and 4 used make 6. The last step goes back to the unused view
  // to show that the delete button is enabled again and not just at the start.
  const Step steps[] = {
      {0, "Anzahl Unbenutzte gefunden: ", "2", true},
      {kManageAll, "Anzahl Alle gefunden: ", "6", false},
      {kManageUsed, "Anzahl Verwendete gefunden: ", "4", false},
      {kManageUnused, "Anzahl Unbenutzte gefunden: ", "2", true},
  };
  Drive(driver_, kManagePortionsTemplate, [&](HWND dialog) {
    for (const Step& s : steps) {
      if (s.button) Click(dialog, s.button);
      EXPECT_EQ(CString(s.label), ItemText(dialog, kManageCountLabel));
      EXPECT_EQ(CString(s.count), ItemText(dialog, kManageCount));
      EXPECT_EQ(s.deletable, Enabled(dialog, kManageDelete)) << s.label;
    }
    // A line starts with its running number, followed by the unit's own number, here 6 and 7.
    EXPECT_EQ((Lines{"00001 - 0006 -  - Glas / Gl\xE4ser",
                     "00002 - 0007 -  - L\xF6"
                     "ffel / L\xF6"
                     "ffel"}),
              ListOf(dialog, kManageList));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, SavenoManageKU_SVL(0, 1));
}

TEST_F(PortionManage, TheQuestionListsTheFirstElevenOfTwelveSelectedLines) {
  // Ten new units, 8 to 17, join the unused 6 and 7 and make twelve, one more than the question
  // lists.
  for (LONG id = 8; id <= 17; ++id)
    ASSERT_TRUE(portion_fixture::Unit(id, ("Einheit " + std::to_string(id)).c_str(), "Einheiten"));
  driver_.AnswerBox("wirklich gel\xF6scht werden?", IDNO);
  Drive(driver_, kManagePortionsTemplate, [&](HWND dialog) {
    ASSERT_EQ(12u, ListOf(dialog, kManageList).size());
    ::SendMessage(Item(dialog, kManageList), LB_SETSEL, TRUE, -1);
    Shot(dialog, "portions_manage");
    // The message before this, with index -1, selected all lines of the list at once.
    Click(dialog, kManageDelete);
    EXPECT_EQ(12u, ListOf(dialog, kManageList).size()) << "No deletes nothing";
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, SavenoManageKU_SVL(0, 1));
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ(Golden("manage_units_question.txt"), driver_.boxes()[0].text.str());
  EXPECT_EQ(CString("Portionsbezeichnungen"), driver_.boxes()[0].caption);
}

TEST_F(PortionManage, OnlyUnusedServingsAreListedForDeletionAndDeleted) {
  // No row uses this serving, so it is the only unused one among the seven. It takes unit 6, which
  // gives the line its "Glas / Gläser".
  ASSERT_TRUE(portion_fixture::Serving(portion_fixture::Water(), 1, 6, 30));
  driver_.AnswerBox("wirklich gel\xF6scht werden?", IDYES);
  Drive(driver_, kManagePortionsTemplate, [&](HWND dialog) {
    EXPECT_EQ(CString("1"), ItemText(dialog, kManageCount));
    const Lines lines = ListOf(dialog, kManageList);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("00001 - " + portion_fixture::Water().GetDisplayText().str() + ", Glas / Gl\xE4ser, 30 g", lines[0]);
    Click(dialog, kManageAll);
    EXPECT_EQ(CString("7"), ItemText(dialog, kManageCount));
    Click(dialog, kManageUnused);
    ::SendMessage(Item(dialog, kManageList), LB_SETSEL, TRUE, 0);
    Click(dialog, kManageDelete);
    EXPECT_EQ(CString("0"), ItemText(dialog, kManageCount));
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, SavenoManageKU_SVL(0, 0));
  const CFK water = portion_fixture::Water();
  // Reads the servings from the database again, because the dialog's count of 0 alone would not
  // show that the row is gone.
  CPointerArray* sizes = KLFSGetSizingListKU(&water, nullptr);
  EXPECT_EQ(0, sizes->GetCount());
  KLFSRemoveSizingList(sizes);
}

TEST_F(PortionManage, WithoutServingsEveryViewCountsZero) {
  // Done before the dialog opens, so it has to cope with a serving table that does not exist, not
  // merely an empty one.
  RemoveTableFile(kServingTable);
  Drive(driver_, kManagePortionsTemplate, [&](HWND dialog) {
    // The first click is on the view already shown, so refilling the current view is covered too.
    for (const int button : {kManageUnused, kManageAll, kManageUsed}) {
      Click(dialog, button);
      EXPECT_EQ(CString("0"), ItemText(dialog, kManageCount));
      EXPECT_EQ(Lines{}, ListOf(dialog, kManageList));
    }
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, SavenoManageKU_SVL(0, 0));
}

}  // namespace
}  // namespace portion_test
