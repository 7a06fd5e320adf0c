#pragma once
// The filter dialog run as the library's entry points run it: on the library's pool, with the search
// word and search mode the library keeps between runs, the two flags of the settings, and the shell's
// windows disabled around it.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CKDSavenoFilter;

struct FilterDialogRequest {
  LONG search_space = 3;
  CFK* context_key = nullptr;
  // 1: the caller works with short keys, 2: with full keys.
  LONG key_format = 2;
  HWND parent = 0;
};

// IDOK when foods were taken, IDCANCEL when the dialog was closed.
INT_PTR RunFilterDialog(const FilterDialogRequest& request);
