// The plan grid's clipboard as records for the forms of the shell, its clipboard built from theirs, and
// the keys and amounts of the selected rows.

#include "grid/clip_records.h"

#include <algorithm>

#include "common/plan/plan_items.h"
#include "grid/plan_grid.h"
#include "win/trace.h"

namespace {

// Own foods of the user (type U) are the shell's own and never cross.
bool Crosses(const CPlanFoodItem& food) { return food.m_key.GetTypeChar() != 'U'; }

// A record hands over a key and a name but no weight, so foods built from records take this base
// portion.
constexpr double kClipPortionWeight = 123.0;

}  // namespace

// Emptying the buffer first means that each early return leaves a count of 0. Foods beyond
// kMaxClipRecords are dropped from the end of the chain.
LONG MyCug::WriteClipboardRecords(CPipeTransfer& buffer) {
  buffer.Allocate(0);
  if (!m_pClipChain) return 0;
  std::vector<const CPlanFoodItem*> foods;
  for (CPlanNode* node = m_pClipChain->FirstSibling(); node; node = node->GetNext())
    if (node->GetKind() == CPlanNode::kItem)
      if (const auto* food = dynamic_cast<const CPlanFoodItem*>(node); food && Crosses(*food)) foods.push_back(food);
  const LONG count = static_cast<LONG>(std::min<std::size_t>(foods.size(), kMaxClipRecords));
  if (count == 0 || !buffer.Allocate(count)) return 0;
  for (LONG i = 0; i < count; ++i)
    WriteClipRecord(foods[static_cast<std::size_t>(i)]->m_key.GetDisplayText(),
                    foods[static_cast<std::size_t>(i)]->ShownName(), buffer.Record(i));
  return count;
}

// A buffer too small for its announced count leaves the present clipboard untouched. Past that
// check the old chain is gone, even if no record then yields a food.
void MyCug::ReadClipboardRecords(const CPipeTransfer& buffer) {
  if (buffer.m_nCount <= 0 || buffer.m_buffer.size() < static_cast<std::size_t>(buffer.m_nCount) * kClipRecordBytes)
    return;
  if (m_pClipChain) m_pClipChain->DeleteList();
  m_pClipChain = nullptr;
  CPlanNode* last = nullptr;
  for (LONG i = 0; i < buffer.m_nCount; ++i) {
    CString key_text, name;
    ReadClipRecord(buffer.Record(i), key_text, name);
    CFK key;
    if (!KeyFromClipText(key_text, key)) {
      win::Trace("MyCug", ("skipped a record whose key is no key: " + key_text.str()).c_str());
      continue;
    }
    if (key.GetTypeChar() == 'U') continue;
    CPlanFoodItem* food = CPlanFoodItem::WithoutData(key);
    food->Text(1) = name;
    food->m_dBasePortion = kClipPortionWeight;
    // The tail is remembered so that the chain keeps the order of the records.
    if (last)
      last->InsertListAfter(food);
    else
      m_pClipChain = food;
    last = food;
  }
  m_bPasteByKey = 1;
}

// Returns the number of foods and appends to keys and amounts in step, without clearing them; each
// of the three pointers may be null. With no selection it returns 0 and sets all_selected to 1.
int MyCug::CollectSelectedKeys(std::vector<CFK>* keys, std::vector<double>* amounts, int* all_selected) {
  if (m_nSelAnchorRow < 0 || m_nSelEndRow < 0) {
    if (all_selected) *all_selected = 1;
    return 0;
  }
  const int first = std::min(m_nSelAnchorRow, m_nSelEndRow);
  const int last = std::min(std::max(m_nSelAnchorRow, m_nSelEndRow), GetRowCount() - 1);
  int counted = 0;
  int foods = 0;
  for (int row = first; row <= last; ++row) {
    CPlanNode* node = NodeOfRow(row);
    if (!node) continue;
    ++counted;
    if (node->GetKind() != CPlanNode::kItem) continue;
    const auto* food = dynamic_cast<const CPlanFoodItem*>(node);
    if (!food) continue;
    if (keys) keys->push_back(food->m_key);
    if (amounts) amounts->push_back(food->m_dAmount);
    ++foods;
  }
  // Headline rows count here though they give no key: with 10 rows, 8 foods and 2 headlines all
  // selected, counted is 10 and the flag is 1.
  if (all_selected) *all_selected = counted == GetRowCount() ? 1 : 0;
  return foods;
}
