// The consumption form's layout as a table of control places for the two frame widths around the test
// buttons' threshold, and the list's column widths with and without the value columns.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "consumption/con_layout.h"
#include "forms_dialog_ids.h"
#include "gui_controls/fake_controls.h"

namespace {

// The button sizes of the form's bitmaps: the move buttons 24 × 20, the bottom row 44 × 38, the wide
// insertion buttons 116 × 38, the removals 66 × 38.
gui::FakeControls ControlsOfTheForm() {
  // Sizes are stored as rectangles at the origin, so a listed control that the layout forgot would
  // still stand at 0, 0 and fail the place table. Controls such as IDC_CON_FORMULAS are left out
  // here and bring no bitmap size along.
  gui::FakeControls controls;
  const auto size = [&](int id, int width, int height) { controls[id].place = CRect(0, 0, width, height); };
  for (const int id : {IDC_CON_TOP, IDC_CON_FAST_UP, IDC_CON_UP, IDC_CON_DOWN, IDC_CON_FAST_DOWN, IDC_CON_BOTTOM})
    size(id, 24, 20);
  for (const int id : {IDC_CON_UNDO, IDC_CON_REDO}) size(id, 26, 26);
  for (const int id : {IDC_CON_CUT, IDC_CON_COPY, IDC_CON_PASTE, IDC_CON_KEY_SEARCH, IDC_CON_TERM_SEARCH,
                       IDC_CON_NUTRIENTS_SINGLE, IDC_CON_NUTRIENTS_ALL, IDC_CON_DELETE, IDC_CON_PRINT})
    size(id, 44, 38);
  for (const int id : {IDC_CON_STDD_ALL, IDC_CON_STDD_SINGLE}) size(id, 116, 38);
  for (const int id : {IDC_CON_REMOVE_MIN, IDC_CON_REMOVE_MAX, IDC_CON_REMOVE_UNUSED}) size(id, 66, 38);
  return controls;
}

// Runs the layout on both sides of the threshold, at frame widths 1410 and 1411, with the same
// form size. The test buttons change place between the two; the other listed controls and the list
// rectangle must come out the same.
TEST(ConsumptionLayout, PlacesEveryControlAndTheTestButtonsByTheFrameWidth) {
  constexpr int W = 1200, H = 700, g = 6;
  // The bottom row's y and where the removals end: from x = 24 + 3g + 1 = 43, nine buttons of 44, two of
  // 116, each followed by g, then 2g more.
  const int row_y = H - g - 38;
  // With g = 6 this is 43 + 450 + 244 = 737. The removals then begin at 749 and, at 72 each, end
  // with their gap at 965.
  const int after_print = 43 + 9 * (44 + g) + 2 * (116 + g);
  const int remove_min = after_print + 2 * g;
  const int after_removals = remove_min + 3 * (66 + g);
  // The left column: position box height 48, the moves from 48 + 2g = 60, each 20 + g further.
  const int shift_y = 60 + 6 * (20 + g);
  // shift_y is 60 + 156 = 216, which gives undo_y 246, redo_y 278 and y0 308, with a step of 30.
  const int undo_y = shift_y + 18 + 2 * g, redo_y = undo_y + 26 + g;
  const int y0 = redo_y + 18 + 2 * g, step = 18 + 2 * g;
  struct Case {
    int frame_width;
    std::map<int, CPoint> places;
  };
  // At 1410 the six test buttons stand in the left column, from y = 312 down to 454, above
  // IDC_CON_MIN_MAX at 610. At 1411 they form three columns of two beside the removals, at x =
  // 965, 1035 and 1105, in rows at y = 644 and 670.
  const Case cases[] = {
      {1410,
       {{IDC_CON_TEST_SEL_MIN, {1, y0 + 4}},
        {IDC_CON_TEST_ALL_MIN, {1, y0 + step}},
        {IDC_CON_TEST_SEL_MAX, {1, y0 + 2 * step}},
        {IDC_CON_TEST_ALL_MAX, {1, y0 + 3 * step}},
        {IDC_CON_TEST_RECALC, {1, y0 + 4 * step}},
        {IDC_CON_TEST_ONLY_OPT, {1, y0 + 4 * step + 26}}}},
      // Two rows of 24 beside the bottom row, the lower one ending with it at H - g: none below the form.
      {1411,
       {{IDC_CON_TEST_SEL_MIN, {after_removals, H - g - 50}},
        {IDC_CON_TEST_SEL_MAX, {after_removals + g + 64, H - g - 50}},
        {IDC_CON_TEST_ALL_MIN, {after_removals, H - g - 24}},
        {IDC_CON_TEST_ALL_MAX, {after_removals + g + 64, H - g - 24}},
        {IDC_CON_TEST_RECALC, {after_removals + 2 * (g + 64), H - g - 50}},
        {IDC_CON_TEST_ONLY_OPT, {after_removals + 2 * (g + 64), H - g - 24}}}},
  };
  // These places do not depend on the frame width. Some controls stand for their whole row:
  // IDC_CON_STDD_ALL at 43 + 150 = 193 leaves room for three narrow buttons before it, and
  // IDC_CON_PRINT at 687 is the last of the eleven.
  const std::map<int, CPoint> fixed = {
      {IDC_CON_POSITION, {2, 7}},
      {IDC_CON_TOP, {5, 60}},
      {IDC_CON_BOTTOM, {5, 60 + 5 * (20 + g)}},
      {IDC_CON_SHIFT, {5, shift_y}},
      {IDC_CON_UNDO, {5, undo_y}},
      {IDC_CON_REDO, {5, redo_y}},
      {IDC_CON_FORMULAS, {5, H - 2 * g - 38 - 20}},
      {IDC_CON_MIN_MAX, {5, H - 2 * g - 38 - 40}},
      {IDC_CON_CUT, {43, row_y}},
      {IDC_CON_COPY, {43 + 44 + g, row_y}},
      {IDC_CON_STDD_ALL, {43 + 3 * (44 + g), row_y}},
      {IDC_CON_PRINT, {after_print - 44 - g, row_y}},
      {IDC_CON_REMOVE_MIN, {remove_min, row_y}},
      {IDC_CON_REMOVE_UNUSED, {remove_min + 2 * (66 + g), row_y}},
  };
  for (const Case& c : cases) {
    gui::FakeControls controls = ControlsOfTheForm();
    // The call moves the controls themselves and returns the list's rectangle separately, so both
    // results are checked below.
    const ConsumptionLayout layout = LayOutConsumptionControls(
        controls,
        {.width = W, .height = H, .frame_width = c.frame_width, .gap = g, .position_height = 48, .dialog_frame = 3});
    std::map<int, CPoint> expected = fixed;
    // insert keeps the existing entry when a key repeats, so an id must not stand in both tables,
    // or its place for this frame width would be ignored.
    expected.insert(c.places.begin(), c.places.end());
    for (const auto& [id, point] : expected) {
      const CRect place = controls.Place(id);
      EXPECT_EQ(point.x, place.left) << c.frame_width << " " << id;
      EXPECT_EQ(point.y, place.top) << c.frame_width << " " << id;
    }
    // Down the left column each control ends above the next.
    const int column[] = {IDC_CON_POSITION,  IDC_CON_TOP,    IDC_CON_FAST_UP, IDC_CON_UP,   IDC_CON_DOWN,
                          IDC_CON_FAST_DOWN, IDC_CON_BOTTOM, IDC_CON_SHIFT,   IDC_CON_UNDO, IDC_CON_REDO};
    // Equal edges pass, because the bottom of a CRect lies just outside it. The position box, for
    // example, ends at 7 + 48 = 55, above the first button at 60.
    for (std::size_t i = 1; i < std::size(column); ++i)
      EXPECT_LE(controls.Place(column[i - 1]).bottom, controls.Place(column[i]).top) << column[i];
    EXPECT_EQ(CSize(24, 20), controls.Size(IDC_CON_TOP)) << "the buttons keep their bitmaps' size";
    // ControlsOfTheForm sets no size for this control, so 36 × 20 has to come from the layout.
    EXPECT_EQ(CSize(36, 20), controls.Size(IDC_CON_FORMULAS));
    EXPECT_EQ(24 + 3 * g + 2, layout.list_left);
    // In numbers the list spans 44 to 1190 across and 7 to 650 down, which leaves one gap of 6
    // above the bottom row at 656.
    EXPECT_EQ(CRect(44, 7, 44 + W - 4 * g - 3 - 24 - 3, 7 + H - 3 * g - 38 - 1), layout.list) << c.frame_width;
  }
}

int Unscaled(int width) { return width; }
// Integer division would cut off halves, but the column widths used here are even, so scaling them
// singly gives the same total as scaling the sum: 402 becomes 603.
int Enlarged(int width) { return width * 3 / 2; }

TEST(ConsumptionLayout, TheNameColumnTakesWhatTheOtherColumnsLeave) {
  constexpr int kList = 1000;
  // The fixed columns without plot or portion columns: 20+30+20+18+50 + 18+50+110 + 86 = 402.
  struct Case {
    const char* name;
    ConsumptionColumns columns;
    int (*scale)(int);
    int name_width;
    std::map<int, int> others;
  };
  // Extra columns push the later ones to the right: two plot columns move the 86-wide column from
  // 9 to 11, one portion column moves it to 10. The column count has to agree with the flags, so
  // formulas without minimum and maximum keep the count at 10.
  const Case cases[] = {
      {"minimum and maximum",
       {.min_max = true, .column_count = 12, .list_width = kList},
       Unscaled,
       kList - 402 - 136,
       {{10, 68}, {11, 68}, {9, 86}}},
      {"without minimum and maximum twice 68 wider",
       {.column_count = 10, .list_width = kList},
       Unscaled,
       kList - 402,
       {{9, 86}}},
      {"with the formulas twice 100 narrower",
       {.min_max = true, .formulas = true, .column_count = 14, .list_width = kList},
       Unscaled,
       kList - 402 - 136 - 200,
       {{12, 100}, {13, 100}}},
      {"formulas count only with minimum and maximum",
       {.formulas = true, .column_count = 10, .list_width = kList},
       Unscaled,
       kList - 402,
       {}},
      {"the plot columns before the name",
       {.plot_columns = 2, .min_max = true, .column_count = 14, .list_width = kList},
       Unscaled,
       kList - 402 - 40 - 136,
       {{5, 20}, {6, 20}, {8, 18}, {11, 86}}},
      {"the portion-size column",
       {.portion_columns = 1, .min_max = true, .column_count = 13, .list_width = kList},
       Unscaled,
       kList - 402 - 56 - 136,
       {{9, 56}, {10, 86}, {11, 68}}},
      {"a larger font scales every width",
       {.min_max = true, .column_count = 12, .list_width = kList},
       Enlarged,
       kList - 603 - 204,
       {{10, 102}, {4, 75}}},
  };
  for (const Case& c : cases) {
    const std::vector<int> widths = ConsumptionColumnWidths(c.columns, c.scale);
    // An assertion that stops the test, since the checks below index the vector without a bounds
    // check.
    ASSERT_EQ(static_cast<std::size_t>(c.columns.column_count), widths.size()) << c.name;
    // The list width is not scaled while the other columns are, so the name shrinks from 462 to
    // 193 with the larger font.
    EXPECT_EQ(c.name_width, widths[static_cast<std::size_t>(c.columns.plot_columns + 5)]) << c.name;
    for (const auto& [column, width] : c.others) EXPECT_EQ(width, widths[static_cast<std::size_t>(column)]) << c.name;
  }
}

}  // namespace
