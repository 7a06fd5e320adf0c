#pragma once
// The cursor's cases, one table that runs on either back end: the tables a case makes in its data
// folder are local files, or server tables while the test has a server in use for that folder.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ansi_literal.h"
#include "test_tables.h"

namespace dbtest {

using namespace dbengine;

inline std::unique_ptr<dbengine::Cursor> Filled(const std::string& name, std::initializer_list<int> numbers) {
  const std::string path = DataPath(name);
  EXPECT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  for (int nr : numbers) EXPECT_EQ(0, Add(*cursor, "k", nr, "x", 100 - nr));
  return cursor;
}

inline void KeepsItsPlaceWhileAnotherCursorInsertsAndDeletes() {
  Engine engine;
  auto walker = Filled("KEEP.DB", {10, 20, 30, 40});
  auto writer = Open(DataPath("KEEP.DB"));
  Record record = walker->NewRecord();
  walker->SetToBegin();
  ASSERT_EQ(0, walker->Next(&record));
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(20, GetInt(record, 2));
  ASSERT_EQ(0, Add(*writer, "k", 25));
  ASSERT_EQ(0, Add(*writer, "k", 5));
  writer->SetToBegin();
  Record victim = writer->NewRecord();
  while (writer->Next(&victim) == 0 && GetInt(victim, 2) != 30) {
  }
  ASSERT_EQ(0, writer->Delete());
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(25, GetInt(record, 2));
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(40, GetInt(record, 2)) << "the deleted record is skipped";
  ASSERT_EQ(0, walker->Prior(&record));
  ASSERT_EQ(0, walker->Prior(&record));
  ASSERT_EQ(0, walker->Prior(&record));
  ASSERT_EQ(0, walker->Prior(&record));
  EXPECT_EQ(5, GetInt(record, 2));
}

inline void ModifyingTheKeyOfTheCurrentRecordMovesTheCursorWithIt() {
  Engine engine;
  auto cursor = Filled("MOVE.DB", {10, 20, 30, 40});
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  PutInt(record, 2, 35);
  ASSERT_EQ(0, cursor->Modify(record));
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(40, GetInt(record, 2)) << "walking on from the new key";
  EXPECT_EQ(code::end_of_table, cursor->Next(&record));
  EXPECT_EQ("k20 k30 k35 k40 ", Walk(*cursor));
}

inline void DeleteLeavesTheCursorBetweenItsNeighbours() {
  Engine engine;
  struct Case {
    int victim;
    int next;  // 0: end of table
    const char* left;
  };
  const Case cases[] = {{20, 30, "k10 k30 "}, {30, 0, "k10 k20 "}, {10, 20, "k20 k30 "}};
  int n = 0;
  for (const Case& c : cases) {
    auto cursor = Filled("DEL" + std::to_string(n++) + ".DB", {10, 20, 30});
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0 && GetInt(record, 2) != c.victim) {
    }
    ASSERT_EQ(0, cursor->Delete());
    EXPECT_EQ(code::no_current_record, cursor->Current(&record));
    EXPECT_EQ(code::no_current_record, cursor->Delete());
    if (c.next) {
      ASSERT_EQ(0, cursor->Next(&record));
      EXPECT_EQ(c.next, GetInt(record, 2));
    } else {
      EXPECT_EQ(code::end_of_table, cursor->Next(&record));
    }
    EXPECT_EQ(c.left, Walk(*cursor));
  }
  auto only = Filled("ONLY.DB", {1});
  only->SetToBegin();
  ASSERT_EQ(0, only->Next(nullptr));
  ASSERT_EQ(0, only->Delete());
  std::uint32_t count = 1;
  only->RecordCount(count);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(code::end_of_table, only->Next(nullptr));
  EXPECT_EQ(code::begin_of_table, only->Prior(nullptr));
}

