/*
 * Tests how a client's data is read into one record and put back into two tables, the client row
 * and the session row. A put takes a mode, 1 for the client row, 2 for the session row and 3 for
 * both, and writes the fields whose change flag is set. The tests call these functions and then
 * look at the stored rows through the database engine, past the record classes, so that an
 * unwanted change in any field shows. The fixture supplies one client with one session, which the
 * helpers rely on when they take the first row of a table.
 */
#include <memory>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "clients/client_data.h"
#include "clients_support.h"
#include "framework/ansi_literal.h"

using clients_test::Key;

namespace {

// Every stored value of the table's first row, field by field.
std::vector<std::string> FirstRow(LONG table_id) {
  std::unique_ptr<dbengine::Cursor> cursor;
  dbengine::OpenMode mode;
  mode.read_only = true;
  EXPECT_EQ(0, dbengine::OpenTable(records_test::HostPathOf(table_id), "PARADOX", mode, cursor));
  std::vector<std::string> values;
  // A failed EXPECT does not leave the function, so the missing cursor has to be caught before it
  // is used.
  if (!cursor) return values;
  dbengine::Record record = cursor->NewRecord();
  cursor->SetToBegin();
  if (cursor->Next(&record) != 0) return values;
  // Fields count from 1 and the vector from 0, so field 27 is found at index 26.
  for (std::uint16_t n = 1; n <= record.FieldCount(); ++n) {
    const auto& v = record.value(n);
    // Blank gets a text of its own, because a blank field and a stored 0 are different states that
    // the number alone would not tell apart.
    values.push_back(v.blank ? "<blank>" : std::to_string(v.number) + "|" + std::to_string(v.real) + "|" + v.bytes);
  }
  return values;
}

// Blanks fields of the table's first row behind the record classes' back.
void Blank(LONG table_id, std::initializer_list<std::uint16_t> fields) {
  std::unique_ptr<dbengine::Cursor> cursor;
  ASSERT_EQ(0, dbengine::OpenTable(records_test::HostPathOf(table_id), "PARADOX", {}, cursor));
  dbengine::Record record = cursor->NewRecord();
  cursor->SetToBegin();
  // The row is read first so that the cursor stands on it and Modify writes the other fields back
  // unchanged.
  ASSERT_EQ(0, cursor->Next(&record));
  for (std::uint16_t n : fields) ASSERT_EQ(0, record.Put(n, nullptr));
  ASSERT_EQ(0, cursor->Modify(record));
}

// Each test starts with client 00000007, its session 0001 and the two matching keys. client_ has
// three parts and names the client; session_ adds the session number and is what the get and put
// calls take.
class ClientRecord : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    AddClient(client_, "Meier", "Anna", "Frau");
    AddSession(client_, "0001", "Erster Termin", "Wochenplan");
  }
  // Starts from a fresh record on each call, so a value seen in it comes from the tables and not
  // from an earlier read.
  ClientDataRecord Read() {
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&session_, &record));
    return record;
  }
  CFK client_ = Key('C', "A0", "00000007");
  CFK session_ = Key('C', "A0", "00000007", "0001");
};

}  // namespace

TEST_F(ClientRecord, APlanNameAloneChangesSessionField27AndClearsEverySessionFlag) {
  const std::vector<std::string> before = FirstRow(kSitzungTable);
  ClientDataRecord record = Read();
  EXPECT_EQ(CString("Wochenplan"), record.PlanName);
  record.PlanName = "Fastenwoche";
  record.PlanNameChanged = 1;
  record.Title = "nicht gesetzt";  // its flag stays 0
  record.SpareTextChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 2));

  const std::vector<std::string> after = FirstRow(kSitzungTable);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Field 27 holds the plan name. It is left out here and checked on its own below.
    if (i + 1 == 27) continue;
    EXPECT_EQ(before[i], after[i]) << "field " << i + 1;
  }
  EXPECT_NE(before[26], after[26]);
  EXPECT_EQ(CString("Fastenwoche"), Read().PlanName);
  EXPECT_EQ(0, record.PlanNameChanged);
  EXPECT_EQ(0, record.SpareTextChanged) << "cleared, though never written";
}

