// The table cursor of the record classes against plain SQLite prepared statements on the same
// 100,000-row file. Each pair prints "ratio <name> <cursor time / plain time>". (A .cc file, so that the
// library's source glob leaves it out.)

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/bde_database.h"
#include "core/table_cursor.h"
#include "dbengine/dbengine.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"

namespace {

constexpr int kRows = 100000;
std::string g_path;

std::string Name(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "N%06d", i);
  return text;
}

// Name alpha 20 (1), Nr int32 (2), Wert float (3), Sub alpha 10 (4); key (Name, Nr, Sub).
dbengine::TableDef Def() {
  using dbengine::FieldType;
  using dbengine::MakeField;
  dbengine::TableDef def;
  def.fields = {MakeField("Name", FieldType::alpha, 20), MakeField("Nr", FieldType::int32),
                MakeField("Wert", FieldType::float64), MakeField("Sub", FieldType::alpha, 10)};
  def.key = {1, 2, 4};
  return def;
}

// A record class as the library writes them: members in and out through the typed field calls.
class BenchRec : public CBDETCursor {
 public:
  explicit BenchRec(BOOL read_only) { Open(g_path.c_str(), read_only, "PARADOX", 1); }
  ~BenchRec() override { Close(); }
  BOOL GetFields() override {
    BOOL blank = 0;
    GetFieldString(1, name);
    GetFieldLongOrEmpty(2, &nr, &blank);
    GetFieldDoubleOrEmpty(3, &wert, &blank);
    GetFieldString(4, sub);
    return 1;
  }
  BOOL PrePutFields() override {
    PutFieldString(1, name, 0);
    PutFieldLong(2, nr, 0);
    PutFieldDouble(3, wert, 0);
    PutFieldString(4, sub, 0);
    return 1;
  }
  BOOL PostPutFields() override { return 1; }
  CString name, sub;
  LONG nr = 0;
  double wert = 0;
};

int AnsiCollation(void*, int n1, const void* a, int n2, const void* b) {
  // The engine's order: ASCII up to the first difference, else the Windows-1252 bytes.
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  int i = 0;
  while (i < n1 && i < n2 && p[i] == q[i]) ++i;
  if (i == n1 || i == n2) return n1 - n2;
  if (p[i] < 0x80 && q[i] < 0x80) return int(p[i]) - int(q[i]);
  const std::string x = win::Utf8ToAnsi(std::string_view(static_cast<const char*>(a), n1));
  const std::string y = win::Utf8ToAnsi(std::string_view(static_cast<const char*>(b), n2));
  return x.compare(y);
}

struct Plain {
  sqlite3* db = nullptr;
  Plain() {
    sqlite3_open_v2(g_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, AnsiCollation);
  }
  ~Plain() { sqlite3_close_v2(db); }
  Plain(const Plain&) = delete;
  Plain& operator=(const Plain&) = delete;
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return stmt;
  }
};

// What a plain program takes out of each row: the same members a record class fills.
struct Row {
  CString name, sub;
  LONG nr = 0;
  double wert = 0;
};

void ReadPlain(sqlite3_stmt* stmt, Row& row) {
  row.name = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).c_str();
  row.nr = static_cast<LONG>(sqlite3_column_int64(stmt, 2));
  row.wert = sqlite3_column_double(stmt, 3);
  row.sub = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4))).c_str();
}

void CursorWalk(benchmark::State& state) {
  BenchRec rec(1);
  for (auto _ : state) {
    for (BOOL ok = rec.First(); ok; ok = rec.Next()) benchmark::DoNotOptimize(rec.wert);
  }
}

void PlainWalk(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* stmt = plain.Prepare("SELECT rowid, f1, f2, f3, f4 FROM data ORDER BY f1, f2, f4, rowid");
  Row row;
  for (auto _ : state) {
    sqlite3_reset(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ReadPlain(stmt, row);
      benchmark::DoNotOptimize(row.wert);
    }
  }
  sqlite3_finalize(stmt);
}

void CursorSearch(benchmark::State& state) {
  BenchRec rec(1);
  int i = 0;
  for (auto _ : state) {
    const std::string name = Name((i += 7919) % kRows);
    benchmark::DoNotOptimize(rec.FindKey1(name.c_str()));
  }
}

void PlainSearch(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* stmt =
      plain.Prepare("SELECT rowid, f1, f2, f3, f4 FROM data WHERE f1 IS ? ORDER BY f1, f2, f4, rowid LIMIT 1");
  Row row;
  int i = 0;
  for (auto _ : state) {
    const std::string name = win::AnsiToUtf8(Name((i += 7919) % kRows));
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) ReadPlain(stmt, row);
    benchmark::DoNotOptimize(row.wert);
  }
  sqlite3_finalize(stmt);
}

// The 100 records whose name begins with "N012".
void CursorRange(benchmark::State& state) {
  BenchRec rec(1);
  rec.PutField(1, "N012", 2);
  rec.PutField(1, "N012", 3);
  rec.SetRangePrefixN(1);
  for (auto _ : state) {
    for (BOOL ok = rec.First(); ok; ok = rec.Next()) benchmark::DoNotOptimize(rec.wert);
  }
}

void PlainRange(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* stmt =
      plain.Prepare("SELECT rowid, f1, f2, f3, f4 FROM data WHERE f1 >= ? AND f1 <= ? ORDER BY f1, f2, f4, rowid");
  Row row;
  for (auto _ : state) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, "N012", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "N012\xC3\xBF\xC3\xBF\xC3\xBF", -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ReadPlain(stmt, row);
      benchmark::DoNotOptimize(row.wert);
    }
  }
  sqlite3_finalize(stmt);
}

