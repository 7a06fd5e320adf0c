// Standard protocols and consumption of a stored client through the host, and the simple optimisation run
// through the planner stand-in.

#include "brunok/protocols.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/headings.h"
#include "brunok/sessions.h"
#include "consumption_fixture.h"
#include "planner/planner.h"
#include "zentor/zentor.h"

namespace engine_host {
namespace {

// Checks the host's exported functions for standard protocols, consumption, session copies and the
// simple optimisation against what the database then holds. The fixture stores one client and
// loads it into memory; the host calls address it by the number in id_, the database calls by
// key_. Lists that the host returns have to be released by the caller, which Codes does while
// turning positions into key texts. The optimisation tests build on the same client, add a planner
// folder and swap the planner for small shell scripts to force a given result or failure.
CFK Coded(char type, const char* code) {
  CFK key;
  key.SetParts(type, "38", code, nullptr);
  return key;
}

class Protocols : public EngineHost {
 protected:
  void SetUp() override {
    EngineHost::SetUp();
    InstallFoodTable();
    key_ = StoreClient(1.65, 60, 35 * 12);
    // The host calls below look the client up by its number, so it has to be in memory first; 1
    // reports success.
    ASSERT_EQ(1, ORVENAL(Lib(), KZAddClientFromDBToMem)(&key_));
    // The ident is digits with leading zeros, so 00000017 would give 17. Adding 1 to this number
    // serves the tests as an unknown client.
    id_ = std::atoi(key_.GetIdentTrimmed().c_str());
  }

  // Creates the protocol's list entry first, then hangs each food behind the one before it, so the
  // protocol keeps the order of the vector.
  static CFK NewProtocol(const char* name, const std::vector<const char*>& foods) {
    const Db db;
    StddRecordEntry entry;
    entry.CurrentKey.SetParts('S', "38", name, nullptr);
    EXPECT_EQ(1, BrunokStddModifyList(4, &entry));
    // Null for the first food, which has no predecessor.
    const CFK* previous = nullptr;
    std::vector<CFK> keys;
    // previous points into this vector. Without the reservation a push_back could move the keys
    // and leave it dangling.
    keys.reserve(foods.size());
    for (const char* food : foods) {
      keys.push_back(Food(food));
      EXPECT_EQ(0, KLInsertFoodstuff(&entry.CurrentKey, &keys.back(), previous));
      previous = &keys.back();
    }
    return entry.CurrentKey;
  }

  // Takes over the list: the texts are copied into strings before the release, and the caller must
  // not use the list afterwards. A null list gives an empty result, so a test that has to tell
  // null from empty checks the pointer itself.
  std::vector<std::string> Codes(CPointerArray* positions) {
    std::vector<std::string> codes;
    for (int i = 0; positions && i < positions->GetCount(); ++i)
      codes.push_back(static_cast<GmoPosition*>((*positions)[i])->m_key.GetKeyText().c_str());
    ORVENAL(Lib(), KXRemoveStddProtocol)(positions);
    return codes;
  }

