#pragma once
// The standard protocol form's keyboard map: which key, with which modifiers, in or out of the cell
// editor, runs which command. The list's key handler and the editor's key hook both ask it.

#include "framework/types.h"

enum class SPKeyAction {
  kNone,           // left to the default handling
  kSwallow,        // taken, nothing runs
  kButton,         // the button's command
  kCtrlEnter,      // the out flag set, the key cleared
  kMenuSection,    // the focus to the menu's section button
  kHelp,
  kNextMark,
  kPreviousMark,
  kToggleMarks,
  kNutrientsAdd,
};

struct SPKeyRoute {
  SPKeyAction action = SPKeyAction::kNone;
  int button = 0;          // for kButton
  bool clear_key = false;  // the key is cleared for the list
  int result = 0;          // 1 when the form took the key
};

struct SPKeyState {
  bool ctrl = false;
  bool shift = false;
  bool in_edit = false;
  bool marking = false;
};

SPKeyRoute RouteStandardProtocolKey(UINT key, SPKeyState state);

// Whether the editor's key hook hands the key to the form at all: only the map's keys with their
// modifiers, whatever the key's scan code or flags say.
bool StandardProtocolEditorTakes(UINT key, SPKeyState state);