int g_insert = 0;

// Writes are measured in the steady state: the first few of each kind (statements prepared, journal
// created, pages cached) are left out of both sides.
constexpr int kWarmUp = 30;

void CursorInsert(benchmark::State& state) {
  BenchRec rec(0);
  auto insert = [&] {
    rec.name = ("I" + std::to_string(g_insert++)).c_str();
    rec.nr = 1;
    rec.wert = 1.5;
    rec.sub = "e";
    rec.Insert();
  };
  for (int i = 0; i < kWarmUp; ++i) insert();
  for (auto _ : state) insert();
}

void PlainInsert(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* stmt = plain.Prepare("INSERT INTO data(f1, f2, f3, f4) VALUES(?, ?, ?, ?)");
  auto insert = [&] {
    const std::string name = win::AnsiToUtf8("I" + std::to_string(g_insert++));
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, 1);
    sqlite3_bind_double(stmt, 3, 1.5);
    sqlite3_bind_text(stmt, 4, "p", -1, SQLITE_STATIC);
    sqlite3_step(stmt);
  };
  for (int i = 0; i < kWarmUp; ++i) insert();
  for (auto _ : state) insert();
  sqlite3_finalize(stmt);
}

// Walks the table and rewrites one value of each record, as a repair pass does.
void CursorModify(benchmark::State& state) {
  BenchRec rec(0);
  rec.First();
  auto modify = [&] {
    rec.wert += 1;
    rec.Modify();
    if (!rec.Next()) rec.First();
  };
  for (int i = 0; i < kWarmUp; ++i) modify();
  for (auto _ : state) modify();
}

void PlainModify(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* walk = plain.Prepare(
      "SELECT rowid, f1, f2, f3, f4 FROM data WHERE (f1, f2, f4, rowid) > (?, ?, ?, ?) ORDER BY f1, f2, f4, rowid");
  sqlite3_stmt* update = plain.Prepare("UPDATE data SET f1 = ?, f2 = ?, f3 = ?, f4 = ? WHERE rowid = ?");
  Row row;
  std::int64_t rowid = 0;
  auto modify = [&] {
    // A plain program re-seeks after its own write just the same.
    const std::string name = win::AnsiToUtf8(row.name.c_str()), sub = win::AnsiToUtf8(row.sub.c_str());
    sqlite3_reset(walk);
    sqlite3_bind_text(walk, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(walk, 2, row.nr);
    sqlite3_bind_text(walk, 3, sub.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(walk, 4, rowid);
    if (sqlite3_step(walk) != SQLITE_ROW) {
      row = Row();
      rowid = 0;
      return;
    }
    ReadPlain(walk, row);
    rowid = sqlite3_column_int64(walk, 0);
    sqlite3_reset(walk);
    const std::string new_name = win::AnsiToUtf8(row.name.c_str()), new_sub = win::AnsiToUtf8(row.sub.c_str());
    sqlite3_reset(update);
    sqlite3_bind_text(update, 1, new_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 2, row.nr);
    sqlite3_bind_double(update, 3, row.wert + 1);
    sqlite3_bind_text(update, 4, new_sub.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 5, rowid);
    sqlite3_step(update);
  };
  for (int i = 0; i < kWarmUp; ++i) modify();
  for (auto _ : state) modify();
  sqlite3_finalize(walk);
  sqlite3_finalize(update);
}

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void Fill() {
  dbengine::CreateTable(g_path, Def(), true);
  Plain plain;
  sqlite3_exec(plain.db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = plain.Prepare("INSERT INTO data(f1, f2, f3, f4) VALUES(?, ?, ?, ?)");
  for (int i = 0; i < kRows; ++i) {
    const std::string name = Name(i);
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, i % 7);
    sqlite3_bind_double(stmt, 3, i * 0.5);
    sqlite3_bind_text(stmt, 4, "x", -1, SQLITE_STATIC);
    sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/brunok-bench.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  // A root of its own, so that the settings and the lock file of the person's installation stay untouched.
  setenv("QUILLAR_ROOT", folder, 1);
  std::filesystem::create_directories(std::string(folder) + "/data");
  g_path = std::string(folder) + "/data/BENCH.DB";
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr)) return 1;
  Fill();
  // The filled file reaches the disk now, not inside whichever write benchmark happens to run first.
  ::sync();
  const char* pairs[] = {"Walk", "Search", "Range", "Insert", "Modify"};
  benchmark::RegisterBenchmark("CursorWalk", CursorWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainWalk", PlainWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CursorSearch", CursorSearch);
  benchmark::RegisterBenchmark("PlainSearch", PlainSearch);
  benchmark::RegisterBenchmark("CursorRange", CursorRange);
  benchmark::RegisterBenchmark("PlainRange", PlainRange);
  benchmark::RegisterBenchmark("CursorInsert", CursorInsert)->Iterations(300);
  benchmark::RegisterBenchmark("PlainInsert", PlainInsert)->Iterations(300);
  benchmark::RegisterBenchmark("CursorModify", CursorModify)->Iterations(300);
  benchmark::RegisterBenchmark("PlainModify", PlainModify)->Iterations(300);
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  for (const char* name : pairs) {
    const double cursor = collector.times["Cursor" + std::string(name)];
    const double plain = collector.times["Plain" + std::string(name)];
    if (plain > 0) std::printf("ratio %s %.2f\n", name, cursor / plain);
  }
  CBDEDatabase::Instance().Close();
  std::filesystem::remove_all(folder);
  return 0;
}
