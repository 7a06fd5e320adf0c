// The restore killed right after each of its row writes in turn: a client record of the archive, with a
// session that replaces a stored one and a new session, comes back whole or leaves the tables as they
// were, since each record is one unit of work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "brunok/restore.h"
#include "kill_support.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"

namespace {

constexpr LONG kClients = 10100000, kConsumption = 10100001, kChanges = 10100004, kSessions = 10100005,
               kCategories = 100006;

constexpr const char* kSessionData = "so N J 420 J 1,75 J 70,5 _ 7 3 ___ ________ N J 0\r\n";

class RestoreKilled : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
  }

  static void Session(const char* session, const char* text, const char* ident, double amount) {
    CFK key;
    key.SetPartsChecked("C", "A0", "00000042", session);
    CSitzungRec rec(1);
    rec.InitNew(key);
    rec.Text6 = text;
    ASSERT_EQ(1, rec.Insert());
    CVerzehrRec row(1);
    row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000042", row.OwnerSession = session;
    row.FKType = "B", row.FKProvider = "LS", row.Art = "B", row.Gruppe = "1", row.Ident = ident;
    row.Amount = amount, row.Position = 1;
    ASSERT_EQ(1, row.Insert());
  }
};

TEST_F(RestoreKilled, AClientRecordComesBackWholeOrTheStoredClientStaysAsItWas) {
  {
    CKundeRec client(1);
    client.InitNew("C", "A0", "00000042");
    client.Name = "Alt";
    ASSERT_EQ(1, client.Insert());
  }
  Session("0001", "alt eins", "01011", 10);
  Session("0002", "alt zwei", "01012", 20);
  const std::string path = std::string(std::getenv("QUILLAR_ROOT")) + "/killed.QLS";
  std::ofstream(path, std::ios::binary) << "Version=6\r\nKD 00000042\r\nna Neu\r\nSZ 0002\r\nbs neu_zwei\r\n"
                                        << kSessionData
                                        << "vz B LS B101011 0001,0 000050,0 0\r\n"
                                           "vz B LS B101013 0002,0 000075,0 0\r\nS@\r\nSZ 0003\r\nbs drei\r\n"
                                        << kSessionData
                                        << "vz B LS B101014 0001,0 000030,0 0\r\n"
                                           "vz B LS B101015 0002,0 000040,0 0\r\nS@\r\n@\r\n";
  // A restore that fails ends its child otherwise than a whole one.
  // A restored session takes the clock's second, which differs between the runs.
  kill_test::ExpectWholeOrNothing(
      {kClients, kSessions, kConsumption, kChanges, kCategories},
      [path] { ::_exit(RestoreAll(0, 1, path.c_str(), 0, 0, 100, nullptr) == 1 ? 0 : 3); },
      [](LONG table, const std::string& rows) { return table == kSessions ? kill_test::WithoutField(rows, 4) : rows; });
  CKundeRec client;
  ASSERT_TRUE(client.FindKey3("C", "A0", "00000042"));
  EXPECT_EQ("Neu", client.Name) << "the whole restore, left alone, took the archive's client";
}

}  // namespace
