#pragma once
// The entries of the maps a restore keeps to carry key and number changes from one record to the next,
// and their comparisons, which keep the maps sorted and searchable by halves. A comparison gives 1 when
// the first entry sorts before the second, -1 when after, 0 when they are equal.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// A heading as the file names it and as the database now does.
struct KeyPairEntry {
  CFK old_key{nullptr, 'b'};
  CString old_name;
  CFK new_key{nullptr, 'b'};
  CString new_name;
};

// A serving of a food: number and kitchen unit in the file and in the database, and its size.
struct SrvlMapEntry {
  CFK file_key{nullptr, 'b'};
  LONG file_number = 0;
  LONG file_unit = 0;
  CFK database_key{nullptr, 'b'};
  LONG database_number = 0;
  LONG database_unit = 0;
  double size = 0;
};

// An alternative name of a food: its number in the file and in the database.
struct AnmlMapEntry {
  CFK file_key{nullptr, 'b'};
  LONG file_number = 0;
  CFK database_key{nullptr, 'b'};
  LONG database_number = 0;
  CString name;
};

// By the old key's text.
int CompareHeadingChanges(const KeyPairEntry& a, const KeyPairEntry& b);
// The lookups: by the file key's text, then the file number.
int CompareLookup(const SrvlMapEntry& a, const SrvlMapEntry& b);
int CompareLookup(const AnmlMapEntry& a, const AnmlMapEntry& b);
// By file key text, file number, file unit, then size.
int CompareServingEntries(const SrvlMapEntry& a, const SrvlMapEntry& b);
// By file key text, file number, then the name's bytes.
int CompareAltNameEntries(const AnmlMapEntry& a, const AnmlMapEntry& b);
