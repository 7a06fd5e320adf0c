/*
 * Checks what BrunokCopyClient and BrunokMoveClient leave in the per-client tables, and that a
 * refused write leaves no trace. The fixture writes a client (type C) or a plan group (type F)
 * through the record classes; a test then calls the library with a source and a target key and
 * reads the rows back under the target. The target key is passed by address and may come back
 * changed, so later lookups use the variable and not the literal it was set from. Row counts per
 * client show what was copied, moved or left behind.
 */
#include <cstring>
#include <string>

#include "brunok/clients.h"
#include "clients_support.h"

using clients_test::Key;

namespace {

class ClientCopy : public clients_test::ClientTest {
 protected:
  // A client with two sessions (one without a title), consumption in both and a measured value.
  void AddSourceClient() {
    // The helpers' ASSERT macros leave only the helper that fails, so a test runs on after a
    // broken setup and its later expectations fail too.
    AddClient(source_, "Muster", "Max", "Herr");
    AddSession(source_, "0001", "Termin eins");
    AddSession(source_, "0002", "");
    // Row 0 goes to session 0001, rows 1 and 2 to session 0002.
    for (int i = 0; i < 3; ++i) AddConsumption(source_, i == 0 ? "0001" : "0002", i);
    // Writes two rows, a selection and a value, so the source holds 1 + 2 + 3 + 1 + 1 = 8 rows in
    // all. The totals in the tests depend on this.
    AddMeasuredValue(source_, "0001", "GEWI", 80.5);
    CKundeRec row(1);
    ASSERT_TRUE(ClientParts::Of(source_).FindIn(row));
    row.EMail = "max@muster.de";
    row.Beruf = "Koch";
    row.Versicherung = "AOK";
    row.VersicherungsNummer = "A123";
    ASSERT_EQ(1, row.Modify());
  }
  void AddGroup() {
    AddClient(group_, "Gruppe");
    AddSession(group_, "0001", "<Neuer Plan>", "Woche 1");
    // Has a title but no plan name: as a client's session it must become "von 0002", not "Titel".
    AddSession(group_, "0002", "Titel", "");
    CKundeRec row(1);
    ASSERT_TRUE(ClientParts::Of(group_).FindIn(row));
    row.PlanOrdner = "Kantine Nord";
    ASSERT_EQ(1, row.Modify());
  }
  // Finds one session of a client whose key has a blank session part; false if there is none.
  static bool Session(CSitzungRec& row, const CFK& client, const char* session) {
    ClientParts parts = ClientParts::Of(client);
    parts.session = session;
    return parts.FindSessionIn(row);
  }
  const CFK source_ = Key('C', "01", "00000005");
  const CFK group_ = Key('F', "01", "00000003");
};

}  // namespace

TEST_F(ClientCopy, ACopyOntoATakenKeyGoesToTheNumberAfterTheProvidersLastClient) {
  AddSourceClient();
  AddClient(Key('C', "01", "00000007"), "Letzter");
  // A higher number under another provider, which must not count: the copy gets 00000008, not
  // 00000010.
  AddClient(Key('C', "02", "00000009"), "Anderer Anbieter");
  CFK target = source_;
  LONG counter = 0;
  ASSERT_EQ(1, BrunokCopyClient(&source_, &target, 0, 0, &counter, 0, nullptr));
  const CFK used = Key('C', "01", "00000008");
  EXPECT_EQ(used, target);
  // One step per consumption row, session and client row; the two measured-value rows add none.
  EXPECT_EQ(3 + 2 + 1, counter);
  EXPECT_EQ(3, RowsOf<CVerzehrRec>(used));
  EXPECT_EQ(2, RowsOf<CSitzungRec>(used));
  EXPECT_EQ(0, RowsOf<CZIndiDatRec>(used)) << "a copy leaves the measured values with their client";
  EXPECT_EQ(1 + 2 + 3 + 1 + 1, AllRowsOf(source_));

  CKundeRec copy(0);
  ASSERT_TRUE(ClientParts::Of(used).FindIn(copy));
  EXPECT_EQ(CString("Muster"), copy.Name);
  // The source has text in all four fields, so blanks here show that the copy cleared them.
  for (const CString* text : {&copy.EMail, &copy.Beruf, &copy.Versicherung, &copy.VersicherungsNummer})
    EXPECT_EQ(CString(), *text);
  CSitzungRec session(0);
  ASSERT_TRUE(Session(session, used, "0001"));
  EXPECT_EQ(CString("Termin eins"), session.Text6);
  EXPECT_EQ(0, session.Wert24) << "the same type keeps the session's sex";
  EXPECT_EQ(CString("Gruppe 3"), session.Diet);
  EXPECT_EQ(0, BrunokCopyClient(nullptr, &target, 0, 0, nullptr, 0, nullptr));
  EXPECT_EQ(0, BrunokCopyClient(&source_, nullptr, 0, 0, nullptr, 0, nullptr));
}

