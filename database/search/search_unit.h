#pragma once
// The end of one rebuild of search tables, whose writes are one unit of work: kept when the rebuild
// succeeded, rolled back otherwise.

#include "core/write_unit.h"

// The result of a build of the search tables that the user stopped at the bar: its writes are rolled
// back, so that the tables stay as they were.
inline constexpr LONG kSearchBuildStopped = 88000012;

// The result, or the commit failure's code when the writes could not be kept, so that a lost rebuild
// never reads as done.
inline LONG FinishRebuild(CWriteUnit& unit, LONG result, LONG commit_failure) {
  if (result != 0) return result;  // the unit rolls back as it goes
  return unit.Commit() ? 0 : commit_failure;
}
