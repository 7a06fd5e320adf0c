#pragma once
// The consumption form's keys: one key handler (ConsumptionForm::OnKey) for the list's cells and for the
// in-place editor, whose key hook hands it an explicit list of keys and modifiers, so that the shortcuts
// work whatever scan code the keyboard layout gives them.

#include "framework/types.h"
#include "lintra/lintra.h"

struct ConModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // Shift, Ctrl and Alt as the key state has them now.
  static ConModifiers Now();
};

// Whether the editor's key goes to the form's handler (character 0 key-down, 1 character or key-up).
bool ConRoutesKey(UINT key, int character, ConModifiers modifiers);
// The hook of the open consumption form's editor; 0 without the form.
LONG ConsumptionEditKey(UINT* key, UINT repeat, UINT flags, LONG character);
