#pragma once
// The worker of KLGetNewBLSAend: a food's name and portion from its source and a serving's grams with its
// unit's names and number, on cursors held open for as many look-ups as the caller makes.

#include "framework/cstring.h"
#include "framework/types.h"
#include "recipes/portion_tables.h"
#include "records/unit_recs.h"

// Outs left null are not read; those given stay as they are when nothing is found.
struct BlsAendOut {
  double* serving_grams;
  CString* singular;
  CString* plural;
  double* food_grams = nullptr;
  CString* food_name = nullptr;
  LONG* unit_id = nullptr;
};

class NewBlsAendReader {
 public:
  NewBlsAendReader();
  ~NewBlsAendReader();
  NewBlsAendReader(const NewBlsAendReader&) = delete;
  NewBlsAendReader& operator=(const NewBlsAendReader&) = delete;

  // The serving's unit is its kitchen unit, failing that the mass unit of the serving's unit number.
  void Read(const CFK& key, LONG serving, const BlsAendOut& out);

 private:
  CBlsSrvlRec servings_;
  CBlsKuRec units_;
  CBlsMuRec masses_;
  FoodSources sources_;
};
