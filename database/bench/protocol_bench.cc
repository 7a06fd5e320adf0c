// Reading a consumption protocol of 500 rows through the export the consumption form calls: food-table
// foods with short names, master rows, change records and servings in kitchen units. The median of five
// reads is printed as "ms get_verzehr_500 <milliseconds>" (target: under 100). Started by
// brunok_bench_protocol, which gives it a data root of its own; brunok_bench_protocol_server reads it on a
// server installation ("ms server_get_verzehr_500"), the practice's tables on a test server of its own. (A .cc file, so
// that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "core/bde_database.h"
#include "food_table_file.h"
#ifdef QUILLAR_BENCH_ON_SERVER
#include "on_server.h"
#endif
#include "framework/host_path.h"
#include "protocols/consumption_table.h"
#include "records/food_extension_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kRows = 500;
constexpr int kRuns = 5;

std::string PathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

// Fills the tables the read draws on: one protocol row and one short name for each food, a serving
// for every second and a changed name for every fifth. Rows with i = 5, 15, 25 and so on have
// both. False as soon as a table or record cannot be written.
bool Build(const ClientParts& session) {
  for (LONG id :
       {10100000, 10100005, 10100001, 103002, 100003, 100000, 10100011, 10100004, 10100009, 10100006, 10100010})
    if (!CreateTableFromDefinition(id, true)) return false;
  std::vector<std::vector<std::string>> foods;
  // The one kitchen unit; every serving below refers to it by UnitId 1.
  CBlsKuRec unit(1);
  unit.UnitId = 1;
  unit.Singular = "Scheibe";
  unit.Plural = "Scheiben";
  if (!unit.Insert()) return false;
  CVerzehrRec rows(1);
  CBlsKurzRec short_names(1);
  CBlsSrvlRec servings(1);
  CBlsAendRec changes(1);
  for (int i = 0; i < kRows; ++i) {
    char code[8];
    // Codes run from B100000 to B100499; seven characters and the terminator fill the buffer
    // exactly, so the number must stay at six digits.
    std::snprintf(code, sizeof code, "B%06d", 100000 + i);
    std::vector<std::string> food(food_table_test::kFoodTableFields);
    food[0] = code;
    food[1] = "B";
    food[2] = food[3] = std::string("Lebensmittel ") + code;
    food[4] = "100";
    foods.push_back(food);
    CFK key;
    key.SetParts('B', "LS", code, nullptr);
    VerzehrDatenSatz values;
    values.Amount = 50 + i;
    // Odd rows name serving 1, which is inserted for them below; even rows have 0 and no serving
    // record.
    values.ServingNumber = i % 2 ? 1 : 0;
    // FillRow comes first because the records below take Art, Gruppe and Ident from this row, so
    // that they all belong to the same food. Row numbers start at 1.
    FillRow(rows, session, {key, &values}, static_cast<SHORT>(i + 1));
    if (!rows.Insert()) return false;
    short_names.FKType = "B";
    short_names.FKProvider = "LS";
    short_names.Art = rows.Art;
    short_names.Gruppe = rows.Gruppe;
    short_names.Ident = rows.Ident;
    short_names.ST = (std::string("kurz ") + code).c_str();
    if (!short_names.Insert()) return false;
    if (i % 2) {
      servings.FKType = "B";
      servings.FKProvider = "LS";
      servings.Art = rows.Art;
      servings.Gruppe = rows.Gruppe;
      servings.Ident = rows.Ident;
      servings.ServingNumber = 1;
      servings.UnitId = 1;
      servings.Grams = 30;
      if (!servings.Insert()) return false;
    }
    // 100 of the 500 foods get a name of their own, "eigen B100005" for i = 5, beside the short
    // name.
    if (i % 5 == 0) {
      changes.FKType = "B";
      changes.FKProvider = "LS";
      changes.Art = rows.Art;
      changes.Gruppe = rows.Gruppe;
      changes.Ident = rows.Ident;
      changes.NameChanged = 1;
      changes.UserName = (std::string("eigen ") + code).c_str();
      if (!changes.Insert()) return false;
    }
  }
  // The food table is written in one go as a dBASE file at its host path, after the loop has
  // gathered all its records.
  food_table_test::WriteDbase(PathOf(103003), food_table_test::FoodTableFields(), foods);
  return true;
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  // Both variables must be set and equal, as a start with a data root of its own leaves them;
  // otherwise the tables would be built in whatever root is set.
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_protocol: it gives the benchmark a data root of its own\n");
    return 2;
  }
#ifdef QUILLAR_BENCH_ON_SERVER
  // Must run before the database opens, which then finds the server in the settings.
  if (!UseBenchServer()) return 1;
  const char* prefix = "server_";
#else
  const char* prefix = "";
#endif
  KTSetEndOnBDEError(0);
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !Build(ClientParts::Of(key))) return 1;
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
    // Only the read is timed; getting the protocol object and deleting it stay outside, and each
    // run starts with a new one.
    const auto start = std::chrono::steady_clock::now();
    const LONG read = BrunokGetVerzehr(&key, protocol);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!read || protocol->Positions.GetCount() != kRows) std::fprintf(stderr, "read failed\n");
    BrunokDeleteVerzehr(protocol);
    runs.push_back(took.count());
  }
  std::sort(runs.begin(), runs.end());
  // With five sorted runs, index 2 is the middle one; kRuns should stay odd for a true median.
  std::printf("ms %sget_verzehr_500 %.2f\n", prefix, runs[kRuns / 2]);
  KLBDEExit();
#ifdef QUILLAR_BENCH_ON_SERVER
  // The server stops last, after KLBDEExit.
  LeaveBenchServer();
#endif
  return 0;
}
