#include "pg_table.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "framework/host_path.h"

namespace dbengine::detail {

namespace {

// Advisory lock keys of the engine: (kLockSpace, table id) for a table's users, (kLockSpace, 0) for the
// workstations' database-wide lock, (kLockSpace, -1) while the catalog changes.
constexpr int kLockSpace = 0x5154;
// (kWriterSpace, writer) while the writer's session lives: its change marks are folded once it ended.
constexpr int kWriterSpace = 0x5156;

// What this process last saw of each server table's change marks, by name (as locally by path).
struct SeenMark {
  bool known = false;
  std::int64_t seen = 0;
  std::uint64_t foreign = 0;
  std::uint64_t own = 0;  // this process's writes
};
std::map<std::string, SeenMark>& SeenMarks() {
  static std::map<std::string, SeenMark> marks;
  return marks;
}

// Every transaction that writes a data table counts one write of its session's writer (0: a session
// outside the engine), so that every workstation sees every other's writes, whichever way they came.
// Once a transaction: each count rewrites the mark's row, and a row rewritten in one transaction again
// and again leaves a chain of versions that each next rewrite walks, so that a unit of n rows cost n²
// (a complete restore minutes). The flag is the transaction's own and goes with a savepoint rolled back.
constexpr const char* kMarkFunction =
    "CREATE OR REPLACE FUNCTION quillar_wrote() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
    "IF current_setting('quillar.wrote_' || TG_ARGV[0], true) = '1' THEN RETURN NULL; END IF; "
    "PERFORM set_config('quillar.wrote_' || TG_ARGV[0], '1', true); "
    "INSERT INTO quillar_marks(name, writer, writes) SELECT name, "
    "coalesce(nullif(current_setting('quillar.writer', true), ''), '0')::bigint, 1 "
    "FROM quillar_tables WHERE id = TG_ARGV[0]::integer "
    "ON CONFLICT (name, writer) DO UPDATE SET writes = quillar_marks.writes + 1; RETURN NULL; END $f$";

// The marks of writers whose session ended go into writer 0's: the sums every other writer sees stay.
constexpr const char* kFoldEndedWriters =
    "WITH gone AS (DELETE FROM quillar_marks m WHERE m.writer <> 0 AND NOT EXISTS (SELECT 1 FROM pg_locks l "
    "WHERE l.locktype = 'advisory' AND l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = "
    "current_database()) AND l.classid = $1::integer::oid AND l.objid::bigint = m.writer AND l.objsubid = 2) "
    "RETURNING name, writes) INSERT INTO quillar_marks(name, writer, writes) SELECT name, 0, sum(writes)::bigint "
    "FROM gone GROUP BY name ON CONFLICT (name, writer) DO UPDATE SET writes = quillar_marks.writes + EXCLUDED.writes";

// The indexes of a table merge no equal keys into one entry: the keys of every index but a unique one end
// in the row id, which is never equal, so that each merge pass looks at a full page in vain; and a unique
// index's equal keys are the versions of a row a transaction rewrites, as a complete restore does with
// every row of a table it empties and fills, where the passes cost a page of comparisons a row.
// The btree indexes of table $1 that still merge and that this session may change.
constexpr const char* kMergingIndexes =
    "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am a ON a.oid = c.relam "
    "WHERE i.indrelid = $1::regclass AND a.amname = 'btree' AND pg_has_role(c.relowner, 'USAGE') "
    "AND NOT coalesce(c.reloptions @> '{deduplicate_items=off}', false) ORDER BY c.relname";

std::unique_ptr<PgServer>& Instance() {
  static std::unique_ptr<PgServer> server;
  return server;
}

std::uint64_t BigEndian(const char* data, int length) {
  std::uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

const char* ServerType(FieldType type) {
  switch (type) {
    case FieldType::alpha:
    case FieldType::memo:
    case FieldType::blob:
      return "bytea";
    case FieldType::float64:
      return "double precision";
    case FieldType::int16:
    case FieldType::logical:
      return "smallint";
    case FieldType::uint32:
      return "bigint";
    default:
      return "integer";
  }
}

std::string Column(std::uint16_t field) { return "f" + std::to_string(field); }

std::string ColumnList(const std::vector<std::uint16_t>& fields, const char* each) {
  std::string list;
  for (std::uint16_t field : fields) list += (list.empty() ? "" : ", ") + Column(field) + each;
  return list;
}

std::string NumberList(const std::vector<std::uint16_t>& fields) {
  std::string list;
  for (std::uint16_t field : fields) list += (list.empty() ? "" : ",") + std::to_string(field);
  return list;
}

std::vector<std::uint16_t> Numbers(const std::string& list) {
  std::vector<std::uint16_t> fields;
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) fields.push_back(static_cast<std::uint16_t>(std::stoi(item)));
  return fields;
}

PgParam PgBytes(const std::string& bytes) {
  PgParam param;
  param.null = false;
  param.binary = true;
  param.bytes = bytes;
  return param;
}

// A change of the catalog as one transaction (or a savepoint inside a unit's), the catalog's lock held.
class CatalogChange {
 public:
  explicit CatalogChange(PgServer& server) : server_(server), nested_(server.InTransaction()) {
    result_ = server_.Run(nested_ ? "SAVEPOINT catalog" : "BEGIN", "Katalog");
    PgResult ignored;
    if (!result_)
      result_ =
          server_.Run("SELECT pg_advisory_xact_lock($1, -1)", {PgText(std::to_string(kLockSpace))}, ignored, "Katalog");
  }
  ~CatalogChange() {
    if (!done_) server_.Run(nested_ ? "ROLLBACK TO SAVEPOINT catalog" : "ROLLBACK", "Katalog");
  }
  Result result() const { return result_; }
  Result Commit() {
    done_ = true;
    return server_.Run(nested_ ? "RELEASE SAVEPOINT catalog" : "COMMIT", "Katalog");
  }