  CFK key_;
  LONG id_ = -1;
};

TEST_F(Protocols, StandardProtocolsAreListedReadAndChosen) {
  const CFK protocol = NewProtocol("FRUEH", {"C100100", "C100200"});
  CPointerArray* list = ORVENAL(Lib(), KXGetStddList)();
  ASSERT_NE(nullptr, list);
  bool listed = false;
  // Other protocols may be in the list, so a match at any place counts.
  for (int i = 0; i < list->GetCount(); ++i) listed |= *static_cast<CFK*>((*list)[i]) == protocol;
  EXPECT_TRUE(listed);
  // Lists of keys are released by the same function as lists of positions.
  ORVENAL(Lib(), KXRemoveStddProtocol)(list);

  auto* positions = ORVENAL(Lib(), KXGetStddProtocol);
  EXPECT_EQ((std::vector<std::string>{"B LS C100100", "B LS C100200"}), Codes(positions("S 38 FRUEH")));
  EXPECT_TRUE(Codes(positions("S 38")).empty()) << "two parts: the empty key";
  EXPECT_EQ(nullptr, positions(nullptr));

  // A pointer that is neither null nor a real text, so the checks below only pass if the call
  // overwrites it.
  const char* text = reinterpret_cast<const char*>(1);
  auto* key_text = ORVENAL(Lib(), KZGetStddProtKeyFromClient);
  auto* caption = ORVENAL(Lib(), KZGetStddProtocolFromClient);
  // A known client without a protocol still gives 1, with an empty text; 0 is kept for an unknown
  // client.
  EXPECT_EQ(1, key_text(id_, &text));
  EXPECT_STREQ("", text);
  caption(id_, &text);
  EXPECT_STREQ("Standardprotokoll: nicht gew\xE4hlt", text);
  EXPECT_EQ(0, key_text(id_ + 1, &text));
  // The caption call's result is not looked at here; an unknown client shows in the text pointer
  // being set to null.
  caption(id_ + 1, &text);
  EXPECT_EQ(nullptr, text);

  auto* choose = ORVENAL(Lib(), KZSetStddProtocolToClient);
  EXPECT_EQ(0, choose(id_, "S 38 FRUEH"));
  key_text(id_, &text);
  EXPECT_STREQ("S 38 FRUEH", text);
  caption(id_, &text);
  EXPECT_STREQ("Standardprotokoll: S 38 FRUEH", text);
  // The choice has to reach the stored record, not only the client in memory.
  EXPECT_EQ(protocol, Stored(key_).StandardProtocol);
  EXPECT_EQ((std::vector<std::string>{"B LS C100100", "B LS C100200"}),
            Codes(ORVENAL(Lib(), KZClientVerzehrGet)(id_, 0)))
      << "the consumption filled from the protocol";
  EXPECT_EQ(2, ORVENAL(Lib(), KZGetNumberOfConsumEntries)(id_));
  // The text has only two parts, so the earlier choice must survive instead of being cleared.
  choose(id_, "S 38");
  key_text(id_, &text);
  EXPECT_STREQ("S 38 FRUEH", text) << "two parts leave the key";
}

// The amount wins when it is given: 10 stays 10 although 4 portions of 0.0005 would make 0.002.
// Only an amount of 0 is worked out from the portions, 50 * 3 = 150.
TEST_F(Protocols, PositionsAreWrittenWithTheirPortions) {
  // Each food starts with an amount of 1, which differs from every expected value, so a write that
  // did nothing would be noticed.
  Eat(key_, {{Food("C100100"), 1}, {Food("C100200"), 1}, {Food("C100300"), 1}});
  const struct {
    const char* food;
    double portion, portions, amount;
    double written_amount;
    const char* what;
  } kCases[] = {
      {"C100100", 0.0005, 4, 10, 10, "an amount stays"},
      {"C100200", 50, 3, 0, 150, "no amount: from the portions"},
      {"C100300", 0.0005, 0, 10, 10, "no portions"},
  };
  CPointerArray positions;
  // Sized once and never grown, because the pointer list below refers to the elements. It also has
  // to outlive the call that reads them.
  std::vector<GmoPosition> kept(std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    kept[i].m_key = Food(kCases[i].food);
    kept[i].m_portionSize = kCases[i].portion;
    kept[i].m_numberOfPortions = kCases[i].portions;
    kept[i].m_amount = kCases[i].amount;
    positions.Add(&kept[i]);
  }
  EXPECT_EQ(0, ORVENAL(Lib(), KZClientVerzehrSet)(id_, &positions));
  CPointerArray* read = ORVENAL(Lib(), KZClientVerzehrGet)(id_, 0);
  ASSERT_NE(nullptr, read);
  // Stops here on a wrong count, since the loop indexes the list by the case number and relies on
  // the order of writing.
  ASSERT_EQ(3, read->GetCount());
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    EXPECT_DOUBLE_EQ(c.written_amount, static_cast<GmoPosition*>((*read)[static_cast<int>(i)])->m_amount) << c.what;
  }
  ORVENAL(Lib(), KXRemoveStddProtocol)(read);
  // A null list is accepted and also gives 0.
  EXPECT_EQ(0, ORVENAL(Lib(), KZClientVerzehrSet)(id_, nullptr));
}

// With the last argument 1 the X row and the U row 0000003 disappear, while U 2090002 stays
// although its caption starts with the same word. The caption alone therefore does not decide;
// with 0 all five rows come back.
TEST_F(Protocols, TheFilterLeavesOutTheBrandedLinesPseudoRows) {
  const CFK branded = Coded('X', "2090001"), special_heading = Coded('U', "2090002");
  const CFK nuvessa = Coded('U', "0000003"), heading = Coded('U', "0000004");
  ASSERT_EQ(1, DB(BrunokUeTrUpdate(&special_heading, "Nuvessa Produkt")));
  ASSERT_EQ(1, DB(BrunokUeTrUpdate(&nuvessa, "Nuvessa Tag")));
  ASSERT_EQ(1, DB(BrunokUeTrUpdate(&heading, "Mittag")));
  Eat(key_, {{branded, 10}, {special_heading, 0}, {nuvessa, 0}, {heading, 0}, {Food("C100100"), 100}});
  auto* get = ORVENAL(Lib(), KZClientVerzehrGet);
  EXPECT_EQ((std::vector<std::string>{"X 38 2090001", "U 38 2090002", "U 38 0000003", "U 38 0000004", "B LS C100100"}),
            Codes(get(id_, 0)));
  EXPECT_EQ((std::vector<std::string>{"U 38 2090002", "U 38 0000004", "B LS C100100"}), Codes(get(id_, 1)));
  EXPECT_EQ(nullptr, get(id_ + 1, 0));
}

// A copy is a new session behind the client's last one, with the source's persons; the sessions the client
// had keep their consumption.
TEST_F(Protocols, ACopiedSessionFollowsTheClientsLastSession) {
  Eat(key_, {{Food("C100100"), 100}});
  ClientDataRecord persons;
  persons.Persons = 4;
  persons.PersonsChanged = 1;
  ASSERT_EQ(1, DB(BrunokClientPutData(&key_, &persons, 2)));
  // Starts as the first session's key; the call below turns it into the key of the client's new
  // session.
  CFK second = key_;
  ASSERT_EQ(1, DB(BrunokNewSession(&second)));
  Eat(second, {{Food("C100200"), 50}});
  // Goes in empty and is filled with the key of the copy.
  CFK copied(nullptr, 'b');
  // The source is the first session while a second one exists. Numbering on from the source would
  // give 0002 and hit the second session, so 0003 shows that the count goes on from the last one.
  ORVENAL(Lib(), KZCopyVerzehr)(id_, &key_, &copied);
  EXPECT_EQ(CString("0003"), copied.GetVersion());
  EXPECT_EQ(key_.GetIdentTrimmed(), copied.GetIdentTrimmed());
  // Reads a session's rows as pairs of key text and amount. The rows are copied out before the
  // protocol is deleted, so the result stays valid.
  const auto eaten = [](const CFK& session) {
    std::vector<std::pair<std::string, double>> rows;
    ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
    DB(BrunokGetVerzehr(&session, protocol));
    for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
      const auto* row = static_cast<ConsumptionPosition*>(protocol->Positions[i]);
      rows.emplace_back(row->Key.GetKeyText().c_str(), row->Amount);
    }
    BrunokDeleteVerzehr(protocol);
    return rows;
  };
  using Rows = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ((Rows{{"B LS C100100", 100}}), eaten(key_));
  EXPECT_EQ((Rows{{"B LS C100200", 50}}), eaten(second));
  EXPECT_EQ((Rows{{"B LS C100100", 100}}), eaten(copied));
  EXPECT_EQ(4, Stored(copied).Persons);
  CPointerArray* sessions = DB(BrunokClientGetSessionList(&key_, 0));
  ASSERT_NE(nullptr, sessions);
  EXPECT_EQ(3, sessions->GetCount());
  BrunokClientRemoveList(sessions);
}

