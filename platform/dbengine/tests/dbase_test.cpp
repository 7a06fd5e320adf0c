/*
 * Checks the DBASE driver against DBF and DBT files built byte by byte: code page, deleted
 * records, tag order, damaged headers, memo layouts and files rewritten under open cursors. A test
 * builds the bytes with DbfBytes, and MemoBlocks for memos, writes them under DataPath, opens them
 * with OpenTable and reads back through Cursor and Record. Record fields are numbered from 1 while
 * Fields() counts from 0, so Fields()[2] and record.Get(3, ...) mean the same column.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "dbf_writer.h"
#include "framework/ansi_literal.h"
#include "test_tables.h"
#include "win/codepage.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and a following
// OpenTable finds the whole file. An existing file is replaced, even under open cursors.
void WriteDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::string>& records) {
  std::ofstream(path, std::ios::binary) << DbfBytes(fields, records);
}

}  // namespace

// Each record is 1 + 7 + 10 + 6 + 8 = 32 bytes: the flag, then the fields padded to their width.
// The second one carries '*', so the count is 2.
TEST(Dbase, ReadsItsCodePageSkipsDeletedRecordsAndBuildsTheTagIndex) {
  Engine engine;
  const std::string path = DataPath("BLS.DBF");
  const std::string muesli = win::AnsiToOem("Müsli"_ansi);  // 0x81 for ü
  // Proves the fixture itself: ü is one byte here, so the name has 5 bytes and the five blanks
  // after it fill the 10 of ST.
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

  // A switch of index starts the walk over. B100000 was the row last read and comes last in tag
  // order, so going on from it would give the end; the next read gives A000001 instead. Case does
  // not matter in the name: the field is SBLS.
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
  // The offsets follow DbfBytes: record count from byte 4, header length at 8, record length at
  // 10, the second field's descriptor at 32 + 32 = 64. The intact file has 97 + 3 * 8 + 1 = 122
  // bytes; cut by 4 it keeps 21 bytes of records, two whole ones and 5 bytes of the third. The
  // fields need 1 + 4 + 3 = 8 bytes, so 9 and 7 miss by one each way.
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
    // Puts a known entry on the error stack. After the intact open, entry 1 must still be this
    // one; an open that finds fewer records than promised succeeds, yet leaves corrupt_table
    // there.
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

namespace {

// A memo file of 512-byte blocks: block 0 the header, then each text from its block on.
std::string MemoBlocks(bool with_lengths, const std::vector<std::string>& texts) {
  // Block 0 is only a header, so the first text starts at block 1, the number the table's first
  // memo field holds.
  std::string bytes(512, '\0');
  if (with_lengths) bytes[20] = 0x00, bytes[21] = 0x02;  // block size 512
  for (const std::string& text : texts) {
    std::string block = with_lengths ? std::string("\xFF\xFF\x08\x00", 4) : std::string();
    if (with_lengths) {
      // The stored length includes the 8 bytes before the text: 704 characters give 712, written
      // low byte first as C8 02 00 00.
      const auto length = static_cast<std::uint32_t>(text.size() + 8);
      for (int i = 0; i < 4; ++i) block += static_cast<char>(length >> (8 * i));
    }
    block += text;
    if (!with_lengths) block += "\x1A\x1A";
    block.resize((block.size() + 511) / 512 * 512, '\0');
    bytes += block;
  }
  return bytes;
}

// Asks for the size first, then reads that many bytes. A failed open, a failed size call and an
// empty memo all come back as an empty string.
std::string MemoOf(Record& record) {
  std::uint32_t size = 0, read = 0;
  if (record.OpenBlob(2, true) != 0 || record.BlobSize(2, size) != 0 || size == 0) return {};
  std::string text(size, '\0');
  record.GetBlob(2, 0, size, text.data(), read);
  return text.substr(0, read);
}

}  // namespace

// Memo fields read their text from the DBT file beside the table, in both block layouts; a number that
// names no block, and a table without its memo file, read blank.
TEST(Dbase, ReadsMemoTextsFromTheMemoFile) {
  Engine engine;
  const std::string long_text = std::string(700, 'x') + "Ende";
  for (const bool with_lengths : {false, true}) {
    SCOPED_TRACE(with_lengths ? "dBASE IV" : "dBASE III");
    const std::string path = DataPath(with_lengths ? "MEMO4.DBF" : "MEMO3.DBF");
    std::string table = DbfBytes({{"SBLS", 'C', 7}, {"NOTIZ", 'M', 10}}, {" A000001         1", " A000002         2",
                                                                          " A000004        99", " A000005          "});
    table[0] = with_lengths ? '\x8B' : '\x83';
    std::ofstream(path, std::ios::binary) << table;
    const std::string muesli = win::AnsiToOem("Müsli"_ansi);
    std::ofstream(path.substr(0, path.size() - 3) + "DBT", std::ios::binary)
        << MemoBlocks(with_lengths, {muesli + " mit N\x81ssen", long_text});
    std::unique_ptr<Cursor> cursor;
    ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, cursor));
    EXPECT_EQ(FieldType::memo, cursor->Fields()[1].type);
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    const std::vector<std::string> expected = {"Müsli mit Nüssen"_ansi, long_text, "", ""};
    for (const std::string& text : expected) {
      ASSERT_EQ(0, cursor->Next(&record));
      EXPECT_EQ(text, MemoOf(record)) << GetText(record, 1);
    }
    // The table is opened again without its DBT: the open still succeeds, and the first record,
    // which had a text before, is blank.
    std::filesystem::remove(path.substr(0, path.size() - 3) + "DBT");
    ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, cursor));
    cursor->SetToBegin();
    ASSERT_EQ(0, cursor->Next(&record));
    EXPECT_TRUE(record.IsBlank(2)) << "no memo file";
  }
}

namespace {

// The codes a cursor walks from its start, in its order.
std::string Codes(Cursor& cursor) {
  // Goes back to the beginning of the cursor's range first, so the result does not depend on where
  // the cursor stood.
  std::string codes;
  Record record = cursor.NewRecord();
  cursor.SetToBegin();
  while (cursor.Next(&record) == 0) codes += GetText(record, 1) + " ";
  return codes;
}

}  // namespace

// Cursors on one file share its records and the orders sorted for them, but each keeps its own index,
// range and place; a file written anew is read and sorted anew, while a cursor still open on the old
// records keeps them.
TEST(Dbase, CursorsOnOneFileShareItsOrdersButNotTheirRanges) {
  Engine engine;
  const std::string path = DataPath("ORDER.DBF");
  WriteDbf(path, {{"SBLS", 'C', 7}}, {" C000003", " A000001", " B000002"});
  std::unique_ptr<Cursor> ranged, plain;
  ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, ranged));
  ASSERT_EQ(0, ranged->SwitchIndex("sbls"));
  Record low = ranged->NewRecord(), high = ranged->NewRecord();
  PutText(low, 1, "B000000");
  PutText(high, 1, "C999999");
  ASSERT_EQ(0, ranged->SetRange(low, high, 1, 0, 0));
  ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, plain));
  EXPECT_EQ("C000003 A000001 B000002 ", Codes(*plain)) << "the file's order";
  ASSERT_EQ(0, plain->SwitchIndex("sbls"));
  EXPECT_EQ("A000001 B000002 C000003 ", Codes(*plain)) << "the code order, without the other cursor's range";
  EXPECT_EQ("B000002 C000003 ", Codes(*ranged));

  WriteDbf(path, {{"SBLS", 'C', 7}}, {" D000004", " B000002", " E000005", " A000001"});
  std::unique_ptr<Cursor> fresh;
  ASSERT_EQ(0, OpenTable(path, "DBASE", {true, false}, fresh));
  ASSERT_EQ(0, fresh->SwitchIndex("sbls"));
  EXPECT_EQ("A000001 B000002 D000004 E000005 ", Codes(*fresh));
  // E000005 is only in the new file, so finding it shows that the search runs on the newly sorted
  // order.
  Record key = fresh->NewRecord(), found = fresh->NewRecord();
  PutText(key, 1, "E000005");
  EXPECT_EQ(0, fresh->SearchKey(key, 1, &found));
  EXPECT_EQ("B000002 C000003 ", Codes(*ranged)) << "the old records stay with the cursor on them";
  // Lifting the range shows the whole old set: three records, neither D000004 nor E000005.
  ASSERT_EQ(0, ranged->ResetRange());
  EXPECT_EQ("A000001 B000002 C000003 ", Codes(*ranged));
}
