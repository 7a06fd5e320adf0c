#pragma once
// Symbol tables with named formula sets: a set holds one main formula entry or a group of entries named
// by suffix ("NAME.SUFFIX"); the listing walks the sets and their entries one line at a time.

#include <functional>
#include <map>
#include <memory>

#include "common/formula/symbol_source.h"
#include "framework/cstring.h"

struct CFormulaEntry {
  CString text;
  double value = 0;
  int status = 0;

  // Evaluates a valid formula text against symbols (storing value and status) and renders the entry.
  CString Format(CSymbolSource& symbols);
};

class CFormulaSet {
 public:
  CFormulaSet() = default;
  CFormulaSet(const CFormulaSet& other);
  CFormulaSet& operator=(const CFormulaSet& other);

  void Clear();
  void SetMain(const CFormulaEntry& entry);
  void SetNamed(const CString& suffix, const CFormulaEntry& entry);
  int RemoveNamed(const CString& suffix);
  CFormulaEntry GetEntry(const CString& suffix) const;
  CString NextText(CSymbolSource& symbols);
  void RestartListing() { listing_ = false; }
  const CFormulaEntry* Main() const { return main_.get(); }
  const std::map<CString, std::unique_ptr<CFormulaEntry>>& Named() const { return named_; }

 private:
  std::unique_ptr<CFormulaEntry> main_;
  std::map<CString, std::unique_ptr<CFormulaEntry>> named_;
  std::map<CString, std::unique_ptr<CFormulaEntry>>::iterator position_;
  bool listing_ = false;
};

class CEvaluatingSymbolTable : public CSymbolSource {
 public:
  CEvaluatingSymbolTable() = default;
  CEvaluatingSymbolTable(const CEvaluatingSymbolTable& other);
  CEvaluatingSymbolTable& operator=(const CEvaluatingSymbolTable& other);

  static int SplitName(const CString& name, CString& base, CString& suffix);
  void SetEntry(const CString& name, const CFormulaEntry& entry);
  void AddEntry(const CString& name, const char* text, double value);
  void PutSet(const CString& name, const CFormulaSet& set);
  int Remove(const CString& name);
  CFormulaEntry GetEntry(const CString& name) const;
  CString NextLine();
  CString ListAll();
  // Every entry in the table's order, a part named by its set's name, a point and the part's name.
  void ForEachEntry(const std::function<void(const CString& name, const CFormulaEntry& entry)>& visit) const;

 private:
  void RestartListing();
  std::map<CString, std::unique_ptr<CFormulaSet>> sets_;
  std::map<CString, std::unique_ptr<CFormulaSet>>::iterator position_;
  bool listing_ = false;
};
