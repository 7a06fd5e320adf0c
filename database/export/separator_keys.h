#pragma once
// Separator rows of a recipe: ingredients whose code begins with "49". The recipe document prints an empty
// row for them, and the amount recalculation leaves them unscaled.

#include "framework/types.h"

class CFK;

// 1 for a key of type X or b whose code (Art and Gruppe at positions 8 and 9) begins with "49"; else 0.
LONG IsRecipeKeyWithPrefix49(const CFK* key);
// The same test for the types ?, B, R, U, X and b.
LONG IsKeyWithPrefix49(const CFK* key);
// 1 when the text begins with "49"; null gives 0.
LONG HasPrefix49(const char* text);
