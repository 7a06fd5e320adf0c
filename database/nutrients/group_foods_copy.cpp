/*
 * Answers a repeated request for one group from memory: the same group, a prefix that extends the
 * one read for, and a search table with the same path and write count. A filling runs Begin, Add
 * for each row, then Finish. A copy read for "B1" serves "B12" but not "B".
 */
#include "nutrients/group_foods_copy.h"

#include <cstring>

#include "dbengine/cursor.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

namespace {
constexpr LONG kSearchTable = 103002;
}  // namespace

bool IdentBeginsWith(const CString& ident, const CString& prefix) {
  // The length test comes first so that memcmp stays within the ident.
  return ident.GetLength() >= prefix.GetLength() &&
         std::memcmp(ident.c_str(), prefix.c_str(), static_cast<std::size_t>(prefix.GetLength())) == 0;
}

GroupFoodsCopy& GroupFoodsCopy::Instance() {
  static GroupFoodsCopy copy;
  return copy;
}

bool GroupFoodsCopy::SearchTableMark(std::string& path, std::uint64_t& mark) {
  char name[261] = {};
  KTGetTrueTableName(kSearchTable, name);
  if (!name[0]) return false;
  path = framework::HostPath(name);
  return dbengine::WriteCount(path, mark) == 0;
}

const std::vector<GroupFoodsCopy::Food>* GroupFoodsCopy::Holding(const std::string& group, const CString& prefix) {
  if (!held_ || group != group_ || !IdentBeginsWith(prefix, prefix_)) return nullptr;
  std::string path;
  std::uint64_t mark = 0;
  // Another data root names another file; a write since may have changed any row.
  if (!SearchTableMark(path, mark) || path != path_ || mark != mark_) {
    held_ = false;
    foods_.clear();
    return nullptr;
  }
  return &foods_;
}

void GroupFoodsCopy::Begin(const std::string& group, const CString& prefix, LONG layout) {
  foods_.clear();
  group_ = group;
  prefix_ = prefix;
  layout_ = layout;
  held_ = SearchTableMark(path_, mark_);
}

void GroupFoodsCopy::Finish(bool complete) {
  // Without a readable mark even complete rows are dropped, so Foods() has to be used before this
  // call.
  if (complete && held_) return;
  held_ = false;
  foods_.clear();
}
