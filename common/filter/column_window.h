#pragma once
// CKLFColumnWindow: which nutrient columns of a filter result are shown, as a window of a few columns
// that the result dialog moves over all of them, and whether key and name are shown.

#include <vector>

#include "framework/types.h"

class CKLFColumnWindow {
 public:
  // Every column visible, the window as wide as all of them and not yet applied.
  void Init(int count);
  // Clamps the first column to its range and makes exactly the window's columns visible; 0 when the
  // window stands where it was last applied.
  BOOL Apply();
  bool IsVisible(int column) const;

  BOOL m_show_key = 1;
  BOOL m_show_name = 1;
  LONG m_column_count = 0;
  std::vector<LONG> m_visible;
  // Sets the marks of groups: "<" with the largest value when descending, ">" with the smallest otherwise.
  BOOL m_descending = 0;
  LONG m_width = 0;
  LONG m_first = 0;
  LONG m_last_first = 0;
  LONG m_applied_first = -1;
};
