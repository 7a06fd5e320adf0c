#pragma once
// The chain of plan items: CPlanNode is the doubly linked node behind every item, CPlanHeadline (in
// plan_headline.h) the headline that folds the items below it into a child chain. A chain is reached from
// any of its nodes. Nodes are created with new and deleted by DeleteList or UnlinkAndDelete; a node never
// deletes its neighbours on its own.

class CPlanNode;
class CPlanArchiveContext;

// What Accept and ForEachUntil call for each node; a non-zero result stops the walk.
class CPlanNodeVisitor {
 public:
  virtual ~CPlanNodeVisitor() = default;
  virtual int VisitNode(CPlanNode* node) = 0;
  // The plan archive's visitor: the rows write or read their records through it.
  virtual CPlanArchiveContext* AsArchiveContext() { return nullptr; }
};

class CPlanNode {
 public:
  static constexpr int kItem = 2;
  static constexpr int kHeadline = 3;

  CPlanNode() = default;
  CPlanNode(const CPlanNode&) = delete;
  CPlanNode& operator=(const CPlanNode&) = delete;
  virtual ~CPlanNode() = default;

  virtual int GetKind() const { return kItem; }
  // The sum of GetCount over the whole chain.
  virtual int SumCounts();
  virtual int GetCount() { return 1; }
  // Unfolds every headline of the chain, those that unfolding brings into it included.
  virtual void UnfoldAll();
  // One step of VisitChain; returns the node to visit next.
  virtual CPlanNode* Visit(void* context);
  virtual void MarkDirtyUp();
  virtual int Accept(CPlanNodeVisitor& visitor) { return visitor.VisitNode(this); }
  // A new node of the same class, unlinked and unmarked.
  virtual CPlanNode* Clone() { return new CPlanNode; }
  virtual void SetDirty() {}
  virtual void ClearDirty() {}

  CPlanNode* FirstSibling();
  CPlanNode* LastSibling();
  int CountSiblings();
  // Clones of every node, linked in the same order; returns the first.
  CPlanNode* CloneList();
  CPlanNode* FindKind(int kind);
  CPlanNode* FindKindAfter(int kind);
  CPlanNode* FindKindBefore(int kind);
  // Null finds an unmarked node.
  CPlanNode* FindMarkAfter(const void* mark);
  CPlanNode* FindMarkBefore(const void* mark);
  CPlanNode* FirstMarked();
  CPlanNode* LastMarked();
  // Cut the chain after / before this node; return the other part's node at the cut, or null.
  CPlanNode* DetachNext();
  CPlanNode* DetachPrev();
  // Link the whole chain of the given node in after / before this node; null, or a node of this
  // node's own chain, does nothing.
  void InsertListAfter(CPlanNode* chain);
  void InsertListBefore(CPlanNode* chain);
  CPlanNode* Swap(CPlanNode* other);
  // On a marked node: cuts out the run of marked nodes around it and returns its first node; rest gets
  // the first node of what remains (null when nothing). An unmarked node returns null, rest untouched.
  CPlanNode* CutMarkedRun(CPlanNode*& rest);
  int ForEachUntil(CPlanNodeVisitor& visitor);
  void VisitChain(void* context);
  void MarkHeadlinesDirty();
  void ClearHeadlinesDirty();
  void DeleteList();
  void UnlinkAndDelete();

  CPlanNode* GetNext() const { return m_pNext; }
  CPlanNode* GetPrev() const { return m_pPrev; }
  bool IsMarked() const { return m_pMark != nullptr; }

  void* m_pMark = nullptr;  // non-null: selected
  CPlanNode* m_pNext = nullptr;
  CPlanNode* m_pPrev = nullptr;
};
