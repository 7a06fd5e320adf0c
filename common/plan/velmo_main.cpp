/*
 * Reads and writes a plan as a header followed by tagged records, and edits its chain of rows
 * around a current item. Serialize leads to Write or Read, which pass one archive context through
 * the header and the rows, while a variant chosen by a process-wide flag accompanies the exchange.
 * m_nMode is the context handed to VisitChain, so its value at that moment matters. Deleting,
 * cutting and inserting at the current item note the neighbours first, then relink, correct
 * m_pFirst and m_pCurrent, mark the headlines concerned and visit the chain.
 */
#include "common/plan/velmo_main.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/plans.h"
#include "progress/progress.h"

IMPLEMENT_SERIAL(CVelmoMain, CObject, 3)

namespace {

bool plan_module_archive = false;

// These tags share one number space with the node kinds 2 and 3 in the record stream, so a new
// kind must not reuse 0 or 1.
constexpr WORD kEndOfGroup = 0;
constexpr WORD kEndOfPlan = 1;
constexpr int kMoveBarAbove = 256;

// Ends the variant's progress however the exchange ends.
class VariantScope {
 public:
  VariantScope(CPlanArchiveVariant& variant, CPlanArchiveContext& context) : variant_(variant), context_(context) {}
  ~VariantScope() { variant_.End(context_); }
  VariantScope(const VariantScope&) = delete;
  VariantScope& operator=(const VariantScope&) = delete;

 private:
  CPlanArchiveVariant& variant_;
  CPlanArchiveContext& context_;
};

std::unique_ptr<CPlanArchiveVariant> MakeVariant() {
  if (plan_module_archive) return std::make_unique<CPlanModuleArchive>();
  return std::make_unique<CLibraryPlanArchive>();
}

// tail must be the end of the chain that first starts, and node a single node, since it becomes
// the new tail as it is.
void Append(CPlanNode*& first, CPlanNode*& tail, CPlanNode* node) {
  if (tail)
    tail->InsertListAfter(node);
  else
    first = node;
  tail = node;
}

// Counts from the start of the chain, whichever node is given. A headline adds itself and its
// children through all nested levels, so one with two folded items gives 3; other kinds add
// nothing.
int CountChain(CPlanNode* chain) {
  int count = 0;
  for (CPlanNode* node = chain ? chain->FirstSibling() : nullptr; node; node = node->GetNext()) {
    if (node->GetKind() == CPlanNode::kItem) {
      ++count;
    } else if (node->GetKind() == CPlanNode::kHeadline) {
      auto* headline = dynamic_cast<CPlanHeadline*>(node);
      count += 1 + (headline ? CountChain(headline->GetChildren()) : 0);
    }
  }
  return count;
}

}  // namespace

CVelmoMain::~CVelmoMain() { DeleteItems(); }

void CVelmoMain::UsePlanModuleArchive(bool use) { plan_module_archive = use; }

void CVelmoMain::AllowPlanClasses(CArchive& ar) {
  ar.AllowClasses({"CVelmoMain", "CLOGFONT", "CArrayColNut", "CObArray", "CColNut"});
}

void CVelmoMain::DeleteItems() {
  if (m_pFirst) m_pFirst->DeleteList();
  m_pFirst = m_pCurrent = nullptr;
}

void CVelmoMain::Serialize(CArchive& ar) {
  // A header without a generation takes the database's version before either direction builds its
  // context from it.
  if (m_header.m_nGeneration == 0) m_header.m_nGeneration = BrunokGetDBVersion();
  if (ar.IsStoring())
    Write(ar);
  else
    Read(ar);
}

void CVelmoMain::Write(CArchive& ar) {
  auto variant = MakeVariant();
  CPlanArchiveContext context(ar, m_header.m_nGeneration, *variant);
  variant->BeginWrite(context, m_pFirst ? m_pFirst->SumCounts() : 0);
  // Declared after BeginWrite, so End runs only once the beginning has succeeded, and then also
  // when an exchange throws.
  VariantScope scope(*variant, context);
  m_header.Exchange(context);
  for (CPlanNode* node = m_pFirst; node; node = node->GetNext())
    if (node->Accept(context)) break;
  ar << kEndOfPlan;
}

