#pragma once
// The preparation of the recipe tables before their recipes are entered into the search tables: the
// placeholder rows go, and every recipe and group is marked by whether it has ingredients.

#include <initializer_list>
#include <string>

#include "framework/cstring.h"
#include "framework/types.h"

class CRezGrpRec;
class CRezRezRec;
class CRezZutRec;

// The progress of the entries of recipes (or own foods) into the search tables: the bar, titled by the
// text of the id, opens once the count passes 128 steps.
// A stop asked at the bar sets stopped; the workers end before their next row and roll back.
struct RecipeProgress {
  HWND owner = 0;
  LONG title = 9900002;
  bool bar_open = false;
  bool stopped = false;
  long total = 0;
  long step = 0;
  void Add(long count);
  void Step(const char* action, const char* columns);
  ~RecipeProgress();
};

// The key columns of a progress text, separated by blanks.
std::string KeyColumnsText(std::initializer_list<const CString*> columns);

// Deletes the rows whose first key column is "-" from the ingredients, recipes and groups; 0, or 8002,
// 8005, 8008 for the table whose deletion failed.
LONG DelRezFromRez(CRezGrpRec& groups, CRezRezRec& recipes, CRezZutRec& ingredients);
// Stores each recipe's ingredient count and marks ("+" "+" without ingredients, else empty) and each
// group's mark ("+" without recipes, "*" when none of its recipes has an ingredient); 0 or 8011 to 8017.
LONG PrepareRez(RecipeProgress& progress, CRezGrpRec& groups, CRezRezRec& recipes, CRezZutRec& ingredients);