TEST_F(ClientRecord, PutsWriteOnlyTheirRowsAndOnlyForTheirModes) {
  const std::vector<std::string> client_before = FirstRow(kKundeTable);
  const std::vector<std::string> session_before = FirstRow(kSitzungTable);
  ClientDataRecord record = Read();
  // The two calls together raise the change flags of both parts, Surname and Title included, so a
  // put in a wrong mode would have something to write.
  record.SetIntFieldsA(1);
  record.SetIntFieldsB(1);
  record.Surname = "Schulz";
  record.Title = "Zweiter Termin";
  // Modes outside 1 to 3 write nothing and return 0.
  for (LONG mode : {0, 4, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(0, BrunokClientPutData(&session_, &record, mode));
  }
  const CFK stranger = Key('C', "A0", "00000099", "0001");
  EXPECT_EQ(0, BrunokClientPutData(&stranger, &record, 3)) << "no client of that key";
  EXPECT_EQ(0, BrunokClientPutData(nullptr, &record, 3));
  EXPECT_EQ(0, BrunokClientPutData(&session_, nullptr, 3));
  EXPECT_EQ(client_before, FirstRow(kKundeTable));
  EXPECT_EQ(session_before, FirstRow(kSitzungTable));
  EXPECT_EQ(1, record.SurnameChanged) << "flags of a put that wrote nothing stay";

  ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 1));
  EXPECT_EQ(0, record.SurnameChanged);
  // Mode 1 clears the flags of the client part only. The session's flags stay up, so the mode 3
  // put below still writes the title.
  EXPECT_EQ(1, record.TitleChanged);
  EXPECT_EQ(session_before, FirstRow(kSitzungTable));
  ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 3));
  EXPECT_EQ(CString("Schulz"), Read().Surname);
  EXPECT_EQ(CString("Zweiter Termin"), Read().Title);
}

TEST_F(ClientRecord, AMissingClientWritesNeitherRowInMode3) {
  const CFK orphan = Key('C', "A0", "00000008", "0001");
  // Makes a session row whose client does not exist. The session alone could be written, so an
  // unchanged row shows that the client is required first.
  AddSession(Key('C', "A0", "00000008"), "0001", "Ohne Klient");
  CSitzungRec probe(0);
  ClientDataRecord record;
  record.SetIntFieldsB(1);
  record.Title = "geschrieben?";
  EXPECT_EQ(0, BrunokClientPutData(&orphan, &record, 3));
  ASSERT_TRUE(probe.FindKey4("C", "A0", "00000008", "0001"));
  EXPECT_EQ(CString("Ohne Klient"), probe.Text6);
  // Reading needs the client row too and fails without it, even though the session is there.
  EXPECT_EQ(0, BrunokClientGetData(&orphan, &record));
}

TEST_F(ClientRecord, AMode3PutWhoseSessionRowFailsWritesNeitherRowAndKeepsItsFlags) {
  // In both cases the client row exists and could be written; it is the session half that fails,
  // once for a missing row and once for a refused update.
  const struct {
    const char* what;
    CFK key;
    bool refuse;
  } cases[] = {
      {"no session of that number", Key('C', "A0", "00000007", "0009"), false},
      {"the session row refused", session_, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> clients = records_test::AllRows(kKundeTable);
    const std::vector<std::string> sessions = records_test::AllRows(kSitzungTable);
    // Comes after the snapshots, so they show both tables as they were before the put.
    if (c.refuse) RefuseWrites(kSitzungTable, "UPDATE", "1");
    ClientDataRecord record = Read();
    record.Sex = 1;
    record.SexChanged = 1;
    record.SessionSex = 1;
    record.SessionSexChanged = 1;
    EXPECT_EQ(0, BrunokClientPutData(&c.key, &record, 3));
    // The refusal is lifted right after the put, before the tables are read.
    if (c.refuse) AllowWrites(kSitzungTable);
    EXPECT_EQ(clients, records_test::AllRows(kKundeTable));
    EXPECT_EQ(sessions, records_test::AllRows(kSitzungTable));
    // Raised flags let the caller repeat the put without losing track of what changed.
    EXPECT_EQ(1, record.SexChanged);
    EXPECT_EQ(1, record.SessionSexChanged);
  }
}

TEST_F(ClientRecord, TheEMailKeepsUnderscoresAsByte166InTheTable) {
  ClientDataRecord record = Read();
  record.EMail = "a_b@x.de";
  record.EMailChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 1));
  // Index 31 is field 32. The literal is split after \xA6 because the b that follows is a hex
  // digit and would be taken into the escape.
  EXPECT_EQ(
      "0|0.000000|a\xA6"
      "b@x.de",
      FirstRow(kKundeTable)[31]);
  EXPECT_EQ(CString("a_b@x.de"), Read().EMail);
  // 1 maps towards the stored form and 0 back, at every place in the text, the last character
  // included.
  EXPECT_EQ(CString("x\xA6y\xA6"), MapEMailUnderscore("x_y_", 1));
  EXPECT_EQ(CString("x_y_"), MapEMailUnderscore("x\xA6y\xA6", 0));
}

