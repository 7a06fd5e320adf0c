// The build of the search table BLSKURZ from a generated food table of 15,000 foods, through the export
// the start-up calls; prints "ms init_blskurz <milliseconds>" (target: under 3000). Started by
// brunok_bench_search_tables, which gives it a data root of its own. (A .cc file, so that the library's
// source glob leaves it out.)

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "core/bde_database.h"
#include "food_table_file.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"

namespace {

constexpr int kFoods = 15000;

void WriteFoodTable() {
  char path[261] = {};
  KTGetTrueTableName(103003, path);
  std::vector<food_table_test::DbfField> fields = food_table_test::FoodTableFields();
  fields[191] = {"VERSION", 'C', 6};
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kFoods; ++i) {
    std::vector<std::string> row(fields.size());
    char code[16];
    std::snprintf(code, sizeof code, "%c%d%05d", "BCDFGHKMNPQRSTUWX"[i % 17], i % 10, i);
    row[0] = code;
    row[1] = "B";
    row[2] = "Lebensmittel " + std::to_string(i);
    row[3] = "Food " + std::to_string(i);
    row[191] = "II.3";
    rows.push_back(row);
  }
  rows.push_back({"D077000", "B", "Marke", "Mark"});
  rows.back().resize(fields.size());
  const std::string host = framework::HostPath(path);
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  food_table_test::WriteDbase(host, fields, rows);
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_search_tables: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !CreateEveryTable() || !CreateTemplateFolders()) return 1;
  WriteFoodTable();
  const auto start = std::chrono::steady_clock::now();
  const LONG result = Brunok_Init_BLSKURZ(0);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  if (result != 0) {
    std::fprintf(stderr, "Brunok_Init_BLSKURZ: %d\n", static_cast<int>(result));
    return 1;
  }
  std::printf("ms init_blskurz %.0f\n", took.count());
  BrunokShutdown();
  KLBDEExit();
  return 0;
}
