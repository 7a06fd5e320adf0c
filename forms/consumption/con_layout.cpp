/*
 * Computes the form's geometry in plain arithmetic. LayOutConsumptionControls reads the sizes of
 * the controls from the layer and moves them, running down the left column and then along the
 * bottom row, and hands the ends of both runs to PlaceTestButtons. The two width functions touch
 * no window: they take the column flags and return one width per column. Both number the columns
 * by p and q, so that the name stands at p + 5 and the amount at p + q + 9.
 */
#include "consumption/con_layout.h"

#include <algorithm>

#include "forms_dialog_ids.h"

namespace {

constexpr int kCheckSize = 18;
constexpr int kTestWide = 64, kTestWider = 72, kTestHeight = 24, kTestNarrow = 44, kTestRowStep = 26;
constexpr int kMinMaxWidth = 68, kFormulaWidth = 100;

// The order here is the order on the screen, top to bottom; kBottomRow and kRemovals run left to
// right in the same way.
constexpr int kMoveColumn[] = {IDC_CON_TOP,  IDC_CON_FAST_UP,   IDC_CON_UP,
                               IDC_CON_DOWN, IDC_CON_FAST_DOWN, IDC_CON_BOTTOM};
constexpr int kBottomRow[] = {IDC_CON_CUT,           IDC_CON_COPY,       IDC_CON_PASTE,       IDC_CON_STDD_ALL,
                              IDC_CON_STDD_SINGLE,   IDC_CON_KEY_SEARCH, IDC_CON_TERM_SEARCH, IDC_CON_NUTRIENTS_SINGLE,
                              IDC_CON_NUTRIENTS_ALL, IDC_CON_DELETE,     IDC_CON_PRINT};
constexpr int kRemovals[] = {IDC_CON_REMOVE_MIN, IDC_CON_REMOVE_MAX, IDC_CON_REMOVE_UNUSED};
constexpr int kKeep = gui::ControlLayer::kKeepSize;

// right_of_row is the right edge of the last removal button and redo_y the top of the redo button;
// the wide arrangement uses the first with row_y, the narrow one only the second.
void PlaceTestButtons(gui::ControlLayer& controls, const ConsumptionLayoutMeasures& m, int right_of_row, int row_y,
                      int redo_y) {
  const int g = m.gap;
  if (m.frame_width > kWideFrameWidth) {
    const int x = right_of_row + g, step = g + kTestWide;
    // Two rows beside the bottom row, the lower one no lower than its bottom: below it the form ends.
    const int upper = std::min(row_y, m.height - g - kTestRowStep - kTestHeight);
    // With a height of 600 and a gap of 6, upper is at most 600 - 6 - 26 - 24 = 544, so the lower
    // row starts at 570 and ends at 594, one gap above the form's end.
    const int lower = upper + kTestRowStep;
    controls.Move(IDC_CON_TEST_SEL_MIN, x, upper, kTestWide, kTestHeight);
    controls.Move(IDC_CON_TEST_SEL_MAX, x + step, upper, kTestWide, kTestHeight);
    controls.Move(IDC_CON_TEST_ALL_MIN, x, lower, kTestWide, kTestHeight);
    controls.Move(IDC_CON_TEST_ALL_MAX, x + step, lower, kTestWide, kTestHeight);
    controls.Move(IDC_CON_TEST_RECALC, x + 2 * step, upper, kTestWider, kTestHeight);
    controls.Move(IDC_CON_TEST_ONLY_OPT, x + 2 * step, lower, kTestWider, kTestHeight);
    return;
  }
  // With a gap of 6 the buttons start at x = 1 and follow each other every 30 pixels, beginning
  // one such step below redo_y.
  const int x = g - 5, step = kCheckSize + 2 * g;
  const int y0 = redo_y + kCheckSize + 2 * g;
  controls.Move(IDC_CON_TEST_SEL_MIN, x, y0 + 4, kTestNarrow, kTestHeight);
  int y = y0 + step;
  for (const int id : {IDC_CON_TEST_ALL_MIN, IDC_CON_TEST_SEL_MAX, IDC_CON_TEST_ALL_MAX, IDC_CON_TEST_RECALC}) {
    controls.Move(id, x, y, kTestNarrow, kTestHeight);
    y += step;
  }
  // y has already advanced past the last button of the loop, so one step is taken back: this
  // button stands 26 below the recalculation button instead of 30.
  controls.Move(IDC_CON_TEST_ONLY_OPT, x, y - step + kTestRowStep, kTestNarrow, kTestHeight);
}

}  // namespace

