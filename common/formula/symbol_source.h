#pragma once
// What formulas are evaluated against: named single-precision values and named value tables (step
// functions). Names and tables that are not there give 0.

#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/cstring.h"

// Named values, newest first; a name keeps at most 63 characters.
class CValueList {
 public:
  static constexpr int kMaxName = 63;
  struct Node {
    CString name;
    float value = 0;
  };
  const Node* Find(const char* name) const;
  void Set(const char* name, float value);

 private:
  std::list<Node> nodes_;
};

enum ValueTableMode { kValueTableFrom = 1, kValueTableTill = 2 };

class CValueTable {
 public:
  explicit CValueTable(int mode = kValueTableFrom) : mode_(mode) {}

  void AddRow(double argument, double value);
  void SetMode(int mode) { mode_ = mode, sorted_ = false; }
  int GetMode() const { return mode_; }
  void SetName(const char* name);
  const std::optional<CString>& Name() const { return name_; }
  void GetName(char* buffer, int size) const;
  void Sort();
  // A table without rows gives 0.
  double GetValueAt(double argument);
  CString DumpText();
  char* Dump(char* buffer, int size);
  const std::vector<std::pair<double, double>>& Rows() const { return rows_; }

 private:
  bool IsFrom() const { return mode_ == kValueTableFrom; }
  int mode_;
  std::vector<std::pair<double, double>> rows_;
  bool sorted_ = false;
  std::optional<CString> name_;
};

using CValueTableList = std::vector<std::unique_ptr<CValueTable>>;

// The value tables a symbol source holds, sorted by name once before the first look-up.
class CValueTableSet {
 public:
  // Sorts a held, unsorted list by table name; a set without a list stays unsorted.
  void SortOnce();
  // Deletes the tables held and takes the given list (or none). The set's own list leaves it as it is,
  // since deleting its tables would leave the caller with freed tables.
  void Reset(std::unique_ptr<CValueTableList> list);
  std::unique_ptr<CValueTableList> Release();
  CValueTableList* List() { return list_.get(); }
  const CValueTableList* List() const { return list_.get(); }
  bool IsSorted() const { return sorted_; }

 private:
  std::unique_ptr<CValueTableList> list_;
  bool sorted_ = false;
};

class CSymbolSource {
 public:
  CSymbolSource() = default;
  CSymbolSource(const CSymbolSource& other);
  CSymbolSource& operator=(const CSymbolSource& other);
  virtual ~CSymbolSource() = default;

  virtual float GetVariable(const char* name);
  virtual double GetTableValue(const char* table, double argument);

  CValueList& Values() { return values_; }
  int FindTableIndex(const char* name);
  CValueTable* FindTable(const char* name);
  void SetTables(CValueTableList tables);
  void CopyTables(const CValueTableList& tables);
  CValueTableList DetachTables();
  void FreeTables();
  CString DumpTablesText();
  char* DumpTables(char* buffer, int size);

 private:
  CValueList values_;
  CValueTableSet tables_;
};

// Copies text into a caller's buffer of size bytes, cut to size-1 characters.
void CopyBounded(const CString& text, char* buffer, int size);
