#pragma once
// CVelmoMain: one meal plan, its header and its chain of rows, as plan files and the client's plan
// data store it (schema 3). Writing always gives version 3; reading takes every older form. A damaged
// item part keeps the rows read before it and marks the plan cut short, so that no caller stores the
// rest as the whole plan without asking.

#include "common/arrays/growable_arrays.h"
#include "common/plan/plan_header.h"
#include "common/plan/plan_items.h"
#include "framework/object.h"

class CVelmoMain : public CObject {
  DECLARE_SERIAL(CVelmoMain)
 public:
  static constexpr const char* kHeaderDestroyed = "Plan header destroyed, plan data not available.";

  CVelmoMain() = default;
  ~CVelmoMain() override;
  CVelmoMain(const CVelmoMain&) = delete;
  CVelmoMain& operator=(const CVelmoMain&) = delete;

  // Reading throws CMyExecption (kHeaderDestroyed) when the header is damaged; the plan is then empty.
  void Serialize(CArchive& ar) override;
  // A plan archive names only the plan's own classes; Serialize of a read plan object reads through it.
  static void AllowPlanClasses(CArchive& ar);
  // The deliverable's variant: the plan module's progress and amount reconciliation, or the libraries'.
  static void UsePlanModuleArchive(bool use);

  // The last read ended at a damaged item part or a stop of the progress: the rows are only a part.
  bool IsCutShort() const { return m_bCutShort; }

  // Moves the current item |count| steps (backwards when negative); 0 does nothing. Returns it.
  CPlanNode* Move(int count, BOOL wrap);
  // 1 when the current item moved at least one step; the walk ends at the chain's end (after a wrap).
  int MoveCurrent(BOOL backward, int count, BOOL wrap);
  // Deletes the current item; the neighbour in the direction (backwards when non-zero) becomes current.
  CPlanNode* DeleteCurrent(int backward);
  // The run of marked items around the current one, unlinked and the caller's; null when it is not marked.
  CPlanNode* CutMarkedBlock(int backward);
  // Clones of that run, linked in order; null when the current item is not marked.
  CPlanNode* CopyMarkedBlock();
  // Foodstuff rows 1, headlines 1 plus their child chain; null counts the current item's chain.
  int CountItems(CPlanNode* start);
  // The foodstuff rows of the chain and all child chains, depth first, appended to rows when given.
  int CollectFoodRows(CPointerArray* rows, CPlanNode* start);
  // All rows of the plan, sorted by their key texts byte by byte.
  int CollectAllFoodRows(CPointerArray* rows);
  // Links the chain in behind the current item (the first when none is set), which then becomes the
  // chain's last node; every headline around both ends is recalculated.
  void InsertChainAfterCurrent(CPlanNode* chain);
  // Links the chain behind the last item (or makes it the plan's chain); the current item stays.
  void AppendChain(CPlanNode* chain);
  // Recalculates every headline with the mode word set to value; null for an empty plan.
  LONG* RecalcHeadlines(LONG value);
  void DeleteItems();

  CPlanNode* GetFirst() const { return m_pFirst; }
  CPlanNode* GetCurrent() const { return m_pCurrent; }

  LONG m_nMode = 0;  // 1 while rows are read; the context of every recalculation
  CPlanHeader m_header;
  LONG m_nAmountMode = 1;  // 1: amounts follow the number, 2: the number follows the amount, 0: neither
  CPlanNode* m_pFirst = nullptr;
  CPlanNode* m_pCurrent = nullptr;

 private:
  void Write(CArchive& ar);
  void Read(CArchive& ar);
  // Returns false when the reading ended at damage or a stop rather than at the plan's end.
  bool ReadItems(CPlanArchiveContext& context, CPlanArchiveVariant& variant);
  CPlanNode* Current();

  bool m_bCutShort = false;
};
