#pragma once
// CPlanProgress: the plan module's one bar for long work on a plan. Its arithmetic moves the bar once per
// row up to 100 rows and once per hundredth beyond; bars for fewer than 6 rows are not shown.

#include <ctime>

#include "framework/cstring.h"
#include "framework/types.h"

class CPlanProgress {
 public:
  explicit CPlanProgress(HWND parent) : m_hParent(parent) {}
  ~CPlanProgress() { Finish(); }
  CPlanProgress(const CPlanProgress&) = delete;
  CPlanProgress& operator=(const CPlanProgress&) = delete;

  void Start(LONG count, const char* title, const char* unit);
  // One row done; the bar's answer (non-zero: the user asked to stop), 0 while no bar is shown.
  LONG Step();
  void Finish();

  // The shared progress of the busy bracket; at most one at a time.
  static CPlanProgress* Shared();
  static CPlanProgress* CreateShared(HWND parent);
  static void DeleteShared();

  bool m_bActive = false;
  HWND m_hParent;
  LONG m_nPosition = 0;
  LONG m_nIncrement = 1;
  LONG m_nRowsPerStep = 0;
  LONG m_nStepCounter = 0;
  LONG m_nRowsDone = 0;
  std::time_t m_tStart = 0;
  CString m_strCount;  // " von N" and the unit
  LONG m_nPreset = 0;  // rows the busy bracket expects before the work knows its own count
  CString m_strKey;    // the plan key's text, for the loading title
};
