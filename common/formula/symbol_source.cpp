/*
 * Answers a formula's look-ups of variables and table values. GetTableValue finds the table by
 * binary search through FindTable, then reads the step with GetValueAt. Sorting is put off: new
 * rows or a new list only clear a sorted_ flag and the next look-up sorts, so look-ups change the
 * objects they read. The source owns its tables, and a pointer from FindTable must not be used
 * once they are replaced or freed.
 */
#include "common/formula/symbol_source.h"

#include <algorithm>
#include <cstring>

#include "common/formula/number_text.h"

namespace {

// Set and Find both cut names here, so long names that agree in their first 63 characters share
// one entry; null counts as the empty name.
CString BoundedName(const char* name) {
  CString text(name ? name : "");
  return text.GetLength() > CValueList::kMaxName ? text.Left(CValueList::kMaxName) : text;
}

}  // namespace

void CopyBounded(const CString& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  // One byte is kept for the terminator: "abcdef" in a buffer of 4 becomes "abc".
  const int length = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
}

const CValueList::Node* CValueList::Find(const char* name) const {
  const CString key = BoundedName(name);
  for (const Node& node : nodes_)
    if (node.name == key) return &node;
  return nullptr;
}

void CValueList::Set(const char* name, float value) {
  const CString key = BoundedName(name);
  for (Node& node : nodes_) {
    if (node.name == key) {
      node.value = value;
      return;
    }
  }
  nodes_.push_front(Node{key, value});
}

void CValueTable::AddRow(double argument, double value) {
  rows_.emplace_back(argument, value);
  sorted_ = false;
}

void CValueTable::SetName(const char* name) {
  if (name) {
    name_ = CString(name);
  } else {
    // An unnamed table is sorted and searched as if its name were empty, but the dump tells the
    // two apart.
    name_.reset();
  }
}

void CValueTable::GetName(char* buffer, int size) const { CopyBounded(name_ ? *name_ : CString(), buffer, size); }

void CValueTable::Sort() {
  if (sorted_) return;
  // Stable, so rows with equal arguments stay in the order they were added.
  std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Consecutive rows of one value are one step: FROM keeps the first row of it, TILL the last.
  std::vector<std::pair<double, double>> merged;
  for (const auto& row : rows_) {
    if (!merged.empty() && merged.back().second == row.second) {
      // Rows (1,5), (2,5), (3,7) become (1,5), (3,7) with FROM and (2,5), (3,7) with TILL. Dropped
      // rows do not come back if the mode changes later.
      if (!IsFrom()) merged.back() = row;
      continue;
    }
    merged.push_back(row);
  }
  rows_ = std::move(merged);
  sorted_ = true;
}

double CValueTable::GetValueAt(double argument) {
  Sort();
  if (rows_.empty()) return 0;
  if (IsFrom()) {
    // The last row below the argument wins, and arguments up to the first row get the first value:
    // with (1,5), (3,7), 3 gives 5 and 3.5 gives 7.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
      if (row->first < argument) return row->second;
    return rows_.front().second;
  }
  // The first row above the argument wins, and past the end the last value holds: with (2,5),
  // (3,7), 1 gives 5, while 2 and 9 give 7.
  for (const auto& row : rows_)
    if (row.first > argument) return row.second;
  return rows_.back().second;
}

CString CValueTable::DumpText() {
  Sort();
  CString text = "TABLE ";
  text += name_ ? *name_ : CString("<unnamed>");
  text += IsFrom() ? " FROM\n" : " TILL\n";
  for (const auto& row : rows_) {
    text += FormatDroppingZeros(row.first, 6, 32);
    text += "\t";
    text += FormatDroppingZeros(row.second, 6, 32);
    text += "\n";
  }
  text += "END TABLE\n";
  return text;
}

char* CValueTable::Dump(char* buffer, int size) {
  if (buffer == nullptr || size <= 9) return buffer;
  CopyBounded(DumpText(), buffer, size);
  return buffer;
}

void CValueTableSet::SortOnce() {
  if (!list_ || sorted_) return;
  auto key = [](const std::unique_ptr<CValueTable>& table) -> CString {
    return table->Name() ? *table->Name() : CString();
  };
  // The order must match the comparison in FindTableIndex, unnamed as empty included, or its
  // binary search would miss tables.
  std::stable_sort(list_->begin(), list_->end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  sorted_ = true;
}

void CValueTableSet::Reset(std::unique_ptr<CValueTableList> list) {
  if (list && list.get() == list_.get()) {
    (void)list.release();  // one list, two owners: the set keeps it
    return;
  }
  list_ = std::move(list);
  sorted_ = false;
}

std::unique_ptr<CValueTableList> CValueTableSet::Release() {
  // The flag described the list that leaves; the next one starts unsorted.
  sorted_ = false;
  return std::move(list_);
}

CSymbolSource::CSymbolSource(const CSymbolSource& other) : values_(other.values_) {
  if (other.tables_.List()) CopyTables(*other.tables_.List());
}

CSymbolSource& CSymbolSource::operator=(const CSymbolSource& other) {
  if (this != &other) {
    values_ = other.values_;
    if (other.tables_.List()) {
      CopyTables(*other.tables_.List());
    } else {
      FreeTables();
    }
  }
  return *this;
}

float CSymbolSource::GetVariable(const char* name) {
  const CValueList::Node* node = values_.Find(name);
  return node ? node->value : 0.0f;
}

double CSymbolSource::GetTableValue(const char* table, double argument) {
  CValueTable* found = FindTable(table);
  return found ? found->GetValueAt(argument) : 0.0;
}

int CSymbolSource::FindTableIndex(const char* name) {
  CValueTableList* tables = tables_.List();
  // -2 means no tables or no name to look for, -1 that the search found nothing; FindTable turns
  // both into null.
  if (!tables || tables->empty() || name == nullptr) return -2;
  tables_.SortOnce();
  int low = 0;
  int high = static_cast<int>(tables->size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const CValueTable& table = *(*tables)[middle];
    const int order = (table.Name() ? *table.Name() : CString()).Compare(name);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

CValueTable* CSymbolSource::FindTable(const char* name) {
  const int index = FindTableIndex(name);
  return index >= 0 ? (*tables_.List())[index].get() : nullptr;
}

void CSymbolSource::SetTables(CValueTableList tables) {
  tables_.Reset(std::make_unique<CValueTableList>(std::move(tables)));
}

void CSymbolSource::CopyTables(const CValueTableList& tables) {
  CValueTableList copies;
  for (const auto& table : tables) copies.push_back(std::make_unique<CValueTable>(*table));
  // The copies are complete before the old tables are deleted, so even the source's own list may
  // be passed in.
  SetTables(std::move(copies));
}

CValueTableList CSymbolSource::DetachTables() {
  std::unique_ptr<CValueTableList> detached = tables_.Release();
  return detached ? std::move(*detached) : CValueTableList();
}

void CSymbolSource::FreeTables() { tables_.Reset(nullptr); }

CString CSymbolSource::DumpTablesText() {
  const CValueTableList* tables = tables_.List();
  if (!tables || tables->empty()) return "\nKeine Wertetabellen vorhanden!";
  CString text = "\n------ begin of tables ------\n";
  for (std::size_t i = 0; i < tables->size(); ++i) {
    if (i > 0) text += "--------------------\n";
    CString table = (*tables)[i]->DumpText();
    text += table.GetLength() > 1023 ? table.Left(1023) : table;
  }
  text += "------ end of tables ------";
  return text;
}

char* CSymbolSource::DumpTables(char* buffer, int size) {
  CopyBounded(DumpTablesText(), buffer, size);
  return buffer;
}
