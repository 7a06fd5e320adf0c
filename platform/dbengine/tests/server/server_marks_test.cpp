#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbengine/cursor.h"
#include "dbengine/unit_of_work.h"
#include "server_fixture.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// Another workstation: a process that connects on its own when told to ('c') and writes the table
// ('i' an insert, 'r' a unit of work rolled back; 'q' the end), answering each order with a byte. Made
// while this process is not connected: no connection may be shared across the fork.
class OtherWorkstation {
 public:
  OtherWorkstation(const ServerSettings& settings, const std::string& path) {
    if (::pipe(orders_) != 0 || ::pipe(answers_) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) return;
    char order = 0;
    int nr = 100;
    while (::read(orders_[0], &order, 1) == 1 && order != 'q') {
      Result result = code::ok;
      std::unique_ptr<UnitOfWork> unit;
      if (order == 'c') {
        if (::write(answers_[1], UseServer(settings) ? "n" : "y", 1) != 1) _exit(3);
        continue;
      }
      if (order == 'r') result = UnitOfWork::Begin({path}, unit);
      if (!result) {
        std::unique_ptr<Cursor> cursor;
        result = OpenTable(path, "", {}, cursor);
        if (!result) result = Add(*cursor, "fremd", ++nr);
      }
      if (unit) unit->Rollback();
      if (::write(answers_[1], result ? "n" : "y", 1) != 1) _exit(3);
    }
    LeaveServer();
    _exit(0);
  }
  ~OtherWorkstation() {
    if (pid_ > 0 && ::write(orders_[1], "q", 1) == 1) ::waitpid(pid_, nullptr, 0);
    for (int fd : {orders_[0], orders_[1], answers_[0], answers_[1]}) ::close(fd);
  }
  // The answer to the order: 'y' done.
  char Order(char order) {
    char answer = 0;
    if (::write(orders_[1], &order, 1) != 1 || ::read(answers_[0], &answer, 1) != 1) return 0;
    return answer;
  }

 private:
  pid_t pid_ = -1;
  int orders_[2] = {-1, -1}, answers_[2] = {-1, -1};
};

}  // namespace

using ServerMarks = ServerTest;

// The mark counts the other workstation's writes only, while the table is open here and while it is
// closed; a unit it rolls back is no write, and a workstation that leaves takes nothing with it.
TEST_F(ServerMarks, TheChangeMarkCountsAnotherWorkstationsWritesButNotOurOwn) {
  const std::string path = DataPath("MARKED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto foreign = [&] {
    std::uint64_t count = 99;
    EXPECT_EQ(0, ForeignWriteCount(path, count));
    return count;
  };
  LeaveServer();
  auto other = std::make_unique<OtherWorkstation>(Settings(), path);
  OtherWorkstation third(Settings(), path);
  ASSERT_EQ(0, UseServer(Settings()));
  ASSERT_EQ('y', other->Order('c'));
  const std::uint64_t start = foreign();
  {
    auto cursor = Open(path);
    ASSERT_EQ(0, Add(*cursor, "own", 1));
    EXPECT_EQ(start, foreign()) << "a plain write of our own";
    {
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
      ASSERT_EQ(0, Add(*Open(path), "unit", 2));
      ASSERT_EQ(0, unit->Commit());
    }
    EXPECT_EQ(start, foreign()) << "a unit of our own";
    ASSERT_EQ('y', other->Order('i'));
    EXPECT_EQ(start + 1, foreign()) << "the other's write while the table is open here";
    EXPECT_EQ(start + 1, foreign()) << "seen once";
    ASSERT_EQ('y', other->Order('r'));
    EXPECT_EQ(start + 1, foreign()) << "the other's unit rolled back";
  }
  ASSERT_EQ('y', other->Order('i'));
  ASSERT_EQ(0, Add(*Open(path), "after", 3));
  EXPECT_EQ(start + 2, foreign()) << "the other's write while the table was closed here, before our next write";

  // Its session ends; the next workstation to connect folds its marks into those of no session.
  PlainConnection look(database());
  auto sessions = [&] {
    return look.Value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND " + kThisDatabase +
                      " AND classid = " + std::to_string(0x5156));
  };
  other.reset();
  for (int poll = 0; poll < 300 && sessions() != "1"; ++poll) ::usleep(10000);
  ASSERT_EQ('y', third.Order('c'));
  EXPECT_EQ("1", look.Value("SELECT count(*) FROM quillar_marks WHERE writer <> 0")) << "ours alone left";
  EXPECT_EQ(start + 2, foreign()) << "a workstation's end is no write";
  look.Value("UPDATE t" + look.Value("SELECT id FROM quillar_tables WHERE name = 'MARKED.DB'") + " SET f2 = f2");
  EXPECT_EQ(start + 3, foreign()) << "a write from outside the engine";

  std::uint64_t count = 0;
  EXPECT_EQ(code::table_not_found, ForeignWriteCount(DataPath("FEHLT.DB"), count));
}

