// A practice on the server through the database library: two workstations at once, and a practice
// that moves there from a single workstation and back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "backup/restore_driver.h"
#include "backup_fixture.h"
#include "records_support.h"
#include "backup/serialize.h"
#include "brunok/restore.h"
#include "brunok/startup.h"
#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "startup/data_folder_aside.h"
#include "win/process.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "win/interaction.h"
#include "brunok/engine.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "server_fixture.h"
#include "startup/data_restore.h"
#include "startup/missing_tables.h"
#include "tables/table_definitions.h"
#include "win/profile.h"

BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Every row of a table through the engine, whichever back end keeps it, each value as stored, sorted:
// the restore may write the rows in another order.
std::string Rows(LONG table_id) {
  std::unique_ptr<dbengine::Cursor> cursor;
  if (dbengine::OpenTable(records_test::HostPathOf(table_id), "", {true, false}, cursor)) return "?";
  dbengine::Record record = cursor->NewRecord();
  std::vector<std::string> rows;
  cursor->SetToBegin();
  while (cursor->Next(&record) == 0) {
    std::string row;
    for (std::uint16_t field = 1; field <= record.FieldCount(); ++field) {
      const dbengine::Record::Value& value = record.value(field);
      const dbengine::FieldType type = record.layout().fields[field - 1].type;
      char real[40];
      std::snprintf(real, sizeof real, "%.17g", value.real);
      if (value.blank)
        row += "<null>";
      else if (type == dbengine::FieldType::alpha || type == dbengine::FieldType::memo ||
               type == dbengine::FieldType::blob)
        row += value.bytes;
      else
        row += type == dbengine::FieldType::float64 ? std::string(real) : std::to_string(value.number);
      row += "|";
    }
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// The tables a full backup with pictures carries.
const std::vector<LONG> kCarried = {kTableAend,    kTableProvider, kTableUetr,    kTableKu,       kTableSrvl,
                                    kTableAnml,    kTableExtS,     kTableExtI,    kTableRezGrp,   kTableRezRez,
                                    kTableRezZut,  kTableStddPlan, kTableStddPos, kTableKunde,    kTableSitzung,
                                    kTableVerzehr, kTableZIndiSel, kTableZIndiDat, kTableGrafik};

std::vector<std::string> AllRows() {
  std::vector<std::string> rows;
  for (LONG table : kCarried) rows.push_back(Rows(table));
  return rows;
}

std::string Number(int nr) { return "0000000" + std::to_string(nr); }

// A client with one consumption row of its first session, each written by a table of its own.
bool WriteClient(int nr) {
  CKundeRec client(1);
  client.InitNew("C", "A0", Number(nr).c_str());
  client.Name = "Klient";
  if (!client.Insert()) return false;
  CVerzehrRec row(1);
  row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = Number(nr).c_str(), row.OwnerSession = "0001";
  row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = "01011";
  row.Amount = 100, row.Position = 1;
  return row.Insert() != 0;
}

// The clients' numbers and the count of consumption rows stored.
std::string Stored() {
  std::string text;
  CKundeRec clients;
  for (BOOL more = clients.First(); more; more = clients.Next()) text += clients.Kunden_Nr.str() + " ";
  CVerzehrRec rows;
  int count = 0;
  for (BOOL more = rows.First(); more; more = rows.Next()) ++count;
  return text + "rows " + std::to_string(count);
}

// Tells whether the wait's bar was shown.
class ShownBar : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string& text) override { opened_text = text; }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  std::string opened_text;
};

// Tells another process through a pipe when the wait's bar is shown ('w').
class TellingBar : public progress::Presenter {
 public:
  explicit TellingBar(int fd) : fd_(fd) {}
  void Open(HWND, HWND, const std::string&, const std::string&) override {
    if (::write(fd_, "w", 1) != 1) _exit(3);
  }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}

 private:
  int fd_;
};

