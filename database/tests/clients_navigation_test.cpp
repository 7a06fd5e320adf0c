/*
 * Steps through clients and sessions in key order, and reads or writes single fields of a session:
 * its standard protocol, date, operator settings and entry counters. Four clients with known
 * sessions are laid out before each test, so an expected neighbour can be read off the fixture.
 * Outputs are often preset to values that no row holds, which tells a value the call wrote from
 * one it left alone. The counters are stored one too high, and RefillSessionCounters takes that
 * one off again.
 */
#include <string>

#include "brunok/clients.h"
#include "brunok/sessions.h"
#include "clients/session_operations.h"
#include "clients_support.h"

using clients_test::Key;

namespace {

// In key order: C 00000001 (sessions 0001, 0002), C 00000002 (none), C 00000004 (0001), F 00000003
// (0001 to 0003).
class Navigation : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    AddClient(first_, "Erster");
    AddSession(first_, "0001", "eins");
    AddSession(first_, "0002", "zwei");
    AddClient(empty_, "Ohne");
    AddClient(last_client_, "Vierter");
    AddSession(last_client_, "0001", "eins");
    AddClient(group_, "Gruppe");
    for (const char* session : {"0001", "0002", "0003"}) AddSession(group_, session, "Plan");
  }
  const CFK first_ = Key('C', "01", "00000001");
  const CFK empty_ = Key('C', "01", "00000002");
  const CFK last_client_ = Key('C', "01", "00000004");
  const CFK group_ = Key('F', "01", "00000003");
};

CFK SessionOf(const CFK& client, const char* session) { return ClientParts::Of(client).SessionKey(session); }

}  // namespace

