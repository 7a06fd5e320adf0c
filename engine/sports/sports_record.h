#pragma once
// The flat record of a sports modifier that the host reads (SportsDisplayRecord), built from the display
// entry the diet library lists, seen through a neutral view so that the record's rules stand apart from the
// sport module's classes.

#include <vector>

#include "orvenal/orvenal.h"

struct SportsLevelSource {
  LONG word1 = 0;
  LONG word2 = 0;
  double value = 0;
  const char* text = nullptr;
};

struct SportsDisplayEntry {
  LONG id = 0;
  const char* name = nullptr;
  std::vector<LONG> numbers;
  std::vector<const char*> texts1, texts2;  // an element may be null
  LONG single = 0;
  double values[5] = {};
  std::vector<const SportsLevelSource*> levels;  // an element may be null
};

// A new record (the caller's, freed with DeleteSportsRecord); a null entry gives an empty record.
SportsDisplayRecord* NewSportsRecord(const SportsDisplayEntry* entry);
// Deletes the text and level entries, frees their lists and the pointer at offset 8, and empties the
// identifier, the name and the values.
void ClearSportsRecord(SportsDisplayRecord& record);
void DeleteSportsRecord(SportsDisplayRecord* record);
