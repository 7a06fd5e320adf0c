// The table cursor of the record classes against plain SQLite prepared statements doing the same work on
// the same 100,000-row file: the same statements, the same conversions of texts, the same members filled,
// and a read lock held as long as the cursor's. Each pair runs five times, the two sides taking turns at
// going first, and prints the medians as "ms <name>_cursor", "ms <name>_plain" and "ratio <name> <cursor /
// plain>". The walk runs once more on tables of 10,000, 100,000 and 1,000,000 rows (Walk_10k, Walk_100k,
// Walk_1m), and there the engine's own cursor walks forward and backward into its record
// (EngineWalk_10k, EngineWalkBackward_10k, ...) against a plain program stepping the cursor's statement
// and decoding every column into a value as the engine does (texts from UTF-8 into Windows-1252). Every
// walk's sides keep their connection, page cache and prepared statement from walk to walk, the engine's
// through a record object or cursor kept open as a form keeps its own; a sample walks the table as often
// as a million rows take (a hundred times at 10,000 rows), seven samples a pair, and prints the medians
// per walk.
// Started by brunok_bench, which gives it a data root of its own. (A .cc file, so that the library's
// source glob leaves it out.)

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/bde_database.h"
#include "core/table_cursor.h"
#include "dbengine/dbengine.h"
#include "framework/ansi_literal.h"
#include "framework/utf8.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;
constexpr int kWalkRuns = 7;           // samples of each walk at the three sizes
constexpr int kWalkedRows = 1000000;  // rows one sample of those walks reads
constexpr int kSearches = 1000;  // key searches in one burst, as a report's lookups between two idle passes
constexpr int kRangeWalks = 100;
constexpr int kWrites = 200;
constexpr int kWarmUp = 10;  // writes before each timed run: statements prepared, journal made, pages cached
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

// The engine's text order for the plain side's index, as the engine computes it: equal bytes skipped,
// ASCII compared as it stands, else the characters decoded in place and ordered by their Windows-1252
// byte (a character outside the code page after every one inside).
char32_t OrderAt(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  char32_t cp = 0;
  if (!framework::NextCodePoint(text, i, cp)) return 0x110000 + byte;
  const int ansi = framework::CodePointToCp1252(cp);
  return ansi >= 0 ? char32_t(ansi) : 0x100 + cp;
}

