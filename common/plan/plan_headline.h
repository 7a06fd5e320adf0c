#pragma once
// A headline of the plan (meal, day, week ...) on levels 1 (outermost) to 8. Folding moves the items and
// deeper headlines that follow it into its child chain, which it owns; the recalculation visit sums a
// dirty headline's block bottom-up through BeginRecalc, AddChild and EndRecalc.

#include "common/plan/plan_node.h"

class CPlanHeadline : public CPlanNode {
 public:
  static constexpr int kMaxLevel = 8;

  // A new headline stands on level 1 and has its sums still to compute.
  CPlanHeadline() = default;
  explicit CPlanHeadline(int level) : m_nLevel(level) {}
  ~CPlanHeadline() override;

  int GetKind() const override { return kHeadline; }
  int GetCount() override;
  // Returns the node after the headline's block; leaves it folded or unfolded as it was.
  CPlanNode* Visit(void* context) override;
  void MarkDirtyUp() override;
  int Accept(CPlanNodeVisitor& visitor) override;
  CPlanNode* Clone() override;
  void SetDirty() override;
  void ClearDirty() override;
  virtual void BeginRecalc(void* context) { (void)context; }
  virtual void EndRecalc(void* context) { (void)context; }
  virtual void AddChild(CPlanNode* child, void* context) {
    (void)child;
    (void)context;
  }

  // Own children are deleted; the other's are cloned.
  void AssignFrom(const CPlanHeadline& other);
  // Returns the number of children.
  int Fold();
  // Returns the number of nodes moved back into the chain.
  int Unfold();
  int ToggleFold() { return m_pChildren ? Unfold() : Fold(); }
  int Promote();
  int Demote(bool force = false);
  bool CanDemote() const;

  CPlanNode* GetChildren() const { return m_pChildren; }
  bool IsFolded() const { return m_pChildren != nullptr; }

  CPlanNode* m_pChildren = nullptr;
  int m_nLevel = 1;
  int m_bDirty = 1;
};