ConsumptionLayout LayOutConsumptionControls(gui::ControlLayer& controls, const ConsumptionLayoutMeasures& m) {
  const int g = m.gap;
  const CSize top = controls.Size(IDC_CON_TOP);
  ConsumptionLayout layout;
  // The left terms cancel in the width below: the list's right edge comes to width - dialog_frame
  // - gap - 1, and its bottom to height - 2 * gap - the height of IDC_CON_STDD_ALL. A form too
  // small for this gets an empty list, not a negative one.
  layout.list_left = top.cx + 3 * g + 2;
  const int list_width = m.width - 4 * g - m.dialog_frame - top.cx - 3;
  const int list_height = m.height - 3 * g - controls.Size(IDC_CON_STDD_ALL).cy - 1;
  layout.list =
      CRect(layout.list_left, g + 1, layout.list_left + std::max(0, list_width), g + 1 + std::max(0, list_height));

  controls.Move(IDC_CON_POSITION, g / 3, g + 1, top.cx + 2 * g, m.position_height);
  // The left column: the moves, the shift check box, undo and redo.
  const int left = g - 1;
  int y = m.position_height + 2 * g;
  for (const int id : kMoveColumn) {
    controls.Move(id, left, y, kKeep, kKeep);
    y += controls.Size(id).cy + g;
  }
  controls.Move(IDC_CON_SHIFT, left, y, kCheckSize, kCheckSize);
  const int undo_y = y + kCheckSize + 2 * g;
  controls.Move(IDC_CON_UNDO, left, undo_y, kKeep, kKeep);
  const int redo_y = undo_y + controls.Size(IDC_CON_UNDO).cy + g;
  controls.Move(IDC_CON_REDO, left, redo_y, kKeep, kKeep);
  const int cut_height = controls.Size(IDC_CON_CUT).cy;
  // These two hang from the bottom edge and not from the running y, so a change in the column
  // above does not move them.
  controls.Move(IDC_CON_FORMULAS, left, m.height - 2 * g - cut_height - 20, 36, 20);
  controls.Move(IDC_CON_MIN_MAX, left, m.height - 2 * g - cut_height - 40, 36, kCheckSize);

  // The bottom row, left to right; the removals after a wider gap.
  const int row_y = m.height - g - controls.Size(IDC_CON_COPY).cy;
  int x = top.cx + 3 * g + 1;
  for (const int id : kBottomRow) {
    controls.Move(id, x, row_y, kKeep, kKeep);
    x += controls.Size(id).cx + g;
  }
  // x already includes one gap after the last button, so the removals stand three gaps away.
  x += 2 * g;
  for (const int id : kRemovals) {
    controls.Move(id, x, row_y, kKeep, kKeep);
    x += controls.Size(id).cx + g;
  }
  // The loop left a gap behind the last removal; it is taken off here because PlaceTestButtons
  // adds its own.
  PlaceTestButtons(controls, m, x - g, row_y, redo_y);
  return layout;
}

