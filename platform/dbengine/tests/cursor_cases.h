/*
 * Checks how a cursor orders, searches, limits, changes and walks a table, by small scenarios
 * whose expected rows are written out or computed beside the calls. Each scenario starts an Engine
 * before it opens a cursor, so the cursors are destroyed before the engine at the end of the
 * function. The scenarios take no arguments and return void, which lets ASSERT leave them at once
 * and lets the array at the end hold them as plain function pointers. A result of 0 means success
 * throughout. Rows are mostly compared as text made of name and number, such as "k10 k20 ", so one
 * comparison covers content and order.
 */
#pragma once
// The cursor's cases, one table that runs on either back end: the tables a case makes in its data
// folder are local files, or server tables while the test has a server in use for that folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "framework/ansi_literal.h"
#include "test_tables.h"

namespace dbtest {

using namespace dbengine;

// Creates the table, so a name can be used once per data folder. The checks are EXPECT because
// ASSERT needs a function returning void. The value 100 - nr falls as the number rises (10 gives
// 90, 40 gives 60), so an index on it runs opposite to the key.
inline std::unique_ptr<dbengine::Cursor> Filled(const std::string& name, std::initializer_list<int> numbers) {
  const std::string path = DataPath(name);
  EXPECT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  for (int nr : numbers) EXPECT_EQ(0, Add(*cursor, "k", nr, "x", 100 - nr));
  return cursor;
}

// The walker must find its neighbours by its key at the time of each move, not from rows it read
// earlier: the writer changes the table on both sides of it.
inline void KeepsItsPlaceWhileAnotherCursorInsertsAndDeletes() {
  Engine engine;
  auto walker = Filled("KEEP.DB", {10, 20, 30, 40});
  auto writer = Open(DataPath("KEEP.DB"));
  Record record = walker->NewRecord();
  walker->SetToBegin();
  ASSERT_EQ(0, walker->Next(&record));
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(20, GetInt(record, 2));
  // With the walker on 20, record 25 lands directly ahead of it and 5 at the very start, behind
  // it.
  ASSERT_EQ(0, Add(*writer, "k", 25));
  ASSERT_EQ(0, Add(*writer, "k", 5));
  writer->SetToBegin();
  Record victim = writer->NewRecord();
  // The condition does all the work: the loop stops with the writer on 30, the record that Delete
  // then removes.
  while (writer->Next(&victim) == 0 && GetInt(victim, 2) != 30) {
  }
  ASSERT_EQ(0, writer->Delete());
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(25, GetInt(record, 2));
  ASSERT_EQ(0, walker->Next(&record));
  EXPECT_EQ(40, GetInt(record, 2)) << "the deleted record is skipped";
  // From 40 the four steps back pass 25, 20 and 10 and reach 5, so rows added behind the walker
  // are met as well.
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
  // 10 becomes 35, between 30 and 40. A cursor that stayed at the old place would return 20 next;
  // one that moved with its record returns 40.
  PutInt(record, 2, 35);
  ASSERT_EQ(0, cursor->Modify(record));
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(40, GetInt(record, 2)) << "walking on from the new key";
  EXPECT_EQ(code::end_of_table, cursor->Next(&record));
  EXPECT_EQ("k20 k30 k35 k40 ", Walk(*cursor));
}

// After a delete the cursor stands in the gap: there is no current record, yet a move still knows
// where to go on. The cases remove a middle, the last and the first record.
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
    // The counter gives each case a fresh table, DEL0 to DEL2, because Filled expects to create
    // it.
    auto cursor = Filled("DEL" + std::to_string(n++) + ".DB", {10, 20, 30});
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0 && GetInt(record, 2) != c.victim) {
    }
    ASSERT_EQ(0, cursor->Delete());
    EXPECT_EQ(code::no_current_record, cursor->Current(&record));
    // A second Delete must fail rather than take a neighbour; the walk at the end of the case
    // would show the loss.
    EXPECT_EQ(code::no_current_record, cursor->Delete());
    if (c.next) {
      ASSERT_EQ(0, cursor->Next(&record));
      EXPECT_EQ(c.next, GetInt(record, 2));
    } else {
      EXPECT_EQ(code::end_of_table, cursor->Next(&record));
    }
    EXPECT_EQ(c.left, Walk(*cursor));
  }
  // Removing the only record leaves a gap with nothing on either side, so both directions must
  // report their end.
  auto only = Filled("ONLY.DB", {1});
  only->SetToBegin();
  ASSERT_EQ(0, only->Next(nullptr));
  ASSERT_EQ(0, only->Delete());
  // Starts at 1 so that the zero checked below must come from the call.
  std::uint32_t count = 1;
  only->RecordCount(count);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(code::end_of_table, only->Next(nullptr));
  EXPECT_EQ(code::begin_of_table, only->Prior(nullptr));
}