inline void FindsKeysOnTheFirstFieldsAndSwitchesIndexes() {
  Engine engine;
  auto cursor = Filled("FIND.DB", {3, 1, 2});
  ASSERT_EQ(0, Add(*cursor, "m", 1));
  Record key = cursor->NewRecord();
  Record found = cursor->NewRecord();
  PutText(key, 1, "k");
  PutInt(key, 2, 2);
  ASSERT_EQ(0, cursor->SearchKey(key, 2, &found));
  EXPECT_EQ(2, GetInt(found, 2));
  ASSERT_EQ(0, cursor->Next(&found));
  EXPECT_EQ(3, GetInt(found, 2)) << "the search positions the cursor";
  ASSERT_EQ(0, cursor->SearchKey(key, 1, &found));
  EXPECT_EQ(1, GetInt(found, 2));
  PutText(key, 1, "l");
  EXPECT_EQ(code::record_not_found, cursor->SearchKey(key, 1, &found));
  EXPECT_EQ(code::invalid_parameter, cursor->SearchKey(key, 4, &found));

  ASSERT_EQ(0, cursor->SwitchIndex("WERT_INDEX"));
  EXPECT_EQ((std::vector<std::uint16_t>{3}), cursor->KeyFields());
  EXPECT_EQ("m1 k3 k2 k1 ", Walk(*cursor)) << "Wert is 100 - Nr; m has 0";
  EXPECT_EQ(code::index_not_found, cursor->SwitchIndex("Gibt_es_nicht"));
  ASSERT_EQ(0, cursor->SwitchIndex(""));
  EXPECT_EQ("k1 k2 k3 m1 ", Walk(*cursor));
}

inline void OrdersBlankKeysFirstInBothDirectionsAndSeeksAcrossThem() {
  Engine engine;
  const std::string path = DataPath("BLANK.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  Record record = cursor->NewRecord();
  PutInt(record, 2, 2);
  ASSERT_EQ(0, cursor->Insert(record));  // blank name
  record.Clear();
  ASSERT_EQ(0, cursor->Insert(record));  // all blank
  ASSERT_EQ(0, Add(*cursor, "a", 1));
  EXPECT_EQ("0 2 a1 ", Walk(*cursor));
  EXPECT_EQ("a1 2 0 ", Walk(*cursor, false));
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, Add(*Open(path), "b", 1));  // a write: the next moves seek from a blank key
  ASSERT_EQ(0, cursor->Prior(&record));
  EXPECT_EQ(0, GetInt(record, 2));
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ("a", GetText(record, 1));
}

inline void RangesIncludeBothEndsAndMatchPrefixesOnTheLastField() {
  Engine engine;
  const std::string path = DataPath("RANGE.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  const char* subs[] = {"A", "Ab", "Abc", "Ab\xFF", "Ac", "aB", "Aa\xFF"};
  for (int nr : {1, 2})
    for (const char* sub : subs) ASSERT_EQ(0, Add(*cursor, "k", nr, sub));
  ASSERT_EQ(0, Add(*cursor, "l", 1, "Ab"));

  auto walk_subs = [&] {
    std::string seen;
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) seen += GetText(record, 4) + " ";
    return seen;
  };
  Record low = cursor->NewRecord(), high = cursor->NewRecord();
  for (Record* r : {&low, &high}) {
    PutText(*r, 1, "k");
    PutInt(*r, 2, 1);
    PutText(*r, 4, "Ab");
  }
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 2, 2));
  EXPECT_EQ("Ab Abc Ab\xFF ", walk_subs());
  std::uint32_t count = 0;
  EXPECT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(3u, count);
  Record found = cursor->NewRecord();
  PutText(low, 4, "Ac");
  EXPECT_EQ(code::record_not_found, cursor->SearchKey(low, 3, &found)) << "searches stay in the range";

  PutText(low, 4, "A");
  PutText(high, 4, "Ab");
  ASSERT_EQ(0, cursor->SetRange(low, high, 3, 0, 0));
  EXPECT_EQ("A Aa\xFF Ab ", walk_subs()) << "without a partial length the whole field counts";
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 0, 0));
  EXPECT_EQ(7u, (cursor->RecordCount(count), count));
  ASSERT_EQ(0, cursor->ResetRange());
  EXPECT_EQ(15u, (cursor->RecordCount(count), count));

  // A record whose key leaves the range leaves it.
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 0, 0));
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  PutInt(record, 2, 3);
  ASSERT_EQ(0, cursor->Modify(record));
  EXPECT_EQ(6u, (cursor->RecordCount(count), count));
  EXPECT_EQ(code::end_of_table, cursor->Next(&record));
}

