#pragma once
// A plan walk over the items a test lists, in their order.

#include <cstddef>
#include <vector>

#include "recipes/nested_recipes.h"

class ListedPlanWalk : public PlanItemWalk {
 public:
  bool First(PlanFoodItem& item) override {
    next_ = 0;
    return Next(item);
  }
  bool Next(PlanFoodItem& item) override {
    if (next_ >= items_.size()) return false;
    item = items_[next_++];
    return true;
  }

 protected:
  std::vector<PlanFoodItem> items_;

 private:
  std::size_t next_ = 0;
};
