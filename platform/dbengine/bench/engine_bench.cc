// The engine against plain SQLite prepared statements on the same 100,000-row file. Each pair prints
// "ratio <name> <engine time / plain time>". (A .cc file, so that the layer's source glob leaves it out.)

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dbengine/dbengine.h"
#include "win/codepage.h"

using namespace dbengine;

namespace {

constexpr int kRows = 100000;
// Set once in main before anything opens the file; the engine and the plain connections both use
// it.
std::string g_path;

// The number is padded to six digits, so text order equals number order: row 42 is "N000042" and
// the last row "N099999".
std::string Name(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "N%06d", i);
  return text;
}

TableDef Def() {
  TableDef def;
  def.fields = {MakeField("Name", FieldType::alpha, 20), MakeField("Nr", FieldType::int32),
                MakeField("Wert", FieldType::float64), MakeField("Sub", FieldType::alpha, 10)};
  // Field numbers count from 1, so the key is Name, Nr, Sub. The plain queries order by f1, f2, f4
  // to match, and Wert stays outside the key.
  def.key = {1, 2, 4};
  return def;
}

int AnsiCollation(void*, int n1, const void* a, int n2, const void* b);

// A direct SQLite connection to the engine's file. Statements from Prepare belong to the caller,
// who finalizes them before the connection closes.
struct Plain {
  sqlite3* db = nullptr;
  Plain() {
    // Opened without the create flag, so the engine must have made the file first.
    sqlite3_open_v2(g_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    // The same text order the engine uses, so both run the same plans.
    sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, AnsiCollation);
  }
  ~Plain() { sqlite3_close_v2(db); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return stmt;
  }
};

int AnsiCollation(void*, int n1, const void* a, int n2, const void* b) {
  // The engine's fast path (ASCII up to the first difference), then the full conversion.
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  // Finds the first differing byte, which decides the order unless it is not ASCII.
  int i = 0;
  while (i < n1 && i < n2 && p[i] == q[i]) ++i;
  // When one text is the start of the other, the shorter sorts first: "N012" against "N012345"
  // gives 4 - 7 = -3.
  if (i == n1 || i == n2) return n1 - n2;
  if (p[i] < 0x80 && q[i] < 0x80) return int(p[i]) - int(q[i]);
  // UTF-8 bytes do not sort as the ANSI bytes do, so if either differing byte is 0x80 or above,
  // both texts are converted and compared in ANSI.
  const std::string x = win::Utf8ToAnsi(std::string_view(static_cast<const char*>(a), n1));
  const std::string y = win::Utf8ToAnsi(std::string_view(static_cast<const char*>(b), n2));
  return x.compare(y);
}

// What a caller takes out of each row either way.
struct Row {
  std::string name, sub;
  std::int64_t nr = 0;
  double wert = 0;
};

// Column 0 is the rowid, so the fields start at 1 as in the engine's record. The texts are
// converted to ANSI so that both sides deliver the same values.
void ReadPlain(sqlite3_stmt* stmt, Row& row) {
  row.name = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  row.nr = sqlite3_column_int64(stmt, 2);
  row.wert = sqlite3_column_double(stmt, 3);
  row.sub = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
}

void ReadEngine(const Record& record, Row& row) {
  row.name = GetText(record, 1);
  row.nr = GetInt(record, 2);
  record.Get(3, &row.wert, nullptr);
  row.sub = GetText(record, 4);
}

std::unique_ptr<Cursor> OpenCursor() {
  std::unique_ptr<Cursor> cursor;
  OpenTable(g_path, "PARADOX", {}, cursor);
  return cursor;
}

// One iteration is a pass over the whole table, and the cursor is opened before the timed loop.
void EngineWalk(benchmark::State& state) {
  auto cursor = OpenCursor();
  Record record = cursor->NewRecord();
  Row row;
  for (auto _ : state) {
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) ReadEngine(record, row);
    // Keeps the compiler from dropping the reads as unused work.
    benchmark::DoNotOptimize(row);
  }
}

