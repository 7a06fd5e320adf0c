// The server back end's cursor against plain libpq doing the same work on the same server table (the same
// prepared statements' kind, the same binary rows decoded into the same values): walks of 10,000, 100,000 and
// 1,000,000 rows forward and backward ("walk_10k" ...), then on a table of 15,000 rows key searches, range counts
// and inserts, seeks (a key and the screenful after it), keystrokes (the first screenful of the names under a
// typed prefix) with the plan the server makes for the values at hand and with the one it makes for any
// values, and a stretch of rows changed or removed one after another as a walk reaches them. Each pair runs
// five times, the sides taking turns at going first, and prints the medians as "ms <name>_cursor", "ms
// <name>_plain" and "ratio <name> <cursor / plain>"; then the practice's two goals, a keystroke search on
// 15,000 foods ("ms keystroke_search") and the loading of a 500-row protocol ("ms protocol_load"). It starts a
// test server of its own on a Unix socket. (A .cc file, so that the library's source glob leaves it out.)

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/dbengine.h"
#include "dbengine/server.h"

namespace {

constexpr int kRows = 15000;
constexpr int kRuns = 5;
constexpr int kSearches = 500;
constexpr int kCounts = 200;
constexpr int kInserts = 200;
constexpr int kProtocolRows = 500;
constexpr int kScreen = 20;   // the rows of a seek
constexpr int kWrites = 200;  // rows changed or removed in a run

std::string Name(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "N%06d", i);
  return text;
}

// Name alpha 40 (1), Nr int32 (2), Wert float (3), Kunde int32 (4); key (Name, Nr); index Kunde.
dbengine::TableDef Def() {
  using dbengine::FieldType;
  using dbengine::MakeField;
  dbengine::TableDef def;
  def.fields = {MakeField("Name", FieldType::alpha, 40), MakeField("Nr", FieldType::int32),
                MakeField("Wert", FieldType::float64), MakeField("Kunde", FieldType::int32)};
  def.key = {1, 2};
  def.indexes = {{"Kunde", {4}, false}};
  return def;
}

double Ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Pair(const char* name, const std::function<void()>& cursor, const std::function<void()>& plain) {
  std::vector<double> a, b;
  for (int run = 0; run < kRuns; ++run) {
    if (run % 2) {
      b.push_back(Ms(plain));
      a.push_back(Ms(cursor));
    } else {
      a.push_back(Ms(cursor));
      b.push_back(Ms(plain));
    }
  }
  std::printf("ms %s_cursor %.2f\nms %s_plain %.2f\nratio %s %.2f\n", name, Median(a), name, Median(b), name,
              Median(a) / Median(b));
}

// A plain connection: prepared statements, binary rows, every value decoded as the cursor does.
struct Plain {
  PGconn* conn = nullptr;
  std::string table;
  ~Plain() { PQfinish(conn); }
  void Prepare(const char* name, const std::string& sql) { PQclear(PQprepare(conn, name, sql.c_str(), 0, nullptr)); }
  PGresult* Exec(const char* name, std::vector<std::string> values) {
    std::vector<const char*> pointers;
    std::vector<int> lengths, formats;
    for (const std::string& value : values) {
      pointers.push_back(value.data());
      lengths.push_back(static_cast<int>(value.size()));
      formats.push_back(0);
    }
    return PQexecPrepared(conn, name, static_cast<int>(values.size()), pointers.data(), lengths.data(), formats.data(),
                          1);
  }
};

// What the cursor does with each row: every field into a value.
long Decode(PGresult* result) {
  long sum = 0;
  std::string text;
  for (int row = 0; row < PQntuples(result); ++row)
    for (int column = 0; column < PQnfields(result); ++column) {
      const char* data = PQgetvalue(result, row, column);
      text.assign(data, PQgetlength(result, row, column));
      sum += static_cast<long>(text.size());
    }
  return sum;
}

