/*
 * Exercises reading a consumption protocol of one session and writing it back. The fixture seeds
 * master records and six consumption rows, Read turns them into a ConsumptionProtocol,
 * WrittenRowsOf converts its positions into write rows, and Write hands them to
 * BrunokWriteVerzehr. StoredRows dumps the table as text, so that a round trip or a failed write
 * can be judged by comparing the dumps taken before and after. One test runs this binary a second
 * time as a concurrent reader, and the last two tests check session titles and a newly made
 * protocol without the fixture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "brunok/consumption.h"
#include "framework/ansi_literal.h"
#include "nutrient_fixture.h"
#include "protocols/consumption_protocol.h"
#include "protocols_support.h"

namespace {

using protocols_test::Bls;
using protocols_test::Food;

// Ties the release of a protocol to BrunokDeleteVerzehr, the counterpart of BrunokGetVerzehrPtr,
// so a test that leaves early through an ASSERT still frees it.
struct ProtocolDeleter {
  void operator()(ConsumptionProtocol* p) const { BrunokDeleteVerzehr(p); }
};
using Protocol = std::unique_ptr<ConsumptionProtocol, ProtocolDeleter>;

// Positions hands out untyped pointers, so the cast relies on the list holding ConsumptionPosition
// objects. The reference is borrowed from the protocol and must not outlive it. Tests assert the
// count before they index.
const ConsumptionPosition& At(const Protocol& p, int i) {
  return *static_cast<const ConsumptionPosition*>(p->Positions.GetAt(i));
}

class ConsumptionProtocolRead : public protocols_test::ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    CBlsKurzRec short_name(1);
    protocols_test::SetFood(short_name, Bls("B101001"));
    short_name.ST = "Mehl kurz";
    ASSERT_EQ(1, short_name.Insert());
    CRezRezRec recipe(1);
    // The recipe's own portion is 120 and its serving 2 below weighs 80. Row 2 asks for serving 2,
    // so it is expected with Portion 80, StandardPortion 120 and PortionChanged 1.
    recipe.SetKey(Food('R', "0100001"));
    recipe.RecipeName = "Kuchen";
    recipe.PortionAmount = 120;
    ASSERT_EQ(1, recipe.Insert());
    CBlsExtSRec own(1);
    own.FKType = "X";
    own.FKProvider = "A0";
    own.Code = "2000001";
    own.FoodName = "Eigenes Brot";
    own.PortionAmount = 30;
    ASSERT_EQ(1, own.Insert());
    CBlsUetrRec heading(1);
    protocols_test::SetFood(heading, Food('U', "0000001"));
    heading.HeadingText = "Frühstück"_ansi;
    ASSERT_EQ(1, heading.Insert());
    // The changed name replaces the master name in Name, while MasterName stays "Vollmilch". The
    // 250 and its flag surface as EquivalentPortion and EquivalentMark and leave Portion at 200.
    CBlsAendRec change(1);
    protocols_test::SetFood(change, Bls("B102002"));
    change.NameChanged = 1;
    change.UserName = "Meine Milch";
    change.ThirdFlag = 1;
    change.ThirdValue = 250;
    ASSERT_EQ(1, change.Insert());

    // Serving 2 leads to unit 7, and unit 7 to the designation "Stück"; without either record row
    // 2 would lose its unit name.
    CBlsSrvlRec serving(1);
    protocols_test::SetFood(serving, Food('R', "0100001"));
    serving.ServingNumber = 2;
    serving.UnitId = 7;
    serving.Grams = 80;
    ASSERT_EQ(1, serving.Insert());
    CBlsKuRec unit(1);
    unit.UnitId = 7;
    unit.Singular = "Stück"_ansi;
    unit.Plural = "Stücke"_ansi;
    ASSERT_EQ(1, unit.Insert());
    CBlsAnmlRec name(1);
    protocols_test::SetFood(name, Food('X', "2000001"));
    name.NameNumber = 3;
    name.AlternateName = "Brot vom Bäcker"_ansi;
    ASSERT_EQ(1, name.Insert());

    // The arguments after the key are order, amount, serving number and name number. The tests
    // index positions by order minus one, so a row inserted in between shifts their expectations.
    AddRow(Bls("B101001"), 1, 150);
    AddRow(Food('R', "0100001"), 2, 100, 2);
    AddRow(Food('X', "2000001"), 3, 100, 0, 3);
    AddRow(Food('U', "0000001"), 4, 0);
    // No master record is seeded for this code, so the position is still expected, but with empty
    // names and a portion of 10.
    AddRow(Bls("B999999"), 5);
    AddRow(Bls("B102002"), 6, 100, 20000005);
    // The session row already exists, so it is located and modified, not inserted. MaxMarke is
    // left alone, which is why MaxRemoved is expected as 0 next to a MinRemoved of 1.
    CSitzungRec session(1);
    ASSERT_EQ(1, session_.FindSessionIn(session));
    session.Zeitraum = 14;
    session.Personen = 2;
    session.Wert13 = 5;
    session.MinMarke = 1;
    session.Wert42 = 1;
    session.StddFKType = "S";
    session.StddFKProvider = "A0";
    session.StddName = "Woche";
    ASSERT_EQ(1, session.Modify());
  }

  // Gives the caller ownership of a new protocol filled for key_. The optional result receives the
  // return code, which is 1 when rows were found and 0 when there were none; the protocol is
  // handed back in both cases.
  Protocol Read(LONG* result = nullptr) const {
    Protocol protocol(BrunokGetVerzehrPtr());
    const LONG read = BrunokGetVerzehr(&key_, protocol.get());
    if (result) *result = read;
    return protocol;
  }
};

TEST_F(ConsumptionProtocolRead, ResolvesNamesAndPortionsByKeyType) {
  struct Case {
    const char* what;
    const char* name;
    const char* master;
    double portion, standard;
    LONG serving, unit, name_changed, portion_changed;
    const char* unit_name;
  };
  // The cases stand in the order of the seeded rows, since the loop pairs case i with position i
  // and order i + 1. In the last one the stored serving number 20000005 is split on reading:
  // ServingNumber becomes -1 and UnitNumber carries 20000005.
  const Case cases[] = {
      {"food-table food: the short name, the master name and GP", "Mehl kurz", "Weizenmehl", 100, 100, 0, 0, 0, 0, ""},
      {"recipe with a serving in a kitchen unit", "Kuchen", "Kuchen", 80, 120, 2, 7, 0, 1, "Stück"_ansi},
      {"own food, its name number without new features", "Eigenes Brot", "Eigenes Brot", 30, 30, 0, 0, 0, 0, ""},
      {"heading", "Frühstück"_ansi, "Frühstück"_ansi, 10, 10, 0, 0, 0, 0, ""},
      {"missing master row", "", "", 10, 10, 0, 0, 0, 0, ""},
      {"changed name, serving-list number", "Meine Milch", "Vollmilch", 200, 200, -1, 20000005, 1, 0, ""},
  };
  LONG result = 0;
  const Protocol protocol = Read(&result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(6, protocol->Positions.GetCount());
  for (int i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    const ConsumptionPosition& p = At(protocol, i);
    EXPECT_STREQ(c.name, p.Name.c_str()) << c.what;
    EXPECT_STREQ(c.master, p.MasterName.c_str()) << c.what;
    EXPECT_EQ(c.portion, p.Portion) << c.what;
    EXPECT_EQ(c.standard, p.StandardPortion) << c.what;
    EXPECT_EQ(c.portion_changed, p.PortionChanged) << c.what;
    EXPECT_STREQ(c.unit_name, p.UnitSingular.c_str()) << c.what;
    EXPECT_EQ(c.serving, p.ServingNumber) << c.what;
    EXPECT_EQ(c.unit, p.UnitNumber) << c.what;
    EXPECT_EQ(c.name_changed, p.NameChanged) << c.what;
    EXPECT_EQ(i + 1, p.Order) << c.what;
  }
  EXPECT_STREQ("Meine Milch", At(protocol, 5).AlternateName.c_str());
  EXPECT_EQ(250, At(protocol, 5).EquivalentPortion);
  EXPECT_EQ(1, At(protocol, 5).EquivalentMark);
  EXPECT_EQ(150, At(protocol, 0).Amount);
  // Row 1 was added without a minimum, and the blank mark tells that apart from a minimum of 0.
  EXPECT_EQ(1, At(protocol, 0).MinimumBlank);
}

TEST_F(ConsumptionProtocolRead, AnUnknownTypeIsNamedNn) {
  AddRow(Food('?', "0000009"), 7);
  CVerzehrRec row(1);
  // The row is looked up by the '?' key it was added with and then retyped to Q. Unlike a known
  // type without a master row, which gives empty names, an unknown type gives "n.n" for both
  // names.
  ASSERT_EQ(1, FindConsumptionRow(row, session_, Food('?', "0000009")));
  row.FKType = "Q";
  ASSERT_EQ(1, row.Modify());
  const Protocol protocol = Read();
  ASSERT_EQ(7, protocol->Positions.GetCount());
  EXPECT_STREQ("n.n", At(protocol, 6).Name.c_str());
  EXPECT_STREQ("n.n", At(protocol, 6).MasterName.c_str());
  EXPECT_EQ(10, At(protocol, 6).Portion);
}

TEST_F(ConsumptionProtocolRead, WithNewFeaturesANameNumberOfZeroShowsTheMasterName) {
  for (LONG on : {0, 1}) {
    ASSERT_TRUE(KTWriteNewFeatures(on));
    // The setting has to be written before the ini files are read again, otherwise Read would
    // still run under the previous value.
    KTReadIniFiles();
    const Protocol protocol = Read();
    ASSERT_EQ(6, protocol->Positions.GetCount());
    // Row 1 has name number 0 and falls back to the master name once the switch is on. Row 3 has
    // name number 3 and then shows the alternate name stored under that number.
    EXPECT_STREQ(on ? "Weizenmehl" : "Mehl kurz", At(protocol, 0).Name.c_str()) << on;
    EXPECT_STREQ(on ? "Brot vom Bäcker"_ansi : "Eigenes Brot", At(protocol, 2).Name.c_str()) << on;
    EXPECT_STREQ(on ? "Brot vom Bäcker"_ansi : "", At(protocol, 2).AlternateName.c_str()) << on;
    EXPECT_STREQ("Meine Milch", At(protocol, 5).Name.c_str()) << "a changed name stays, " << on;
  }
}

TEST_F(ConsumptionProtocolRead, KitchenUnitAndServingDesignations) {
  // Both strings start with "alt" so that the lookup of the unknown unit 8 must visibly clear
  // them; leaving them untouched would fail the test.
  CString singular = "alt", plural = "alt";
  BrunokGetPortionBez(7, &singular, &plural);
  EXPECT_STREQ("Stück"_ansi, singular.c_str());
  EXPECT_STREQ("Stücke"_ansi, plural.c_str());
  BrunokGetPortionBez(8, &singular, &plural);
  EXPECT_TRUE(singular.IsEmpty() && plural.IsEmpty());

  struct Case {
    LONG serving;
    double grams;
    const char* singular;
  };
  // Only serving 2 is stored for the recipe. The other numbers expect 13.7 with an empty
  // designation, not the recipe's own portion of 120.
  const Case cases[] = {{2, 80, "Stück"_ansi}, {3, 13.7, ""}, {-1, 13.7, ""}, {20000000, 13.7, ""}};
  const CFK recipe = Food('R', "0100001");
  for (const Case& c : cases) {
    singular = plural = "alt";
    EXPECT_EQ(c.grams, BrunokGetPortionAndBez(&recipe, c.serving, 0, &singular, &plural)) << c.serving;
    EXPECT_STREQ(c.singular, singular.c_str()) << c.serving;
  }
}

TEST_F(ConsumptionProtocolRead, TitleAndSessionValuesAlsoWithoutRows) {
  for (bool with_rows : {true, false}) {
    // The rows are deleted in the second pass and not restored, so the pass with rows has to come
    // first. Title, session values and keys are expected unchanged even though the read then
    // returns 0.
    if (!with_rows) {
      CVerzehrRec rows(1);
      ASSERT_EQ(1, RangeOnSession(rows, session_));
      ASSERT_EQ(1, rows.DeleteAll());
    }
    LONG result = -1;
    const Protocol protocol = Read(&result);
    EXPECT_EQ(with_rows ? 1 : 0, result);
    EXPECT_STREQ("Frau Anna Muster", protocol->Title.c_str());
    EXPECT_EQ(14, protocol->Days);
    EXPECT_EQ(2, protocol->Persons);
    EXPECT_EQ(5, protocol->SessionValue13);
    EXPECT_EQ(1, protocol->MinRemoved);
    EXPECT_EQ(0, protocol->MaxRemoved);
    EXPECT_EQ(1, protocol->OrderNotFixed);
    EXPECT_STREQ("S A0 Woche", protocol->StandardProtocolKey.GetKeyText().c_str());
    EXPECT_EQ(key_, protocol->SessionKey);
  }
}

// Every column the record reads of the session's rows, in their order.
std::vector<std::string> StoredRows(const ClientParts& session) {
  std::vector<std::string> rows;
  CVerzehrRec t(0);
  // The index is chosen before the range and the first step, which gives the rows in protocol
  // order. A failed step returns the same empty list as a session without rows, hence the size
  // checks in several tests.
  if (!UseOrderIndex(t) || !RangeOnSession(t, session) || !t.First()) return rows;
  do {
    char row[512];
    // A "b" after a number marks it as blank, so a blank 0 prints as "0b" and a real 0 as "0". %g
    // keeps six significant digits, so finer differences do not show in a comparison.
    std::snprintf(row, sizeof row, "%s|%s|%s|%s|%s|%s|%s|%s|%s|%g|%g|%d|%g%s|%g%s|%d|%s|%s|%s|%g%s|%d|%d",
                  t.OwnerType.c_str(), t.OwnerProvider.c_str(), t.OwnerNumber.c_str(), t.OwnerSession.c_str(),
                  t.FKType.c_str(), t.FKProvider.c_str(), t.Art.c_str(), t.Gruppe.c_str(), t.Ident.c_str(), t.Menge2,
                  t.Amount, t.Code, t.LimitA, t.m_blankA ? "b" : "", t.LimitB, t.m_blankB ? "b" : "", t.Position,
                  t.FormulaB.c_str(), t.FormulaA.c_str(), t.Text22.c_str(), t.Wert23, t.m_wert23_blank ? "b" : "",
                  static_cast<int>(t.SvlNumber), static_cast<int>(t.NameNumber));
    rows.push_back(row);
  } while (t.Next());
  return rows;
}

// Copies what a caller of the write interface can supply and returns rows that own their data.
// Text22 and Wert23 are not among the copied values.
std::vector<std::unique_ptr<OrderedVerzehrDatenSatz>> WrittenRowsOf(const ConsumptionProtocol& protocol) {
  std::vector<std::unique_ptr<OrderedVerzehrDatenSatz>> rows;
  for (int i = 0; i < protocol.Positions.GetCount(); ++i) {
    const auto* p = static_cast<const ConsumptionPosition*>(protocol.Positions.GetAt(i));
    auto row = std::make_unique<OrderedVerzehrDatenSatz>();
    row->Row.Key = p->Key;
    row->Row.Count = p->Count;
    row->Row.Amount = p->Amount;
    row->Row.Popularity = p->Popularity;
    row->Row.Minimum = p->Minimum;
    row->Row.Maximum = p->Maximum;
    row->Row.MinimumBlank = p->MinimumBlank;
    row->Row.MaximumBlank = p->MaximumBlank;
    // The formula goes into a fixed buffer; snprintf cuts at kVerzehrFormulaSize and keeps the
    // terminating zero.
    std::snprintf(row->Row.MinimumFormula, kVerzehrFormulaSize, "%s", p->MinimumFormula.c_str());
    std::snprintf(row->Row.MaximumFormula, kVerzehrFormulaSize, "%s", p->MaximumFormula.c_str());
    row->Row.ServingNumber = p->ServingNumber;
    row->Row.UnitNumber = p->UnitNumber;
    row->Row.NameNumber = p->NameNumber;
    row->Order = p->Order;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The list borrows the row pointers, so the vector has to stay alive until BrunokWriteVerzehr
// returns.
LONG Write(const CFK& key, const std::vector<std::unique_ptr<OrderedVerzehrDatenSatz>>& rows) {
  CPointerArray list;
  for (const auto& row : rows) list.Add(row.get());
  return BrunokWriteVerzehr(&key, &list);
}

TEST_F(ConsumptionProtocolRead, WrittenBackAndReadAgainTheRowsCompareEqual) {
  const std::vector<std::string> before = StoredRows(session_);
  ASSERT_EQ(6, before.size());
  ASSERT_EQ(27, CVerzehrRec(0).FieldCount());
  const Protocol protocol = Read();
  // Row 6 was read as ServingNumber -1 with UnitNumber 20000005, so the write must turn that pair
  // back into the one stored number for the dumps to match.
  EXPECT_EQ(1, Write(key_, WrittenRowsOf(*protocol)));
  EXPECT_EQ(before, StoredRows(session_)) << "the serving-list number stays in field 26";
}

TEST_F(ConsumptionProtocolRead, AWriteBackKeepsTheIdentOfEveryKeyTypeAndTheServingWeight) {
  for (const auto& [type, code] : {std::pair{"A", "B101001"}, std::pair{"S", "7654321"}}) {
    CVerzehrRec row(1);
    // The type's character code supplies the last argument, 65 for A and 83 for S, so the two rows
    // differ in it.
    FillRow(row, session_, {Food('B', code, "LS")}, static_cast<SHORT>(type[0]));
    row.FKType = type;  // a type the protocol carries without knowing it
    ASSERT_EQ(1, row.Insert()) << type;
  }
  {
    CVerzehrRec row(1);
    ASSERT_EQ(1, FindConsumptionRow(row, session_, Bls("B101001")));
    // WrittenRowsOf passes on neither this weight nor Text22, so equal dumps mean that the write
    // itself carries them over from the old rows.
    row.Wert23 = 42.5;
    row.m_wert23_blank = 0;
    row.Text22 = "frei";
    ASSERT_EQ(1, row.Modify());
  }
  const std::vector<std::string> before = StoredRows(session_);
  ASSERT_EQ(8, before.size());
  // The protocol and the converted rows are temporaries that live to the end of the full
  // expression, which covers the whole write.
  EXPECT_EQ(1, Write(key_, WrittenRowsOf(*Read())));
  EXPECT_EQ(before, StoredRows(session_));
}

TEST_F(ConsumptionProtocolRead, TheOldLayoutIsReadAndWrittenBackAlike) {
  // The older table needs this index as well, because StoredRows returns nothing when
  // UseOrderIndex fails.
  dbengine::IndexDesc order{"Reihenfolge_Index", {1, 11}, false};
  ASSERT_TRUE(nutrient_fixture::MakeOlder(kVerzehrTable, records_test::Join({{3}, records_test::Range(7, 21)}),
                                          {1, 2, 3, 4}, {order}));
  // Field 3 plus fields 7 to 21 makes 1 + 15 = 16 columns. The six seeded rows are gone from the
  // rebuilt table, so two new ones are added and counted.
  ASSERT_EQ(16, CVerzehrRec(0).FieldCount());
  AddRow(Bls("B101001"), 1, 150);
  AddRow(Food('R', "0100001"), 2, 80);
  const std::vector<std::string> before = StoredRows(session_);
  ASSERT_EQ(2, before.size());
  const Protocol protocol = Read();
  ASSERT_EQ(2, protocol->Positions.GetCount());
  EXPECT_EQ(80, At(protocol, 1).Amount);
  EXPECT_EQ(1, Write(key_, WrittenRowsOf(*protocol)));
  EXPECT_EQ(before, StoredRows(session_));
}

TEST_F(ConsumptionProtocolRead, AWriteWhoseThirdInsertFailsLeavesTheOldRows) {
  const std::vector<std::string> before = StoredRows(session_);
  const Protocol protocol = Read();
  auto rows = WrittenRowsOf(*protocol);
  // Amounts of 1 differ from stored ones such as 150, so a new row left behind by the failed write
  // would show in the comparison.
  for (auto& row : rows) row->Row.Amount = 1;
  RefuseInsertOfOrder(3);
  EXPECT_EQ(0, Write(key_, rows));
  EXPECT_EQ(before, StoredRows(session_));
}

TEST_F(ConsumptionProtocolRead, AnEmptyListEmptiesTheProtocolAndReportsNothingWritten) {
  // An empty list removes the rows and still returns 0, the code a failed write gives too. The
  // return value alone therefore does not tell whether the old rows remain.
  EXPECT_EQ(0, Write(key_, {}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(0, BrunokWriteVerzehr(&key_, nullptr));
  EXPECT_EQ(0, BrunokGetVerzehr(nullptr, nullptr));
}

// Does two jobs: its presence makes the process act as the reader, and its value is the path of
// the stop file.
constexpr const char* kReaderRole = "QUILLAR_PROTOCOL_READER";

// The parent rebuilds the protocol with amounts all 1 or all 2 while a second process reads it.
TEST_F(ConsumptionProtocolRead, ASecondProcessNeverSeesAPartlyRebuiltProtocol) {
  const Protocol protocol = Read();
  auto rows = WrittenRowsOf(*protocol);
  const std::string stop = std::string(std::getenv("QUILLAR_ROOT")) + "/rebuilds-done";
  const pid_t child = fork();
  // The child replaces itself at once with a fresh run of this binary, so it does not work on the
  // database state inherited through fork. The filter must match the reader test's name. _exit is
  // reached only if execl fails, and 127 then fails the status check below.
  if (child == 0) {
    setenv(kReaderRole, stop.c_str(), 1);
    execl("/proc/self/exe", "brunok_tests", "--gtest_filter=ConsumptionProtocolReader.SeesWholeProtocolsOnly",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  for (int i = 0; i < 1000; ++i) {
    // Even rounds write 1 and odd rounds 2 into all rows, so two different amounts in one read
    // would reveal a half-finished rebuild.
    for (auto& row : rows) row->Row.Amount = 1 + i % 2;
    ASSERT_EQ(1, Write(key_, rows)) << i;
    dbengine::ReleaseReadLocks();
  }
  std::ofstream(stop) << "done";
  int status = 1;
  waitpid(child, &status, 0);
  // A reader killed by a signal has no exit status, so this is checked before WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the reader's checks";
}

TEST(ConsumptionProtocolReader, SeesWholeProtocolsOnly) {
  const char* stop = std::getenv(kReaderRole);
  // In an ordinary run the variable is not set and the test skips, since no other process is
  // rebuilding the protocol.
  if (!stop) GTEST_SKIP() << "runs as the reader of the test above";
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  CFK key;
  // There is no fixture here, so the key is spelled out and has to name the session the parent
  // rewrites.
  key.SetParts('C', "A0", "00000001", "0001");
  int reads = 0;
  // The second condition forces at least one read even if the parent finished before this process
  // got going.
  while (!std::filesystem::exists(stop) || reads == 0) {
    Protocol protocol(BrunokGetVerzehrPtr());
    BrunokGetVerzehr(&key, protocol.get());
    ASSERT_EQ(6, protocol->Positions.GetCount()) << "read " << reads;
    // Either amount may be current at the moment of the read, so the positions are compared with
    // the first one instead of a fixed number.
    const double amount = At(protocol, 0).Amount;
    for (int i = 1; i < 6; ++i) ASSERT_EQ(amount, At(protocol, i).Amount) << "read " << reads;
    ++reads;
  }
  CBDEDatabase::Instance().Close();
}

TEST(ConsumptionProtocolRecords, SessionTitles) {
  struct Case {
    const char* plan;
    const char* first;
    const char* last;
    SHORT mode;
    const char* title;
  };
  // Mode 1 ignores the last week, mode 0 builds a range when both weeks are set, and without a
  // first week only the plan name remains. An empty plan name leaves no leading blank, whereas
  // mode 2 keeps the trailing one.
  const Case cases[] = {
      {"Plan", "12", "", 1, "Plan für KW 12"_ansi},
      {"Plan", "12", "14", 1, "Plan für KW 12"_ansi},
      {"Plan", "12", "14", 0, "Plan von KW 12 bis KW 14"},
      {"Plan", "12", "", 0, "Plan für KW 12"_ansi},
      {"Plan", "", "14", 0, "Plan"},
      {"", "12", "14", 0, "von KW 12 bis KW 14"},
      {"Plan", "12", "14", 2, "Plan "},
  };
  for (const Case& c : cases) {
    CSitzungRec session(0);
    session.Planname = c.plan;
    session.KW_Von = c.first;
    session.KW_Bis = c.last;
    session.WochenModus = c.mode;
    CString title;
    EXPECT_STREQ(c.title, BuildSessionTitle(title, session).c_str());
  }
}

TEST(ConsumptionProtocolRecords, ANewProtocolIsEmptyAndNullIsNotDeleted) {
  ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
  ASSERT_NE(nullptr, protocol);
  // 'b' is the type character of a blank key, so neither key names a session or a standard
  // protocol yet.
  EXPECT_EQ('b', protocol->SessionKey.GetTypeChar());
  EXPECT_EQ('b', protocol->StandardProtocolKey.GetTypeChar());
  EXPECT_EQ(0, protocol->Positions.GetCount());
  EXPECT_TRUE(protocol->Title.IsEmpty());
  BrunokDeleteVerzehr(protocol);
  BrunokDeleteVerzehr(nullptr);
}

}  // namespace
