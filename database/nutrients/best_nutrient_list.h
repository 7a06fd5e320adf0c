#pragma once
// The best-nutrient food list of a session's consumption: for each nutrient asked about, the consumed
// foods that brought the most of it, largest first, as finished lines for the evaluation letter. The
// library keeps one list (library_frame.h); the KLBNL exports run its steps and keep its state between calls.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsAendRec;
class CPointerArray;
class FoodSources;

class BestNutrientList {
 public:
  static constexpr int kKeyBufferSize = 10;
  static constexpr int kTextBufferSize = 128;

  BestNutrientList();
  ~BestNutrientList();
  BestNutrientList(const BestNutrientList&) = delete;
  BestNutrientList& operator=(const BestNutrientList&) = delete;

  // A new list over the session (null: the empty key); the nutrients and the old results are dropped.
  LONG Start(const CFK* key);
  // Only codes the nutrient list allows for it are taken, as given (upper case); "GBF" is listed as "ZF".
  void AddNutrient(const char* code);
  // 1 when the first nutrient was run; 0 without a start or a nutrient.
  LONG RunFilter();
  // 1 with the next line; 0 and empty buffers at the end or without a run.
  LONG GetNext(char* key_buffer, char* text_buffer);
  void Close();

  const CFK& session_key() const { return session_key_; }
  LONG line_index() const { return line_index_; }
  LONG lines_per_nutrient() const { return lines_per_nutrient_; }
  const char* data_field_names() const { return data_field_names_; }
  bool has_result_list() const { return result_list_ != nullptr; }
  int nutrient_count() const { return static_cast<int>(nutrient_codes_.size()); }

 private:
  struct ConsumedFood {
    CFK key;
    double amount = 0;
  };

  void LoadAllowedCodes();
  void ReadConsumption();
  void RunNutrient(int index);
  void SortResults(int value_index);
  void FreeResults();
  void CloseTables();
  CString FoodLine(const ConsumedFood& food, const CFK& key, double value, bool with_separator) const;
  const ConsumedFood* FindConsumed(const CFK& key) const;

  std::unique_ptr<CPointerArray> result_list_;
  CFK session_key_;
  std::vector<CString> nutrient_codes_;
  std::unique_ptr<CPointerArray> consumption_list_;
  std::vector<CString> allowed_codes_;
  LONG line_index_ = -1;
  LONG current_nutrient_ = 0;
  LONG lines_per_nutrient_ = 10;
  LONG lines_shown_ = 0;
  LONG line_limit_ = 0;
  // The change records and the foods' own sources give name, portion weight and unit names.
  std::unique_ptr<CBlsAendRec> changes_;
  std::unique_ptr<FoodSources> sources_;
  const char* data_field_names_ = "GP";
  LONG gbf_flag_ = 0;
  std::vector<ConsumedFood> consumed_foods_;
  bool started_ = false;
  bool running_ = false;
};
