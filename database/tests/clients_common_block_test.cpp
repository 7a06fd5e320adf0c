/*
 * Verifies the block of values that a client's or group's session hands to its callers, and the
 * stored analysis result read by the same kind of key. The helpers write known figures: SetSession
 * overwrites an existing session row and Eats adds consumption rows to session 0001. Fill takes a
 * block through its whole life, from creation by key over setting the plan mode and filling to
 * deletion, and returns a copy, so the tests read values after the block itself is gone. The
 * analysis result is likewise fetched as a pointer, filled by a second call and deleted by a
 * third.
 */
#include <gtest/gtest.h>

#include "brunok/planner.h"
#include "brunok/results.h"
#include "clients_support.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "plans_support.h"
#include "records/result_recs.h"

using clients_test::Key;

namespace {

class CommonBlocks : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
  }

  // The session has to exist already, as the row is found and modified, not inserted. A failed
  // assertion leaves this helper only; the calling test goes on.
  static void SetSession(const CFK& client, const char* session) {
    CSitzungRec row(1);
    ClientParts parts = ClientParts::Of(client);
    parts.session = session;
    ASSERT_TRUE(parts.FindSessionIn(row));
    row.Wert7 = 480;
    // Height, weight and Wert10 are chosen so that scaling and rounding show in the block: 1.725
    // becomes 173, 70.2504 becomes 70250 and 0.2125 becomes 213.
    row.Groesse = 1.725;
    row.Gewicht = 70.2504;
    row.Wert10 = 0.2125;
    row.Wert13 = 7;
    row.Zeitraum = 14;
    row.Personen = 3;
    row.Wert24 = 1;
    row.Kestil = 5;
    row.Kestil2 = 2;
    row.KestilWert1 = 12.5;
    row.KestilWert2 = 3.25;
    row.KestilWert3 = -1.5;
    row.KestilWert4 = 2;
    row.MinMarke = -1;
    row.MaxMarke = 1;
    row.Planname = "Kantine";
    ASSERT_EQ(1, row.Modify());
  }

  static void Eats(const CFK& client, double amount, SHORT position) {
    const ClientParts p = ClientParts::Of(client);
    CVerzehrRec row(1);
    row.OwnerType = p.type;
    row.OwnerProvider = p.provider;
    row.OwnerNumber = p.number;
    row.OwnerSession = "0001";
    CFK food;
    // The position becomes the last digit of the food code, so position 2 eats B101002. A position
    // of two digits would make the code one character longer.
    food.SetParts('B', "LS", ("B10100" + std::to_string(position)).c_str(), nullptr);
    row.SetFoodKey(food);
    row.Amount = amount;
    row.Position = position;
    ASSERT_EQ(1, row.Insert());
  }

  // The result of the filling call together with a copy of the block taken after it.
  struct Filled {
    LONG found;
    CommonBlock block;
  };
  static Filled Fill(const CFK& key, LONG plan_mode = 0) {
    CommonBlock* block = BrunokGetCommonBlock(&key);
    EXPECT_NE(nullptr, block);
    block->planMode = plan_mode;
    // Values in braces are evaluated from left to right, so the block is filled before it is
    // copied. Parentheses would not promise that order. 77 is passed only to be found again in
    // callerValue.
    Filled filled{BrunokDoesClientExist(77, block), *block};
    EXPECT_EQ(0, BrunokDeleteCommonBlock(block));
    return filled;
  }
};

}  // namespace

TEST_F(CommonBlocks, ANewBlockHoldsItsKeyAndTheSpareAtMinusOne) {
  const CFK key = Key('C', "A0", "00000001", "0001");
  CommonBlock* block = BrunokGetCommonBlock(&key);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(key, block->key);
  // The spare is the exception; the other values looked at here start at zero or empty.
  EXPECT_EQ(-1, block->spare1);
  EXPECT_EQ(0, block->days);
  EXPECT_TRUE(block->name.IsEmpty());
  EXPECT_EQ(0, BrunokDeleteCommonBlock(block));
  // Null is accepted by the deletion and by the filling call, each returning 0.
  EXPECT_EQ(0, BrunokDeleteCommonBlock(nullptr));
  EXPECT_EQ(0, BrunokDoesClientExist(0, nullptr));
}