// A table of that many rows, filled as a complete restore fills one (its inserts in batches), its
// statistics made; null when it could not be made.
std::unique_ptr<dbengine::Cursor> Filled(const std::string& path, int rows, Plain& plain, std::string& table) {
  std::unique_ptr<dbengine::Cursor> cursor;
  if (dbengine::CreateTable(path, Def(), true) || dbengine::OpenTable(path, "", {}, cursor)) return nullptr;
  std::unique_ptr<dbengine::ServerWork> work;
  if (dbengine::ServerWork::Begin(work)) return nullptr;
  work->BatchInserts();
  dbengine::Record record = cursor->NewRecord();
  for (int i = 0; i < rows; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "W%07d", static_cast<int>(static_cast<long long>(i) * 7919 % rows));
    dbengine::PutText(record, 1, std::string(name) + " Lebensmittel");
    dbengine::PutInt(record, 2, i);
    dbengine::PutDouble(record, 3, i * 0.5);
    dbengine::PutInt(record, 4, i % 30);
    if (cursor->Insert(record)) return nullptr;
  }
  if (work->Commit()) return nullptr;
  const std::string name = std::filesystem::path(path).filename().string();
  PGresult* id = PQexec(plain.conn, ("SELECT id FROM quillar_tables WHERE name = '" + name + "'").c_str());
  table = PQntuples(id) ? std::string("t") + PQgetvalue(id, 0, 0) : std::string();
  PQclear(id);
  if (table.empty()) return nullptr;
  PQclear(PQexec(plain.conn, ("VACUUM ANALYZE " + table).c_str()));
  return cursor;
}

// The walks of a table of each size, forward and backward.
bool Walks(const std::string& folder, Plain& plain) {
  for (const auto& [rows, label] : {std::pair{10000, "10k"}, std::pair{100000, "100k"}, std::pair{1000000, "1m"}}) {
    const std::string path = folder + "/WALK.DB";
    std::string table;
    std::unique_ptr<dbengine::Cursor> cursor = Filled(path, rows, plain, table);
    if (!cursor) {
      std::fprintf(stderr, "the table of %d rows could not be made\n", rows);
      return false;
    }
    const std::string select = "SELECT rid,f1,f2,f3,f4 FROM " + table;
    plain.Prepare(("walk_" + table).c_str(), select + " ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid");
    plain.Prepare(("back_" + table).c_str(), select + " ORDER BY f1 DESC NULLS LAST,f2 DESC NULLS LAST,rid DESC");
    dbengine::Record record = cursor->NewRecord();
    for (bool forward : {true, false}) {
      const std::string name = std::string(forward ? "walk_" : "walk_backward_") + label;
      const std::string statement = (forward ? "walk_" : "back_") + table;
      int seen = 0;
      Pair(
          name.c_str(),
          [&] {
            dbengine::ReleaseReadLocks();
            seen = 0;
            forward ? cursor->SetToBegin() : cursor->SetToEnd();
            while ((forward ? cursor->Next(&record) : cursor->Prior(&record)) == 0) ++seen;
          },
          [&] {
            PGresult* all = plain.Exec(statement.c_str(), {});
            Decode(all);
            PQclear(all);
          });
      if (seen != rows) std::fprintf(stderr, "%s: %d rows of %d\n", name.c_str(), seen, rows);
    }
    cursor.reset();
    dbengine::DeleteTable(path);
  }
  return true;
}

