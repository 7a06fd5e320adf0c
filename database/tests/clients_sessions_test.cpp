/*
 * Exercises how sessions of clients and plans are created, deleted, moved, copied and renamed, and
 * how an optimisation result is written back into a session. Each test builds its own clients,
 * sessions, entries and measured values, runs one operation on keys, then reads the session row
 * again and counts the rows under the old and the new key. Operations that make a session put its
 * number into the key they were given, so tests reset that key before using it again. Failures are
 * forced by refusing writes to the session table, and the counts then show that nothing was left
 * half done.
 */
#include <string>
#include <vector>

#include "brunok/sessions.h"
#include "clients/session_operations.h"
#include "clients_support.h"
#include "framework/cstring.h"
#include "progress/progress.h"
#include "progress/recording_presenter.h"
#include "records/result_recs.h"
#include "tamsil/tamsil.h"

using clients_test::Key;

namespace {

class Sessions : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so no test works without this
    // table.
    ASSERT_EQ(1, CreateTableFromDefinition(10102002, true));
  }
  // A session with person values that a new session or a copy takes over.
  static void AddMeasuredSession(const CFK& client, const char* session, const char* title, SHORT age) {
    AddSession(client, session, title);
    CSitzungRec row(1);
    ClientParts parts = ClientParts::Of(client);
    // The client's key has no session part; it is set here so that exactly the session just added
    // is found.
    parts.session = session;
    ASSERT_TRUE(parts.FindSessionIn(row));
    // A day in September 2001, far enough back that a new session dated today cannot be mistaken
    // for it.
    row.Datum = 1000000000;
    row.Wert7 = age;
    row.Groesse = 172.0;
    row.Gewicht = 80.5;
    row.Wert10 = 19.9;
    row.Diet = "Reduktion";
    row.StddFKType = "g";
    row.StddFKProvider = "01";
    row.StddName = "Standard";
    ASSERT_EQ(1, row.Modify());
  }
  // Reads the row of a full session key into the record; false when there is none.
  static bool Session(CSitzungRec& row, const CFK& key) { return ClientParts::Of(key).FindSessionIn(row); }
  // The rows of one table under all four key columns of the session.
  template <typename Rec>
  static LONG SessionRowsOf(const CFK& session) {
    const ClientParts s = ClientParts::Of(session);
    Rec rows(0);
    // The session is passed twice, as the lower and the upper end of the range, which limits it to
    // this one session. A range that cannot be set gives -1, so it never passes for an empty
    // table.
    if (!rows.SetRangeOnKeys5(s.type.c_str(), s.provider.c_str(), s.number.c_str(), s.session.c_str(),
                              s.session.c_str()))
      return -1;
    return rows.GetRecordCount();
  }
  static LONG EntriesOf(const CFK& session) { return SessionRowsOf<CVerzehrRec>(session); }
  static LONG ValuesOf(const CFK& session) { return SessionRowsOf<CZIndiDatRec>(session); }

  const CFK client_ = Key('C', "01", "00000005");
  const CFK group_ = Key('F', "01", "00000003");
};

}  // namespace

