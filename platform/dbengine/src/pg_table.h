#pragma once
// The engine's tables on a PostgreSQL server: the process's one connection (so that a unit of work is
// one transaction over every table), its statements prepared once by their text, and each table's
// layout from the server's catalog of the engine's tables. Texts are stored as their Windows-1252 bytes
// (bytea), so that they order and measure as in the local tables.

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/record.h"
#include "dbengine/result.h"
#include "dbengine/server.h"
#include "dbengine/table_def.h"

namespace dbengine::detail {

// A value for a statement: null, a text (numbers travel as text) or bytes.
struct PgParam {
  bool null = true;
  bool binary = false;
  std::string bytes;
};
PgParam PgText(std::string text);
PgParam PgValue(const FieldDesc& field, const Record::Value& value);

class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* result) : result_(result) {}
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult& operator=(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult() { PQclear(result_); }

  PGresult* get() const { return result_; }
  int rows() const { return result_ ? PQntuples(result_) : 0; }
  // Of a binary boolean, int2, int4 or int8 column; 0 for a value of any other width. A row of a table
  // is read by ReadServerRow (dbengine/server.h), which checks each value's width against its field.
  std::int64_t Integer(int row, int column) const;

 private:
  PGresult* result_ = nullptr;
};

struct PgIndex {
  std::string name;  // empty: the primary index
  std::vector<std::uint16_t> fields;
  bool unique = false;
};

class PgTable;

class PgServer {
 public:
  // Null while no server is in use. A process forked while connected never speaks on its parent's
  // session: its first use connects it on its own.
  static PgServer* Get();
  static Result Connect(const ServerSettings& settings);
  static void Disconnect();
  ~PgServer();

  const std::string& data_folder() const { return data_folder_; }
  const std::vector<std::pair<std::string, std::string>>& more_folders() const { return more_folders_; }
  // Runs a statement with its values, prepared at the first use of its text; rows come in binary. The
  // inserts held back go first: a failure among them is this statement's.
  Result Run(const std::string& sql, const std::vector<PgParam>& params, PgResult& result, const std::string& context);
  Result Run(const std::string& sql, const std::string& context);  // without values or rows
  bool InTransaction() const;
  // The transaction took a failed statement: the server ignores every further one until it ends.
  bool TransactionFailed() const;
  // How many times another session was seen to have written the table since this process first looked
  // (the server's change marks; this connection's own writes do not count), as the local tables' mark.
  Result ForeignWrites(const std::string& name, std::uint64_t& count);
  std::int64_t writer() const { return writer_; }

  // Raised whenever rows read before may be stale: each idle pass, each end of a unit of work.
  std::uint64_t epoch() const { return epoch_; }
  void Stale() { ++epoch_; }

  bool unit_open = false;
  bool unit_failed = false;  // a statement of the unit failed: the server ended its transaction's use
  bool work_open = false;    // a ServerWork holds the transaction; units are savepoints inside it
  bool work_failed = false;  // a statement of the work outside a unit failed
  std::map<std::string, std::weak_ptr<PgTable>> tables;  // open tables by name
  struct Described {
    std::int32_t id = 0;
    std::shared_ptr<const Layout> layout;
    std::vector<PgIndex> indexes;
  };
  std::map<std::string, Described> layouts;  // the layout last read of each table name, with its id

  // While a ServerWork batches its inserts, a row inserted waits here, under a row id reserved for it,
  // and a table's waiting rows go as one COPY before the next other statement runs.
  bool batching = false;
  Result Hold(PgTable& table, const Record& record, std::int64_t& row_id);
  Result SendHeld();
  void DropHeld();  // the transaction or savepoint they belong to is rolled back
  // Row ids of the table's sequence for this session alone, `count` of them.
  Result ReserveRowIds(const std::string& table, std::size_t count, std::vector<std::int64_t>& ids);

  // Gives a session's lock back (`sql` an advisory unlock of `key`). While the transaction failed, or rows
  // wait to be sent, the statement waits until one can run after them: so a failure of the work (a row
  // held back, a write before) stays the one reported, and the lock still goes once the work ended.
  Result Unlock(const std::string& sql, std::vector<PgParam> key, const std::string& context);

  // A batching work (a complete restore) fills a table it empties as a twin: a table of the same columns
  // in a schema of the work's own, first on this session's search path, so that every statement of the
  // session names the twin. Its indexes but the unique ones are built once, before it is first read or
  // as it lands; at the work's commit it takes the table's place. Until then the table's readers on other
  // workstations read the rows it had, without waiting. `made` tells whether the table has a twin now;
  // a table that cannot have one (not this user's own, granted to others) is emptied in place.
  Result MakeTwin(PgTable& table, bool& made);
  Result IndexTwin(const std::string& table);  // before this session reads or changes the table
  Result LandTwins();                          // the twins take their tables' places
  Result DropTwin(const std::string& table);   // the table is removed in the work
  void ForgetTwins();                          // the work ended
  void TwinIndexesUnsure();                    // a savepoint rolled back may have taken indexes along

