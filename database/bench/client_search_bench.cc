// The client search by a name text and limits over 2,000 clients with 10,000 sessions, as the search
// dialog runs it. The median of five searches is printed as "ms client_search <milliseconds>" (target:
// under 100). Started by brunok_bench_client_search, which gives it a data root of its own. (A .cc file,
// so that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brunok/client_search.h"
#include "brunok/engine.h"
#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kClients = 2000;
constexpr int kSessionsPerClient = 5;
constexpr int kRuns = 5;

bool FillRows() {
  const char* names[] = {"Meier", "Schulz", "Hoffmann", "Becker", "Neumann", "Wagner", "Krause", "Lehmann"};
  CKundeRec client(1);
  CSitzungRec session(1);
  for (int i = 0; i < kClients; ++i) {
    char number[9];
    std::snprintf(number, sizeof number, "%08d", i + 1);
    client.InitNew("C", "01", number);
    client.Name = names[i % 8];
    client.Vorname = "Vorname";
    client.Ort = "Bonn";
    client.Sex = static_cast<SHORT>(i % 2);
    if (!client.Insert()) return false;
    for (int s = 0; s < kSessionsPerClient; ++s) {
      char version[5];
      std::snprintf(version, sizeof version, "%04d", s + 1);
      CFK key;
      key.SetParts('C', "01", number, version);
      session.InitNew(key);
      session.Wert7 = static_cast<SHORT>(240 + (i * 7 + s * 13) % 480);
      session.Groesse = 1.55 + (i % 40) / 100.0;
      session.Gewicht = 55 + (i * 3 + s) % 50;
      session.Wert10 = 15 + (i + s) % 20;
      if (!session.Insert()) return false;
    }
  }
  return true;
}

// One unit of work for all rows: the generation takes seconds instead of minutes.
bool Build() {
  std::vector<std::string> paths;
  for (LONG id : {kKundeTable, kSitzungTable}) {
    if (!CreateTableFromDefinition(id, true)) return false;
    char path[261] = {};
    KTGetTrueTableName(id, path);
    paths.push_back(framework::HostPath(path));
  }
  std::unique_ptr<dbengine::UnitOfWork> unit;
  if (dbengine::UnitOfWork::Begin(paths, unit) != 0) return false;
  return FillRows() && unit->Commit() == 0;
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_client_search: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !Build()) return 1;
  ClientSearchCriteria criteria;
  criteria.WithLimits = 1;
  criteria[ClientSearchCriteria::kName] = "mann";
  criteria[ClientSearchCriteria::kAgeFrom] = "30";
  criteria[ClientSearchCriteria::kAgeTo] = "50";
  criteria[ClientSearchCriteria::kWeightFrom] = "60";
  criteria[ClientSearchCriteria::kWeightTo] = "90,5";
  std::vector<double> runs;
  int hits = 0;
  for (int run = 0; run < kRuns; ++run) {
    CPointerArray keys, lines;
    const auto start = std::chrono::steady_clock::now();
    BrunokClientSearch(&criteria, nullptr, 1, &keys, &lines);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    hits = keys.GetCount();
    BrunokClientSearchRemoveErgList(&keys, &lines);
    runs.push_back(took.count());
  }
  if (hits == 0) std::fprintf(stderr, "the search found nothing\n");
  std::sort(runs.begin(), runs.end());
  std::printf("ms client_search %.2f\n", runs[kRuns / 2]);
  KLBDEExit();
  return 0;
}
