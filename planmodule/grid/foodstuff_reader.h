#pragma once
// The nutrient cache's reader held open while plan rows read their foods: a whole plan's rows read their
// nutrients without opening the cache's tables for each. Holders nest; the outermost one opens and closes.

#include "brunok/nutrients.h"

class FoodstuffReader {
 public:
  FoodstuffReader() {
    if (Depth()++ == 0) KLFoodstuffOpenReader();
  }
  ~FoodstuffReader() {
    if (--Depth() == 0) KLFoodstuffCloseReader();
  }
  FoodstuffReader(const FoodstuffReader&) = delete;
  FoodstuffReader& operator=(const FoodstuffReader&) = delete;

 private:
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
};
