#pragma once
// A bulk load into emptied tables (a complete restore): a table's indexes that admit equal keys go while
// the rows come in and are built once at the end, one sort instead of a search of each such index for
// every row. The unique indexes stay, so a duplicate still fails at the write that brings it. Tables that
// hold rows and tables of the server keep their indexes.

#include <memory>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/result.h"

namespace dbengine {

class DBENGINE_API DeferredIndexes {
 public:
  // Host paths of the tables about to be filled; outside a unit of work. A failure leaves every table
  // with its indexes.
  static Result Begin(const std::vector<std::string>& paths, std::unique_ptr<DeferredIndexes>& deferred);
  // Waits for the thread, then builds what Build did not.
  ~DeferredIndexes();
  DeferredIndexes(const DeferredIndexes&) = delete;
  DeferredIndexes& operator=(const DeferredIndexes&) = delete;

  // Builds the indexes set aside, each table in one transaction; the first failure is answered, the
  // other tables are built all the same (a failed one keeps its indexes set aside). The tables named in
  // later (host paths) are built on a thread of their own meanwhile, each on a connection of its own, while
  // the caller goes on with other tables: it neither reads nor writes those until Wait.
  Result Build(const std::vector<std::string>& later = {});
  // Waits for the tables Build left to its thread: their first failure (those keep their indexes set
  // aside).
  Result Wait();

  struct Table;
  struct Background;

 private:
  DeferredIndexes() = default;
  std::vector<Table> tables_;
  std::unique_ptr<Background> background_;
};

}  // namespace dbengine