inline void FindsKeysOnTheFirstFieldsAndSwitchesIndexes() {
  Engine engine;
  // Inserted out of order, so the order seen later comes from the index and not from the inserts.
  auto cursor = Filled("FIND.DB", {3, 1, 2});
  ASSERT_EQ(0, Add(*cursor, "m", 1));
  Record key = cursor->NewRecord();
  Record found = cursor->NewRecord();
  PutText(key, 1, "k");
  PutInt(key, 2, 2);
  // Only the first two fields are compared: the key's third field is blank while the stored record
  // has "x", and it is still found.
  ASSERT_EQ(0, cursor->SearchKey(key, 2, &found));
  EXPECT_EQ(2, GetInt(found, 2));
  ASSERT_EQ(0, cursor->Next(&found));
  EXPECT_EQ(3, GetInt(found, 2)) << "the search positions the cursor";
  // On the name alone the number 2 in the key is ignored, and the first "k" in key order is number
  // 1.
  ASSERT_EQ(0, cursor->SearchKey(key, 1, &found));
  EXPECT_EQ(1, GetInt(found, 2));
  // "l" sorts between "k" and "m", so a search that settled for the nearest record would wrongly
  // succeed here.
  PutText(key, 1, "l");
  EXPECT_EQ(code::record_not_found, cursor->SearchKey(key, 1, &found));
  EXPECT_EQ(code::invalid_parameter, cursor->SearchKey(key, 4, &found));

  ASSERT_EQ(0, cursor->SwitchIndex("WERT_INDEX"));
  EXPECT_EQ((std::vector<std::uint16_t>{3}), cursor->KeyFields());
  // The values are 0 for m1, then 97, 98 and 99 for k3, k2 and k1.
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
  // Clearing also blanks the number. Both records now have a blank name, and the blank number
  // sorts before 2.
  record.Clear();
  ASSERT_EQ(0, cursor->Insert(record));  // all blank
  ASSERT_EQ(0, Add(*cursor, "a", 1));
  EXPECT_EQ("0 2 a1 ", Walk(*cursor));
  EXPECT_EQ("a1 2 0 ", Walk(*cursor, false));
  // Two steps from the start put the cursor on the record with a blank name and number 2, with the
  // wholly blank one before it and "a" after it.
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, cursor->Next(&record));
  ASSERT_EQ(0, Add(*Open(path), "b", 1));  // a write: the next moves seek from a blank key
  ASSERT_EQ(0, cursor->Prior(&record));
  // A blank number reads as 0, which tells this record from its neighbour with 2.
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
  // "\xFF" is the highest byte, so "Ab\xFF" is the last text that begins with "Ab", and "Aa\xFF"
  // comes just before "Ab". The byte order is A, Aa\xFF, Ab, Abc, Ab\xFF, Ac, aB.
  const char* subs[] = {"A", "Ab", "Abc", "Ab\xFF", "Ac", "aB", "Aa\xFF"};
  // Seven texts under two numbers make 14 rows, and the "l" row below makes 15. The rows of number
  // 2 and of "l" must stay out of each range on "k" and 1.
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
  // Two whole fields and then two characters of the third: everything under "k", 1 that starts
  // with "Ab". "Ac" is past the end, and "aB" differs in case.
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 2, 2));
  EXPECT_EQ("Ab Abc Ab\xFF ", walk_subs());
  std::uint32_t count = 0;
  EXPECT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(3u, count);
  Record found = cursor->NewRecord();
  // The row "k", 1, "Ac" exists in the table but lies outside the range just set.
  PutText(low, 4, "Ac");
  EXPECT_EQ(code::record_not_found, cursor->SearchKey(low, 3, &found)) << "searches stay in the range";

  PutText(low, 4, "A");
  PutText(high, 4, "Ab");
  // Three whole fields, so "Abc" is now beyond the upper end "Ab", although it begins with it.
  ASSERT_EQ(0, cursor->SetRange(low, high, 3, 0, 0));
  EXPECT_EQ("A Aa\xFF Ab ", walk_subs()) << "without a partial length the whole field counts";
  // With two fields the third no longer limits anything, and all seven texts of number 1 are
  // inside.
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 0, 0));
  // The comma makes the count call run before the value is read, within the one expression.
  EXPECT_EQ(7u, (cursor->RecordCount(count), count));
  ASSERT_EQ(0, cursor->ResetRange());
  EXPECT_EQ(15u, (cursor->RecordCount(count), count));

  // A record whose key leaves the range leaves it.
  ASSERT_EQ(0, cursor->SetRange(low, high, 2, 0, 0));
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  // Number 3 puts the record past the range's upper end. The cursor goes with it, so the next move
  // reports the end of the table even though six records remain in the range behind it.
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
  // The pattern repeats every 251 bytes and 24000 is no multiple of that, so a piece stored at a
  // wrong offset shows in the comparison. It also contains zero bytes, which would cut the picture
  // short if it were handled as a C string.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 % 251);
  Record record = cursor->NewRecord();
  PutText(record, 1, "p");
  ASSERT_EQ(0, record.OpenBlob(6, false));
  // The pieces are 24000, 24000 and 2000 bytes; the minimum keeps the last one inside the picture.
  for (std::uint32_t at = 0; at < picture.size(); at += 24000)
    ASSERT_EQ(0, record.PutBlob(6, at, std::min<std::uint32_t>(24000, picture.size() - at), picture.data() + at));
  ASSERT_EQ(0, record.OpenBlob(5, false));
  const std::string memo = "Notiz mit Ümlaut"_ansi;
  ASSERT_EQ(0, record.PutBlob(5, 0, memo.size(), memo.data()));
  ASSERT_EQ(0, cursor->Insert(record));

  Record read = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&read));
  // Reading a record opens none of its blobs: a write needs OpenBlob first.
  EXPECT_EQ(code::blob_not_open, read.PutBlob(6, 0, 1, "x"));
  // Opened with true, the blob can be read but not changed, as the refused truncation below shows;
  // false, as used for the writes, allows both.
  ASSERT_EQ(0, read.OpenBlob(6, true));
  std::uint32_t size = 0;
  ASSERT_EQ(0, read.BlobSize(6, size));
  EXPECT_EQ(50000u, size);
  std::string back;
  for (std::uint32_t at = 0; at < size; at += 24000) {
    char block[24000];
    std::uint32_t got = 0;
    ASSERT_EQ(0, read.GetBlob(6, at, 24000, block, got));
    // The last read asks for 24000 bytes as well and must report the 2000 that are left.
    EXPECT_EQ(std::min<std::uint32_t>(24000, size - at), got);
    back.append(block, got);
  }
  EXPECT_EQ(picture, back);
  EXPECT_EQ(code::read_only, read.TruncateBlob(6, 10));
  ASSERT_EQ(0, read.FreeBlob(6));
  EXPECT_EQ(memo, GetText(read, 5));

  ASSERT_EQ(0, read.OpenBlob(5, false));
  ASSERT_EQ(0, read.TruncateBlob(5, 5));
  // The truncation is made on the record and stored by Modify. Current then reads the record anew,
  // so the check sees what the table holds.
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
    // The products modulo 10 give each index different data: field 1 has 0 to 9 once, field 5 only
    // 0 and 5, five times each, and field 10 only 0, which leaves both of its ranges empty.
    for (std::uint16_t field = 1; field <= 13; ++field) PutInt(record, field, (row * field) % 10);
    ASSERT_EQ(0, cursor->Insert(record));
  }
  Record record = cursor->NewRecord(), low = cursor->NewRecord(), high = cursor->NewRecord();
  for (int round = 0; round < 2; ++round)
    for (std::uint16_t field = 1; field <= 13; ++field) {
      SCOPED_TRACE("index " + std::to_string(field) + ", round " + std::to_string(round));
      ASSERT_EQ(0, cursor->SwitchIndex("I" + std::to_string(field - 1)));
      // The ranges are 2 to 6 in the first round and 5 to 9 in the second. Just the field of the
      // current index matters, so what earlier turns left in the other fields does no harm.
      PutInt(low, field, round == 0 ? 2 : 5);
      PutInt(high, field, round == 0 ? 6 : 9);
      ASSERT_EQ(0, cursor->SetRange(low, high, 1, 0, 0));
      // Computed from the formula that filled the table, so the expectation does not depend on
      // another read through the cursor.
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
        // Counting and testing for emptiness in the middle of the walk must neither move the
        // cursor nor end the walk.
        ASSERT_EQ(0, cursor->RecordCount(count));
        ASSERT_EQ(0, cursor->IsEmpty(empty));
      }
      EXPECT_EQ(expected, seen);
      // The two calls sit inside the loop, so after an empty range count and empty still have
      // their initial values and say nothing.
      if (!expected.empty()) {
        EXPECT_EQ(expected.size(), count);
        EXPECT_FALSE(empty);
      }
      if (expected.empty()) {
        EXPECT_EQ(code::begin_of_table, cursor->Prior(&record));
      } else {
        // The failed Next leaves the cursor behind the last row of the range, so one step back
        // returns that row.
        ASSERT_EQ(0, cursor->Prior(&record)) << "back from the end";
        EXPECT_EQ(expected.back(), GetInt(record, field));
      }
    }
}

