/*
 * Plans where a move button takes the current row, without touching the table or the undo stack. A
 * control id is first mapped to a button, and the button with the row and the row count then gives
 * the finished move. Both steps answer with nothing where there is no button or no move, so a
 * caller must test the result before using it.
 */
#include "consumption/con_moves.h"

#include "forms_dialog_ids.h"

namespace {

constexpr int kFastPlaces = 10;

RowMove ToTop(int row, LONG step) { return {.down = 0, .places = -1, .target = 0, .count = row, .step = step}; }

// Row 3 of 10 moves six places to row 9 and records a count of 5. A fast move that ends here
// covers at most nine places, so its count never equals the step of 10.
RowMove ToBottom(int row, int rows, LONG step) {
  return {.down = 1, .places = -1, .target = rows - 1, .count = rows - row - 2, .step = step};
}

}  // namespace

std::optional<RowMove> PlanRowMove(RowMoveButton button, int row, int rows) {
  if (rows < 2 || row < 0 || row >= rows) return std::nullopt;
  const bool first = row == 0, last = row == rows - 1;
  switch (button) {
    case RowMoveButton::kTop:
      if (first) return std::nullopt;
      return ToTop(row, -1);
    case RowMoveButton::kFastUp:
      if (first) return std::nullopt;
      // Row 10 lands exactly on row 0 as a full ten-place move; row 9 goes to the top with a count
      // of 9.
      if (row >= kFastPlaces)
        return RowMove{
            .down = 0, .places = kFastPlaces, .target = row - kFastPlaces, .count = kFastPlaces, .step = kFastPlaces};
      return ToTop(row, kFastPlaces);
    case RowMoveButton::kUp:
      if (first) return std::nullopt;
      return RowMove{.down = 0, .places = 1, .target = row - 1, .count = 1, .step = 1};
    case RowMoveButton::kDown:
      if (last) return std::nullopt;
      return RowMove{.down = 1, .places = 1, .target = row + 1, .count = 1, .step = 1};
    case RowMoveButton::kFastDown:
      if (last) return std::nullopt;
      if (row + kFastPlaces <= rows - 1)
        return RowMove{
            .down = 1, .places = kFastPlaces, .target = row + kFastPlaces, .count = kFastPlaces, .step = kFastPlaces};
      return ToBottom(row, rows, kFastPlaces);
    case RowMoveButton::kBottom:
      if (last) return std::nullopt;
      return ToBottom(row, rows, -1);
  }
  return std::nullopt;
}

std::optional<RowMoveButton> RowMoveButtonOf(int id) {
  switch (id) {
    case IDC_CON_TOP:
      return RowMoveButton::kTop;
    case IDC_CON_FAST_UP:
      return RowMoveButton::kFastUp;
    case IDC_CON_UP:
      return RowMoveButton::kUp;
    case IDC_CON_DOWN:
      return RowMoveButton::kDown;
    case IDC_CON_FAST_DOWN:
      return RowMoveButton::kFastDown;
    case IDC_CON_BOTTOM:
      return RowMoveButton::kBottom;
    default:
      return std::nullopt;
  }
}