// The first screenful of the names under each prefix of two to six letters of ten names, as typed.
void Keystrokes(const char* name, dbengine::Cursor& cursor, Plain& plain) {
  plain.Prepare("keystroke", "SELECT rid,f1,f2,f3,f4 FROM " + plain.table +
                                 " WHERE f1 >= $1 AND f1 <= $2 ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid LIMIT 20");
  dbengine::Record low = cursor.NewRecord(), high = cursor.NewRecord(), record = cursor.NewRecord();
  auto hex = [](const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "\\x";
    for (unsigned char c : bytes) text += {kDigits[c >> 4], kDigits[c & 15]};
    return text;
  };
  Pair(
      name,
      [&] {
        for (int word = 0; word < 10; ++word)
          for (std::uint16_t letters = 2; letters <= 6; ++letters) {
            dbengine::PutText(low, 1, Name(word * 1371 % kRows));
            dbengine::PutText(high, 1, Name(word * 1371 % kRows));
            cursor.SetRange(low, high, 0, letters, letters);
            for (int i = 0; i < kScreen && cursor.Next(&record) == 0; ++i) {
            }
            dbengine::ReleaseReadLocks();
          }
        cursor.ResetRange();
      },
      [&] {
        for (int word = 0; word < 10; ++word)
          for (std::size_t letters = 2; letters <= 6; ++letters) {
            const std::string prefix = Name(word * 1371 % kRows).substr(0, letters);
            PGresult* rows =
                plain.Exec("keystroke", {hex(prefix), hex(prefix + std::string(40 - prefix.size(), '\xFF'))});
            Decode(rows);
            PQclear(rows);
          }
      });
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_ROOT");
  const std::string folder = std::string(root ? root : "/tmp") + "/data";
  std::filesystem::create_directories(folder);
  const std::string info = folder + "/pg-info";
  if (std::system((std::string(QUILLAR_PG_TEST_SERVER) + " start " + info + " >/dev/null").c_str()) != 0) return 1;
  std::string socket;
  std::getline(std::ifstream(info), socket);
  if (socket.empty()) {
    std::fprintf(stderr, "no PostgreSQL server binary\n");
    return 1;
  }
  dbengine::InitEngine();
  dbengine::ServerSettings settings{socket, "", "postgres", "quillar", folder, {}};
  if (dbengine::UseServer(settings)) return 1;
  const char* keys[] = {"host", "dbname", "user", nullptr};
  const char* values[] = {socket.c_str(), "postgres", "quillar", nullptr};
  {
    Plain walker;
    walker.conn = PQconnectdbParams(keys, values, 0);
    if (!Walks(folder, walker)) return 1;
  }
  const std::string path = folder + "/BENCH.DB";
  dbengine::CreateTable(path, Def(), true);
  std::unique_ptr<dbengine::Cursor> cursor;
  dbengine::OpenTable(path, "", {}, cursor);
  {
    std::unique_ptr<dbengine::UnitOfWork> unit;
    dbengine::UnitOfWork::Begin({path}, unit);
    dbengine::Record record = cursor->NewRecord();
    for (int i = 0; i < kRows; ++i) {
      dbengine::PutText(record, 1, Name(i * 7919 % kRows) + " Lebensmittel");
      dbengine::PutInt(record, 2, i);
      dbengine::PutDouble(record, 3, i * 0.5);
      dbengine::PutInt(record, 4, i % (kRows / kProtocolRows));
      cursor->Insert(record);
    }
    unit->Commit();
  }
  Plain plain;
  plain.conn = PQconnectdbParams(keys, values, 0);
  PGresult* id = PQexec(plain.conn, "SELECT id FROM quillar_tables WHERE name = 'BENCH.DB'");
  plain.table = std::string("t") + PQgetvalue(id, 0, 0);
  PQclear(id);
  // The rows as a practice's settled table holds them: their transaction's marks on every row, the
  // statistics made.
  PQclear(PQexec(plain.conn, ("VACUUM ANALYZE " + plain.table).c_str()));
  const std::string select = "SELECT rid,f1,f2,f3,f4 FROM " + plain.table;
  plain.Prepare("walk", select + " ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid");
  plain.Prepare("search", select + " WHERE f1 = $1 ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid LIMIT 1");
  plain.Prepare("count", "SELECT count(*) FROM " + plain.table + " WHERE f4 = $1");
  plain.Prepare("insert", "INSERT INTO " + plain.table + "(f1,f2,f3,f4) VALUES($1,$2,$3,$4) RETURNING rid");
  plain.Prepare("delete", "DELETE FROM " + plain.table + " WHERE f2 >= $1");
  plain.Prepare("walk_backward", select + " ORDER BY f1 DESC NULLS LAST,f2 DESC NULLS LAST,rid DESC");
  plain.Prepare("seek", select + " WHERE f1 >= $1 ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid LIMIT $2");
  // The plain side's stretch in binary, as the cursor reads it; its values go back as text.
  plain.Prepare("stretch", "SELECT rid::text,f1,f2::text,f3::text,f4::text FROM " + plain.table +
                               " WHERE f1 >= $1 ORDER BY f1 NULLS FIRST,f2 NULLS FIRST,rid LIMIT $2");
  plain.Prepare("modify", "UPDATE " + plain.table + " SET f1=$1,f2=$2,f3=$3,f4=$4 WHERE rid=$5");
  plain.Prepare("delete_row", "DELETE FROM " + plain.table + " WHERE rid=$1");

  dbengine::Record record = cursor->NewRecord();
  Pair(
      "walk",
      [&] {
        cursor->SetToBegin();
        while (cursor->Next(&record) == 0) {
        }
      },
      [&] {
        PGresult* rows = plain.Exec("walk", {});
        Decode(rows);
        PQclear(rows);
      });
  dbengine::Record key = cursor->NewRecord();
  Pair(
      "search",
      [&] {
        for (int i = 0; i < kSearches; ++i) {
          dbengine::PutText(key, 1, Name(i * 31 % kRows) + " Lebensmittel");
          cursor->SearchKey(key, 1, &record);
        }
      },
      [&] {
        for (int i = 0; i < kSearches; ++i) {
          PGresult* row = plain.Exec("search", {Name(i * 31 % kRows) + " Lebensmittel"});
          Decode(row);
          PQclear(row);
        }
      });
  cursor->SwitchIndex("Kunde");
  Pair(
      "range_count",
      [&] {
        std::uint32_t count = 0;
        for (int i = 0; i < kCounts; ++i) {
          dbengine::PutInt(key, 4, i % 30);
          cursor->SetRange(key, key, 1, 0, 0);
          cursor->RecordCount(count);
        }
      },
      [&] {
        for (int i = 0; i < kCounts; ++i) PQclear(plain.Exec("count", {std::to_string(i % 30)}));
      });
  cursor->SwitchIndex("");
  int next = kRows;
  Pair(
      "insert",
      [&] {
        for (int i = 0; i < kInserts; ++i) {
          dbengine::PutText(record, 1, Name(next) + " neu");
          dbengine::PutInt(record, 2, next++);
          dbengine::PutDouble(record, 3, 1.5);
          dbengine::PutInt(record, 4, 1);
          cursor->Insert(record);
        }
      },
      [&] {
        for (int i = 0; i < kInserts; ++i) {
          PQclear(plain.Exec("insert", {Name(next) + " neu", std::to_string(next), "1.5", "1"}));
          ++next;
        }
      });
  PQclear(plain.Exec("delete", {std::to_string(kRows)}));
  dbengine::ReleaseReadLocks();
  Pair(
      "walk_backward",
      [&] {
        cursor->SetToEnd();
        while (cursor->Prior(&record) == 0) {
        }
      },
      [&] {
        PGresult* rows = plain.Exec("walk_backward", {});
        Decode(rows);
        PQclear(rows);
      });
  // A seek: the first row at a key and the screenful after it.
  Pair(
      "seek",
      [&] {
        for (int i = 0; i < kSearches; ++i) {
          dbengine::PutText(key, 1, Name(i * 31 % kRows) + " Lebensmittel");
          if (cursor->SearchKey(key, 1, &record) != 0) continue;
          for (int row = 1; row < kScreen && cursor->Next(&record) == 0; ++row) {
          }
        }
      },
      [&] {
        for (int i = 0; i < kSearches; ++i) {
          PGresult* rows = plain.Exec("seek", {Name(i * 31 % kRows) + " Lebensmittel", std::to_string(kScreen)});
          Decode(rows);
          PQclear(rows);
        }
      });

  // A keystroke: the names beginning with the typed text, the first screenful of them.
  std::vector<double> keystroke, protocol;
  for (int run = 0; run < kRuns; ++run) {
    keystroke.push_back(Ms([&] {
      dbengine::Record low = cursor->NewRecord(), high = cursor->NewRecord();
      dbengine::PutText(low, 1, "N0012");
      dbengine::PutText(high, 1, "N0012");
      cursor->SetRange(low, high, 0, 5, 5);
      for (int i = 0; i < 20 && cursor->Next(&record) == 0; ++i) {
      }
      cursor->ResetRange();
    }));
    dbengine::ReleaseReadLocks();
    cursor->SwitchIndex("Kunde");
    protocol.push_back(Ms([&] {
      dbengine::PutInt(key, 4, run);
      cursor->SetRange(key, key, 1, 0, 0);
      int rows = 0;
      while (cursor->Next(&record) == 0) ++rows;
      if (rows != kProtocolRows) std::fprintf(stderr, "protocol rows %d\n", rows);
    }));
    cursor->SwitchIndex("");
    dbengine::ReleaseReadLocks();
  }
  std::printf("ms keystroke_search %.2f\nms protocol_load %.2f\n", Median(keystroke), Median(protocol));
  // Each row of a stretch changed in turn as the walk reaches it, and each removed in turn; each run
  // works on a stretch of its own (the first rows' values, walked from their names).
  int stretch = 0;
  auto walk_from = [&](int first) {
    dbengine::PutText(key, 1, Name(first) + " Lebensmittel");
    return cursor->SearchKey(key, 1, &record) == 0;
  };
  auto stretch_start = [&] { return (stretch++ * kWrites * 7) % (kRows - kWrites); };
  auto plain_stretch = [&](int first) {
    return plain.Exec("stretch", {Name(first) + " Lebensmittel", std::to_string(kWrites)});
  };
  Pair(
      "modify",
      [&] {
        if (!walk_from(stretch_start())) return;
        for (int i = 0; i < kWrites; ++i) {
          dbengine::PutDouble(record, 3, record.value(3).real + 1);
          cursor->Modify(record);
          if (cursor->Next(&record) != 0) break;
        }
      },
      [&] {
        PGresult* rows = plain_stretch(stretch_start());
        for (int i = 0; i < PQntuples(rows); ++i) {
          char changed[40];
          std::snprintf(changed, sizeof changed, "%.17g", std::atof(PQgetvalue(rows, i, 3)) + 1);
          PQclear(plain.Exec("modify", {PQgetvalue(rows, i, 1), PQgetvalue(rows, i, 2), changed, PQgetvalue(rows, i, 4),
                                        PQgetvalue(rows, i, 0)}));
        }
        PQclear(rows);
      });
  Pair(
      "delete",
      [&] {
        if (!walk_from(stretch_start())) return;
        for (int i = 0; i < kWrites; ++i) {
          cursor->Delete();
          if (cursor->Next(&record) != 0) break;
        }
      },
      [&] {
        PGresult* rows = plain_stretch(stretch_start());
        for (int i = 0; i < PQntuples(rows); ++i) PQclear(plain.Exec("delete_row", {PQgetvalue(rows, i, 0)}));
        PQclear(rows);
      });
  dbengine::ReleaseReadLocks();
  // The keystrokes with each kind of plan, on both sides: the engine's session and the plain one anew.
  for (const char* mode : {"custom", "generic"}) {
    cursor.reset();
    dbengine::LeaveServer();
    setenv("PGOPTIONS", (std::string("-c plan_cache_mode=force_") + mode + "_plan").c_str(), 1);
    if (dbengine::UseServer(settings) || dbengine::OpenTable(path, "", {}, cursor)) return 1;
    Plain typed;
    typed.conn = PQconnectdbParams(keys, values, 0);
    typed.table = plain.table;
    Keystrokes((std::string("keystroke_") + mode).c_str(), *cursor, typed);
  }
  unsetenv("PGOPTIONS");
  cursor.reset();
  dbengine::LeaveServer();
  std::system((std::string(QUILLAR_PG_TEST_SERVER) + " stop " + info).c_str());
  return 0;
}