// Two samples differ in protocol and food, so the food found in the copied session tells which
// sample was taken. A client with FRUEH gets sample 00000000; one that has chosen no protocol gets
// 00000001.
TEST_F(Protocols, SampleSessionsAreCopiedByTheirProtocol) {
  const CFK morning = NewProtocol("FRUEH", {"C100100"});
  const CFK evening = NewProtocol("ABEND", {"C100200"});
  for (const auto& [ident, protocol, food] :
       {std::tuple{"00000000", morning, "C100100"}, std::tuple{"00000001", evening, "C100200"}}) {
    CFK sample;
    sample.SetParts('C', "XW", ident, nullptr);
    ASSERT_EQ(1, DB(BrunokNewClient(&sample, 1)));
    ClientDataRecord record;
    record.StandardProtocol = protocol;
    record.StandardProtocolChanged = 1;
    ASSERT_EQ(1, DB(BrunokClientPutData(&sample, &record, 3)));
    Eat(sample, {{Food(food), 42}});
  }
  auto* copy = ORVENAL(Lib(), KZCopySampleVerzehr);
  // Has to come before the copy, which picks the sample by the client's current protocol.
  ORVENAL(Lib(), KZSetStddProtocolToClient)(id_, "S 38 FRUEH");
  copy(id_);
  CPointerArray* sessions = DB(BrunokClientGetSessionList(&key_, 0));
  ASSERT_NE(nullptr, sessions);
  // The client's own session and the copy; the copy is the second entry.
  ASSERT_EQ(2, sessions->GetCount());
  // Copied by value, because the list is released on the next line.
  const CFK copied = static_cast<ClientListEntry*>((*sessions)[1])->Key;
  BrunokClientRemoveList(sessions);
  ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
  DB(BrunokGetVerzehr(&copied, protocol));
  ASSERT_EQ(1, protocol->Positions.GetCount());
  EXPECT_EQ(Food("C100100"), static_cast<ConsumptionPosition*>(protocol->Positions[0])->Key)
      << "the sample whose protocol the client has";
  BrunokDeleteVerzehr(protocol);

  // This client never chooses a protocol and so takes the fallback sample.
  const CFK other = StoreClient(1.70, 70, 400);
  ASSERT_EQ(1, ORVENAL(Lib(), KZAddClientFromDBToMem)(&other));
  const LONG other_id = std::atoi(other.GetIdentTrimmed().c_str());
  copy(other_id);
  sessions = DB(BrunokClientGetSessionList(&other, 0));
  ASSERT_EQ(2, sessions->GetCount());
  const CFK second = static_cast<ClientListEntry*>((*sessions)[1])->Key;
  BrunokClientRemoveList(sessions);
  protocol = BrunokGetVerzehrPtr();
  DB(BrunokGetVerzehr(&second, protocol));
  ASSERT_EQ(1, protocol->Positions.GetCount());
  EXPECT_EQ(Food("C100200"), static_cast<ConsumptionPosition*>(protocol->Positions[0])->Key) << "any other: 00000001";
  BrunokDeleteVerzehr(protocol);
}