class ServerInstallation : public dbtest::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dbengine::LeaveServer();  // the database library connects on its own, from the settings
    KTSetEndOnBDEError(0);
  }
  void TearDown() override {
    CBDEDatabase::Instance().Close();
    UseServerSettings(false);
    ServerTest::TearDown();
  }
  // The settings of a server installation (the workstation's machine id on the test's database) or of a
  // single one.
  void UseServerSettings(bool server, const char* machine = "A") {
    const char* ini = KTGetLocalProfileFile();
    WritePrivateProfileString("general", "machine Id", server ? machine : nullptr, ini);
    WritePrivateProfileString("server", "host", server ? Settings().host.c_str() : nullptr, ini);
    WritePrivateProfileString("server", "database", server ? database().c_str() : nullptr, ini);
    WritePrivateProfileString("server", "user", server ? "quillar" : nullptr, ini);
    KTReadIniFiles();
  }
  void OpenDatabase(bool server, const char* machine = "A") {
    CBDEDatabase::Instance().Close();
    UseServerSettings(server, machine);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    ASSERT_EQ(server, dbengine::ServerInUse());
  }
  // Workstation "B": a process that opens the database on its own when told to ('o'), then writes a
  // client ('k' and its number; 'w' telling first with 'w' when it waits with the bar), holds a writable
  // table open ('h') until told to let go ('r'), or writes what it finds stored into b.txt ('s'); it
  // answers each order with 'y' or 'n'. Started while this process is not connected: no connection may
  // be shared across the fork.
  class WorkstationB {
   public:
    explicit WorkstationB(ServerInstallation& test) {
      if (::pipe(orders_) != 0 || ::pipe(answers_) != 0) return;
      pid_ = ::fork();
      if (pid_ != 0) return;
      std::unique_ptr<CKundeRec> held;
      char order[2];
      while (::read(orders_[0], order, 2) == 2) {
        bool done = true;
        if (order[0] == 'o') {
          test.UseServerSettings(true, "B");
          done = CBDEDatabase::Instance().Open(1, 1, nullptr) == 1;
          // The shared settings file says "A" again; this process keeps its "B".
          WritePrivateProfileString("general", "machine Id", "A", KTGetLocalProfileFile());
        } else if (order[0] == 'k') {
          done = WriteClient(order[1]);
        } else if (order[0] == 'w') {
          TellingBar bar(answers_[1]);
          progress::Presenter* previous = progress::SetPresenter(&bar);
          done = WriteClient(order[1]);
          progress::SetPresenter(previous);
        } else if (order[0] == 'h') {
          held = std::make_unique<CKundeRec>(1);
        } else if (order[0] == 'r') {
          held.reset();
        } else if (order[0] == 's') {
          std::ofstream(Root() + "/b.txt") << Stored();
        }
        if (::write(answers_[1], done ? "y" : "n", 1) != 1) _exit(3);
      }
      _exit(0);
    }
    ~WorkstationB() {
      Kill();
      for (int fd : {orders_[0], orders_[1], answers_[0], answers_[1]}) ::close(fd);
    }
    char Order(char order, int nr = 0) { return Send(order, nr) ? Answer() : 0; }
    bool Send(char order, int nr = 0) {
      const char bytes[2] = {order, static_cast<char>(nr)};
      return ::write(orders_[1], bytes, 2) == 2;
    }
    char Answer() {
      char answer = 0;
      return ::read(answers_[0], &answer, 1) == 1 ? answer : 0;
    }
    void Kill() {
      if (pid_ <= 0) return;
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }

   private:
    pid_t pid_ = -1;
    int orders_[2] = {-1, -1}, answers_[2] = {-1, -1};
  };

  // The practice's first start on the server, headless, as the program's start does it.
  void FirstStartOnTheServer() {
    CBDEDatabase::Instance().Close();
    UseServerSettings(true);
    win::SetHeadless(true);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokInstallTemplates());
    LONG handed_on = 0x7FFFFFFF;
    Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on);
    ASSERT_EQ(1, BrunokCreateMissingTables());
  }
  // The practice after its first start on the server with the round trip's data, and its full backup.
  void BackedUpPractice(std::string& archive) {
    FirstStartOnTheServer();
    if (HasFatalFailure()) return;
    backup_fixture::FillRoundTripDatabase(Root());
    UseBackupNames();
    ASSERT_EQ(0, WriteFullBackup(0, archive)) << KTGetLastErrText();
  }
  // Each backup a name of its own: two in one minute would wait for a free name.
  static void UseBackupNames(int first_minute = 0) {
    SetBackupNameClock([call = first_minute]() mutable {
      std::tm time{};
      time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 1, time.tm_min = call++ % 60;
      return time;
    });
  }
  static void ReplaceEveryTable() {
    for (const TableDefinition& table : EveryTableDefinition())
      ASSERT_EQ(1, CreateTableFromDefinition(table.table_id, true)) << table.table_id;
  }
  static void Restore(const std::string& archive) {
    LONG version = 0;
    ASSERT_EQ(0, BrunokSerIn(0, 0, archive.c_str(), 1, 0, 0, &version, nullptr)) << KTGetLastErrText();
    EXPECT_EQ(6, version);
  }
};

}  // namespace

