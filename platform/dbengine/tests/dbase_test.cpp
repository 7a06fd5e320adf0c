#include <gtest/gtest.h>

#include <fstream>

#include "framework/ansi_literal.h"
#include "test_tables.h"
#include "win/codepage.h"

using namespace dbengine;
using namespace dbtest;

namespace {

struct DbfField {
  std::string name;
  char type;
  int length;
};

// A dBASE III file in code page 850 (language byte 0x02); a record starting with '*' is deleted.
void WriteDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::string>& records) {
  int record_size = 1;
  for (const DbfField& field : fields) record_size += field.length;
  const int header = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = 126, bytes[2] = 5, bytes[3] = 1;
  const auto count = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(count >> (8 * i));
  bytes[8] = static_cast<char>(header & 0xFF), bytes[9] = static_cast<char>(header >> 8);
  bytes[10] = static_cast<char>(record_size & 0xFF), bytes[11] = static_cast<char>(record_size >> 8);
  bytes[29] = 0x02;
  for (const DbfField& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::string& record : records) {
    EXPECT_EQ(static_cast<std::size_t>(record_size), record.size()) << record;
    bytes += record;
  }
  bytes += '\x1A';
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(Dbase, ReadsItsCodePageSkipsDeletedRecordsAndBuildsTheTagIndex) {
  Engine engine;
  const std::string path = DataPath("BLS.DBF");
  const std::string muesli = win::AnsiToOem("Müsli"_ansi);  // 0x81 for ü
  ASSERT_EQ('\x81', muesli[1]);
  WriteDbf(path, {{"SBLS", 'C', 7}, {"ST", 'C', 10}, {"GCAL", 'N', 6}, {"DATUM", 'D', 8}},
           {" B100000" + muesli +
                "     "
                "  12.5"
                "20240131",
            "*X999999"
            "geloescht "
            "   1.0"
            "20240101",
            " A000001"
            "Apfel     "
            "    52"
            "        "});
  std::unique_ptr<Cursor> cursor;
  EXPECT_EQ(code::read_only, OpenTable(path, "DBASE", {false, false}, cursor));
  ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, cursor));
  ASSERT_EQ(4, cursor->FieldCount());
  EXPECT_EQ(FieldType::float64, cursor->Fields()[2].type);
  std::uint32_t count = 0;
  cursor->RecordCount(count);
  EXPECT_EQ(2u, count);
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ("B100000", GetText(record, 1)) << "file order without an index";
  EXPECT_EQ("Müsli"_ansi, GetText(record, 2));
  double gcal = 0;
  record.Get(3, &gcal, nullptr);
  EXPECT_DOUBLE_EQ(12.5, gcal);
  EXPECT_EQ(2460341, GetInt(record, 4)) << "Julian day of 2024-01-31";

  ASSERT_EQ(0, cursor->SwitchIndex("sbls"));
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ("A000001", GetText(record, 1));
  EXPECT_TRUE(record.IsBlank(4));
  Record key = cursor->NewRecord();
  PutText(key, 1, "B100000");
  ASSERT_EQ(0, cursor->SearchKey(key, 1, &record));
  EXPECT_EQ("Müsli"_ansi, GetText(record, 2));
  EXPECT_EQ(code::read_only, cursor->Delete());
  ASSERT_EQ(0, cursor->SwitchIndex(""));
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ("B100000", GetText(record, 1));
}
