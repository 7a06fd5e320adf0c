#pragma once
// What the plan classes ask of the database and services libraries, answered by the tests: a small
// food table, the data generation, the registered windows and the keys marked dirty.

#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

namespace plan_test {

struct Food {
  std::string key_text;  // the 15 characters of the key
  std::string name;
  std::string first_further;   // becomes the row's text 5
  std::string second_further;  // becomes the row's text 3
  double portion = 100;
  std::vector<double> values;  // may hold more than a record has room for
};

void SetFoods(std::vector<Food> foods);
void SetGeneration(LONG generation);
void SetWindows(HWND form, HWND plan, HWND main_frame);
std::vector<CFK>& DirtyKeys();
int NutrientReads();

// Every fake back to its start.
void Reset();

}  // namespace plan_test
