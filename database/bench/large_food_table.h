#pragma once
// A food table of a practice's size for the benchmarks, made from the demonstration table's records (a
// .h beside .cc files, so that the library's source glob leaves it out).

#include <string>
#include <vector>

inline constexpr int kLargeFoodCount = 15000;

// Replaces the dBASE food table at the host path by one of count foods: the table's own foods repeated
// with their nutrients, the first time as they are, then with a variant after the name, codes kept by
// kind and group and sorted. False when the table cannot be read or written.
bool WriteLargeFoodTable(const std::string& path, int count);

// The codes (SBLS) of the foods of the dBASE food table at the host path, in the table's order; empty
// when it cannot be read.
std::vector<std::string> FoodTableCodes(const std::string& path);
