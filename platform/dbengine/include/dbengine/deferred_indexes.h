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
  // Builds what Build did not.
  ~DeferredIndexes();
  DeferredIndexes(const DeferredIndexes&) = delete;
  DeferredIndexes& operator=(const DeferredIndexes&) = delete;

  // Builds the indexes set aside, each table in one transaction; the first failure is answered, the
  // other tables are built all the same (a failed one keeps its indexes set aside).
  Result Build();

  struct Table;

 private:
  DeferredIndexes() = default;
  std::vector<Table> tables_;
};

}  // namespace dbengine
