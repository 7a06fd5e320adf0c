// Three workstations writing into one practice on the server at once, each a process of its own machine
// id: each unit (a client with a session and its consumption rows, and a recipe with its ingredients)
// lands whole or not at all while the practice's lock passes between them; a workstation killed in the
// middle of a unit and the server restarted under all of them lose only the unit each had in flight.
// The test runs for 40 seconds; QUILLAR_WORKSTATIONS_SECONDS gives another time (the benchmark's ten
// minutes), QUILLAR_WORKSTATIONS_REPORT a file for each workstation's committed units a second.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backup/restore.h"
#include "brunok/engine.h"
#include "core/bde_database.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records_support.h"
#include "startup/missing_tables.h"
#include "tables/table_definitions.h"
#include "win/process.h"
#include "win/profile.h"

namespace {

constexpr int kRows = 6;         // consumption rows of a unit's session
constexpr int kIngredients = 3;  // of its recipe
constexpr const char* kMachines[] = {"A", "B", "C"};

std::string Root() { return std::getenv("QUILLAR_ROOT"); }
std::string Journal(const std::string& machine) { return Root() + "/journal_" + machine + ".txt"; }
std::string Ready(const std::string& machine) { return Root() + "/ready_" + machine; }

// A unit's client number and recipe code: the machine's letter and the unit's number.
std::string Number(const std::string& machine, int unit) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%07d", machine.c_str(), unit);
  return text;
}

// The settings of a workstation on the server; a process reads them at its start.
void UseServer(const std::string& socket, const std::string& machine) {
  const char* ini = KTGetLocalProfileFile();
  WritePrivateProfileString("general", "machine Id", machine.c_str(), ini);
  WritePrivateProfileString("server", "host", socket.c_str(), ini);
  WritePrivateProfileString("server", "database", "postgres", ini);
  WritePrivateProfileString("server", "user", "quillar", ini);
  KTReadIniFiles();
}

const std::vector<LONG> kUnitTables = {kTableKunde, kTableSitzung, kTableVerzehr, kTableRezRez, kTableRezZut};

// One unit, as the forms write one: the practice's lock entered by the writable tables, one unit of work.
bool WriteUnit(const std::string& machine, int unit) {
  std::vector<std::string> paths;
  for (LONG table : kUnitTables) paths.push_back(records_test::HostPathOf(table));
  std::unique_ptr<dbengine::UnitOfWork> work;
  if (dbengine::UnitOfWork::Begin(paths, work) != 0) return false;
  const std::string number = Number(machine, unit);
  CKundeRec client(1);
  client.InitNew("C", "A0", number.c_str());
  client.Name = ("Klient " + number).c_str();
  if (!client.IsOpen() || !client.Insert()) return false;
  CSitzungRec session(1);
  session.FKType = "C", session.FKProvider = "A0", session.Kunden_Nr = number.c_str(), session.Sitzungs_Nr = "0001";
  if (!session.Insert()) return false;
  CVerzehrRec rows(1);
  for (int v = 1; v <= kRows; ++v) {
    rows.OwnerType = "C", rows.OwnerProvider = "A0", rows.OwnerNumber = number.c_str(), rows.OwnerSession = "0001";
    rows.FKType = "B", rows.FKProvider = "LS", rows.Art = "B", rows.Gruppe = "1";
    rows.Ident = ("0101" + std::to_string(v)).c_str(), rows.Amount = v, rows.Position = static_cast<SHORT>(v);
    if (!rows.Insert()) return false;
  }
  CRezRezRec recipe(1);
  recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = number.c_str();
  recipe.RecipeName = ("Rezept " + number).c_str();
  if (!recipe.Insert()) return false;
  CRezZutRec items(1);
  for (int i = 1; i <= kIngredients; ++i) {
    items.FKType = "R", items.FKProvider = "A0", items.Art = "0", items.Gruppe = "1", items.Ident = number.c_str();
    items.Sequence = static_cast<SHORT>(i), items.ZFKType = "B", items.ZFKProvider = "LS", items.ZArt = "B";
    items.ZGruppe = "1", items.ZIdent = ("0101" + std::to_string(i)).c_str(), items.Amount = 10 * i;
    if (!items.Insert()) return false;
  }
  return work->Commit() == 0;
}

