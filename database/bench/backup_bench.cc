// A practice's backup and its complete restore: 500 clients with 10 sessions of 30 consumption rows each
// (150,000 rows) and 500 recipes of 5 ingredients, every tenth with its picture. The full backup is
// written five times as the menu's "Sichern" writes it (the save dialog answered with the file, the
// pictures taken, the progress bar without a display, the success box), and read back record by record;
// then that archive is restored five times as the user's complete restore does it (its own backup of
// the data it replaces first, the check pass, the data folder set aside and emptied, the archive
// unpacked, every record and picture read in). The medians are printed as "ms backup_full
// <milliseconds>" (target: under 1,000) and "ms restore_full <milliseconds>" (target: under 2,000).
// Started by brunok_bench_backup, which gives it a data root of its own; brunok_bench_backup_server
// runs the same with the practice's tables on a test server of its own ("ms server_backup_full",
// "ms server_restore_full", target: under 5,000). (A .cc file, so that the library's source glob
// leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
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
#include "gui_dialogs/file_dialog_answers.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "startup/data_restore.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zip_archive/archiver.h"
#ifdef QUILLAR_BENCH_ON_SERVER
#include "on_server.h"
#endif

namespace {

constexpr int kClients = 500;
constexpr int kSessions = 10;
constexpr int kRows = 30;
constexpr int kRecipes = 500;
constexpr int kPictureEvery = 10;
constexpr int kPictures = kRecipes / kPictureEvery;
// A recipe's picture as the recipe form stores it: its eight bytes of kind and length, then a BMP file of
// 200 x 150 pixels in 24 bits.
constexpr int kPictureWidth = 200, kPictureHeight = 150;

std::string Number(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(width > int(text.size()) ? width - text.size() : 0, '0') + text;
}

bool FillRows();

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string StoredPicture(int seed) {
  const std::uint32_t row = (kPictureWidth * 3 + 3) / 4 * 4, pixels = row * kPictureHeight;
  std::string bmp(54 + pixels, '\0');
  bmp[0] = 'B', bmp[1] = 'M';
  PutLittle(bmp, 2, static_cast<std::uint32_t>(bmp.size()), 4);
  PutLittle(bmp, 10, 54, 4);
  PutLittle(bmp, 14, 40, 4);
  PutLittle(bmp, 18, kPictureWidth, 4);
  PutLittle(bmp, 22, kPictureHeight, 4);
  PutLittle(bmp, 26, 1, 2);
  PutLittle(bmp, 28, 24, 2);
  PutLittle(bmp, 34, pixels, 4);
  // Shades with some noise, so that the pictures pack as photographs do rather than as one colour.
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth * 3; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      bmp[54 + y * row + x] = static_cast<char>((x + y + seed) / 2 + (noise & 15));
    }
  std::string stored(8, '\0');
  stored[0] = 1, stored[3] = 1;
  PutLittle(stored, 4, static_cast<std::uint32_t>(bmp.size()), 4);
  return stored + bmp;
}

std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

