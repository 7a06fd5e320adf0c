// The keystroke search through KLFoodstuffFilter as a counsellor types: every prefix of one to eight
// letters of four words, for each search kind, on the data root's demonstration food table and on a food
// table of 15,000 foods made from it (its foods repeated with varied names), each search table built by
// Brunok_Init_BLSKURZ as a new data root builds it. Each search prints "ms <kind>_<letters> <median>" and
// "ratio <kind>_<letters> <ours / plain>" against a plain SQLite query doing the same match on the same
// file in the same run; the demonstration table's lines begin with "demo_". Started by
// brunok_bench_search, which gives it a data root of its own; brunok_bench_search_server runs the same on
// a server installation (its lines begin with "server_"), the practice's tables on a test server of its
// own. The search tables and the food table stay local files of each workstation there too, so that its
// figures are those of the local search again, with the practice's tables on the server: it shows that
// the server costs a keystroke nothing, not how fast a server table is searched (the server bench,
// dbengine_bench_server, types keystrokes on one). (A .cc file, so that the library's source glob leaves
// it out.)

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/food_search.h"
#include "brunok/nutrients.h"
#include "brunok/search_tables.h"
#include "common/filter/result_list_entry.h"
#include "core/bde_database.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "large_food_table.h"
#ifdef QUILLAR_BENCH_ON_SERVER
#include "on_server.h"
#endif
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "win/codepage.h"

namespace {

int g_runs = 7;  // timed runs of each search
constexpr const char* kWords[] = {"Weizenmehl", "Kartoffel", "Apfelsaft", "milch"};

struct Kind {
  const char* name;
  LONG type;
  const char* pattern;  // of the plain query's LIKE, %s the word
};
constexpr Kind kKinds[] = {
    {"anywhere", 2, "%%%s%%"}, {"tolerant", 1, "%%%s%%"}, {"beginning", 4, "%s%%"}, {"end", 3, "%%%s"}};

std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// One keystroke through the export; the hits are counted and freed untimed.
double OurSearch(const std::string& word, LONG type, int& hits) {
  CString text(word.c_str());
  CPointerArray words, results;
  words.Add(&text);
  const auto start = std::chrono::steady_clock::now();
  KLFoodstuffFilter(static_cast<HWND>(-1), nullptr, nullptr, &words, nullptr, nullptr, nullptr, type, 0, 0, &results);
  const double took = Milliseconds(start);
  hits = results.GetCount();
  for (int i = 0; i < results.GetCount(); ++i) Kulbra_Remove_RLE(static_cast<CKLFResultListEntry*>(results.GetAt(i)));
  KulbraParleRemoveAll(&results);
  return took;
}

// The same match as a plain SQLite program would run it on the file: a LIKE over the name and the
// version rule, the answer read into memory.
double PlainSearch(sqlite3* db, const std::string& pattern, int& hits) {
  struct Row {
    std::string type, provider, kind, group, ident, name;
    int version;
  };
  const auto start = std::chrono::steady_clock::now();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT f1, f2, f3, f4, f5, f6, f7 FROM data WHERE f7 LIKE ?1 AND (f6 IS NULL OR f6 = 3 OR f1 "
                         "IN ('R', 'X'))",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "plain query: %s\n", sqlite3_errmsg(db));
    hits = -1;
    return 0;
  }
  sqlite3_bind_text(stmt, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<Row> rows;
  auto text = [stmt](int column) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(value ? value : "");
  };
  while (sqlite3_step(stmt) == SQLITE_ROW)
    rows.push_back({text(0), text(1), text(2), text(3), text(4), text(6), sqlite3_column_int(stmt, 5)});
  sqlite3_finalize(stmt);
  const double took = Milliseconds(start);
  hits = static_cast<int>(rows.size());
  return took;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Every prefix of every word for every kind, the two searches taking turns; false when a search whose
// match the plain query spells out exactly finds other hits than it.
bool RunSearches(const char* prefix, const char* only) {
  sqlite3* db = nullptr;
  const std::string file = HostPathOf(103002);
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
  }
  // The file's text columns name the engine's collation; a byte order serves the plain query.
  sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
    return c ? c : n1 - n2;
  });
  bool same = true;
  for (const Kind& kind : kKinds)
    for (const char* word : kWords)
      for (std::size_t letters = 1; letters <= std::min<std::size_t>(8, std::strlen(word)); ++letters) {
        const std::string typed(word, letters);
        const std::string name = std::string(prefix) + kind.name + "_" + typed;
        if (only && name != only) continue;
        char pattern[32];
        std::snprintf(pattern, sizeof pattern, kind.pattern, typed.c_str());
        std::vector<double> ours, plain;
        int our_hits = 0, plain_hits = 0;
        OurSearch(typed, kind.type, our_hits);
        PlainSearch(db, pattern, plain_hits);
        for (int run = 0; run < g_runs; ++run) {
          ours.push_back(OurSearch(typed, kind.type, our_hits));
          plain.push_back(PlainSearch(db, pattern, plain_hits));
        }
        const double our_ms = Median(ours), plain_ms = Median(plain);
        std::printf("ms %s %.3f\n", name.c_str(), our_ms);
        std::printf("ratio %s %.2f\n", name.c_str(), plain_ms > 0 ? our_ms / plain_ms : 0.0);
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %d hits, plain %d hits in %.3f ms\n", name.c_str(), our_hits, plain_hits, plain_ms);
        // The tolerant match finds what contains the word and more; the others find the same.
        if (kind.type == 1 ? our_hits < plain_hits : our_hits != plain_hits) {
          std::fprintf(stderr, "%s: %d hits, the plain query %d\n", name.c_str(), our_hits, plain_hits);
          same = false;
        }
      }
  sqlite3_close(db);
  return same;
}

bool SearchTablesBuilt() {
  const LONG result = Brunok_Init_BLSKURZ(0);
  if (result != 0) std::fprintf(stderr, "Brunok_Init_BLSKURZ: %d\n", static_cast<int>(result));
  return result == 0;
}

}  // namespace

// With a name, only that search runs, as often as a number after it says (to profile it).
int main(int argc, char** argv) {
  const char* only = argc > 1 ? argv[1] : nullptr;
  if (argc > 2) g_runs = std::max(1, std::atoi(argv[2]));
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_search: it gives the benchmark a data root of its own\n");
    return 2;
  }
#ifdef QUILLAR_BENCH_ON_SERVER
  if (!UseBenchServer()) return 1;
  std::fprintf(stderr, "the search and food tables stay local files: these keystrokes read no server table\n");
  const std::string prefix = "server_";
#else
  const std::string prefix;
#endif
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !CreateEveryTable() || !CreateTemplateFolders() ||
      !InstallDemonstrationFoodTable() || !SearchTablesBuilt())
    return 1;
  KLFoodstuffOpenReader();
  bool same = RunSearches((prefix + "demo_").c_str(), only);
  // The reader holds the food table open: it closes before the table is replaced.
  KLFoodstuffCloseReader();
  if (!WriteLargeFoodTable(HostPathOf(103003), kLargeFoodCount) || !SearchTablesBuilt()) return 1;
  KLFoodstuffOpenReader();
  same = RunSearches(prefix.c_str(), only) && same;
  KLFoodstuffCloseReader();
  KLBDEExit();
#ifdef QUILLAR_BENCH_ON_SERVER
  LeaveBenchServer();
#endif
  return same ? 0 : 1;
}
