/*
 * Drives the calls that select indicator categories with a unit for a client, store values for
 * them per session and list them again. The fixture builds fresh tables holding three usable
 * category and unit pairs, and each database test then selects, writes and reads through session
 * keys of one client. Selections belong to the client and are shared by its sessions, while values
 * belong to one session. A pair must therefore be selected before a value can be written, and
 * deselecting it through one session reaches the values of the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/measured_values.h"
#include "clients/indicator_lists.h"
#include "clients_support.h"
#include "records/indicator_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"

namespace {

// Only the last key part varies, so two of these keys mean two sessions of the same client. The
// tests rely on that to tell client-wide selections from per-session values.
CFK Session(const char* session) {
  CFK key;
  key.SetParts('C', "A0", "1234", session);
  return key;
}

class Indicators : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a missing
    // table.
    for (LONG id : {10100015, 10100016, 10100017, 10100018, 10100019})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    clients_test::AddIndicatorCategory("Y006", "RR", "Blutdruck");
    clients_test::AddIndicatorCategory("G001", "Gew", "Gewicht");
    clients_test::AddIndicatorUnit(1, "mmHg");
    clients_test::AddIndicatorUnit(2, "kg");
    clients_test::AddIndicatorUnit(3, "g");
    // The last two lack their category or their unit.
    for (auto [category, unit] :
         std::vector<std::pair<const char*, LONG>>{{"Y006", 1}, {"G001", 2}, {"G001", 3}, {"X999", 2}, {"G001", 9}}) {
      // Five pairs are allowed but only three are complete: X999 has no category row and unit 9 no
      // unit row. That is why a client without selections is offered 3 pairs, not 5.
      clients_test::AllowIndicatorUnit(category, unit);
    }
  }

  // "abbreviation|name|unit=value" per record, "-" for a blank value.
  static std::vector<std::string> Selected(const CFK& session, LONG mode, LONG* result = nullptr) {
    // The list and the returned number are kept apart because they can differ: for a client
    // without selections the list is empty while the result is -1.
    CAOZIUV list;
    const LONG count = BrunokGetIndiKatAndUnitsForClientSelect(&session, &list, mode);
    if (result) *result = count;
    return Texts(list);
  }
  static std::vector<std::string> Texts(const CAOZIUV& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i) {
      const auto* r = static_cast<const AOZUIV*>(list.GetAt(i));
      // The cast to long drops any fraction, so these texts compare whole numbers only. Blank is
      // asked first, which keeps a blank value distinct from a stored 0.
      texts.push_back(r->Abbreviation.str() + "|" + r->Name.str() + "|" + r->UnitName.str() + "=" +
                      (r->Blank ? "-" : std::to_string(static_cast<long>(r->Value))));
    }
    return texts;
  }
  static LONG ValueRows() {
    // Counts the whole value table, across sessions, so a test can see records that a listing for
    // one session would not show.
    CZIndiDatRec rows;
    return rows.GetRecordCount();
  }
};

TEST_F(Indicators, ThePairedCategorySplitsInModeOneOnlyWhenTheSessionHasAValue) {
  const CFK first = Session("0001"), second = Session("0002");
  EXPECT_EQ(0, BrunokGetNumIndiKatAndUnitsForClientSelect(&first, 1));
  BrunokSetIndiKatToClient(&first, "Y006", 1);
  BrunokSetIndiKatToClient(&first, "G001", 2);
  // The paired value travels as one number, the first part times 1000 plus the second: 135085 is
  // 135 * 1000 + 85 and is listed as 135 and 85 in mode 1.
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&first, "Y006", 1, 135085, 0));
  EXPECT_EQ(2, BrunokGetNumIndiKatAndUnitsForClientSelect(&first, 0));
  EXPECT_EQ(3, BrunokGetNumIndiKatAndUnitsForClientSelect(&first, 1));
  // The count goes by the selected categories alone: one for G001 and two for Y006 give 3,
  // although the second session's list below has only two rows.
  EXPECT_EQ(3, BrunokGetNumIndiKatAndUnitsForClientSelect(&second, 1)) << "counted twice without a value too";

  LONG result = 0;
  EXPECT_EQ((std::vector<std::string>{"Gew|Gewicht|kg=-", "s.RR|s.Blutdruck|mmHg=135", "d.RR|d.Blutdruck|mmHg=85"}),
            Selected(first, 1, &result));
  EXPECT_EQ(3, result);
  EXPECT_EQ((std::vector<std::string>{"Gew|Gewicht|kg=-", "RR|Blutdruck|mmHg=135085"}), Selected(first, 0));
  EXPECT_EQ((std::vector<std::string>{"Gew|Gewicht|kg=-", "RR|Blutdruck|mmHg=-"}), Selected(second, 1));

  CAOZIUV values;
  // The list is filled although the result is -1, so the result is no row count here. G001 is
  // selected but has no value and is left out.
  EXPECT_EQ(-1, BrunokGetIndikatorValues(&first, &values));
  EXPECT_EQ((std::vector<std::string>{"RR|Blutdruck|mmHg=135085"}), Texts(values));
}

TEST_F(Indicators, AClientWithoutSelectionsListsNothingAndIsOfferedEveryCompletePair) {
  const CFK session = Session("0001");
  LONG result = 0;
  EXPECT_TRUE(Selected(session, 1, &result).empty());
  EXPECT_EQ(-1, result);
  CPointerArray offered;
  EXPECT_EQ(3, BrunokGetIndiKatAndUnitsForClientNotSel(&session, &offered));
  // Emptied before the list is used again, so that the pairs read below come from the second call
  // alone.
  BrunokRemoveAllAOZUI(&offered);
  BrunokSetIndiKatToClient(&session, "G001", 3);
  EXPECT_EQ(2, BrunokGetIndiKatAndUnitsForClientNotSel(&session, &offered));
  std::vector<std::string> pairs;
  for (int i = 0; i < offered.GetSize(); ++i) {
    const auto* r = static_cast<const AOZUI*>(offered.GetAt(i));
    pairs.push_back(r->Category.str() + "/" + std::to_string(r->Unit));
  }
  EXPECT_EQ((std::vector<std::string>{"G001/2", "Y006/1"}), pairs);  // in key order
  BrunokRemoveAllAOZUI(&offered);
  EXPECT_EQ(0, offered.GetSize());
  BrunokRemoveAllAOZUI(&offered);  // twice is harmless
}

TEST_F(Indicators, TwoUnitsOfOneCategoryKeepTheirOwnValues) {
  const CFK session = Session("0001");
  BrunokSetIndiKatToClient(&session, "G001", 2);
  BrunokSetIndiKatToClient(&session, "G001", 3);
  BrunokSetIndiKatToClient(&session, "G001", 3);  // again: still one selection
  // Values are told apart by unit as well as category: 70 under unit 2 and 70500 under unit 3
  // stand side by side, and neither write replaces the other.
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 70, 0));
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 3, 70500, 0));
  EXPECT_EQ((std::vector<std::string>{"Gew|Gewicht|kg=70", "Gew|Gewicht|g=70500"}), Selected(session, 0));
}

TEST_F(Indicators, WritingNeedsASelectionAndKeepsOneRecordPerSessionCategoryAndUnit) {
  const CFK session = Session("0001");
  // Without a selection the write is refused with -1 and leaves no record behind, which the row
  // count confirms.
  EXPECT_EQ(-1, BrunokWriteIndikatorValue(&session, "G001", 2, 70, 0));
  EXPECT_EQ(0, ValueRows());
  BrunokSetIndiKatToClient(&session, "G001", 2);
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 70, 0));
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 72, 0));
  EXPECT_EQ(1, ValueRows());
  EXPECT_EQ((std::vector<std::string>{"Gew|Gewicht|kg=72"}), Selected(session, 0));
  EXPECT_EQ(0, BrunokCanDelIndiKatFromClient(&session, "G001", 2));
  // The last argument of 1 blanks the value. The record stays, yet the pair may be deselected
  // again, because only a value that isn't blank holds it back.
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 0, 1));
  EXPECT_EQ(1, ValueRows()) << "a blank write keeps the record";
  EXPECT_EQ(1, BrunokCanDelIndiKatFromClient(&session, "G001", 2));
}

TEST_F(Indicators, DeselectingRemovesTheValuesOfEverySessionAndKeepsTheOthers) {
  const CFK first = Session("0001"), second = Session("0002");
  BrunokSetIndiKatToClient(&first, "G001", 2);
  BrunokSetIndiKatToClient(&first, "Y006", 1);
  for (const CFK& session : {first, second}) {
    ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 70, 0));
    ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "Y006", 1, 120080, 0));
  }
  EXPECT_EQ(0, BrunokCanDelIndiKatFromClient(&second, "G001", 2));
  // The selection was made through the first session and is removed through the second. Of the
  // four records written, the two for G001 go and the two for Y006 stay. The result is -1, as it
  // is for a code that matches nothing, so the row count is what proves the deletion.
  EXPECT_EQ(-1, BrunokDelIndiKatFromClient(&second, "G001", 2));
  EXPECT_EQ(2, ValueRows());
  EXPECT_EQ((std::vector<std::string>{"RR|Blutdruck|mmHg=120080"}), Selected(first, 0));
  EXPECT_EQ(1, BrunokGetNumIndiKatAndUnitsForClientSelect(&first, 0));
}

TEST_F(Indicators, CodesOfThreeOrFiveCharactersSelectAndDeselectNothing) {
  const CFK session = Session("0001");
  BrunokSetIndiKatToClient(&session, "G001", 2);
  ASSERT_EQ(1, BrunokWriteIndikatorValue(&session, "G001", 2, 70, 0));
  // One code is a prefix of the selected G001 and the other becomes G001 when cut to four
  // characters, so a comparison by prefix or by cut text would hit the stored selection.
  for (const char* code : {"G00", "G0011"}) {
    EXPECT_EQ(-1, BrunokSetIndiKatToClient(&session, code, 2));
    EXPECT_EQ(1, BrunokCanDelIndiKatFromClient(&session, code, 2));
    EXPECT_EQ(-1, BrunokDelIndiKatFromClient(&session, code, 2));
  }
  EXPECT_EQ(-1, BrunokSetIndiKatToClient(&session, "G001", -1));
  EXPECT_EQ(1, BrunokGetNumIndiKatAndUnitsForClientSelect(&session, 0));
  EXPECT_EQ(1, ValueRows());
}

TEST_F(Indicators, RecordsHoldNoUnitBeforeARead) {
  // The start value -1 is the unit that BrunokSetIndiKatToClient selects nothing for, so a record
  // that was not read can't pass for a real unit.
  EXPECT_EQ(-1, CZIndUnitRec().UnitId);
  EXPECT_EQ(-1, CZIndAUntRec().UnitId);
  EXPECT_EQ(-1, CZIndiSelRec().Unit);
}

}  // namespace