 private:
  PgServer& server_;
  bool nested_;
  bool done_ = false;
  Result result_ = code::ok;
};

// The table's catalog id, 0 when there is none.
Result FindTable(PgServer& server, const std::string& name, std::int32_t& id) {
  id = 0;
  PgResult found;
  if (Result r = server.Run("SELECT id FROM quillar_tables WHERE name = $1", {PgText(name)}, found, name)) return r;
  if (found.rows()) id = static_cast<std::int32_t>(found.Integer(0, 0));
  return code::ok;
}

bool OpenInProcess(PgServer& server, const std::string& name) {
  auto it = server.tables.find(name);
  return it != server.tables.end() && !it->second.expired();
}

// Removes a table nobody uses: no table of this process, no other session holding its lock.
Result DropUnused(PgServer& server, const std::string& name, std::int32_t id) {
  if (OpenInProcess(server, name)) return Fail(code::sharing_violation, name);
  PgResult taken;
  const std::vector<PgParam> key = {PgText(std::to_string(kLockSpace)), PgText(std::to_string(id))};
  if (Result r = server.Run("SELECT pg_try_advisory_xact_lock($1, $2)", key, taken, name)) return r;
  if (!taken.rows() || !taken.Integer(0, 0)) return Fail(code::sharing_violation, name);
  const std::string table = "t" + std::to_string(id);
  if (Result r = server.DropTwin(table)) return r;
  if (Result r = server.Run("DROP TABLE IF EXISTS " + table, name)) return r;
  PgResult ignored;
  return server.Run("DELETE FROM quillar_tables WHERE id = $1", {PgText(std::to_string(id))}, ignored, name);
}

}  // namespace

PgParam PgText(std::string text) {
  PgParam param;
  param.null = false;
  param.bytes = std::move(text);
  return param;
}

Result MarkWrite(PgServer& server, const std::string& name) {
  ++SeenMarks()[name].own;
  PgResult ignored;
  return server.Run(
      "INSERT INTO quillar_marks(name, writer, writes) VALUES($1, $2, 1) "
      "ON CONFLICT (name, writer) DO UPDATE SET writes = quillar_marks.writes + 1",
      {PgText(name), PgText(std::to_string(server.writer()))}, ignored, name);
}

std::vector<std::pair<std::string, std::string>> IndexScript(const std::string& table, const std::string& base,
                                                             const std::vector<PgIndex>& indexes) {
  // Every index orders by its fields, blanks first as locally, then by row; a unique one also keeps
  // its fields unique. None merges equal keys (kMergingIndexes says why). The primary's fields have
  // an index only where it has any: the row id's primary key serves the rest.
  std::vector<std::pair<std::string, std::string>> script;
  for (std::size_t seq = 0; seq < indexes.size(); ++seq) {
    const std::vector<std::uint16_t>& fields = indexes[seq].fields;
    if (seq == 0 && fields.empty()) continue;
    const std::string index = base + "_" + std::to_string(seq);
    script.emplace_back(index, "CREATE INDEX " + index + " ON " + table + "(" + ColumnList(fields, " NULLS FIRST") +
                                   (fields.empty() ? "rid" : ", rid") + ") WITH (deduplicate_items = off)");
    if (indexes[seq].unique && !fields.empty())
      script.emplace_back(index + "u", "CREATE UNIQUE INDEX " + index + "u ON " + table + "(" + ColumnList(fields, "") +
                                           ") WITH (deduplicate_items = off)");
  }
  return script;
}

std::string WroteTrigger(const std::string& table, const std::string& base, std::int32_t id) {
  return "CREATE TRIGGER " + base + "_wrote AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + table +
         " FOR EACH STATEMENT EXECUTE FUNCTION quillar_wrote('" + std::to_string(id) + "')";
}

PgParam PgValue(const FieldDesc& field, const Record::Value& value) {
  if (value.blank) return {};
  switch (field.type) {
    case FieldType::alpha:
    case FieldType::memo:
    case FieldType::blob:
      return PgBytes(value.bytes);
    case FieldType::float64: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", value.real);
      return PgText(text);
    }
    default:
      return PgText(std::to_string(value.number));
  }
}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
  if (this != &other) {
    PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

namespace {

// Only the widths of a boolean, smallint, integer and bigint; a value of any other is no number of ours.
std::int64_t IntegerOf(const PGresult* result, int row, int column) {
  const int length = PQgetlength(result, row, column);
  if (length != 1 && length != 2 && length != 4 && length != 8) return 0;
  const std::uint64_t raw = BigEndian(PQgetvalue(result, row, column), length);
  if (length == 1) return raw != 0;  // a boolean
  const int shift = 64 - 8 * length;
  return static_cast<std::int64_t>(raw << shift) >> shift;
}

// The bytes of a binary value of the field's type on the server (its column's type); -1 for texts and BLOBs.
int ServerWidth(FieldType type) {
  switch (type) {
    case FieldType::alpha:
    case FieldType::memo:
    case FieldType::blob:
      return -1;
    case FieldType::float64:
    case FieldType::uint32:
      return 8;
    case FieldType::int16:
    case FieldType::logical:
      return 2;
    default:
      return 4;
  }
}

Result CheckWidth(const PGresult* result, int row, int column, int width, const std::string& table) {
  if (PQgetisnull(result, row, column)) return code::ok;
  const int length = PQgetlength(result, row, column);
  if (width < 0 || length == width) return code::ok;
  return Fail(code::corrupt_table, table + ": Spalte " + std::to_string(column) + " einer Zeile hat " +
                                       std::to_string(length) + " Bytes statt " + std::to_string(width));
}

void ReadValue(const PGresult* result, int row, int column, const FieldDesc& field, Record::Value& value) {
  value.blob_open = false;
  value.blob_writable = false;
  if (PQgetisnull(result, row, column)) {
    value.blank = true;
    value.number = 0;
    value.real = 0;
    value.bytes.clear();
    return;
  }
  value.blank = false;
  const char* data = PQgetvalue(result, row, column);
  const int length = PQgetlength(result, row, column);
  switch (field.type) {
    case FieldType::alpha:
    case FieldType::memo:
    case FieldType::blob:
      value.bytes.assign(data, static_cast<std::size_t>(length));
      break;
    case FieldType::float64: {
      const std::uint64_t raw = BigEndian(data, length);
      std::memcpy(&value.real, &raw, sizeof value.real);
      break;
    }
    default:
      value.number = IntegerOf(result, row, column);
  }
}

}  // namespace

std::int64_t PgResult::Integer(int row, int column) const { return IntegerOf(result_, row, column); }

namespace {

// Raised in every child a fork makes: a cheap test, where asking for the process id is a system call.
std::atomic<std::uint64_t> g_forks{0};
[[maybe_unused]] const bool kForksCounted = [] {
  ::pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1, std::memory_order_relaxed); });
  return true;
}();

}  // namespace

