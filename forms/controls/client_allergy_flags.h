#pragma once
// The allergy flags of the client of an analysis or optimisation run, one set at a time, held by the
// library: made before the run, handed to the database library for the bad-flag test of the result form,
// and released by that form after its test or when the menu closes the result forms.

class CFK;
class CAlFlags;

// Replaces the current set by the client's allergies; the answer of the allergy reader (1 when the client
// has allergies, which the database library then tests against).
long InitClientAllergyFlags(const CFK& client);
// Takes the set back from the database library and frees it; nothing without one.
void FreeClientAllergyFlags();
// The current set, or null.
const CAlFlags* ClientAllergyFlags();
