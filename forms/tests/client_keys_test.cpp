// The current client, plan and working mode kept in the settings, and the list helpers over the item
// clipboard and the heading rows of a protocol list.

#include "menu/client_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "common/grid/cell_grid.h"
#include "common/grid/grid_cell.h"
#include "gui_display/application.h"
#include "menu/list_helpers.h"
#include "tamsil/tamsil.h"

namespace {

// The first half of these tests stores the current client, the current plan and the working mode,
// then reads them back from the settings to see which key was replaced. The second half marks and
// prunes items on the clipboard, and blanks and restores the heading rows of a list. The mode
// flag, the settings and the clipboard outlive a single test, so the fixtures reset the flag and
// the clipboard before and after each one. Keys are compared as their full text plus type, not by
// ident alone.
CFK Key(char type, const char* provider, const char* ident, const char* session = nullptr) {
  CFK key;
  key.SetParts(type, provider, ident, session);
  return key;
}

// The length is given explicitly, so the whole fixed-size text with its blanks is compared. The
// type is appended so that a client and a plan with equal text still differ.
std::string Text(const CFK& key) { return std::string(key.RawText(), CFK::kTextSize) + key.GetTypeChar(); }

class ClientKeys : public ::testing::Test {
 protected:
  void SetUp() override { ModeChanged() = false; }
  void TearDown() override { ModeChanged() = false; }
};

}  // namespace

TEST_F(ClientKeys, NothingStoredGivesTheDefaultKeysAndTheEmptyCurrentKey) {
  KTWriteIniClientOld("");
  CFK client;
  CFK plan;
  LoadCurrentClientKeys(&client, &plan);
  for (const auto& [key, type] : {std::pair{client, 'C'}, {plan, 'F'}}) {
    EXPECT_EQ(type, key.GetTypeChar());
    EXPECT_STREQ("A0", key.GetProvider());
    EXPECT_TRUE(key.GetIdentTrimmed().Trim().IsEmpty()) << key.RawText();
  }
  // The key starts out filled with something else, so the comparison below proves that the call
  // overwrote it. The returned pointer is the caller's own key.
  CFK current = Key('R', "A0", "0100042");
  EXPECT_EQ(&current, GetCurrentClientKey(&current));
  EXPECT_EQ(Text(CFK(nullptr, 'b')), Text(current));
}

TEST_F(ClientKeys, PickAndStoreFollowTheMode) {
  const CFK client = Key('C', "A0", "00000042", "0001");
  const CFK plan = Key('F', "A0", "00000007", "0002");
  struct Case {
    const char* name;
    LONG mode;
    CFK current;
    CFK stored_client;
    CFK stored_plan;
  };
  const CFK other_client = Key('C', "A0", "00000043", "0001");
  const CFK other_plan = Key('F', "A0", "00000008", "0001");
  // The type of the current key decides which stored key it replaces, with one exception: in
  // client mode a plan key is ignored. In plan mode a client key still updates the client.
  const Case cases[] = {
      {"client mode takes a current client", 0, other_client, other_client, plan},
      {"client mode leaves both for a current plan", 0, other_plan, client, plan},
      {"plan mode takes a current plan", 1, other_plan, client, other_plan},
      {"plan mode takes a current client as the client", 1, other_client, other_client, plan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFK picked;
    PickCurrentKey(c.mode, &client, &plan, &picked);
    EXPECT_EQ(Text(c.mode ? plan : client), Text(picked));
    // The function changes the keys it is given, so each case works on copies and starts from the
    // same client and plan.
    CFK stored_client = client;
    CFK stored_plan = plan;
    StoreCurrentClientKeys(c.mode, &stored_client, &stored_plan, &c.current);
    EXPECT_EQ(Text(c.stored_client), Text(stored_client));
    EXPECT_EQ(Text(c.stored_plan), Text(stored_plan));
    // Written to the settings file: read back from there.
    CFK read_client;
    CFK read_plan;
    LoadCurrentClientKeys(&read_client, &read_plan);
    EXPECT_EQ(Text(c.stored_client), Text(read_client));
    EXPECT_EQ(Text(c.stored_plan), Text(read_plan));
    EXPECT_EQ(c.mode, KTGetGV());
    CFK current;
    GetCurrentClientKey(&current);
    // The current key follows the mode, not the key stored last. In the last case client 00000043
    // is stored in plan mode, yet the current key is still plan 00000007.
    EXPECT_EQ(Text(c.mode ? c.stored_plan : c.stored_client), Text(current));
  }
}

TEST_F(ClientKeys, TheModeReachesTheSettingsInEitherStateOfTheFlag) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    ModeChanged() = changed;
    // From the second round on, each switch differs from the mode before it, so a write that was
    // skipped would show up as a stale value.
    for (const LONG mode : {1, 0, 1}) {
      SwitchClientMode(mode);
      KTReReadGV();
      EXPECT_EQ(mode, KTGetGV());
    }
  }
  // Without a session of the plan the stored standard protocol stays.
  const CFK protocol = Key('S', "A0", "PROT1");
  KTWriteIniStddRecord2(&protocol);
  SwitchClientMode(1);
  // Starts as the empty key, so equality with the protocol shows that the getter really filled it.
  CFK stored(nullptr, 'b');
  KTGetIniStddRecord2(&stored);
  EXPECT_EQ(Text(protocol), Text(stored));
}