PgServer* PgServer::Get() {
  std::unique_ptr<PgServer>& server = Instance();
  if (server && server->forks_ != g_forks.load(std::memory_order_relaxed)) {
    // The parent's connection is left to the parent: a word on it (even its end) would reach the
    // parent's session. A child that cannot connect keeps a server that fails every statement rather
    // than writing local files nobody else sees.
    const ServerSettings settings = server->settings_;
    server->conn_ = nullptr;
    if (Connect(settings) != code::ok) {
      server.reset(new PgServer);
      server->TakeSettings(settings);
    }
  }
  return server.get();
}

Result PgServer::Connect(const ServerSettings& settings) {
  Disconnect();
  if (settings.database.empty() || settings.data_folder.empty()) return Fail(code::invalid_parameter, "Server");
  // Only what the settings name; the password comes from libpq's password file or environment.
  const char* keys[] = {"host", "port", "dbname", "user", "application_name", "client_encoding", nullptr};
  const char* values[] = {settings.host.c_str(),
                          settings.port.c_str(),
                          settings.database.c_str(),
                          settings.user.c_str(),
                          "quillar",
                          "UTF8",
                          nullptr};
  std::unique_ptr<PgServer> server(new PgServer);
  server->conn_ = PQconnectdbParams(keys, values, 0);
  if (!server->conn_ || PQstatus(server->conn_) != CONNECTION_OK) {
    const std::string why = server->conn_ ? PQerrorMessage(server->conn_) : "";
    return Fail(code::file_error, "Server " + settings.database + ": " + why);
  }
  PQsetNoticeProcessor(
      server->conn_, [](void*, const char*) {}, nullptr);  // "already exists, skipping"
  server->TakeSettings(settings);
  // Every read of the engine's cursors follows an index, a few rows at a time: reading a whole range and
  // sorting it instead is never cheaper, however few rows the server guesses a condition leaves (as it
  // does for a plan made for any values).
  if (Result r = server->Run("SET enable_sort = off", "Server")) return r;
  // The catalog of the engine's tables, made once by whichever workstation comes first.
  {
    CatalogChange change(*server);
    if (Result r = change.result()) return r;
    const char* catalog[] = {
        "CREATE TABLE IF NOT EXISTS quillar_tables(id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
        "name text NOT NULL UNIQUE)",
        "CREATE TABLE IF NOT EXISTS quillar_fields(table_id integer NOT NULL REFERENCES quillar_tables ON DELETE "
        "CASCADE, number integer NOT NULL, name bytea NOT NULL, type integer NOT NULL, width integer NOT NULL, "
        "PRIMARY KEY(table_id, number))",
        "CREATE TABLE IF NOT EXISTS quillar_indexes(table_id integer NOT NULL REFERENCES quillar_tables ON DELETE "
        "CASCADE, seq integer NOT NULL, name bytea NOT NULL, fields text NOT NULL, uniq boolean NOT NULL, "
        "PRIMARY KEY(table_id, seq))",
        "CREATE TABLE IF NOT EXISTS quillar_marks(name text NOT NULL, writer bigint NOT NULL, writes bigint NOT NULL, "
        "PRIMARY KEY(name, writer))",
        "CREATE SEQUENCE IF NOT EXISTS quillar_writers AS integer",
        kMarkFunction};
    for (const char* sql : catalog)
      if (Result r = server->Run(sql, "Katalog")) return r;
    PgResult writer, ignored;
    if (Result r = server->Run("SELECT nextval('quillar_writers')", {}, writer, "Katalog")) return r;
    server->writer_ = writer.Integer(0, 0);
    const std::string number = std::to_string(server->writer_);
    if (Result r = server->Run("SELECT pg_advisory_lock($1, $2)",
                               {PgText(std::to_string(kWriterSpace)), PgText(number)}, ignored, "Katalog"))
      return r;
    if (Result r = server->Run("SELECT set_config('quillar.writer', $1, false)", {PgText(number)}, ignored, "Katalog"))
      return r;
    if (Result r = server->Run(kFoldEndedWriters, {PgText(std::to_string(kWriterSpace))}, ignored, "Katalog")) return r;
    if (Result r = change.Commit()) return r;
  }
  Instance() = std::move(server);
  return code::ok;
}