// A unit of work counts once in the marks, however many rows it writes: each count rewrites the mark's
// row, which within one transaction costs more the more often it is done. A write taken back with its
// mark takes its count back; the unit's next write counts then.
TEST_F(ServerMarks, AUnitOfWorkCountsOnceInTheMarksHoweverManyRowsItWrites) {
  const std::string path = DataPath("UNIT.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  PlainConnection look(database());
  auto writes = [&] { return std::stoll(look.Value("SELECT sum(writes) FROM quillar_marks WHERE name = 'UNIT.DB'")); };
  auto cursor = Open(path);
  long long before = writes();
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    for (int nr = 1; nr <= 20; ++nr) ASSERT_EQ(0, Add(*cursor, "unit", nr));
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ(before + 1, writes()) << "twenty rows in one unit";
  before = writes();
  for (int nr = 21; nr <= 23; ++nr) ASSERT_EQ(0, Add(*cursor, "single", nr));
  EXPECT_EQ(before + 3, writes()) << "three writes of their own";
  before = writes();
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    ASSERT_EQ(0, unit->Mark());
    ASSERT_EQ(0, Add(*cursor, "back", 30));
    ASSERT_EQ(0, unit->BackToMark());
    ASSERT_EQ(0, Add(*cursor, "kept", 31));
    ASSERT_EQ(0, Add(*cursor, "kept", 32));
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ(before + 1, writes()) << "the write taken back, then two more";
  const std::string rows = Walk(*cursor);
  EXPECT_EQ(0u, rows.find("kept31 kept32 single21 single22 single23 unit1 ")) << rows;
  EXPECT_EQ(std::string::npos, rows.find("back")) << rows;
}

// A process forked while this one is connected gets a session of its own: its write counts as another
// workstation's, and this process's session goes on as it was.
TEST_F(ServerMarks, AProcessForkedWhileConnectedWritesOnASessionOfItsOwn) {
  const std::string path = DataPath("FORKED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  ASSERT_EQ(0, Add(*cursor, "vorher", 1));
  std::uint64_t before = 0, after = 0;
  ASSERT_EQ(0, ForeignWriteCount(path, before));
  PlainConnection look(database());
  const std::string sessions_before = look.Value("SELECT count(*) FROM pg_stat_activity WHERE datname = '" +
                                                 database() + "' AND application_name = 'quillar'");
  const pid_t child = ::fork();
  if (child == 0) {
    std::unique_ptr<Cursor> own;
    const bool written = OpenTable(path, "", {}, own) == 0 && Add(*own, "kind", 2) == 0;
    ::_exit(written ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(0, ForeignWriteCount(path, after));
  EXPECT_EQ(before + 1, after) << "the child's write is another session's";
  ASSERT_EQ(0, Add(*cursor, "nachher", 3)) << "this session goes on";
  EXPECT_EQ("kind2 nachher3 vorher1 ", Walk(*cursor));
  EXPECT_EQ("1", sessions_before);
}

// The write count moves with our writes to a server table as with the other workstation's; reads leave it.
TEST_F(ServerMarks, TheWriteCountMovesWithOurWritesAndTheOtherWorkstationsButNotWithReads) {
  const std::string path = DataPath("COPIED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  LeaveServer();
  OtherWorkstation other(Settings(), path);
  ASSERT_EQ(0, UseServer(Settings()));
  ASSERT_EQ('y', other.Order('c'));
  auto count = [&] {
    std::uint64_t n = 0;
    EXPECT_EQ(0, WriteCount(path, n));
    return n;
  };
  std::uint64_t before = count();
  auto cursor = Open(path);
  Walk(*cursor);
  EXPECT_EQ(before, count()) << "a walk";
  ASSERT_EQ(0, Add(*cursor, "own", 1));
  EXPECT_NE(before, count()) << "our insert";
  before = count();
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    ASSERT_EQ(0, Add(*Open(path), "unit", 2));
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_NE(before, count()) << "our unit of work";
  before = count();
  ASSERT_EQ('y', other.Order('i'));
  EXPECT_NE(before, count()) << "the other's insert";
  before = count();
  cursor.reset();
  ASSERT_EQ(0, CreateTable(path, ClientDef(), true));
  EXPECT_NE(before, count()) << "the table made anew";
}