void CVelmoMain::Read(CArchive& ar) {
  m_bCutShort = false;
  auto variant = MakeVariant();
  CPlanArchiveContext context(ar, m_header.m_nGeneration, *variant);
  const CFile* file = ar.GetFile();
  variant->BeginRead(context, file ? file->GetLength() : 0);
  bool header_failed = false;
  {
    VariantScope scope(*variant, context);
    try {
      m_header.Exchange(context);
    } catch (...) {
      // The error is held back until the old rows are deleted and the variant has ended, so the
      // caller finds an empty plan when the exception arrives.
      header_failed = true;
    }
    // The old rows survive until the header exchange is over. ReadItems needs the empty chain,
    // because its first Append sets m_pFirst without looking at the old value.
    DeleteItems();
    if (!header_failed) {
      m_nMode = 1;
      m_bCutShort = !ReadItems(context, *variant);
    }
    m_nMode = 0;
    RecalcHeadlines(0);
  }
  if (header_failed) throw CMyExecption(kHeaderDestroyed);
}

// Reads tag by tag until the end tag, damage or a stop. Headlines stored as folded wait on a
// stack, so a group end closes the innermost one: folded headline, item, item, group end, item
// gives a headline holding two items and one item beside it.
bool CVelmoMain::ReadItems(CPlanArchiveContext& context, CPlanArchiveVariant& variant) {
  CArchive& ar = context.Archive();
  std::vector<CPlanHeadlineItem*> open_groups;
  CPlanNode* tail = nullptr;
  try {
    for (;;) {
      WORD tag = 0;
      ar >> tag;
      if (tag == CPlanNode::kItem) {
        const CString key_text = ar.ReadCString();
        // The unique_ptr owns the row until Append, so a record that throws halfway frees its row
        // and never enters the chain.
        auto item = std::make_unique<CPlanFoodItem>(KeyFromStoredText(key_text, context.m_nGeneration));
        const int stop = item->Accept(context);
        variant.AfterFoodItemRead(*item, m_nAmountMode);
        Append(m_pFirst, tail, item.release());
        // The stop is honoured after the append, so the row just read stays in the plan.
        if (stop) return false;
      } else if (tag == CPlanNode::kHeadline) {
        auto headline = std::make_unique<CPlanHeadlineItem>();
        headline->Accept(context);
        WORD folded = 0;
        ar >> folded;
        if (folded) open_groups.push_back(headline.get());
        Append(m_pFirst, tail, headline.release());
      } else if (tag == kEndOfGroup) {
        if (open_groups.empty()) return false;
        CPlanHeadlineItem* group = open_groups.back();
        open_groups.pop_back();
        group->Fold();
        // Folding takes the rows below the headline out of this chain, the old tail with them, so
        // the end is looked up anew.
        tail = group->LastSibling();
      } else {
        // Groups still open at the end are dropped unfolded: every row stays.
        return tag == kEndOfPlan;
      }
    }
  } catch (...) {
    // A damaged record: the rows before it stay; the caller learns that they are not the whole plan.
    return false;
  }
}

LONG* CVelmoMain::RecalcHeadlines(LONG value) {
  if (!m_pFirst) return nullptr;
  const LONG before = m_nMode;
  m_nMode = value;
  // Marking comes first so that the visit finds the headlines dirty. The returned pointer leads to
  // the mode word, which by then is back at its old value.
  m_pFirst->MarkHeadlinesDirty();
  m_pFirst->VisitChain(&m_nMode);
  m_nMode = before;
  return &m_nMode;
}

CPlanNode* CVelmoMain::Current() {
  if (!m_pCurrent) m_pCurrent = m_pFirst;
  return m_pCurrent;
}

int CVelmoMain::MoveCurrent(BOOL backward, int count, BOOL wrap) {
  if (!Current()) return 0;
  const int items = CountItems(m_pFirst);
  // shown scales the bar and does not limit the walk. Move can pass INT_MAX, which the end of the
  // chain cuts short.
  const int shown = std::min(count, items);
  const bool bar = shown > kMoveBarAbove;
  if (bar) KDProgressBarInit(PlanProgressParent(), 0, "Plan durchsuchen", "");
  int moved = 0;
  for (int i = 0; i < count; ++i) {
    CPlanNode* next = backward ? m_pCurrent->GetPrev() : m_pCurrent->GetNext();
    if (!next) {
      // Reaching the end uses up the remaining count: a wrap jumps to the opposite end and stops
      // there. The jump itself does not set moved.
      if (wrap) m_pCurrent = backward ? m_pCurrent->LastSibling() : m_pCurrent->FirstSibling();
      break;
    }
    m_pCurrent = next;
    moved = 1;
    if (bar) {
      CString text;
      text.Format("%d / %d", i, shown);
      KDProgressBarSet(static_cast<LONG>(std::min(100.0, double(i) / shown * 100)), text.c_str());
    }
  }
  if (bar) KDProgressBarDestroy();
  return moved;
}