void PgServer::TakeSettings(const ServerSettings& settings) {
  forks_ = g_forks.load(std::memory_order_relaxed);
  settings_ = settings;
  data_folder_ = std::filesystem::weakly_canonical(settings.data_folder).string();
  for (const auto& [name, folder] : settings.more_folders)
    more_folders_.emplace_back(name, std::filesystem::weakly_canonical(folder).string());
}

void PgServer::Disconnect() { Instance().reset(); }

PgServer::~PgServer() {
  if (conn_) PQfinish(conn_);
}

bool PgServer::InTransaction() const { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

bool PgServer::TransactionFailed() const { return PQtransactionStatus(conn_) == PQTRANS_INERROR; }

Result PgServer::ForeignWrites(const std::string& name, std::uint64_t& count) {
  PgResult found;
  if (Result r = Run("SELECT (SELECT coalesce(sum(writes), 0) FROM quillar_marks WHERE name = $1 AND writer <> $2)"
                     "::bigint, EXISTS(SELECT 1 FROM quillar_tables WHERE name = $1)",
                     {PgText(name), PgText(std::to_string(writer_))}, found, name))
    return r;
  if (!found.Integer(0, 1)) return Fail(code::table_not_found, name);
  const std::int64_t others = found.Integer(0, 0);
  SeenMark& mark = SeenMarks()[name];
  if (mark.known && others != mark.seen) ++mark.foreign;
  mark.known = true;
  mark.seen = others;
  count = mark.foreign;
  return code::ok;
}

Result PgServer::Failure(const PGresult* result, const std::string& context) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string sqlstate = state ? state : "";
  const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  if (unit_open)
    unit_failed = true;
  else if (work_open)
    work_failed = true;
  Result code = code::file_error;
  if (sqlstate == "23505")
    code = code::key_violation;
  else if (sqlstate == "42P01")
    code = code::table_not_found;
  else if (sqlstate == "55P03" || sqlstate == "40001" || sqlstate == "40P01")
    code = code::locked;
  else if (sqlstate.rfind("22", 0) == 0 || sqlstate.rfind("23", 0) == 0)
    code = code::invalid_parameter;
  return Fail(code, context + ": " + message, state ? static_cast<std::int32_t>(std::strtol(state, nullptr, 36)) : 0);
}

Result PgServer::Run(const std::string& sql, const std::vector<PgParam>& params, PgResult& result,
                     const std::string& context) {
  if (!held_.empty())
    if (Result r = SendHeld()) return r;
  if (Result r = Execute(sql, params, result, context)) return r;
  return SendUnlocks();
}

Result PgServer::Unlock(const std::string& sql, std::vector<PgParam> key, const std::string& context) {
  unlocks_.push_back({sql, std::move(key), context});
  return SendUnlocks();
}

Result PgServer::SendUnlocks() {
  if (unlocks_.empty() || !held_.empty() || TransactionFailed()) return code::ok;
  std::vector<Unlocking> unlocks = std::move(unlocks_);
  unlocks_.clear();
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    PgResult ignored;
    const Result r = Execute(unlocks[i].sql, unlocks[i].key, ignored, unlocks[i].context);
    if (!r) continue;
    // Inside a transaction the failure is its work's, and the locks go after its rollback. Else the
    // session lost its connection, and the server gave its locks up with it.
    if (TransactionFailed()) unlocks_.assign(unlocks.begin() + static_cast<std::ptrdiff_t>(i), unlocks.end());
    return TransactionFailed() ? r : code::ok;
  }
  return code::ok;
}