TEST_F(ClientCopy, AClientBecomesAPlanGroupNamedAfterItsOrigin) {
  AddSourceClient();
  CFK target = Key('F', "02", "00000001");
  ASSERT_EQ(1, BrunokCopyClient(&source_, &target, 0, 0, nullptr, 0, nullptr));
  CKundeRec group(0);
  ASSERT_TRUE(ClientParts::Of(target).FindIn(group));
  // The origin's type, provider and number come first, then salutation, first name and surname.
  EXPECT_EQ(CString("von C 01 00000005 Herr Max Muster"), group.PlanOrdner);
  EXPECT_EQ(2, group.Sex);
  EXPECT_EQ(CString(CSitzungRec::kDefaultGroupDiet), group.Notiz);
  struct Expected {
    const char* session;
    const char* plan_name;
  };
  // Session 0002 has no title, so its plan is named after the session number.
  for (const Expected& e : {Expected{"0001", "Termin eins"}, Expected{"0002", "von 0002"}}) {
    SCOPED_TRACE(e.session);
    CSitzungRec plan(0);
    ASSERT_TRUE(Session(plan, target, e.session));
    EXPECT_EQ(CString(e.plan_name), plan.Planname);
    EXPECT_EQ(2, plan.Wert24);
    EXPECT_EQ(CString(CSitzungRec::kDefaultGroupDiet), plan.Diet);
  }
}

TEST_F(ClientCopy, APlanGroupBecomesAClientWithItsPlansAsTitles) {
  AddGroup();
  struct Case {
    LONG keep_diet;
    const char* number;
    const char* diet;
  };
  // Each case has a target number of its own, since the first copy still holds 00000001 when the
  // second runs. The source diet "Gruppe 3" survives only with keep_diet set.
  for (const Case& c : {Case{0, "00000001", ""}, Case{1, "00000002", "Gruppe 3"}}) {
    SCOPED_TRACE(c.keep_diet);
    CFK target = Key('C', "02", c.number);
    ASSERT_EQ(1, BrunokCopyClient(&group_, &target, 0, 0, nullptr, c.keep_diet, nullptr));
    CKundeRec client(0);
    ASSERT_TRUE(ClientParts::Of(target).FindIn(client));
    EXPECT_EQ(CString("Kantine Nord"), client.Vorname);
    // The group's own surname "Gruppe" is dropped for its origin, and its plan folder becomes the
    // first name.
    EXPECT_EQ(CString("von F 01 00000003"), client.Name);
    EXPECT_EQ(0, client.Sex);
    CSitzungRec session(0);
    ASSERT_TRUE(Session(session, target, "0001"));
    EXPECT_EQ(CString("<Neuer Plan> Woche 1"), session.Text6);
    EXPECT_EQ(CString(c.diet), session.Diet);
    EXPECT_EQ(0, session.Wert24);
    ASSERT_TRUE(Session(session, target, "0002"));
    EXPECT_EQ(CString("von 0002"), session.Text6);
  }
}

