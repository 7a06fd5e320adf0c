/*
 * Checks the lists of standard protocols and of their positions, together with the existence test
 * and the reading of a single position. Rows are stored first, then a list is created, its entries
 * are compared, and the list is released through the matching delete function. The delete
 * functions for lists take the address of the pointer and set it to null. Creation gives null
 * instead of an empty list when nothing fits. The later tests set the position list against the
 * single position, because the two show headings and changed portions differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/protocols.h"
#include "framework/ansi_literal.h"
#include "standard_support.h"

namespace {

using standard_test::Columns;

const Columns kFlour{"B", "LS", "B", "1", "01001"};
const Columns kMilk{"B", "LS", "B", "1", "02002"};
const Columns kMissing{"B", "LS", "B", "9", "09999"};
const Columns kHeading{"U", "A0", "0", "1", "00001"};

class StandardLists : public standard_test::StandardTest {};

// Takes a null list as empty, so a creation that failed shows up as a difference in the comparison
// and not as a crash.
std::vector<std::string> KeyTexts(CPointerArray* list) {
  std::vector<std::string> texts;
  for (int i = 0; list && i < list->GetCount(); ++i)
    texts.push_back(static_cast<StddPlanEntry*>(list->GetAt(i))->Key.GetKeyText().c_str());
  return texts;
}

// ABEND is stored after the fixture's WOCHE but comes first by name. MITTAG has another provider
// and ANDERS another type than the key, so both stay out.
TEST_F(StandardLists, PlanListHoldsTheProtocolsOfTheKeysTypeAndProviderInNameOrder) {
  AddPlan("S", "A0", "ABEND", "Abends");
  AddPlan("S", "12", "MITTAG");
  AddPlan("T", "A0", "ANDERS");
  CPointerArray* list = KLCreateStddPlanList(&protocol_);
  EXPECT_EQ((std::vector<std::string>{"S A0 ABEND", "S A0 WOCHE"}), KeyTexts(list));
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ("Abends", static_cast<StddPlanEntry*>(list->GetAt(0))->Description.c_str());
  KLDeleteStddPlanList(&list);
  EXPECT_EQ(nullptr, list);
  // The pointer is null by now. Deleting again, or passing no address at all, must do nothing.
  KLDeleteStddPlanList(&list);
  KLDeleteStddPlanList(nullptr);

  CFK other;
  other.SetParts('S', "99", "X", nullptr);
  // No protocol has provider 99, and the result is null, not a list with no entries.
  EXPECT_EQ(nullptr, KLCreateStddPlanList(&other));
  EXPECT_EQ(nullptr, KLCreateStddPlanList(nullptr));
}

// One blank column is enough to turn the key into type b. For the provider a leading blank counts
// too, as " 0" shows. The name is kept as the last part in all five cases.
TEST_F(StandardLists, RowWithBlankTypeOrProviderGivesAKeyOfTypeB) {
  const struct {
    const char *type, *provider;
    char expected;
  } cases[] = {{"S", "A0", 'S'}, {"", "A0", 'b'}, {"S", "", 'b'}, {" ", "A0", 'b'}, {"S", " 0", 'b'}};
  for (const auto& c : cases) {
    // The row is only filled in memory and never inserted, because the key is made from the column
    // values alone.
    CStddPlanRec row(0);
    row.FKType = c.type;
    row.FKProvider = c.provider;
    row.Ident = "WOCHE";
    const CFK key = ProtocolKeyOf(row);
    EXPECT_EQ(c.expected, key.GetTypeChar()) << "'" << c.type << "' '" << c.provider << "'";
    EXPECT_STREQ("WOCHE", key.GetLastPart()) << c.type << c.provider;
  }
}

// The g key carries the name of a protocol that exists as type S and still gives 0. A missing
// protocol and a null key give 0 as well.
TEST_F(StandardLists, OnlyAnSKeyIsTestedForExistence) {
  CFK g, missing;
  g.SetFromText("WOCHE", 'g');
  missing.SetParts('S', "A0", "NICHTDA", nullptr);
  EXPECT_EQ(1, KLTestStddEmptyExist(&protocol_));
  EXPECT_EQ(0, KLTestStddEmptyExist(&g));
  EXPECT_EQ(0, KLTestStddEmptyExist(&missing));
  EXPECT_EQ(0, KLTestStddEmptyExist(nullptr));
  // A protocol without positions exists, though its position list is null.
  EXPECT_EQ(nullptr, KLCreateStddPosList(&protocol_));
}

StddPosEntry& At(CPointerArray* list, int i) { return *static_cast<StddPosEntry*>(list->GetAt(i)); }

TEST_F(StandardLists, PositionListComesInOrderWithNamesAndFormulas) {
  // Stored as 3, 1, 2 so that the order 1, 2, 3 in the list cannot come from the order of
  // insertion.
  AddPosition(3, kMissing);
  AddPosition(1, kFlour, "IST-10", "IST+10", 0, 7);
  AddPosition(2, kMilk);
  CPointerArray* list = KLCreateStddPosList(&protocol_);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->GetCount());
  EXPECT_EQ((std::vector<LONG>{1, 2, 3}), (std::vector<LONG>{At(list, 0).Order, At(list, 1).Order, At(list, 2).Order}));
  const StddPosEntry& flour = At(list, 0);
  EXPECT_STREQ("Weizenmehl", flour.Name.c_str());
  EXPECT_DOUBLE_EQ(100, flour.Portion);
  EXPECT_STREQ("IST-10", flour.MinimumFormula.c_str());
  EXPECT_STREQ("IST+10", flour.MaximumFormula.c_str());
  EXPECT_EQ(7, flour.NameNumber);
  EXPECT_TRUE(flour.ProtocolKey == protocol_);
  EXPECT_TRUE(flour.FoodKey == kFlour.Key());
  // A food that is not found keeps its place in the list, with a substitute name and a portion of
  // 0.1 instead of 0.
  EXPECT_STREQ("kein BLS-Name", At(list, 2).Name.c_str());
  EXPECT_DOUBLE_EQ(0.1, At(list, 2).Portion);
  KLDeleteStddPosList(&list);
  EXPECT_EQ(nullptr, list);
  KLDeleteStddPosList(nullptr);
  KLDeleteSingleStddPos(nullptr);
}

// 20000000 is still looked up as a serving of the food, here 150 g in unit 4. From 20000001 on the
// number names a mass unit directly: the entry has serving number -1, the number moves to the
// unit, and the grams are those of the unit, 500.
TEST_F(StandardLists, ServingNumberAboveTheListBaseNamesAMassUnit) {
  ASSERT_TRUE(portion_fixture::MassUnit(20000001, "Pfund", "Pfunde", 500));
  ASSERT_TRUE(portion_fixture::Unit(4, "Becher", "Becher"));
  {
    CBlsSrvlRec serving(1);
    SetKeyColumns(serving, PartsOf(kMilk.Key()));
    serving.ServingNumber = 20000000;
    serving.UnitId = 4;
    serving.Grams = 150;
    ASSERT_EQ(1, serving.Insert());
  }
  AddPosition(1, kFlour, "", "", 20000001);
  AddPosition(2, kMilk, "", "", 20000000);
  CPointerArray* list = KLCreateStddPosList(&protocol_);
  ASSERT_NE(nullptr, list);
  const StddPosEntry& mass = At(list, 0);
  EXPECT_EQ(-1, mass.ServingNumber);
  EXPECT_EQ(20000001, mass.UnitNumber);
  EXPECT_DOUBLE_EQ(500, mass.UnitGrams);
  EXPECT_STREQ("Pfund", mass.UnitName.c_str());
  EXPECT_EQ(1, mass.UnitFlag);
  const StddPosEntry& serving = At(list, 1);
  EXPECT_EQ(20000000, serving.ServingNumber);
  EXPECT_DOUBLE_EQ(150, serving.UnitGrams);
  EXPECT_DOUBLE_EQ(150, serving.ServingGrams);
  EXPECT_STREQ("Becher", serving.UnitName.c_str());
  EXPECT_EQ(1, serving.UnitFlag);
  KLDeleteStddPosList(&list);
}

// In the list a heading shows its own text as name and as changed name, with fixed amounts in
// place of a portion and no unit. Read as a single position the same row gives "n.n.", so callers
// cannot swap one function for the other.
TEST_F(StandardLists, HeadingShowsItsTextInTheListAndNnAsASinglePosition) {
  {
    CBlsUetrRec heading(1);
    SetKeyColumns(heading, KeyParts{kHeading.type, kHeading.provider, kHeading.art, kHeading.gruppe, kHeading.ident});
    heading.HeadingText = "Frühstück"_ansi;
    ASSERT_EQ(1, heading.Insert());
  }
  AddPosition(1, kHeading);
  CPointerArray* list = KLCreateStddPosList(&protocol_);
  ASSERT_NE(nullptr, list);
  const StddPosEntry& e = At(list, 0);
  EXPECT_STREQ("Frühstück"_ansi, e.Name.c_str());
  EXPECT_STREQ("Frühstück"_ansi, e.ChangedName.c_str());
  EXPECT_DOUBLE_EQ(0.1, e.Portion);
  EXPECT_DOUBLE_EQ(0.1, e.UnitGrams);
  EXPECT_DOUBLE_EQ(2.0, e.ChangedPortion);
  EXPECT_EQ(0, e.NameChanged + e.PortionChanged + e.UnitFlag);
  EXPECT_TRUE(e.UnitName.IsEmpty());
  KLDeleteStddPosList(&list);

  const CFK heading = kHeading.Key();
  StddPosEntry* single = KLGetSingleStddPos(&protocol_, &heading);
  ASSERT_NE(nullptr, single);
  EXPECT_STREQ("n.n.", single->Name.c_str());
  EXPECT_DOUBLE_EQ(0.1, single->Portion);
  KLDeleteSingleStddPos(single);
}

// The change row holds 42 g but its portion flag is 0. The list honours the flag and shows 0,
// while the single position returns the stored 42 and also the third value, 33, as unit grams. The
// changed name is flagged and stands beside the food's own name without replacing it.
TEST_F(StandardLists, ChangedPortionShowsInTheListOnlyWhenInForce) {
  {
    CBlsAendRec change(1);
    SetKeyColumns(change, PartsOf(kFlour.Key()));
    change.NameChanged = 1;
    change.UserName = "Mehl";
    change.PortionChanged = 0;
    change.PortionAmount = 42;
    change.ThirdValue = 33;
    ASSERT_EQ(1, change.Insert());
  }
  AddPosition(1, kFlour);
  CPointerArray* list = KLCreateStddPosList(&protocol_);
  ASSERT_NE(nullptr, list);
  EXPECT_DOUBLE_EQ(0, At(list, 0).ChangedPortion);
  EXPECT_STREQ("Mehl", At(list, 0).ChangedName.c_str());
  EXPECT_EQ(1, At(list, 0).NameChanged);
  KLDeleteStddPosList(&list);

  const CFK flour = kFlour.Key();
  StddPosEntry* single = KLGetSingleStddPos(&protocol_, &flour);
  ASSERT_NE(nullptr, single);
  EXPECT_DOUBLE_EQ(42, single->ChangedPortion);
  EXPECT_DOUBLE_EQ(33, single->UnitGrams);
  EXPECT_STREQ("Weizenmehl", single->Name.c_str());
  KLDeleteSingleStddPos(single);

  CFK missing_protocol;
  missing_protocol.SetParts('S', "A0", "NICHTDA", nullptr);
  const CFK milk = kMilk.Key();
  // Null is the answer to an unknown protocol, to a food that exists but has no position in the
  // protocol, and to a null protocol key.
  EXPECT_EQ(nullptr, KLGetSingleStddPos(&missing_protocol, &flour));
  EXPECT_EQ(nullptr, KLGetSingleStddPos(&protocol_, &milk));
  EXPECT_EQ(nullptr, KLGetSingleStddPos(nullptr, &flour));
}

}  // namespace
