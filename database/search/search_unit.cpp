/*
 * Runs the writes to a set of tables as one unit of work: the constructor resolves the ids to file
 * paths and begins the unit, Finish commits or rolls it back.
 */
#include "search/search_unit.h"

#include <string>
#include <vector>

#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

SearchTablesUnit::SearchTablesUnit(std::initializer_list<LONG> table_ids) {
  std::vector<std::string> paths;
  for (LONG id : table_ids) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    paths.push_back(framework::HostPath(path));
  }
  dbengine::UnitOfWork::Begin(paths, unit_);
}

SearchTablesUnit::~SearchTablesUnit() = default;

LONG SearchTablesUnit::Finish(LONG result, LONG commit_failure) {
  if (!unit_) return result;
  // Taken out of the member, so a second call returns its result unchanged.
  std::unique_ptr<dbengine::UnitOfWork> unit = std::move(unit_);
  if (result != 0) {
    unit->Rollback();
    return result;
  }
  return unit->Commit() == dbengine::code::ok ? 0 : commit_failure;
}