TEST_F(ClientCopy, TheNameBufferFormCopiesTheRowAloneAndCutsTheName) {
  AddSourceClient();
  {
    CKundeRec row(1);
    ASSERT_TRUE(ClientParts::Of(source_).FindIn(row));
    row.Anrede = CString('a', 60);
    row.Vorname = CString('v', 69);
    row.Name = CString('n', 69);  // 200 characters with the blanks
    ASSERT_EQ(1, row.Modify());
  }
  char name[192];
  // The filler makes sure that the terminating zero comes from the call and not from a cleared
  // buffer.
  std::memset(name, 'x', sizeof name);
  CFK target = Key('C', "03", "00000001");
  ASSERT_EQ(1, BrunokCopyClient(&source_, &target, 0, 0, nullptr, 0, name));
  const std::string whole = std::string(60, 'a') + " " + std::string(69, 'v') + " " + std::string(69, 'n');
  // 60 + 1 + 69 + 1 + 69 = 200 characters are cut to 191 plus the terminating zero, which fills
  // the 192 bytes; the last nine n's are lost.
  EXPECT_EQ(whole.substr(0, 191), name);
  EXPECT_EQ(1, AllRowsOf(target));
}

TEST_F(ClientCopy, AMovedClientKeepsItsContactTextsAndMeasuredValues) {
  AddSourceClient();
  CFK target = Key('C', "04", "00000001");
  LONG counter = 0;
  ASSERT_EQ(1, BrunokMoveClient(&source_, &target, 0, 0, &counter, 0));
  EXPECT_EQ(0, AllRowsOf(source_));
  EXPECT_EQ(1 + 2 + 3 + 1 + 1, AllRowsOf(target));
  // Six steps for the copy and six for the deletion make 12; moving the measured values is not
  // counted.
  EXPECT_EQ(2 * (3 + 2 + 1), counter) << "the copy's steps and the deletion's";
  CKundeRec moved(0);
  ASSERT_TRUE(ClientParts::Of(target).FindIn(moved));
  EXPECT_EQ(CString("max@muster.de"), moved.EMail);
  EXPECT_EQ(CString("Koch"), moved.Beruf);
  EXPECT_EQ(CString("AOK"), moved.Versicherung);
  EXPECT_EQ(CString("A123"), moved.VersicherungsNummer);
  CZIndiDatRec value(0);
  ASSERT_TRUE(value.FindByKey(Key('C', "04", "00000001", "0001"), "GEWI", 1));
  EXPECT_EQ(80.5, value.Value);
}

TEST_F(ClientCopy, AFailureAnywhereLeavesTheSourceWholeAndNothingUnderTheTarget) {
  struct Case {
    bool move;
    LONG table;
    const char* event;
    const char* condition;
  };
  // Number 00000001 matches rows written under the target and 00000005 the source's own, so each
  // condition picks the side that fails. The second session's insert and the source row's deletion
  // are refused to show that work already done is undone. Condition "1" refuses any update of the
  // measured values, which a move has to make.
  const Case cases[] = {
      {false, kVerzehrTable, "INSERT", "ROW.f3 = '00000001' AND ROW.f15 = 2"},
      {true, kSitzungTable, "INSERT", "ROW.f3 = '00000001' AND ROW.f4 = '0002'"},
      {true, kKundeTable, "INSERT", "ROW.f3 = '00000001'"},
      {true, kZIndiDatTable, "UPDATE", "1"},
      {true, kKundeTable, "DELETE", "ROW.f3 = '00000005'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.move ? "move " : "copy ") + c.event + " " + std::to_string(c.table));
    // Each case starts afresh; the database is let go first, so that it is held once, as the fixture's end
    // expects, and no later test finds it open.
    TearDown();
    SetUp();
    AddSourceClient();
    const LONG before = AllRowsOf(source_);
    // Set only after the source is written and counted, so that the setup's own inserts are not
    // refused.
    RefuseWrites(c.table, c.event, c.condition);
    CFK target = Key('C', "05", "00000001");
    const LONG result = c.move ? BrunokMoveClient(&source_, &target, 0, 0, nullptr, 0)
                               : BrunokCopyClient(&source_, &target, 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(0, result);
    EXPECT_EQ(before, AllRowsOf(source_));
    EXPECT_EQ(0, AllRowsOf(target));
  }
}

TEST_F(ClientCopy, WithoutASourceClientRowNothingIsCopied) {
  // A session without its client row: the call must fail and not copy the session alone.
  AddSession(source_, "0001", "Verwaist");
  CFK target = Key('C', "06", "00000001");
  EXPECT_EQ(0, BrunokCopyClient(&source_, &target, 0, 0, nullptr, 0, nullptr));
  EXPECT_EQ(0, AllRowsOf(target));
}