namespace {

std::function<void(const std::string&, const std::vector<std::string>&)>& StatementHook() {
  static std::function<void(const std::string&, const std::vector<std::string>&)> hook;
  return hook;
}

std::string Literal(const PgParam& param) {
  if (param.null) return "NULL";
  if (!param.binary) return "'" + param.bytes + "'";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "'\\x";
  for (unsigned char c : param.bytes) text += {kDigits[c >> 4], kDigits[c & 15]};
  return text + "'";
}

}  // namespace

Result PgServer::Execute(const std::string& sql, const std::vector<PgParam>& params, PgResult& result,
                         const std::string& context) {
  if (StatementHook()) {
    std::vector<std::string> literals;
    for (const PgParam& param : params) literals.push_back(Literal(param));
    StatementHook()(sql, literals);
  }
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    const std::string name = "s" + std::to_string(prepared_.size() + 1);
    PgResult made(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return Failure(made.get(), context);
    it = prepared_.emplace(sql, name).first;
  }
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size()), formats(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    values[i] = params[i].null ? nullptr : params[i].bytes.data();
    lengths[i] = static_cast<int>(params[i].bytes.size());
    formats[i] = params[i].binary ? 1 : 0;
  }
  result = PgResult(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()), values.data(),
                                   lengths.data(), formats.data(), 1));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return Failure(result.get(), context);
  return code::ok;
}

Result PgServer::Run(const std::string& sql, const std::string& context) {
  if (!held_.empty())
    if (Result r = SendHeld()) return r;
  PgResult result(PQexec(conn_, sql.c_str()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return Failure(result.get(), context);
  return SendUnlocks();  // a rollback may have ended the failed transaction they waited for
}

namespace {

void PutBig(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A number in the width of its column, as the server would take it from text: a value outside fails.
bool PutNumber(std::string& out, FieldType type, std::int64_t value) {
  switch (type) {
    case FieldType::int16:
    case FieldType::logical:
      if (value < INT16_MIN || value > INT16_MAX) return false;
      PutBig(out, 2, 4);
      PutBig(out, static_cast<std::uint64_t>(value), 2);
      return true;
    case FieldType::uint32:
      PutBig(out, 8, 4);
      PutBig(out, static_cast<std::uint64_t>(value), 8);
      return true;
    default:
      if (value < INT32_MIN || value > INT32_MAX) return false;
      PutBig(out, 4, 4);
      PutBig(out, static_cast<std::uint64_t>(value), 4);
      return true;
  }
}

// The COPY's binary format: its signature, no flags, no extension; a row its field count, then each
// field's length (-1 for null) and bytes; the end a count of -1.
constexpr char kCopySignature[] = "PGCOPY\n\377\r\n";
constexpr std::size_t kHeldBytes = 4u << 20;  // rows of one table sent on their own at this size

}  // namespace

Result PgServer::Hold(PgTable& table, const Record& record, std::int64_t& row_id) {
  const Layout& layout = *table.layout();
  std::string row;
  PutBig(row, layout.fields.size() + 1, 2);
  PutBig(row, 8, 4);
  const std::size_t id_at = row.size();
  PutBig(row, 0, 8);
  for (const FieldDesc& field : layout.fields) {
    const Record::Value& value = record.value(field.number);
    if (value.blank) {
      PutBig(row, 0xFFFFFFFFu, 4);
      continue;
    }
    switch (field.type) {
      case FieldType::alpha:
      case FieldType::memo:
      case FieldType::blob:
        PutBig(row, value.bytes.size(), 4);
        row += value.bytes;
        break;
      case FieldType::float64: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value.real, sizeof bits);
        PutBig(row, 8, 4);
        PutBig(row, bits, 8);
        break;
      }
      default:
        if (!PutNumber(row, field.type, value.number))
          return Fail(code::invalid_parameter, table.name() + ": " + field.name);
    }
  }
  if (Result r = table.NextRowId(row_id)) return r;
  std::string id;
  PutBig(id, static_cast<std::uint64_t>(row_id), 8);
  row.replace(id_at, 8, id);
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.table == table.table(); });
  if (held == held_.end()) {
    Held made;
    made.table = table.table();
    made.name = table.name();
    made.columns = "rid";
    for (const FieldDesc& field : layout.fields) made.columns += ",f" + std::to_string(field.number);
    made.data.assign(kCopySignature, sizeof kCopySignature);  // with its closing zero, as the format has it
    PutBig(made.data, 0, 4);
    PutBig(made.data, 0, 4);
    held_.push_back(std::move(made));
    held = held_.end() - 1;
  }
  held->data += row;
  if (held->data.size() >= kHeldBytes) return SendHeld();
  return code::ok;
}