inline void RefusesASecondRecordOfOneKeyAndOrdersTextsByTheirBytes() {
  Engine engine;
  auto cursor = Filled("DUP.DB", {1});
  // The refused insert must also leave nothing behind, which the count of 1 confirms.
  EXPECT_EQ(code::key_violation, Add(*cursor, "k", 1));
  std::uint32_t count = 0;
  ASSERT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(1u, count);
  // Windows-1252 byte order: "\x80" (the euro sign) before "\xE4", both after every ASCII letter.
  for (const char* name : {"\xE4", "\x80", "z", "It's \\ \"x\""}) ASSERT_EQ(0, Add(*cursor, name, 2));
  // First bytes in ascending order: 0x49, 0x6B, 0x7A, 0x80, 0xE4. The literals are split because a
  // hex escape takes in every hex digit that follows, so the 2 would become part of it.
  EXPECT_EQ(
      "It's \\ \"x\"2 k1 z2 \x80"
      "2 \xE4"
      "2 ",
      Walk(*cursor));
}

// Walks over more rows than the first blocks hold, in both directions and inside a range, each changing
// or removing the rows it reaches, with another cursor's write half-way: every row is met once, in
// order, the other's new row among them, and what each left is what the next walk reads.
inline void AWalkThatChangesOrRemovesItsRowsMeetsEachRowOnce() {
  Engine engine;
  const std::string path = DataPath("STRETCH.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path), other = Open(path);
  // Odd numbers get "a" and even ones "b", 30 rows each. In key order that is a1, a3 up to a59,
  // then b2 up to b60.
  for (int nr = 1; nr <= 60; ++nr) ASSERT_EQ(0, Add(*cursor, nr % 2 ? "a" : "b", nr));
  struct Case {
    bool forward;
    const char* range;  // the one name the walk keeps to, or none
    const char* seek;   // a key the walk starts at, or none
  };
  const Case cases[] = {{true, nullptr, nullptr},
                        {false, nullptr, nullptr},
                        {true, "b", nullptr},
                        {false, "a", nullptr},
                        {true, nullptr, "b"}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("round " + std::to_string(round));
    Record record = cursor->NewRecord(), low = cursor->NewRecord();
    // The rounds share one cursor and one table, so the previous round's range has to go, while
    // its removals and added row remain.
    ASSERT_EQ(0, cursor->ResetRange());
    if (c.range) {
      PutText(low, 1, c.range);
      ASSERT_EQ(0, cursor->SetRange(low, low, 1, 0, 0));
    }
    // The rows the walk will meet, in key order, read before it starts.
    std::vector<std::string> before;
    c.forward ? cursor->SetToBegin() : cursor->SetToEnd();
    while ((c.forward ? cursor->Next(&record) : cursor->Prior(&record)) == 0)
      before.push_back(GetText(record, 1) + std::to_string(GetInt(record, 2)));
    // Kept in ascending order for either direction, so that front and back mean the lowest and
    // highest key below.
    if (!c.forward) std::reverse(before.begin(), before.end());
    // The write comes at the tenth step, so the walk needs clearly more rows than that. The rounds
    // limited to one name start with 21.
    ASSERT_GT(before.size(), 20u);
    // Where the walk starts, and the row the other cursor adds ahead of it half-way.
    c.forward ? cursor->SetToBegin() : cursor->SetToEnd();
    Result moved = code::ok;
    if (c.seek) {
      PutText(low, 1, c.seek);
      moved = cursor->SearchKey(low, 1, &record);
      // A search on the name alone lands on its first row, b2, so the rows before that one are not
      // expected.
      before.erase(before.begin(), std::find(before.begin(), before.end(), std::string(c.seek) + "2"));
    } else {
      moved = c.forward ? cursor->Next(&record) : cursor->Prior(&record);
    }
    const std::string added = c.forward ? before.back().substr(0, 1) : before.front().substr(0, 1);
    // The numbers lie outside 1 to 60, so the new row is the last one met in either direction:
    // b1000 in round 0, a-1001 in round 1. Adding the round keeps the keys distinct.
    const int added_nr = c.forward ? 1000 + round : -1000 - round;
    std::vector<std::string> met;
    int steps = 0;
    while (moved == 0) {
      met.push_back(GetText(record, 1) + std::to_string(GetInt(record, 2)));
      if (++steps == 10) {
        ASSERT_EQ(0, Add(*other, added, added_nr, "neu"));
      }
      // The first round removes 20 of the 60 rows. An added row can qualify too: 1002 in round 2
      // is divisible by 3 and is removed once met.
      if (GetInt(record, 2) % 3 == 0) {
        ASSERT_EQ(0, cursor->Delete());
      } else {
        // The round is part of the value, so a value left by an earlier round is noticed: b8 gets
        // 82 in round 2.
        PutDouble(record, 3, GetInt(record, 2) * 10.0 + round);
        PutText(record, 4, "x");
        ASSERT_EQ(0, cursor->Modify(record));
      }
      moved = c.forward ? cursor->Next(&record) : cursor->Prior(&record);
    }
    EXPECT_EQ(c.forward ? code::end_of_table : code::begin_of_table, moved);
    std::vector<std::string> expected_met = before;
    if (c.forward)
      expected_met.push_back(added + std::to_string(added_nr));
    else
      expected_met.insert(expected_met.begin(), added + std::to_string(added_nr));
    // Built in ascending order and turned round for a backward walk, since met is in the order of
    // the steps.
    if (!c.forward) std::reverse(expected_met.begin(), expected_met.end());
    EXPECT_EQ(expected_met, met);
    // What the walk left: the removed rows gone, the others changed.
    ASSERT_EQ(0, cursor->ResetRange());
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) {
      const std::string row = GetText(record, 1) + std::to_string(GetInt(record, 2));
      // Rows outside the range, or before the key searched for, were never touched in this round
      // and prove nothing.
      if (std::find(met.begin(), met.end(), row) == met.end()) continue;
      EXPECT_NE(0, GetInt(record, 2) % 3) << row << " was removed";
      EXPECT_EQ(GetInt(record, 2) * 10.0 + round, record.value(3).real) << row;
    }
    ++round;
  }
}

