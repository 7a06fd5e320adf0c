#pragma once
// The relation window's two library-wide windows and the hooks through which the nutrient display and the
// allergy dialog open it.

#include "framework/types.h"

class CKDRelaDlg2;

// The panel over the analysis, optimisation or recipe form, null when none exists.
CKDRelaDlg2* ModelessRelationWindow();
// The modal window while its modal loop runs, else null.
CKDRelaDlg2* ModalRelationWindow();

// Installs the relation window's opening and partner registration for the other windows of the library.
void InstallRelationWindow();

struct CFK;
// The recipe document's writer: the database library's KLRecipeToWordFK once the library has installed the
// relation window; until then (or after null) nothing is written. Its arguments: parent, recipe, number, picture flag, per-amount flag,
// then 65395, -1, 1, the unit argument, 0 and the last argument.
using RecipeToWordWriter = void (*)(HWND parent, const CFK* recipe, LONG number, LONG picture, LONG per_amount,
                                    LONG style, LONG first, LONG one, LONG unit, LONG zero, LONG last);
void SetRecipeToWordWriter(RecipeToWordWriter writer);
