#pragma once
// The filter library's dialog entries: the foodstuff filter dialog for one food or several, and the
// recipe selection that steps through the recipes a recipe search took. Part of the library's exports
// (kulbra.h includes it); a form that only opens the filter includes this header alone.

#include "framework/types.h"

#ifndef KULBRA_API
#define KULBRA_API extern "C" __attribute__((visibility("default")))
#endif

class CFK;
class CPointerArray;

// Called with the foods taken (CFK pointers, valid during the call) and the caller's context.
using KulbraTakeCallback = void (*)(CPointerArray* keys, LPARAM context);

// Search spaces: 0 the consumption of the context key, 1 its standard protocol, 2 its recipe, 3 the whole
// database only, 4 the current plan, 5 the recipes (their database or their ingredients).

// One food; the context key is made of the space's type letter and the text (short keys). On 1 the
// chosen food's code part goes into the buffer (8 bytes) when one is given. 0 when nothing ran.
KULBRA_API LONG KDFoodStuffFilterDialog(SHORT search_space, const char* key_text, char* chosen_tail, HWND parent);
// One food with full keys: the context key of type letter, provider and code text (a 'b' key of the text
// when either part is missing or blank). On 1 the chosen key's type letter (2 bytes), provider (3 bytes)
// and code part (8 bytes) go into the outputs, when the last one is given.
KULBRA_API LONG KDFoodStuffFilterDialog2(SHORT search_space, const char* type_text, const char* provider_text,
                                         const char* key_text, char* chosen_type, char* chosen_provider,
                                         char* chosen_tail, HWND parent);
// Several foods: each hand-over frees the previous array, stores the count and a new array of the foods'
// key texts (malloc'd, each text too) and calls the callback. The caller sets the count to 0 and the
// array to null first and frees the last array (texts and array, with free) after the dialog.
KULBRA_API LONG KDFoodStuffFilterDialogMulti(LONG search_space, const CFK* context_key, LONG* count, char*** key_texts,
                                             HWND parent, KulbraTakeCallback callback, LPARAM context);

// The recipe selection over the recipes the last recipe search took; the code part of the chosen recipe,
// or of the context key when nothing was chosen (valid until the next recipe export).
KULBRA_API const char* KulbraRecipeSelection(HWND parent, const char* key_text);
// The same with type letter (2 bytes) and provider (3 bytes) buffers, given the chosen recipe's parts
// when they formed a complete key.
KULBRA_API const char* KulbraRecipeSelection2(HWND parent, char* type_letter, char* provider, const char* key_text);