// Key after key searched on one cursor, as a protocol's rows look their foods up: each search finds the
// first row of its key in the index's order, or none, also inside a range, also once another cursor of
// the process has written a row that the searches then find.
inline void KeyAfterKeySearchesFindWhatASingleSearchFinds() {
  Engine engine;
  const std::string path = DataPath("LOOKUP.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path), other = Open(path);
  // Inserted out of order; with the blank name added below, the key order is blank 5, a1x, a1y,
  // a2x, b2x, c3x, \xE41x.
  for (const auto& [name, nr, sub] : std::vector<std::tuple<std::string, int, std::string>>{
           {"b", 2, "x"}, {"a", 1, "y"}, {"a", 1, "x"}, {"c", 3, "x"}, {"a", 2, "x"}, {"\xE4", 1, "x"}})
    ASSERT_EQ(0, Add(*cursor, name, nr, sub));
  Record blank = cursor->NewRecord();
  PutInt(blank, 2, 5);
  ASSERT_EQ(0, cursor->Insert(blank));  // a blank name
  struct Search {
    const char* name;  // null: blank
    int nr;
    const char* sub;
    std::uint16_t fields;
    const char* found;  // "name nr sub" of the row found and of the next one, or null: none
  };
  // Fields beyond the number compared are put into the key but must not count: "b" with number 0
  // finds b2x on one field. "A" finds nothing because case matters, and "d" and a3 have no row.
  const Search searches[] = {
      {"a", 0, "", 1, "a1x a1y"},
      {"a", 1, "", 2, "a1x a1y"},
      {"a", 1, "y", 3, "a1y a2x"},
      {"a", 3, "", 2, nullptr},
      {"b", 0, "", 1, "b2x c3x"},
      {"c", 3, "x", 3,
       "c3x \xE4"
       "1x"},
      {nullptr, 0, "", 1, "5 a1x"},
      {nullptr, 5, "", 2, "5 a1x"},
      {"d", 0, "", 1, nullptr},
      {"\xE4", 1, "x", 3,
       "\xE4"
       "1x -"},
      {"A", 0, "", 1, nullptr},
      {"a", 2, "x", 3, "a2x b2x"},
  };
  Record key = cursor->NewRecord(), found = cursor->NewRecord();
  auto text = [](const Record& r) { return GetText(r, 1) + std::to_string(GetInt(r, 2)) + GetText(r, 4); };
  // The second pass repeats the searches on the same cursor, after the hits, misses and moves of
  // the first.
  for (int pass = 0; pass < 2; ++pass)
    for (const Search& c : searches) {
      SCOPED_TRACE(std::string(c.name ? c.name : "<blank>") + " " + std::to_string(c.nr) + " pass " +
                   std::to_string(pass));
      // The key is reused, so without this a search for a blank name would still carry the
      // previous one.
      key.Clear();
      if (c.name) PutText(key, 1, c.name);
      PutInt(key, 2, c.nr);
      PutText(key, 4, c.sub);
      const Result result = cursor->SearchKey(key, c.fields, &found);
      if (!c.found) {
        EXPECT_EQ(code::record_not_found, result);
        continue;
      }
      ASSERT_EQ(0, result);
      std::string seen = text(found) + " ";
      // The step after the search proves that the cursor stands on the row found; "-" marks the
      // end of the table.
      seen += cursor->Next(&found) == 0 ? text(found) : "-";
      EXPECT_EQ(c.found, seen);
    }
  // Number 0 sorts before a1x, so the other cursor's row becomes the first "a" and replaces the
  // answer given in both passes.
  ASSERT_EQ(0, Add(*other, "a", 0, "z"));
  PutText(key, 1, "a");
  ASSERT_EQ(0, cursor->SearchKey(key, 1, &found));
  EXPECT_EQ("a0z", text(found)) << "the other cursor's row";
  // Inside a range of the name "b" to "c": the rows outside it are not found.
  Record low = cursor->NewRecord(), high = cursor->NewRecord();
  PutText(low, 1, "b");
  PutText(high, 1, "c");
  ASSERT_EQ(0, cursor->SetRange(low, high, 1, 0, 0));
  // Hits and misses alternate: a failed search must neither end the range nor spoil the next
  // search. Rows named "a" exist, but before the range.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    PutText(key, 1, "c");
    ASSERT_EQ(0, cursor->SearchKey(key, 1, &found));
    EXPECT_EQ("c3x", text(found));
    PutText(key, 1, "a");
    EXPECT_EQ(code::record_not_found, cursor->SearchKey(key, 1, &found));
  }
}

// The names in the array are typed by hand beside the functions, and a new case runs through the
// array only once it has an entry there.
struct CursorCase {
  const char* name;
  void (*run)();
};
// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of the
// bytes of the struct.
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
    {"AWalkThatChangesOrRemovesItsRowsMeetsEachRowOnce", AWalkThatChangesOrRemovesItsRowsMeetsEachRowOnce},
    {"KeyAfterKeySearchesFindWhatASingleSearchFinds", KeyAfterKeySearchesFindWhatASingleSearchFinds},
};

}  // namespace dbtest