inline void MovesBlobsInPiecesAndTruncatesThem() {
  Engine engine;
  const std::string path = DataPath("BLOB.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  std::string picture(50000, '\0');
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 % 251);
  Record record = cursor->NewRecord();
  PutText(record, 1, "p");
  ASSERT_EQ(0, record.OpenBlob(6, false));
  for (std::uint32_t at = 0; at < picture.size(); at += 24000)
    ASSERT_EQ(0, record.PutBlob(6, at, std::min<std::uint32_t>(24000, picture.size() - at), picture.data() + at));
  ASSERT_EQ(0, record.OpenBlob(5, false));
  const std::string memo = "Notiz mit Ümlaut"_ansi;
  ASSERT_EQ(0, record.PutBlob(5, 0, memo.size(), memo.data()));
  ASSERT_EQ(0, cursor->Insert(record));

  Record read = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&read));
  EXPECT_EQ(code::blob_not_open, read.PutBlob(6, 0, 1, "x"));
  ASSERT_EQ(0, read.OpenBlob(6, true));
  std::uint32_t size = 0;
  ASSERT_EQ(0, read.BlobSize(6, size));
  EXPECT_EQ(50000u, size);
  std::string back;
  for (std::uint32_t at = 0; at < size; at += 24000) {
    char block[24000];
    std::uint32_t got = 0;
    ASSERT_EQ(0, read.GetBlob(6, at, 24000, block, got));
    EXPECT_EQ(std::min<std::uint32_t>(24000, size - at), got);
    back.append(block, got);
  }
  EXPECT_EQ(picture, back);
  EXPECT_EQ(code::read_only, read.TruncateBlob(6, 10));
  ASSERT_EQ(0, read.FreeBlob(6));
  EXPECT_EQ(memo, GetText(read, 5));

  ASSERT_EQ(0, read.OpenBlob(5, false));
  ASSERT_EQ(0, read.TruncateBlob(5, 5));
  ASSERT_EQ(0, cursor->Modify(read));
  ASSERT_EQ(0, cursor->Current(&read));
  EXPECT_EQ("Notiz", GetText(read, 5));
}

