// The plan module's side of a session: the header's session part read and written, the stored plan
// handed over in blocks through the two call pairs (also between two processes), the rows a pair keeps
// and the multi-user lock they hold, and the small name, date and title look-ups.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "brunok/plans.h"
#include "brunok/recipes.h"
#include "clients/session_data_record.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/plan_header.h"
#include "core/multi_user_lock.h"
#include "frame/library_frame.h"
#include "installation_kind.h"
#include "plans_support.h"
#include "win/process.h"
#include "win/profile.h"

using namespace plans_test;
namespace fs = std::filesystem;

namespace {

// The variable has to be set in the environment: getenv gives null otherwise, and a std::string
// cannot be built from null.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

CFK Key(char type, const char* provider, const char* number, const char* session) {
  CFK key;
  key.SetParts(type, provider, number, session);
  return key;
}

// Byte i is (7i + seed) mod 251, so seed 3 starts with 3, 10, 17. The run repeats after 251 bytes,
// which does not divide the block size of 24000: the second block starts with 84 and not with 3
// again, so a lost, doubled or swapped block shows up in a comparison.
Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>((i * 7 + seed) % 251);
  return bytes;
}

// The blocks a caller builds from its memory file.
void ToBlocks(const Bytes& bytes, CChunkBuffer& blocks) {
  // Emptied first, so that a buffer used before does not keep its old blocks in front of the new
  // ones.
  blocks.SetSize(0);
  blocks.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Joins the blocks in index order; a buffer without blocks gives an empty result.
Bytes FromBlocks(const CChunkBuffer& blocks) {
  Bytes bytes;
  for (int i = 0; i < blocks.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = blocks.Chunk(i);
    bytes.insert(bytes.end(), chunk->GetData(), chunk->GetData() + chunk->GetSize());
  }
  return bytes;
}

// The lines this process holds in the multi-user lock file; on a server installation, whose lock is the
// server's, the sessions of the test's database that hold an entry of it.
int OwnLockLines() {
  // pg_locks lists the locks of the whole server, so the count is narrowed to one class id and the
  // current database; "granted" leaves out requests that still wait.
  if (brunok_test::ServerTables() && !brunok_test::ServerDatabase().empty())
    return std::stoi(brunok_test::ServerTables()->value(
        "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND classid = " +
        std::to_string(0x5155) + " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
  // A lock file that does not exist opens as a failed stream: the loop below never runs and the
  // count is 0.
  std::ifstream in(MultiUserLock::File());
  // The blank in front is part of the match: process 123 must not count a line that ends in 5123.
  const std::string own = " " + std::to_string(getpid());
  int lines = 0;
  for (std::string line; std::getline(in, line);)
    if (line.size() > own.size() && line.compare(line.size() - own.size(), own.size(), own) == 0) ++lines;
  return lines;
}

// The call pairs keep their row in the library between the two calls, not in the test object.
// Whatever a test leaves open therefore has to be let go in TearDown, before the base fixture
// closes up.
class SessionPlans : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    fs::create_directories(fs::path(MultiUserLock::File()).parent_path());
  }
  void TearDown() override {
    // A new first call gives up the row an earlier one kept; without header and key it has no
    // session to open in its place. The read pair is ended by its second call, which just returns
    // 0 when nothing is kept.
    KLClientDataPlanWriteToDB1(nullptr, nullptr);
    KLClientDataPlanGetFromDB2();
    SetMachineId(nullptr);
    PlanTest::TearDown();
  }
  // A machine id makes every writable table a use of the multi-user lock.
  static void SetMachineId(const char* id) {
    // A null id removes the entry from the profile, which is how TearDown undoes it. The profile
    // is read again at once so that the change counts in this running process.
    WritePrivateProfileString("general", "machine Id", id, KTGetLocalProfileFile());
    KTReadIniFiles();
  }

  // Finds the session's row, lets the callback change it and stores it. WriteBlankMeasures comes
  // after the callback, so it works on the values and blank flags just set. A failed ASSERT here
  // leaves only this helper, not the calling test.
  template <typename Change>
  void ChangeSession(Change change) {
    CSitzungRec row(1);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(row));
    change(row);
    row.WriteBlankMeasures();
    ASSERT_EQ(1, row.Modify());
  }

  // One complete write pair inside a guard. Without an open row the write is not tried and the
  // result is false; the guard ends on return either way.
  static bool WritePlan(const CFK& key, const Bytes& bytes) {
    CPlanHeader header;
    StoredPlanWrite write(&header, &key);
    CChunkBuffer blocks;
    ToBlocks(bytes, blocks);
    return write.IsOpen() && write.Write(&blocks) == 1;
  }
  static Bytes ReadPlan(const CFK& key) {
    CPlanHeader header;
    StoredPlanRead read(&header, &key);
    return read.Blocks() ? FromBlocks(*read.Blocks()) : Bytes();
  }
};

