#pragma once
// The error reports of the filter library: recorded through the texts library under "Kulbra.DLL" (which
// shows nothing), and noted by an open FilterErrorLog so that a caller can tell what a reading met.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

inline constexpr const char* kKulbraModule = "Kulbra.DLL";

enum FilterError : LONG {
  kLinkNotFound = 2500,
  kNoEndMark = 2501,
  kUnknownTag = 2502,
  kSequenceError = 2503,
  kWrongEndName = 2504,
  kSyntaxError = 2505,
  kNestingTooDeep = 2506,
  kCountError = 2507,
  kCannotWrite = 2508,
  kCannotRead = 2509,
};

void RecordFilterError(const char* function, LONG code, const CString& info = CString());
void TraceFilter(const CString& text);

// The codes recorded while it lives (the innermost log, when they nest).
class FilterErrorLog {
 public:
  FilterErrorLog();
  ~FilterErrorLog();
  FilterErrorLog(const FilterErrorLog&) = delete;
  FilterErrorLog& operator=(const FilterErrorLog&) = delete;

  const std::vector<LONG>& codes() const { return codes_; }

 private:
  friend void RecordFilterError(const char*, LONG, const CString&);
  std::vector<LONG> codes_;
  FilterErrorLog* outer_;
};
