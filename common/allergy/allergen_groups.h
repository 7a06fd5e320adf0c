#pragma once
// The two group entries of the allergen table, "Glutenh. Getreide" and "Schalenfrüchte", in a set's four
// words of contained allergens: the allergen dialog shows a group as marked while any member is, and the
// stored set carries only the members.

#include "framework/types.h"

// Sets a group entry's bit where any allergen of its group is set.
void MarkAllergenGroups(DWORD* contains);
// Clears the bits of both group entries; the selector bits stay.
void ClearAllergenGroups(DWORD* contains);