// The units each machine's rows make up, and those not whole.
struct Stored {
  std::map<std::string, std::set<int>> whole;
  std::vector<std::string> broken;
};

Stored ReadStored() {
  std::map<std::string, int> clients, sessions, rows, recipes, items;
  {
    CKundeRec table;
    for (BOOL more = table.First(); more; more = table.Next()) ++clients[table.Kunden_Nr.str()];
  }
  {
    CSitzungRec table;
    for (BOOL more = table.First(); more; more = table.Next()) ++sessions[table.Kunden_Nr.str()];
  }
  {
    CVerzehrRec table;
    for (BOOL more = table.First(); more; more = table.Next()) ++rows[table.OwnerNumber.str()];
  }
  {
    CRezRezRec table;
    for (BOOL more = table.First(); more; more = table.Next()) ++recipes[table.Ident.str()];
  }
  {
    CRezZutRec table;
    for (BOOL more = table.First(); more; more = table.Next()) ++items[table.Ident.str()];
  }
  std::set<std::string> numbers;
  for (auto* counts : {&clients, &sessions, &rows, &recipes, &items})
    for (const auto& [number, count] : *counts) numbers.insert(number);
  Stored stored;
  for (const std::string& number : numbers) {
    if (clients[number] == 1 && sessions[number] == 1 && rows[number] == kRows && recipes[number] == 1 &&
        items[number] == kIngredients)
      stored.whole[number.substr(0, 1)].insert(std::atoi(number.c_str() + 1));
    else
      stored.broken.push_back(number);
  }
  return stored;
}

std::set<int> Journaled(const std::string& machine) {
  std::set<int> units;
  std::ifstream in(Journal(machine));
  for (int unit = 0; in >> unit;) units.insert(unit);
  return units;
}

}  // namespace

