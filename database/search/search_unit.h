#pragma once
// The writes of one rebuild of search tables, committed together or not at all: the tables opened while
// it is active read and write through it.

#include <initializer_list>
#include <memory>

#include "framework/types.h"

namespace dbengine {
class UnitOfWork;
}

class SearchTablesUnit {
 public:
  // The tables by id; without a unit (another one active) the writes go straight to the files.
  explicit SearchTablesUnit(std::initializer_list<LONG> table_ids);
  ~SearchTablesUnit();
  SearchTablesUnit(const SearchTablesUnit&) = delete;
  SearchTablesUnit& operator=(const SearchTablesUnit&) = delete;

  // Commits on result 0, rolls back otherwise. The result, or the commit failure's code when the commit
  // fails, so that a lost rebuild never reads as done.
  LONG Finish(LONG result, LONG commit_failure);

 private:
  std::unique_ptr<dbengine::UnitOfWork> unit_;
};