// What a restore gives on the server is what it gives on a single workstation, and the server's backup
// carries all of it back.
TEST_F(ServerInstallation, ASingleWorkstationsBackupComesBackOnTheServerAndTheServersBackHomeFieldByField) {
  OpenDatabase(false);
  // Empty local tables: a test before in the same process may have restored a practice into them.
  ReplaceEveryTable();
  backup_fixture::FillRoundTripDatabase(Root());
  const std::string from_local = Root() + "/local.zip.QLS", from_server = Root() + "/server.zip.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, from_local.c_str(), 1, 0, kModeAll, {}, 0)) << KTGetLastErrText();
  ReplaceEveryTable();
  Restore(from_local);
  const std::vector<std::string> local = AllRows();
  ASSERT_NE("", local[13]) << "the fixture's clients came back";

  OpenDatabase(true);
  for (LONG table : {kTableKunde, kTableRezRez, kTableGrafik})
    EXPECT_TRUE(dbengine::OnServer(records_test::HostPathOf(table))) << "the practice's tables, recipes and pictures";
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_EQ("", Rows(kTableKunde)) << "a new server database";
  // A workstation whose first start was not the practice's keeps no files of these tables.
  for (LONG table : kCarried) std::filesystem::remove(records_test::HostPathOf(table));
  Restore(from_local);
  EXPECT_EQ(1, CreateEveryTable()) << "the next start finds every table on the server and leaves it";
  const std::vector<std::string> on_server = AllRows();
  for (std::size_t i = 0; i < kCarried.size(); ++i) EXPECT_EQ(local[i], on_server[i]) << "table " << kCarried[i];
  ASSERT_EQ(1, KLSerOutDoIt(0, from_server.c_str(), 1, 0, kModeAll, {}, 0)) << KTGetLastErrText();

  OpenDatabase(false);
  ReplaceEveryTable();
  ASSERT_EQ("", Rows(kTableKunde));
  Restore(from_server);
  const std::vector<std::string> back = AllRows();
  for (std::size_t i = 0; i < kCarried.size(); ++i) EXPECT_EQ(local[i], back[i]) << "table " << kCarried[i];
}

// Workstations "A" and "B" on one server: both write clients and consumption rows in turn and each sees
// all of them; while B holds a writable table, A's write waits with the bar until B lets go; B killed
// while it holds one leaves the practice free.
TEST_F(ServerInstallation, TwoWorkstationsWriteInTurnAndTheSecondWaitsWhileTheFirstHoldsTheLock) {
  OpenDatabase(true);
  ASSERT_EQ(1, CreateEveryTable());
  CBDEDatabase::Instance().Close();
  WorkstationB b(*this);
  OpenDatabase(true);
  ASSERT_EQ('y', b.Order('o'));
  for (int nr = 1; nr <= 4; ++nr)
    if (nr % 2)
      ASSERT_TRUE(WriteClient(nr)) << nr;
    else
      ASSERT_EQ('y', b.Order('k', nr)) << nr;
  const std::string all = "00000001 00000002 00000003 00000004 rows 4";
  EXPECT_EQ(all, Stored()) << "A sees B's";
  ASSERT_EQ('y', b.Order('s'));
  std::ifstream written(Root() + "/b.txt");
  EXPECT_EQ(all, std::string(std::istreambuf_iterator<char>(written), {})) << "B sees A's";

  ASSERT_EQ('y', b.Order('h'));
  ShownBar bar;
  progress::Presenter* previous = progress::SetPresenter(&bar);
  std::thread letting_go([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    b.Order('r');
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WriteClient(5));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200)) << "A waited for B";
  letting_go.join();
  progress::SetPresenter(previous);
  EXPECT_NE(std::string::npos, bar.opened_text.find("Eine andere Arbeitsstation")) << "the bar showed the wait";

  ASSERT_EQ('y', b.Order('h'));
  b.Kill();
  EXPECT_TRUE(WriteClient(6)) << "the killed workstation's lock went with its session";
  EXPECT_EQ("00000001 00000002 00000003 00000004 00000005 00000006 rows 6", Stored());
}