// Height and fat are stored in the header times 100, weight times 1000, each rounded to a whole
// number; the age is taken as it is. So 1.754 gives 175 and 1.756 gives 176, 72.4004 gives 72400,
// and 0.0005 is half a unit and goes up to 1.
TEST_F(SessionPlans, TheHeaderTakesTheSessionValuesScaledWithDefaultsForBlanks) {
  // The want columns hold the header's values. Blank columns give 768 for the age, 73000 for the
  // weight and -1 for height and fat, while a fat of 0 that is not blank stays 0.
  struct Case {
    const char* what;
    bool blank;
    SHORT age;
    double height, weight, fat;
    SHORT want_age, want_height;
    LONG want_weight;
    SHORT want_fat;
  } const cases[] = {
      {"all blank", true, 0, 0, 0, 0, 768, -1, 73000, -1},
      {"rounded down", false, 420, 1.754, 72.4, 21.234, 420, 175, 72400, 2123},
      {"rounded up", false, 420, 1.756, 72.4004, 21.236, 420, 176, 72400, 2124},
      {"one decimal more", false, 12, 1.237, 0.0005, 0, 12, 124, 1, 0},
  };
  // The cases share one stored row, so each one sets all four values and all four flags and takes
  // nothing over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeSession([&](CSitzungRec& row) {
      row.Wert7 = c.age;
      row.Groesse = c.height;
      row.Gewicht = c.weight;
      row.Wert10 = c.fat;
      row.m_wert7_blank = row.m_groesse_blank = row.m_gewicht_blank = row.m_wert10_blank = c.blank;
    });
    CPlanHeader header;
    ASSERT_EQ(1, KLClientDataGetFromDB(&header, &session_));
    EXPECT_EQ(c.want_age, header.m_person.m_age);
    EXPECT_EQ(c.want_height, header.m_person.m_height);
    EXPECT_EQ(c.want_weight, header.m_person.m_weight);
    EXPECT_EQ(c.want_fat, header.m_person.m_fat);
  }
}

TEST_F(SessionPlans, TheHeaderTakesDietProtocolOperatorAndVersion) {
  ChangeSession([](CSitzungRec& row) {
    row.Diet = "Gruppe 3";
    row.StddFKType = "S";
    row.StddFKProvider = "A0";
    row.StddName = "Woche";
    row.Kestil = 2;
    row.Kestil2 = 1;
    row.KestilWert1 = 12.5;
    row.KestilWert2 = 7.25;
    row.KestilWert3 = 0.5;
    row.KestilWert4 = -1.75;
    row.m_kestil_blank = row.m_kestil2_blank = 0;
    row.Wert24 = 1;
  });
  CPlanHeader header;
  // Set beforehand, so that a text left alone can be told from one that was emptied.
  header.Text(2) = "bleibt";
  ASSERT_EQ(1, KLClientDataGetFromDB(&header, &session_));
  CFK protocol;
  // The session part of a protocol key is four blanks; the key text is compared as a whole, so the
  // padding counts.
  protocol.SetParts('S', "A0", "Woche", "    ");
  EXPECT_EQ(protocol.GetKeyText(), header.Text(15));
  EXPECT_EQ("Gruppe 3", header.Text(3).str());
  EXPECT_EQ("bleibt", header.Text(2).str()) << "the memo is not read";
  EXPECT_EQ(2, header.m_nShort1);
  EXPECT_EQ(1, header.m_nShort2);
  // The four values are exact in binary, so they come through the step from double to float
  // unchanged and can be compared for equality.
  EXPECT_EQ(12.5f, header.m_fFuzzy1);
  EXPECT_EQ(7.25f, header.m_fFuzzy2);
  EXPECT_EQ(0.5f, header.m_fFuzzy3);
  EXPECT_EQ(-1.75f, header.m_fFuzzy4);
  EXPECT_EQ(2, header.m_nGeneration);
  EXPECT_EQ(0, header.m_person.m_sex) << "a client key takes the client's sex, not the session's";
}

