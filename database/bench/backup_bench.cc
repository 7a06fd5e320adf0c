// A practice's backup and its complete restore: 500 clients with 10 sessions of 30 consumption rows each
// (150,000 rows) and 500 recipes of 5 ingredients. The full backup is written five times through the
// export the automatic backup calls and read back record by record; then the archive is restored five
// times as the user's complete restore does it (its own backup of the data it replaces first, the
// check pass, the data folder set aside and emptied, every record read in). The medians are printed as
// "ms backup_full <milliseconds>" (target: under 2,500) and "ms restore_full <milliseconds>" (target:
// under 5,000). Started by brunok_bench_backup, which gives it a data root of its own. (A .cc file, so
// that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backup/archive_format.h"
#include "backup/restore_driver.h"
#include "backup/serialize.h"
#include "brunok/backup.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "startup/data_restore.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kClients = 500;
constexpr int kSessions = 10;
constexpr int kRows = 30;
constexpr int kRecipes = 500;

std::string Number(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(width > int(text.size()) ? width - text.size() : 0, '0') + text;
}

bool FillRows();

std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

// One unit of work for all rows: the generation takes seconds instead of minutes.
bool Fill() {
  std::unique_ptr<dbengine::UnitOfWork> unit;
  std::vector<std::string> paths;
  for (LONG id : {100006, 100002, 100003, 100004, 10100000, 10100005, 10100001}) paths.push_back(HostPathOf(id));
  if (dbengine::UnitOfWork::Begin(paths, unit) != 0) return false;
  return FillRows() && unit->Commit() == 0;
}

bool FillRows() {
  CProviderRec providers(1);
  for (const char* type : {"R", "C"}) {
    providers.FKType = type, providers.FKProvider = "A0", providers.ProviderName = "Eigene";
    if (!providers.Insert()) return false;
  }
  CRezGrpRec group(1);
  group.FKType = "R", group.FKProvider = "A0", group.Art = "0", group.Gruppe = "1", group.GroupName = "Alle";
  if (!group.Insert()) return false;
  CRezRezRec recipes(1);
  CRezZutRec items(1);
  for (int r = 1; r <= kRecipes; ++r) {
    recipes.FKType = "R", recipes.FKProvider = "A0", recipes.Art = "0", recipes.Gruppe = "1";
    recipes.Ident = Number(r, 5).c_str(), recipes.RecipeName = ("Rezept " + std::to_string(r)).c_str();
    if (!recipes.Insert()) return false;
    for (int i = 1; i <= 5; ++i) {
      items.FKType = "R", items.FKProvider = "A0", items.Art = "0", items.Gruppe = "1", items.Ident = recipes.Ident;
      items.Sequence = static_cast<SHORT>(i), items.ZFKType = "B", items.ZFKProvider = "LS", items.ZArt = "B";
      items.ZGruppe = "1", items.ZIdent = Number(i, 5).c_str(), items.Amount = 10 * i;
      if (!items.Insert()) return false;
    }
  }
  CKundeRec clients(1);
  CSitzungRec sessions(1);
  CVerzehrRec rows(1);
  for (int c = 1; c <= kClients; ++c) {
    const std::string number = Number(c, 8);
    clients.FKType = "C", clients.FKProvider = "A0", clients.Kunden_Nr = number.c_str();
    clients.Name = ("Klient " + std::to_string(c)).c_str();
    if (!clients.Insert()) return false;
    for (int s = 1; s <= kSessions; ++s) {
      sessions.FKType = "C", sessions.FKProvider = "A0", sessions.Kunden_Nr = number.c_str();
      sessions.Sitzungs_Nr = Number(s, 4).c_str();
      if (!sessions.Insert()) return false;
      for (int v = 1; v <= kRows; ++v) {
        rows.OwnerType = "C", rows.OwnerProvider = "A0", rows.OwnerNumber = number.c_str();
        rows.OwnerSession = sessions.Sitzungs_Nr, rows.FKType = "B", rows.FKProvider = "LS", rows.Art = "B";
        rows.Gruppe = "1", rows.Ident = Number(v, 5).c_str(), rows.Amount = v, rows.Position = static_cast<SHORT>(v);
        if (!rows.Insert()) return false;
      }
    }
  }
  return true;
}

