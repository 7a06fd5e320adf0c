#pragma once
// The protocol forms' foods on the item clipboard: each key with its item, the mode its types give (1
// recipes only, 4 own foods only, 6 anything else), told to the plan module and copied as text.

class CPointerArray;

// Nothing without keys; 1 when the clipboard was filled.
int FillItemClipboard(const CPointerArray& keys, const CPointerArray& items);