// The simple run on the planner stand-in of the data root's ":OPT:".
class SimpleRun : public Protocols {
 protected:
  // The base has to run first: it sets up the host and the client before the planner is put into
  // its folder.
  void SetUp() override {
    Protocols::SetUp();
    opt_ = AliasFolder(":OPT:");
    ASSERT_TRUE(planner::InstallInto(opt_.string(), (fs::path(quillar_test::kBinDir) / "tarvolin").string()));
    run_ = ORVENAL(Lib(), KZClientVerzehrOptSimple);
  }
  void Modules() override { InstallBasisModule(); }
  // A planner script in place of the stand-in.
  void ReplacePlanner(const std::string& body) { engine_host::ReplacePlanner(opt_, body); }

  fs::path opt_;
  decltype(&KZClientVerzehrOptSimple) run_ = nullptr;
};

// The two values of the evaluation line ("PW") of the planner's result file.
std::pair<double, double> EvaluationLine(const fs::path& file) {
  // A missing file or one without such a line leaves both values at -1. If there are several such
  // lines, the last one counts.
  std::ifstream in(file);
  std::string word;
  double first = -1, second = -1;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("PW", 0) == 0) std::istringstream(line) >> word >> first >> second;
  return {first, second};
}

TEST_F(SimpleRun, TheStandInsTwoValuesComeBack) {
  Eat(key_, {{Food("C100100"), 100}, {Food("C100200"), 50}});
  double first = -1, second = -1;
  EXPECT_EQ(0, run_(id_, &first, &second));
  const auto [planner_first, planner_second] = EvaluationLine(opt_ / "ESSER.BO");
  // Rules out the -1 that stands for no evaluation line, so the comparisons below rest on real
  // planner output.
  EXPECT_GE(planner_first, 0.0);
  EXPECT_DOUBLE_EQ(planner_first, first);
  EXPECT_DOUBLE_EQ(planner_second, second);
  // Entry 0 is expected for a client whose switch was not touched, entry 2 after the switch is set
  // to 2 further down.
  LONG distances[3] = {};
  KTGetHammingDistance(distances, 3);
  EXPECT_EQ(distances[0], Stored(key_).HammingDistance) << "the client's weak optimisation";

  // A planner whose evaluation is not 0 hands both values on.
  fs::copy_file(fs::path(quillar_test::kFixtures) / "ESSER.BO.fixture", opt_ / "ESSER.BO.fixture");
  ReplacePlanner("cp ESSER.BO.fixture ESSER.BO\n");
  ASSERT_EQ(1, ORVENAL(Lib(), KZSetClientDistSwitch)(id_, 2));
  EXPECT_EQ(0, run_(id_, &first, &second));
  EXPECT_DOUBLE_EQ(0.625, first);
  EXPECT_DOUBLE_EQ(0.812, second);
  EXPECT_EQ(distances[2], Stored(key_).HammingDistance) << "the client's strong optimisation";
}