TEST_F(CommonBlocks, AClientSessionFillsThePersonAndRunValues) {
  const CFK client = Key('C', "A0", "00000001");
  AddClient(client, "Muster", "Anna", "Frau");
  AddSession(client, "0001", "Erste");
  SetSession(client, "0001");
  Eats(client, 0, 1);
  Eats(client, 50, 2);
  const Filled f = Fill(Key('C', "A0", "00000001", "0001"));
  ASSERT_EQ(1, f.found);
  const CommonBlock& b = f.block;
  EXPECT_EQ("Muster", b.name.str());
  EXPECT_EQ("Frau Anna Muster", b.fullName.str());
  // SetSession stored 1 in Wert24, so this 0 does not come from the session. For a group the same
  // column does give the sex, as the next test shows.
  EXPECT_EQ(0, b.sex);
  EXPECT_EQ(480, b.age);
  EXPECT_EQ(173, b.height);
  EXPECT_EQ(70250, b.weight);
  EXPECT_EQ(213, b.value10);
  EXPECT_EQ(7, b.strengthDistance);
  EXPECT_EQ(14, b.days);
  EXPECT_EQ(3, b.persons);
  // 14 days for 3 persons.
  EXPECT_EQ(42, b.personDays);
  EXPECT_EQ(5, b.column35);
  EXPECT_EQ(2, b.column43);
  EXPECT_EQ(12.5, b.lp);
  EXPECT_EQ(3.25, b.sw3);
  EXPECT_EQ(-1.5, b.column44);
  EXPECT_EQ(2, b.column45);
  EXPECT_EQ(-1, b.column40);
  EXPECT_EQ(1, b.column41);
  // SetSession does not touch the diet, so this is the text the session was added with.
  EXPECT_EQ("Gruppe 3", b.diet.str());
  EXPECT_EQ(77, b.callerValue);
  // A row of 0 g does not count as an amount: 0 and 50 give one amount, and the 10 g added below
  // make it two.
  EXPECT_EQ(1, b.hasAmount) << "0 g and 50 g";
  EXPECT_EQ(0, b.hasTwoAmounts);
  Eats(client, 10, 3);
  EXPECT_EQ(1, Fill(Key('C', "A0", "00000001", "0001")).block.hasTwoAmounts);
  EXPECT_EQ(0, Fill(Key('C', "A0", "00000001", "0002")).found) << "no such session";
  EXPECT_EQ(0, Fill(Key('C', "A0", "00000002", "0001")).found) << "no such client";
}

TEST_F(CommonBlocks, ACateringGroupTakesSexNameAndTitleFromItsSession) {
  const CFK group = Key('F', "A0", "00000003");
  AddClient(group, "Kantine Nord");
  AddSession(group, "0001", "Plan", "Kantine");
  SetSession(group, "0001");
  const Filled f = Fill(Key('F', "A0", "00000003", "0001"));
  ASSERT_EQ(1, f.found);
  EXPECT_EQ(1, f.block.sex);
  // The plan name of the session wins over the group's own name "Kantine Nord", both as name and
  // as full name.
  EXPECT_EQ("Kantine", f.block.name.str());
  EXPECT_EQ("Kantine", f.block.fullName.str());
  EXPECT_EQ(0, f.block.hasAmount);
}

TEST_F(CommonBlocks, InPlanModeTheStoredPlanGivesPersonsAndAmounts) {
  const CFK client = Key('C', "A0", "00000001");
  AddClient(client, "Muster");
  AddSession(client, "0001", "Erste");
  SetSession(client, "0001");
  CVelmoMain plan;
  // Differs from the 3 persons in the session row, so the block shows which source was used: 14
  // days for 4 persons make 56.
  plan.m_header.m_nValue1 = 4;
  CFK food;
  food.SetParts('B', "LS", "B101001", nullptr);
  // The amounts exist in the plan alone, as no consumption row is added. Again 0 g is not counted,
  // which leaves one amount.
  plan.AppendChain(plans_test::Item(food, 0));
  plan.AppendChain(plans_test::Item(food, 30));
  {
    CSitzungRec row(1);
    ASSERT_TRUE(ClientParts::Of(Key('C', "A0", "00000001", "0001")).FindSessionIn(row));
    // The plan is archived into a memory file and stored in the session row, the place where plan
    // mode reads it.
    CMemFile file(plans_test::Archived(plan));
    row.Plan.ReadFromFile(file);
    ASSERT_EQ(1, row.Modify());
  }
  const Filled f = Fill(Key('C', "A0", "00000001", "0001"), 1);
  EXPECT_EQ(4, f.block.persons);
  EXPECT_EQ(56, f.block.personDays);
  EXPECT_EQ(1, f.block.hasAmount);
  EXPECT_EQ(0, f.block.hasTwoAmounts);
}