// The start's check finds the practice's tables on the server (no files in the data folder), and names
// one that is missing there, which is made anew.
TEST_F(ServerInstallation, TheStartsCheckFindsTheTablesOnTheServerAndMakesAMissingOne) {
  OpenDatabase(true);
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_TRUE(WriteClient(1));
  EXPECT_EQ(kTableFilesComplete, BrunokCheckTableFolder(":DATEN:"));
  EXPECT_EQ(kTableFilesComplete, BrunokCheckTableFolder(":REZEPTE:"));
  EXPECT_TRUE(MissingDataTables().empty());
  EXPECT_EQ(1, BrunokTableExists(kTableProvider)) << "the key browser's layout test asks so";

  ASSERT_EQ(0, dbengine::DeleteTable(records_test::HostPathOf(kTableSitzung)));
  EXPECT_EQ(kTableFileMissing, BrunokCheckTableFolder(":DATEN:"));
  EXPECT_EQ(0, BrunokTableExists(kTableSitzung));
  EXPECT_EQ(std::vector<LONG>{kTableSitzung}, MissingDataTables());
  ASSERT_EQ(1, CreateEveryTable());
  EXPECT_EQ(kTableFilesComplete, BrunokCheckTableFolder(":DATEN:"));
  // A workstation needs no folder of its own for the tables the server keeps.
  char recipes[261] = {};
  std::filesystem::remove_all(framework::HostPath(KTGetAliasPath(":REZEPTE:", recipes)));
  EXPECT_EQ(kTableFilesComplete, BrunokCheckTableFolder(":REZEPTE:"));
}

// A start after a crash repairs nothing on the server: the repair clears and refills the data folder's
// files, which on the server cleared the practice's clients under every workstation.
TEST_F(ServerInstallation, AStartAfterACrashLeavesThePracticesTablesOnTheServerAsTheyWere) {
  FirstStartOnTheServer();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WriteClient(1));
  // Every write to a table of the server counts in its marks.
  dbtest::PlainConnection look(database());
  auto writes = [&] { return look.Value("SELECT sum(writes) FROM quillar_marks WHERE name = 'KUNDE.DB'"); };
  const std::string before = writes();
  LONG handed_on = 0x7FFFFFFF;
  const LONG result = Brunok_MakeDatabaseGood(0, 1, 0, 0, &handed_on);
  EXPECT_EQ(before, writes()) << "the start's result " << result;
  EXPECT_EQ("00000001 rows 1", Stored());
  KLBDEExit();
}

// The counsellor's complete restore on a server installation, while another workstation is connected:
// the practice's tables are emptied in place and read from the archive, the data
// folder's own files (the filter pool) are cleared as files, and what comes back is what a single
// workstation's complete restore gives from the same archive, the template's rows and the recipes' amounts
// included.
TEST_F(ServerInstallation, ACompleteRestoreOnTheServerGivesWhatASingleWorkstationsGives) {
  WorkstationB b(*this);
  std::string archive;
  BackedUpPractice(archive);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WriteClient(9)) << "a client the restore takes back";
  ASSERT_EQ('y', b.Order('o'));
  ASSERT_EQ(0, RestoreBackupArchive(0, 0, archive.c_str(), true, true)) << KTGetLastErrText();
  const std::vector<std::string> on_server = AllRows();
  ASSERT_EQ('y', b.Order('s'));
  std::ifstream seen(Root() + "/b.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(seen)), {}), Stored()) << "the other workstation sees it";
  b.Kill();
  EXPECT_NE(std::string::npos, Rows(kTableProvider).find("B|LS|Lebensmittel|")) << "the template's row";
  KLBDEExit();

  // The same archive on a single workstation.
  CBDEDatabase::Instance().Close();
  UseServerSettings(false);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_FALSE(dbengine::ServerInUse());
  LONG handed_on = 0x7FFFFFFF;
  Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on);
  ASSERT_EQ(1, BrunokCreateMissingTables());
  ASSERT_EQ(0, RestoreBackupArchive(0, 0, archive.c_str(), true, true)) << KTGetLastErrText();
  const std::vector<std::string> alone = AllRows();
  // The pictures are left out: the start's backup carries none, and only the server's table held some.
  for (std::size_t i = 0; i < kCarried.size(); ++i)
    if (kCarried[i] != kTableGrafik) {
      EXPECT_EQ(alone[i], on_server[i]) << "table " << kCarried[i];
    }
  SetBackupNameClock(nullptr);
  KLBDEExit();
}

