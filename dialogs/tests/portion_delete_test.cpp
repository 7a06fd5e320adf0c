// The portion delete dialog through its export on the portion fixture's flour (servings 1 Scheibe 50 g,
// 2 Tasse 25 g, 3 Becher 50 g, 4 Stück 0 g).

#include "brunok/portions.h"
#include "portion_dialogs_fixture.h"
#include "portions/portion_delete_dialog.h"

namespace portion_test {
namespace {

using portion_fixture::Flour;
using portion_fixture::Water;

// Runs the portion delete dialog for a food and checks what the caller gets back. RunDelete passes
// in the serving of the caller's row and collects the result, the serving as changed by the export
// and the filled report in an Outcome. The dialog stays open after a deletion, so the scripts
// click OK to delete and Cancel to leave. A run can therefore return IDCANCEL and still report a
// deleted serving.
struct Outcome {
  LONG result = 0;
  LONG serving = 0;
  PortionDeleteResult report;
};

Outcome RunDelete(const CFK& key, LONG serving, const CFK* context = nullptr) {
  Outcome outcome;
  outcome.serving = serving;
  // A marker value the export must leave alone; the tests compare it after a deletion.
  outcome.report.Caller = 77;
  LONG name = 0;
  outcome.result = SavenoDelPortions(0, 0, 20, 500, &key, &outcome.serving, &name, context, &outcome.report);
  return outcome;
}

class PortionDelete : public PortionDialogTest {
 protected:
  // The list belongs to the caller and has to be handed back, so the count is taken before it is
  // removed.
  static LONG ServingCount(const CFK& key) {
    CPointerArray* sizes = KLFSGetSizingListKU(&key, nullptr);
    const LONG count = sizes->GetCount();
    KLFSRemoveSizingList(sizes);
    return count;
  }
};

TEST_F(PortionDelete, TheLastServingOfAFoodStays) {
  // This is the water's only serving, so the OK below meets the last one and must leave it in
  // place.
  ASSERT_TRUE(portion_fixture::Serving(Water(), 1, 1, 30));
  Drive(driver_, kDeletePortionsTemplate, [](HWND dialog) {
    EXPECT_EQ(Lines{"Scheibe\t30 g"}, ListOf(dialog, kServingList));
    Click(dialog, IDOK);
    PostClick(dialog, IDCANCEL);
  });
  const Outcome outcome = RunDelete(Water(), 1);
  EXPECT_EQ(IDCANCEL, outcome.result);
  EXPECT_EQ(0, outcome.report.Deleted);
  EXPECT_EQ(1, ServingCount(Water()));
}

TEST_F(PortionDelete, DeletingReportsWhatTheCallersRowShowsNow) {
  struct Case {
    const char* what;
    LONG current;
    int line;  // Becher 50 (3), Scheibe 50 (1), Stück 0 (4), Tasse 25 (2)
    LONG serving_after;
    LONG current_deleted;
    LONG reported_serving;
    LONG reported_unit;
    int selected_after;
  };
  // The runs share the database: the second one starts without the Becher.
  const Case cases[] = {
      {"another serving", 1, 0, 1, 0, 1, 1, 0},
      {"the current serving, the last line then", 2, 2, 0, 1, 0, 0, 1},
  };
  double original = 0;
  for (const Case& c : cases) {
    int selected = -1;
    Drive(driver_, kDeletePortionsTemplate, [&](HWND dialog) {
      if (c.current == 1) Shot(dialog, "portions_delete");
      ChooseLine(dialog, kServingList, c.line);
      Click(dialog, IDOK);
      // Read before the dialog closes, as the list is gone afterwards.
      selected = Selection(dialog, kServingList);
      PostClick(dialog, IDCANCEL);
    });
    const Outcome outcome = RunDelete(Flour(), c.current);
    EXPECT_EQ(IDCANCEL, outcome.result) << c.what;
    EXPECT_EQ(1, outcome.report.Deleted) << c.what;
    EXPECT_EQ(c.serving_after, outcome.serving) << c.what;
    EXPECT_EQ(c.current_deleted, outcome.report.CurrentDeleted) << c.what;
    EXPECT_EQ(c.reported_serving, outcome.report.Serving) << c.what;
    EXPECT_EQ(c.reported_unit, outcome.report.Unit) << c.what;
    EXPECT_EQ(c.selected_after, selected) << c.what;
    EXPECT_EQ(77, outcome.report.Caller) << c.what;
    // Kept only from the run that loses the caller's serving, where the row falls back to the
    // food's original portion size.
    if (c.current_deleted) original = outcome.report.Grams;
  }
  EXPECT_GT(original, 0) << "the original portion size";
  EXPECT_EQ(2, ServingCount(Flour()));
}

TEST_F(PortionDelete, AServingARowStillHoldsIsRefusedWithThePlaceOfUse) {
  // The protocol row holds serving 3, Becher, while the caller's own row uses serving 1. The
  // refusal thus comes from the foreign row and not from the caller's.
  ASSERT_TRUE(portion_fixture::Position("A0", "WOCHE", 1, Flour(), 3, 0));
  driver_.AnswerBox("kann nicht gel\xF6scht werden", IDOK);
  Drive(driver_, kDeletePortionsTemplate, [](HWND dialog) {
    ChooseLine(dialog, kServingList, 0);
    Click(dialog, IDOK);
    PostClick(dialog, IDCANCEL);
  });
  CFK client;
  client.SetParts('C', "A0", "00000001", "0001");
  CFK protocol;
  protocol.SetParts('S', "A0", "WOCHE", "    ");
  const Outcome outcome = RunDelete(Flour(), 1, &client);
  EXPECT_EQ(0, outcome.report.Deleted);
  // The literals are split after \xDF so that the next letter "e" is not taken as part of the hex
  // escape.
  EXPECT_EQ(std::vector<std::string>{"Die Portionsgr\xF6\xDF"
                                     "e 'Becher 50 g' kann nicht gel\xF6scht werden, sie "
                                     "wird auch in Standardprotokoll '" +
                                     protocol.GetDisplayText().str() + "' verwendet."},
            TakeBoxes());
  EXPECT_EQ(4, ServingCount(Flour()));
}

TEST(CompareSizingEntries, SortsByDesignationThenSize) {
  SizingListEntry a, b, c;
  a.m_singular = "Tasse", a.m_grams = 25;
  b.m_singular = "Scheibe", b.m_grams = 50;
  c.m_singular = "Scheibe", c.m_grams = 10;
  // The designation decides first: Tasse sorts after Scheibe although its 25 g are less than 50 g.
  // The size counts only between equal designations, so Scheibe 10 g comes before Scheibe 50 g.
  EXPECT_GT(CompareSizingEntries(&a, &b), 0);
  EXPECT_LT(CompareSizingEntries(&c, &b), 0);
  EXPECT_EQ(0, CompareSizingEntries(&b, &b));
}

}  // namespace
}  // namespace portion_test