// Both rows are changed in memory only and never stored: the fill works on the records it is
// handed, not on the tables.
TEST_F(SessionPlans, TheFillTakesTheSexFromAGivenClientAndMarksAMissingProtocol) {
  CSitzungRec session(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(session));
  session.Wert24 = 1;
  session.StddFKType = session.StddFKProvider = session.StddName = "";
  CKundeRec client(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindIn(client));
  client.Sex = 0;
  CPlanHeader header;
  // Client and session disagree on purpose, 0 against 1. With a client given its sex wins; the
  // second call passes none and must overwrite the 0 in the same header with the session's 1.
  FillSessionDataRecord(&client, session, header);
  EXPECT_EQ(0, header.m_person.m_sex);
  EXPECT_EQ(CFK(nullptr, 'b').GetKeyText(), header.Text(15));
  FillSessionDataRecord(nullptr, session, header);
  EXPECT_EQ(1, header.m_person.m_sex);
}

// The way back from header to row divides again: 176 becomes 1.76, 72400 becomes 72.4 and 2124
// becomes 21.24. A height of 0 and a weight or fat of -1 mean unknown and leave the column blank.
// The defaults that a blank column is read as must stay blank too, or reading and writing a header
// would turn 73000 into a measured 72 or 73 kilograms.
TEST_F(SessionPlans, WritingTheHeaderStoresItsValuesAndLeavesUnknownOnesEmpty) {
  struct Case {
    const char* what;
    SHORT age, height;
    LONG weight;
    SHORT fat;
    bool blank_height, blank_weight, blank_fat;
    double height_m, weight_kg, fat_percent;
  } const cases[] = {
      {"values", 420, 176, 72400, 2124, false, false, false, 1.76, 72.4, 21.24},
      {"0 and -1", 420, 0, -1, -1, true, true, true, 0, 0, 0},
      {"the defaults of blank columns", 768, -1, 73000, -1, true, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four columns are blank before each write, so one that is filled afterwards was filled by
    // this write and not by the case before.
    ChangeSession([](CSitzungRec& row) {
      row.m_wert7_blank = row.m_groesse_blank = row.m_gewicht_blank = row.m_wert10_blank = 1;
    });
    CPlanHeader header;
    header.Text(2) = "Notiz";
    header.Text(3) = "Gruppe 4";
    header.m_person.m_sex = 1;
    header.m_person.m_age = c.age;
    header.m_person.m_height = c.height;
    header.m_person.m_weight = c.weight;
    header.m_person.m_fat = c.fat;
    ASSERT_EQ(1, KLClientDataWriteToDB(&header, &session_));
    CSitzungRec row(0);
    ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(row));
    EXPECT_EQ("Notiz", row.Notiz2.str());
    EXPECT_EQ("Gruppe 4", row.Diet.str());
    EXPECT_EQ(1, row.Wert24);
    EXPECT_EQ(c.age == 768, row.m_wert7_blank) << "a blank age read as 768 stays blank";
    EXPECT_EQ(c.blank_height, row.m_groesse_blank);
    EXPECT_EQ(c.blank_weight, row.m_gewicht_blank);
    EXPECT_EQ(c.blank_fat, row.m_wert10_blank);
    EXPECT_DOUBLE_EQ(c.height_m, row.Groesse);
    EXPECT_DOUBLE_EQ(c.weight_kg, row.Gewicht);
    EXPECT_DOUBLE_EQ(c.fat_percent, row.Wert10);
    // Read back, an unknown height is -1 even where 0 was written, because the row only keeps that
    // it is blank.
    CPlanHeader back;
    ASSERT_EQ(1, KLClientDataGetFromDB(&back, &session_));
    EXPECT_EQ(c.blank_height ? -1 : c.height, back.m_person.m_height);
  }
}

// Failure is a return of 0 or a null pointer, whether an argument is null or the key names a
// session that does not exist.
TEST_F(SessionPlans, MissingArgumentsAndSessionsGiveNothing) {
  CPlanHeader header;
  const CFK missing = Key('C', "A0", "00000099", "0001");
  EXPECT_EQ(0, KLClientDataGetFromDB(&header, &missing));
  EXPECT_EQ(0, KLClientDataGetFromDB(nullptr, &session_));
  EXPECT_EQ(0, KLClientDataWriteToDB(&header, &missing));
  EXPECT_EQ(0, KLClientDataWriteToDB(&header, nullptr));
  EXPECT_EQ(nullptr, KLClientDataPlanGetFromDB1(&header, &missing));
  EXPECT_EQ(nullptr, KLClientDataPlanWriteToDB1(&header, &missing));
  EXPECT_EQ(0, KLClientDataPlanWriteToDB2(nullptr)) << "no kept row";
}

