/*
 * Keeps headline blocks as stretches of one flat chain that can move into a headline's own child
 * chain and back. Visit folds a block while it is recalculated, so that it can be summed as a
 * unit. Level and dirty changes passed downwards reach only headlines in the child chain, so those
 * of an unfolded block are not touched.
 */
#include "common/plan/plan_headline.h"

namespace {

template <typename Action>
void ForEachHeadline(CPlanNode* chain, Action action) {
  if (!chain) return;
  for (CPlanNode* node = chain->FindKind(CPlanNode::kHeadline); node; node = node->FindKindAfter(CPlanNode::kHeadline))
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) action(*headline);
}

}  // namespace

CPlanHeadline::~CPlanHeadline() {
  if (m_pChildren) m_pChildren->DeleteList();
}

int CPlanHeadline::GetCount() { return 1 + (m_pChildren ? m_pChildren->CountSiblings() : 0); }

CPlanNode* CPlanHeadline::Visit(void* context) {
  const bool was_folded = IsFolded();
  if (!was_folded) Fold();
  if (m_bDirty) {
    BeginRecalc(context);
    for (CPlanNode* child = m_pChildren; child;) {
      // A nested headline returns the node after its own block, so its rows count once, through
      // its sums, and it is finished before AddChild reads it.
      CPlanNode* next = child->Visit(context);
      AddChild(child, context);
      child = next;
    }
    EndRecalc(context);
    m_bDirty = 0;
  }
  // Taken while still folded: after Unfold, m_pNext is the first row of the block.
  CPlanNode* result = m_pNext;
  if (!was_folded) Unfold();
  return result;
}

void CPlanHeadline::MarkDirtyUp() {
  SetDirty();
  // From level 3 the walk passes headlines of level 3 or deeper and stops at the first one of a
  // lower number, which continues from its own level.
  for (CPlanNode* node = FindKindBefore(kHeadline); node; node = node->FindKindBefore(kHeadline)) {
    auto* headline = dynamic_cast<CPlanHeadline*>(node);
    if (headline && headline->m_nLevel < m_nLevel) {
      headline->MarkDirtyUp();
      return;
    }
  }
}

int CPlanHeadline::Accept(CPlanNodeVisitor& visitor) {
  if (int result = visitor.VisitNode(this)) return result;
  return m_pChildren ? m_pChildren->ForEachUntil(visitor) : 0;
}

CPlanNode* CPlanHeadline::Clone() {
  auto* clone = new CPlanHeadline;
  clone->AssignFrom(*this);
  return clone;
}

void CPlanHeadline::SetDirty() {
  m_bDirty = 1;
  ForEachHeadline(m_pChildren, [](CPlanHeadline& child) { child.SetDirty(); });
}

void CPlanHeadline::ClearDirty() {
  m_bDirty = 0;
  ForEachHeadline(m_pChildren, [](CPlanHeadline& child) { child.ClearDirty(); });
}

void CPlanHeadline::AssignFrom(const CPlanHeadline& other) {
  if (&other == this) return;
  if (m_pChildren) m_pChildren->DeleteList();
  m_pChildren = other.m_pChildren ? other.m_pChildren->CloneList() : nullptr;
  m_nLevel = other.m_nLevel;
  m_bDirty = other.m_bDirty;
}

int CPlanHeadline::Fold() {
  if (m_pChildren) return m_pChildren->CountSiblings();
  CPlanNode* last = nullptr;
  for (CPlanNode* node = m_pNext; node; node = node->m_pNext) {
    if (node->GetKind() == kHeadline) {
      auto* headline = dynamic_cast<CPlanHeadline*>(node);
      if (!headline || headline->m_nLevel <= m_nLevel) break;
    }
    last = node;
  }
  if (!last) return 0;
  // A level 2 headline followed by an item, a level 3 headline and another level 2 takes the first
  // two. The tail is cut off first, or it would move into the child chain too.
  CPlanNode* rest = last->DetachNext();
  m_pChildren = DetachNext();
  if (rest) InsertListAfter(rest);
  return m_pChildren->CountSiblings();
}

int CPlanHeadline::Unfold() {
  if (!m_pChildren) return 0;
  CPlanNode* children = m_pChildren;
  m_pChildren = nullptr;
  const int count = children->CountSiblings();
  InsertListAfter(children);
  return count;
}

int CPlanHeadline::Promote() {
  if (m_nLevel <= 1) return 0;
  ForEachHeadline(m_pChildren, [](CPlanHeadline& child) { child.Promote(); });
  --m_nLevel;
  return 1;
}

int CPlanHeadline::Demote(bool force) {
  // Checked for the whole folded tree before a level changes: a level 7 headline with a level 8
  // headline folded in it refuses, and neither moves.
  if (!force && !CanDemote()) return 0;
  ForEachHeadline(m_pChildren, [](CPlanHeadline& child) { child.Demote(true); });
  ++m_nLevel;
  return 1;
}

bool CPlanHeadline::CanDemote() const {
  if (m_nLevel >= kMaxLevel) return false;
  bool can = true;
  ForEachHeadline(m_pChildren, [&can](CPlanHeadline& child) { can = can && child.CanDemote(); });
  return can;
}
