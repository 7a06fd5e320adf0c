#pragma once
// CNutColumnList: which nutrient code sits in which column of the plan grid. The codes are the shown
// ones (four characters each); each assigned column pairs a grid column with the code's index in the
// grid's code buffer, which also indexes a foodstuff row's nutrient values.

#include <vector>

#include "framework/cstring.h"

class CNutColumnList {
 public:
  // The code buffer holds codes of five bytes (four characters and a zero).
  static constexpr int kCodeBytes = 5;
  // Each code of the buffer, unless its family is switched off in the settings; count becomes the
  // number kept. The buffer is compacted to the codes kept.
  void Build(char* codes, int& count);
  // Every code of the buffer, without the filter.
  void Rebuild(const char* codes, int count);
  // Index -1 appends at the end.
  void Append(const char* code, int index = -1);
  // Case-insensitive search; the pair is stored unless column or index is -1. 1 found, 0 not.
  int AssignColumn(const char* code, int column, int index);
  // The code at the column's stored index of the buffer; empty when the column has none.
  CString CodeOfColumn(int column, const char* codes) const;
  int IndexOfColumn(int column) const;
  bool Holds(const char* code) const;
  // Forgets the assigned columns; the codes stay.
  void ClearColumns() { pairs_.clear(); }
  void Free();
  int CodeCount() const { return static_cast<int>(codes_.size()); }

 private:
  struct Pair {
    int column;
    int index;
  };
  std::vector<CString> codes_;
  std::vector<Pair> pairs_;
};

// The code's family is shown: OEK1-5, OCO2, HCO3, MSE, SI01 and SI02-SI30 follow their settings.
bool NutrientFamilyShown(const char* code);