int AnsiCollation(void*, int n1, const void* a, int n2, const void* b) {
  const std::string_view x(static_cast<const char*>(a), n1), y(static_cast<const char*>(b), n2);
  std::size_t i = 0;
  while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
  if (i == x.size() || i == y.size()) return n1 - n2;
  const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
  if (p < 0x80 && q < 0x80) return int(p) - int(q);
  while (i > 0 && (static_cast<unsigned char>(x[i]) & 0xC0) == 0x80) --i;
  std::size_t ix = i, iy = i;
  while (ix < x.size() && iy < y.size()) {
    const char32_t cx = OrderAt(x, ix), cy = OrderAt(y, iy);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return static_cast<int>(x.size() - ix) - static_cast<int>(y.size() - iy);
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

struct Plain {
  sqlite3* db = nullptr;
  Plain() {
    // Without the mutexes of a connection shared between threads, as the engine opens its own.
    sqlite3_open_v2(g_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, AnsiCollation);
  }
  ~Plain() { sqlite3_close_v2(db); }
  Plain(const Plain&) = delete;
  Plain& operator=(const Plain&) = delete;
  std::unique_ptr<Statement> Prepare(const char* sql) {
    auto statement = std::make_unique<Statement>();
    sqlite3_prepare_v2(db, sql, -1, &statement->stmt, nullptr);
    return statement;
  }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// What a plain program takes out of each row: the members a record class fills, the texts converted to
// Windows-1252 as the engine converts them (ASCII as it stands).
struct Row {
  CString name, sub;
  LONG nr = 0;
  double wert = 0;
  std::int64_t rowid = 0;
};

CString Text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  const std::string_view utf8(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? CString(utf8) : CString(std::string_view(win::Utf8ToAnsi(utf8)));
}

void ReadPlain(sqlite3_stmt* stmt, Row& row) {
  row.rowid = sqlite3_column_int64(stmt, 0);
  row.name = Text(stmt, 1);
  row.nr = static_cast<LONG>(sqlite3_column_int64(stmt, 2));
  row.wert = sqlite3_column_double(stmt, 3);
  row.sub = Text(stmt, 4);
}

void BindText(sqlite3_stmt* stmt, int index, const CString& text) {
  const std::string utf8 = win::AnsiToUtf8(text.view());
  sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The statements the cursor runs, word for word.
constexpr const char* kWalkSql = "SELECT rowid,f1,f2,f3,f4 FROM main.data ORDER BY f1,f2,f4,rowid";
constexpr const char* kWalkBackwardSql =
    "SELECT rowid,f1,f2,f3,f4 FROM main.data ORDER BY f1 DESC,f2 DESC,f4 DESC,rowid DESC";
constexpr const char* kSearchSql =
    "SELECT rowid,f1,f2,f3,f4 FROM main.data WHERE f1 IS ? ORDER BY f1,f2,f4,rowid LIMIT 1";
constexpr const char* kRangeSql =
    "SELECT rowid,f1,f2,f3,f4 FROM main.data WHERE f1 >= ? AND (f1 > ?) IS NOT 1 AND f1 <= ? ORDER BY f1,f2,f4,rowid";
constexpr const char* kLastInRangeSql =
    "SELECT rowid,f1,f2,f3,f4 FROM main.data WHERE f1 >= ? AND (f1 > ?) IS NOT 1 AND f1 <= ? ORDER BY f1 DESC,f2 "
    "DESC,f4 DESC,rowid DESC";
constexpr const char* kAfterSql =
    "SELECT rowid,f1,f2,f3,f4 FROM main.data WHERE (f1,f2,f4,rowid) > (?,?,?,?) ORDER BY f1,f2,f4,rowid";
constexpr const char* kInsertSql = "INSERT INTO main.data(f1,f2,f3,f4) VALUES(?,?,?,?)";
constexpr const char* kUpdateSql = "UPDATE main.data SET f1=?,f2=?,f3=?,f4=? WHERE rowid=?";
constexpr const char* kDeleteSql = "DELETE FROM main.data WHERE rowid=?";

// The range of the 100 records whose names begin with "N0120", as the cursor's prefix range bounds it.
const char kRangeLow[] = "N0120";
const std::string kRangeHigh = std::string("N0120") + std::string(15, '\xFF');

class Timer {
 public:
  Timer() : start_(std::chrono::steady_clock::now()) {}
  double Ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void Fill(int rows) {
  Plain plain;
  plain.Exec("BEGIN");
  plain.Exec("DELETE FROM data");
  auto insert = plain.Prepare(kInsertSql);
  for (int i = 0; i < rows; ++i) {
    const std::string name = Name(i);
    sqlite3_reset(insert->stmt);
    sqlite3_bind_text(insert->stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert->stmt, 2, i % 7);
    sqlite3_bind_double(insert->stmt, 3, i * 0.5);
    sqlite3_bind_text(insert->stmt, 4, "x", -1, SQLITE_STATIC);
    sqlite3_step(insert->stmt);
  }
  insert.reset();
  plain.Exec("COMMIT");
}

// The walking sides' record object and cursor, open from walk to walk over a table of one size.
struct Walkers {
  std::unique_ptr<BenchRec> rec;
  std::unique_ptr<dbengine::Cursor> cursor;
  dbengine::Record record;
};
Walkers g_walkers;
int g_repeats = 1;  // walks of one sample

double CursorWalk() {
  if (!g_walkers.rec) g_walkers.rec = std::make_unique<BenchRec>(1);
  BenchRec& rec = *g_walkers.rec;
  const Timer timer;
  for (int walk = 0; walk < g_repeats; ++walk) {
    for (BOOL ok = rec.First(); ok; ok = rec.Next()) {
    }
    dbengine::ReleaseReadLocks();
  }
  return timer.Ms() / g_repeats;
}

// Plain walks keep their connection, and so its page cache, from walk to walk as the engine does.
Plain& WalkingConnection() {
  static Plain plain;
  return plain;
}

double PlainWalk() {
  static auto walk = WalkingConnection().Prepare(kWalkSql);
  Row row;
  const Timer timer;
  for (int repeat = 0; repeat < g_repeats; ++repeat) {
    while (sqlite3_step(walk->stmt) == SQLITE_ROW) ReadPlain(walk->stmt, row);
    sqlite3_reset(walk->stmt);
  }
  return timer.Ms() / g_repeats;
}

// The engine's cursor itself walking the table into one record, forward or backward.
double EngineWalk(bool forward) {
  if (!g_walkers.cursor) {
    if (dbengine::OpenTable(g_path, "PARADOX", {true, false}, g_walkers.cursor)) return -1;
    g_walkers.record = g_walkers.cursor->NewRecord();
  }
  dbengine::Cursor& cursor = *g_walkers.cursor;
  dbengine::Record& record = g_walkers.record;
  const Timer timer;
  for (int walk = 0; walk < g_repeats; ++walk) {
    if (forward) {
      cursor.SetToBegin();
      while (cursor.Next(&record) == 0) {
      }
    } else {
      cursor.SetToEnd();
      while (cursor.Prior(&record) == 0) {
      }
    }
    dbengine::ReleaseReadLocks();
  }
  return timer.Ms() / g_repeats;
}

// A value as the engine keeps it: blank, or a number, a real or the bytes of a text.
struct Value {
  bool blank = true;
  std::int64_t number = 0;
  double real = 0;
  std::string bytes;
};

void ReadText(sqlite3_stmt* stmt, int column, Value& value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  value.blank = !text;
  if (text)
    win::Utf8ToAnsiExact(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))),
                         value.bytes);
}

void ReadNumber(sqlite3_stmt* stmt, int column, Value& value, bool real) {
  value.blank = sqlite3_column_type(stmt, column) == SQLITE_NULL;
  if (real)
    value.real = sqlite3_column_double(stmt, column);
  else
    value.number = sqlite3_column_int64(stmt, column);
}

double PlainValueWalk(bool forward) {
  static auto forward_walk = WalkingConnection().Prepare(kWalkSql),
              backward_walk = WalkingConnection().Prepare(kWalkBackwardSql);
  Statement* walk = forward ? forward_walk.get() : backward_walk.get();
  std::int64_t rowid = 0;
  Value values[4];
  const Timer timer;
  for (int repeat = 0; repeat < g_repeats; ++repeat) {
    while (sqlite3_step(walk->stmt) == SQLITE_ROW) {
      rowid = sqlite3_column_int64(walk->stmt, 0);
      ReadText(walk->stmt, 1, values[0]);
      ReadNumber(walk->stmt, 2, values[1], false);
      ReadNumber(walk->stmt, 3, values[2], true);
      ReadText(walk->stmt, 4, values[3]);
    }
    sqlite3_reset(walk->stmt);
  }
  return rowid >= 0 ? timer.Ms() / g_repeats : -1;
}

// A burst of key searches inside one pass of the event loop, its read lock released when the loop goes idle.
double CursorSearch() {
  BenchRec rec(1);
  rec.FindKey1(Name(0).c_str());
  dbengine::ReleaseReadLocks();
  const Timer timer;
  for (int i = 1; i <= kSearches; ++i) rec.FindKey1(Name((i * 7919) % kRows).c_str());
  dbengine::ReleaseReadLocks();
  return timer.Ms();
}

double PlainSearch() {
  Plain plain;
  auto search = plain.Prepare(kSearchSql);
  auto begin = plain.Prepare("BEGIN"), commit = plain.Prepare("COMMIT");
  Row row;
  const Timer timer;
  sqlite3_step(begin->stmt);
  sqlite3_reset(begin->stmt);
  for (int i = 1; i <= kSearches; ++i) {
    sqlite3_reset(search->stmt);
    BindText(search->stmt, 1, CString(std::string_view(Name((i * 7919) % kRows))));
    if (sqlite3_step(search->stmt) == SQLITE_ROW) ReadPlain(search->stmt, row);
  }
  sqlite3_reset(search->stmt);
  sqlite3_step(commit->stmt);
  sqlite3_reset(commit->stmt);
  return timer.Ms();
}

// Walks of the 100-record range, one a pass: each ends past the range's end back on its last record.
double CursorRange() {
  BenchRec rec(1);
  rec.PutField(1, kRangeLow, 2);
  rec.PutField(1, kRangeLow, 3);
  rec.SetRangePrefixN(1);
  const Timer timer;
  for (int walk = 0; walk < kRangeWalks; ++walk) {
    for (BOOL ok = rec.First(); ok; ok = rec.Next()) {
    }
    dbengine::ReleaseReadLocks();
  }
  return timer.Ms();
}

double PlainRange() {
  Plain plain;
  auto range = plain.Prepare(kRangeSql), last = plain.Prepare(kLastInRangeSql);
  Row row;
  const Timer timer;
  for (int walk = 0; walk < kRangeWalks; ++walk) {
    for (sqlite3_stmt* stmt : {range->stmt, last->stmt}) {
      sqlite3_reset(stmt);
      BindText(stmt, 1, kRangeLow);
      BindText(stmt, 2, CString(std::string_view(kRangeHigh)));
      BindText(stmt, 3, CString(std::string_view(kRangeHigh)));
    }
    while (sqlite3_step(range->stmt) == SQLITE_ROW) ReadPlain(range->stmt, row);
    if (sqlite3_step(last->stmt) == SQLITE_ROW) ReadPlain(last->stmt, row);
    sqlite3_reset(range->stmt);
    sqlite3_reset(last->stmt);
  }
  return timer.Ms();
}

int g_insert = 0;

double CursorInsert() {
  BenchRec rec(0);
  auto insert = [&] {
    rec.name = CString(std::string_view("I" + std::to_string(g_insert++)));
    rec.nr = 1;
    rec.wert = 1.5;
    rec.sub = "e";
    rec.Insert();
  };
  for (int i = 0; i < kWarmUp; ++i) insert();
  const Timer timer;
  for (int i = 0; i < kWrites; ++i) insert();
  return timer.Ms();
}

double PlainInsert() {
  Plain plain;
  auto statement = plain.Prepare(kInsertSql);
  sqlite3_stmt* stmt = statement->stmt;
  auto insert = [&] {
    sqlite3_reset(stmt);
    BindText(stmt, 1, CString(std::string_view("I" + std::to_string(g_insert++))));
    sqlite3_bind_int(stmt, 2, 1);
    sqlite3_bind_double(stmt, 3, 1.5);
    BindText(stmt, 4, "e");
    sqlite3_step(stmt);
  };
  for (int i = 0; i < kWarmUp; ++i) insert();
  const Timer timer;
  for (int i = 0; i < kWrites; ++i) insert();
  sqlite3_reset(stmt);
  return timer.Ms();
}

// The table's record count after each insert, as a list that shows its length after each new entry; only
// the counts are timed (the plain side counts with count(*)).
double CursorCountAfterWrite() {
  BenchRec rec(0);
  LONG total = 0;
  double counting = 0;
  auto insert_and_count = [&] {
    rec.name = CString(std::string_view("C" + std::to_string(g_insert++)));
    rec.nr = 1;
    rec.wert = 1.5;
    rec.sub = "e";
    rec.Insert();
    const Timer timer;
    total += rec.GetRecordCount();
    counting += timer.Ms();
  };
  for (int i = 0; i < kWarmUp; ++i) insert_and_count();
  counting = 0;
  for (int i = 0; i < kWrites; ++i) insert_and_count();
  return total > 0 ? counting : -1;
}

double PlainCountAfterWrite() {
  Plain plain;
  auto insert = plain.Prepare(kInsertSql), count = plain.Prepare("SELECT count(*) FROM data");
  std::int64_t total = 0;
  double counting = 0;
  auto insert_and_count = [&] {
    sqlite3_reset(insert->stmt);
    BindText(insert->stmt, 1, CString(std::string_view("C" + std::to_string(g_insert++))));
    sqlite3_bind_int(insert->stmt, 2, 1);
    sqlite3_bind_double(insert->stmt, 3, 1.5);
    BindText(insert->stmt, 4, "e");
    sqlite3_step(insert->stmt);
    const Timer timer;
    sqlite3_reset(count->stmt);
    if (sqlite3_step(count->stmt) == SQLITE_ROW) total += sqlite3_column_int64(count->stmt, 0);
    sqlite3_reset(count->stmt);
    counting += timer.Ms();
  };
  for (int i = 0; i < kWarmUp; ++i) insert_and_count();
  counting = 0;
  for (int i = 0; i < kWrites; ++i) insert_and_count();
  sqlite3_reset(insert->stmt);
  return total > 0 ? counting : -1;
}

// Walks the table and rewrites one value of each record, as a repair pass does.
double CursorModify() {
  BenchRec rec(0);
  rec.First();
  auto modify = [&] {
    rec.wert += 1;
    rec.Modify();
    if (!rec.Next()) rec.First();
  };
  for (int i = 0; i < kWarmUp; ++i) modify();
  const Timer timer;
  for (int i = 0; i < kWrites; ++i) modify();
  return timer.Ms();
}

void BindAfter(sqlite3_stmt* after, const Row& row) {
  sqlite3_reset(after);
  BindText(after, 1, row.name);
  sqlite3_bind_int64(after, 2, row.nr);
  BindText(after, 3, row.sub);
  sqlite3_bind_int64(after, 4, row.rowid);
}

double PlainModify() {
  Plain plain;
  auto walk = plain.Prepare(kWalkSql), after = plain.Prepare(kAfterSql), update = plain.Prepare(kUpdateSql);
  Row row;
  sqlite3_step(walk->stmt);
  ReadPlain(walk->stmt, row);
  sqlite3_reset(walk->stmt);
  auto modify = [&] {
    row.wert += 1;
    sqlite3_reset(update->stmt);
    BindText(update->stmt, 1, row.name);
    sqlite3_bind_int64(update->stmt, 2, row.nr);
    sqlite3_bind_double(update->stmt, 3, row.wert);
    BindText(update->stmt, 4, row.sub);
    sqlite3_bind_int64(update->stmt, 5, row.rowid);
    sqlite3_step(update->stmt);
    sqlite3_reset(update->stmt);
    // After its own write a plain program seeks on from the key just the same.
    BindAfter(after->stmt, row);
    if (sqlite3_step(after->stmt) == SQLITE_ROW) ReadPlain(after->stmt, row);
    sqlite3_reset(after->stmt);
  };
  for (int i = 0; i < kWarmUp; ++i) modify();
  const Timer timer;
  for (int i = 0; i < kWrites; ++i) modify();
  return timer.Ms();
}

// Deletes every record of a table of the given size in one unit of work, each delete followed by the step
// to the next record.
double CursorDelete(int rows) {
  Fill(rows);
  std::unique_ptr<dbengine::UnitOfWork> unit;
  dbengine::UnitOfWork::Begin({g_path}, unit);
  const Timer timer;
  {
    BenchRec rec(0);
    if (!rec.DeleteAll()) std::fprintf(stderr, "DeleteAll failed\n");
  }
  unit->Commit();
  return timer.Ms();
}

double PlainDelete(int rows) {
  Fill(rows);
  Plain plain;
  auto walk = plain.Prepare(kWalkSql), after = plain.Prepare(kAfterSql), remove = plain.Prepare(kDeleteSql);
  const Timer timer;
  plain.Exec("BEGIN IMMEDIATE");
  Row row;
  bool more = sqlite3_step(walk->stmt) == SQLITE_ROW;
  if (more) ReadPlain(walk->stmt, row);
  sqlite3_reset(walk->stmt);
  while (more) {
    sqlite3_reset(remove->stmt);
    sqlite3_bind_int64(remove->stmt, 1, row.rowid);
    sqlite3_step(remove->stmt);
    sqlite3_reset(remove->stmt);
    BindAfter(after->stmt, row);
    more = sqlite3_step(after->stmt) == SQLITE_ROW;
    if (more) ReadPlain(after->stmt, row);
    sqlite3_reset(after->stmt);
  }
  plain.Exec("COMMIT");
  return timer.Ms();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::vector<std::string> g_only;  // the pairs named on the command line; none: every pair

void Measure(const std::string& name, const std::function<double()>& cursor, const std::function<double()>& plain,
             bool ratio = true, int runs = kRuns) {
  if (!g_only.empty() && std::find(g_only.begin(), g_only.end(), name) == g_only.end()) return;
  std::vector<double> cursor_ms, plain_ms;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      cursor_ms.push_back(cursor());
      plain_ms.push_back(plain());
    } else {
      plain_ms.push_back(plain());
      cursor_ms.push_back(cursor());
    }
  }
  const double c = Median(cursor_ms), p = Median(plain_ms);
  std::printf("ms %s_cursor %.3f\nms %s_plain %.3f\n", name.c_str(), c, name.c_str(), p);
  if (ratio) std::printf("ratio %s %.2f\n", name.c_str(), p > 0 ? c / p : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  g_only.assign(argv + 1, argv + argc);
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench: it gives the benchmark a data root of its own\n");
    return 2;
  }
  std::filesystem::create_directories(std::string(root) + "/data");
  g_path = std::string(root) + "/data/BENCH.DB";
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr)) return 1;
  dbengine::CreateTable(g_path, Def(), true);
  Fill(kRows);
  Measure("Walk", CursorWalk, PlainWalk);
  g_walkers = Walkers();
  Measure("Search", CursorSearch, PlainSearch);
  Measure("Range", CursorRange, PlainRange);
  Measure("Insert", CursorInsert, PlainInsert);
  Measure("Modify", CursorModify, PlainModify);
  Measure("CountAfterWrite", CursorCountAfterWrite, PlainCountAfterWrite);
  // The whole table deleted at two sizes: ten times the records take about ten times as long.
  Measure(
      "Delete10000", [] { return CursorDelete(kRows / 10); }, [] { return PlainDelete(kRows / 10); }, false);
  Measure(
      "Delete", [] { return CursorDelete(kRows); }, [] { return PlainDelete(kRows); });
  // The walks at a practice's sizes and beyond.
  for (const auto& [rows, size] : {std::pair{10000, "10k"}, std::pair{100000, "100k"}, std::pair{1000000, "1m"}}) {
    const std::string walk = std::string("Walk_") + size, engine = std::string("EngineWalk_") + size,
                      backward = std::string("EngineWalkBackward_") + size;
    const auto named = [&](const std::string& name) {
      return g_only.empty() || std::find(g_only.begin(), g_only.end(), name) != g_only.end();
    };
    if (!named(walk) && !named(engine) && !named(backward)) continue;
    Fill(rows);
    g_repeats = kWalkedRows / rows;
    Measure(walk, CursorWalk, PlainWalk, true, kWalkRuns);
    Measure(
        engine, [] { return EngineWalk(true); }, [] { return PlainValueWalk(true); }, true, kWalkRuns);
    Measure(
        backward, [] { return EngineWalk(false); }, [] { return PlainValueWalk(false); }, true, kWalkRuns);
    g_walkers = Walkers();
    g_repeats = 1;
  }
  CBDEDatabase::Instance().Close();
  return 0;
}