// A place of the session number wraps within its own kind and carries one to the left: 0009 is
// followed by 0010, 000Z by 001A. Without an earlier session the number starts at 0001, and the
// age is 408 instead of one taken over.
TEST_F(Sessions, ANewSessionFollowsTheLastOneAndTakesOverItsValues) {
  struct Case {
    char type;
    const char* number;
    const char* last;  // null: the client has no session
    const char* made;
    const char* title;
  };
  const Case cases[] = {
      {'C', "00000001", nullptr, "0001", "<Neuer Termin>"}, {'C', "00000002", "0009", "0010", "<Neuer Termin>"},
      {'C', "00000003", "000Z", "001A", "<Neuer Termin>"},  {'F', "00000004", nullptr, "0001", "<Neuer Plan>"},
      {'F', "00000005", "0001", "0002", "<Neuer Plan>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const CFK client = Key(c.type, "01", c.number);
    AddClient(client, "Klient");
    if (c.last) AddMeasuredSession(client, c.last, "Alt", 500);
    // Starts as the bare client key; the call fills in the number of the session it made.
    CFK key = client;
    ASSERT_EQ(1, BrunokNewSession(&key));
    EXPECT_EQ(Key(c.type, "01", c.number, c.made), key);
    EXPECT_EQ(1, BrunokSessionExist(&key));
    CSitzungRec row(0);
    ASSERT_TRUE(Session(row, key));
    EXPECT_EQ(CString(c.title), row.Text6);
    EXPECT_EQ(c.type == 'F' ? 2 : 0, row.Wert24);
    EXPECT_EQ(CSitzungRec::Today(), row.Datum) << "dated today, not as the last session";
    EXPECT_EQ(c.last ? 500 : 408, row.Wert7);
    EXPECT_EQ(c.last ? 80.5 : 0.0, row.Gewicht);
    EXPECT_EQ(c.last ? 172.0 : 0.0, row.Groesse);
    EXPECT_EQ(CString(c.last ? "Reduktion" : ""), row.Diet);
    EXPECT_EQ(CString(c.last ? "Standard" : ""), row.StddName);
  }
  // For a client that does not exist the call returns 0 and leaves the key as it was, without a
  // session number.
  CFK missing = Key('C', "01", "00000099");
  EXPECT_EQ(0, BrunokNewSession(&missing));
  EXPECT_EQ(Key('C', "01", "00000099"), missing);
  EXPECT_EQ(0, BrunokNewSession(nullptr));
}

// The second session of the same client has one entry, which must survive: the deletion goes by
// the full session key and not by the client.
TEST_F(Sessions, ADeletedSessionTakesItsEntriesAndMeasuredValuesAndStepsPerEntry) {
  AddClient(client_, "Meier");
  AddSession(client_, "0001", "Termin");
  AddSession(client_, "0002", "Bleibt");
  for (int i = 0; i < 100; ++i) AddConsumption(client_, "0001", i);
  AddConsumption(client_, "0002", 7);
  AddMeasuredValue(client_, "0001", "GEWI", 71.5);
  progress::RecordingPresenter bar;
  KDProgressBarInit(0, 0, "Sitzung l\xF6schen", "");
  // In order: the expected number of steps, the count so far, and whether the bar is shown.
  CopyProgress progress{100, 0, 1};
  const CFK session = Key('C', "01", "00000005", "0001");
  ASSERT_EQ(1, BrunokDeleteSession(&progress, &session));
  EXPECT_EQ(100, progress.count);
  ASSERT_EQ(100u, bar.texts.size());
  // The entries go from last to first, so step 1 names the food of entry 99 and step 100 that of
  // entry 0. Each text is the food's key, the step and the total.
  EXPECT_EQ("B LS B101099 - 1 / 100", bar.texts.front());
  EXPECT_EQ("B LS B101000 - 100 / 100", bar.texts.back());
  EXPECT_EQ(100, bar.positions.back());
  KDProgressBarDestroy();
  EXPECT_EQ(0, EntriesOf(session));
  EXPECT_EQ(0, ValuesOf(session));
  EXPECT_EQ(0, BrunokSessionExist(&session));
  EXPECT_EQ(1, EntriesOf(Key('C', "01", "00000005", "0002")));
  EXPECT_EQ(1, BrunokDeleteSession(nullptr, &session)) << "a missing session counts as deleted";
  // Unlike a missing session of an existing client, a missing client is a failure.
  const CFK no_client = Key('C', "01", "00000077", "0001");
  EXPECT_EQ(0, BrunokDeleteSession(nullptr, &no_client));
}

// A total of 0 or below gives no share to work out, so the bar goes to 100 at once. Four steps are
// made but only three positions recorded, as the last counter has its bar switched off; it still
// counts.
TEST_F(Sessions, ProgressStepsStayWithinTheBarForAnyTotal) {
  progress::RecordingPresenter bar;
  KDProgressBarInit(0, 0, "Kopieren", "");
  CopyProgress none{0, 0, 1};
  none.Step(nullptr);
  none.Step(nullptr);
  CopyProgress under{-5, 0, 1};
  under.Step(nullptr);
  CopyProgress hidden{10, 0, 0};
  hidden.Step(nullptr);
  KDProgressBarDestroy();
  EXPECT_EQ((std::vector<int>{100, 100, 100}), bar.positions);
  EXPECT_EQ((std::vector<std::string>{"1 / 0", "2 / 0", "1 / -5"}), bar.texts);
  EXPECT_EQ(1, hidden.count) << "counted without a bar";
}

// The move is tried three times: onto a session that exists, with the update of the session row
// refused, and then freely. After both failures the three entries have to be under the old key
// still.
TEST_F(Sessions, AChangeMovesEntriesAndMeasuredValuesOrNothing) {
  AddClient(client_, "Meier");
  AddSession(client_, "0001", "Termin");
  AddSession(client_, "0002", "Besetzt");
  for (int i = 0; i < 3; ++i) AddConsumption(client_, "0001", i);
  AddMeasuredValue(client_, "0001", "GEWI", 71.5);
  const CFK from = Key('C', "01", "00000005", "0001");
  const CFK taken = Key('C', "01", "00000005", "0002");
  EXPECT_EQ(0, BrunokChangeSession(nullptr, &from, &taken));
  EXPECT_EQ(3, EntriesOf(from));

  const CFK other = Key('C', "01", "00000006");
  AddClient(other, "Schulz");
  const CFK to = Key('C', "01", "00000006", "0004");
  // The session row cannot be updated from here on, so the change has to fail as a whole: neither
  // entries nor the measured value may end up under the new key.
  RefuseWrites(kSitzungTable, "UPDATE", "1");
  EXPECT_EQ(0, BrunokChangeSession(nullptr, &from, &to));
  EXPECT_EQ(3, EntriesOf(from)) << "a failed change moves no entry";
  EXPECT_EQ(1, ValuesOf(from));

  AllowWrites(kSitzungTable);
  ASSERT_EQ(1, BrunokChangeSession(nullptr, &from, &to));
  EXPECT_EQ(0, EntriesOf(from));
  EXPECT_EQ(3, EntriesOf(to));
  EXPECT_EQ(1, ValuesOf(to));
  EXPECT_EQ(1, RowsOf<CZIndiSelRec>(other)) << "the other client gets the value's category selected";
  EXPECT_EQ(1, BrunokSessionExist(&to));
  EXPECT_EQ(0, BrunokSessionExist(&from));
}

// The number after "Opt. Schritt" is raised and the text behind it stays, so 9 becomes 10 in front
// of "(neu)"; a title without it gets step 1 appended.
TEST_F(Sessions, CopiedSessionsAreRenamedAsStepsOrCopies) {
  // Names are held to 59 characters. With 58, even the two characters of " *" are too many, so 56
  // are kept and "..." follows; with 57 the mark just fits, but " Opt. Schritt 1" does not.
  const std::string long_title(58, 'x');
  struct Case {
    std::string text;
    std::string next_step;
    std::string marked;
  };
  const Case cases[] = {
      {"Woche Opt. Schritt 2", "Woche Opt. Schritt 3", "Woche Opt. Schritt 2 *"},
      {"Opt. Schritt 9 (neu)", "Opt. Schritt 10 (neu)", "Opt. Schritt 9 (neu) *"},
      {"Woche", "Woche Opt. Schritt 1", "Woche *"},
      {"", " Opt. Schritt 1", " *"},
      {long_title, long_title.substr(0, 56) + "...", long_title.substr(0, 56) + "..."},
      {std::string(57, 'y'), std::string(56, 'y') + "...", std::string(57, 'y') + " *"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.next_step, NextOptStepName(c.text.c_str()).str()) << c.text;
    EXPECT_EQ(c.marked, MarkCopyName(c.text.c_str()).str()) << c.text;
  }
}

// The three cases build on each other: every copy becomes the client's last session, so the
// numbers run from 0002 to 0004 and the order of the table matters.
TEST_F(Sessions, ACopyGoesAfterTheTargetsLastSessionAndTakesItsPersonData) {
  AddClient(client_, "Muster", "Max", "Herr");
  AddMeasuredSession(client_, "0001", "Woche Opt. Schritt 2", 500);
  for (int i = 0; i < 3; ++i) AddConsumption(client_, "0001", i);
  AddMeasuredValue(client_, "0001", "GEWI", 80.5);
  const CFK source = Key('C', "01", "00000005", "0001");
  // The first flag marks the title with a star, the second raises its step number; with neither
  // the title is copied unchanged.
  struct Case {
    LONG keep_and_mark, opt_step;
    const char* made;
    const char* title;
  };
  const Case cases[] = {{0, 1, "0002", "Woche Opt. Schritt 3"},
                        {1, 0, "0003", "Woche Opt. Schritt 2 *"},
                        {0, 0, "0004", "Woche Opt. Schritt 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    // Reset for each case, because the call writes the new session's number into it.
    CFK target = client_;
    ASSERT_EQ(1, BrunokCopySession(nullptr, &source, &target, c.keep_and_mark, c.opt_step, 0, nullptr));
    EXPECT_EQ(Key('C', "01", "00000005", c.made), target);
    EXPECT_EQ(3, EntriesOf(target));
    EXPECT_EQ(0, ValuesOf(target)) << "a copy leaves the measured values with their session";
    CSitzungRec row(0);
    ASSERT_TRUE(Session(row, target));
    EXPECT_EQ(CString(c.title), row.Text6);
    EXPECT_EQ(500, row.Wert7);
    EXPECT_EQ(CString("Reduktion"), row.Diet);
  }
  // A target without a client number is refused.
  CFK no_number = Key('C', "01", "");
  EXPECT_EQ(0, BrunokCopySession(nullptr, &source, &no_number, 0, 0, 0, nullptr));
}

// The origin is noted in a different column for each direction. A client's session copied to a
// plan gets it as the plan name and keeps its title; a plan copied to a client gets it as the
// title, in place of "Titel", and keeps its plan name.
TEST_F(Sessions, ACopyBetweenClientAndPlanNotesWhereItCameFrom) {
  AddClient(client_, "Muster", "Max", "Herr");
  AddMeasuredSession(client_, "0001", "Termin", 500);
  AddClient(group_, "Kantine");
  AddSession(group_, "0001", "Titel", "Woche 1");
  const CFK orphan = Key('C', "01", "00000009", "0001");  // a session whose client row is gone
  AddSession(orphan, "0001", "Termin");
  const CFK client_session = Key('C', "01", "00000005", "0001");
  const CFK plan = Key('F', "01", "00000003", "0001");
  struct Case {
    CFK source;
    CFK target;
    std::string plan_name, title;
    SHORT sex;
  };
  // When the source's client row is gone there is no name to note, and a fixed text stands in.
  // Wert24 follows the target's type: 2 for a plan, 0 for a client's session made from a plan.
  const Case cases[] = {
      {client_session, group_, "von " + client_session.GetKeyText().str() + " Herr Max Muster", "Termin", 2},
      {orphan, group_, "von Klient unbekannter Herkunft", "Termin", 2},
      {plan, client_, "Woche 1", "von " + plan.GetKeyText().str() + " Woche 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan_name);
    CFK target = c.target;
    ASSERT_EQ(1, BrunokCopySession(nullptr, &c.source, &target, 0, 0, 0, nullptr));
    CSitzungRec row(0);
    ASSERT_TRUE(Session(row, target));
    EXPECT_EQ(CString(c.plan_name.c_str()), row.Planname);
    EXPECT_EQ(CString(c.title.c_str()), row.Text6);
    EXPECT_EQ(c.sex, row.Wert24);
  }
}

TEST_F(Sessions, ACopyAsFirstReplacesSessionOneOfItsClientAlone) {
  AddClient(client_, "Muster");
  AddMeasuredSession(client_, "0001", "Quelle", 500);
  AddConsumption(client_, "0001", 1);
  AddConsumption(client_, "0001", 2);
  const CFK target_client = Key('C', "01", "00000006");
  AddClient(target_client, "Ziel");
  AddSession(target_client, "0001", "Alt");
  // Five old entries against two in the source, so both leftovers and a simple addition would give
  // a count other than 2.
  for (int i = 0; i < 5; ++i) AddConsumption(target_client, "0001", 10 + i);
  const CFK neighbour = Key('C', "02", "00000006", "0001");  // the same number at another provider
  AddClient(neighbour, "Nachbar");
  AddSession(neighbour, "0001", "Nachbar");
  AddConsumption(neighbour, "0001", 3);

  const CFK source = Key('C', "01", "00000005", "0001");
  CFK target = target_client;
  // Receives the protocol key of the copied session, whose name part is checked below.
  CFK stdd;
  // The sixth argument asks for the copy to become session 0001 of the target, instead of going
  // after its last one.
  ASSERT_EQ(1, BrunokCopySession(nullptr, &source, &target, 0, 0, 1, &stdd));
  EXPECT_EQ(Key('C', "01", "00000006", "0001"), target);
  EXPECT_EQ(CString("Standard"), stdd.GetNameSuffix());
  EXPECT_EQ(2, EntriesOf(target)) << "the old entries replaced";
  // The old session was replaced and not joined by a second one.
  EXPECT_EQ(1, RowsOf<CSitzungRec>(target_client));
  CSitzungRec row(0);
  ASSERT_TRUE(Session(row, target));
  EXPECT_EQ(CString("Quelle"), row.Text6);
  EXPECT_EQ(CString("Standard"), row.StddName);
  EXPECT_EQ(1, EntriesOf(neighbour)) << "another client's session of that number keeps its entries";
}

// With inserts into the session table refused, copy and move must both fail and clear away what
// they had stored for the target. For the move the source must also be complete, as it may only be
// deleted after the copy has succeeded.
TEST_F(Sessions, AFailedCopyOrMoveLeavesNothingUnderTheTarget) {
  AddClient(client_, "Muster");
  AddSession(client_, "0001", "Termin");
  for (int i = 0; i < 4; ++i) AddConsumption(client_, "0001", i);
  AddMeasuredValue(client_, "0001", "GEWI", 80.5);
  const CFK target_client = Key('C', "01", "00000006");
  AddClient(target_client, "Ziel");
  const CFK source = Key('C', "01", "00000005", "0001");
  RefuseWrites(kSitzungTable, "INSERT", "1");
  CFK target = target_client;
  EXPECT_EQ(0, BrunokCopySession(nullptr, &source, &target, 0, 0, 0, nullptr));
  // The target client has no session, so 0001 is the number the copy would have taken.
  EXPECT_EQ(0, EntriesOf(Key('C', "01", "00000006", "0001")));
  target = target_client;
  EXPECT_EQ(0, BrunokMoveSession(nullptr, &source, &target, 0));
  EXPECT_EQ(0, AllRowsOf(target_client) - 1) << "only the target's client row";
  EXPECT_EQ(4, EntriesOf(source));
  EXPECT_EQ(1, ValuesOf(source));

  AllowWrites(kSitzungTable);
  // Eight steps expected and no bar shown; the steps are counted all the same.
  CopyProgress progress{8, 0, 0};
  target = target_client;
  ASSERT_EQ(1, BrunokMoveSession(&progress, &source, &target, 0));
  EXPECT_EQ(8, progress.count) << "four copied, four deleted";
  EXPECT_EQ(4, EntriesOf(target));
  EXPECT_EQ(1, ValuesOf(target)) << "the measured values move with the session";
  // As with a change of session, the target client gets the category of the moved value selected.
  EXPECT_EQ(1, RowsOf<CZIndiSelRec>(target_client));
  EXPECT_EQ(0, BrunokSessionExist(&source));
  EXPECT_EQ(0, EntriesOf(source));
}

// Only the first of two entries has a result, so one run shows both an entry that takes its amount
// from the result and one that is left without.
TEST_F(Sessions, TheOptimisationResultBecomesTheSessionsAmounts) {
  AddClient(client_, "Muster");
  AddSession(client_, "0001", "Termin");
  AddConsumption(client_, "0001", 1);
  AddConsumption(client_, "0001", 2);
  {
    // The block closes the writable records before the operation opens the tables itself.
    CVerzehrRec row(1);
    ASSERT_EQ(1, row.First());
    row.Menge2 = 5;
    // IST stands for the amount taken from the result: with 150 the first formula gives 300, the
    // second -350, which is raised to 0.
    row.FormulaA = "IST*2";
    row.FormulaB = "IST-500";
    ASSERT_EQ(1, row.Modify());
    // The result is matched to the entry by the food's key; B101001 is the food of the entry added
    // with number 1.
    CErgVerzRec result(1);
    result.FKType = "B";
    result.FKProvider = "LS";
    result.KeyText = "B101001";
    result.Amount2 = 150.0;
    ASSERT_EQ(1, result.Insert());
  }
  const CFK session = Key('C', "01", "00000005", "0001");
  ASSERT_EQ(1, BrunokCopyOptimierungZurSession(nullptr, &session));
  CVerzehrRec row(0);
  ASSERT_EQ(1, row.First());
  EXPECT_EQ(0.0, row.Menge2);
  EXPECT_EQ(150.0, row.Amount) << "field 11 from the result";
  EXPECT_EQ(300.0, row.LimitA);
  EXPECT_EQ(0.0, row.LimitB) << "a negative limit becomes 0";
  // A limit raised to 0 is a real limit and must not be marked blank, unlike that of the second
  // entry, which has no formula at all.
  EXPECT_FALSE(row.m_blankB);
  ASSERT_EQ(1, row.Next());
  EXPECT_EQ(0.0, row.Amount) << "a food without a result gets no amount";
  EXPECT_TRUE(row.m_blankA) << "no formula, a blank limit";
}