std::vector<int> ConsumptionColumnWidths(const ConsumptionColumns& c, const std::function<int(int)>& scale) {
  std::vector<int> widths(static_cast<std::size_t>(std::max(0, c.column_count)), 0);
  if (widths.empty()) return widths;
  const int p = c.plot_columns, q = c.portion_columns;
  // Columns outside the count are ignored, so the calls below need no checks of their own.
  const auto set = [&](int column, int width) {
    if (column >= 0 && column < c.column_count) widths[static_cast<std::size_t>(column)] = scale(width);
  };
  if (p) {
    set(5, 20);
    set(6, 20);
  }
  set(0, 20);
  set(1, 30);
  set(2, 20);
  set(3, 18);
  set(4, 50);
  set(p + 6, 18);
  set(p + 7, 50);
  set(p + 8, 110);
  if (q) set(p + 9, 56);
  set(p + q + 9, 86);
  if (c.min_max) {
    set(p + q + 10, kMinMaxWidth);
    set(p + q + 11, kMinMaxWidth);
    if (c.formulas) {
      set(p + q + 12, kFormulaWidth);
      set(p + q + 13, kFormulaWidth);
    }
  }
  // The name column: what the list leaves beside the fixed columns, and the value columns shown.
  int name = c.list_width;
  // The widths are already scaled here and list_width is not scaled again. Unscaled, with p = q =
  // 0 and no value columns, the fixed columns take 402, so a list of 900 leaves 498 for the name;
  // minimum and maximum bring it to 362, the formulas to 162.
  for (int column = 0; column < c.column_count; ++column) {
    const bool fixed = column <= 4 || (p && (column == 5 || column == 6)) || column == p + 6 || column == p + 7 ||
                       column == p + 8 || (q && column == p + 9) || column == p + q + 9;
    if (fixed) name -= widths[static_cast<std::size_t>(column)];
  }
  if (c.min_max) name -= 2 * scale(kMinMaxWidth);
  if (c.min_max && c.formulas) name -= 2 * scale(kFormulaWidth);
  if (p + 5 < c.column_count) widths[static_cast<std::size_t>(p + 5)] = std::max(0, name);
  return widths;
}

ConsumptionPrintWidths ConsumptionPrintColumnWidths(const ConsumptionPrintColumns& columns) {
  ConsumptionPrintWidths result;
  std::vector<int>& w = result.widths;
  w = columns.widths;
  const int p = columns.plot_columns, q = columns.portion_columns;
  const int name_column = p + 5, amount_column = q + p + 9;
  const bool formulas = columns.formulas && columns.min_max;
  // One more than the highest index written below: with p = 2, q = 1 and both options the amount
  // is column 12, the last formula column 16, and 17 widths are needed. With fewer, or without a
  // printable width, the list's widths go back unchanged with zoom 1.
  const int needed = amount_column + (columns.min_max ? 3 : 1) + (formulas ? 2 : 0);
  if (static_cast<int>(w.size()) < needed || columns.printable_width <= 0) return result;
  if (q) w[p + 8] -= 30;
  // The plot columns get width 0 but keep their places, so the column numbers stay those of the
  // list.
  for (int column = 5; column < 5 + p; ++column) w[column] = 0;
  int name = columns.landscape ? 450 : 190;
  int min_max = 68;
  if (formulas && !columns.landscape) {
    min_max = 56;
    name += 24;
  }
  if (!columns.min_max) name += 136;
  if (formulas) {
    name -= 136;
    w[amount_column + 3] = w[amount_column + 4] = 68;
  }
  w[name_column] = name;
  w[p + 7] = 30;
  w[amount_column] = 74;
  w[4] -= 6;
  if (columns.min_max) w[amount_column + 1] = w[amount_column + 2] = min_max;
  int sum = 0;
  for (const int width : w) sum += width;
  // Now the widths add up to printable_width exactly, which can leave the name column narrow or
  // even negative; the next step catches that.
  w[name_column] += columns.printable_width - sum;
  if (w[name_column] <= kLeastPrintedNameWidth) {
    const int others = columns.printable_width - w[name_column];
    // If the others take 480 of 700, the name has 220 left and is raised to 300. The widths then
    // add up to 780, and the zoom is 780 / 700, about 1.11.
    result.zoom = static_cast<double>(others + kLeastPrintedNameWidth) / columns.printable_width;
    w[name_column] = kLeastPrintedNameWidth;
  }
  return result;
}