CPlanNode* CVelmoMain::Move(int count, BOOL wrap) {
  if (count == 0) return m_pCurrent;
  // INT_MIN has no positive counterpart in int, so negating it would overflow.
  const int steps = count < 0 ? (count == INT_MIN ? INT_MAX : -count) : count;
  MoveCurrent(count < 0, steps, wrap);
  return m_pCurrent;
}

CPlanNode* CVelmoMain::DeleteCurrent(int backward) {
  CPlanNode* current = Current();
  if (!current) return nullptr;
  // The neighbours are taken while the node still exists. When B is deleted from A, B, C, C
  // becomes current, or A when backward is set; at an end of the chain the other neighbour serves.
  CPlanNode* before = current->GetPrev();
  CPlanNode* after = current->GetNext();
  m_pCurrent = backward ? (before ? before : after) : (after ? after : before);
  if (current == m_pFirst) m_pFirst = after;
  current->UnlinkAndDelete();
  if (before) before->MarkDirtyUp();
  if (m_pFirst) m_pFirst->VisitChain(&m_nMode);
  return m_pCurrent;
}

CPlanNode* CVelmoMain::CutMarkedBlock(int backward) {
  CPlanNode* current = Current();
  if (!current || !current->IsMarked()) return nullptr;
  // Both neighbours are read before the cut clears the run's outer links.
  CPlanNode* before = current->FirstMarked()->GetPrev();
  CPlanNode* after = current->LastMarked()->GetNext();
  // The chain is compared as well, so a run at the start of some other chain leaves m_pFirst
  // alone.
  const bool held_first = !before && current->FirstSibling() == m_pFirst;
  CPlanNode* rest = nullptr;
  CPlanNode* run = current->CutMarkedRun(rest);
  if (held_first) m_pFirst = after;
  m_pCurrent = backward ? (before ? before : after) : (after ? after : before);
  if (before) before->MarkDirtyUp();
  if (m_pFirst) m_pFirst->VisitChain(&m_nMode);
  return run;
}

CPlanNode* CVelmoMain::CopyMarkedBlock() {
  CPlanNode* current = Current();
  if (!current || !current->IsMarked()) return nullptr;
  CPlanNode* first = nullptr;
  CPlanNode* tail = nullptr;
  for (CPlanNode* node = current->FirstMarked(); node && node->IsMarked(); node = node->GetNext())
    Append(first, tail, node->Clone());
  return first;
}

int CVelmoMain::CountItems(CPlanNode* start) {
  if (!start) start = Current();
  return CountChain(start);
}

// A null start gives 0, which also ends the recursion at a headline without children.
int CVelmoMain::CollectFoodRows(CPointerArray* rows, CPlanNode* start) {
  int count = 0;
  for (CPlanNode* node = start ? start->FirstSibling() : nullptr; node; node = node->GetNext()) {
    if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
      ++count;
      if (rows) rows->Add(food);
    } else if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) {
      count += CollectFoodRows(rows, headline->GetChildren());
    }
  }
  return count;
}

int CVelmoMain::CollectAllFoodRows(CPointerArray* rows) {
  // Rows already in the array keep their places, as the sort covers the new ones alone. It is
  // stable, so rows with equal keys stay in plan order.
  const int first_new = rows ? rows->GetCount() : 0;
  const int count = CollectFoodRows(rows, m_pFirst);
  if (count > 0 && rows) {
    void** data = rows->GetData();
    std::stable_sort(data + first_new, data + first_new + count, [](void* a, void* b) {
      // The pointers were stored from CPlanFoodItem*, so the cast back from void* must name that
      // same type.
      return std::memcmp(static_cast<CPlanFoodItem*>(a)->m_key.RawText(),
                         static_cast<CPlanFoodItem*>(b)->m_key.RawText(), CFK::kTextSize) < 0;
    });
  }
  return count;
}

void CVelmoMain::AppendChain(CPlanNode* chain) {
  if (!chain) return;
  if (m_pFirst)
    m_pFirst->LastSibling()->InsertListAfter(chain);
  else
    m_pFirst = chain->FirstSibling();
}

void CVelmoMain::InsertChainAfterCurrent(CPlanNode* chain) {
  CPlanNode* current = Current();
  if (!chain) return;
  chain = chain->FirstSibling();
  // Taken before linking, because afterwards LastSibling would run on to the end of the plan's
  // chain.
  CPlanNode* last = chain->LastSibling();
  if (current) {
    // The headline above the insertion point is marked here and the one nearest the new end after
    // linking; they differ when the inserted chain brings a headline of its own.
    current->MarkDirtyUp();
    current->InsertListAfter(chain);
  } else {
    m_pFirst = chain;
  }
  m_pCurrent = last;
  last->MarkDirtyUp();
  m_pFirst->VisitChain(&m_nMode);
}