TEST_F(Navigation, ClientAndSessionStepsFollowTheKeyOrder) {
  struct Case {
    const char* what;
    bool session_step, forward;
    CFK from;
    LONG result;
    CFK to;
    LONG more_sessions, more_clients;  // -1: not written
  };
  const CFK untouched = Key('X', "99", "99999999");
  // The two flags tell whether more follows in the direction of the step. Back from client 2 leads
  // to session 0002 of client 1: 0001 still lies before it, giving 1, but no client does, giving
  // 0. Going forward, a group is entered at its first plan but a client at its last session.
  // Session steps cross from one client to the next, and a start key that does not exist leaves
  // all outputs unwritten.
  const Case cases[] = {
      {"back from the first client", false, false, first_, 0, untouched, -1, 0},
      {"on to a group: its first plan", false, true, last_client_, 1, SessionOf(group_, "0001"), 1, 0},
      {"on to a client: its last session", false, true, empty_, 1, SessionOf(last_client_, "0001"), 0, 1},
      {"back to a client: its last session", false, false, empty_, 1, SessionOf(first_, "0002"), 1, 0},
      {"on to a client without sessions", false, true, first_, 0, empty_, 0, 1},
      {"back from a first session", true, false, SessionOf(last_client_, "0001"), 1, SessionOf(first_, "0002"), 1, -1},
      {"on within a group", true, true, SessionOf(group_, "0001"), 1, SessionOf(group_, "0002"), 1, -1},
      {"on from the last session", true, true, SessionOf(group_, "0003"), 0, untouched, 0, -1},
      {"from a missing session", true, true, SessionOf(group_, "0009"), 0, untouched, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFK to = untouched;
    LONG more_sessions = -1, more_clients = -1;
    if (c.session_step) {
      const auto step = c.forward ? BrunokGetSessionNext : BrunokGetSessionPrev;
      EXPECT_EQ(c.result, step(&c.from, &to, &more_sessions));
    } else {
      const auto step = c.forward ? BrunokGetClientNext : BrunokGetClientPrev;
      EXPECT_EQ(c.result, step(&c.from, &to, &more_sessions, &more_clients));
    }
    EXPECT_EQ(c.to, to);
    EXPECT_EQ(c.more_sessions, more_sessions);
    EXPECT_EQ(c.more_clients, more_clients);
  }
  // The same step gives 0 in the table because client 2 has no session; without a place for the
  // session key, finding the client is enough for 1.
  LONG more = -1;
  EXPECT_EQ(1, BrunokGetClientNext(&first_, nullptr, nullptr, &more)) << "without a session key asked for";
  EXPECT_EQ(1, more);
  EXPECT_EQ(0, BrunokGetClientNext(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Navigation, TheStandardProtocolAndTheDateOfASession) {
  const CFK session = SessionOf(first_, "0001");
  const CFK missing = SessionOf(first_, "0009");
  struct Case {
    const char *type, *provider, *name;
    LONG result;
  };
  // Types g and S give 1; b gives 0 although it comes with a name, and so does an empty type.
  const Case cases[] = {{"g", "01", "Standard", 1}, {"S", "02", "Woche", 1}, {"b", "", "B101000", 0}, {"", "", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    {
      CSitzungRec row(1);
      ASSERT_TRUE(ClientParts::Of(session).FindSessionIn(row));
      row.StddFKType = c.type;
      row.StddFKProvider = c.provider;
      row.StddName = c.name;
      row.Datum = 1234567890;
      ASSERT_EQ(1, row.Modify());
    }
    CFK expected;
    expected.SetPartsChecked(c.type, c.provider, c.name, "    ");
    CFK stdd = Key('X', "99", "1");
    EXPECT_EQ(c.result, BrunokGetStddRecord(&session, &stdd));
    EXPECT_EQ(expected, stdd) << "copied out also when it names no protocol";
  }
  CFK stdd = Key('X', "99", "1");
  EXPECT_EQ(0, BrunokGetStddRecord(&missing, &stdd));
  EXPECT_EQ(Key('X', "99", "1"), stdd);
  // The date is the one written by the last pass of the loop.
  EXPECT_EQ(1234567890, BrunokGetDateFromSitzung(&session));
  EXPECT_EQ(0, BrunokGetDateFromSitzung(&missing));
}

TEST_F(Navigation, TheOperatorSettingsAreReadAndWritten) {
  const CFK session = SessionOf(first_, "0001");
  // Each value can be held exactly in a float, so the doubles written can be compared for equality
  // after reading.
  const double lp = 10, sw3 = 8, initial = 0.5, end = 2;
  ASSERT_EQ(1, BrunokSetKestilOperator(&session, 3, &lp, &sw3, 2, &initial, &end));
  float got_lp = 0, got_sw3 = 0, got_initial = 0, got_end = 0;
  short curve = 0;
  EXPECT_EQ(3, BrunokGetKestilOperator(&session, &got_lp, &got_sw3, &curve, &got_initial, &got_end));
  EXPECT_EQ(10.0f, got_lp);
  EXPECT_EQ(8.0f, got_sw3);
  EXPECT_EQ(2, curve);
  EXPECT_EQ(0.5f, got_initial);
  EXPECT_EQ(2.0f, got_end);

  // 65537 is 65536 + 1, of which the low 16 bits leave 1. The curve is passed by value and is
  // therefore stored, while the null pointers keep what the row holds.
  ASSERT_EQ(1, BrunokSetKestilOperator(&session, 65537, nullptr, nullptr, 4, nullptr, nullptr));
  EXPECT_EQ(1, BrunokGetKestilOperator(&session, &got_lp, nullptr, &curve, nullptr, &got_end)) << "cut to 16 bits";
  EXPECT_EQ(4, curve);
  EXPECT_EQ(10.0f, got_lp) << "a null pointer leaves its value";
  EXPECT_EQ(2.0f, got_end);

  const CFK missing = SessionOf(first_, "0009");
  got_lp = -1;
  EXPECT_EQ(0, BrunokGetKestilOperator(&missing, &got_lp, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(-1.0f, got_lp);
  EXPECT_EQ(0, BrunokSetKestilOperator(&missing, 1, &lp, nullptr, 0, nullptr, nullptr));
}

TEST_F(Navigation, TheEntryCountersStoreOneMoreThanTheEntries) {
  const CFK session = SessionOf(first_, "0002");
  for (int i = 0; i < 12; ++i) AddConsumption(first_, "0002", i);
  const auto counters = [&session] {
    CSitzungRec row(0);
    EXPECT_TRUE(ClientParts::Of(session).FindSessionIn(row));
    return std::pair{row.AnzahlVerzehr, row.AnzahlPlan};
  };
  // This call counts the 12 records itself and stores 13; the calls below store the number they
  // are given plus one, whatever the records say. A counted empty session thus holds 1, and 0
  // stays free for one not counted yet.
  EXPECT_EQ(1, BrunokSetNumberVerzProtCalcEntries(&session));
  EXPECT_EQ(13, counters().first);
  EXPECT_EQ(1, BrunokSetNumberVerzProtEntries(&session, 4));
  EXPECT_EQ(5, counters().first);
  EXPECT_EQ(1, BrunokSetNumberPlanEntries(&session, 4));
  EXPECT_EQ(5, counters().second);
  EXPECT_EQ(1, BrunokSetNumberPlanEntries(&session, -1));
  EXPECT_EQ(5, counters().second) << "-1 stores nothing";
  const CFK missing = SessionOf(first_, "0009");
  EXPECT_EQ(0, BrunokSetNumberPlanEntries(&missing, 4));
  EXPECT_EQ(0, BrunokSetNumberVerzProtCalcEntries(&missing));
}

TEST_F(Navigation, SessionCountersRefillWhenTheyRunOut) {
  for (int i = 0; i < 3; ++i) AddConsumption(first_, "0002", i);
  CSitzungRec row(0);
  ASSERT_TRUE(ClientParts::Of(SessionOf(first_, "0002")).FindSessionIn(row));
  row.Diet = "abc";
  // Less the header of 237 bytes and the 3 letters of the diet, 125 bytes remain: two items of 60
  // and a rest of 5 that is dropped.
  row.Plan.SetSize(237 + 3 + 125);
  CVerzehrRec entries(0);
  struct Case {
    LONG consumption, plan;
    bool cursor;
    LONG consumption_after, plan_after;
  };
  // A counter above 0 loses one: 5 becomes 4, and 1 becomes 0 without a recount. At 0 or below it
  // is filled again, with the 3 records or the 2 items; without a cursor the records cannot be
  // counted and the 0 stays.
  const Case cases[] = {{0, 0, true, 3, 2}, {5, 7, true, 4, 6}, {0, 1, false, 0, 0}, {-1, -3, true, 3, 2}};
  for (const Case& c : cases) {
    LONG consumption = c.consumption, plan = c.plan;
    RefillSessionCounters(&consumption, &plan, c.cursor ? &entries : nullptr, row);
    EXPECT_EQ(c.consumption_after, consumption) << c.consumption;
    EXPECT_EQ(c.plan_after, plan) << c.plan;
  }
  row.Plan.SetSize(100);
  EXPECT_EQ(0, EstimatePlanItems(row)) << "a block smaller than its header";
}
