/*
 * Walks, links, cuts and deletes the doubly linked plan chain. Counting, cloning and visiting
 * first run back to the start, so a caller may hold whichever node it likes, while the After and
 * Before searches begin next to the node they are called on. Inserting and swapping go through
 * Link, which keeps both directions in step and accepts null at either end. No node knows who
 * holds the chain's first pointer, so a caller that keeps one must correct it after an insert,
 * swap, cut or delete at the front.
 */
#include "common/plan/plan_node.h"

#include <utility>

#include "common/plan/plan_headline.h"

namespace {

// Kind 3 promises a headline; a node that breaks the promise is passed over rather than miscast.
CPlanHeadline* AsHeadline(CPlanNode* node) { return dynamic_cast<CPlanHeadline*>(node); }

void Link(CPlanNode* before, CPlanNode* after) {
  if (before) before->m_pNext = after;
  if (after) after->m_pPrev = before;
}

// The last node of the chain from first, or null when the chain holds the node: the one walk finds both,
// so that linking a chain costs its own length, not the length of the chain it goes into.
CPlanNode* EndUnlessHolding(CPlanNode* first, const CPlanNode* node) {
  for (CPlanNode* at = first;; at = at->m_pNext) {
    // This test comes before the end check, so a node that is itself the chain's last one is still
    // found. first must not be null.
    if (at == node) return nullptr;
    if (!at->m_pNext) return at;
  }
}

}  // namespace

CPlanNode* CPlanNode::FirstSibling() {
  CPlanNode* node = this;
  while (node->m_pPrev) node = node->m_pPrev;
  return node;
}

CPlanNode* CPlanNode::LastSibling() {
  CPlanNode* node = this;
  while (node->m_pNext) node = node->m_pNext;
  return node;
}

int CPlanNode::CountSiblings() {
  int count = 0;
  for (CPlanNode* node = FirstSibling(); node; node = node->m_pNext) ++count;
  return count;
}

int CPlanNode::SumCounts() {
  int sum = 0;
  for (CPlanNode* node = FirstSibling(); node; node = node->m_pNext) sum += node->GetCount();
  return sum;
}

void CPlanNode::UnfoldAll() {
  // The next headline is looked up only after Unfold has run, so rows that it links in behind this
  // node are searched as well.
  for (CPlanNode* node = FindKind(kHeadline); node; node = node->FindKindAfter(kHeadline))
    if (CPlanHeadline* headline = AsHeadline(node)) headline->Unfold();
}

CPlanNode* CPlanNode::Visit(void*) { return m_pNext; }

void CPlanNode::MarkDirtyUp() {
  // The nearest headline before this node takes over through the virtual call; without one nothing
  // is marked. The search begins at the predecessor, so a node never finds itself.
  if (CPlanNode* headline = FindKindBefore(kHeadline)) headline->MarkDirtyUp();
}

CPlanNode* CPlanNode::CloneList() {
  CPlanNode* first = nullptr;
  CPlanNode* last = nullptr;
  for (CPlanNode* node = FirstSibling(); node; node = node->m_pNext) {
    CPlanNode* clone = node->Clone();
    // On the first round last is null, and Link just clears the clone's back link.
    Link(last, clone);
    if (!first) first = clone;
    last = clone;
  }
  return first;
}

CPlanNode* CPlanNode::FindKind(int kind) {
  for (CPlanNode* node = FirstSibling(); node; node = node->m_pNext)
    if (node->GetKind() == kind) return node;
  return nullptr;
}

CPlanNode* CPlanNode::FindKindAfter(int kind) {
  for (CPlanNode* node = m_pNext; node; node = node->m_pNext)
    if (node->GetKind() == kind) return node;
  return nullptr;
}

CPlanNode* CPlanNode::FindKindBefore(int kind) {
  for (CPlanNode* node = m_pPrev; node; node = node->m_pPrev)
    if (node->GetKind() == kind) return node;
  return nullptr;
}

CPlanNode* CPlanNode::FindMarkAfter(const void* mark) {
  for (CPlanNode* node = m_pNext; node; node = node->m_pNext)
    if (node->m_pMark == mark) return node;
  return nullptr;
}

CPlanNode* CPlanNode::FindMarkBefore(const void* mark) {
  for (CPlanNode* node = m_pPrev; node; node = node->m_pPrev)
    if (node->m_pMark == mark) return node;
  return nullptr;
}

CPlanNode* CPlanNode::FirstMarked() {
  CPlanNode* node = this;
  while (node->m_pPrev && node->m_pPrev->IsMarked()) node = node->m_pPrev;
  return node;
}

CPlanNode* CPlanNode::LastMarked() {
  CPlanNode* node = this;
  while (node->m_pNext && node->m_pNext->IsMarked()) node = node->m_pNext;
  return node;
}

