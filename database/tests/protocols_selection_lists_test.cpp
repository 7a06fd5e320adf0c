/*
 * Checks the lists of standard protocols, food positions and client sessions that the export
 * functions hand out through a pointer. The tests write rows through the record classes, call an
 * export, and compare keys, texts and counts with what those rows should give. A small owner class
 * receives the list and frees it, so a test that stops early leaks nothing. Fixtures build on each
 * other: one holds the plan rows, one adds names, servings, a recipe and an own food, and one
 * edits session rows. Throughout, a result of 0 goes with a null list, while 1 goes with a list
 * that may still be empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brunok/selection_lists.h"
#include "records/client_recs.h"
#include "records/recipe_recs.h"
#include "standard_support.h"
#include "tamsil/tamsil.h"

namespace {

using standard_test::Columns;

const Columns kFlour{"B", "LS", "B", "1", "01001"};
const Columns kMilk{"B", "LS", "B", "1", "02002"};
const Columns kUnknown{"B", "LS", "B", "9", "09999"};
const Columns kRecipe{"R", "A0", "0", "1", "00042"};
const Columns kOwnFood{"X", "A0", "2", "0", "00001"};
// Type and provider are blank, so the key comes out as type b, yet its code is the same B101001 as
// the flour's above.
const Columns kOlder{"", "", "B", "1", "01001"};
// Art, group and this 3-character ident make the 5-character code B1001, too short for the
// position list.
const Columns kShortIdent{"B", "LS", "B", "1", "001"};
const Columns kHeading{"U", "A0", "0", "1", "00001"};

// A list handed out by an export, handed back when the test ends.
class List {
 public:
  // Does not free a list already held, so each export call needs a List of its own.
  CPointerArray** Out() { return &list_; }
  ~List() { KLDelStddList(list_); }
  // Gives -1 when no list was handed out, which keeps that case apart from a list with no entries
  // (0). The loops below run zero times for both.
  int Count() const { return list_ ? list_->GetCount() : -1; }
  const StddListEntry& operator[](int i) const { return *static_cast<const StddListEntry*>(list_->GetAt(i)); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < Count(); ++i) texts.push_back((*this)[i].Text);
    return texts;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < Count(); ++i) keys.push_back((*this)[i].Key.GetKeyText().c_str());
    return keys;
  }
  bool IsNull() const { return list_ == nullptr; }

 private:
  CPointerArray* list_ = nullptr;
};

class SelectionLists : public standard_test::StandardTest {
 protected:
  // ASSERT macros need a function returning void, and a failure here leaves only this helper, not
  // the test that called it.
  static void ClearPlans() {
    CStddPlanRec plans(1);
    ASSERT_TRUE(plans.DeleteAll());
  }
};

// Of the five rows added only ALT1 stays, next to the fixture's own WOCHE: the others have a
// lower-case name, a hyphen, type T or no type. The stored type "g" is kept in the key, whose text
// is then the bare name without type and provider.
TEST_F(SelectionLists, ProtocolListTakesSAndGKeysWithShortUpperCaseNames) {
  AddPlan("g", "A0", "ALT1");
  AddPlan("S", "12", "abend");
  AddPlan("S", "12", "AB-C");
  AddPlan("T", "A0", "ANDERS");
  AddPlan("", "A0", "OHNETYP");
  List list;
  ASSERT_EQ(1, KLGetStddList(list.Out()));
  EXPECT_EQ((std::vector<std::string>{"S A0 WOCHE", "ALT1"}), list.Keys()) << "in index order";
  EXPECT_EQ('g', list[1].Key.GetTypeChar());
  EXPECT_EQ(-1, list[0].Number);
  EXPECT_STREQ("", list[0].Text);
  EXPECT_EQ(nullptr, list[0].Portion);
  EXPECT_EQ(0, KLGetStddList(nullptr));
}

// With no rows at all the export returns 0 and leaves the pointer null. Two rows with a blank type
// or a blank provider are enough for a result of 1, though neither becomes an entry.
TEST_F(SelectionLists, RowsOfTypeBGiveAnEmptyListAndAnEmptyTableNone) {
  ClearPlans();
  List none;
  EXPECT_EQ(0, KLGetStddList(none.Out()));
  EXPECT_TRUE(none.IsNull());
  AddPlan("", "A0", "OHNETYP");
  AddPlan("S", " ", "BLANK");
  List list;
  ASSERT_EQ(1, KLGetStddList(list.Out()));
  EXPECT_EQ(0, list.Count());
}

void AddShortName(const Columns& food, const char* name) {
  CBlsKurzRec row(1);
  SetKeyColumns(row, PartsOf(food.Key()));
  row.ST = name;
  ASSERT_EQ(1, row.Insert());
}

class PositionLists : public SelectionLists {
 protected:
  void SetUp() override {
    SelectionLists::SetUp();
    AddShortName(kFlour, "Mehl");
    AddShortName(kMilk, "Milch");
    {
      // Only the name is flagged as changed. This name competes with alternative name 7 below, and
      // the feature setting decides which one a list shows.
      CBlsAendRec change(1);
      SetKeyColumns(change, PartsOf(kFlour.Key()));
      change.NameChanged = 1;
      change.UserName = "Mein Mehl";
      ASSERT_EQ(1, change.Insert());
    }
    ASSERT_TRUE(portion_fixture::Name(kFlour.Key(), 7, "Weizen, Type 405"));
    ASSERT_TRUE(portion_fixture::Unit(4, "Becher mit langem Namen", "Becher mit langen Namen"));
    // Serving 3 of milk is 150 g in unit 4. It is the only serving this fixture adds, so the
    // serving numbers given to other foods find nothing here.
    ASSERT_TRUE(portion_fixture::Serving(kMilk.Key(), 3, 4, 150));
    {
      CRezRezRec recipe(1);
      SetKeyColumns(recipe, PartsOf(kRecipe.Key()));
      recipe.RecipeName = "Suppe";
      recipe.PortionAmount = 250;
      ASSERT_EQ(1, recipe.Insert());
    }
    {
      CBlsExtSRec own(1);
      // The code is the own food's art, group and ident joined: "2" + "0" + "00001". It has to
      // agree with kOwnFood, or the position would not find this row.
      own.FKType = "X", own.FKProvider = "A0", own.Code = "2000001", own.FoodName = "Brei";
      own.Kind = "2", own.Group = "0", own.PortionAmount = 80;
      ASSERT_EQ(1, own.Insert());
    }
  }
};

// Eight positions cover the sources a portion can come from. Milk's serving number 3 has a row and
// gives 150 g; flour's 5 and the recipe's 9 have none, so those fall back to the food's own
// portion and unit 0. A food that is not found stays in the list with 0 g.
TEST_F(PositionLists, EachPositionGetsItsServingOrTheFoodsOwnPortion) {
  AddPosition(1, kFlour, "IST-10 und viel mehr", "IST+10", 5, 7);
  AddPosition(2, kMilk, "", "", 3);
  AddPosition(3, kRecipe, "", "", 9);
  AddPosition(4, kOwnFood);
  AddPosition(5, kUnknown);
  AddPosition(6, kOlder);
  AddPosition(7, kShortIdent);
  AddPosition(8, kHeading);
  List list;
  ASSERT_EQ(1, KLGetLMStddList(&protocol_, list.Out()));
  const struct {
    const char* code;
    LONG number;
    double grams;
    LONG unit;
    const char* singular;
  } cases[] = {
      {"B101001", 1, 100, 0, ""},                      // the food table's "GP"
      {"B102002", 2, 150, 4, "Becher mit langem Na"},  // the serving, its unit cut to 20
      {"0100042", 3, 250, 0, ""},                      // the recipe's portion
      {"2000001", 4, 80, 0, ""},                       // the own food's portion
      {"B909999", 5, 0, 0, ""},                        // missing from the food table
      {"B101001", 6, 0, 0, ""},                        // an older row's b key has no portion of its own
  };
  ASSERT_EQ(static_cast<int>(std::size(cases)), list.Count()) << "a 5-character code and a heading are left out";
  // Cases and entries are paired by index, which the count checked above makes possible. The
  // numbers are the positions' order numbers, so the two rows left out, 7 and 8, leave no trace in
  // 1 to 6.
  for (int i = 0; i < list.Count(); ++i) {
    const auto& c = cases[i];
    const StddListEntry& entry = list[i];
    ASSERT_NE(nullptr, entry.Portion) << c.code;
    const StddPosPortion& p = *entry.Portion;
    EXPECT_STREQ(c.code, entry.Key.GetLastPart()) << c.code;
    EXPECT_TRUE(p.Key == entry.Key) << c.code;
    EXPECT_EQ(c.number, entry.Number) << c.code;
    EXPECT_DOUBLE_EQ(c.grams, p.Grams) << c.code;
    EXPECT_EQ(c.unit, p.KitchenUnit) << c.code;
    EXPECT_STREQ(c.singular, p.UnitSingular) << c.code;
    EXPECT_EQ(3, p.Mode) << c.code;
  }
  EXPECT_EQ('b', list[5].Key.GetTypeChar());
  const StddPosPortion& flour = *list[0].Portion;
  EXPECT_EQ(5, flour.ServingNumber);
  EXPECT_EQ(7, flour.NameNumber);
  EXPECT_STREQ("IST-10 und viel", flour.TextA) << "cut to 15";
  EXPECT_STREQ("IST+10", flour.TextB);
  EXPECT_STREQ("Becher mit langen Na", list[1].Portion->UnitPlural);
  // Nothing of an earlier text is left behind the copied ones.
  const char* block = flour.TextA;
  // The four texts lie one behind the other without padding: two of 15 characters and two of 20,
  // each with its terminator, make 16 + 16 + 21 + 21 = 74 bytes. Code that reads the block by
  // offset depends on this.
  EXPECT_EQ(74, flour.UnitPlural + sizeof(flour.UnitPlural) - block);
  for (size_t i = std::strlen(flour.TextB) + 1; i < sizeof(flour.TextB); ++i) EXPECT_EQ('\0', flour.TextB[i]);
}

// Flour has both a changed name and an alternative name 7. With the feature off the list shows
// "Mein Mehl", with it on "Weizen, Type 405". Milk also asks for name 7 but has no such row, so
// its short name stays in both rounds, and the unknown food becomes "n.n.".
TEST_F(PositionLists, NameIsTheShortNameReplacedByTheAlternativeOrChangedOne) {
  AddPosition(1, kFlour, "", "", 0, 7);
  AddPosition(2, kMilk, "", "", 0, 7);
  AddPosition(3, kUnknown);
  for (LONG on : {0, 1}) {
    // The setting is written first and then read in again, so that the list is built under the
    // value of this round.
    ASSERT_TRUE(KTWriteNewFeatures(on));
    KTReadIniFiles();
    List list;
    ASSERT_EQ(1, KLGetLMStddList(&protocol_, list.Out()));
    EXPECT_EQ((std::vector<std::string>{on ? "Weizen, Type 405" : "Mein Mehl", "Milch", "n.n."}), list.Texts()) << on;
  }
}

// The first call finds nothing although another protocol already holds a position, which shows
// that the key limits the search. A null key stands for all protocols: one position here and one
// in ZWEI make 2.
TEST_F(PositionLists, ListCoversOneProtocolOrAllAndNoneWithoutPositions) {
  CFK other;
  other.SetParts('S', "A0", "ZWEI", nullptr);
  AddPlan("S", "A0", "ZWEI");
  AddPosition(other, 1, kMilk);
  List none;
  EXPECT_EQ(0, KLGetLMStddList(&protocol_, none.Out()));
  EXPECT_TRUE(none.IsNull());
  AddPosition(2, kFlour);
  List one, all;
  ASSERT_EQ(1, KLGetLMStddList(&protocol_, one.Out()));
  EXPECT_EQ(1, one.Count());
  ASSERT_EQ(1, KLGetLMStddList(nullptr, all.Out()));
  EXPECT_EQ(2, all.Count());
}

class SessionLists : public SelectionLists {
 protected:
  // Overwrites the stored counts and resizes the plan block of a session that must already exist;
  // a missing row fails the lookup instead of creating one.
  static void SetSession(const CFK& client, const char* session, LONG consumption, LONG plan, DWORD plan_bytes) {
    CSitzungRec row(1);
    ASSERT_TRUE(ClientParts::Of(ClientParts::Of(client).SessionKey(session)).FindSessionIn(row));
    row.AnzahlVerzehr = consumption;
    row.AnzahlPlan = plan;
    row.Plan.SetSize(plan_bytes);
    ASSERT_EQ(1, row.Modify());
  }
};

// A line is the key text, a tab, two marks, and then a tab with the name if there is one. Session
// 0001 gets its marks from the stored counts, 0002 from a real consumption row and the plan block
// although its counts are 0. The group shows the session's "Woche 1" instead of its own name, and
// a client without a row ends after the marks.
TEST_F(SessionLists, LinesShowKeyMarksAndName) {
  const CFK missing = clients_test::Key('C', "A0", "00000002");
  const CFK group = clients_test::Key('F', "A0", "00000003");
  AddSession(missing, "0001", "Ohne Kunde");
  AddClient(group, "Kantine");
  AddSession(group, "0001", "Titel", "Woche 1");
  AddSession(client_, "0002", "Zweite");
  AddSession(client_, "ab01", "Klein");
  AddConsumption(client_, "0002", 1);
  SetSession(client_, "0001", 1, 1, 0);             // stored counts of one
  SetSession(client_, "0002", 0, 0, 237 + 8 + 60);  // counted, and one plan item in the block
  List list;
  ASSERT_EQ(1, KLGetClientList(list.Out()));
  EXPECT_EQ((std::vector<std::string>{
                client_.GetKeyText().c_str() + std::string(" 0001\tx x\tFrau Anna Muster"),
                client_.GetKeyText().c_str() + std::string(" 0002\tx x\tFrau Anna Muster"),
                missing.GetKeyText().c_str() + std::string(" 0001\t_ _"),
                group.GetKeyText().c_str() + std::string(" 0001\t_ _\tWoche 1"),
            }),
            list.Texts())
      << "a session number in lower case is left out";
  EXPECT_EQ(-1, list[0].Number);
  EXPECT_EQ(nullptr, list[0].Portion);
  EXPECT_STREQ("0002", list[1].Key.GetVersion().c_str());
}

// The limit is tested from both sides: 136 bytes are left out and 137 are kept. Session 0003 has
// no plan set and appears only in the full list.
TEST_F(SessionLists, PlanOnlyListLeavesOutPlansOf136BytesOrFewer) {
  AddSession(client_, "0002", "Zweite");
  AddSession(client_, "0003", "Dritte");
  SetSession(client_, "0001", 0, 0, 136);
  SetSession(client_, "0002", 0, 0, 137);
  List all, plans;
  ASSERT_EQ(1, KLGetClientList(all.Out()));
  EXPECT_EQ(3, all.Count());
  ASSERT_EQ(1, KLGetClientList_PlanOnly(plans.Out()));
  ASSERT_EQ(1, plans.Count());
  EXPECT_STREQ("0002", plans[0].Key.GetVersion().c_str());
}

TEST_F(SessionLists, LongNameIsCutTo127Characters) {
  std::string name;
  {
    CKundeRec row(1);
    ASSERT_TRUE(row.FindKey3("C", "A0", "00000001"));
    row.Vorname = std::string(200, 'V').c_str();
    row.Name = std::string(200, 'N').c_str();
    ASSERT_EQ(1, row.Modify());
    // The row is read again so that the expected name consists of what the table kept, whatever
    // the columns cut off.
    ASSERT_TRUE(row.FindKey3("C", "A0", "00000001"));
    name = std::string(row.Anrede.c_str()) + " " + row.Vorname.c_str() + " " + row.Name.c_str();
  }
  const std::string line = client_.GetKeyText().c_str() + std::string(" 0001\t_ _\t") + name;
  // Without this guard a short line would pass the comparison below without any cut having taken
  // place.
  ASSERT_GT(line.size(), 127u);
  List list;
  ASSERT_EQ(1, KLGetClientList(list.Out()));
  ASSERT_EQ(1, list.Count());
  EXPECT_EQ(line.substr(0, 127), list[0].Text);
}

// Both session exports return 0 and leave the pointer null when the table is empty. A null target
// and the deletion of a null list are accepted too and return 0.
TEST_F(SessionLists, NoSessionsGiveNoList) {
  {
    CSitzungRec sessions(1);
    ASSERT_TRUE(sessions.DeleteAll());
  }
  List list, plans;
  EXPECT_EQ(0, KLGetClientList(list.Out()));
  EXPECT_EQ(0, KLGetClientList_PlanOnly(plans.Out()));
  EXPECT_TRUE(list.IsNull() && plans.IsNull());
  EXPECT_EQ(0, KLGetClientList(nullptr));
  EXPECT_EQ(0, KLDelStddList(nullptr));
}

}  // namespace
