#pragma once
// The filter library's globals, one set per process: the pool (made and read from its file on first
// use), the dialogs' search settings, the extra-information word and the recipe selection.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "model/filter_pool.h"

struct RecipeSelectionEntry {
  CFK key;
  CString name;
  // The value of the sort column, -1 for none.
  double value = -1;
};

struct RecipeSelection {
  RecipeSelection() { selected.SetFromText(nullptr, 'b'); }
  std::vector<RecipeSelectionEntry> entries;
  // The nutrient whose unit formats the values, -1 for none.
  LONG value_nutrient = -1;
  CString sort_description;
  CFK selected;
  LONG saved_left = LONG(0x80000000);
  LONG saved_top = LONG(0x80000000);
};

struct KulbraGlobals {
  std::unique_ptr<CKLFFilterPool> pool;
  // Bits 0-15 the scope choice, bits 16-31 only consumed foods.
  DWORD search_word = 0;
  // How the name pattern is compared, 1 to 4.
  DWORD search_mode = 1;
  LONG extra_info = 0;
  RecipeSelection recipes;
  // The texts the recipe exports hand out, valid until their next call.
  CString recipe_result;
  CString selected_tail;
  COLORREF dialog_background = 0;
};

KulbraGlobals& Globals();

// The pool, made and read from the pool file on first use. A pool file that is there but does not read
// completely is kept beside it before the pool can be written over it.
CKLFFilterPool& EnsurePool();
// Writes the pool (if made) to a temporary file moved onto the pool file; 0 and a recorded error 2508 when
// that fails.
BOOL SavePoolFile();
// The path kept copies of a damaged pool file take: the pool file's path with ".defekt", numbered from
// the second on.
CString DamagedPoolCopyPath(const CString& pool_path);
