/*
 * Creates, deletes and re-keys clients together with the sessions, consumption records and
 * measured values that hang on their keys, and checks the step counts and the progress bar that go
 * with it. Failures are provoked with RefuseWrites, which makes the database reject one kind of
 * write on one table; the row counts then show whether everything was put back. A counter passed
 * by the caller advances with the work, and the bar ends at 100 when its total equals the number
 * of steps.
 */
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "clients_support.h"
#include "framework/ansi_literal.h"
#include "progress/recording_presenter.h"
#include "zentor/zentor.h"

using clients_test::Key;

namespace {

class ClientManagement : public clients_test::ClientTest {
 protected:
  // A client with three sessions, 40 consumption records and measured values in two sessions.
  void AddFullClient(const CFK& client) {
    AddClient(client, "Meier", "Anna", "Frau");
    for (const char* session : {"0001", "0002", "0003"}) AddSession(client, session, "Termin");
    // Sessions 0001 and 0003 get 20 records each and 0002 gets none, so counts for one session and
    // for the whole client differ.
    for (int i = 0; i < 40; ++i) AddConsumption(client, i < 20 ? "0001" : "0003", i);
    AddMeasuredValue(client, "0001", "GEWI", 71.5);
    AddMeasuredValue(client, "0002", "BAUC", 88.0);
  }
  const CFK kept_ = Key('C', "01", "00000004");
  const CFK full_ = Key('C', "01", "00000005");
};

}  // namespace

TEST_F(ClientManagement, NewClientsTakeTheNextNumberOfTheirTypeAndProvider) {
  struct Case {
    char type;
    const char* provider;
    std::vector<const char*> existing;
    LONG with_session;
    const char* number;
    const char* session_title;  // null: no session
    SHORT sex;
    const char* salutation;
    const char* plan_folder;
  };
  const char* const kGroupFolder = "<Neue Gruppe für Pläne>"_ansi;
  // The cases build on each other: nothing is removed in between, so the second client of provider
  // 01 gets number 1. Numbers run through digits and letters: 00000009 is followed by 00000010,
  // but 0000000Z by 0000001A. Type B gets its client row but no session even when one is asked
  // for.
  const Case cases[] = {
      {'C', "01", {}, 0, "00000000", nullptr, 0, "Frau", ""},
      {'C', "01", {}, 0, "00000001", nullptr, 0, "Frau", ""},
      {'C', "02", {"00000009"}, 0, "00000010", nullptr, 0, "Frau", ""},
      {'C', "03", {"0000000Z"}, 0, "0000001A", nullptr, 0, "Frau", ""},
      {'C', "04", {}, 1, "00000000", "<Neuer Termin>", 0, "Frau", ""},
      {'F', "05", {}, 1, "00000000", "<Neuer Plan>", 2, "", kGroupFolder},
      {'B', "06", {}, 1, "00000000", nullptr, 0, "Frau", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + c.provider + " " + c.number);
    for (const char* number : c.existing) AddClient(Key(c.type, c.provider, number), "Vorhanden");
    CFK key = Key(c.type, c.provider, "");
    ASSERT_EQ(1, BrunokNewClient(&key, c.with_session));
    const CFK client = Key(c.type, c.provider, c.number);
    EXPECT_EQ(c.session_title ? Key(c.type, c.provider, c.number, "0001") : client, key);
    EXPECT_EQ(c.session_title ? 1 : 0, RowsOf<CSitzungRec>(client));

    const std::string type(1, c.type);
    CKundeRec row(0);
    ASSERT_TRUE(row.FindKey3(type.c_str(), c.provider, c.number));
    EXPECT_EQ(c.sex, row.Sex);
    EXPECT_EQ(CString(c.salutation), row.Anrede);
    EXPECT_EQ(CString(c.plan_folder), row.PlanOrdner);
    EXPECT_EQ(2433283, row.Birthday);
    if (!c.session_title) continue;
    CSitzungRec session(0);
    ASSERT_TRUE(session.FindKey4(type.c_str(), c.provider, c.number, "0001"));
    EXPECT_EQ(CString(c.session_title), session.Text6);
    EXPECT_EQ(c.sex, session.Wert24);
    EXPECT_EQ(CString(c.type == 'F' ? "<Neuer Plan>" : ""), session.Planname);
    // A client's first age follows the birthday of 1 January 1950; a plan keeps its default age group.
    LONG day = 0, month = 0, year = 0;
    // The year comes from the stored session, not from the clock, and whole years alone count: a
    // session in 2010 gives 60 * 12 = 720 months. The plan's 408 months are 34 years.
    ZentorSetCDate(session.Datum, &day, &month, &year);
    EXPECT_EQ(c.type == 'C' ? (year - 1950) * 12 : 408, session.Wert7);
  }
  EXPECT_EQ(0, BrunokNewClient(nullptr, 1));
}

