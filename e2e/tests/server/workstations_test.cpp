// Two workstations of a practice, "A" and "B", on one PostgreSQL server: two programs on one X desktop,
// each with a data root of its own whose settings name the same server database and its machine id. They
// write clients and consumption rows in turn and each sees the other's; while B holds the practice's lock,
// A's write waits until B lets go; B killed while it holds the lock leaves the practice free.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "server_folder.h"

namespace {

using namespace e2e;

// The wait's bar, as the workstation's trace tells of it (the screen shows it too).
constexpr const char kWaitBar[] = "\"Bitte warten\" \"Eine andere Arbeitsstation";

class Workstations : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    folder_ = dbtest::ServerFolder();
    if (folder_.empty()) {
      const char* required = std::getenv("QUILLAR_REQUIRE_SERVER");
      if (required && std::string(required) == "1") FAIL() << "no PostgreSQL server, but QUILLAR_REQUIRE_SERVER=1";
      GTEST_SKIP() << "no PostgreSQL server (initdb) on this machine";
    }
    std::string error;
    database_ = dbtest::NewDatabase(error);
    ASSERT_FALSE(database_.empty()) << error;
    look_ = std::make_unique<dbtest::PlainConnection>(database_);
    ASSERT_TRUE(look_->ok());
  }

  // A workstation's data root: its settings name the test's server database and the machine id.
  fs::path Workstation(const std::string& machine) const {
    const fs::path root = TestRoot("workstation-" + machine);
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "Quillar1.INI")
        << "[general]\nmachine Id=" << machine << "\n[server]\nhost=" << folder_ << "\ndatabase=" << database_
        << "\nuser=quillar\n";
    return root;
  }

  // The rows of a practice's table on the server.
  std::string Rows(const std::string& table) const {
    const std::string id = look_->Value("SELECT id FROM quillar_tables WHERE name = '" + table + "'");
    return id.empty() ? "no table " + table : look_->Value("SELECT count(*) FROM t" + id);
  }

  // The entries of the practice's lock the workstations' sessions hold (advisory locks in the key space
  // of the machine ids, 0x5155).
  int LockEntries() const {
    return std::atoi(look_
                         ->Value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                                 "classid = 20821 AND objsubid = 2 AND " +
                                 dbtest::kThisDatabase)
                         .c_str());
  }

  // The client table held as a long process of another session holds it: a workstation's write to it
  // waits in the server, while that workstation holds the practice's lock, until the hold ends.
  void HoldClientTable(dbtest::PlainConnection& holder) const {
    const std::string id = look_->Value("SELECT id FROM quillar_tables WHERE name = 'KUNDE.DB'");
    ASSERT_FALSE(id.empty());
    holder.Value("BEGIN");
    holder.Value("LOCK TABLE t" + id + " IN EXCLUSIVE MODE");
  }

  static void WaitUntil(const std::function<bool()>& condition, const std::string& what) {
    if (!Eventually(condition, Patience(20000))) throw Timeout("waited in vain for " + what);
  }

  std::string folder_, database_;
  std::unique_ptr<dbtest::PlainConnection> look_;
};

// How often the workstation's trace tells of the text.
int TraceCount(const fs::path& root, const std::string& text) {
  std::ifstream in(root / "trace.txt", std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string trace = whole.str();
  int count = 0;
  for (std::size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
  return count;
}

// The workstation's frame comes to the front, so its windows take the clicks and keys: the two programs'
// windows lie over each other on the one screen. The pointer leaves the place of the last click first:
// the next click is often at the same place in the other program's window, and a synchronous move to
// where the pointer already is waits for a motion that never comes.
void Use(const XServer& x, Quillar& workstation) {
  x.Client({"xdotool", "mousemove", "0", "0"});
  const Listing shown =
      workstation.WaitFor([](const Listing& l) { return l.TopLevel("Quillar") != nullptr; }, "the frame");
  ASSERT_TRUE(ActivateWindow(x, shown.TopLevel("Quillar")->x_window));
}

// The client management form shows so many clients in its category.
void WaitForClients(Quillar& workstation, int count) {
  workstation.WaitFor(
      [&](const Listing& l) {
        const Window* counted = l.Control("Klientenverwaltung", IDC_CC_CATEGORY_COUNT);
        return counted && counted->text == std::to_string(count);
      },
      std::to_string(count) + " clients in the management form");
}

TEST_F(Workstations, WriteInTurnWaitForTheLockAndAKilledOneLeavesItFree) {
  XServer x;
  const fs::path root_a = Workstation("A"), root_b = Workstation("B");
  // A's first start sets up the practice on the server; B's finds it there.
  Quillar a(x, root_a);
  NewClientInTheManagementForm(a);
  EXPECT_EQ("1", Rows("KUNDE.DB"));
  Quillar b(x, root_b);
  b.OpenMenu();
  b.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  WaitForClients(b, 1);
  x.Screenshot(ShotName("b_sees_a"));
  b.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  WaitForClients(b, 2);
  Use(x, a);
  a.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  WaitForClients(a, 2);
  x.Screenshot(ShotName("a_sees_b"));

  // A consumption row each, through the key browser, which reads the search tables of its own workstation.
  EnterFoodsByKey(x, a, {{"C100100", 125}});
  Use(x, b);
  EnterFoodsByKey(x, b, {{"C100200", 150}});
  WaitUntil([&] { return Rows("VERZEHR.DB") == "2"; }, "both consumption rows on the server");

  // B's new client holds the lock; A's write (the protocol stored when its form is left) waits with the bar.
  dbtest::PlainConnection holder(database_);
  HoldClientTable(holder);
  b.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  b.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  WaitUntil([&] { return LockEntries() == 1; }, "B's entry of the lock");
  Use(x, a);
  a.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  WaitUntil([&] { return TraceCount(root_a, kWaitBar) == 1; }, "A's wait with the bar");
  // The bar is on A's screen, under its title (the listing waits for the loop, which the wait keeps).
  x.WaitForNamed("Bitte warten");
  x.StillScreenshot(ShotName("a_waits"));  // its first paint come
  EXPECT_EQ("2", Rows("KUNDE.DB")) << "nothing written while B holds the table";
  holder.Value("COMMIT");
  WaitForClients(a, 3);
  a.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  WaitForClients(a, 4);
  EXPECT_EQ("4", Rows("KUNDE.DB"));

  // B killed while it holds the lock: its session goes with it, and A writes without waiting.
  HoldClientTable(holder);
  Use(x, b);
  b.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  WaitUntil([&] { return LockEntries() == 1; }, "B's entry of the lock again");
  ::kill(b.Pid(), SIGKILL);
  EXPECT_EQ(128 + SIGKILL, b.WaitForExit());
  holder.Value("COMMIT");
  WaitUntil([&] { return LockEntries() == 0; }, "the killed workstation's entry gone");
  // B's new client was one unit: none of it reached the server.
  EXPECT_EQ("4", Rows("KUNDE.DB"));
  EXPECT_EQ("4", Rows("SITZUNG.DB"));
  Use(x, a);
  a.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  WaitForClients(a, 5);
  x.Screenshot(ShotName("a_after_kill"));
  EXPECT_EQ(1, TraceCount(root_a, kWaitBar)) << "A did not wait";
  // Every client and consumption row the two wrote.
  EXPECT_EQ("5", Rows("KUNDE.DB"));
  EXPECT_EQ("2", Rows("VERZEHR.DB"));
}

}  // namespace