void PlainWalk(benchmark::State& state) {
  Plain plain;
  // The rowid at the end settles the order of rows whose key fields are equal.
  sqlite3_stmt* stmt = plain.Prepare("SELECT rowid, f1, f2, f3, f4 FROM data ORDER BY f1, f2, f4, rowid");
  Row row;
  for (auto _ : state) {
    sqlite3_reset(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) ReadPlain(stmt, row);
    benchmark::DoNotOptimize(row);
  }
  sqlite3_finalize(stmt);
}

void EngineSearch(benchmark::State& state) {
  auto cursor = OpenCursor();
  Record key = cursor->NewRecord(), record = cursor->NewRecord();
  Row row;
  int i = 0;
  for (auto _ : state) {
    PutText(key, 1, Name((i += 7919) % kRows));
    // Only the first key field is given, so this looks up by Name alone, as the plain query does.
    if (cursor->SearchKey(key, 1, &record) == 0) ReadEngine(record, row);
    benchmark::DoNotOptimize(row);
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
    // SQLite has to copy the text, because name lives only for this iteration; the literals
    // elsewhere can be bound as static.
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) ReadPlain(stmt, row);
    benchmark::DoNotOptimize(row);
  }
  sqlite3_finalize(stmt);
}

void EngineRange(benchmark::State& state) {
  auto cursor = OpenCursor();
  Record low = cursor->NewRecord(), high = cursor->NewRecord(), record = cursor->NewRecord();
  PutText(low, 1, "N012");
  PutText(high, 1, "N012");
  // The range is set once, outside the timed loop; each iteration then only returns to its start.
  cursor->SetRange(low, high, 0, 4, 4);
  Row row;
  for (auto _ : state) {
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) ReadEngine(record, row);
    benchmark::DoNotOptimize(row);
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
    // The upper bound is the prefix followed by three ÿ, the highest ANSI character (0xFF). With
    // the collation, all names from N012000 to N012999 fall between the bounds, which makes 1,000
    // rows.
    sqlite3_bind_text(stmt, 2, "N012\xC3\xBF\xC3\xBF\xC3\xBF", -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) ReadPlain(stmt, row);
    benchmark::DoNotOptimize(row);
  }
  sqlite3_finalize(stmt);
}

// Shared by both insert benchmarks so that no name is used twice: with 300 iterations each, the
// engine writes I0 to I299 and plain SQLite goes on from I300.
int g_insert = 0;

void EngineInsert(benchmark::State& state) {
  auto cursor = OpenCursor();
  Record record = cursor->NewRecord();
  for (auto _ : state) {
    PutText(record, 1, "I" + std::to_string(g_insert++));
    PutInt(record, 2, 1);
    PutDouble(record, 3, 1.5);
    PutText(record, 4, "e");
    cursor->Insert(record);
  }
}

void PlainInsert(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* stmt = plain.Prepare("INSERT INTO data(f1, f2, f3, f4) VALUES(?, ?, ?, ?)");
  // No transaction is opened around the loop, so SQLite commits each insert by itself and that
  // cost is part of the measured time.
  for (auto _ : state) {
    const std::string name = win::AnsiToUtf8("I" + std::to_string(g_insert++));
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, 1);
    sqlite3_bind_double(stmt, 3, 1.5);
    sqlite3_bind_text(stmt, 4, "p", -1, SQLITE_STATIC);
    sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
}

// Walks the table and rewrites one value of each record, as a repair pass does.
void EngineModify(benchmark::State& state) {
  auto cursor = OpenCursor();
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  for (auto _ : state) {
    // At the end of the table it starts over, so the iteration still has a record to change.
    if (cursor->Next(&record) != 0) {
      cursor->SetToBegin();
      cursor->Next(&record);
    }
    double wert = 0;
    record.Get(3, &wert, nullptr);
    // Wert is not a key field, so the changed record keeps its place in the order and the walk can
    // go on from it.
    wert += 1;
    record.Put(3, &wert);
    cursor->Modify(record);
  }
}

