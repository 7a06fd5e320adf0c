#pragma once
// The journals SQLite keeps beside a table file: the rollback journal of a write, and the super-journal
// that a commit across several files leaves behind when its process dies at the wrong moment.

#include <string>

namespace dbengine::detail {

// Removes the super-journals of the folder that no journal names any longer and that no unit of work of
// another process is committing (none of their files is held for writing).
void RemoveLeftoverSuperJournals(const std::string& folder);

}  // namespace dbengine::detail