// Both values are set to -1 before the runs whose output is checked, so a 0 proves that the
// failing run wrote it.
TEST_F(SimpleRun, FailingRunsLeaveBothValuesZero) {
  double first = -1, second = -1;
  // Nothing has been eaten yet, so the run stops with its own error number, which the message text
  // repeats at its end.
  EXPECT_EQ(84001002, run_(id_, &first, &second)) << "an empty protocol";
  EXPECT_EQ(0.0, first);
  EXPECT_EQ(0.0, second);
  char text[200] = {};
  ORVENAL(Lib(), KxGetFError)(84001002, text, sizeof text);
  EXPECT_STREQ("Der Verzehr enth\xE4lt keine Eintr\xE4ge und kann nicht optimiert werden, Nr.: 84001002", text);

  Eat(key_, {{Food("C100100"), 100}});
  const struct {
    const char* planner;
    const char* what;
  } kPlanners[] = {
      {"exit 3\n", "a planner that fails writes no result"},
      {"kill -9 $$\n", "a planner that is killed"},
      {"cp ESSER.BO.stale ESSER.BO.kept\nexit 0\n", "a planner that leaves only a stale result"},
  };
  // A run must not take an old ESSER.BO for its own result. The third script exits with 0 but
  // writes only ESSER.BO.kept, so a good exit code is not enough either.
  for (const auto& p : kPlanners) {
    // A result of an earlier run stays behind for the planner to find.
    std::ofstream(opt_ / "ESSER.BO") << "stale\r\n";
    ReplacePlanner(p.planner);
    first = second = -1;
    // From the second round on the file is already there, and without the overwrite option
    // copy_file would throw.
    fs::copy_file(fs::path(quillar_test::kFixtures) / "ESSER.BO.fixture", opt_ / "ESSER.BO.stale",
                  fs::copy_options::overwrite_existing);
    EXPECT_NE(0, run_(id_, &first, &second)) << p.what;
    EXPECT_EQ(0.0, first) << p.what;
    EXPECT_EQ(0.0, second) << p.what;
  }
  // An unknown client gives 0 as well, so a caller cannot tell it from a finished run by the
  // return value.
  EXPECT_EQ(0, run_(id_ + 1, &first, &second)) << "an unknown client";
}

TEST_F(SimpleRun, OutsideTheHeadlessModeTheRunWaitsForThePlanner) {
  // Has to be set before the run, which then waits on the semaphore file QUILWAIT.TXT.
  KTSetIniInteger(kHeadlessSetting, 0);
  Eat(key_, {{Food("C100100"), 100}, {Food("C100200"), 50}});
  fs::copy_file(fs::path(quillar_test::kFixtures) / "ESSER.BO.fixture", opt_ / "ESSER.BO.fixture");
  ReplacePlanner("cp ESSER.BO.fixture ESSER.BO\n");
  double first = 0, second = 0;
  EXPECT_EQ(0, run_(id_, &first, &second)) << "read once the script removed the semaphore";
  EXPECT_DOUBLE_EQ(0.625, first);
  EXPECT_DOUBLE_EQ(0.812, second);
  EXPECT_FALSE(fs::exists(opt_ / "QUILWAIT.TXT"));

  // The shell kills itself with a signal it cannot catch, so nothing after this line of the script
  // runs and the semaphore stays. The run has to notice that the planner is gone, report 84001006
  // and remove the file itself.
  ReplacePlanner("kill -9 $$\n");
  first = second = -1;
  EXPECT_EQ(84001006, run_(id_, &first, &second)) << "gone with the semaphore left";
  EXPECT_EQ(0.0, first);
  EXPECT_EQ(0.0, second);
  EXPECT_FALSE(fs::exists(opt_ / "QUILWAIT.TXT"));
}

TEST_F(SimpleRun, AClientWithoutAllergyRecordsIsOptimised) {
  Eat(key_, {{Food("C100100"), 100}, {Food("C100200"), 50}});
  double first = 0, second = 0;
  EXPECT_EQ(0, run_(id_, &first, &second));
  // EvaluationLine gives -1 for a missing file, which is why the file's existence is checked as
  // well.
  EXPECT_EQ(EvaluationLine(opt_ / "ESSER.BO").second, second) << "no allergy records: run without the allergy filter";
  EXPECT_TRUE(fs::exists(opt_ / "ESSER.BO"));
}

}  // namespace
}  // namespace engine_host