// One unit of work for all rows: the generation takes seconds instead of minutes.
bool Fill() {
  std::unique_ptr<dbengine::UnitOfWork> unit;
  std::vector<std::string> paths;
  for (LONG id : {100006, 100002, 100003, 100004, 100005, 10100000, 10100005, 10100001})
    paths.push_back(HostPathOf(id));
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
  CGrafikRec pictures(1);
  for (int r = 1; r <= kRecipes; ++r) {
    recipes.FKType = "R", recipes.FKProvider = "A0", recipes.Art = "0", recipes.Gruppe = "1";
    recipes.Ident = Number(r, 5).c_str(), recipes.RecipeName = ("Rezept " + std::to_string(r)).c_str();
    if (!recipes.Insert()) return false;
    if (r % kPictureEvery == 0) {
      pictures.FKType = "R", pictures.FKProvider = "A0", pictures.Art = "0", pictures.Gruppe = "1";
      pictures.Ident = recipes.Ident;
      const std::string bytes = StoredPicture(r);
      pictures.Picture.SetSize(0);
      pictures.Picture.Append(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
      if (!pictures.Insert()) return false;
    }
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

bool ReadsBack(const std::string& path);

// The archive holds its text part and every picture; the text part, taken out into the file, reads back.
bool ArchiveReadsBack(const std::string& archive, const std::string& text_part) {
  std::vector<std::string> entries;
  if (!zip_archive::EntryNames(archive, entries)) return false;
  int pictures = 0;
  for (const std::string& entry : entries) pictures += entry.ends_with(".BMP") ? 1 : 0;
  std::string bytes;
  if (!zip_archive::ReadEntryStart(archive, "~QLS.TMP", std::size_t{1} << 30, bytes)) return false;
  std::fprintf(stderr, "backup_full: %d pictures, a text part of %zu bytes\n", pictures, bytes.size());
  std::ofstream(text_part, std::ios::binary | std::ios::trunc) << bytes;
  return pictures == kPictures && ReadsBack(text_part);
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
  CGrafikRec pictures(0);
  const LONG counts[] = {clients.GetRecordCount(), sessions.GetRecordCount(), rows.GetRecordCount(),
                         recipes.GetRecordCount(), pictures.GetRecordCount()};
  std::fprintf(stderr, "restore_full: %d clients, %d sessions, %d rows, %d recipes, %d pictures\n", int(counts[0]),
               int(counts[1]), int(counts[2]), int(counts[3]), int(counts[4]));
  return counts[0] == kClients && counts[1] == kClients * kSessions && counts[2] == kClients * kSessions * kRows &&
         counts[3] == kRecipes && counts[4] == kPictures;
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
#ifdef QUILLAR_BENCH_ON_SERVER
  if (!UseBenchServer()) return 1;
  const char* prefix = "server_";
#else
  const char* prefix = "";
#endif
  KTSetEndOnBDEError(0);
  win::SetHeadless(true);
  // The data root as the shell's first start leaves it: the templates a complete restore needs, the
  // first start's check, every table.
  LONG handed_on = 0;
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1) return 1;
  Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on);
  if (BrunokCreateMissingTables() != 1 || !Fill()) return 1;
  const std::string path = std::string(root) + "/bench.QLS";
  // The whole database, as the menu names it.
  CFK all;
  all.SetParts(' ', nullptr, nullptr, nullptr);
  CPointerArray keys;
  keys.Add(&all);
  std::vector<double> runs;
  // The menu's questions go to the script, not to the headless answers.
  win::SetHeadless(false);
  for (int run = 0; run < count; ++run) {
    std::error_code error;
    std::filesystem::remove(path, error);
    gui::ScriptedSink sink;
    const win::ScopedInteractionSink scope(sink);
    sink.AnswerFileDialog(path.c_str());
    sink.AnswerBox("Bilder", IDYES);
    sink.AnswerBox("Sicherung erfolgreich beendet", IDOK);
    const auto start = std::chrono::steady_clock::now();
    const LONG written = KLSerOutCFK(0, path.c_str(), 0, &keys, 0);
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    for (const std::string& what : sink.unexpected())
      std::fprintf(stderr, "backup_full: unexpected %s\n", what.c_str());
    if (written != 0 || !sink.unexpected().empty()) {
      std::fprintf(stderr, "backup_full: the backup failed with %d: %s\n", int(written), KTGetLastErrText());
      return 1;
    }
  }
  keys.RemoveAll();
  win::SetHeadless(true);
  if (!ArchiveReadsBack(path, std::string(root) + "/bench.txt")) {
    std::fprintf(stderr, "backup_full: the archive does not read back\n");
    return 1;
  }
  std::printf("ms %sbackup_full %.0f\n", prefix, Median(runs));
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
  std::printf("ms %srestore_full %.0f\n", prefix, Median(restores));
  CBDEDatabase::Instance().Close();
#ifdef QUILLAR_BENCH_ON_SERVER
  LeaveBenchServer();
#endif
  return 0;
}