// Every record of the archive read back to its end line, counted by tag; false when the archive is
// not whole or lacks a client or recipe.
bool ReadsBack(const std::string& path) {
  CArchiveFieldReader reader;
  if (!reader.Open(path.c_str()) || reader.m_version != kArchiveVersion) return false;
  std::map<std::string, int> records;
  for (;;) {
    ArchiveHead head;
    bool at_end = false;
    if (!reader.ReadHead(head, at_end)) {
      if (!at_end) return false;
      break;
    }
    ++records[head.tag.str()];
    if (head.tag == "KM" || head.tag == "DS" || head.tag == "KV") continue;
    const bool filter = head.tag == "F0";
    CString first;
    bool ended = false;
    while (!ended && reader.GetLine(first)) ended = filter ? first.Left(1) == "@" : first == "@";
    if (!ended) return false;
  }
  std::fprintf(stderr, "backup_full: %d clients, %d recipes, %d categories\n", records["KD"], records["RR"],
               records["PR"]);
  return records["KD"] == kClients && records["RR"] == kRecipes;
}

// The restored tables hold the practice again.
bool Restored() {
  CKundeRec clients(0);
  CSitzungRec sessions(0);
  CVerzehrRec rows(0);
  CRezRezRec recipes(0);
  const LONG counts[] = {clients.GetRecordCount(), sessions.GetRecordCount(), rows.GetRecordCount(),
                         recipes.GetRecordCount()};
  std::fprintf(stderr, "restore_full: %d clients, %d sessions, %d rows, %d recipes\n", int(counts[0]), int(counts[1]),
               int(counts[2]), int(counts[3]));
  return counts[0] == kClients && counts[1] == kClients * kSessions && counts[2] == kClients * kSessions * kRows &&
         counts[3] == kRecipes;
}

double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// Each backup of a restore a name of its own minute, so that none waits for a free name.
void TickingBackupClock() {
  SetBackupNameClock([minute = 0]() mutable {
    std::tm time{};
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 1, time.tm_hour = minute / 60 % 24, time.tm_min = minute % 60;
    ++minute;
    return time;
  });
}

}  // namespace

// A number as the argument runs that many backups and restores instead of five (to profile one).
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  if (!root || !*root) {
    std::fprintf(stderr, "run brunok_bench_backup: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  win::SetHeadless(true);
  // The data root as the shell's first start leaves it: the templates a complete restore needs, the
  // first start's check, every table.
  LONG handed_on = 0;
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1) return 1;
  Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on);
  if (BrunokCreateMissingTables() != 1 || !Fill()) return 1;
  const std::string path = std::string(root) + "/bench.QLS";
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  std::vector<double> runs;
  for (int run = 0; run < count; ++run) {
    std::error_code error;
    std::filesystem::remove(path, error);
    const auto start = std::chrono::steady_clock::now();
    const LONG written = KLSerOutCFK(0, path.c_str(), -1, &keys, 0);
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (written != 0) return 1;
  }
  keys.RemoveAll();
  if (!ReadsBack(path)) {
    std::fprintf(stderr, "backup_full: the archive does not read back\n");
    return 1;
  }
  std::printf("ms backup_full %.0f\n", Median(runs));
  std::fflush(stdout);
  TickingBackupClock();
  std::vector<double> restores;
  for (int run = 0; run < count; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const LONG restored = RestoreBackupArchive(0, 0, path.c_str(), true, true);
    restores.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (restored != 0) {
      std::fprintf(stderr, "restore_full: the restore failed with %d: %s\n", int(restored), KTGetLastErrText());
      return 1;
    }
    if (!Restored()) return 1;
  }
  std::printf("ms restore_full %.0f\n", Median(restores));
  CBDEDatabase::Instance().Close();
  return 0;
}