Result PgServer::SendHeld() {
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (Held& rows : held) {
    PutBig(rows.data, 0xFFFF, 2);
    PgResult started(
        PQexec(conn_, ("COPY " + rows.table + "(" + rows.columns + ") FROM STDIN (FORMAT binary)").c_str()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) return Failure(started.get(), rows.name);
    const bool sent = PQputCopyData(conn_, rows.data.data(), static_cast<int>(rows.data.size())) == 1;
    PQputCopyEnd(conn_, sent ? nullptr : "abgebrochen");
    PgResult ended(PQgetResult(conn_));
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
    if (!sent || PQresultStatus(ended.get()) != PGRES_COMMAND_OK) return Failure(ended.get(), rows.name);
  }
  return code::ok;
}

void PgServer::DropHeld() { held_.clear(); }

Result PgServer::ReserveRowIds(const std::string& table, std::size_t count, std::vector<std::int64_t>& ids) {
  PgResult reserved;
  // The table's sequence looked up once, not once a row (which cost seven times the numbers themselves).
  if (Result r = Execute("WITH s AS MATERIALIZED (SELECT pg_get_serial_sequence($1, 'rid')::regclass AS id) "
                         "SELECT nextval(s.id) FROM s, generate_series(1, $2::integer)",
                         {PgText(table), PgText(std::to_string(count))}, reserved, table))
    return r;
  ids.resize(static_cast<std::size_t>(reserved.rows()));
  for (int row = 0; row < reserved.rows(); ++row) ids[static_cast<std::size_t>(row)] = reserved.Integer(row, 0);
  return code::ok;
}

}  // namespace dbengine::detail

namespace dbengine {

void SetServerStatementHook(
    std::function<void(const std::string& sql, const std::vector<std::string>& literals)> hook) {
  detail::StatementHook() = std::move(hook);
}

}  // namespace dbengine

namespace dbengine::detail {

std::string ServerTableName(const std::string& canonical_path) {
  PgServer* server = PgServer::Get();
  if (!server) return {};
  const std::filesystem::path path(canonical_path);
  // Only the tables live on the server; the folder's other files (the filter pool, the lock file) stay
  // files of the workstation.
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension != ".DB") return {};
  const std::string parent = path.parent_path().string();
  if (parent == server->data_folder()) return path.filename().string();
  for (const auto& [name, folder] : server->more_folders())
    if (parent == folder) return name + "/" + path.filename().string();
  return {};
}

Result PgTable::Open(const std::string& name, bool exclusive, std::shared_ptr<PgTable>& table) {
  PgServer& server = *PgServer::Get();
  auto it = server.tables.find(name);
  if (it != server.tables.end())
    if (std::shared_ptr<PgTable> open = it->second.lock()) {
      if (exclusive || open->exclusive_) return Fail(code::sharing_violation, name);
      table = std::move(open);
      return code::ok;
    }
  std::shared_ptr<PgTable> made(new PgTable);
  made->name_ = name;
  if (Result r = made->Load(exclusive)) return r;
  server.tables[name] = made;
  table = std::move(made);
  return code::ok;
}

Result PgTable::Load(bool exclusive) {
  PgServer& server = *PgServer::Get();
  // The table's id with its lock, one question: its users hold the lock shared, an exclusive user
  // alone; a session's lock ends with it.
  PgResult found;
  const std::string take = std::string("SELECT id, ") +
                           (exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared") +
                           "($1, id) FROM quillar_tables WHERE name = $2";
  if (Result r = server.Run(take, {PgText(std::to_string(kLockSpace)), PgText(name_)}, found, name_)) return r;
  if (!found.rows()) return Fail(code::table_not_found, name_);
  id_ = static_cast<std::int32_t>(found.Integer(0, 0));
  table_ = "t" + std::to_string(id_);
  if (!found.Integer(0, 1)) return Fail(code::sharing_violation, name_);
  locked_ = true;
  exclusive_ = exclusive;
  // A table's layout is that of its id for good: a table made anew has another.
  if (auto known = server.layouts.find(name_); known != server.layouts.end() && known->second.id == id_) {
    layout_ = known->second.layout;
    indexes_ = known->second.indexes;
    return code::ok;
  }

  PgResult fields, indexes;
  const std::vector<PgParam> id = {PgText(std::to_string(id_))};
  if (Result r = server.Run("SELECT number, name, type, width FROM quillar_fields WHERE table_id = $1 ORDER BY number",
                            id, fields, name_))
    return r;
  if (Result r = server.Run("SELECT seq, name, fields, uniq FROM quillar_indexes WHERE table_id = $1 ORDER BY seq", id,
                            indexes, name_))
    return r;
  auto layout = std::make_shared<Layout>();
  for (int row = 0; row < fields.rows(); ++row) {
    FieldDesc field;
    field.number = static_cast<std::uint16_t>(fields.Integer(row, 0));
    field.name.assign(PQgetvalue(fields.get(), row, 1), PQgetlength(fields.get(), row, 1));
    field.type = static_cast<FieldType>(fields.Integer(row, 2));
    field.width = static_cast<std::uint16_t>(fields.Integer(row, 3));
    layout->fields.push_back(field);
  }
  for (int row = 0; row < indexes.rows(); ++row) {
    PgIndex index;
    index.name.assign(PQgetvalue(indexes.get(), row, 1), PQgetlength(indexes.get(), row, 1));
    index.fields = Numbers(std::string(PQgetvalue(indexes.get(), row, 2), PQgetlength(indexes.get(), row, 2)));
    index.unique = indexes.Integer(row, 3) != 0;
    indexes_.push_back(index);
  }
  if (layout->fields.empty() || indexes_.empty()) return Fail(code::corrupt_table, name_);
  layout_ = std::move(layout);
  server.layouts[name_] = {id_, layout_, indexes_};
  return code::ok;
}

PgTable::~PgTable() {
  PgServer* server = PgServer::Get();
  if (!server) return;
  if (locked_) {
    // A failure here is the work's: it fails its transaction, which its commit answers.
    const std::string release =
        exclusive_ ? "SELECT pg_advisory_unlock($1, $2)" : "SELECT pg_advisory_unlock_shared($1, $2)";
    server->Unlock(release, {PgText(std::to_string(kLockSpace)), PgText(std::to_string(id_))}, name_);
  }
  auto it = server->tables.find(name_);
  if (it != server->tables.end() && it->second.expired()) server->tables.erase(it);
}

std::uint64_t PgOwnWrites(const std::string& name) { return SeenMarks()[name].own; }

std::uint64_t PgTable::version() const { return writes_ + (PgServer::Get()->epoch() << 32); }

void PgTable::Wrote(std::int64_t added) {
  ++writes_;
  ++SeenMarks()[name_].own;
  if (added > 0)
    TakeEmpty(false);
  else if (added < 0)
    empty_ = -1;
  if (count_valid_) {
    count_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(count_) + added);
    count_version_ = version();
  }
}

