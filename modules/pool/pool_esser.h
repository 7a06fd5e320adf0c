#pragma once
// What each pool modifier does to an eater profile: the switches, the PAL of work and leisure, the stored
// presentations, the nutrient relation, the smoker's vitamins, the allergies, the changed energy
// requirement, the further nutrients and the logo's nutrients. Changes go to the profile's command
// interpreter as modification commands of a fixed person, or to the fuzzy definitions directly.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

// The modifier's change of the profile, in place; a modifier without the data it needs changes nothing.
void PoolEsser(int modifier, const CKDPersonInfo* person, const CByteBuffer* data, CKDEsser& profile);

// The energy of the person's work and leisure at a PAL of 1: the requirement's REF over the person's PAL,
// read with the profile's symbol table; 0 without the requirement or a PAL.
double ReferenceEnergy(const CKDPersonInfo& person, CKDEsser& profile);

// Multiplies REF of the nutrient by the factor (0 means 1.5) and sets LOW to min(REF / 2, 2 LOW).
void SmokeModify(CKDEsser& profile, const char* code, double factor);

// The profile's definitions in the order of their nutrients' sort numbers, ascending.
void SortBySortNumber(CKDEsser& profile);

// A modification command of the module: the value as a text of six decimals, applied for the command
// person (sex kind 0, 408 months, level 1). False when the profile refused it (its status tells).
bool ApplyCommand(CKDEsser& profile, const char* code, LONG target, LONG operation, const CString& value_text);
bool ApplyCommand(CKDEsser& profile, const char* code, LONG target, LONG operation, double value);
