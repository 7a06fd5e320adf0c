#pragma once
// Which table files the active unit of work holds, for the opening of tables inside it.

#include <memory>
#include <string>

#include "sqlite_table.h"

namespace dbengine::detail {

std::shared_ptr<TableFile> FileInActiveUnit(const std::string& canonical_path);
bool UnitActive();

}  // namespace dbengine::detail
