/*
 * Checks that writes to several tables inside a unit of work land together or not at all, that a
 * mark can take back part of them, and that units under UnsyncedUnits behave the same. A unit
 * begins with the paths it covers, cursors opened after that write within it, and it ends by
 * Commit or, without one, by its destruction, which rolls back. The blocks matter: they end the
 * unit before the rows are counted, and later blocks build on the rows earlier ones committed.
 */
#include <gtest/gtest.h>

#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// Counts through a read-only cursor of its own that closes on return, so nothing stays open
// between the units. The table must exist, as the cursor is used at once.
std::uint32_t Count(const std::string& path) {
  auto cursor = Open(path, true);
  std::uint32_t count = 0;
  cursor->RecordCount(count);
  return count;
}

}  // namespace

TEST(UnitOfWork, CommitsWritesToSeveralFilesTogetherOrNone) {
  Engine engine;
  const std::string clients = DataPath("KUNDE.DB"), sessions = DataPath("SITZUNG.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(sessions, ClientDef(), false));
  auto outside = Open(clients);  // opened before the unit, walking while it writes
  ASSERT_EQ(0, Add(*outside, "alt", 1));
  ASSERT_EQ(0, Add(*outside, "alt", 2));
  outside->SetToBegin();
  // Moves onto alt 1 without reading it; the walk goes on from here after the unit has committed.
  ASSERT_EQ(0, outside->Next(nullptr));

  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients, sessions}, unit));
    auto client = Open(clients);
    auto session = Open(sessions);
    ASSERT_EQ(0, Add(*client, "neu", 1));
    ASSERT_EQ(0, Add(*session, "neu", 1));
    EXPECT_EQ("alt1 alt2 neu1 ", Walk(*client)) << "the unit reads its own writes";
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ(3u, Count(clients));
  EXPECT_EQ(1u, Count(sessions));
  Record record = outside->NewRecord();
  // The next key after alt 1 is alt 2; neu 1, added meanwhile, sorts behind both.
  ASSERT_EQ(0, outside->Next(&record));
  EXPECT_EQ(2, GetInt(record, 2)) << "a cursor from before the unit walks on from its key";

  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients, sessions}, unit));
    auto client = Open(clients);
    auto session = Open(sessions);
    ASSERT_EQ(0, Add(*client, "zweiter", 1));
    // The first unit committed neu 1 to this table, so the key is taken. The write to the other
    // table succeeded, but Commit must now refuse both, and the counts below stay at 3 and 1.
    EXPECT_EQ(code::key_violation, Add(*session, "neu", 1));
    EXPECT_NE(0, unit->Commit()) << "a failed step rolls the whole unit back";
  }
  EXPECT_EQ(3u, Count(clients));
  EXPECT_EQ(1u, Count(sessions));

  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
    ASSERT_EQ(0, Add(*Open(clients), "verworfen", 1));
  }
  EXPECT_EQ(3u, Count(clients)) << "a unit left without commit rolls back";
}

TEST(UnitOfWork, AMarkTakesBackTheWritesAfterItAndKeepsThoseBefore) {
  Engine engine;
  const std::string clients = DataPath("KUNDE.DB"), sessions = DataPath("SITZUNG.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(sessions, ClientDef(), false));
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients, sessions}, unit));
    auto client = Open(clients);
    auto session = Open(sessions);
    ASSERT_EQ(0, unit->Mark());
    ASSERT_EQ(0, Add(*client, "eins", 1));
    ASSERT_EQ(0, Add(*session, "eins", 1));
    // Gives up the mark but keeps its writes in the unit, which makes room for the next mark.
    ASSERT_EQ(0, unit->KeepMark());
    ASSERT_EQ(0, unit->Mark());
    EXPECT_NE(0, unit->Mark()) << "one mark at a time";
    ASSERT_EQ(0, Add(*client, "zwei", 1));
    EXPECT_EQ(code::key_violation, Add(*session, "eins", 1));
    // Undoes zwei in one table and clears the failed insert in the other. Without this step the
    // failure would make Commit refuse, as in the test above.
    ASSERT_EQ(0, unit->BackToMark());
    EXPECT_EQ("eins1 ", Walk(*client)) << "the writes after the mark are gone, those before stay";
    std::uint32_t count = 0;
    ASSERT_EQ(0, client->RecordCount(count));
    EXPECT_EQ(1u, count);
    ASSERT_EQ(0, unit->Mark());
    ASSERT_EQ(0, Add(*client, "drei", 1));
    ASSERT_EQ(0, unit->KeepMark());
    // The refused call does not count as a failed step: the commit that follows still succeeds.
    EXPECT_NE(0, unit->KeepMark()) << "no mark left";
    ASSERT_EQ(0, unit->Commit()) << "the failed write went with its mark";
  }
  // The clients keep eins and drei, the sessions eins.
  EXPECT_EQ(2u, Count(clients));
  EXPECT_EQ(1u, Count(sessions));
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
    ASSERT_EQ(0, unit->Mark());
    ASSERT_EQ(0, Add(*Open(clients), "verworfen", 1));
  }
  EXPECT_EQ(2u, Count(clients)) << "a unit left with its mark rolls back";
}

TEST(UnitOfWork, UnitsThatNeedNotWaitForTheDiskCommitAndRollBackAlike) {
  Engine engine;
  const std::string clients = DataPath("KUNDE.DB"), sessions = DataPath("SITZUNG.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(sessions, ClientDef(), false));
  EXPECT_FALSE(UnsyncedUnits::Active());
  {
    // The guard needs a name to last until the end of the block. The inner one ends at once and
    // must not switch the mode off for the outer.
    const UnsyncedUnits outer;
    { const UnsyncedUnits inner; }
    EXPECT_TRUE(UnsyncedUnits::Active()) << "the guards nest";
    for (const bool commit : {true, false}) {
      // Declared inside the loop, so the unit ends with each pass: the first has committed before
      // the second begins, and the second rolls back here.
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({clients, sessions}, unit));
      ASSERT_EQ(0, Add(*Open(clients), commit ? "bleibt" : "verworfen", 1));
      ASSERT_EQ(0, Add(*Open(sessions), commit ? "bleibt" : "verworfen", 1));
      if (commit) {
        ASSERT_EQ(0, unit->Commit());
      }
    }
    EXPECT_EQ("bleibt1 ", Walk(*Open(clients))) << "a unit left without commit rolls back";
    EXPECT_EQ(1u, Count(sessions));
  }
  EXPECT_FALSE(UnsyncedUnits::Active());
}
