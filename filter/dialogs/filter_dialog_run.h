#pragma once
// The filter dialog run as the library's entry points run it: on the library's pool, with the search
// word and search mode the library keeps between runs, the two flags of the settings, and the shell's
// windows disabled around it (enabled again also when an exception leaves). The pool file is written
// after the dialog has gone.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CPointerArray;

struct FilterDialogRequest {
  LONG search_space = 3;
  CFK* context_key = nullptr;
  // 1: the caller works with short keys, 2: with full keys.
  LONG key_format = 2;
  HWND parent = 0;
  // Several foods: the caller's count and key-text array, its callback and context.
  BOOL multi_selection = 0;
  LONG* count = nullptr;
  char*** key_texts = nullptr;
  void (*callback)(CPointerArray* keys, LPARAM context) = nullptr;
  LPARAM context = 0;
};

struct FilterDialogOutcome {
  // IDOK when foods were taken, IDCANCEL when the dialog was closed.
  INT_PTR result = 0;
  CFK chosen;
};

FilterDialogOutcome RunFilterDialog(const FilterDialogRequest& request);