// The complete restore on the server holds the practice's lock from its start to its commit: workstation
// B's write in the middle of it waits with the bar until the restore has landed, and then stays beside
// the archive's data, where it would have gone with the tables the restore replaced.
TEST_F(ServerInstallation, AnotherWorkstationsWriteDuringACompleteRestoreWaitsForItAndStays) {
  WorkstationB b(*this);
  std::string archive;
  BackedUpPractice(archive);
  if (HasFatalFailure()) return;
  ASSERT_EQ('y', b.Order('o'));
  int rows = 0;
  char first = 0;
  dbengine::SetRowWrittenHook([&] {
    // The first row the clearing writes, with no writable table of the restore open: B writes now, and
    // shows the bar as soon as it has to wait.
    if (++rows == 1) first = b.Send('w', 8) ? b.Answer() : 0;
  });
  const LONG restored = RestoreBackupArchive(0, 0, archive.c_str(), true, true);
  dbengine::SetRowWrittenHook(nullptr);
  ASSERT_EQ(0, restored) << KTGetLastErrText();
  EXPECT_EQ('w', first) << "B waited for the restore";
  if (first == 'w') {
    EXPECT_EQ('y', b.Answer()) << "B wrote once it had landed";
  }
  const std::string stored = Stored();
  for (const char* client : {"00000042", "00000043", "00000008"})
    EXPECT_NE(std::string::npos, stored.find(client)) << stored;
  b.Kill();
  SetBackupNameClock(nullptr);
  KLBDEExit();
}

// The child half of the test below: the complete restore on the server, killed at its nth written row.
TEST_F(ServerInstallation, RestoreKilledChild) {
  const char* at = std::getenv("QUILLAR_KILL_AT_ROW");
  if (!at) GTEST_SKIP() << "runs only as the child of the kill test";
  std::ifstream archive_name(Root() + "/archive.txt");
  std::string archive;
  std::getline(archive_name, archive);
  int left = std::atoi(at);
  UseBackupNames(left % 60);
  // The parent's settings name its database.
  dbengine::LeaveServer();
  KTReadIniFiles();
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  ASSERT_TRUE(dbengine::ServerInUse());
  dbengine::SetRowWrittenHook([&] {
    if (--left == 0) ::kill(::getpid(), SIGKILL);
  });
  RestoreBackupArchive(0, 0, archive.c_str(), true, true);
  _exit(0);  // the restore ended before that row
}

// A complete restore on the server killed at any step leaves the practice's tables on the server as they
// were, and the workstation's next start (which puts its set-aside files back) leaves them so too; the
// restore run again then gives the archive's data.
TEST_F(ServerInstallation, ACompleteRestoreKilledOnTheServerLeavesThePracticeAsItWas) {
  std::string archive;
  BackedUpPractice(archive);
  if (HasFatalFailure()) return;
  const std::vector<std::string> backed_up = AllRows();
  ASSERT_TRUE(WriteClient(9));
  // What a start adds where it is missing (the food table's provider row) is there before, as after.
  LONG handed_on = 0x7FFFFFFF;
  Brunok_MakeDatabaseGood(0, 1, 0, 0, &handed_on);
  const std::vector<std::string> before = AllRows();
  std::ofstream(Root() + "/archive.txt") << archive << "\n";
  KLBDEExit();
  CBDEDatabase::Instance().Close();
  dbengine::LeaveServer();
  // The first row the clearing writes, one of the archive's early records, one of its last (of 45).
  for (int row : {1, 21, 40}) {
    SCOPED_TRACE("killed at row " + std::to_string(row));
    const std::string at = std::to_string(row);
    const long child = win::StartChild(std::filesystem::read_symlink("/proc/self/exe"),
                                       {"--gtest_filter=ServerInstallation.RestoreKilledChild"}, {},
                                       {"QUILLAR_KILL_AT_ROW=" + at});
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(static_cast<pid_t>(child), &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore ended before the row";
    OpenDatabase(true);
    EXPECT_EQ(before, AllRows()) << "on the server right after the kill";
    Brunok_MakeDatabaseGood(0, 1, 0, 0, &handed_on);
    EXPECT_EQ(before, AllRows()) << "after the next start";
    EXPECT_FALSE(std::filesystem::exists(DataFolderAside::Folder())) << "the set-aside files went back";
    CBDEDatabase::Instance().Close();
    dbengine::LeaveServer();
  }
  OpenDatabase(true);
  ASSERT_EQ(0, RestoreBackupArchive(0, 0, archive.c_str(), true, true)) << KTGetLastErrText();
  for (LONG table : {kTableKunde, kTableSitzung, kTableVerzehr, kTableStddPlan, kTableStddPos})
    EXPECT_EQ(backed_up[std::find(kCarried.begin(), kCarried.end(), table) - kCarried.begin()], Rows(table))
        << "table " << table;
  SetBackupNameClock(nullptr);
  KLBDEExit();
}
