#include "core/write_unit.h"

#include <algorithm>
#include <string>

#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

namespace {

CWriteUnit*& ActiveUnit() {
  static CWriteUnit* active = nullptr;
  return active;
}

std::string TablePath(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

}  // namespace

CWriteUnit::CWriteUnit(std::initializer_list<LONG> table_ids) : table_ids_(table_ids) {
  if (CWriteUnit* active = ActiveUnit()) {
    const auto held = [active](LONG id) {
      return std::find(active->table_ids_.begin(), active->table_ids_.end(), id) != active->table_ids_.end();
    };
    if (active->open_ && std::all_of(table_ids_.begin(), table_ids_.end(), held)) {
      outer_ = active;
      open_ = true;
    }
    return;
  }
  std::vector<std::string> paths;
  for (LONG id : table_ids_) paths.push_back(TablePath(id));
  if (!CBDEDatabase::Instance().IsOpen()) return;
  if (!CBDEDatabase::Instance().Check(dbengine::UnitOfWork::Begin(paths, unit_))) return;
  open_ = true;
  ActiveUnit() = this;
}

CWriteUnit::~CWriteUnit() {
  if (outer_) {
    if (open_) outer_->failed_ = true;
    return;
  }
  if (ActiveUnit() == this) ActiveUnit() = nullptr;
  // The engine's unit rolls back when it goes without commit.
}

BOOL CWriteUnit::Commit() {
  if (!open_) return 0;
  open_ = false;
  if (outer_) return 1;
  ActiveUnit() = nullptr;
  if (failed_) return 0;
  return CBDEDatabase::Instance().Check(unit_->Commit());
}
