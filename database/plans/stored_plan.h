#pragma once
// The meal plan stored in a session row (SITZUNG field 25): CStoredPlan loads it through the plan archive,
// unfolds it and writes it back; StoredPlanOperation runs the library's work on the plan of one session
// (freeing recipe lists, copying the plan into the consumption protocol and the protocol onto the plan's
// end). The diary export's meal codes live here too.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CPointerArray;
class CSitzungRec;
class CVelmoMain;
class CVerzehrRec;

class CStoredPlan {
 public:
  explicit CStoredPlan(HWND window);
  ~CStoredPlan();
  CStoredPlan(const CStoredPlan&) = delete;
  CStoredPlan& operator=(const CStoredPlan&) = delete;

  // The plan of the row the session cursor stands on; null when the row holds none or it cannot be read.
  CVelmoMain* Load(CSitzungRec& session);
  // Unfolds every headline of the loaded plan.
  void ExpandAll();
  // Writes the plan into the row: 1 when written (or when there is no plan), 0 when the plan could not
  // be archived or the row not written; the row keeps its old plan then. A plan read only in part is
  // never written over the whole one.
  BOOL Save(CSitzungRec& session);

  CVelmoMain* Plan() const { return plan_.get(); }
  const CFK& Key() const { return key_; }

 private:
  std::unique_ptr<CVelmoMain> plan_;
  CFK key_{nullptr, 'b'};
  HWND window_;
};

// The work on the stored plan of a session, by operation: 1 lists the plan's recipes into the list, 3
// every food with recipes expanded (mode the composite mode), 4 the same with empty rows and composite
// mode 2 (the number of entries); 2 and 5 free a recipe list (0); 6 copies the
// plan into the consumption protocol through the cursor (the items copied), deleting the session's rows
// first when replace_rows is set and a plan was found; 7 appends the session's protocol, read through the
// cursor, to the plan and stores it (the rows taken, -1 when the plan could not be stored). Without a
// plan, and for every other operation, 0. Operations 6 and 7 need the cursor, ranged on the session; 6
// gives -1 when a row could not be written.
int StoredPlanOperation(HWND window, const CFK& key, CPointerArray* list, CVerzehrRec* consumption, BOOL expand,
                        int operation, LONG mode, BOOL replace_rows = 0);

// The diary export's code of a meal on a day type (0 Werktag ... 4 Fastentag; meals 0 Frühstück ... 6
// Snack 2); -1 outside the table.
LONG MealCode(int day_type, int meal);