inline void WalksCountsAndStepsAcrossMoreStatementsThanItKeeps() {
  // Thirteen indexes and two ranges on each: more walks than the cursor keeps statements for, each counted
  // and tested for emptiness while it is being stepped.
  Engine engine;
  TableDef def;
  for (int i = 0; i < 13; ++i) {
    def.fields.push_back(MakeField("F" + std::to_string(i), FieldType::int32));
    def.indexes.push_back({"I" + std::to_string(i), {static_cast<std::uint16_t>(i + 1)}, false});
  }
  const std::string path = DataPath("MANY.DB");
  ASSERT_EQ(0, CreateTable(path, def, false));
  auto cursor = Open(path);
  for (int row = 0; row < 10; ++row) {
    Record record = cursor->NewRecord();
    for (std::uint16_t field = 1; field <= 13; ++field) PutInt(record, field, (row * field) % 10);
    ASSERT_EQ(0, cursor->Insert(record));
  }
  Record record = cursor->NewRecord(), low = cursor->NewRecord(), high = cursor->NewRecord();
  for (int round = 0; round < 2; ++round)
    for (std::uint16_t field = 1; field <= 13; ++field) {
      SCOPED_TRACE("index " + std::to_string(field) + ", round " + std::to_string(round));
      ASSERT_EQ(0, cursor->SwitchIndex("I" + std::to_string(field - 1)));
      PutInt(low, field, round == 0 ? 2 : 5);
      PutInt(high, field, round == 0 ? 6 : 9);
      ASSERT_EQ(0, cursor->SetRange(low, high, 1, 0, 0));
      std::vector<std::int64_t> expected;
      for (int row = 0; row < 10; ++row)
        if (const int value = (row * field) % 10; value >= GetInt(low, field) && value <= GetInt(high, field))
          expected.push_back(value);
      std::sort(expected.begin(), expected.end());
      std::vector<std::int64_t> seen;
      std::uint32_t count = 0;
      bool empty = true;
      while (cursor->Next(&record) == 0) {
        seen.push_back(GetInt(record, field));
        ASSERT_EQ(0, cursor->RecordCount(count));
        ASSERT_EQ(0, cursor->IsEmpty(empty));
      }
      EXPECT_EQ(expected, seen);
      if (!expected.empty()) {
        EXPECT_EQ(expected.size(), count);
        EXPECT_FALSE(empty);
      }
      if (expected.empty()) {
        EXPECT_EQ(code::begin_of_table, cursor->Prior(&record));
      } else {
        ASSERT_EQ(0, cursor->Prior(&record)) << "back from the end";
        EXPECT_EQ(expected.back(), GetInt(record, field));
      }
    }
}

inline void RefusesASecondRecordOfOneKeyAndOrdersTextsByTheirBytes() {
  Engine engine;
  auto cursor = Filled("DUP.DB", {1});
  EXPECT_EQ(code::key_violation, Add(*cursor, "k", 1));
  std::uint32_t count = 0;
  ASSERT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(1u, count);
  // Windows-1252 byte order: "\x80" (the euro sign) before "\xE4", both after every ASCII letter.
  for (const char* name : {"\xE4", "\x80", "z", "It's \\ \"x\""}) ASSERT_EQ(0, Add(*cursor, name, 2));
  EXPECT_EQ(
      "It's \\ \"x\"2 k1 z2 \x80"
      "2 \xE4"
      "2 ",
      Walk(*cursor));
}

struct CursorCase {
  const char* name;
  void (*run)();
};
inline void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

// Every case, run on the local tables and on the server.
inline const CursorCase kCursorCases[] = {
    {"KeepsItsPlaceWhileAnotherCursorInsertsAndDeletes", KeepsItsPlaceWhileAnotherCursorInsertsAndDeletes},
    {"ModifyingTheKeyOfTheCurrentRecordMovesTheCursorWithIt", ModifyingTheKeyOfTheCurrentRecordMovesTheCursorWithIt},
    {"DeleteLeavesTheCursorBetweenItsNeighbours", DeleteLeavesTheCursorBetweenItsNeighbours},
    {"FindsKeysOnTheFirstFieldsAndSwitchesIndexes", FindsKeysOnTheFirstFieldsAndSwitchesIndexes},
    {"OrdersBlankKeysFirstInBothDirectionsAndSeeksAcrossThem", OrdersBlankKeysFirstInBothDirectionsAndSeeksAcrossThem},
    {"RangesIncludeBothEndsAndMatchPrefixesOnTheLastField", RangesIncludeBothEndsAndMatchPrefixesOnTheLastField},
    {"MovesBlobsInPiecesAndTruncatesThem", MovesBlobsInPiecesAndTruncatesThem},
    {"WalksCountsAndStepsAcrossMoreStatementsThanItKeeps", WalksCountsAndStepsAcrossMoreStatementsThanItKeeps},
    {"RefusesASecondRecordOfOneKeyAndOrdersTextsByTheirBytes", RefusesASecondRecordOfOneKeyAndOrdersTextsByTheirBytes},
};

}  // namespace dbtest
