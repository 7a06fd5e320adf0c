#pragma once
// Orders of records kept in a CPointerArray, for its sorts and binary searches: by the record's first or
// seventh 32-bit field, read signed (the progress dialog's cells carry their nutrient id first and their
// position seventh).

// -1, 0 or 1 as the first record's field is smaller than, equal to or larger than the second's.
int CompareFirstInt(void* first, void* second);
int CompareSeventhInt(void* first, void* second);
