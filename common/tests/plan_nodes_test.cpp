/*
 * Builds short chains of plan nodes from text, changes them through the node methods and compares
 * the text that comes back. Build links the nodes, a Chain owns them for the length of a test, and
 * Describe prints them again while checking every back link on its way. Nth and HeadlineAt find
 * nodes by their place in the outer chain, so a place has to be worked out anew once a fold or
 * unfold has moved nodes in or out of it. Since the Chain destructor deletes all it can reach, a
 * test that splits or joins chains gives each piece one holder and sets the former holder to null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/plan/plan_headline.h"

namespace {

// A chain written as text: "i" an item, a digit a headline of that level; Describe adds "[...]" for the
// child chain of a folded headline.
CPlanNode* Build(const std::string& shape) {
  // An empty shape returns null; tests use that for a Chain whose nodes are assigned later.
  CPlanNode* first = nullptr;
  CPlanNode* last = nullptr;
  for (char c : shape) {
    // Every character but 'i' is taken as a digit, so "2" gives level 2; shapes hold no
    // separators.
    CPlanNode* node = c == 'i' ? new CPlanNode : new CPlanHeadline(c - '0');
    if (last) {
      last->m_pNext = node;
      node->m_pPrev = last;
    } else {
      first = node;
    }
    last = node;
  }
  return first;
}

// Any node of the chain may be passed, since the walk rewinds to the first sibling. A wrong
// m_pPrev puts a marker into the text, so a broken link fails the comparison even where the
// forward order is right.
std::string Describe(CPlanNode* chain) {
  std::string out;
  if (!chain) return out;
  CPlanNode* expected_prev = nullptr;
  for (CPlanNode* node = chain->FirstSibling(); node; node = node->m_pNext) {
    if (node->m_pPrev != expected_prev) return out + "<broken back link>";
    expected_prev = node;
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) {
      // One character per level, which is readable up to level 9.
      out += char('0' + headline->m_nLevel);
      if (headline->GetChildren()) out += "[" + Describe(headline->GetChildren()) + "]";
    } else {
      out += 'i';
    }
  }
  return out;
}

// Counts from 0 along the outer chain only; nodes inside a folded headline are not counted. An n
// equal to the length gives null, a larger one would step through null.
CPlanNode* Nth(CPlanNode* chain, int n) {
  CPlanNode* node = chain->FirstSibling();
  while (n-- > 0) node = node->m_pNext;
  return node;
}

// The cast is unchecked, so n has to name a headline at the moment of the call.
CPlanHeadline* HeadlineAt(CPlanNode* chain, int n) { return static_cast<CPlanHeadline*>(Nth(chain, n)); }

// Owns a whole chain. The destructor rewinds first, so the pointer may name any node still in the
// chain, but never one that was deleted or handed to another Chain.
struct Chain {
  explicit Chain(const std::string& shape) : first(Build(shape)) {}
  ~Chain() {
    if (first) first->FirstSibling()->DeleteList();
  }
  CPlanNode* first;
};

TEST(PlanHeadline, FoldCollectsUpToTheNextHeadlineOfItsLevelOrHigher) {
  struct Case {
    const char* shape;
    // Position of the headline to fold, followed by the number of nodes it should take in. In
    // "2ii3i2" headline 0 takes ii3i, which is 4, and stops at the second 2 because that has its
    // own level.
    int headline;
    int folded;
    const char* after;
  };
  const Case cases[] = {
      {"2ii3i2", 0, 4, "2[ii3i]2"}, {"22", 0, 0, "22"}, {"21i", 0, 0, "21i"},         {"1i2i3i", 0, 5, "1[i2i3i]"},
      {"1i2i3i", 2, 3, "1i2[i3i]"}, {"2", 0, 0, "2"},   {"i3ii1i", 1, 2, "i3[ii]1i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Chain chain(c.shape);
    EXPECT_EQ(c.folded, HeadlineAt(chain.first, c.headline)->Fold());
    EXPECT_EQ(c.after, Describe(chain.first));
    EXPECT_EQ(c.folded, HeadlineAt(chain.first, c.headline)->Fold());  // folded again: the same count
    EXPECT_EQ(c.folded, HeadlineAt(chain.first, c.headline)->Unfold());
    EXPECT_EQ(c.shape, Describe(chain.first));
    // A headline with nothing folded reports 0, so unfolding twice does no harm to the chain.
    EXPECT_EQ(0, HeadlineAt(chain.first, c.headline)->Unfold());
  }
}

TEST(PlanHeadline, CountsAndUnfoldAllReachNestedHeadlines) {
  Chain chain("1i2ii3i1i");
  // Folding starts at the back because it removes nodes behind the headline only: positions 2 and
  // 0 still name the same headlines after 5 has folded.
  CPlanHeadline* inner = HeadlineAt(chain.first, 5);
  inner->Fold();                       // 1i2ii3[i]1i
  HeadlineAt(chain.first, 2)->Fold();  // 1i2[ii3[i]]1i
  HeadlineAt(chain.first, 0)->Fold();  // 1[i2[ii3[i]]]1i
  EXPECT_EQ("1[i2[ii3[i]]]1i", Describe(chain.first));
  // The outer chain is now the folded 1, the second 1 and its item.
  EXPECT_EQ(3, chain.first->CountSiblings());
  EXPECT_EQ(1 + 2, chain.first->GetCount());  // the nodes of its own child chain only
  // The folded headline counts 3, the unfolded one and the item 1 each. The block nested inside 2
  // adds nothing, since a count goes one level deep.
  EXPECT_EQ(3 + 1 + 1, chain.first->SumCounts());
  EXPECT_EQ(2, inner->GetCount());
  chain.first->UnfoldAll();
  EXPECT_EQ("1i2ii3i1i", Describe(chain.first));
  EXPECT_EQ(9, chain.first->SumCounts());
}

// Folds every headline of the chain from the last to the first, so that inner blocks fold first.
void FoldFromTheBack(CPlanNode* chain) {
  for (CPlanNode* node = chain->LastSibling(); node;) {
    // Read before the fold. The node in front is not part of the block being folded, so it is
    // still in this chain for the next step.
    CPlanNode* before = node->m_pPrev;
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) headline->Fold();
    node = before;
  }
}

// Looks at the outer chain only, so folded headlines go unseen unless the chain is unfolded first.
// The flag is added as a number and has to be 0 or 1.
int DirtyHeadlines(CPlanNode* chain) {
  int dirty = 0;
  for (CPlanNode* node = chain->FirstSibling(); node; node = node->m_pNext)
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) dirty += headline->m_bDirty;
  return dirty;
}

TEST(PlanHeadline, NestedChainsCountCloneVisitAndUnfoldAsTheyFolded) {
  struct Case {
    const char* shape;
    const char* folded;
    // Expected values after folding: nodes in the outer chain, GetCount of the first node, and the
    // sum of counts over the outer chain. For "2[ii3[i]]2" that is 2 nodes, 1 + 3 = 4 for the
    // first, and 4 + 1 = 5 in all.
    int siblings;
    int first_count;
    int sum;
  };
  const Case cases[] = {
      {"1i2i3i", "1[i2[i3[i]]]", 1, 3, 3},
      {"2ii3i2", "2[ii3[i]]2", 2, 4, 5},
      {"i1i1i", "i1[i]1[i]", 3, 1, 5},
      {"3i2i1i", "3[i]2[i]1[i]", 3, 2, 6},
      {"1i8i2i", "1[i8[i]2[i]]", 1, 4, 4},
      {"i", "i", 1, 1, 1},
      {"12345678i", "1[2[3[4[5[6[7[8[i]]]]]]]]", 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Chain chain(c.shape);
    FoldFromTheBack(chain.first);
    EXPECT_EQ(c.folded, Describe(chain.first));
    EXPECT_EQ(c.siblings, chain.first->CountSiblings());
    EXPECT_EQ(c.first_count, chain.first->GetCount());
    EXPECT_EQ(c.sum, chain.first->SumCounts());

    // Starts empty and takes over the clones, so they are deleted apart from the source chain.
    Chain copy("");
    copy.first = chain.first->CloneList();
    EXPECT_EQ(c.folded, Describe(copy.first));

    // Marks the headlines in nested chains too, so the visit has to reach each of them and clear
    // its flag; the flags are checked further down, once all headlines are back in one chain.
    chain.first->MarkHeadlinesDirty();
    chain.first->VisitChain(nullptr);
    EXPECT_EQ(c.folded, Describe(chain.first));  // the visit leaves every block folded

    chain.first->UnfoldAll();
    EXPECT_EQ(c.shape, Describe(chain.first));
    // With nothing folded each node counts 1, so the sum equals the length of the shape.
    EXPECT_EQ(int(std::string(c.shape).size()), chain.first->SumCounts());
    EXPECT_EQ(0, DirtyHeadlines(chain.first));
    EXPECT_EQ(c.folded, Describe(copy.first));  // the clones kept their own blocks
  }
}

TEST(PlanHeadline, PromoteAndDemoteMoveTheWholeBlock) {
  struct Case {
    const char* shape;
    bool demote;
    bool force;
    // 1 when the block moved, 0 when it was refused and every level stayed as it was.
    int result;
    const char* after;
  };
  // Level 1 cannot be promoted. Demoting "7i8i" is refused because the nested 8 would become 9,
  // unless force is set; "6i7i" ends at 8 and passes without it.
  const Case cases[] = {
      {"2i3i", false, false, 1, "1[i2[i]]"}, {"1i2i", false, false, 0, "1[i2[i]]"},
      {"7i8i", true, false, 0, "7[i8[i]]"},  {"7i8i", true, true, 1, "8[i9[i]]"},
      {"6i7i", true, false, 1, "7[i8[i]]"},  {"8i8i", true, false, 0, "8[i]8[i]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Chain chain(c.shape);
    // In each shape position 2 is the second headline. It folds first, so that the top block takes
    // it in already folded; in "8i8i" it has the same level and stays outside.
    HeadlineAt(chain.first, 2)->Fold();
    HeadlineAt(chain.first, 0)->Fold();
    CPlanHeadline* top = HeadlineAt(chain.first, 0);
    EXPECT_EQ(c.result, c.demote ? top->Demote(c.force) : top->Promote());
    EXPECT_EQ(c.after, Describe(chain.first));
  }
}

// Records every recalculation step and every node visited.
class RecordingHeadline : public CPlanHeadline {
 public:
  RecordingHeadline(int level, char name, std::string& log) : CPlanHeadline(level), name_(name), log_(log) {}
  void BeginRecalc(void*) override { log_ += std::string("(") + name_; }
  void AddChild(CPlanNode* child, void*) override {
    // A child headline is logged by its name, a plain item as a dot.
    auto* headline = dynamic_cast<RecordingHeadline*>(child);
    log_ += headline ? headline->name_ : '.';
  }
  void EndRecalc(void*) override { log_ += ")"; }

 private:
  char name_;
  // A reference, so the string has to outlive the headlines; the test declares it before the Chain
  // that deletes them.
  std::string& log_;
};

TEST(PlanHeadline, RecalculationSumsDirtyHeadlinesBottomUpOnceAndKeepsTheirFolding) {
  std::string log;
  // A1 i B2 i C3 i i D1 i, with B folded beforehand.
  auto* a = new RecordingHeadline(1, 'A', log);
  auto* b = new RecordingHeadline(2, 'B', log);
  auto* c = new RecordingHeadline(3, 'C', log);
  auto* d = new RecordingHeadline(1, 'D', log);
  std::vector<CPlanNode*> nodes = {a, new CPlanNode, b, new CPlanNode, c, new CPlanNode, new CPlanNode,
                                   d, new CPlanNode};
  // Linked by hand, both ways, because Build makes only plain headlines.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    nodes[i - 1]->m_pNext = nodes[i];
    nodes[i]->m_pPrev = nodes[i - 1];
  }
  // Takes over the nodes just linked; the named pointers and the vector only refer to them.
  Chain chain("");
  chain.first = a;
  b->Fold();
  chain.first->MarkHeadlinesDirty();
  EXPECT_EQ(1, c->m_bDirty);  // inside B's child chain
  chain.first->VisitChain(nullptr);
  // A child is finished before its parent adds it: (C..) closes, then B adds C, then A adds B. A
  // was not folded beforehand, yet its whole block is summed.
  EXPECT_EQ("(A.(B.(C..)C)B)(D.)", log);
  // B stays folded while A, C and D are unfolded again, just as before the visit.
  EXPECT_EQ("1i2[i3ii]1i", Describe(chain.first));
  EXPECT_EQ(0, a->m_bDirty + b->m_bDirty + c->m_bDirty + d->m_bDirty);

  log.clear();
  // Puts all nine nodes into one chain, where only the levels tell which headlines the item
  // belongs to.
  b->Unfold();
  nodes[5]->MarkDirtyUp();  // the item under C: C, then B, then A
  EXPECT_EQ(1, c->m_bDirty);
  EXPECT_EQ(1, b->m_bDirty);
  EXPECT_EQ(1, a->m_bDirty);
  EXPECT_EQ(0, d->m_bDirty);
  chain.first->VisitChain(nullptr);
  // D was not marked, so its block is left out of the log.
  EXPECT_EQ("(A.(B.(C..)C)B)", log);

  log.clear();
  chain.first->VisitChain(nullptr);  // nothing dirty: nothing summed, the shape stays
  EXPECT_EQ("", log);
  EXPECT_EQ("1i2i3ii1i", Describe(chain.first));
}

class StopAt : public CPlanNodeVisitor {
 public:
  explicit StopAt(int stop) : stop_(stop) {}
  // The count rises before the comparison, so a stop of 0 never matches and the walk runs to its
  // end. Any other result than 0 ends it.
  int VisitNode(CPlanNode*) override { return ++seen_ == stop_ ? seen_ : 0; }
  int seen_ = 0;

 private:
  int stop_;
};

TEST(PlanNode, ForEachUntilDescendsIntoChildrenAndStopsAtTheFirstResult) {
  Chain chain("1ii2i");
  HeadlineAt(chain.first, 0)->Fold();  // 1[ii2i]
  StopAt all(0);
  EXPECT_EQ(0, chain.first->ForEachUntil(all));
  // The headline itself and its four children.
  EXPECT_EQ(5, all.seen_);
  StopAt third(3);
  // The headline is visited before its children, so the third node is the second item. The
  // visitor's own value comes back as the result.
  EXPECT_EQ(3, chain.first->ForEachUntil(third));
  EXPECT_EQ(3, third.seen_);
}

TEST(PlanNode, CloneListCopiesShapeLevelAndDirtyButNoMarks) {
  Chain chain("1ii2i1");
  HeadlineAt(chain.first, 3)->Fold();
  HeadlineAt(chain.first, 0)->Fold();
  chain.first->SetDirty();
  // Any non-null pointer works as a mark; the chain's first node is simply at hand.
  chain.first->m_pMark = chain.first;
  Chain copy("");
  copy.first = chain.first->CloneList();
  EXPECT_EQ("1[ii2[i]]1", Describe(copy.first));
  EXPECT_EQ(nullptr, copy.first->m_pMark);
  EXPECT_EQ(1, static_cast<CPlanHeadline*>(copy.first)->m_bDirty);
  // The child chain is cloned as well, not shared, so each copy can delete its own.
  EXPECT_NE(HeadlineAt(chain.first, 0)->GetChildren(), HeadlineAt(copy.first, 0)->GetChildren());
}

TEST(PlanNode, CutMarkedRunTakesOutTheMarkedMiddle) {
  struct Case {
    const char* marks;  // "x" marked
    // Position the cut starts from. The run spreads from there in both directions as far as the
    // marks go.
    int start;
    int run;        // nodes in the run, 0 for none
    int remaining;  // nodes left in the chain
  };
  const Case cases[] = {
      {".xxx.", 2, 3, 2}, {"xx...", 1, 2, 3}, {"...xx", 3, 2, 3}, {"xxxxx", 0, 5, 0}, {".x.x.", 2, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    Chain chain("iiiii");
    for (int i = 0; i < 5; ++i)
      if (c.marks[i] == 'x') Nth(chain.first, i)->m_pMark = chain.first;
    CPlanNode* start = Nth(chain.first, c.start);
    // Passed by reference: after a cut it holds the first node of what is left, or null when the
    // whole chain was marked. In ".xxx." nodes 1 to 3 leave, and 0 and 4 become neighbours.
    CPlanNode* rest = start;
    CPlanNode* run = start->CutMarkedRun(rest);
    // An unmarked start cuts nothing, even with marked nodes on both sides, and leaves the rest
    // pointer alone.
    if (c.run == 0) {
      EXPECT_EQ(nullptr, run);
      EXPECT_EQ(start, rest);
      continue;
    }
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(nullptr, run->m_pPrev);
    EXPECT_EQ(c.run, run->CountSiblings());
    if (c.remaining == 0) {
      EXPECT_EQ(nullptr, rest);
    } else {
      ASSERT_NE(nullptr, rest);
      EXPECT_EQ(nullptr, rest->m_pPrev);
      EXPECT_EQ(c.remaining, rest->CountSiblings());
      EXPECT_EQ(std::string(std::size_t(c.remaining), 'i'), Describe(rest));
    }
    run->DeleteList();
    // The old first node may have gone with the run just deleted, so the Chain has to take the
    // rest before its destructor runs.
    chain.first = rest;
  }
}

TEST(PlanNode, SwapKeepsBothDirectionsIntact) {
  struct Case {
    int a, b;
    const char* after;
  };
  // Shape "1234" names the nodes by their level.
  const Case cases[] = {{0, 1, "2134"}, {1, 0, "2134"}, {1, 2, "1324"}, {0, 3, "4231"}, {0, 2, "3214"}, {2, 3, "1243"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "<->" + std::to_string(c.b));
    Chain chain("1234");
    CPlanNode* a = Nth(chain.first, c.a);
    CPlanNode* b = Nth(chain.first, c.b);
    EXPECT_EQ(b, a->Swap(b));
    EXPECT_EQ(c.after, Describe(a));
    // Started from the far end, so the back links have to lead to the same first node.
    EXPECT_EQ(c.after, Describe(b->LastSibling()));
    chain.first = a->FirstSibling();
  }
}

TEST(PlanNode, DetachInsertAndFindWorkOnWholeChains) {
  Chain chain("i2i3");
  Chain other("ii");
  CPlanNode* second = Nth(chain.first, 1);
  second->InsertListAfter(other.first->m_pNext);  // the whole chain, reached from its last node
  // The nodes now belong to chain; keeping the pointer would delete them twice.
  other.first = nullptr;
  EXPECT_EQ("i2iii3", Describe(chain.first));
  second->InsertListAfter(chain.first);  // its own chain: nothing
  EXPECT_EQ("i2iii3", Describe(chain.first));
  EXPECT_EQ(second, chain.first->FindKind(CPlanNode::kHeadline));
  // The After and Before searches leave out their starting node: both of these start on a headline
  // and find the other one.
  EXPECT_EQ(Nth(chain.first, 5), second->FindKindAfter(CPlanNode::kHeadline));
  EXPECT_EQ(second, Nth(chain.first, 5)->FindKindBefore(CPlanNode::kHeadline));
  EXPECT_EQ(nullptr, second->FindKindBefore(CPlanNode::kHeadline));

  Chain tail("");
  // Cuts behind position 2, and the nodes cut off need a holder of their own.
  tail.first = Nth(chain.first, 2)->DetachNext();
  EXPECT_EQ("i2i", Describe(chain.first));
  EXPECT_EQ("ii3", Describe(tail.first));
  EXPECT_EQ(nullptr, chain.first->DetachPrev());
  Nth(chain.first, 0)->InsertListBefore(tail.first);
  tail.first = nullptr;
  EXPECT_EQ("ii3i2i", Describe(chain.first->FirstSibling()));
  // The first node has changed because a list went in before it, and the positions below count
  // from the new one: i i 3 i 2 i.
  chain.first = chain.first->FirstSibling();

  Nth(chain.first, 1)->m_pMark = chain.first;
  Nth(chain.first, 2)->m_pMark = chain.first;
  EXPECT_EQ(Nth(chain.first, 1), Nth(chain.first, 2)->FirstMarked());
  EXPECT_EQ(Nth(chain.first, 2), Nth(chain.first, 1)->LastMarked());
  // The argument is the mark to look for, so null finds the next unmarked node, here position 3.
  EXPECT_EQ(Nth(chain.first, 3), Nth(chain.first, 1)->FindMarkAfter(nullptr));
  EXPECT_EQ(Nth(chain.first, 2), Nth(chain.first, 4)->FindMarkBefore(chain.first));

  // Saved before the deletion, which frees the node that chain.first names.
  CPlanNode* keep = chain.first->m_pNext;
  chain.first->UnlinkAndDelete();
  chain.first = keep;
  EXPECT_EQ("i3i2i", Describe(chain.first));
}

TEST(PlanHeadline, CloneOfAHeadlineOwnsItsOwnChildren) {
  Chain chain("2i3i");
  CPlanHeadline* top = HeadlineAt(chain.first, 0);
  top->Fold();
  std::unique_ptr<CPlanNode> clone(top->Clone());
  EXPECT_EQ(CPlanNode::kHeadline, clone->GetKind());
  // Only the headline and its children are cloned, not the siblings, so deleting this one node
  // frees the whole clone.
  EXPECT_EQ(nullptr, clone->m_pNext);
  EXPECT_EQ("2[i3i]", Describe(clone.get()));
  top->Unfold();
  EXPECT_EQ("2[i3i]", Describe(clone.get()));
  EXPECT_EQ(CPlanNode::kItem, CPlanNode().GetKind());
}

}  // namespace

namespace {

// Counts the steps and stops at the one given (0: never).
struct StoppingVisitor : CPlanNodeVisitor {
  explicit StoppingVisitor(int stop_at) : stop_at_(stop_at) {}
  // The value 7 differs from the step count in all cases, so the test can tell the visitor's
  // result from the number of visits.
  int VisitNode(CPlanNode*) override { return ++steps == stop_at_ ? 7 : 0; }
  int steps = 0;
  int stop_at_;
};

}  // namespace

TEST(PlanNode, ASingleNodeIsItsOwnChainAndNewHeadlinesStartDirtyOnLevelOne) {
  Chain single("i");
  EXPECT_EQ(single.first, single.first->FirstSibling());
  EXPECT_EQ(single.first, single.first->LastSibling());
  EXPECT_EQ(1, single.first->CountSiblings());
  EXPECT_EQ(nullptr, single.first->DetachNext());
  EXPECT_EQ(single.first->GetNext(), single.first->Visit(nullptr));

  // Lives on the stack and belongs to no Chain, so nothing else may delete it.
  CPlanHeadline fresh;
  EXPECT_EQ(1, fresh.m_nLevel);
  EXPECT_EQ(1, fresh.m_bDirty);
  EXPECT_EQ(nullptr, fresh.m_pMark);
}

TEST(PlanHeadline, AcceptStopsBeforeTheChildrenOrAtTheFirstChildThatStops) {
  const struct {
    int stop_at;
    int result;
    int steps;
  } cases[] = {{1, 7, 1}, {3, 7, 3}, {0, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop_at);
    Chain chain("1iiii");
    HeadlineAt(chain.first, 0)->Fold();
    StoppingVisitor visitor(c.stop_at);
    EXPECT_EQ(c.result, chain.first->Accept(visitor));
    EXPECT_EQ(c.steps, visitor.steps);
  }
}

TEST(DoubleArray, FillSetsEveryElementAndKeepsTheCount) {
  CDoubleArray values;
  values.SetSize(3);
  // A differing value in the middle shows that Fill overwrites what is there.
  values[1] = 4.5;
  values.Fill(2.25);
  ASSERT_EQ(3, values.GetCount());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(2.25, values[i]);
  CDoubleArray empty;
  // Filling an empty array adds no element.
  empty.Fill(1.0);
  EXPECT_EQ(0, empty.GetCount());
}