TEST_F(CommonBlocks, TheStoredResultReadsKestilTextsWithEitherSeparatorAndEveryFoodRow) {
  const CFK key = Key('C', "A0", "00000001", "0001");
  {
    CErgVerzRec row(1);
    row.Wert1 = 1;
    row.FKType = "B";
    row.FKProvider = "LS";
    row.KeyText = "B101001";
    row.FoodName = "Mehl";
    row.AmountText = "100 g";
    row.Amount = 100;
    row.AmountText2 = "80 g";
    row.Amount2 = 80;
    row.AmountText3 = "-20 g";
    row.SvlNumber = 3;
    ASSERT_EQ(1, row.Insert());
    // The record is reused, so the second row repeats the amounts and texts of the first and
    // differs in number, type, provider and key text only.
    row.Wert1 = 2;
    row.FKType = "";
    row.FKProvider = "";
    row.KeyText = "S101001";
    ASSERT_EQ(1, row.Insert());
  }
  AnalyseErgebnis* result = BrunokGetAnalyseErgebnisPtr(&key);
  ASSERT_NE(nullptr, result);
  // The return value speaks for the summary alone, so a caller can get 0 and still have rows to
  // show.
  EXPECT_EQ(0, BrunokGetAnalyseErgebnis(result)) << "no summary row";
  ASSERT_EQ(2, result->rows.GetCount()) << "the food rows all the same";
  EXPECT_EQ(0, BrunokDeleteAnalyseErgebnisPtr(result));

  struct Case {
    const char* text;
    double value;
  };
  // Comma and point both separate decimals, and a text that is empty or no number gives 0 without
  // failing the call.
  const Case cases[] = {{"0,8", 0.8}, {"0.8", 0.8}, {"12", 12}, {"", 0}, {"abc", 0}};
  for (const Case& c : cases) {
    CAnazusRec summary(1);
    // Each round inserts a summary under the same key, so the previous one has to go first.
    summary.DeleteAll();
    summary.FKType = "C";
    summary.FKProvider = "A0";
    summary.ClientNumber = "00000001";
    summary.SessionPart = "0001";
    summary.Mark1 = c.text;
    summary.Mark2 = "1,25";
    summary.Distance = 4;
    summary.Text8 = "0,5";
    summary.Memo1 = "Gruppe";
    summary.Memo2 = "Modifier";
    ASSERT_EQ(1, summary.Insert());
    result = BrunokGetAnalyseErgebnisPtr(&key);
    EXPECT_EQ(1, BrunokGetAnalyseErgebnis(result));
    EXPECT_EQ(c.value, result->kestil1) << c.text;
    // The text is handed on as stored even where its number came out as 0, as with "abc".
    EXPECT_EQ(c.text, result->kestilText1.str());
    EXPECT_EQ(1.25, result->kestil2);
    EXPECT_EQ(4, result->hamming);
    EXPECT_EQ("0,5", result->markText.str());
    EXPECT_EQ("Modifier", result->shownText2.str());
    ASSERT_EQ(2, result->rows.GetCount());
    const auto* first = static_cast<const AnalyseErgebnisRow*>(result->rows.GetAt(0));
    const auto* second = static_cast<const AnalyseErgebnisRow*>(result->rows.GetAt(1));
    EXPECT_EQ("B LS B101001", first->key.GetKeyText().str());
    // The second food row has neither type nor provider, and its key gets the type b in their
    // place.
    EXPECT_EQ('b', second->key.GetTypeChar()) << "a row without type and provider";
    EXPECT_EQ(80, first->optimisationGrams);
    EXPECT_EQ("-20 g", first->differenceText.str());
    EXPECT_EQ(3, first->servingNumber);
    BrunokDeleteAnalyseErgebnisPtr(result);
  }
  EXPECT_EQ(0, BrunokGetAnalyseErgebnis(nullptr));
}
