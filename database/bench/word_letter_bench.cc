// The evaluation letter after an optimisation of 150 nutrient rows and 35 foods, from the form's call to
// the office program's start (a script that does nothing). The median of five runs is printed as
// "ms evaluation_letter <milliseconds>" (target: under 300). Started by brunok_bench_word_letter, which
// gives it a data root of its own. (A .cc file, so that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/exports.h"
#include "core/bde_database.h"
#include "framework/host_path.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/result_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

constexpr int kNutrients = 150, kFoods = 35, kRuns = 5;

std::string Folder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

// Stops at the first table or row that fails and returns false, and main then ends with 1 before
// anything is timed.
bool Build(const CFK& key) {
  for (LONG id : {10100000, 10100005, 10102000, 10102001, 10102002, 10100004, 10100009, 10100006})
    if (!CreateTableFromDefinition(id, true)) return false;
  CKundeRec client(1);
  client.InitNew("C", "A0", "00000001");
  client.Name = "Beispiel";
  client.Sex = 1;
  CSitzungRec session(1);
  session.InitNew(key);
  session.Groesse = 1.8;
  session.Gewicht = 82;
  CAnazusRec summary(1);
  summary.FKType = "C";
  summary.FKProvider = "A0";
  summary.ClientNumber = "00000001";
  summary.SessionPart = "0001";
  summary.Mark1 = "0,71";
  summary.Mark2 = "0,93";
  if (!client.Insert() || !session.Insert() || !summary.Insert()) return false;
  CErgStoffRec nutrient(1);
  // Three rows in a row share a code: i = 0, 1, 2 give N000 and i = 147 to 149 give N049, so 50
  // nutrients, each with one main row and two " davon" rows.
  for (int i = 0; i < kNutrients; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "N%03d", i / 3);
    nutrient.SortKey = i;
    nutrient.NutrientCode = code;
    nutrient.NutrientName = i % 3 ? " davon" : "Naehrstoff";
    nutrient.Text1 = "12,0 mg";
    nutrient.Text2 = "9,5 mg";
    // Rows 0, 4, 8 and so on get "0,40", 38 of the 150; every second one of them (0, 8, 16) is
    // also marked in Above2, so low values occur with and without the mark.
    nutrient.Short2 = i % 4 ? "0,90" : "0,40";
    nutrient.Above2 = i % 8 == 0;
    nutrient.Short3 = "0,95";
    if (!nutrient.Insert()) return false;
  }
  CErgVerzRec food(1);
  for (int i = 0; i < kFoods; ++i) {
    char ident[8];
    // The idents run from B100000 to B100034: seven characters and the terminator fill the eight
    // bytes exactly.
    std::snprintf(ident, sizeof ident, "B%06d", 100000 + i);
    food.Wert1 = static_cast<SHORT>(i + 1);
    food.FKType = "B";
    food.FKProvider = "LS";
    food.KeyText = ident;
    food.FoodName = "Lebensmittel";
    // Every fifth food (i = 0, 5, 10) has "0 g" as its first amount, 7 of the 35.
    food.AmountText = i % 5 ? "100 g" : "0 g";
    food.Text10 = "2 Portionen";
    food.AmountText2 = i % 3 ? "150 g" : "50 g";
    food.Text13 = "3 Portionen";
    food.AmountText3 = "+50 g";
    if (!food.Insert()) return false;
  }
  const std::filesystem::path script = std::filesystem::path(Folder(":WINWORD:")) / "WINWORD.EXE";
  std::filesystem::create_directories(script.parent_path());
  // The unnamed stream closes at the end of this statement, so the script is complete before it is
  // made executable and started.
  std::ofstream(script) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(Folder(":WORD:"));
  return true;
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  // Both variables must be set and equal, as Build creates tables and inserts rows in whatever
  // data root is active.
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_word_letter: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !Build(key)) return 1;
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    KLAufRufWord(0, 6, &key);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count());
  }
  char number[16] = {};
  GetPrivateProfileString("working parameters", "word letter number", "", number, sizeof number,
                          KTGetLocalProfileFile());
  // A number other than "2" is only reported on standard error; the median is printed all the
  // same.
  if (std::strcmp(number, "2") != 0) std::fprintf(stderr, "the letter did not start\n");
  std::sort(runs.begin(), runs.end());
  // The runs are sorted, so index 5 / 2 = 2 is the third of five, and a slow first run does not
  // move the result much.
  std::printf("ms evaluation_letter %.2f\n", runs[kRuns / 2]);
  KLBDEExit();
  return 0;
}