void PgTable::DropRowIds() {
  row_ids_.clear();
  next_row_id_ = 0;
  row_id_block_ = 0;
}

Result PgTable::NextRowId(std::int64_t& row_id) {
  if (row_ids_forks_ != g_forks.load(std::memory_order_relaxed)) DropRowIds();
  if (next_row_id_ == row_ids_.size()) {
    row_ids_forks_ = g_forks.load(std::memory_order_relaxed);
    row_id_block_ = std::min<std::size_t>(row_id_block_ ? row_id_block_ * 4 : 64, 4096);
    if (Result r = PgServer::Get()->ReserveRowIds(table_, row_id_block_, row_ids_)) return r;
    next_row_id_ = 0;
    if (row_ids_.empty()) return Fail(code::file_error, name_);
  }
  row_id = row_ids_[next_row_id_++];
  return code::ok;
}

Result PgTable::Empty() {
  PgServer& server = *PgServer::Get();
  bool twinned = false;
  if (Result r = server.MakeTwin(*this, twinned)) return r;
  if (!twinned) {
    // A table emptied is refilled in the same transaction (a complete restore): its indexes of older
    // tables stop merging equal keys first. Only those this session may change; the setting takes the
    // index's lock that only other changes of it wait for, never a reader or writer.
    PgResult merging;
    if (Result r = server.Run(kMergingIndexes, {PgText(table_)}, merging, name_)) return r;
    for (int row = 0; row < merging.rows(); ++row) {
      const std::string index(PQgetvalue(merging.get(), row, 0), PQgetlength(merging.get(), row, 0));
      if (Result r = server.Run("ALTER INDEX " + index + " SET (deduplicate_items = off)", name_)) return r;
    }
    if (Result r = server.Run("DELETE FROM " + table_, name_)) return r;
  }
  ++writes_;
  ++SeenMarks()[name_].own;
  count_ = 0;
  count_valid_ = true;
  count_version_ = version();
  return code::ok;
}

bool PgTable::KnownEmpty(bool& empty) const {
  if (count_valid_ && count_version_ == version()) {
    empty = count_ == 0;
    return true;
  }
  if (empty_ < 0 || empty_epoch_ != PgServer::Get()->epoch()) return false;
  empty = empty_ == 1;
  return true;
}

void PgTable::TakeEmpty(bool empty) {
  empty_ = empty ? 1 : 0;
  empty_epoch_ = PgServer::Get()->epoch();
}

Result PgTable::CountAll(std::uint32_t& count) {
  if (!count_valid_ || count_version_ != version()) {
    PgResult counted;
    if (Result r = PgServer::Get()->Run("SELECT count(*) FROM " + table_, {}, counted, name_)) return r;
    count_ = static_cast<std::uint32_t>(counted.Integer(0, 0));
    count_valid_ = true;
    count_version_ = version();
  }
  count = count_;
  return code::ok;
}

