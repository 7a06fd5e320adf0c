#pragma once
// The amount-weighted sum of a mixture (a recipe's ingredients, a protocol's rows): positions 30 to 205 of
// each part times its weight. In the newer table layouts each part also completes the energy with fibre
// and the total sugar of the sum from its own components where the food table left them out.

#include "nutrients/nutrient_cache.h"

class MixtureSum {
 public:
  explicit MixtureSum(bool complete) : complete_(complete) {}

  void Add(const NutrientVector& part, double weight) {
    if (complete_)
      for (int i = kFirstStoredPosition; i < kReferenceAmountPosition; ++i) before_[i] = first_done_ ? sum_[i] : 0.0;
    AddPlain(part, weight);
    if (!complete_) return;
    scratch_ = part;
    CFSFDNutrientCache::AddEnergyAndSugarOfIngredient(scratch_.data(), sum_.data(), &first_done_, weight,
                                                      before_.data());
  }
  // A part added as it is, without the completion (a nested recipe just computed).
  void AddPlain(const NutrientVector& part, double weight) {
    for (int i = kFirstStoredPosition; i < kReferenceAmountPosition; ++i) sum_[i] += weight * part[i];
  }
  const NutrientVector& Values() const { return sum_; }

 private:
  bool complete_;
  BOOL first_done_ = 0;
  NutrientVector sum_{};
  NutrientVector before_{};
  NutrientVector scratch_{};
};
