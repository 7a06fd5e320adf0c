#pragma once
// The read-only cursors the gram conversions look foods up in, opened together: the food table on its
// code index with "GP" selected, the change, own-food and recipe tables, servings and units.

#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"

struct GramTables {
  CBlsDatRec master;
  CBlsAendRec changes;
  CBlsExtSRec own_foods;
  CRezRezRec recipes;
  CBlsSrvlRec servings;
  CBlsKuRec units;
  CBlsMuRec mass_units;

  // Every cursor open and the food table on its code index with "GP" as first selected field.
  bool Ready();
};
