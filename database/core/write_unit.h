#pragma once
// CWriteUnit: the writes of one operation of the library as one unit of work of the engine, begun with the
// table ids the operation writes. Record objects opened while it is open read and write through it; it
// commits only when asked, so a failure anywhere (or an early return) changes nothing. A unit begun
// inside another whose tables cover its own joins it: the outer one commits, and a failed inner one
// makes the outer one fail too. Boxes that only inform, raised while the outermost unit is open, are shown
// once it has ended, so that no table stays locked while the user reads them; questions are asked at once.

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/types.h"

namespace dbengine {
class UnitOfWork;
}
class HeldBoxes;

class CWriteUnit {
 public:
  explicit CWriteUnit(std::initializer_list<LONG> table_ids);
  ~CWriteUnit();
  CWriteUnit(const CWriteUnit&) = delete;
  CWriteUnit& operator=(const CWriteUnit&) = delete;

  // 0 when the unit could not begin (a table file missing or busy, or tables the open unit lacks).
  BOOL IsOpen() const { return open_; }
  // 1 when every write is kept: committed, or handed to the unit this one joined.
  BOOL Commit();

  // Runs the step once the writes made so far are kept: at once when no unit is open, else after the
  // outermost unit committed; never when it rolls back. For what lives beside the tables (caches).
  static void AfterCommit(std::function<void()> step);

 private:
  // Ends the engine's unit (rolled back unless committed) and shows the boxes held meanwhile.
  void End();

  std::unique_ptr<dbengine::UnitOfWork> unit_;
  std::unique_ptr<HeldBoxes> held_boxes_;
  std::vector<LONG> table_ids_;
  std::vector<std::function<void()>> after_commit_;
  CWriteUnit* outer_ = nullptr;  // the unit joined, null for an own one
  bool open_ = false;
  bool failed_ = false;  // an inner unit ended without commit
};
