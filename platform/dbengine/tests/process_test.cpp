/*
 * Runs the engine against itself and against plain SQLite connections in forked processes, to pin
 * down locking, waiting, recovery after a killed commit and the counters that tell when a table
 * changed. Spawn forks a child that reports through its exit status, and Status collects it. Where
 * order matters, a byte through a pipe says that a lock is held or a turn is over. Children open
 * their own cursors or connections after the fork, since an SQLite connection must not be carried
 * across one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// Runs work in a child process; its result is the child's exit status.
template <typename Work>
pid_t Spawn(Work work) {
  // _exit skips the atexit handlers and static destructors inherited from the parent and does not
  // flush buffers copied by the fork. It also keeps the child from running on into the rest of the
  // test.
  const pid_t pid = fork();
  if (pid == 0) _exit(work());
  return pid;
}

// Blocks until the child has ended. A child killed by a signal gives 100, a value the children
// here do not return, so a crash cannot pass for one of their numbered failures.
int Status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

// The writers take turns, handed over through pipes: no write waits on the other's lock, so nothing hangs
// on the busy limit, and each turn checks that the other's writes are seen.
TEST(Processes, TwoProcessesWritingOneTableInTurnsLoseNothingAndSeeEachOthersWrites) {
  Engine engine;
  const std::string path = DataPath("SHARED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  // The count after each turn is predictable: the first writer ends turn 0 at 50 rows, the second
  // at 100, the first ends turn 1 at 150, and the last turn ends at 2 * 20 * 50 = 2000. A wrong
  // count ends the child with status 4.
  constexpr int kTurns = 20, kPerTurn = 50;
  int to_second[2], to_first[2];
  ASSERT_EQ(0, pipe(to_second));
  ASSERT_EQ(0, pipe(to_first));
  auto writer = [&](const char* name, bool first, int turn_in, int turn_out) {
    return [=, &path] {
      // Each child closes the pipe ends it does not use. If it kept the write end of its own
      // incoming pipe, read would not report end of file after the other writer's death, and the
      // child would hang instead of returning 2. The parent closes its copies after both forks for
      // the same reason.
      close(first ? to_second[0] : to_first[0]);
      close(first ? to_first[1] : to_second[1]);
      std::unique_ptr<Cursor> cursor;
      if (OpenTable(path, "PARADOX", {}, cursor)) return 1;
      Record record = cursor->NewRecord();
      for (int turn = 0; turn < kTurns; ++turn) {
        char byte = 0;
        if ((!first || turn > 0) && read(turn_in, &byte, 1) != 1) return 2;  // the other one ended early
        for (int i = 0; i < kPerTurn; ++i)
          if (Add(*cursor, name, turn * kPerTurn + i)) return 3;
        // A walk between the writes, its read lock released before the other's turn.
        cursor->SetToBegin();
        for (int k = 0; k < 20 && cursor->Next(&record) == 0; ++k) {
        }
        std::uint32_t count = 0;
        const std::uint32_t expected = std::uint32_t((2 * turn + (first ? 1 : 2)) * kPerTurn);
        if (cursor->RecordCount(count) || count != expected) return 4;
        ReleaseReadLocks();
        // The second writer sends nothing after its last turn: the first may be gone by then, and
        // writing into a pipe without a reader would kill the child by SIGPIPE.
        if ((first || turn + 1 < kTurns) && write(turn_out, "t", 1) != 1) return 5;
      }
      return 0;
    };
  };
  const pid_t first = Spawn(writer("a", true, to_first[0], to_second[1]));
  const pid_t second = Spawn(writer("b", false, to_second[0], to_first[1]));
  for (int fd : {to_second[0], to_second[1], to_first[0], to_first[1]}) close(fd);
  EXPECT_EQ(0, Status(first));
  EXPECT_EQ(0, Status(second));
  auto cursor = Open(path, true);
  std::uint32_t count = 0;
  ASSERT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(2u * kTurns * kPerTurn, count);
}

// A lock released within the busy limit only delays the caller; one that stays makes the write
// fail with code::locked.
TEST(Processes, ABusyFileIsWaitedForAndThenReportedLocked) {
  Engine engine;
  const std::string path = DataPath("BUSY.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t holder = Spawn([&] {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    if (write(ready[1], "x", 1) != 1) return 2;
    usleep(1000 * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
  });
  char byte;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  const auto start = std::chrono::steady_clock::now();
  auto cursor = Open(path);
  EXPECT_EQ(0, Add(*cursor, "a", 1)) << "the open and the write wait for the other process";
  // The holder sleeps 1000 ms after sending its byte; asking for only 500 leaves room for the
  // parent being scheduled late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(0, Status(holder));

  // Nobody lets go of the lock while Add waits this time, because the connection holding it
  // belongs to this same thread and commits only after Add has given up.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
  EXPECT_EQ(code::locked, Add(*cursor, "b", 1));
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The same key is accepted now, so the refused write left no row behind and the cursor stayed
  // usable.
  EXPECT_EQ(0, Add(*cursor, "b", 1));
  close(ready[0]);
  close(ready[1]);
}

// The parent's cursor stays open during the child's attempts. The exit status tells which rule
// broke: 1 the exclusive open, 2 the delete, 3 the shared open, which must still work.
TEST(Processes, AnOpenTableCannotBeOpenedExclusivelyOrDeletedElsewhere) {
  Engine engine;
  const std::string path = DataPath("EXCL.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path, true);
  const pid_t other = Spawn([&] {
    std::unique_ptr<Cursor> exclusive;
    if (OpenTable(path, "PARADOX", {false, true}, exclusive) != code::sharing_violation) return 1;
    if (DeleteTable(path) != code::sharing_violation) return 2;
    std::unique_ptr<Cursor> shared;
    return OpenTable(path, "PARADOX", {true, false}, shared) == 0 ? 0 : 3;
  });
  EXPECT_EQ(0, Status(other));
  cursor.reset();
  EXPECT_EQ(0, DeleteTable(path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Processes, UnitsOfWorkThatReadFirstWaitForEachOther) {
  Engine engine;
  const std::string path = DataPath("UNITS.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  // Both children write their count into this one pipe. Such small writes are atomic, so they
  // cannot mix, and which count arrives first does not matter: only their sum and their being
  // above zero are checked.
  int counts[2];
  ASSERT_EQ(0, pipe(counts));
  // Each unit reads the table's last number first and then writes the next one: the pattern that failed at
  // its first write while the other process wrote.
  auto worker = [&](const char* name) {
    return [&, name] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      std::int32_t committed = 0;
      while (std::chrono::steady_clock::now() < end) {
        std::unique_ptr<UnitOfWork> unit;
        // The waiting has to be done here. SQLite may refuse a transaction that has already read
        // and now wants to write, at once and without a busy wait, while another connection is
        // writing. A unit that gets through Begin must not fail at a later step.
        if (UnitOfWork::Begin({path}, unit)) return 1;
        std::unique_ptr<Cursor> cursor;
        if (OpenTable(path, "PARADOX", {}, cursor)) return 2;
        Record record = cursor->NewRecord();
        cursor->SetToEnd();
        // On an empty table, as the first unit meets it, Prior answers begin_of_table; other
        // errors stop the worker.
        const Result last = cursor->Prior(&record);
        if (last != 0 && last != code::begin_of_table) return 3;
        if (Add(*cursor, name, committed)) return 4;
        cursor.reset();
        if (unit->Commit()) return 5;
        // Raised only after a successful commit and used as the number of the next row. A worker
        // so repeats no key, and the two counts add up to the exact number of rows to expect.
        ++committed;
      }
      return write(counts[1], &committed, sizeof committed) == sizeof committed ? 0 : 6;
    };
  };
  const pid_t first = Spawn(worker("a"));
  const pid_t second = Spawn(worker("b"));
  EXPECT_EQ(0, Status(first)) << "no unit of the first process failed";
  EXPECT_EQ(0, Status(second)) << "no unit of the second process failed";
  std::int32_t a = 0, b = 0;
  ASSERT_EQ(sizeof a, read(counts[0], &a, sizeof a));
  ASSERT_EQ(sizeof b, read(counts[0], &b, sizeof b));
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  std::uint32_t count = 0;
  ASSERT_EQ(0, Open(path, true)->RecordCount(count));
  EXPECT_EQ(static_cast<std::uint32_t>(a + b), count) << "every committed unit is there";
  close(counts[0]);
  close(counts[1]);
}

namespace {

// A process killed in the middle of a commit across files: the one SQLite makes when a unit of work
// commits, killed right after it wrote its super-journal and before the files' journals name it.
sqlite3_vfs* g_real_vfs = nullptr;
// A copy, because the method table a file points to is const and may serve other files. One is
// enough, as the child ends at the first sync through it.
sqlite3_io_methods g_dying_methods;

// Status 0 is the success the test waits for; a commit that comes back ends the child with 3
// instead. _exit leaves the files as they are at that moment, with no cleanup by SQLite.
int DieAtSync(sqlite3_file*, int) { _exit(0); }

// Passes opens on to the real VFS and replaces only xSync, and only on a super-journal. SQLite
// syncs that file after writing the journal names into it and before the single journals receive
// its name, so dying there leaves a super-journal that no journal refers to.
int OpenDying(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  const int rc = g_real_vfs->xOpen(g_real_vfs, name, file, flags, out_flags);
  if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL)) {
    g_dying_methods = *file->pMethods;
    g_dying_methods.xSync = DieAtSync;
    file->pMethods = &g_dying_methods;
  }
  return rc;
}

// Returns bare file names in whatever order the directory gives them, so a caller comparing
// several must sort.
std::vector<std::string> SuperJournals(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find("-mj") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

}  // namespace

// A killed child makes a real leftover, then two super-journals that must survive are laid beside
// it by hand. One open has to remove just the leftover; once nothing protects the other two, the
// next open removes them as well.
TEST(Processes, SuperJournalsOfAKilledUnitOfWorkGoAtTheNextOpen) {
  Engine engine;
  const std::string first = DataPath("ERSTE.DB"), second = DataPath("ZWEITE.DB");
  const std::string folder = std::filesystem::path(first).parent_path().string();
  ASSERT_EQ(0, CreateTable(first, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(second, ClientDef(), false));
  const pid_t killed = Spawn([&] {
    g_real_vfs = sqlite3_vfs_find(nullptr);
    // static, since SQLite keeps the pointer it is given. The VFS becomes the default in the child
    // only, so the parent's connections still use the real one.
    static sqlite3_vfs dying = *g_real_vfs;
    dying.zName = "dying";
    dying.xOpen = OpenDying;
    sqlite3_vfs_register(&dying, 1);
    std::unique_ptr<UnitOfWork> unit;
    // Two files are needed: SQLite writes a super-journal only when one commit changes more than
    // one database.
    if (UnitOfWork::Begin({first, second}, unit)) return 1;
    if (Add(*Open(first), "a", 1) || Add(*Open(second), "b", 1)) return 2;
    unit->Commit();
    return 3;  // the commit should not have come back
  });
  ASSERT_EQ(0, Status(killed));
  const std::vector<std::string> left = SuperJournals(folder);
  ASSERT_EQ(1u, left.size()) << "the killed commit left its super-journal";

  // A super-journal a journal still names, and one whose unit another process may still be committing,
  // stay; the leftover goes at the next open of any table of the folder.
  const std::string busy = DataPath("VIERTE.DB");
  ASSERT_EQ(0, CreateTable(busy, ClientDef(), false));
  // The two differ in what protects them. The journal of DRITTE.DB, written below, refers to
  // named; committing lists a journal that does not exist, and only the write lock on VIERTE.DB
  // shows that its unit may still be running.
  const std::string named = first + "-mj0000009AB", committing = second + "-mj0000009CD";
  std::ofstream(committing, std::ios::binary) << busy << "-journal" << '\0';
  {
    std::string journal(std::string("payload") + std::filesystem::path(named).filename().string());
    // The 7 bytes of "payload" stand before the name and are not part of it.
    const std::uint32_t length = static_cast<std::uint32_t>(journal.size() - 7);
    const unsigned char trailer[16] = {static_cast<unsigned char>(length >> 24),
                                       static_cast<unsigned char>(length >> 16),
                                       static_cast<unsigned char>(length >> 8),
                                       static_cast<unsigned char>(length),
                                       0,
                                       0,
                                       0,
                                       0,
                                       0xd9,
                                       0xd5,
                                       0x05,
                                       0xf9,
                                       0x20,
                                       0xa1,
                                       0x63,
                                       0xd7};
    std::ofstream out(DataPath("DRITTE.DB-journal"), std::ios::binary);
    out << journal;
    out.write(reinterpret_cast<const char*>(trailer), sizeof trailer);
  }
  std::ofstream(named, std::ios::binary | std::ios::trunc) << DataPath("DRITTE.DB-journal") << '\0';
  int ready[2], done[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(done));
  const pid_t writer = Spawn([&] {
    sqlite3* db = nullptr;
    sqlite3_open(busy.c_str(), &db);
    // Takes the write lock without changing anything, so there is a lock but no journal. The child
    // holds it until the parent's byte arrives on done.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    char byte = 'x';
    if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) return 2;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
  });
  char byte;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  {
    auto cursor = Open(first, true);
    EXPECT_EQ("", Walk(*cursor)) << "the killed unit wrote nothing";
  }
  // In sorted order, ERSTE before ZWEITE, to match the sorted listing. The name found in left is
  // absent here: the open above has to have removed it.
  std::vector<std::string> expected = {std::filesystem::path(named).filename().string(),
                                       std::filesystem::path(committing).filename().string()};
  std::vector<std::string> kept = SuperJournals(folder);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(expected, kept);
  // What protects the two files ends here. Waiting for the writer makes sure its lock is released
  // before second is opened.
  ASSERT_EQ(1, write(done[1], "x", 1));
  EXPECT_EQ(0, Status(writer));
  std::filesystem::remove(DataPath("DRITTE.DB-journal"));
  EXPECT_EQ("", Walk(*Open(second, true))) << "neither in the other file";
  EXPECT_TRUE(SuperJournals(folder).empty()) << "nothing holds or names them any longer";
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// The whole ending counts: -journal has to close the name, and two characters after -mj are too
// few where nine are accepted.
TEST(Processes, JournalsAreToldFromTableFiles) {
  const struct {
    const char* name;
    bool journal;
  } cases[] = {{"KUNDE.DB-journal", true}, {"KUNDE.DB-mj1A2B3C9D4", true},
               {"KUNDE.DB", false},        {"KUNDE.DB-mj12", false},
               {"KUNDE.MJ", false},        {"-journal.txt", false}};
  for (const auto& c : cases) EXPECT_EQ(c.journal, IsJournalFile(c.name)) << c.name;
}

// The mark counts the other program's writes only, while the file is open here and while it is closed.
TEST(Processes, TheChangeMarkCountsAnotherProcesssWritesButNotOurOwn) {
  Engine engine;
  const std::string path = DataPath("MARKED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto foreign = [&] {
    std::uint64_t count = 99;
    EXPECT_EQ(0, ForeignWriteCount(path, count));
    return count;
  };
  // The other program writes through a connection of its own, never through what the fork inherited.
  auto other_writes = [&](int nr) {
    EXPECT_EQ(0, Status(Spawn([&] {
                sqlite3* db = nullptr;
                if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
                // A number column only: the text columns' order is our collation, which this connection lacks.
                const std::string sql = "UPDATE data SET f3 = " + std::to_string(nr);
                return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2;
              })));
  };
  const std::uint64_t start = foreign();
  {
    auto cursor = Open(path);
    ASSERT_EQ(0, Add(*cursor, "own", 1));
    EXPECT_EQ(start, foreign()) << "a plain write of our own";
    {
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
      auto in_unit = Open(path);
      ASSERT_EQ(0, Add(*in_unit, "unit", 2));
      ASSERT_EQ(0, unit->Commit());
    }
    EXPECT_EQ(start, foreign()) << "a unit of our own";
    other_writes(10);
    EXPECT_EQ(start + 1, foreign()) << "the other's write while the file is open here";
    EXPECT_EQ(start + 1, foreign()) << "seen once";
  }
  other_writes(11);
  {
    // Nothing asks for the mark between the other's write and ours, so the two have to be told
    // apart afterwards: start + 1 would mean the other's write was lost behind ours, start + 3
    // that ours was counted too.
    auto cursor = Open(path);
    ASSERT_EQ(0, Add(*cursor, "after", 3));
  }
  EXPECT_EQ(start + 2, foreign()) << "the other's write while the file was closed here, before our next write";
}

// The write count moves with every write that can change what a copy of the rows holds: ours through a
// cursor or a unit of work, the other program's, the table made anew or removed; reading leaves it.
TEST(Processes, TheWriteCountMovesWithEveryWriteOfOursOrTheOtherProcesssButNotWithReads) {
  Engine engine;
  const std::string path = DataPath("COPIED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  ASSERT_EQ(0, Add(*cursor, "first", 1));
  Record record = cursor->NewRecord();
  // The steps run in order on one table, each on the rows the one before left, and share cursor
  // and record. A step that closes the cursor therefore has to open it again.
  const struct {
    const char* step;
    bool moves;
    std::function<void()> run;
  } steps[] = {
      {"a walk", false, [&] { Walk(*cursor); }},
      {"an insert", true, [&] { EXPECT_EQ(0, Add(*cursor, "second", 2)); }},
      {"a modify", true,
       [&] {
         cursor->SetToBegin();
         ASSERT_EQ(0, cursor->Next(&record));
         PutDouble(record, 3, 7.5);
         EXPECT_EQ(0, cursor->Modify(record));
       }},
      {"a count", false,
       [&] {
         std::uint32_t n = 0;
         EXPECT_EQ(0, cursor->RecordCount(n));
       }},
      {"a delete", true,
       [&] {
         cursor->SetToBegin();
         ASSERT_EQ(0, cursor->Next(&record));
         EXPECT_EQ(0, cursor->Delete());
       }},
      {"a unit of work", true,
       [&] {
         std::unique_ptr<UnitOfWork> unit;
         ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
         auto in_unit = Open(path);
         ASSERT_EQ(0, Add(*in_unit, "unit", 3));
         ASSERT_EQ(0, unit->Commit());
       }},
      {"the other program's update", true,
       [&] {
         EXPECT_EQ(0, Status(Spawn([&] {
                     sqlite3* db = nullptr;
                     if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
                     return sqlite3_exec(db, "UPDATE data SET f3 = 42", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2;
                   })));
       }},
      {"the table made anew", true,
       [&] {
         cursor.reset();
         ASSERT_EQ(0, CreateTable(path, ClientDef(), true));
         cursor = Open(path);
       }},
      {"the table removed and made again", true,
       [&] {
         cursor.reset();
         ASSERT_EQ(0, DeleteTable(path));
         ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
         cursor = Open(path);
       }},
  };
  std::uint64_t before = 0;
  ASSERT_EQ(0, WriteCount(path, before));
  // Each step is compared with the one before it, and only for a change, not for its size or
  // direction. A failed ASSERT inside run leaves just that lambda, so the remaining steps still
  // execute.
  for (const auto& s : steps) {
    s.run();
    std::uint64_t after = 0;
    ASSERT_EQ(0, WriteCount(path, after)) << s.step;
    if (s.moves)
      EXPECT_NE(before, after) << s.step;
    else
      EXPECT_EQ(before, after) << s.step;
    before = after;
  }
}

// The count a write leaves is the table's, through this process's own writes, its units of work committed
// or rolled back, and the other program's writes.
TEST(Processes, TheCountStaysTrueAcrossOwnWritesUnitsAndTheOtherProcesssWrites) {
  Engine engine;
  const std::string path = DataPath("COUNTED.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  // Asks through the one cursor that stays open for the whole test, so a stale total kept from
  // before a foreign write would show.
  auto count = [&] {
    std::uint32_t n = 0;
    EXPECT_EQ(0, cursor->RecordCount(n));
    return n;
  };
  auto other_inserts = [&](int nr) {
    ReleaseReadLocks();  // as the event loop does when it goes idle
    EXPECT_EQ(0, Status(Spawn([&] {
                sqlite3* db = nullptr;
                if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
                // ASCII names: byte order is the engine's collation for them.
                sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr,
                                         [](void*, int n1, const void* a, int n2, const void* b) {
                                           // Compares the common length first; with equal
                                           // beginnings the shorter text sorts first. Without a
                                           // collation of this name SQLite would refuse the
                                           // insert.
                                           const int c = std::memcmp(a, b, std::min(n1, n2));
                                           return c ? c : n1 - n2;
                                         });
                // The number has to be new in each call, as name and number together form the key.
                const std::string sql = "INSERT INTO data(f1, f2, f4) VALUES('fremd', " + std::to_string(nr) + ", 'x')";
                return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2;
              })));
  };
  for (int nr = 1; nr <= 3; ++nr) ASSERT_EQ(0, Add(*cursor, "eigen", nr));
  EXPECT_EQ(3u, count());
  ASSERT_EQ(0, Add(*cursor, "eigen", 4));
  EXPECT_EQ(4u, count()) << "an insert";
  EXPECT_EQ(code::key_violation, Add(*cursor, "eigen", 4));
  EXPECT_EQ(4u, count()) << "a refused insert";
  cursor->SetToBegin();
  Record record = cursor->NewRecord();
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, cursor->Delete());
  EXPECT_EQ(3u, count()) << "a delete";
  ASSERT_EQ(0, cursor->Next(&record));
  PutDouble(record, 3, 7.5);
  ASSERT_EQ(0, cursor->Modify(record));
  EXPECT_EQ(3u, count()) << "a modify";
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    auto in_unit = Open(path);
    ASSERT_EQ(0, Add(*in_unit, "einheit", 1));
    ASSERT_EQ(0, Add(*in_unit, "einheit", 2));
    std::uint32_t n = 0;
    ASSERT_EQ(0, in_unit->RecordCount(n));
    EXPECT_EQ(5u, n) << "the unit counts its own writes";
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ(5u, count()) << "a committed unit";
  {
    std::unique_ptr<UnitOfWork> unit;
    // Goes out of scope without Commit, which rolls the unit back: the count stays 5, not 6.
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    ASSERT_EQ(0, Add(*Open(path), "verworfen", 1));
  }
  EXPECT_EQ(5u, count()) << "a unit rolled back";
  other_inserts(1);
  EXPECT_EQ(6u, count()) << "the other program's insert";
  // From 6 the count goes to 6 + 1 + 1 = 8 and then to 8 + 1 + 1 = 10. It is asked for only after
  // both writes of a pair, so a foreign write has to be noticed whether ours comes directly before
  // or after it.
  ASSERT_EQ(0, Add(*cursor, "eigen", 9));
  other_inserts(2);
  EXPECT_EQ(8u, count()) << "our insert, then the other's";
  other_inserts(3);
  ASSERT_EQ(0, Add(*cursor, "eigen", 10));
  EXPECT_EQ(10u, count()) << "the other's insert, then ours";
}
