#pragma once
// The six move buttons of the consumption form: where each takes the current row, the move the protocol
// table makes and the shift step the undo stack records for it.

#include <optional>

#include "framework/types.h"

enum class RowMoveButton { kTop, kFastUp, kUp, kDown, kFastDown, kBottom };

struct RowMove {
  LONG down = 0;    // the table's direction: 0 up, 1 down
  LONG places = 0;  // -1 to the end
  int target = 0;   // the row the position stands in afterwards
  // The shift step: its count and the step the button asked for (-1 to the end). The stack's undo moves a
  // downward step whose count differs from its step back by the count plus one, so the moves to the end
  // record one less than the places they moved.
  LONG count = 0;
  LONG step = 0;
};

// The move of row of rows; nothing when the row stands at the button's target already, so that a move
// that changes nothing neither reaches the table nor records a step.
std::optional<RowMove> PlanRowMove(RowMoveButton button, int row, int rows);

// The button of a move button's id, nothing for any other id.
std::optional<RowMoveButton> RowMoveButtonOf(int id);