// Walks by position instead of keeping a query open: each iteration seeks the first row after the
// last key and rowid, then updates it. The empty Row and rowid 0 stand before the first name, so
// the first iteration finds the first row.
void PlainModify(benchmark::State& state) {
  Plain plain;
  sqlite3_stmt* walk = plain.Prepare(
      "SELECT rowid, f1, f2, f3, f4 FROM data WHERE (f1, f2, f4, rowid) > (?, ?, ?, ?) ORDER BY f1, f2, f4, rowid");
  sqlite3_stmt* update = plain.Prepare("UPDATE data SET f1 = ?, f2 = ?, f3 = ?, f4 = ? WHERE rowid = ?");
  Row row;
  std::int64_t rowid = 0;
  for (auto _ : state) {
    // A plain program re-seeks after its own write just the same.
    const std::string name = win::AnsiToUtf8(row.name), sub = win::AnsiToUtf8(row.sub);
    sqlite3_reset(walk);
    sqlite3_bind_text(walk, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(walk, 2, row.nr);
    sqlite3_bind_text(walk, 3, sub.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(walk, 4, rowid);
    if (sqlite3_step(walk) != SQLITE_ROW) {
      // Past the last row the position goes back to the start, and this iteration writes nothing.
      row = Row();
      rowid = 0;
      continue;
    }
    ReadPlain(walk, row);
    rowid = sqlite3_column_int64(walk, 0);
    // Ends the read before the update, so no open query on the connection overlaps the write.
    sqlite3_reset(walk);
    const std::string new_name = win::AnsiToUtf8(row.name), new_sub = win::AnsiToUtf8(row.sub);
    // All four fields are written although only f3 changes, matching the engine's Modify, which is
    // given the whole record.
    sqlite3_reset(update);
    sqlite3_bind_text(update, 1, new_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 2, row.nr);
    sqlite3_bind_double(update, 3, row.wert + 1);
    sqlite3_bind_text(update, 4, new_sub.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 5, rowid);
    sqlite3_step(update);
  }
  sqlite3_finalize(walk);
  sqlite3_finalize(update);
}

// Prints the usual console report and also keeps each benchmark's time for the ratios in main.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The function name leaves out suffixes such as the fixed iteration count, so "EngineInsert"
    // can be found by its plain name. A later run of the same benchmark replaces the earlier time.
    for (const Run& run : runs) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// The engine creates the table, then plain SQLite fills it, so both sides read the same rows. Row
// 9, for example, becomes "N000009", 2, 4.5, "x".
void Fill() {
  CreateTable(g_path, Def(), true);
  Plain plain;
  // One transaction for all rows; without it each of the 100,000 inserts would commit separately.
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
  // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
  // the X's.
  char folder[] = "/tmp/dbengine-bench.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  g_path = std::string(folder) + "/BENCH.DB";
  InitEngine();
  Fill();
  // Each name must match a registered pair below with "Engine" and "Plain" in front, or its ratio
  // is not printed.
  const char* pairs[] = {"Walk", "Search", "Range", "Insert", "Modify"};
  benchmark::RegisterBenchmark("EngineWalk", EngineWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainWalk", PlainWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EngineSearch", EngineSearch);
  benchmark::RegisterBenchmark("PlainSearch", PlainSearch);
  benchmark::RegisterBenchmark("EngineRange", EngineRange);
  benchmark::RegisterBenchmark("PlainRange", PlainRange);
  // A fixed count makes both sides write equally often and limits how far the table grows; free
  // iteration counts would differ between them.
  benchmark::RegisterBenchmark("EngineInsert", EngineInsert)->Iterations(300);
  benchmark::RegisterBenchmark("PlainInsert", PlainInsert)->Iterations(300);
  benchmark::RegisterBenchmark("EngineModify", EngineModify)->Iterations(300);
  benchmark::RegisterBenchmark("PlainModify", PlainModify)->Iterations(300);
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  for (const char* name : pairs) {
    // Both sides of a pair use the same time unit, so it cancels out: 30 ms against 20 ms prints
    // 1.50.
    const double engine = collector.times["Engine" + std::string(name)];
    const double plain = collector.times["Plain" + std::string(name)];
    // A benchmark that did not run, for instance because of a filter, has the map's default time
    // 0, and its pair is passed over.
    if (plain > 0) std::printf("ratio %s %.2f\n", name, engine / plain);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