// One workstation: units until its time is up, each committed one written into its journal afterwards.
// A failure (the server gone) closes the database and opens it anew, as the program started again would.
// QUILLAR_KILL_AT_ROW kills it at that row written, inside a unit.
TEST(ThreeWorkstations, Child) {
  const char* machine_variable = std::getenv("QUILLAR_WORKSTATION");
  if (!machine_variable) GTEST_SKIP() << "runs only as a workstation of the test below";
  const std::string machine = machine_variable;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(std::getenv("QUILLAR_UNTIL")));
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  ASSERT_TRUE(dbengine::ServerInUse());
  std::ofstream(Ready(machine)) << "";
  if (const char* at = std::getenv("QUILLAR_KILL_AT_ROW")) {
    static int left = std::atoi(at);
    dbengine::SetRowWrittenHook([] {
      if (--left == 0) ::kill(::getpid(), SIGKILL);
    });
  }
  const std::set<int> before = Journaled(machine);
  int unit = before.empty() ? 0 : *before.rbegin() + 2;  // past the one that may have been in flight
  while (std::chrono::steady_clock::now() < end) {
    ++unit;
    if (WriteUnit(machine, unit)) {
      std::ofstream(Journal(machine), std::ios::app) << unit << "\n";
      continue;
    }
    CBDEDatabase::Instance().Close();
    dbengine::LeaveServer();
    while (CBDEDatabase::Instance().Open(1, 1, nullptr) != 1 && std::chrono::steady_clock::now() < end) {
      CBDEDatabase::Instance().Close();
      dbengine::LeaveServer();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  CBDEDatabase::Instance().Close();
  _exit(0);
}

TEST(ThreeWorkstations, WriteAtOnceAndEveryCommittedUnitIsThereWholeAfterAKillAndARestartOfTheServer) {
  const std::string info = Root() + "/own-server";
  // A server of the test's own, whose commits survive its restart (the tests' shared one goes on).
  ASSERT_EQ(0, std::system((std::string(QUILLAR_PG_TEST_SERVER) + " start " + info + " durable >/dev/null").c_str()));
  std::string socket;
  std::getline(std::ifstream(info), socket);
  if (socket.empty()) {
    const char* required = std::getenv("QUILLAR_REQUIRE_SERVER");
    if (required && std::string(required) == "1") FAIL() << "no PostgreSQL server, but QUILLAR_REQUIRE_SERVER=1";
    GTEST_SKIP() << "no PostgreSQL server (initdb) on this machine";
  }
  struct Stop {
    std::string info;
    ~Stop() { std::system((std::string(QUILLAR_PG_TEST_SERVER) + " stop " + info).c_str()); }
  } stop{info};
  const char* given = std::getenv("QUILLAR_WORKSTATIONS_SECONDS");
  const int seconds = given ? std::atoi(given) : 40;
  KTSetEndOnBDEError(0);
  UseServer(socket, "A");
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  ASSERT_EQ(1, CreateEveryTable());
  CBDEDatabase::Instance().Close();
  dbengine::LeaveServer();

  const auto start = std::chrono::steady_clock::now();
  const auto until = [&] {
    return std::to_string(
        seconds - std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
  };
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // A workstation that ends while its start is awaited is reaped there; waiting on it again would fail.
  std::set<long> reaped;
  const auto ended = [&](long child, unsigned ms) { return reaped.count(child) || win::WaitForChild(child, ms) == 1; };
  // A workstation reads its machine id at its start: each starts once the one before has read its own.
  auto launch = [&](const std::string& machine, const std::string& kill_at) {
    std::filesystem::remove(Ready(machine));
    UseServer(socket, machine);
    std::vector<std::string> environment = {"QUILLAR_WORKSTATION=" + machine, "QUILLAR_UNTIL=" + until()};
    if (!kill_at.empty()) environment.push_back("QUILLAR_KILL_AT_ROW=" + kill_at);
    const long child = win::StartChild(self, {"--gtest_filter=ThreeWorkstations.Child"}, {}, environment);
    for (int waited = 0; child > 0 && !std::filesystem::exists(Ready(machine)) && waited < 300; ++waited)
      if (win::WaitForChild(child, 100) != 0) {
        reaped.insert(child);
        break;
      }
    EXPECT_TRUE(std::filesystem::exists(Ready(machine))) << machine << " did not start";
    return child;
  };
  std::map<std::string, long> children;
  // B dies at the tenth unit's fourth row.
  children["A"] = launch("A", "");
  children["B"] = launch("B", std::to_string(9 * (2 + kRows + 1 + kIngredients) + 4));
  children["C"] = launch("C", "");
  EXPECT_TRUE(ended(children["B"], static_cast<unsigned>(seconds) * 1000)) << "B was killed";
  const std::set<int> before_kill = Journaled("B");
  children["B"] = launch("B", "");
  // The server restarted under them halfway.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds / 2))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(0, std::system((std::string(QUILLAR_PG_TEST_SERVER) + " restart " + info).c_str()));
  for (const auto& [machine, child] : children)
    EXPECT_TRUE(ended(child, static_cast<unsigned>(seconds) * 1000 + 30000)) << machine;
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  UseServer(socket, "A");
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  const Stored stored = ReadStored();
  CBDEDatabase::Instance().Close();
  dbengine::LeaveServer();
  EXPECT_TRUE(stored.broken.empty()) << stored.broken.size() << " units half written, the first "
                                     << stored.broken.front();
  std::ofstream report;
  if (const char* file = std::getenv("QUILLAR_WORKSTATIONS_REPORT")) report.open(file);
  for (const char* machine : kMachines) {
    SCOPED_TRACE(machine);
    const std::set<int> journaled = Journaled(machine);
    const std::set<int>& there = stored.whole.count(machine) ? stored.whole.at(machine) : std::set<int>();
    EXPECT_GT(journaled.size(), 2u) << "the workstation wrote";
    for (int unit : journaled) EXPECT_TRUE(there.count(unit)) << "committed unit " << unit << " is there";
    // A unit committed but not yet journaled when the workstation was killed or the server went.
    std::vector<int> unjournaled;
    for (int unit : there)
      if (!journaled.count(unit)) unjournaled.push_back(unit);
    EXPECT_LE(unjournaled.size(), std::string(machine) == "B" ? 2u : 1u);
    if (report.is_open()) report << machine << " " << journaled.size() / took << "\n";
  }
  EXPECT_EQ(9u, before_kill.size()) << "B's units before its kill";
}
