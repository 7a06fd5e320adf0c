/*
 * Checks that a cursor can read a dBASE file of the food table's kind. The test writes the DBF
 * byte by byte in code page 850, opens it through a small record class and walks it in file order.
 * It then switches to the tag on SBLS and searches, steps and sets a range in key order before
 * going back to file order. Deleted records must stay out of counts, walks and searches, and
 * writes must be refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "core/table_cursor.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"

namespace {

std::string DataPath(const std::string& name) {
  const auto folder = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "data";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// A dBASE III file of the food table's kind in code page 850: SBLS (7), ST (12), GCAL (6, numeric).
// A record whose flag is '*' is deleted.
std::string WriteFoodDbf(const std::vector<std::string>& records) {
  // The leading 1 is the deletion flag that stands before the fields of each dBASE record, which
  // makes 26 bytes. The header has 32 bytes, 32 for each of the three fields and 1 end byte, 129
  // in all.
  const int record_size = 1 + 7 + 12 + 6;
  const int header = 32 + 3 * 32 + 1;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  const auto count = static_cast<std::uint32_t>(records.size());
  // The record count is stored low byte first and includes deleted records: the five records of
  // the test give 05 00 00 00, although the cursor reports four.
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(count >> (8 * i));
  bytes[8] = static_cast<char>(header & 0xFF), bytes[9] = static_cast<char>(header >> 8);
  bytes[10] = static_cast<char>(record_size);
  bytes[29] = 0x02;  // code page 850
  const struct {
    const char* name;
    char type;
    int length;
  } fields[] = {{"SBLS", 'C', 7}, {"ST", 'C', 12}, {"GCAL", 'N', 6}};
  for (const auto& field : fields) {
    // A descriptor holds the name from byte 0, filled up with zeros, the type at byte 11 and the
    // length at byte 16.
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string(field.name).size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::string& record : records) {
    // A record of the wrong length would shift all records after it, so GCAL has to be passed
    // already padded to 6 characters.
    EXPECT_EQ(static_cast<std::size_t>(record_size), record.size()) << record;
    bytes += record;
  }
  bytes += '\x1A';
  const std::string path = DataPath("BLSDAT.DBF");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string FoodRecord(char flag, const std::string& sbls, const std::string& st_ansi, const char* gcal) {
  // The text is converted before it is padded, so the field width counts the bytes that go into
  // the file.
  return std::string(1, flag) + sbls + Padded(win::AnsiToOem(st_ansi), 12) + gcal;
}

class FoodRec : public CBDETCursor {
 public:
  explicit FoodRec(const std::string& path) { Open(path.c_str(), 1, "DBASE", 1); }
  ~FoodRec() override { Close(); }
  // Fills the members from the current row. Walk and the searches rely on this having run whenever
  // the cursor has moved to a row.
  BOOL GetFields() override {
    BOOL blank = 0;
    GetFieldString(1, sbls);
    GetFieldString(2, st);
    GetFieldDoubleOrEmpty(3, &gcal, &blank);
    return 1;
  }
  std::string Walk() {
    std::string seen;
    for (BOOL ok = First(); ok; ok = Next()) seen += std::string(sbls.c_str()) + " ";
    return seen;
  }
  CString sbls, st;
  double gcal = 0;
};

class DbaseCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  }
  // The cursors are locals of the tests and are closed before the database is.
  void TearDown() override { CBDEDatabase::Instance().Close(); }
};

}  // namespace

TEST_F(DbaseCursor, ReadsTheFoodTableThroughItsTagIndex) {
  FoodRec rec(WriteFoodDbf(
      {FoodRecord(' ', "M110000", "Müsli Äpfel"_ansi, "  12.5"), FoodRecord('*', "B000000", "gelöscht"_ansi, "   1.0"),
       FoodRecord(' ', "B100000", "Brötchen"_ansi, "   260"), FoodRecord(' ', "M100000", "Milch ß"_ansi, "    64"),
       FoodRecord(' ', "B110000", "Butter", "   741")}));
  ASSERT_TRUE(rec.IsOpen());
  EXPECT_FALSE(rec.IsWritable());
  EXPECT_EQ(3, rec.FieldCount());
  EXPECT_EQ(4, rec.GetRecordCount()) << "the deleted record is not counted";
  EXPECT_EQ("M110000 B100000 M100000 B110000 ", rec.Walk()) << "file order before the switch";
  ASSERT_TRUE(rec.First());
  EXPECT_STREQ("Müsli Äpfel"_ansi, rec.st.c_str()) << "code page 850 read as Windows-1252";
  EXPECT_DOUBLE_EQ(12.5, rec.gcal);

  // The food table's index file with its tag "SBLS".
  ASSERT_TRUE(rec.SwitchIndex(":BLSSTAMM:BLSDAT.MDX", "SBLS"));
  EXPECT_EQ(1, rec.KeyFieldCount());
  EXPECT_EQ("B100000 B110000 M100000 M110000 ", rec.Walk());
  const struct {
    const char* key;
    BOOL found;
    const char* st;
  } searches[] = {{"M100000", 1, "Milch ß"_ansi},
                  {"B110000", 1, "Butter"},
                  {"B000000", 0, ""},
                  {"Z999999", 0, ""},
                  {"A000000", 0, ""}};
  for (const auto& s : searches) {
    // Cleared before each search, so a miss shows that no row was loaded. The missing keys are a
    // deleted record's, one after the last key and one before the first.
    rec.st = "";
    EXPECT_EQ(s.found, rec.FindKey1(s.key)) << s.key;
    EXPECT_STREQ(s.st, rec.st.c_str()) << s.key;
  }
  ASSERT_TRUE(rec.FindKey1("B110000"));
  ASSERT_TRUE(rec.Next());
  EXPECT_STREQ("M100000", rec.sbls.c_str()) << "a search positions the cursor in the tag's order";

  rec.PutField(1, "M", 2);
  rec.PutField(1, "M", 3);
  // The range takes the keys that begin with the M put just before: M100000 and M110000, two of
  // the four. The record count follows the range until ResetRange.
  ASSERT_TRUE(rec.SetRangePrefixN(1));
  EXPECT_EQ(2, rec.GetRecordCount());
  EXPECT_EQ("M100000 M110000 ", rec.Walk());
  ASSERT_TRUE(rec.ResetRange());
  EXPECT_EQ(4, rec.GetRecordCount());
  EXPECT_EQ(0, rec.Delete()) << "read only";

  // Null for file and tag leaves the index and restores file order. An unknown tag is refused with
  // 0.
  ASSERT_TRUE(rec.SwitchIndex(nullptr, nullptr));
  EXPECT_EQ("M110000 B100000 M100000 B110000 ", rec.Walk());
  EXPECT_EQ(0, rec.SwitchIndex(":BLSSTAMM:BLSDAT.MDX", "NOTAG"));
}
