#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "dbf_writer.h"
#include "framework/ansi_literal.h"
#include "test_tables.h"
#include "win/codepage.h"

using namespace dbengine;
using namespace dbtest;

namespace {

void WriteDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::string>& records) {
  std::ofstream(path, std::ios::binary) << DbfBytes(fields, records);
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

TEST(Dbase, DamagedHeadersAreRefusedAndAShortFileOpensItsCompleteRecords) {
  Engine engine;
  const std::string path = DataPath("KURZ.DBF");
  // Two fields of 4 and 3 bytes: header 97 (terminator at 96), records of 8 bytes from 97.
  const std::string good = DbfBytes({{"CODE", 'C', 4}, {"MENGE", 'N', 3}}, {" AAAA  1", " BBBB  2", " CCCC  3"});
  const auto set_word = [](std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    Result result;
    std::uint32_t records;  // opened
    Result reported;        // on the error stack after the open
  };
  const Result before = code::invalid_parameter;
  const Case cases[] = {
      {"intact", [](std::string&) {}, code::ok, 3, before},
      {"count beyond the file", [](std::string& b) { b[4] = 9; }, code::ok, 3, code::corrupt_table},
      {"the last record cut short", [](std::string& b) { b.resize(b.size() - 4); }, code::ok, 2, code::corrupt_table},
      {"header shorter than its field list", [&](std::string& b) { set_word(b, 8, 65); }, code::corrupt_table, 0,
       code::corrupt_table},
      {"header longer than its field list", [&](std::string& b) { set_word(b, 8, 105); }, code::corrupt_table, 0,
       code::corrupt_table},
      {"terminator missing", [](std::string& b) { b[96] = ' '; }, code::corrupt_table, 0, code::corrupt_table},
      {"field of length 0", [](std::string& b) { b[64 + 16] = 0; }, code::corrupt_table, 0, code::corrupt_table},
      {"fields short of the record", [&](std::string& b) { set_word(b, 10, 9); }, code::corrupt_table, 0,
       code::corrupt_table},
      {"fields beyond the record", [&](std::string& b) { set_word(b, 10, 7); }, code::corrupt_table, 0,
       code::corrupt_table},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::unique_ptr<Cursor> cursor;
    Fail(before, "before");
    ASSERT_EQ(c.result, OpenTable(path, "DBASE", {true, false}, cursor));
    EXPECT_EQ(c.reported, ErrorStackEntry(1).code);
    if (c.result != code::ok) continue;
    std::uint32_t count = 0;
    cursor->RecordCount(count);
    EXPECT_EQ(c.records, count);
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    std::string codes;
    while (cursor->Next(&record) == 0) codes += GetText(record, 1);
    EXPECT_EQ(std::string("AAAABBBBCCCC").substr(0, 4 * c.records), codes);
  }
}