// Blocks hold 24000 bytes, so 50000 bytes make 24000 + 24000 + 2000. The last block is only as
// long as its content, not filled up.
TEST_F(SessionPlans, APlanOfFiftyThousandBytesTravelsAsThreeBlocksAndReadsBackTheSame) {
  const Bytes plan = Pattern(50000, 3);
  ASSERT_TRUE(WritePlan(session_, plan));
  CPlanHeader header;
  StoredPlanRead read(&header, &session_);
  ASSERT_NE(nullptr, read.Blocks());
  ASSERT_EQ(3, read.Blocks()->GetChunkCount());
  EXPECT_EQ(24000, read.Blocks()->Chunk(0)->GetSize());
  EXPECT_EQ(2000, read.Blocks()->Chunk(2)->GetSize());
  EXPECT_EQ(plan, FromBlocks(*read.Blocks()));
  EXPECT_EQ(plan, StoredBytes(session_));
}

// A first call that returns null has kept no row, so its second call gives 0. After a successful
// first call the second gives 1 exactly once.
TEST_F(SessionPlans, ASessionWithoutPlanKeepsNothingOpen) {
  CPlanHeader header;
  EXPECT_EQ(nullptr, KLClientDataPlanGetFromDB1(&header, &session_));
  EXPECT_EQ(0, KLClientDataPlanGetFromDB2());
  ASSERT_TRUE(WritePlan(session_, Pattern(10, 1)));
  EXPECT_NE(nullptr, KLClientDataPlanGetFromDB1(&header, &session_));
  EXPECT_EQ(1, KLClientDataPlanGetFromDB2());
  EXPECT_EQ(0, KLClientDataPlanGetFromDB2());
}

// Null blocks mean that only the header is written. The 30000 bytes fill more than one block, so
// the comparison covers the whole plan and not just its first part.
TEST_F(SessionPlans, ASecondCallWithoutBlocksWritesTheHeaderAndKeepsThePlan) {
  const Bytes plan = Pattern(30000, 5);
  ASSERT_TRUE(WritePlan(session_, plan));
  CPlanHeader header;
  header.Text(3) = "Neue Gruppe";
  ASSERT_NE(nullptr, KLClientDataPlanWriteToDB1(&header, &session_));
  EXPECT_EQ(1, KLClientDataPlanWriteToDB2(nullptr));
  EXPECT_EQ(0, KLClientDataPlanWriteToDB2(nullptr)) << "the row went with the first second call";
  EXPECT_EQ(plan, StoredBytes(session_));
  CSitzungRec row(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(row));
  EXPECT_EQ("Neue Gruppe", row.Diet.str());
}

TEST_F(SessionPlans, EveryWayOutOfAWritePairLeavesNoUseInTheLockFile) {
  // Needed for the counts below: the lock is only used when a machine id is set.
  SetMachineId("WS1");
  CPlanHeader header;
  ASSERT_NE(nullptr, KLClientDataPlanWriteToDB1(&header, &session_));
  EXPECT_EQ(1, OwnLockLines());
  ASSERT_NE(nullptr, KLClientDataPlanWriteToDB1(&header, &session_)) << "a first call without its second";
  EXPECT_EQ(1, OwnLockLines()) << "the earlier row went with the new first call";
  EXPECT_EQ(1, KLClientDataPlanWriteToDB2(nullptr));
  EXPECT_EQ(0, OwnLockLines());

  {
    // The guard has a block of its own, so its destructor has run before the lock lines are
    // counted again.
    StoredPlanWrite abandoned(&header, &session_);
    ASSERT_TRUE(abandoned.IsOpen());
    EXPECT_EQ(1, OwnLockLines());
  }
  EXPECT_EQ(0, OwnLockLines()) << "a guard that ends unwritten";
  EXPECT_EQ(0, KLClientDataPlanWriteToDB2(nullptr)) << "and writes nothing";

  const CFK missing = Key('C', "A0", "00000099", "0001");
  EXPECT_EQ(nullptr, KLClientDataPlanWriteToDB1(&header, &missing));
  EXPECT_EQ(0, OwnLockLines()) << "a first call that finds no row";

  ASSERT_NE(nullptr, KLClientDataPlanWriteToDB1(&header, &session_));
  EndLibrary();
  EXPECT_EQ(0, OwnLockLines()) << "the library's end";
  // The fixture's TearDown still calls into the library after this, so library and database are
  // brought up again.
  StartLibrary();
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
}