 private:
  PgServer() = default;
  void TakeSettings(const ServerSettings& settings);
  Result Failure(const PGresult* result, const std::string& context);
  Result Execute(const std::string& sql, const std::vector<PgParam>& params, PgResult& result,
                 const std::string& context);

  // The rows a table waits with, in the COPY's binary format.
  struct Held {
    std::string table, name, columns;
    std::string data;
  };
  std::vector<Held> held_;

  struct Unlocking {
    std::string sql;
    std::vector<PgParam> key;
    std::string context;
  };
  std::vector<Unlocking> unlocks_;  // waiting for a statement that can run
  Result SendUnlocks();

  struct Twin {
    std::string name;    // the engine's name of the table
    std::string schema;  // the table's own, as statements name it
    std::int32_t id = 0;
    std::vector<PgIndex> indexes;
    bool indexed = false;            // every index is built
    std::int64_t others_writes = 0;  // other sessions' writes to the table when the twin was made
  };
  std::map<std::string, Twin> twins_;  // by the data table's name
  std::string twin_schema_;            // the work's, empty while it has none
  bool no_twins_ = false;              // the server refused the work a schema

  PGconn* conn_ = nullptr;
  std::uint64_t forks_ = 0;  // the process's forks when it connected: another value is a child's
  ServerSettings settings_;  // what it connected with
  std::string data_folder_;
  std::vector<std::pair<std::string, std::string>> more_folders_;  // (name, canonical host path)
  std::map<std::string, std::string> prepared_;                    // text -> statement name
  std::uint64_t epoch_ = 0;
  std::int64_t writer_ = 0;  // this connection's number in the change marks
};

// The name a path's table has on the server (its file name), empty when it is no server table.
std::string ServerTableName(const std::string& canonical_path);

// The statements that make a table's indexes after its primary key, each with its index's name:
// `indexes` as PgTable::indexes() has them, `table` the table as a statement names it, `base` its own name.
std::vector<std::pair<std::string, std::string>> IndexScript(const std::string& table, const std::string& base,
                                                             const std::vector<PgIndex>& indexes);
// The trigger that counts the writes of table `id` (kMarkFunction) on `table` as a statement names it.
std::string WroteTrigger(const std::string& table, const std::string& base, std::int32_t id);
// A write of this connection that no trigger sees: a table made, replaced, removed or twinned.
Result MarkWrite(PgServer& server, const std::string& name);
// This process's writes to a server table by name: rows written, the table emptied, made or removed.
std::uint64_t PgOwnWrites(const std::string& name);

class PgTable {
 public:
  static Result Open(const std::string& name, bool exclusive, std::shared_ptr<PgTable>& table);
  static Result Create(const std::string& name, const TableDef& def, bool replace);
  static Result Delete(const std::string& name);
  ~PgTable();
  PgTable(const PgTable&) = delete;
  PgTable& operator=(const PgTable&) = delete;

  const std::string& name() const { return name_; }
  const std::string& table() const { return table_; }  // the data table as statements name it
  std::int32_t id() const { return id_; }
  const std::shared_ptr<const Layout>& layout() const { return layout_; }
  const std::vector<PgIndex>& indexes() const { return indexes_; }  // [0] the primary

  // This process's writes to the table, with the server's epoch: rows read before either moved may be stale.
  std::uint64_t version() const;
  void Wrote(std::int64_t added);
  // A row id for a row this process inserts, from a block the table's sequence gave this session; the
  // ids left go at the end of the batching (so that later rows order after it) or in a forked child.
  Result NextRowId(std::int64_t& row_id);
  void DropRowIds();
  Result CountAll(std::uint32_t& count);
  // Whether the table holds no row, where known since the server's epoch last moved: counted, asked,
  // emptied or written to by this process. The range of a table without rows needs no question.
  bool KnownEmpty(bool& empty) const;
  void TakeEmpty(bool empty);
  Result Empty();  // every row removed in one statement, or the table's twin made (PgServer::MakeTwin)
  // Before a statement reads or changes the table: its twin gets its indexes.
  Result Ready() { return PgServer::Get()->IndexTwin(table_); }

 private:
  PgTable() = default;
  Result Load(bool exclusive);

  std::string name_, table_;
  std::int32_t id_ = 0;
  bool locked_ = false;
  bool exclusive_ = false;
  std::shared_ptr<const Layout> layout_;
  std::vector<PgIndex> indexes_;
  std::uint64_t writes_ = 0;
  bool count_valid_ = false;
  std::uint32_t count_ = 0;
  std::uint64_t count_version_ = 0;
  int empty_ = -1;  // 1 without rows, 0 with some, -1 not known
  std::uint64_t empty_epoch_ = 0;
  std::vector<std::int64_t> row_ids_;  // reserved, not yet used, in ascending order
  std::size_t next_row_id_ = 0;
  std::size_t row_id_block_ = 0;
  std::uint64_t row_ids_forks_ = 0;
};

}  // namespace dbengine::detail

namespace dbengine::detail {

// A unit of work on the server: one transaction of the connection, a savepoint as its mark.
Result BeginServerUnit();
Result CommitServerUnit();
void RollbackServerUnit();
Result MarkServerUnit();
Result KeepServerMark();
Result BackToServerMark();

}  // namespace dbengine::detail
