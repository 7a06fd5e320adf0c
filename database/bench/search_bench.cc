// A keystroke search through KLFoodstuffFilter on a generated search table of 15,000 foods: words of two
// to four letters, anywhere in the name (type 2), at its beginning (4) and tolerant (1). Each search is
// printed as "ms <name> <milliseconds>" (target: under 10). Started by brunok_bench_search, which gives it
// a data root of its own. (A .cc file, so that the library's source glob leaves it out.)

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/brunok.h"
#include "common/filter/result_list_entry.h"
#include "core/bde_database.h"
#include "dbengine/dbengine.h"
#include "kulbra/kulbra.h"
#include "nutrient_fixture.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kFoods = 15000;
constexpr const char* kSyllables[] = {"Ap",  "fel",   "Bir", "ne", "Brot", "Ka",  "se",  "Milch", "Reis", "Nu",
                                      "del", "Wurst", "Ei",  "er", "Sa",   "lat", "Tee", "Honig", "Mehl", "Quark"};

bool FillSearchTable() {
  std::unique_ptr<dbengine::UnitOfWork> unit;
  if (dbengine::UnitOfWork::Begin({nutrient_fixture::PathOf(103002)}, unit) != 0) return false;
  CBlsKurzRec row(1);
  char code[8];
  for (int i = 0; i < kFoods; ++i) {
    std::snprintf(code, sizeof code, "%c%06d", 'B' + i % 20, i);
    row.FKType = "B";
    row.FKProvider = "LS";
    row.Art = CString(code[0]);
    row.Gruppe = CString(code[1]);
    row.Ident = code + 2;
    row.ST = CString(kSyllables[i % 20]) + kSyllables[(i / 20) % 20] + ", " + kSyllables[(i / 400) % 20] + " " +
             std::to_string(i).c_str();
    row.Version = 3;
    if (!row.Insert()) return false;
  }
  return unit->Commit() == 0;
}

void Search(benchmark::State& state, const char* word, LONG type) {
  CString text(word);
  CPointerArray words, results;
  words.Add(&text);
  for (auto _ : state) {
    KLFoodstuffFilter(static_cast<HWND>(-1), nullptr, nullptr, &words, nullptr, nullptr, nullptr, type, 0, 0, &results);
    for (int i = 0; i < results.GetCount(); ++i) Kulbra_Remove_RLE(static_cast<CKLFResultListEntry*>(results.GetAt(i)));
    KulbraParleRemoveAll(&results);
  }
}

// Prints each run's mean time as the project's benchmark line.
class LineReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) std::printf("ms %s %.3f\n", run.benchmark_name().c_str(), run.GetAdjustedRealTime());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_search: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !nutrient_fixture::Build(2) || !FillSearchTable()) return 1;
  KLFoodstuffOpenReader();
  const struct {
    const char* name;
    const char* word;
    LONG type;
  } searches[] = {{"search_anywhere_2", "ap", 2},   {"search_anywhere_3", "app", 2},   {"search_anywhere_4", "brot", 2},
                  {"search_beginning_2", "bi", 4},  {"search_beginning_4", "birn", 4}, {"search_tolerant_3", "mil", 1},
                  {"search_tolerant_4", "milsh", 1}};
  for (const auto& s : searches)
    benchmark::RegisterBenchmark(s.name, [s](benchmark::State& state) {
      Search(state, s.word, s.type);
    })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  KLFoodstuffCloseReader();
  KLBDEExit();
  return 0;
}
