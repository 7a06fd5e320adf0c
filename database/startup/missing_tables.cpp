/*
 * Finds the tables of the data and recipe folders that do not exist, makes them from their
 * definitions and can delete them again. The id list must be taken before the making, as made
 * tables no longer count as missing.
 */
#include "startup/missing_tables.h"

#include <filesystem>

#include "dbengine/cursor.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace {

namespace fs = std::filesystem;

bool InUserDataFolder(LONG table_id) {
  const std::string text = T(table_id);
  for (const char* alias : {":DATEN:", ":REZEPTE:"}) {
    const std::string prefix = alias;
    // A bare alias with no table name behind it does not match.
    if (text.size() > prefix.size() && framework::EqualsNoCaseAnsi(text.substr(0, prefix.size()), prefix)) return true;
  }
  return false;
}

fs::path HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return path[0] ? fs::path(framework::HostPath(path)) : fs::path();
}

}  // namespace

std::vector<LONG> MissingDataTables() {
  std::vector<LONG> missing;
  for (const TableDefinition& definition : EveryTableDefinition()) {
    if (!InUserDataFolder(definition.table_id)) continue;
    const fs::path path = HostPathOf(definition.table_id);
    if (!path.empty() && !TableExists(path.string())) missing.push_back(definition.table_id);
  }
  return missing;
}

bool MakeTables(const std::vector<LONG>& ids) {
  // Stops at the first failure; tables made before it stay until RemoveMadeTables.
  for (const LONG id : ids)
    if (!CreateTableFromDefinition(id, false)) return false;
  return true;
}

// Deletes unchecked: ids may hold only tables found missing beforehand, or existing rows are lost.
void RemoveMadeTables(const std::vector<LONG>& ids) {
  for (const LONG id : ids) dbengine::DeleteTable(HostPathOf(id).string());
}

std::string TableFileNames(const std::vector<LONG>& ids) {
  std::string names;
  for (const LONG id : ids) names += (names.empty() ? "" : ", ") + HostPathOf(id).filename().string();
  return names;
}