namespace {

class ClipMarks : public ::testing::Test {
 protected:
  // The test also calls this by hand before each case, so it must first clear what the previous
  // case left. Every item begins with a mark of 0.
  void SetUp() override {
    KLClipRemoveAll();
    // The order the plan module hands them over: not sorted.
    for (const char* ident : {"0100099", "0100042", "0100070"}) {
      const CFK key = Key('R', "A0", ident);
      KLClipAdd2(&key, ident, 0);
    }
  }
  void TearDown() override {
    KLClipRemoveAll();
    KLClipSetMode(0);
  }
  // Lists the items in clipboard order as ident=mark, for example "0100099=1". Because the order
  // is part of the comparison, a reordering would fail as well.
  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext())
      items.push_back(std::string(item->Name.c_str()) + "=" + std::to_string(item->Extra));
    return items;
  }
};

}  // namespace

TEST_F(ClipMarks, UnsortedItemsAreMarkedAndPrunedByWalkingThem) {
  struct Case {
    LONG mode;
    std::vector<const char*> marked;
    std::vector<std::string> after_mark;
    std::vector<std::string> after_prune;
    LONG mode_after;
  };
  // Mode 4 keeps the marked items and removes the rest. Mode 6 takes marks, but pruning removes
  // nothing. In mode 1 the mark is not taken, so all three items go. When pruning leaves the
  // clipboard empty, the mode drops to 0.
  const Case cases[] = {
      {4, {"0100070", "0100099"}, {"0100099=1", "0100042=0", "0100070=1"}, {"0100099=1", "0100070=1"}, 4},
      {6, {"0100042"}, {"0100099=0", "0100042=1", "0100070=0"}, {"0100099=0", "0100042=1", "0100070=0"}, 6},
      {1, {"0100042"}, {"0100099=0", "0100042=0", "0100070=0"}, {}, 0},
      {4, {}, {"0100099=0", "0100042=0", "0100070=0"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    // The mode has to be set before marking, since it decides whether MarkClipItem records
    // anything.
    KLClipSetMode(c.mode);
    for (const char* ident : c.marked) {
      const CFK key = Key('R', "A0", ident);
      MarkClipItem(&key, 1);
    }
    EXPECT_EQ(c.after_mark, Items());
    RemoveUnmarkedClipItems();
    EXPECT_EQ(c.after_prune, Items());
    EXPECT_EQ(c.mode_after, KLClipGetMode());
  }
}

TEST(HeadingRows, HeadingTextsAreKeptWhilePrintedAndPutBack) {
  gui::EnsureApplication();
  CCellGrid list;
  list.SetColumnCount(6);
  list.SetRowCount(4);
  // The two rows starting with U are the headings. The last column lies outside the five that are
  // blanked. One text is split into two literals because the c after \xFC is a hex digit and would
  // otherwise be read as part of the escape.
  const char* rows[4][6] = {{"B", "Apfel", "100", "g", "x", "keep"},
                            {"U",
                             "Fr\xFChst\xFC"
                             "ck",
                             "", "", "08:00", "keep"},
                            {"R", "Suppe", "250", "g", "", "keep"},
                            {"U", "Mittag", "a", "b", "c", "keep"}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) list.SetCellText(column, row, rows[row][column]);
  auto cell = [&](int column, int row) {
    CGridCell value;
    list.GetCellRaw(column, row, &value);
    return std::string(value.GetText().c_str());
  };
  HeadingRowStashList stash;
  // Blanking covers column 0 too, so the U that identified a heading is gone afterwards. The row
  // numbers in the stash are then the only way to put the texts back.
  StashHeadingRows(stash, list);
  ASSERT_EQ(2u, stash.size());
  EXPECT_EQ(1, stash[0].row);
  EXPECT_EQ(3, stash[1].row);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) {
      const bool blanked = (row == 1 || row == 3) && column < 5;
      EXPECT_EQ(blanked ? "" : rows[row][column], cell(column, row)) << row << "," << column;
    }
  RestoreHeadingRows(stash, list);
  // Restoring also empties the stash, so it can be used again for the next list, as happens below.
  EXPECT_TRUE(stash.empty());
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) EXPECT_EQ(rows[row][column], cell(column, row));

  // Without heading rows nothing is kept, and putting back changes nothing.
  CCellGrid plain;
  plain.SetColumnCount(5);
  plain.SetRowCount(1);
  plain.SetCellText(0, 0, "B");
  StashHeadingRows(stash, plain);
  EXPECT_TRUE(stash.empty());
  RestoreHeadingRows(stash, plain);
  CGridCell value;
  plain.GetCellRaw(0, 0, &value);
  EXPECT_STREQ("B", value.GetText().c_str());
}
