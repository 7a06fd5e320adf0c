// The twins of the tables a complete restore empties and fills (PgServer::MakeTwin). Filled with no
// index but the unique ones, a practice's consumption rows cost a sorted build of each index once instead
// of an insert into it a row; and the table's own rows stay as they were for every other workstation
// until the twin takes its place just before the commit, which alone waits for their readers.

#include <algorithm>

#include "framework/ansi_literal.h"
#include "pg_table.h"

namespace dbengine::detail {

namespace {

// Whether a twin of table $1 may take its place, and the table's schema as statements name it: the table
// is this user's own, granted to nobody else, with no row policy and no trigger but the engine's, and its
// row ids come from its identity. Else the twin would come without what others gave the table. Then the
// writes other sessions made to the table (kOthersWrites).
constexpr const char* kTwinnable =
    "SELECT quote_ident(n.nspname), c.relkind = 'r' AND c.relacl IS NULL AND NOT c.relrowsecurity "
    "AND c.relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
    "AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'rid' AND a.attidentity = 'd') "
    "AND (SELECT count(*) FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal) = 1 "
    "AND coalesce((SELECT s.relacl IS NULL FROM pg_class s "
    "WHERE s.oid = pg_get_serial_sequence($1::text, 'rid')::regclass), false), "
    "(SELECT coalesce(sum(writes), 0) FROM quillar_marks WHERE name = $2 AND writer <> $3)::bigint "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = $1::text::regclass";

// The writes other sessions made to table $1 by its marks ($2 this session's writer), as they stand when
// the statement begins: every one committed, their sum kept when ended writers are folded.
constexpr const char* kOthersWrites =
    "SELECT coalesce(sum(writes), 0)::bigint FROM quillar_marks WHERE name = $1 AND writer <> $2";

constexpr const char* kIndexesOf =
    "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = $1::text::regclass";

std::string Text(const PgResult& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
}

// The indexes of table `table` (as statements name it) that it lacks: the primary key and those of the
// script, or only its unique ones.
Result BuildIndexes(PgServer& server, const std::string& table, const std::string& base,
                    const std::vector<PgIndex>& indexes, bool unique_only, const std::string& name) {
  PgResult found;
  if (Result r = server.Run(kIndexesOf, {PgText(table)}, found, name)) return r;
  std::vector<std::string> present;
  for (int row = 0; row < found.rows(); ++row) present.push_back(Text(found, row, 0));
  auto missing = [&](const std::string& index) {
    return std::find(present.begin(), present.end(), index) == present.end();
  };
  if (!unique_only && missing(base + "_pkey"))
    if (Result r = server.Run("ALTER TABLE " + table + " ADD PRIMARY KEY (rid) WITH (deduplicate_items = off)", name))
      return r;
  for (const auto& [index, sql] : IndexScript(table, base, indexes)) {
    if (unique_only && !index.ends_with("u")) continue;
    if (missing(index))
      if (Result r = server.Run(sql, name)) return r;
  }
  return code::ok;
}

}  // namespace

Result PgServer::MakeTwin(PgTable& table, bool& made) {
  made = false;
  if (!work_open || !batching || unit_open || no_twins_ || TransactionFailed() || twins_.count(table.table()))
    return code::ok;
  PgResult found;
  if (Result r = Run(kTwinnable, {PgText(table.table()), PgText(table.name()), PgText(std::to_string(writer_))}, found,
                     table.name()))
    return r;
  if (!found.rows() || !found.Integer(0, 1)) return code::ok;
  Twin twin;
  twin.name = table.name();
  twin.schema = Text(found, 0, 0);
  twin.id = table.id();
  twin.indexes = table.indexes();
  twin.others_writes = found.Integer(0, 2);
  const std::string schema = twin_schema_.empty() ? "quillar_fill_" + std::to_string(writer_) : twin_schema_;
  const std::string filled = schema + "." + table.table(), home = twin.schema + "." + table.table();
  // A step the server refuses (no right to make a schema) leaves the work as it was: the table is
  // emptied in place, as every other after it.
  const bool failed_before = work_failed;
  if (Result r = Run("SAVEPOINT twin", table.name())) return r;
  auto step = [&]() -> Result {
    if (twin_schema_.empty()) {
      if (Result r = Run("CREATE SCHEMA " + schema, table.name())) return r;
      PgResult ignored;
      if (Result r = Run("SELECT set_config('search_path', $1 || ', ' || current_setting('search_path'), true)",
                         {PgText(schema)}, ignored, table.name()))
        return r;
    }
    if (Result r = Run("CREATE TABLE " + filled + " (LIKE " + home + " INCLUDING IDENTITY)", table.name())) return r;
    // The twin's row ids follow the table's: a row id another workstation still holds finds no row of it.
    PgResult ignored;
    if (Result r = Run("SELECT setval(pg_get_serial_sequence($1, 'rid'), nextval(pg_get_serial_sequence($2, 'rid')))",
                       {PgText(filled), PgText(home)}, ignored, table.name()))
      return r;
    if (Result r = Run(WroteTrigger(filled, table.table(), twin.id), table.name())) return r;
    // A plan made since the search path changed still names the table: it is made anew.
    if (Result r = Run("DISCARD PLANS", table.name())) return r;
    // The unique indexes at once: a record whose key is there already fails as it is written.
    return BuildIndexes(*this, filled, table.table(), twin.indexes, true, table.name());
  };
  if (step() != code::ok) {
    if (Result r = Run("ROLLBACK TO SAVEPOINT twin", table.name())) return r;
    if (Result r = Run("RELEASE SAVEPOINT twin", table.name())) return r;
    work_failed = failed_before;
    no_twins_ = true;
    return code::ok;
  }
  if (Result r = Run("RELEASE SAVEPOINT twin", table.name())) return r;
  twin_schema_ = schema;
  twins_[table.table()] = std::move(twin);
  made = true;
  return MarkWrite(*this, table.name());
}

Result PgServer::IndexTwin(const std::string& table) {
  if (twins_.empty()) return code::ok;
  auto it = twins_.find(table);
  if (it == twins_.end() || it->second.indexed) return code::ok;
  if (Result r = BuildIndexes(*this, twin_schema_ + "." + table, table, it->second.indexes, false, it->second.name))
    return r;
  it->second.indexed = true;
  return code::ok;
}

Result PgServer::LandTwins() {
  for (auto& [table, twin] : twins_) {
    const std::string filled = twin_schema_ + "." + table, home = twin.schema + "." + table;
    // Only here the table's readers wait, until the commit. A table that cannot be dropped (a view of
    // it) takes the twin's rows instead.
    const bool failed_before = work_failed;
    if (Result r = Run("SAVEPOINT swap", twin.name)) return r;
    Result swapped = Run("DROP TABLE " + home, twin.name);
    if (!swapped) swapped = Run("ALTER TABLE " + filled + " SET SCHEMA " + twin.schema, twin.name);
    if (!swapped) {
      if (Result r = Run("RELEASE SAVEPOINT swap", twin.name)) return r;
      if (Result r = BuildIndexes(*this, home, table, twin.indexes, false, twin.name)) return r;
      continue;
    }
    if (Result r = Run("ROLLBACK TO SAVEPOINT swap", twin.name)) return r;
    if (Result r = Run("RELEASE SAVEPOINT swap", twin.name)) return r;
    work_failed = failed_before;
    if (Result r = Run("DELETE FROM " + home, twin.name)) return r;
    if (Result r = Run("INSERT INTO " + home + " SELECT * FROM " + filled, twin.name)) return r;
    PgResult ignored;
    if (Result r = Run("SELECT setval(s.id, greatest(nextval(s.id), (SELECT coalesce(max(rid), 0) FROM " + home +
                           "))) FROM (SELECT pg_get_serial_sequence($1, 'rid')::regclass AS id) s",
                       {PgText(home)}, ignored, twin.name))
      return r;
  }
  // Another session's write to a table since its twin was made would go with the old rows: the work fails
  // instead. Each table is held by now (dropped, or its rows deleted), so no write comes after the look.
  for (const auto& [table, twin] : twins_) {
    PgResult others;
    if (Result r = Run(kOthersWrites, {PgText(twin.name), PgText(std::to_string(writer_))}, others, twin.name))
      return r;
    if (others.Integer(0, 0) != twin.others_writes)
      return Fail(code::sharing_violation, twin.name + ": inzwischen von einer anderen Arbeitsstation geändert"_ansi);
  }
  if (!twin_schema_.empty())
    if (Result r = Run("DROP SCHEMA " + twin_schema_ + " CASCADE", "Arbeitsschritt")) return r;
  twins_.clear();
  twin_schema_.clear();
  return code::ok;
}

Result PgServer::DropTwin(const std::string& table) {
  auto it = twins_.find(table);
  if (it == twins_.end()) return code::ok;
  const std::string name = it->second.name;
  twins_.erase(it);
  return Run("DROP TABLE " + twin_schema_ + "." + table, name);
}

void PgServer::ForgetTwins() {
  twins_.clear();
  twin_schema_.clear();
  no_twins_ = false;
}

void PgServer::TwinIndexesUnsure() {
  for (auto& [table, twin] : twins_) twin.indexed = false;
}

}  // namespace dbengine::detail