// The child half of the test below: reads the session's plan through the read pair into a file.
class SessionPlanChild : public records_test::RecordTest {};

// In an ordinary run the marker file is missing and this test skips itself. As a child it finds
// the data through the same QUILLAR_ROOT as its parent and leaves its result there.
TEST_F(SessionPlanChild, ReadsThePlan) {
  const fs::path out = fs::path(Root()) / "plan-child-read";
  if (!fs::exists(fs::path(Root()) / "plan-child")) GTEST_SKIP() << "runs only as the child of the test below";
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  CPlanHeader header;
  Bytes bytes;
  {
    // The read pair is closed at the end of this block, before the result appears. Without a plan
    // the bytes stay empty and the file is written all the same, so the parent need not wait for
    // its deadline.
    StoredPlanRead read(&header, &key);
    if (read.Blocks()) bytes = FromBlocks(*read.Blocks());
  }
  {
    // Written under another name and renamed once the stream is closed: the parent waits for the
    // final name to exist and would otherwise read a half-written file.
    std::ofstream file(out.string() + ".tmp", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::rename(out.string() + ".tmp", out);
}

// The child reads twice: while the write row is open it must get the old 50000 bytes, after the
// write the new 26000. The new plan is the shorter one, so leftover bytes of the old would show.
TEST_F(SessionPlans, AnotherProcessReadsThePlanWhileThisOneHoldsTheWriteRow) {
  SetMachineId("WS1");
  const Bytes before = Pattern(50000, 7), after = Pattern(26000, 9);
  ASSERT_TRUE(WritePlan(session_, before));
  const fs::path marker = fs::path(Root()) / "plan-child", read = fs::path(Root()) / "plan-child-read";
  // The temporary stream closes at the end of the statement, so the marker is on disk before a
  // child starts.
  std::ofstream(marker) << "child\n";
  // The child's reading, or an empty result when it never finished.
  const auto child_reads = [&]() -> Bytes {
    // The result of an earlier call has to go first, or the wait below would end at once with the
    // old plan.
    fs::remove(read);
    // /proc/self/exe links to the running test program, so the child is the same binary, filtered
    // down to the one reading test.
    const long child =
        win::StartChild(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=SessionPlanChild.ReadsThePlan"});
    if (child <= 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(read) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    win::TerminateChild(child);
    // If the deadline passed, the file is missing and the stream yields an empty result, which
    // fails the comparison.
    std::ifstream in(read, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };

  CPlanHeader header;
  StoredPlanWrite write(&header, &session_);
  ASSERT_TRUE(write.IsOpen());
  EXPECT_EQ(1, OwnLockLines());
  EXPECT_EQ(before, child_reads()) << "the kept write row blocks no reader";
  CChunkBuffer blocks;
  ToBlocks(after, blocks);
  EXPECT_EQ(1, write.Write(&blocks));
  EXPECT_EQ(0, OwnLockLines());
  EXPECT_EQ(after, child_reads());
  // With the marker gone, the child test skips itself again in later runs.
  fs::remove(marker);
}

TEST_F(SessionPlans, NamesDatesAndTitlesFillTheBufferCutTo255Characters) {
  const CFK group = Key('F', "A0", "00000007", "0002");
  {
    // The records live in a block of their own and are closed before the look-ups read what they
    // stored.
    CKundeRec client(1);
    client.InitNew("F", "A0", "00000007");
    client.Name = "Kantine";
    ASSERT_EQ(1, client.Insert());
    CSitzungRec session(1);
    session.InitNew(group);
    session.Planname = "Wochenplan";
    session.Text6 = "Herbst";
    session.Datum = 1165939200;  // 12.12.2006 16:00 UTC
    session.m_datum_blank = 0;
    ASSERT_EQ(1, session.Insert());
  }
  // Keys of type H and E carry the number and session of an F group and a C client; the look-up is
  // expected to lead back to those rows.
  const CFK plan = Key('H', "A0", "00000007", "0002"), client_plan = Key('E', "A0", "00000001", "0001");
  CFK food;
  food.SetParts('X', "A0", "2000001", nullptr);
  struct Case {
    const char* what;
    char* (*look)(const CFK*, char*);
    CFK key;
    const char* text;
  } const cases[] = {
      {"a client's label", KLGetKundeName, session_, "Anna Muster"},
      {"a client's plan", KLGetKundeName, client_plan, "Anna Muster"},
      {"a catering group's plan name", KLGetKundeName, group, "Wochenplan"},
      {"its plan as a food", KLGetKundeName, plan, "Wochenplan"},
      {"no name for other types", KLGetKundeName, food, ""},
      {"the session date", KLGetKundeDate, group, "12.12.2006"},
      {"the session title", KLGetKundeDesc, group, "Herbst"},
      {"a blank date", KLGetKundeDate, session_, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char buffer[256];
    // Filled with x and no terminator, so a look-up that writes nothing or forgets the end is
    // noticed, also where the text expected is empty.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(buffer, c.look(&c.key, buffer));
    EXPECT_STREQ(c.text, buffer);
    EXPECT_STREQ("", c.look(&c.key, nullptr));
    EXPECT_STREQ("", c.look(nullptr, buffer));
  }

  CPlanHeader header;
  char buffer[256];
  // A header without names gives "-", and Text(7) alone is used as it is. Once Text(6) is set the
  // result begins with it, and its 300 characters leave no room for more in a buffer of 256.
  EXPECT_STREQ("-", KLGetKundeNameDE(&header, buffer));
  header.Text(7) = "Muster";
  EXPECT_STREQ("Muster", KLGetKundeNameDE(&header, buffer));
  header.Text(6) = CString(std::string(300, 'a'));
  std::memset(buffer, 'x', sizeof buffer);
  KLGetKundeNameDE(&header, buffer);
  EXPECT_EQ(std::string(255, 'a'), std::string(buffer)) << "cut to 255 and the terminator";
}

TEST_F(SessionPlans, TheEnergyOfAnAnalysisGoesIntoTheSessionRow) {
  KLWriteEnergyInKUNDE_DB(&session_, 8400.5, 70001);
  CSitzungRec row(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(row));
  EXPECT_DOUBLE_EQ(8400.5, row.Wert19);
  // 70001 does not fit a SHORT; what remains is 70001 - 65536 = 4465.
  EXPECT_EQ(static_cast<SHORT>(70001), row.Wert18) << "cut to 16 bits";
  // Neither a key with a nine-digit number nor a null key may write: the 1.0 passed here must not
  // replace the 8400.5 in the row.
  const CFK long_number("123456789", 'd');
  KLWriteEnergyInKUNDE_DB(&long_number, 1.0, 1);
  KLWriteEnergyInKUNDE_DB(nullptr, 1.0, 1);
  CSitzungRec again(0);
  ASSERT_TRUE(SessionPartsOf(session_).FindSessionIn(again));
  EXPECT_DOUBLE_EQ(8400.5, again.Wert19);
}

TEST_F(SessionPlans, TheIngredientListOfARecipeComesWithItsNamePortionAndPersons) {
  char name[64] = {};
  double portion = 0;
  SHORT persons = 0;
  const CFK recipe = portion_fixture::R1();
  // With no list passed in, the function makes one, and the caller hands it back through
  // BrunokIngredientRemoveList.
  CPointerArray* list = BrunokIngredientList(&recipe, nullptr, name, &portion, &persons);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1, list->GetCount());
  const auto* entry = static_cast<IngredientAmountEntry*>(list->GetAt(0));
  EXPECT_EQ(portion_fixture::Sugar(), entry->m_key);
  EXPECT_DOUBLE_EQ(50, entry->m_amount);
  EXPECT_STREQ("Zuckerteig", name);
  EXPECT_DOUBLE_EQ(100, portion);
  EXPECT_EQ(0, BrunokIngredientRemoveList(list));

  // A list of the caller's own is returned as the same pointer, and it stays empty for a null key
  // or an unknown recipe. It lives on the stack here and is not handed to the remove call. The
  // output pointers may be null.
  CPointerArray own;
  EXPECT_EQ(&own, BrunokIngredientList(nullptr, &own, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, own.GetCount());
  const CFK unknown = nutrient_fixture::Recipe(2, "0999999");
  EXPECT_EQ(&own, BrunokIngredientList(&unknown, &own, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, own.GetCount());
}

}  // namespace