TEST_F(ClientManagement, ADeletedClientTakesItsSessionsConsumptionAndMeasuredValuesAlong) {
  AddClient(kept_, "Bleibt");
  AddSession(kept_, "0001", "Termin");
  AddFullClient(full_);
  progress::RecordingPresenter bar;
  const LONG shown = BrunokCopyOrMoveOrDeleteClientProgressBarInit(7, 44, "Klienten l\xF6schen", nullptr);
  ASSERT_EQ(1, shown);
  LONG counter = 0;
  EXPECT_EQ(1, BrunokDeleteClient(&full_, shown, 44, &counter));
  EXPECT_EQ(0, BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(shown));
  EXPECT_EQ(44, counter) << "40 consumption records, 3 sessions and the client";
  ASSERT_FALSE(bar.positions.empty());
  EXPECT_EQ(100, bar.positions.back());
  // The work starts at the last session and ends with the client row, so the first text names
  // session 0003 and the last one has blanks in place of a session.
  EXPECT_EQ("Verzehr C 01 00000005 0003", bar.texts.front());
  EXPECT_EQ("Klient C 01 00000005     ", bar.texts.back());
  EXPECT_EQ((std::vector<std::string>{"open Klienten l\xF6schen|", "close"}), bar.events);
  EXPECT_EQ(0, AllRowsOf(full_));
  EXPECT_EQ(2, AllRowsOf(kept_));

  CFK key = Key('C', "01", "");
  ASSERT_EQ(1, BrunokNewClient(&key, 1));
  EXPECT_EQ(Key('C', "01", "00000005", "0001"), key) << "the number is handed on";
  EXPECT_EQ(2, AllRowsOf(full_)) << "the new client starts with its row and first session alone";
}

TEST_F(ClientManagement, ANewClientWhoseSessionCannotBeWrittenIsNotMadeEither) {
  // The condition 1 holds for every row, so no session can be inserted. The client row written
  // along with it must vanish too, and the caller's key stays as passed.
  RefuseWrites(kSitzungTable, "INSERT", "1");
  CFK key = Key('C', "01", "");
  const CFK asked = key;
  EXPECT_EQ(0, BrunokNewClient(&key, 1));
  EXPECT_EQ(asked, key);
  EXPECT_EQ(0, AllRowsOf(Key('C', "01", "00000000")));
  ASSERT_EQ(1, BrunokNewClient(&key, 0)) << "without a session";
  EXPECT_EQ(Key('C', "01", "00000000"), key);
}

TEST_F(ClientManagement, ADeleteThatFailsChangesNothing) {
  AddFullClient(full_);
  const LONG before = AllRowsOf(full_);
  // The client row is the last to be deleted, so when this refusal strikes, the sessions and
  // records are already gone and have to come back.
  RefuseWrites(kKundeTable, "DELETE", "ROW.f3 = '00000005'");
  LONG counter = 5;
  EXPECT_EQ(0, BrunokDeleteClient(&full_, 0, 0, &counter));
  EXPECT_EQ(before, AllRowsOf(full_));
  EXPECT_EQ(0, BrunokDeleteClient(nullptr, 0, 0, nullptr));
}

TEST_F(ClientManagement, WithoutAClientRowItsSessionsStillGoAndTheResultIs0) {
  const CFK orphan = Key('C', "01", "00000006");
  AddSession(orphan, "0001", "Verwaist");
  AddConsumption(orphan, "0001", 1);
  // The 0 reports the absent client row, yet the deletion stands; after a refused write the same 0
  // means that nothing has changed.
  EXPECT_EQ(0, BrunokDeleteClient(&orphan, 0, 0, nullptr));
  EXPECT_EQ(0, AllRowsOf(orphan));
}