CPlanNode* CPlanNode::DetachNext() {
  CPlanNode* next = m_pNext;
  // Both sides of the cut are cleared, which leaves two separate chains. The caller has to keep
  // hold of both, or one of them is lost.
  if (next) next->m_pPrev = nullptr;
  m_pNext = nullptr;
  return next;
}

CPlanNode* CPlanNode::DetachPrev() {
  CPlanNode* prev = m_pPrev;
  if (prev) prev->m_pNext = nullptr;
  m_pPrev = nullptr;
  return prev;
}

void CPlanNode::InsertListAfter(CPlanNode* chain) {
  if (!chain) return;
  CPlanNode* first = chain->FirstSibling();
  CPlanNode* last = EndUnlessHolding(first, this);
  if (!last) return;  // linking a chain into itself would loop it
  // The old successor is read before Link overwrites m_pNext. With A-B here and X-Y given,
  // inserting after A yields A-X-Y-B.
  CPlanNode* after = m_pNext;
  Link(this, first);
  Link(last, after);
}

void CPlanNode::InsertListBefore(CPlanNode* chain) {
  if (!chain) return;
  CPlanNode* first = chain->FirstSibling();
  CPlanNode* last = EndUnlessHolding(first, this);
  if (!last) return;
  CPlanNode* before = m_pPrev;
  Link(before, first);
  Link(last, this);
}

// Exchanges the places of two nodes by relinking them, so pointers to either keep their node; the
// two may also sit in different chains. Null and the node itself change nothing.
CPlanNode* CPlanNode::Swap(CPlanNode* other) {
  if (!other || other == this) return other;
  CPlanNode* a = this;
  CPlanNode* b = other;
  // Neighbours are put in order so that a stands directly before b; one branch below then covers
  // both directions.
  if (b->m_pNext == a) std::swap(a, b);
  CPlanNode* a_prev = a->m_pPrev;
  CPlanNode* a_next = a->m_pNext;
  CPlanNode* b_prev = b->m_pPrev;
  CPlanNode* b_next = b->m_pNext;
  // For neighbours a_next is b itself, and the general relinking would point b at itself. P-a-b-N
  // becomes P-b-a-N.
  if (a_next == b) {
    Link(a_prev, b);
    Link(b, a);
    Link(a, b_next);
  } else {
    Link(a_prev, b);
    Link(b, a_next);
    Link(b_prev, a);
    Link(a, b_next);
  }
  return other;
}

CPlanNode* CPlanNode::CutMarkedRun(CPlanNode*& rest) {
  if (!IsMarked()) return nullptr;
  // With A, B, C, D where B and C are marked, a call on C returns B, joins A to D and sets rest to
  // A. When the run starts the chain, rest is the node after it.
  CPlanNode* first = FirstMarked();
  CPlanNode* last = LastMarked();
  CPlanNode* before = first->m_pPrev;
  CPlanNode* after = last->m_pNext;
  first->m_pPrev = nullptr;
  last->m_pNext = nullptr;
  if (before) before->m_pNext = after;
  if (after) after->m_pPrev = before;
  rest = before ? before->FirstSibling() : after;
  return first;
}

int CPlanNode::ForEachUntil(CPlanNodeVisitor& visitor) {
  // The link is read after Accept returns, so a visitor must not delete the node it is given.
  for (CPlanNode* node = FirstSibling(); node; node = node->m_pNext)
    if (int result = node->Accept(visitor)) return result;
  return 0;
}

void CPlanNode::VisitChain(void* context) {
  // Visit chooses the next node, so an override can skip rows; it has to lead towards null or the
  // loop does not end.
  for (CPlanNode* node = FirstSibling(); node;) node = node->Visit(context);
}

void CPlanNode::MarkHeadlinesDirty() {
  for (CPlanNode* node = FindKind(kHeadline); node; node = node->FindKindAfter(kHeadline)) node->SetDirty();
}

void CPlanNode::ClearHeadlinesDirty() {
  for (CPlanNode* node = FindKind(kHeadline); node; node = node->FindKindAfter(kHeadline)) node->ClearDirty();
}

void CPlanNode::DeleteList() {
  // Each link is saved before its node is deleted. This node goes last because both loops start
  // from its links.
  for (CPlanNode* node = m_pPrev; node;) {
    CPlanNode* prev = node->m_pPrev;
    delete node;
    node = prev;
  }
  for (CPlanNode* node = m_pNext; node;) {
    CPlanNode* next = node->m_pNext;
    delete node;
    node = next;
  }
  delete this;
}

void CPlanNode::UnlinkAndDelete() {
  if (m_pPrev) m_pPrev->m_pNext = m_pNext;
  if (m_pNext) m_pNext->m_pPrev = m_pPrev;
  delete this;
}
