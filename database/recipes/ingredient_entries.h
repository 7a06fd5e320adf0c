#pragma once
// The entries of the ingredient lists of recipes and food extensions, made and freed here alone.

#include "brunok/recipes.h"

IngredientEntry* NewIngredientEntry(const CFK& key, LONG position, LONG second, double amount, const CString& name,
                                    double unit_grams, const CString& first_unit, const CString& second_unit,
                                    LONG third, LONG fourth, LONG svl_number, LONG bez_number);
// Frees the entry with its sub-entries and value list; null does nothing.
void FreeIngredientEntry(IngredientEntry* entry);
