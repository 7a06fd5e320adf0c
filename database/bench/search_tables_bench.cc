// The build of the search table BLSKURZ from a food table of 15,000 foods with every field of a food
// filled (the demonstration table's foods repeated with their nutrients and varied names), through the
// export the start-up calls; prints "ms init_blskurz <milliseconds>" (target: under 3000). Started by
// brunok_bench_search_tables, which gives it a data root of its own. (A .cc file, so that the library's
// source glob leaves it out.)

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "core/bde_database.h"
#include "framework/host_path.h"
#include "large_food_table.h"
#include "records/search_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"

namespace {

std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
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
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !CreateEveryTable() || !CreateTemplateFolders() ||
      !InstallDemonstrationFoodTable() || !WriteLargeFoodTable(HostPathOf(103003), kLargeFoodCount))
    return 1;
  const auto start = std::chrono::steady_clock::now();
  const LONG result = Brunok_Init_BLSKURZ(0);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  if (result != 0) {
    std::fprintf(stderr, "Brunok_Init_BLSKURZ: %d\n", static_cast<int>(result));
    return 1;
  }
  // Every food of the large table is in the search table.
  const LONG built = CBlsKurzRec(0).GetRecordCount();
  if (built < kLargeFoodCount) {
    std::fprintf(stderr, "BLSKURZ holds %d of %d foods\n", static_cast<int>(built), kLargeFoodCount);
    return 1;
  }
  std::printf("ms init_blskurz %.0f\n", took.count());
  BrunokShutdown();
  KLBDEExit();
  return 0;
}
