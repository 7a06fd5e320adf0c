#pragma once
// The planner's recipe file (":OPT:REZEPT.REZ") and own-food file (":OPT:SPEISEN.EXT"), the look-up of a
// food's name and portion through the user's changes, the recipes, the own foods and the food table, and
// the list that sums the foods of a period by key. The hand-off run of the client side drives them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/files/out_file.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsAendRec;
class CBlsDatRec;
class CBlsExtIRec;
class CBlsExtSRec;
class CBlsKurzRec;
class CRezRezRec;
class CRezZutRec;
class PlannerAliasMap;

// Own foods 4900000 up to below 5000000 of the types X and b stand for no nutrients: never written.
bool IsEmptyOwnFood(const CFK& key);

class CKLWriteBLSExtensions {
 public:
  explicit CKLWriteBLSExtensions(const char* path);
  ~CKLWriteBLSExtensions();
  CKLWriteBLSExtensions(const CKLWriteBLSExtensions&) = delete;
  CKLWriteBLSExtensions& operator=(const CKLWriteBLSExtensions&) = delete;

  BOOL Failed() const { return file_.error; }
  // 1 when the own food was written now; 0 when skipped, written before or without values.
  LONG Write(CFK extension, const CFK* planner_key, const char* name);
  // The value text in the planner's form ("1500 mg"), empty when it has no number above 0 or no unit;
  // micrograms receives the value in µg (0 for another unit).
  static CString FormatValue(const CString& text, double* micrograms);

 private:
  std::unique_ptr<CBlsExtIRec> values_;
  COutFile file_;
  std::map<std::string, bool> written_;
};

class CKLWriteRecipes {
 public:
  CKLWriteRecipes(const char* path, CKLWriteBLSExtensions* extensions);
  ~CKLWriteRecipes();
  CKLWriteRecipes(const CKLWriteRecipes&) = delete;
  CKLWriteRecipes& operator=(const CKLWriteRecipes&) = delete;

  BOOL Failed() const { return file_.error; }
  // Writes the recipe and, after it, the recipes used in it; the counters count the blocks written.
  void WriteRecipe(CFK recipe, LONG* recipe_counter, LONG* extension_counter, const CFK* planner_key,
                   PlannerAliasMap& aliases, const char* name);

 private:
  std::unique_ptr<CRezZutRec> ingredients_;
  COutFile file_;
  CKLWriteBLSExtensions* extensions_;
  std::map<std::string, bool> written_;
};

// A food's name and portion weight; the five tables are opened by the caller and used as cursors.
class CKLGetBLSChange {
 public:
  CKLGetBLSChange(CBlsAendRec& changes, CBlsDatRec& food_table, CBlsKurzRec& short_names, CBlsExtSRec& extensions,
                  CRezRezRec& recipes, const CFK& key, LONG serving, LONG second_number);

  double m_portion = 10;
  double m_second_portion = 10;
  LONG m_serving = 0;
  LONG m_second_number = 0;
  CString m_name;
  CString m_measure;
  CString m_second_measure;
  LONG m_error = 0;
  CString m_error_text;

 private:
  void SetError(LONG code, const CFK& key, const char* table);
};

// One food of the period, its amounts summed over the rows that name it.
struct IntermediateEntry {
  CFK key;
  CString text1, text2;
  LONG serving = -1;      // the row's serving number up to 20000000, else -1
  LONG serving_list = 0;  // the number above 20000000, else 0
  LONG source_value = 0;
  double amount = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 0;
  LONG merge_count = 0;
};

class CPlannerFoodList {
 public:
  // 0 when merged into the entry of the same key, 1 when appended.
  LONG Add(const IntermediateEntry& entry);
  // 1 and the entry at the cursor (advanced), 0 at the end.
  LONG Next(IntermediateEntry** entry);
  int GetCount() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::unique_ptr<IntermediateEntry>> entries_;
  std::map<std::string, IntermediateEntry*> by_key_;
  int cursor_ = 0;
};
