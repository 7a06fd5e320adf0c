// A practice moves: the full backup of a single workstation restored into a server installation, and
// the server's own backup restored into a single workstation again, every table field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "backup_fixture.h"
#include "records_support.h"
#include "backup/serialize.h"
#include "brunok/restore.h"
#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "server_fixture.h"
#include "tables/table_definitions.h"
#include "win/profile.h"

BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Every row of a table through the engine, whichever back end keeps it, each value as stored, sorted:
// the restore may write the rows in another order.
std::string Rows(LONG table_id) {
  std::unique_ptr<dbengine::Cursor> cursor;
  if (dbengine::OpenTable(records_test::HostPathOf(table_id), "", {true, false}, cursor)) return "?";
  dbengine::Record record = cursor->NewRecord();
  std::vector<std::string> rows;
  cursor->SetToBegin();
  while (cursor->Next(&record) == 0) {
    std::string row;
    for (std::uint16_t field = 1; field <= record.FieldCount(); ++field) {
      const dbengine::Record::Value& value = record.value(field);
      const dbengine::FieldType type = record.layout().fields[field - 1].type;
      char real[40];
      std::snprintf(real, sizeof real, "%.17g", value.real);
      if (value.blank)
        row += "<null>";
      else if (type == dbengine::FieldType::alpha || type == dbengine::FieldType::memo ||
               type == dbengine::FieldType::blob)
        row += value.bytes;
      else
        row += type == dbengine::FieldType::float64 ? std::string(real) : std::to_string(value.number);
      row += "|";
    }
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// The tables a full backup with pictures carries.
const std::vector<LONG> kCarried = {kTableAend,    kTableProvider, kTableUetr,    kTableKu,       kTableSrvl,
                                    kTableAnml,    kTableExtS,     kTableExtI,    kTableRezGrp,   kTableRezRez,
                                    kTableRezZut,  kTableStddPlan, kTableStddPos, kTableKunde,    kTableSitzung,
                                    kTableVerzehr, kTableZIndiSel, kTableZIndiDat, kTableGrafik};

std::vector<std::string> AllRows() {
  std::vector<std::string> rows;
  for (LONG table : kCarried) rows.push_back(Rows(table));
  return rows;
}

class MovingAPractice : public dbtest::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dbengine::LeaveServer();  // the database library connects on its own, from the settings
    KTSetEndOnBDEError(0);
  }
  void TearDown() override {
    CBDEDatabase::Instance().Close();
    UseServerSettings(false);
    ServerTest::TearDown();
  }
  // The settings of a server installation (workstation "A" on the test's database) or of a single one.
  void UseServerSettings(bool server) {
    const char* ini = KTGetLocalProfileFile();
    WritePrivateProfileString("general", "machine Id", server ? "A" : nullptr, ini);
    WritePrivateProfileString("server", "host", server ? Settings().host.c_str() : nullptr, ini);
    WritePrivateProfileString("server", "database", server ? database().c_str() : nullptr, ini);
    WritePrivateProfileString("server", "user", server ? "quillar" : nullptr, ini);
    KTReadIniFiles();
  }
  void OpenDatabase(bool server) {
    CBDEDatabase::Instance().Close();
    UseServerSettings(server);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    ASSERT_EQ(server, dbengine::ServerInUse());
  }
  static void ReplaceEveryTable() {
    for (const TableDefinition& table : EveryTableDefinition())
      ASSERT_EQ(1, CreateTableFromDefinition(table.table_id, true)) << table.table_id;
  }
  static void Restore(const std::string& archive) {
    LONG version = 0;
    ASSERT_EQ(0, BrunokSerIn(0, 0, archive.c_str(), 1, 0, 0, &version, nullptr)) << KTGetLastErrText();
    EXPECT_EQ(6, version);
  }
};

}  // namespace

// What a restore gives on the server is what it gives on a single workstation, and the server's backup
// carries all of it back.
TEST_F(MovingAPractice, ASingleWorkstationsBackupComesBackOnTheServerAndTheServersBackHomeFieldByField) {
  OpenDatabase(false);
  backup_fixture::FillRoundTripDatabase(Root());
  const std::string from_local = Root() + "/local.zip.QLS", from_server = Root() + "/server.zip.QLS";
  ASSERT_EQ(1, KLSerOutDoIt(0, from_local.c_str(), 1, 0, kModeAll, {}, 0)) << KTGetLastErrText();
  ReplaceEveryTable();
  Restore(from_local);
  const std::vector<std::string> local = AllRows();
  ASSERT_NE("", local[13]) << "the fixture's clients came back";

  OpenDatabase(true);
  for (LONG table : {kTableKunde, kTableRezRez, kTableGrafik})
    EXPECT_TRUE(dbengine::OnServer(records_test::HostPathOf(table))) << "the practice's tables, recipes and pictures";
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_EQ("", Rows(kTableKunde)) << "a new server database";
  Restore(from_local);
  EXPECT_EQ(1, CreateEveryTable()) << "the next start finds every table on the server and leaves it";
  const std::vector<std::string> on_server = AllRows();
  for (std::size_t i = 0; i < kCarried.size(); ++i) EXPECT_EQ(local[i], on_server[i]) << "table " << kCarried[i];
  ASSERT_EQ(1, KLSerOutDoIt(0, from_server.c_str(), 1, 0, kModeAll, {}, 0)) << KTGetLastErrText();

  OpenDatabase(false);
  ReplaceEveryTable();
  ASSERT_EQ("", Rows(kTableKunde));
  Restore(from_server);
  const std::vector<std::string> back = AllRows();
  for (std::size_t i = 0; i < kCarried.size(); ++i) EXPECT_EQ(local[i], back[i]) << "table " << kCarried[i];
}
