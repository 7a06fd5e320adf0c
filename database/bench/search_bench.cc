// The keystroke search through KLFoodstuffFilter as a counsellor types: every prefix of one to eight
// letters of four words, for each search kind, on the data root's demonstration food table and on a food
// table of 15,000 foods made from it (its foods repeated with varied names), each search table built by
// Brunok_Init_BLSKURZ as a new data root builds it. Each search prints "ms <kind>_<letters> <median>" and
// "ratio <kind>_<letters> <ours / plain>" against a plain SQLite query doing the same match on the same
// file in the same run; the demonstration table's lines begin with "demo_". Started by
// brunok_bench_search, which gives it a data root of its own. (A .cc file, so that the library's source
// glob leaves it out.)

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
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "win/codepage.h"

namespace {

constexpr int kFoods = 15000;
int g_runs = 7;  // timed runs of each search
constexpr const char* kWords[] = {"Weizenmehl", "Kartoffel", "Apfelsaft", "milch"};
constexpr const char* kVariants[] = {"roh",       "gekocht",    "gedünstet",   "gebraten",  "gegrillt", "getrocknet",
                                     "Konserve",  "püriert",    "fettarm",     "gesalzen",  "Bio",      "frisch",
                                     "mariniert", "geräuchert", "tiefgekühlt", "zubereitet"};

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

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Field offset and length in a dBASE record by name; false when the file has no such field.
bool FindField(const std::string& bytes, const char* name, std::size_t& offset, std::size_t& length) {
  const std::size_t header = Little(bytes, 8, 2);
  offset = 1;
  for (std::size_t at = 32; at + 32 <= header && bytes[at] != '\x0D'; at += 32) {
    length = static_cast<unsigned char>(bytes[at + 16]);
    if (std::strncmp(bytes.data() + at, name, 11) == 0) return true;
    offset += length;
  }
  return false;
}

// The food table of kFoods foods from the demonstration table's records: each food repeated with its
// nutrients, the first time as it is, then with a variant after its name, codes kept by kind and group.
bool WriteLargeFoodTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 33) return false;
  const std::size_t header = Little(bytes, 8, 2), size = Little(bytes, 10, 2);
  std::size_t code_at = 0, code_length = 0, name_at = 0, name_length = 0;
  if (!FindField(bytes, "SBLS", code_at, code_length) || !FindField(bytes, "ST", name_at, name_length) ||
      code_length != 7)
    return false;
  std::vector<std::string> foods;
  for (std::size_t at = header; at + size <= bytes.size(); at += size)
    if (bytes[at] != '*') foods.push_back(bytes.substr(at, size));
  if (foods.empty()) return false;
  std::vector<std::string> records;
  for (int i = 0; i < kFoods; ++i) {
    std::string record = foods[i % foods.size()];
    const int copy = i / static_cast<int>(foods.size());
    char ident[8];
    std::snprintf(ident, sizeof ident, "%05d", i);
    record.replace(code_at + 2, 5, ident);
    if (copy > 0) {
      std::string name = record.substr(name_at, name_length);
      name.erase(name.find_last_not_of(' ') + 1);
      const std::string variant = win::AnsiToOem(
          win::Utf8ToAnsi(std::string(", ") + kVariants[copy % std::size(kVariants)] + " " + std::to_string(copy)));
      name.resize(std::min(name.size(), name_length - variant.size()));
      name += variant;
      record.replace(name_at, name_length, name + std::string(name_length - name.size(), ' '));
    }
    records.push_back(std::move(record));
  }
  std::sort(records.begin(), records.end(),
            [&](const std::string& a, const std::string& b) { return a.compare(code_at, 7, b, code_at, 7) < 0; });
  std::string out = bytes.substr(0, header);
  PutLittle(out, 4, static_cast<std::uint32_t>(records.size()), 4);
  for (const std::string& record : records) out += record;
  out += '\x1A';
  const std::string part = path + ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) return false;
  }
  return std::rename(part.c_str(), path.c_str()) == 0;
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
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !CreateEveryTable() || !CreateTemplateFolders() ||
      !InstallDemonstrationFoodTable() || !SearchTablesBuilt())
    return 1;
  KLFoodstuffOpenReader();
  bool same = RunSearches("demo_", only);
  // The reader holds the food table open: it closes before the table is replaced.
  KLFoodstuffCloseReader();
  if (!WriteLargeFoodTable(HostPathOf(103003)) || !SearchTablesBuilt()) return 1;
  KLFoodstuffOpenReader();
  same = RunSearches("", only) && same;
  KLFoodstuffCloseReader();
  KLBDEExit();
  return same ? 0 : 1;
}