namespace {

// A new table's rows of a catalog table (its id first, then each row's values) in one statement: a
// table of many fields costs one round trip, not one a field.
Result InsertCatalogRows(PgServer& server, const std::string& catalog, const PgParam& table_id,
                         const std::vector<std::vector<PgParam>>& rows, const std::string& name) {
  if (rows.empty()) return code::ok;
  std::string sql = "INSERT INTO " + catalog + " VALUES";
  std::vector<PgParam> values = {table_id};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    sql += row ? ", ($1" : "($1";
    for (const PgParam& value : rows[row]) {
      values.push_back(value);
      sql += ", $" + std::to_string(values.size());
    }
    sql += ")";
  }
  PgResult ignored;
  return server.Run(sql, values, ignored, name);
}

}  // namespace

Result PgTable::Create(const std::string& name, const TableDef& def, bool replace) {
  PgServer& server = *PgServer::Get();
  CatalogChange change(server);
  if (Result r = change.result()) return r;
  std::int32_t id = 0;
  if (Result r = FindTable(server, name, id)) return r;
  if (id) {
    if (!replace) return Fail(code::file_error, name + " besteht bereits");
    if (Result r = DropUnused(server, name, id)) return r;
  }
  PgResult made;
  if (Result r = server.Run("INSERT INTO quillar_tables(name) VALUES($1) RETURNING id", {PgText(name)}, made, name))
    return r;
  id = static_cast<std::int32_t>(made.Integer(0, 0));
  const std::string table = "t" + std::to_string(id);
  std::string columns = "rid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY WITH (deduplicate_items = off)";
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    columns += ", " + Column(static_cast<std::uint16_t>(i + 1)) + " " + ServerType(def.fields[i].type);
  std::vector<std::string> script = {"CREATE TABLE " + table + "(" + columns + ")"};
  std::vector<PgIndex> indexes = {{"", def.key, !def.key.empty()}};
  for (const IndexDesc& index : def.indexes) indexes.push_back({index.name, index.fields, index.unique});
  for (auto& [index, sql] : IndexScript(table, table, indexes)) script.push_back(std::move(sql));
  script.push_back(WroteTrigger(table, table, id));
  for (const std::string& sql : script)
    if (Result r = server.Run(sql, name)) return r;
  if (Result r = MarkWrite(server, name)) return r;
  const PgParam table_id = PgText(std::to_string(id));
  std::vector<std::vector<PgParam>> fields;
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const FieldDesc& field = def.fields[i];
    fields.push_back({PgText(std::to_string(i + 1)), PgBytes(field.name),
                      PgText(std::to_string(static_cast<int>(field.type))),
                      PgText(std::to_string(field.type == FieldType::alpha ? field.width : 0))});
  }
  if (Result r = InsertCatalogRows(server, "quillar_fields", table_id, fields, name)) return r;
  std::vector<std::vector<PgParam>> described = {
      {PgText("0"), PgBytes(""), PgText(NumberList(def.key)), PgText(def.key.empty() ? "false" : "true")}};
  for (std::size_t i = 0; i < def.indexes.size(); ++i)
    described.push_back({PgText(std::to_string(i + 1)), PgBytes(def.indexes[i].name),
                         PgText(NumberList(def.indexes[i].fields)), PgText(def.indexes[i].unique ? "true" : "false")});
  if (Result r = InsertCatalogRows(server, "quillar_indexes", table_id, described, name)) return r;
  return change.Commit();
}

Result PgTable::Delete(const std::string& name) {
  PgServer& server = *PgServer::Get();
  CatalogChange change(server);
  if (Result r = change.result()) return r;
  std::int32_t id = 0;
  if (Result r = FindTable(server, name, id)) return r;
  if (!id) return Fail(code::table_not_found, name);
  if (Result r = DropUnused(server, name, id)) return r;
  if (Result r = MarkWrite(server, name)) return r;
  return change.Commit();
}

}  // namespace dbengine::detail

namespace dbengine {

Result ReadServerRow(const pg_result* answer, int row, const std::shared_ptr<const Layout>& layout, Record& record,
                     const std::string& table) {
  if (!answer || !layout || row < 0 || row >= PQntuples(answer) ||
      PQnfields(answer) != static_cast<int>(layout->fields.size()) + 1)
    return Fail(code::corrupt_table, table + ": Antwort ohne die Spalten der Tabelle");
  // The row id is a bigint that is never null; a row of other widths is not taken in part.
  if (PQgetisnull(answer, row, 0)) return Fail(code::corrupt_table, table + ": Zeile ohne Nummer");
  if (Result r = detail::CheckWidth(answer, row, 0, 8, table)) return r;
  for (std::size_t i = 0; i < layout->fields.size(); ++i)
    if (Result r = detail::CheckWidth(answer, row, static_cast<int>(i + 1), detail::ServerWidth(layout->fields[i].type),
                                      table))
      return r;
  // Into the record's own values where it holds the layout's: a walk's rows reuse its buffers.
  if (record.FieldCount() != layout->fields.size() || &record.layout() != layout.get()) record = Record(layout);
  record.row_id = detail::IntegerOf(answer, row, 0);
  for (std::uint16_t field = 1; field <= record.FieldCount(); ++field)
    detail::ReadValue(answer, row, field, layout->fields[field - 1], record.value(field));
  return code::ok;
}

}  // namespace dbengine