TEST_F(ClientRecord, TheStandardProtocolKeyTravelsThroughSessionFields15To17) {
  struct Case {
    CFK key;
    const char* fields;  // 15|16|17 as stored
    CFK read_back;
  };
  CFK protocol;
  protocol.SetParts('S', "A0", "DIAET1", nullptr);
  // A key of type b has no provider or name. It is stored as "b", two spaces and an empty text,
  // and must still compare equal to the original when read back.
  const Case cases[] = {{protocol, "S|A0|DIAET1", protocol}, {CFK(nullptr, 'b'), "b|  |", CFK(nullptr, 'b')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    ClientDataRecord record = Read();
    record.StandardProtocol = c.key;
    record.StandardProtocolChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 2));
    CSitzungRec row(0);
    ASSERT_TRUE(row.FindKey4("C", "A0", "00000007", "0001"));
    EXPECT_EQ(std::string(c.fields), (row.StddFKType + "|" + row.StddFKProvider + "|" + row.StddName).str());
    EXPECT_EQ(c.read_back, Read().StandardProtocol);
  }
}

TEST_F(ClientRecord, BlankOperatorFieldsReadAsZeroAndAMissingSessionLeavesTheSessionPart) {
  ClientDataRecord record = Read();
  record.OperatorKind = 3;
  record.CurveForm = 2;
  record.OperatorKindChanged = record.CurveFormChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&session_, &record, 2));
  // Checks the 3 in the table first, so that the 0 below is known to come from the blanked field.
  EXPECT_EQ(3, Read().OperatorKind);
  Blank(kSitzungTable, {35, 43});
  EXPECT_EQ(0, Read().OperatorKind);
  EXPECT_EQ(0, Read().CurveForm);

  ClientDataRecord other;
  other.Title = "bleibt";
  other.LP = 12.5;
  const CFK elsewhere = Key('C', "A0", "00000007", "0009");
  // Unlike a mode 3 put, reading succeeds without the session row. The client part is filled and
  // Title and LP keep what the caller had in them.
  ASSERT_EQ(1, BrunokClientGetData(&elsewhere, &other));
  EXPECT_EQ(CString("Meier"), other.Surname);
  EXPECT_EQ(CString("Frau"), other.Salutation);
  EXPECT_EQ(CString("bleibt"), other.Title);
  EXPECT_EQ(12.5, other.LP);
}

TEST_F(ClientRecord, TheShiftModeOfTheConsumptionProtocolIsStoredAlone) {
  EXPECT_EQ(1, BrunokSessionPutShiftModeVerzehr(&session_, 70001));
  // 70001 - 65536 = 4465 is what remains in 16 bits.
  EXPECT_EQ(SHORT(70001), Read().ShiftMode) << "cut to 16 bits";
  const CFK missing = Key('C', "A0", "00000007", "0002");
  EXPECT_EQ(0, BrunokSessionPutShiftModeVerzehr(&missing, 1));
  EXPECT_EQ(0, BrunokSessionPutShiftModeVerzehr(nullptr, 1));
}