TEST_F(ClientManagement, AKeyChangeMovesEverythingOrNothing) {
  AddClient(kept_, "Bleibt");
  AddFullClient(full_);
  const LONG before = AllRowsOf(full_);
  LONG counter = 0;
  EXPECT_EQ(0, BrunokChangeClient(&full_, &kept_, 0, 0, &counter)) << "the new key is taken";
  EXPECT_EQ(before, AllRowsOf(full_));
  EXPECT_EQ(0, counter);

  const CFK target = Key('C', "01", "00000077");
  // One of three sessions refuses its new key; rows that moved before it must return to the old
  // key, leaving none under the target.
  RefuseWrites(kSitzungTable, "UPDATE", "ROW.f4 = '0002'");
  EXPECT_EQ(0, BrunokChangeClient(&full_, &target, 0, 0, nullptr)) << "a session that cannot move";
  EXPECT_EQ(before, AllRowsOf(full_));
  EXPECT_EQ(0, AllRowsOf(target));
}

TEST_F(ClientManagement, AKeyChangeCountsItsStepsAndReKeysTheMeasuredValues) {
  AddFullClient(full_);
  const CFK target = Key('C', "01", "00000077");
  LONG counter = 1;
  EXPECT_EQ(1, BrunokChangeClient(&full_, &target, 0, 0, &counter));
  // The counter is added to, not reset: 1 + 43. Unlike a deletion, a key change does not count the
  // client row as a step.
  EXPECT_EQ(44, counter) << "40 consumption records and 3 sessions";
  EXPECT_EQ(0, AllRowsOf(full_));
  EXPECT_EQ(1 + 3 + 40 + 2 + 2, AllRowsOf(target));
  CZIndiDatRec value(0);
  ASSERT_TRUE(value.FindByKey(Key('C', "01", "00000077", "0001"), "GEWI", 1));
  EXPECT_EQ(71.5, value.Value);
}

TEST_F(ClientManagement, StepCountsAndTheBarFollowTheirRules) {
  AddFullClient(full_);
  AddClient(kept_, "Bleibt");
  LONG count = -1;
  BrunokMoveOrChangeClientProgressBarTest(&full_, &count);
  EXPECT_EQ(43, count);
  BrunokMoveOrChangeClientProgressBarTest(&full_, nullptr);

  const CFK session = Key('C', "01", "00000005", "0001");
  // Session 0001 has 20 records; codes 2 and 5 count them twice, while 0 and -1 count nothing.
  const struct {
    LONG code;
    LONG steps;
  } codes[] = {{0, 0}, {-1, 0}, {1, 20}, {2, 40}, {3, 20}, {4, 20}, {5, 40}};
  for (const auto& c : codes) EXPECT_EQ(c.steps, BrunokCopyOrMoveOrDeleteSessionProgressBarTest(&session, c.code));
  EXPECT_EQ(0, BrunokCopyOrMoveOrDeleteSessionProgressBarTest(nullptr, 2));

  // The clipboard is shared between tests, so it is emptied before and after use.
  KLClipRemoveAll();
  EXPECT_EQ(&count, BrunokCopyOrDeleteClientProgressBarTest(&count));
  EXPECT_EQ(0, count) << "an empty clipboard";
  KLClipAdd(&full_, "Meier");
  KLClipAdd(&kept_, "Bleibt");
  EXPECT_EQ(&count, BrunokCopyOrDeleteClientProgressBarTest(&count));
  // The 43 steps of the full client and 3 for each of the two clients, 49 in all; kept_ has no
  // sessions or records and brings just its 3.
  EXPECT_EQ(3 + 43 + 3, count);
  EXPECT_EQ(nullptr, BrunokCopyOrDeleteClientProgressBarTest(nullptr));
  KLClipRemoveAll();

  progress::RecordingPresenter bar;
  // With 10 steps the result is 0 and no bar exists; 11 steps open one.
  EXPECT_EQ(0, BrunokCopyOrMoveOrDeleteClientProgressBarInit(0, 10, "t", "s"));
  EXPECT_EQ(0, progress::OpenBars());
  EXPECT_EQ(1, BrunokCopyOrMoveOrDeleteClientProgressBarInit(0, 11, "Kopieren", "Start"));
  EXPECT_EQ(1, progress::OpenBars());
  EXPECT_EQ(0, BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(1));
  EXPECT_EQ(0, progress::OpenBars());
  EXPECT_EQ((std::vector<std::string>{"open Kopieren|Start", "close"}), bar.events);
}
